#include "layouts/report_preview.h"

#include "common/dialogs.h"
#include "common/printers.h"
#include "common/role_gate.h"
#include "layouts/output.h"
#include "layouts/report_paint.h"
#include "data/db.h"
#include "data/read_fault.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace rpt {

namespace {

constexpr int PAGE_GAP = 12;                  // pixels between pages
const QSize WINDOW_FRAME(16, 48);             // room left for the window's frame and title

int twipsToPixels(int twips) { return twips / 15; }

// The preview windows open now, oldest first, and what waits for the last
// of them to close.
QList<QPointer<ReportPreview>> &openPreviews()
{
    static QList<QPointer<ReportPreview>> list;
    return list;
}

struct AfterPreviews {
    QPointer<QObject> context;
    std::function<void()> then;
};

std::vector<AfterPreviews> &afterPreviews()
{
    static std::vector<AfterPreviews> waiting;
    return waiting;
}

// The checks every preview opened now is given, oldest first.
std::vector<std::function<bool()>> &checksForNewPreviews()
{
    static std::vector<std::function<bool()>> checks;
    return checks;
}

void forgetClosed()
{
    openPreviews().removeIf([](const QPointer<ReportPreview> &p) { return p.isNull() || !p->isVisible(); });
}

// Draws the pages in view at screen size, through the same painting as the
// printer. The pages are not laid on one tall widget (the toolkit caps a
// widget's height at about 14,800 pages): the scroll bar stands for the
// whole run of pages and only the pages in view are painted.
class PageView : public QAbstractScrollArea {
public:
    PageView(const Report &report, QWidget *parent, const ProgressFn &progress, bool *stopped)
        : QAbstractScrollArea(parent), m_report(report)
    {
        setObjectName(QStringLiteral("PAGES"));
        setFocusPolicy(Qt::StrongFocus);
        m_paper = paint::paperTwips(report.pageSize());
        m_pages = paint::paginate(report, m_paper, progress, stopped);
        updateBars();
    }
    int pages() const { return static_cast<int>(m_pages.size()); }
    int contentWidth() const { return pagePixels().width() + 2 * PAGE_GAP; }

    // The first and last page (from 0) that show in the view; -1 when none.
    std::pair<int, int> pagesInView() const
    {
        if (m_pages.empty())
            return {-1, -1};
        const qint64 top = offset();
        const qint64 bottom = top + viewport()->height();
        const qint64 ph = pagePixels().height();
        int first = -1, last = -1;
        for (int i = std::max<qint64>(0, top / pitch() - 1); i < pages(); ++i) {
            const qint64 y = PAGE_GAP + i * pitch();
            if (y >= bottom)
                break;
            if (y + ph > top) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        return {first, last};
    }

    // Page Down and Page Up go to the top of the next page and of the page
    // before (of the page in view when the view stands below its top);
    // Ctrl+Home and Ctrl+End to the top of the first page and of the last.
    // False for any other key.
    bool pageByKey(const QKeyEvent *e)
    {
        const bool ctrl = e->modifiers() == Qt::ControlModifier;
        const bool plain = e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier;
        QScrollBar *bar = verticalScrollBar();
        const int atTop = static_cast<int>(std::min<qint64>(offset() / pitch(), pages() - 1));
        const bool belowItsTop = offset() - atTop * pitch() >= m_unit;
        if (plain && e->key() == Qt::Key_PageDown)
            showPage(atTop + 1);
        else if (plain && e->key() == Qt::Key_PageUp)
            showPage(belowItsTop ? atTop : atTop - 1);
        else if (ctrl && e->key() == Qt::Key_Home)
            bar->setValue(bar->minimum());
        else if (ctrl && e->key() == Qt::Key_End)
            showPage(pages() - 1);
        else
            return false;
        return true;
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (!pageByKey(e))
            QAbstractScrollArea::keyPressEvent(e);
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QAbstractScrollArea::resizeEvent(e);
        updateBars();
    }
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(viewport());
        const QRect shown = e->rect();
        p.fillRect(shown, QColor(128, 128, 128));
        const QSize page = pagePixels();
        const double s = scale();
        // Narrower than the view, the pages stand in its middle.
        const int left = viewport()->width() > contentWidth() ? (viewport()->width() - contentWidth()) / 2
                                                               : -horizontalScrollBar()->value();
        const auto [first, last] = pagesInView();
        for (int i = std::max(first, 0); i <= last; ++i) {
            const QRect r(left + PAGE_GAP, static_cast<int>(PAGE_GAP + i * pitch() - offset()), page.width(),
                          page.height());
            if (!r.intersects(shown))
                continue;
            p.fillRect(r, Qt::white);
            p.save();
            p.translate(r.topLeft());
            p.scale(s, s);
            paint::paintPage(p, m_report, m_pages[static_cast<size_t>(i)]);
            p.restore();
        }
    }

private:
    double scale() const { return logicalDpiX() / 1440.0; }
    QSize pagePixels() const
    {
        return QSize(static_cast<int>(m_paper.width() * scale()), static_cast<int>(m_paper.height() * scale()));
    }
    qint64 pitch() const { return std::max(1, pagePixels().height() + PAGE_GAP); }
    qint64 contentHeight() const { return pages() * pitch() + PAGE_GAP; }
    // How far the view can go down, in pixels.
    qint64 lastOffset() const { return std::max<qint64>(0, contentHeight() - viewport()->height()); }
    // The pixels above the view; the bar's end is the end of the last page.
    qint64 offset() const
    {
        const QScrollBar *bar = verticalScrollBar();
        return bar->value() >= bar->maximum() ? lastOffset() : std::min(lastOffset(), bar->value() * m_unit);
    }
    void showPage(int i)
    {
        i = std::clamp(i, 0, std::max(0, pages() - 1));
        const qint64 y = i * pitch();
        QScrollBar *bar = verticalScrollBar();
        bar->setValue(y >= lastOffset() ? bar->maximum() : static_cast<int>(y / m_unit));
    }
    void updateBars()
    {
        // A step of the bar is a pixel while the pages fit its range, else
        // as many pixels as make them fit.
        const qint64 room = std::numeric_limits<int>::max() / 2;
        m_unit = std::max<qint64>(1, (lastOffset() + room - 1) / room);
        QScrollBar *v = verticalScrollBar();
        v->setRange(0, static_cast<int>((lastOffset() + m_unit - 1) / m_unit));
        v->setPageStep(std::max<int>(1, static_cast<int>(viewport()->height() / m_unit)));
        v->setSingleStep(std::max<int>(1, static_cast<int>(20 / m_unit)));
        QScrollBar *h = horizontalScrollBar();
        h->setRange(0, std::max(0, contentWidth() - viewport()->width()));
        h->setPageStep(viewport()->width());
        h->setSingleStep(20);
    }

    const Report &m_report;
    QSizeF m_paper;
    std::vector<paint::Page> m_pages;
    qint64 m_unit = 1;   // pixels a step of the vertical bar stands for
};

} // namespace

ReportPreview::ReportPreview(std::unique_ptr<Report> report, const QString &printerName, QWidget *parent,
                             const QString &failureHeading, const ProgressFn &progress)
    : QWidget(parent, Qt::Window), m_report(std::move(report)), m_printerName(printerName),
      m_failureHeading(failureHeading)
{
    setObjectName(m_report->name());
    // Named as its print job: what it holds and for whom.
    setWindowTitle(m_report->documentTitle());
    setAttribute(Qt::WA_DeleteOnClose);

    auto *print = new QPushButton(tr("Print"), this);
    print->setObjectName("PRINT");
    auto *close = new QPushButton(tr("Close"), this);
    close->setObjectName("CLOSE");
    m_pages = new QLabel(this);

    auto *bar = new QHBoxLayout;
    bar->addWidget(print);
    bar->addWidget(close);
    bar->addStretch();
    bar->addWidget(m_pages);

    auto *view = new PageView(*m_report, this, progress, &m_stopped);
    m_view = view;
    m_pages->setText(tr("%n page(s)", nullptr, view->pages()));

    auto *box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addWidget(view);

    connect(print, &QPushButton::clicked, this, &ReportPreview::printReport);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // The layout's own size (twips), else a whole page wide; never larger
    // than the screen, so the scroll bars stay reachable.
    const QMargins pad = box->contentsMargins();
    int w = m_report->previewWidth() > 0
                ? twipsToPixels(m_report->previewWidth())
                : view->contentWidth() + view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth()
                      + pad.left() + pad.right();
    int h = twipsToPixels(m_report->previewHeight() > 0 ? m_report->previewHeight() : 15120);
    if (const QScreen *s = screen()) {
        const QRect avail = s->availableGeometry();
        w = std::min(w, avail.width() - WINDOW_FRAME.width());
        h = std::min(h, avail.height() - WINDOW_FRAME.height());
    }
    resize(w, h);
}

ReportPreview::~ReportPreview() { leaveOpenPreviews(); }

void ReportPreview::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        leaveOpenPreviews();
}

// The preview under this one comes to the front in its turn; once the last
// is closed, what waited for it runs (the screen that printed takes the
// focus back).
void ReportPreview::leaveOpenPreviews()
{
    QList<QPointer<ReportPreview>> &open = openPreviews();
    if (!open.contains(this))
        return;
    const bool wasInFront = isActiveWindow() || !QApplication::activeWindow();
    open.removeAll(this);
    forgetClosed();
    if (!open.isEmpty()) {
        if (wasInFront) {
            ReportPreview *next = open.last();
            next->raise();
            next->activateWindow();
        }
        return;
    }
    std::vector<AfterPreviews> waiting;
    waiting.swap(afterPreviews());
    for (const AfterPreviews &w : waiting)
        if (w.context)
            w.then();
}

int ReportPreview::pageCount() const
{
    return static_cast<const PageView *>(m_view)->pages();
}

std::pair<int, int> ReportPreview::pagesInView() const
{
    return static_cast<const PageView *>(m_view)->pagesInView();
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // The pages turn by keys wherever the focus stands.
    if (static_cast<PageView *>(m_view)->pageByKey(event))
        return;
    QWidget::keyPressEvent(event);
}

void ReportPreview::printReport()
{
    if (!printChecksPass())
        return;
    // A printer named for this output is the one: gone or refusing, it is told
    // by name as on the direct road, and no other printer takes its place.
    QString name = m_printerName;
    if (!name.isEmpty()) {
        const QString why = whyNoJob(name);
        if (!why.isEmpty()) {
            msg(m_failureHeading + db::errorMessage(why));
            return;
        }
    } else {
        name = printers::systemDefault();
        if (name.isEmpty() && !printers::installed().isEmpty())
            name = printers::installed().first();
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!printers::setUp(printer, name)) {
        msg(tr("No printer is installed."));
        return;
    }
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(m_report->pageSizeOn(name), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(m_report->documentTitle());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Asked again as the report goes out: the dialog may have stood open long.
    if (!printChecksPass())
        return;
    // The same check as every other print: the queue must take the job.
    const bool toQueue = printer.outputFormat() == QPrinter::NativeFormat;
    const QString chosen = printer.printerName();
    if (toQueue) {
        const QString why = whyNoJob(chosen);
        if (!why.isEmpty()) {
            msg(m_failureHeading + db::errorMessage(why));
            return;
        }
    }
    QString error;
    if (!m_report->render(printer, &error)) {
        msg(m_failureHeading + db::errorMessage(error));
        return;
    }
    if (toQueue && printers::queueState(chosen).stopped)
        msg(stoppedMessage(chosen));
    // The window stays open; a further Enter closes it rather than printing again.
    if (auto *close = findChild<QPushButton *>(QStringLiteral("CLOSE")))
        close->setFocus(Qt::OtherFocusReason);
    emit printed();
}

void ReportPreview::addRecordCheck(std::function<RecordNow()> readAgain,
                                   std::function<std::optional<ShownAsStored>()> showStored)
{
    const QString heading = m_failureHeading;
    addPrintCheck([readAgain = std::move(readAgain), showStored = std::move(showStored), heading] {
        return printsAsPaged(readAgain, showStored, heading, PREVIEW_IT_AGAIN);
    });
}

bool ReportPreview::printChecksPass() const
{
    return std::all_of(m_printChecks.begin(), m_printChecks.end(), [](const auto &check) { return check(); });
}

QString changedSincePreview(const QString &happened, const QStringList &changes, const QString &since)
{
    QString words = happened + QLatin1Char(' ') + since;
    if (!changes.isEmpty())
        words += QStringLiteral(" (") + changes.join(QStringLiteral(", ")) + QLatin1Char(')');
    return words + QStringLiteral(": NOTHING IS PRINTED");
}

bool printsAsPaged(const std::function<RecordNow()> &readAgain,
                   const std::function<std::optional<ShownAsStored>()> &showStored, const QString &failureHeading,
                   const QString &again)
{
    RecordNow now;
    {
        // What the page shows and what is stored now, of one state.
        db::ReadTransaction one(db::File::Data);
        now = one.ok() ? readAgain() : RecordNow{RecordNow::Unread, one.error()};
    }
    switch (now.kind) {
    case RecordNow::AsPaged:
        return true;
    case RecordNow::Unread:
        msg(failureHeading + db::unreadText(db::File::Data, now.words));
        return false;
    case RecordNow::Changed:
    case RecordNow::Gone:
        break;
    }
    // The screen still on that record shows it as stored now.
    const std::optional<ShownAsStored> shown = showStored ? showStored() : std::nullopt;
    QString told = now.words + QStringLiteral(". ");
    if (shown)
        told += shown->sentence + QStringLiteral(": ");
    if (now.kind == RecordNow::Changed || shown)
        told += again;
    else
        told.chop(2);
    if (shown)
        told += shown->more;
    msg(told);
    return false;
}

void printWhileAsPaged(QWidget *preview, std::function<RecordNow()> readAgain,
                       std::function<std::optional<ShownAsStored>()> showStored)
{
    if (auto *window = qobject_cast<ReportPreview *>(preview))
        window->addRecordCheck(std::move(readAgain), std::move(showStored));
}

PreviewsCheckAtPrint::PreviewsCheckAtPrint(std::function<bool()> check)
{
    checksForNewPreviews().push_back(std::move(check));
}

PreviewsCheckAtPrint::~PreviewsCheckAtPrint() { checksForNewPreviews().pop_back(); }

PreviewsAskRole::PreviewsAskRole(const QString &door)
    : PreviewsCheckAtPrint([door] { return roleLetsThrough(door); })
{
}

QWidget *showPreview(std::unique_ptr<Report> report, const QString &printerName, const QString &failureHeading,
                     const ProgressFn &progress)
{
    if (!report)
        return nullptr;
    auto *w = new ReportPreview(std::move(report), printerName, nullptr, failureHeading, progress);
    if (w->stopped()) {
        delete w;
        return nullptr;
    }
    for (const auto &check : checksForNewPreviews())
        w->addPrintCheck(check);
    forgetClosed();
    openPreviews().append(w);
    w->show();
    w->raise();
    // The new window takes the keys: Esc closes it, not the screen behind it.
    w->activateWindow();
    if (auto *print = w->findChild<QPushButton *>(QStringLiteral("PRINT")))
        print->setFocus(Qt::ActiveWindowFocusReason);
    return w;
}

bool previewsOpen()
{
    forgetClosed();
    return !openPreviews().isEmpty();
}

void whenPreviewsClosed(QObject *context, std::function<void()> then)
{
    if (!previewsOpen()) {
        then();
        return;
    }
    afterPreviews().push_back({context, std::move(then)});
}

} // namespace rpt
