#include "layouts/report_preview.h"

#include "common/dialogs.h"
#include "common/printers.h"
#include "common/role_gate.h"
#include "layouts/output.h"
#include "layouts/report_paint.h"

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
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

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

// Draws every page at screen size, through the same painting as the printer.
class PageView : public QWidget {
public:
    PageView(const Report &report, QWidget *parent, const ProgressFn &progress, bool *stopped)
        : QWidget(parent), m_report(report)
    {
        m_paper = paint::paperTwips(report.pageSize());
        m_pages = paint::paginate(report, m_paper, progress, stopped);
        const QSize page = pagePixels();
        setFixedSize(page.width() + 2 * PAGE_GAP,
                     static_cast<int>(m_pages.size()) * (page.height() + PAGE_GAP) + PAGE_GAP);
    }
    int pages() const { return static_cast<int>(m_pages.size()); }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        const QRect shown = e->rect();
        p.fillRect(shown, QColor(128, 128, 128));
        const QSize page = pagePixels();
        const double s = scale();
        // Only the pages in view are drawn: a long report paints as fast as a short one.
        const int pitch = page.height() + PAGE_GAP;
        const int first = std::max(0, (shown.top() - PAGE_GAP) / std::max(1, pitch));
        const int last = std::min(pages() - 1, shown.bottom() / std::max(1, pitch));
        for (int i = first; i <= last; ++i) {
            const QRect r(PAGE_GAP, PAGE_GAP + i * pitch, page.width(), page.height());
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

    const Report &m_report;
    QSizeF m_paper;
    std::vector<paint::Page> m_pages;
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

    m_scroll = new QScrollArea(this);
    auto *view = new PageView(*m_report, m_scroll, progress, &m_stopped);
    m_scroll->setWidget(view);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_pages->setText(tr("%n page(s)", nullptr, view->pages()));

    auto *box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addWidget(m_scroll);

    connect(print, &QPushButton::clicked, this, &ReportPreview::printReport);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // The layout's own size (twips), else a whole page wide; never larger
    // than the screen, so the scroll bars stay reachable.
    const QMargins pad = box->contentsMargins();
    int w = m_report->previewWidth() > 0
                ? twipsToPixels(m_report->previewWidth())
                : view->width() + m_scroll->verticalScrollBar()->sizeHint().width() + 2 * m_scroll->frameWidth()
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
    return static_cast<const PageView *>(m_scroll->widget())->pages();
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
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
            msg(m_failureHeading + QStringLiteral("ERROR ") + why);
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
            msg(m_failureHeading + QStringLiteral("ERROR ") + why);
            return;
        }
    }
    QString error;
    if (!m_report->render(printer, &error)) {
        msg(m_failureHeading + QStringLiteral("ERROR ") + error);
        return;
    }
    if (toQueue && printers::queueState(chosen).stopped)
        msg(stoppedMessage(chosen));
    // The window stays open; a further Enter closes it rather than printing again.
    if (auto *close = findChild<QPushButton *>(QStringLiteral("CLOSE")))
        close->setFocus(Qt::OtherFocusReason);
    emit printed();
}

bool ReportPreview::printChecksPass() const
{
    return std::all_of(m_printChecks.begin(), m_printChecks.end(), [](const auto &check) { return check(); });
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
