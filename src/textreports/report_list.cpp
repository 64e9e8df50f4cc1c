#include "textreports/report_list.h"
#include "textreports/open_report_screen.h"

#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/progress.h"
#include "common/role_gate.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/read_fault.h"
#include "results/result_entry.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>

using namespace textreports;

namespace {

constexpr int LIST_ROWS = 1000;   // heading row and 999 listed rows at least
constexpr int LIST_COLS = 9;
const QColor BUTTON_COLOUR(255, 192, 128);

QFont screenFont()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(12);
    return f;
}

void paintBox(QLineEdit *box, const QColor &colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Deleting a report or a whole bill, for the SADM and SUADM roles.
// The deletes a role opens on the list every role opens.
const QString DELETE_DOOR = QStringLiteral("FRMRPL DELETE");

} // namespace

FRMRPL::FRMRPL()
{
    setObjectName("FRMRPL");
    setWindowTitle(QStringLiteral("REPORT LIST"));
    setBackground(this, SCREEN_BACKGROUND);
    setFont(screenFont());
    buildControls();
    m_more = new QTimer(this);
    m_more->setSingleShot(true);
    connect(m_more, &QTimer::timeout, this, &FRMRPL::listMore);
}

void FRMRPL::buildControls()
{
    Frame1 = placed<QFrame>(this, "Frame1", 600, 240, 14055, 1215);
    setBackground(Frame1, SCREEN_BACKGROUND);
    auto label = [this](const char *name, int l, int t, int w, int h, const char *text) {
        auto *lb = placed<QLabel>(Frame1, name, l, t, w, h, QString::fromLatin1(text));
        lb->setFont(screenFont());
        return lb;
    };
    auto box = [this](const char *name, int l, int t, int w, int h) {
        auto *b = placed<QLineEdit>(Frame1, name, l, t, w, h);
        b->setFont(screenFont());
        b->installEventFilter(this);
        return b;
    };
    Label6 = label("Label6", 240, 480, 735, 375, "BILL NO");
    TXTKOT = box("TXTKOT", 1080, 360, 1335, 420);
    Label1 = label("Label1", 2640, 480, 735, 375, "REF NO.");
    TXTREF = box("TXTREF", 3600, 360, 1215, 420);
    Label2 = label("Label2", 5040, 480, 735, 375, "NAME");
    TXTN = box("TXTN", 5880, 360, 3135, 420);
    Label4 = label("Label4", 9240, 480, 1095, 375, "MOBILE NO");
    TXTMOB = box("TXTMOB", 10560, 360, 2655, 420);
    connect(TXTREF, &QLineEdit::textChanged, this, [this] { paintBox(TXTREF, Qt::white); });
    // Each caption reads whole, ending before its box.
    for (const auto &[caption, box] : {std::pair{Label6, TXTKOT}, {Label1, TXTREF}, {Label4, TXTMOB}})
        fitText(caption, caption->text(), 4, box->x() - 4);

    MF3 = placed<FlexGrid>(this, "MF3", 120, 1680, 15495, 6015);
    MF3->setFont(screenFont());
    MF3->editor()->setObjectName("TEXT2");
    MF3->viewport()->installEventFilter(this);
    MF3->highlightCurrentCell(FOCUS_COLOUR, Qt::white);
    connect(MF3, &FlexGrid::keyDown, this, [this](int key, Qt::KeyboardModifiers, bool *handled) {
        gridKeyDown(key, handled);
    });
    connect(MF3, &FlexGrid::keyPress, this, [this](int code, bool *handled) { gridKeyPress(code, handled); });
    connect(MF3, &FlexGrid::editorKeyPress, this,
            [this](int code, bool *handled) { editorKeyPress(code, handled); });
    connect(MF3, &FlexGrid::gotFocus, this, [this] {
        if (!MF3->editorOpen())
            MF3->setCurrentCell(1, 1);
    });

    auto button = [this](const char *name, int l, int w, const char *caption) {
        auto *b = placed<QPushButton>(this, name, l, 8280, w, 372, QString::fromLatin1(caption));
        QPalette p = b->palette();
        p.setColor(QPalette::Button, BUTTON_COLOUR);
        b->setPalette(p);
        b->setAutoFillBackground(true);
        return b;
    };
    Command1 = button("Command1", 2520, 1092, "QUIT");
    Command2 = button("Command2", 3960, 1935, "DELETE    DATA");
    fitText(Command2, Command2->text(), 16, twips(16000) - 1);
    Command2->hide();
    connect(Command1, &QPushButton::clicked, this, &FRMRPL::quit);
    connect(Command2, &QPushButton::clicked, this, &FRMRPL::deleteBill);

    const QList<QWidget *> order{Command1, Command2, MF3, TXTKOT, TXTMOB, TXTN, TXTREF};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void FRMRPL::formLoad()
{
    ProcessValues &p = pv();
    const char *headings[] = {"REF_NO", "DATE", "NAME", "TYPE", "DESCRIPTION", "USER NAME", "TIME"};
    for (int i = 0; i < 7; ++i)
        p.WORD_PICK[size_t(i) + 1] = QString::fromLatin1(headings[i]);
    {
        FlexGrid::Batch batch(MF3);
        MF3->setCols(LIST_COLS);
        MF3->setFixedRows(1);
        MF3->setFixedCols(1);
        // The row numbers and the listed rows.
        MF3->setSource(m_rows);
        QStringList row0;
        for (int c = 1; c <= 7; ++c)
            row0 << p.WORD_PICK[size_t(c)];
        row0 << QStringLiteral("BILL NO");
        MF3->setRowTexts(0, row0, 1);
        const int widths[] = {500, 1000, 1500, 3000, 3000, 3000, 1000};
        for (int c = 0; c < 7; ++c)
            MF3->setColWidthTwips(c, widths[c]);
        MF3->widenToHeadings();
    }
    Command2->setVisible(roleOpens(DELETE_DOOR, loggedInRole().roleOrNone()));
    MF3->closeEditor(false);
    Command1->setFocus();
}

void FRMRPL::formActivate() { placeScreen(1, 1, 16000, 11000); }

bool FRMRPL::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::Paint && obj == MF3->viewport() && m_awaitingPaint) {
        // Runs once the paint is handed to the window system.
        m_awaitingPaint = false;
        m_more->start(0);
    }
    if (obj == TXTREF && e->type() == QEvent::FocusIn)
        paintBox(TXTREF, FOCUS_COLOUR);
    if (e->type() != QEvent::KeyPress)
        return Screen::eventFilter(obj, e);
    const auto *k = static_cast<QKeyEvent *>(e);
    if (!isEnter(k->key()))
        return Screen::eventFilter(obj, e);
    if (obj == TXTREF) {
        RPL();
        return true;
    }
    if (obj == TXTKOT) {
        RPL_B();
        return true;
    }
    if (obj == TXTN) {
        RPL2();
        return true;
    }
    if (obj == TXTMOB) {
        RPL3();
        return true;
    }
    return Screen::eventFilter(obj, e);
}

void FRMRPL::RPL() { search(ListKey::Reference, TXTREF); }
void FRMRPL::RPL_B() { search(ListKey::BillNo, TXTKOT); }
void FRMRPL::RPL2() { search(ListKey::Name, TXTN); }
void FRMRPL::RPL3() { search(ListKey::Mobile, TXTMOB); }

void FRMRPL::search(ListKey key, QLineEdit *box)
{
    paintBox(TXTREF, Qt::white);
    const QString refused = searchKeyProblem(key, box->text());
    if (!refused.isEmpty()) {
        // The box is kept for mending; the grid shows no earlier listing.
        stopListing();
        show({});
        m_searched = false;
        msg(refused);
        box->setFocus();
        return;
    }
    m_lastKey = key;
    m_lastText = box->text();
    m_searched = true;
    repeatSearch();
    box->setFocus();
}

// A read stopped or held up past the wait is told in its own words.
static QString searchFault(const ListReadAside &search)
{
    return search.ownWords() ? search.error() : db::errorMessage(search.error());
}

void FRMRPL::repeatSearch()
{
    // Whatever an earlier search had still to list is dropped.
    stopListing();
    auto search = std::make_unique<ListReadAside>(m_lastKey, m_lastText, FIRST_ROWS, MORE_ROWS);
    ListSearch::Step step = firstRows(*search);
    const bool listed = search->error().isEmpty() && search->searched();
    // The grid is emptied and filled with the first rows in one go: nothing
    // of an earlier listing stays below a shorter one.
    show(listed ? std::move(step.rows) : std::vector<ListRow>());
    if (!search->error().isEmpty()) {
        msg(searchFault(*search));
        return;
    }
    const bool billsMissing = listed && search->billsKnown() && !search->billsFound();
    if (!search->done()) {
        m_listing = std::move(search);
        goOnAfterPaint();
    }
    if (billsMissing)
        msg(QStringLiteral("Bill No Not Found"));
}

// The first rows, read aside: a read that runs on is shown (the wait cursor,
// then the notice with CANCEL), and the windows paint meanwhile. A read held
// by another counter's lock is the one wait of the act: its notice names the
// lock.
ListSearch::Step FRMRPL::firstRows(ListReadAside &search)
{
    const QString label = QStringLiteral("READING THE REPORT LIST");
    QElapsedTimer waited;
    waited.start();
    std::unique_ptr<ProgressRun> run;
    db::WaitStep heldWait;
    ListSearch::Step step = search.first([&](bool held) {
        if (held && !heldWait) {
            run.reset();
            const QString notice = label + QLatin1Char('\n') + HELD_BY_ANOTHER_COUNTER;
            heldWait = db::waitShownFor(notice);
            if (!heldWait) {
                auto shown = std::make_shared<ProgressRun>(notice, this);
                heldWait = [shown](qint64 ms, qint64 limit) { return shown->step(ms, limit); };
            }
        }
        if (heldWait)
            return heldWait(waited.elapsed(), 0);
        if (!run && waited.elapsed() < SIGN_AFTER_MS)
            return true;
        if (!run)
            run = std::make_unique<ProgressRun>(label, this);
        return run->step(waited.elapsed(), 0);
    });
    return step;
}

bool FRMRPL::moreToList() const { return m_listing != nullptr; }

void FRMRPL::stopListing()
{
    m_listing.reset();
    // Rows let go are still to be freed.
    if (m_released.empty()) {
        m_more->stop();
        m_awaitingPaint = false;
    }
}

// Whether the grid is painted on the screen.
bool FRMRPL::onScreen() const
{
    const QWindow *window = MF3->window()->windowHandle();
    return MF3->isVisible() && window && window->isExposed();
}

// New rows reach the screen before the work that follows them (the older
// days, freeing the rows they replaced): it waits for the grid's paint, or
// for a while should no paint come; when the grid is not on the screen it
// runs at once.
void FRMRPL::goOnAfterPaint()
{
    if (!m_listing && m_released.empty())
        return;
    m_awaitingPaint = onScreen();
    m_more->start(m_awaitingPaint ? PAINT_WAIT_MS : 0);
}

void FRMRPL::listMore()
{
    m_awaitingPaint = false;
    m_released.clear();
    if (!m_listing)
        return;
    // The older days as they are read aside; none read yet: the event loop
    // turns and this comes back.
    ListSearch::Step step = m_listing->take(READ_WAIT_MS);
    if (step.rows.empty() && !step.replace && m_listing->error().isEmpty() && !m_listing->done()) {
        m_more->start(0);
        return;
    }
    if (!m_listing->error().isEmpty()) {
        const QString error = searchFault(*m_listing);
        stopListing();
        show({});
        msg(error);
        return;
    }
    // A listing made anew goes on after its paint.
    if (step.replace)
        show(std::move(step.rows));
    else
        append(std::move(step.rows));
    if (m_listing->done())
        stopListing();
    else if (!step.replace)
        m_more->start(0);
}

void FRMRPL::append(std::vector<ListRow> &&rows)
{
    if (rows.empty())
        return;
    const size_t first = m_rows->size();
    m_rows->append(std::move(rows));
    MF3->sourceChanged(int(first) + 1);
}

void FRMRPL::show(std::vector<ListRow> &&rows)
{
    MF3->closeEditor(false);
    // The earlier rows are let go after the paint, not before it.
    m_rows->release(m_released);
    if (!onScreen())
        m_released.clear();
    m_rows->append(std::move(rows));
    MF3->sourceChanged(1);
    goOnAfterPaint();
}

void FRMRPL::ListedRows::release(std::vector<std::vector<ListRow>> &to)
{
    for (auto &block : m_blocks)
        to.push_back(std::move(block));
    m_blocks.clear();
    m_starts.clear();
    m_size = 0;
}

void FRMRPL::ListedRows::append(std::vector<ListRow> &&rows)
{
    if (rows.empty())
        return;
    m_starts.push_back(m_size);
    m_size += rows.size();
    m_blocks.push_back(std::move(rows));
}

const ListRow &FRMRPL::ListedRows::operator[](size_t i) const
{
    const size_t block = size_t(std::upper_bound(m_starts.begin(), m_starts.end(), i) - m_starts.begin()) - 1;
    return m_blocks[block][i - m_starts[block]];
}

// The grid's rows: the heading row and the listed rows, LIST_ROWS at least.
int FRMRPL::ListedRows::rows() const { return int(std::max(size_t(LIST_ROWS), m_size + 1)); }

QString FRMRPL::ListedRows::text(int r, int c) const
{
    if (r < 1 || c < 0 || c >= LIST_COLS)
        return {};
    if (c == 0)
        return QLatin1Char(' ') + QString::number(r);
    if (size_t(r) > m_size)
        return {};
    return (*this)[size_t(r) - 1].cells[size_t(c)];
}

const ListRow *FRMRPL::listedRow(int gridRow) const
{
    if (gridRow < 1 || gridRow > int(m_rows->size()))
        return nullptr;
    const ListRow &row = (*m_rows)[size_t(gridRow) - 1];
    return row.source == ListSource::Heading ? nullptr : &row;
}

void FRMRPL::gridKeyDown(int key, bool *handled)
{
    if (key == Qt::Key_F9) {
        ROWDEL(MF3->row());
        *handled = true;
    } else if (key == Qt::Key_F10) {
        Command1->setFocus();
        *handled = true;
    } else if (key == Qt::Key_Escape) {
        askToLeave();
        *handled = true;
    }
}

void FRMRPL::gridKeyPress(int code, bool *handled)
{
    *handled = true;
    if (code == 13) {
        if (MF3->col() == 1)
            reopen(MF3->row());
        else if (MF3->row() + 1 < MF3->rows())
            MF3->setRow(MF3->row() + 1);
        return;
    }
    if (code < 32 && code != 8)
        return;
    pv().WORD_PICKED = false;
    MF3->setCol(LIST_COLS - 1);
    MF3->openEditor(code >= 32 ? QString(QChar(code)) : QString());
}

void FRMRPL::editorKeyPress(int code, bool *handled)
{
    if (code != 13)
        return;
    *handled = true;
    MF3->storeEditorText();
    MF3->setCurrentCell(1, 1);
}

void FRMRPL::reopen(int gridRow)
{
    ProcessValues &p = pv();
    const ListRow *row = listedRow(gridRow);
    const ProcessValues::HandOver before = p.handOver();
    // A row of no visit opens the screen its type names, empty. The row's
    // date is the report's; its screen finds the bill.
    p.handOverReportRow(row ? row->refNo : MF3->textMatrix(gridRow, 1),
                        row && row->date.isValid() ? db::showDate(row->date) : QString());
    p.PICK_RPT_TYPE = row ? row->kind : MF3->textMatrix(gridRow, 4);
    p.CUR_TEST_NAME = p.PICK_RPT_TYPE;
    ListSource source = row ? row->source : ListSource::Bill;
    if (source == ListSource::Bill) {
        if (p.PICK_RPT_TYPE == QLatin1String("HISTOPATH"))
            source = ListSource::Histopathology;
        else if (p.PICK_RPT_TYPE == QLatin1String("GENERAL"))
            source = ListSource::Descriptive;
        else
            source = ListSource::Results;
    }
    Opened opened = Opened::Afresh;
    switch (source) {
    case ListSource::Histopathology: opened = openOnHandOver<FRMHIST>(); break;
    case ListSource::Descriptive:
        if (openDescriptive)
            openDescriptive();
        else
            opened = openOnHandOver<FRMGN>();
        break;
    default: openAfresh<FRMRP>(); break;
    }
    // The report kept on the screen took nothing: what was handed before stands.
    if (opened != Opened::Afresh)
        p.restoreHandOver(before);
}

void FRMRPL::ROWDEL(int gridRow)
{
    if (!roleLetsThrough(DELETE_DOOR))
        return;
    const ListRow *row = listedRow(gridRow);
    if (!row || row->source == ListSource::Bill)
        return;
    // The question lets the listing go on: keep the row itself.
    const ListRow shown = *row;
    if (!askThenRoleLetsThrough(DELETE_DOOR, QStringLiteral("ARE YOU SURE TO DELETE ")))
        return;
    const ListedDelete done = deleteListedReport(shown);
    if (done.kind == ListedDelete::Failed) {
        msg(db::errorMessage(done.message));
        return;
    }
    // Changed or deleted on another counter since it was listed: nothing is
    // deleted, and the list shows what is stored now.
    if (done.kind == ListedDelete::Refused)
        msg(done.message);
    repeatSearch();
    MF3->setFocus();
    MF3->setCurrentCell(std::min(gridRow, MF3->rows() - 1), 1);
}

void FRMRPL::deleteBill()
{
    if (!roleLetsThrough(DELETE_DOOR))
        return;
    // A number that cannot be a bill is refused before anything is asked.
    qint64 billNo = 0;
    BillDelete outcome = checkBillNo(TXTKOT->text(), &billNo);
    if (outcome.outcome == BillDeleteOutcome::Refused) {
        msg(outcome.message);
        TXTKOT->setFocus();
        return;
    }
    if (!askThenRoleLetsThrough(DELETE_DOOR, QStringLiteral("ARE YOU SURE TO DELETE ")))
        return;
    outcome = deleteBillData(billNo);
    // Rows of the bill may be gone: nothing more of the earlier listing.
    stopListing();
    msg(outcome.message);
    if (m_searched)
        repeatSearch();
}

// Esc from any control the screen's own keys leave alone.
void FRMRPL::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        askToLeave();
        return;
    }
    Screen::keyPressEvent(e);
}

void FRMRPL::askToLeave()
{
    if (ask(QStringLiteral("DO WANT TO QUIT ")))
        quit();
}

void FRMRPL::quit()
{
    stopListing();
    pv().CONN_OPEN = false;
    // Back to the utilities list for the roles it opens for, by the role as stored now.
    const bool utilities = opensUtilities(loggedInRole().roleOrNone());
    closeScreen();
    if (utilities && showUtilities)
        showUtilities();
    else if (!utilities && showMainMenu)
        showMainMenu();
}
