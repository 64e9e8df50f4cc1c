/*
 * FRMTEJE edits one catalogue test. openTestEditor leaves the name in pv().CUR_TEST_NAME, and
 * formLoad reads it, loads the test and the name and group lists, fills the boxes and the grid,
 * and then clears the name. SAVE gathers the boxes, every grid row and the notes into a
 * SaveRequest, together with m_read (the test as the screen read it), so that saveTest can lay the
 * operator's changes over what is stored now. A ChangedMeanwhile answer refills the screen, and a
 * successful save reloads m_read. Any failed read is kept in m_loadError, which blocks every save.
 * Notes go through the shared FRMNT window under the owner name "FRMTEJE".
 */
#include "catalogue/test_editor.h"

#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/numbers.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "settings/list_grid.h"
#include "settings/notes_window.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace catalogue;

namespace {

const QColor WHITE(255, 255, 255);
const QString NOTES_OWNER = QStringLiteral("FRMTEJE");

// A box's caption, right-aligned in the space just left of the box.
void caption(QWidget *parent, const QString &text, int boxLeft, int top, int height)
{
    // The label is 1200 wide and ends 60 short of the box: for TCODE at 1320 it spans 60..1260.
    auto *l = placed<QLabel>(parent, nullptr, boxLeft - 1260, top, 1200, height, text);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

void openTestEditor(const QString &testName)
{
    // The name must be set before the screen is shown, because formLoad takes it from there.
    pv().CUR_TEST_NAME = testName;
    screens().show<FRMTEJE>();
}

FRMTEJE::FRMTEJE()
{
    setObjectName("FRMTEJE");
    setWindowTitle(QStringLiteral("UTILITY"));
    setBackground(this, SCREEN_BACKGROUND);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    // Every box gets this screen as event filter; a box with an empty caption (TXT_GP_CODE) gets
    // no label.
    auto box = [this](const char *name, const QString &text, int left, int top, int width, int height) {
        auto *b = placed<QLineEdit>(this, name, left, top, width, height);
        if (!text.isEmpty())
            caption(this, text, left, top, height);
        b->installEventFilter(this);
        return b;
    };
    // The lists start hidden, and formLoad hides them again after each fill.
    auto list = [this](const char *name, const QStringList &items, int left, int top, int width, int height) {
        auto *l = placed<QListWidget>(this, name, left, top, width, height);
        l->addItems(items);
        l->hide();
        l->installEventFilter(this);
        return l;
    };

    // Tab order follows creation: TCODE first.
    TCODE = box("TCODE", "T CODE", 1320, 240, 1095, 375);
    TESTDT = box("TESTDT", "TEST NAME", 3840, 240, 3732, 492);
    TXTTY = box("TXTTY", "TEST TYPE", 9000, 240, 1095, 375);
    txtpr = box("txtpr", "RATE (GEN)", 11640, 240, 1095, 375);
    TXTPR_CG = box("TXTPR_CG", "RATE (CGS)", 11640, 720, 1095, 375);
    TXTPR_LAB = box("TXTPR_LAB", "RATE (LAB)", 11640, 1200, 1095, 375);
    TXTLINE = box("TXTLINE", "LINES", 14160, 240, 1095, 375);
    txtrpty = box("txtrpty", "Report Type", 14160, 720, 1695, 492);
    txt_test_place = box("txt_test_place", "Test Done In", 17640, 720, 1695, 492);
    Txt_u_gp = box("Txt_u_gp", "Under Group", 1320, 1080, 3495, 375);
    TXT_GP_CODE = box("TXT_GP_CODE", QString(), 5040, 1080, 1095, 375);
    TXT_RPT_NM = box("TXT_RPT_NM", "RPT NM", 16800, 240, 2535, 375);
    {
        QPalette p = TESTDT->palette();
        p.setColor(QPalette::Base, WHITE);
        TESTDT->setPalette(p);
    }

    List1 = list("List1", {"Single", "Multi"}, 9000, 720, 1095, 540);
    rptlist = list("rptlist", {}, 14160, 1275, 1695, 2220);
    List3 = list("List3", {}, 17640, 1320, 1695, 2220);
    list_u_gp = list("list_u_gp", {}, 1320, 1560, 3495, 3900);

    CMDNT = placed<QPushButton>(this, "CMDNT", 5040, 1680, 735, 495, QStringLiteral("NOTES"));
    {
        QPalette p = CMDNT->palette();
        p.setColor(QPalette::Button, QColor(255, 192, 128));
        CMDNT->setPalette(p);
        CMDNT->setAutoFillBackground(true);
    }
    connect(CMDNT, &QPushButton::clicked, this, &FRMTEJE::CMDNT_Click);

    Frame2 = placed<QGroupBox>(this, "Frame2", 6240, 1320, 3975, 855, QStringLiteral("COPY FROM DATA BASE"));
    Option3 = placed<QRadioButton>(Frame2, "Option3", 120, 300, 1200, 375, QStringLiteral("OLD  DATA"));
    Option4 = placed<QRadioButton>(Frame2, "Option4", 1380, 300, 1680, 375, QStringLiteral("CURRENT DATA"));
    TXTMFRTO = placed<QLineEdit>(Frame2, "TXTMFRTO", 3120, 300, 735, 375);
    // Each choice fills the copy list: true for OLD DATA, false for CURRENT DATA.
    connect(Option3, &QRadioButton::clicked, this, [this] { fillTestList(true); });
    connect(Option4, &QRadioButton::clicked, this, [this] { fillTestList(false); });

    TXTF = box("TXTF", "COPY FROM", 11520, 1800, 3495, 375);
    List2 = list("List2", {}, 11520, 2280, 3495, 3900);

    // The grid ends above the heading box (7320) so that nothing covers its
    // last rows.
    MF3 = placed<FlexGrid>(this, "MF3", 120, 2280, 18615, 4980);
    TEXT2 = MF3->editor();
    TEXT2->setObjectName("TEXT2");
    // The list editor's grid keys; the first focus lands on the description.
    m_gridKeys = new ListGridKeys(MF3, 3, this);
    m_gridKeys->screenKeyDown = [this](int key) { return MF3_KeyDown(key); };
    m_gridKeys->setEndMarkerCol(2);
    // A price cell is never emptied: 0 is typed for no charge.
    m_gridKeys->cellCheck = [](int r, int c, const QString &before, const QString &typed) {
        return priceCellProblem(r, c, before, typed);
    };

    TXTTEST_HD = placed<QLineEdit>(this, "TXTTEST_HD", 600, 7320, 8415, 495);

    Frame1 = placed<QGroupBox>(this, "Frame1", 3360, 8040, 4815, 735, QStringLiteral("ADD"));
    Option1 = placed<QRadioButton>(Frame1, "Option1", 120, 300, 1800, 375, QStringLiteral("DIRECT"));
    Option2 = placed<QRadioButton>(Frame1, "Option2", 2040, 300, 2600, 375, QStringLiteral("FROM EXISTING TEST"));
    connect(Option2, &QRadioButton::clicked, this, [this] { List1->show(); });

    int left = 120;
    for (const char *hint : {"PRESS F9 TO DELETE A LINE", "PRESS F5 to INSERT A LINE", "PRESS F10 TO SAVE"}) {
        auto *l = placed<QLabel>(this, nullptr, left, 840, 2800, 240, QString::fromLatin1(hint));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(p);
        left += 2880;
    }

    // Boxes turn white as soon as their text changes (not the report type and place).
    for (QLineEdit *b : {TCODE, TESTDT, TXTTY, txtpr, TXTPR_CG, TXTPR_LAB, TXTLINE, TXT_RPT_NM, TXTF})
        connect(b, &QLineEdit::textChanged, this, [b] { setFocusTint(b, false); });
    // Text typed into the group box is undone: any text other than m_keep.tgn is put back.
    // m_settingGroup stops the reset from running again on its own textChanged, and it also lets
    // setGroupText install a new group.
    connect(Txt_u_gp, &QLineEdit::textChanged, this, [this] {
        setFocusTint(Txt_u_gp, false);
        if (m_settingGroup || Txt_u_gp->text() == m_keep.tgn)
            return;
        // The group box always shows the group text.
        m_settingGroup = true;
        Txt_u_gp->setText(m_keep.tgn);
        Txt_u_gp->setCursorPosition(Txt_u_gp->text().size());
        m_settingGroup = false;
    });
    buildGrid();
}

void FRMTEJE::buildGrid()
{
    // The grid is 1000 rows (a heading row plus 999 lines) by 13 columns, with the heading row and
    // the line-number column fixed.
    FlexGrid::Batch batch(MF3);
    MF3->setFixedRows(1);
    MF3->setFixedCols(1);
    MF3->setCols(LINE_COLS);
    MF3->setRows(LINE_ROWS + 1);
}

void FRMTEJE::formLoad()
{
    const QString name = pv().CUR_TEST_NAME;
    Option1->setChecked(true);
    List1->clear();
    List1->addItems({"Single", "Multi"});
    rptlist->clear();
    rptlist->addItems({"Value Based", "Descriptive"});
    List3->clear();
    List3->addItems({"IN SIDE", "OUTSIDE"});

    const LoadedTest t = loadTest(name);
    QString unread;
    const QStringList names = billableNames(db::File::Data, &unread);
    // Groups are read only when the names answered, so `unread` keeps the first failure.
    const QStringList groups = unread.isEmpty() ? groupNames(&unread) : QStringList();
    List2->clear();
    List2->addItems(names);
    list_u_gp->clear();
    list_u_gp->addItems(groups);
    fillFromLoad(t);
    // A list that did not answer: nothing can be saved from the screen.
    m_read = t;
    // The test's own read error takes precedence over a list error; either one blocks SAVE.
    m_loadError = t.readError.isEmpty() ? unread : t.readError;
    if (!m_loadError.isEmpty())
        msg(QStringLiteral("THE TEST CANNOT BE READ; IT CANNOT BE SAVED FROM THIS SCREEN\n") + m_loadError);

    // The name is cleared once used, so a later open that sets no name loads a test with no rows.
    pv().CUR_TEST_NAME.clear();
    for (QListWidget *l : {List1, rptlist, List3, List2, list_u_gp})
        l->hide();
    m_gridKeys->reset();
    MF3->closeEditor(false);
    TCODE->setFocus();
}

// Used both at load and after a ChangedMeanwhile refusal. Either way it replaces m_keep, m_notes,
// the kept prices and the whole grid.
void FRMTEJE::fillFromLoad(const LoadedTest &t)
{
    m_keep = t.keep;
    m_notes = t.notes;
    const TestHeader &h = t.header;
    TESTDT->setText(h.TESTDT);
    TCODE->setText(h.TCODE);
    TXTTY->setText(h.TXTTY);
    txtpr->setText(h.txtpr);
    TXTPR_CG->setText(h.TXTPR_CG);
    TXTPR_LAB->setText(h.TXTPR_LAB);
    // The kept prices are cleared first, so restoreKeptPrice only gives back values of this load;
    // a blank loaded price is not kept.
    m_keptPrices.clear();
    for (QLineEdit *b : {txtpr, TXTPR_CG, TXTPR_LAB})
        keepPrice(b);
    TXTLINE->setText(h.TXTLINE);
    TXT_RPT_NM->setText(h.TXT_RPT_NM);
    txtrpty->setText(h.txtrpty);
    txt_test_place->setText(h.txt_test_place);
    setGroupText(h.Txt_u_gp);
    m_keep.tgn = t.keep.tgn;   // the group box shows it when it gets the focus
    TXT_GP_CODE->setText(h.TXT_GP_CODE);
    TXTTEST_HD->setText(h.TXTTEST_HD);

    // A test longer than the grid makes the grid longer: nothing is dropped.
    const int rows = std::max(LINE_ROWS, int(t.lines.size()) + 1) + 1;
    FlexGrid::Batch batch(MF3);
    MF3->clearAll();
    MF3->setRows(rows);
    QStringList numbers;
    for (int r = 1; r < rows; ++r)
        numbers << " " + QString::number(r);
    MF3->setColumnTexts(0, numbers, 1);
    MF3->setRowTexts(0, lineHeadings(), 1);
    for (int c = 0; c < LINE_COLS; ++c)
        MF3->setColWidthTwips(c, lineColumnWidths()[size_t(c)]);
    MF3->widenToHeadings();
    // Stored line i goes to grid row i+1, from column 1, leaving the line-number column as set
    // above.
    for (size_t i = 0; i < t.lines.size(); ++i) {
        QStringList cells;
        for (int c = 1; c < LINE_COLS; ++c)
            cells << t.lines[i][size_t(c)];
        MF3->setRowTexts(int(i) + 1, cells, 1);
    }
}

void FRMTEJE::formActivate() { placeScreen(1, 1, 20500, 10000); }

void FRMTEJE::setGroupText(const QString &name)
{
    // m_keep.tgn is updated before the text, so the textChanged guard sees the new name as the
    // group text and does not reset it.
    m_keep.tgn = name;
    m_settingGroup = true;
    Txt_u_gp->setText(name);
    m_settingGroup = false;
}

void FRMTEJE::keepPrice(QLineEdit *box)
{
    // Only a non-blank price is remembered, so clearing a box keeps its previous value available.
    if (!box->text().trimmed().isEmpty())
        m_keptPrices[box] = box->text();
}

void FRMTEJE::restoreKeptPrice(QLineEdit *box)
{
    // Used after a price box is refused: a blank box gets its last non-blank price back.
    if (box->text().trimmed().isEmpty() && m_keptPrices.contains(box))
        box->setText(m_keptPrices.value(box));
}

void FRMTEJE::focusGrid(int row, int col)
{
    MF3->setCurrentCell(row, col);
    MF3->setFocus();
}

// ---------------------------------------------------------------- save

std::array<QString, 10> FRMTEJE::notesToSave() const
{
    // The window's boxes count only while they hold what this editor showed
    // there; a window opened by another screen holds that screen's notes.
    if (m_notesShown && screens().find<FRMNT>())
        return FRMNT::readFor(NOTES_OWNER);
    // m_notesShown is set when CMDNT opens the window and cleared on its last line or on its
    // close.
    return m_notes;
}

bool FRMTEJE::SAVE()
{
    // Saving a test read only in part would replace the stored one with it.
    if (!m_loadError.isEmpty()) {
        msg(QStringLiteral("THE TEST CANNOT BE READ; IT CANNOT BE SAVED FROM THIS SCREEN\n") + m_loadError);
        return false;
    }
    if (MF3->editorOpen())
        MF3->closeEditor(false);
    SaveRequest req;
    TestHeader &h = req.header;
    h.TCODE = TCODE->text();
    h.TESTDT = TESTDT->text();
    h.TXTTY = TXTTY->text();
    h.txtpr = txtpr->text();
    h.TXTPR_CG = TXTPR_CG->text();
    h.TXTPR_LAB = TXTPR_LAB->text();
    h.TXTLINE = TXTLINE->text();
    h.TXT_RPT_NM = TXT_RPT_NM->text();
    h.txtrpty = txtrpty->text();
    h.txt_test_place = txt_test_place->text();
    h.Txt_u_gp = Txt_u_gp->text();
    h.TXT_GP_CODE = TXT_GP_CODE->text();
    h.TXTTEST_HD = TXTTEST_HD->text();
    req.keep = m_keep;
    // Every grid row is sent, empty ones included; saveTest decides where the lines end. A row
    // with fewer cells than LINE_COLS is padded with empty strings.
    for (int r = 1; r < MF3->rows(); ++r) {
        const QStringList cells = MF3->rowTexts(r);
        LineRow row;
        for (int c = 0; c < LINE_COLS; ++c)
            row[size_t(c)] = c < cells.size() ? cells[c] : QString();
        req.rows.push_back(row);
    }
    req.notes = notesToSave();
    req.userName = pv().ADM_USER_NAME;
    req.userType = pv().ADM_USER_TYPE;
    req.time = QTime::currentTime();
    // The request carries the reading, so boxes and lines the operator left untouched keep what is
    // stored now.
    req.read = m_read;

    const SaveResult res = saveTest(req);
    if (res.status == SaveStatus::ChangedMeanwhile) {
        // Nothing written: the screen shows the test as stored now with the
        // operator's other changes on it, and its next save lays them over that.
        msg(res.message);
        // The stored test becomes the new reading, so the next save compares against it and not
        // against the first load.
        m_read = res.stored;
        fillFromLoad(res.shown);
        if (m_notesShown && screens().find<FRMNT>())
            FRMNT::fillFor(NOTES_OWNER, res.shown.notes);
        TCODE->setFocus();
        return false;
    }
    if (res.status != SaveStatus::Saved) {
        if (res.status == SaveStatus::Failed)
            msg(QStringLiteral("TEST IS NOT SAVED\nERROR ") + res.message);
        else
            msg(res.message);
        // A refusal puts the focus in the box it names (a grid refusal on
        // the cell).
        if (res.box == QLatin1String("MF3") && res.line > 0)
            focusGrid(res.line, res.column > 0 ? res.column : 1);
        else if (auto *box = res.box.isEmpty() ? nullptr : findChild<QLineEdit *>(res.box)) {
            // A refused price box gets its last accepted price back before it is selected.
            if (isPriceBox(res.box))
                restoreKeptPrice(box);
            box->setFocus();
            box->selectAll();
        }
        return false;
    }
    // The boxes show the header as the save left it, and the prices left there are kept for later
    // refusals.
    setGroupText(res.header.Txt_u_gp);
    txtpr->setText(res.header.txtpr);
    TXTPR_CG->setText(res.header.TXTPR_CG);
    TXTPR_LAB->setText(res.header.TXTPR_LAB);
    for (QLineEdit *b : {txtpr, TXTPR_CG, TXTPR_LAB})
        keepPrice(b);
    m_notes = res.notesWritten;
    for (int k = 1; k <= 10; ++k)
        pv().noteLine(k) = res.notesWritten[size_t(k - 1)];
    // A later save lays its changes over what this one stored.
    m_read = loadTest(h.TESTDT);
    m_loadError = m_read.readError;
    return true;
}

void FRMTEJE::EX()
{
    // m_closing makes a second call (e.g. during closeScreen) return at once.
    if (m_closing)
        return;
    m_closing = true;
    closeScreen();
    if (listScreenExits().showMainMenu)
        listScreenExits().showMainMenu();
}

void FRMTEJE::saveSequence()
{
    // Only an empty text is refused here; a place of blanks passes to the question.
    if (txt_test_place->text().isEmpty()) {
        msg(QStringLiteral("TEST DONE IN IS FIELD IS EMPTY"));
        txt_test_place->setFocus();
        return;
    }
    // Answering No closes without saving and shows the utilities screen.
    if (ask(QStringLiteral("SAVE TEST"))) {
        // A save refused or failed keeps the editor open with the lines typed.
        if (SAVE())
            EX();
        return;
    }
    m_closing = true;
    closeScreen();
    if (listScreenExits().showUtilities)
        listScreenExits().showUtilities();
}

// ---------------------------------------------------------------- notes

void FRMTEJE::CMDNT_Click()
{
    QString unread;
    // The notes are read under the code now in TCODE, which may differ from the code that was
    // loaded.
    const std::array<QString, 10> stored = readNotes(TCODE->text(), &unread);
    if (!unread.isEmpty()) {
        msg(unread);   // no notes window over lines that were not read
        return;
    }
    m_notes = stored;
    // The notes shown are the ones the save lays the operator's over.
    if (TCODE->text() == m_read.header.TCODE)
        m_read.notes = stored;
    for (int k = 1; k <= 10; ++k)
        pv().noteLine(k) = stored[size_t(k - 1)];
    FRMNT::fillFor(NOTES_OWNER, stored);
    FRMNT *w = FRMNT::showFor(NOTES_OWNER);
    // Old connections from this window to this editor are dropped, so repeated clicks do not stack
    // handlers.
    disconnect(w, nullptr, this, nullptr);
    m_notesShown = true;
    // What the window holds for this editor when it closes is what it saves.
    connect(w, &FRMNT::lastLineEntered, this, [this] {
        m_notes = FRMNT::readFor(NOTES_OWNER);
        m_notesShown = false;
        window()->activateWindow();
        focusGrid(1, 3);
    });
    connect(w, &Screen::screenClosed, this, [this, w] {
        // Reached only when the window closes before its last line; the box texts then become the
        // notes to save.
        if (m_notesShown) {   // closed by its close box
            for (int k = 1; k <= 10; ++k)
                m_notes[size_t(k - 1)] = w->boxText(k);
        }
        m_notesShown = false;
    });
}
