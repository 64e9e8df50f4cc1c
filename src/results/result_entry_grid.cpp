// The result grid MF3: its keys, the cell editor TEXT2, the trigger rows and
// the word-list picker hand-over.
#include "common/text.h"
#include "data/db.h"
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "results/range_check.h"
#include "results/report_doctor_pick.h"
#include "results/result_entry.h"
#include "results/word_picker.h"

#include "common/numbers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// True only when s equals one of the listed strings exactly: the match is case-sensitive and
// nothing is trimmed, and an empty list gives false.
bool oneOf(const QString &s, std::initializer_list<const char *> list)
{
    for (const char *c : list)
        if (s == QLatin1String(c))
            return true;
    return false;
}

using txt::trimLeft;

using txt::trimRight;

// While the open editor holds a refused value its line stays the current
// cell: a click on the grid takes the value with its check first (and goes
// nowhere when it is refused), and a key that reaches the grid goes to the
// editor.
class RefusedLineGuard : public QObject {
public:
    // Parented to the screen, so the guard is destroyed along with it.
    explicit RefusedLineGuard(FRMRP *screen) : QObject(screen), m_screen(screen) {}

protected:
    // Only mouse presses, double clicks and key presses are looked at, and only while the grid's
    // editor is open; returning true swallows the event.
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        const bool press = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
        if (!press && e->type() != QEvent::KeyPress)
            return false;
        FlexGrid *g = m_screen->MF3;
        if (!g->editorOpen())
            return false;
        // commitEditor(true) returns false when the value is refused, so the click is eaten and
        // the current cell does not move; an accepted value lets the click go on.
        if (press && obj == g->viewport())
            return !m_screen->commitEditor(true);
        // A key that lands on the grid itself puts the current cell back on the editor's row in
        // column 3 and refocuses the editor. It then forwards the same event to the editor, so the
        // keystroke is not lost.
        if (!press && obj == g && !g->editor()->hasFocus()) {
            g->setCurrentCell(g->editorRow(), 3);
            g->editor()->setFocus(Qt::OtherFocusReason);
            QCoreApplication::sendEvent(g->editor(), e);
            return true;
        }
        return false;
    }

private:
    FRMRP *m_screen;
};

} // namespace

// Each handler connected here reports through *handled whether it used the event. The guard is
// installed twice because clicks arrive at the viewport while keys arrive at the grid.
void FRMRP::wireGrid()
{
    MF3->highlightCurrentCell(FOCUS_COLOUR, Qt::white);
    MF2->highlightCurrentCell(FOCUS_COLOUR, Qt::white);
    connect(MF3, &FlexGrid::keyDown, this,
            [this](int key, Qt::KeyboardModifiers, bool *handled) { gridKeyDown(key, handled); });
    connect(MF3, &FlexGrid::keyPress, this, [this](int code, bool *handled) { gridKeyPress(code, handled); });
    connect(MF3, &FlexGrid::gotFocus, this, [this] { gridGotFocus(); });
    connect(MF3, &FlexGrid::editorKeyDown, this,
            [this](int key, Qt::KeyboardModifiers mods, bool *handled) { editorKeyDown(key, mods, handled); });
    connect(MF3, &FlexGrid::editorKeyPress, this, [this](int code, bool *handled) { editorKeyPress(code, handled); });
    // Leaving the open editor by Tab, Shift+Tab, a click or a shortcut takes
    // what it shows with the check Enter makes; a refused value keeps it open.
    connect(MF3, &FlexGrid::editorLeft, this, [this](bool *keepOpen) { *keepOpen = !commitEditor(true); });
    auto *guard = new RefusedLineGuard(this);
    MF3->installEventFilter(guard);
    MF3->viewport()->installEventFilter(guard);
}

// Scans from max(row, 1) to lastGridRow(). A description of exactly END, End or end (trimmed)
// stops the scan with -1, but other casings such as eNd do not. Otherwise it returns the first row
// whose line takes a value; for example, row 0 starts at row 1.
int FRMRP::valueRowFrom(int row) const
{
    for (int r = std::max(row, 1); r <= lastGridRow(); ++r) {
        const QString d = MF3->textMatrix(r, 1).trimmed();
        if (d == QLatin1String("END") || d == QLatin1String("End") || d == QLatin1String("end"))
            return -1;
        if (results::takesValue(gridLine(r)))
            return r;
    }
    return -1;
}

void FRMRP::moveTo(int row, int col)
{
    // Only the row is clamped, to 1..lastGridRow(); EDIT_ROW and EDIT_COL are kept equal to the
    // cell that becomes current.
    row = std::clamp(row, 1, lastGridRow());
    EDIT_ROW = row;
    EDIT_COL = col;
    MF3->setCurrentCell(row, col);
}

// Keys not listed return before *handled is set, so the grid handles them itself; F10 is listed so
// that it is used up while doing nothing.
void FRMRP::gridKeyDown(int key, bool *handled)
{
    const int r = MF3->row();
    switch (key) {
    case Qt::Key_F11:
        Command6->setFocus();
        break;
    case Qt::Key_F10:
        break;
    case Qt::Key_F12: {
        // F12 toggles the mark in column 13: "1" becomes "0" with black, normal text. Any other
        // value, including an empty one, becomes "1" with the focus colour in bold.
        const bool marked = num::Val(MF3->textMatrix(r, 13)) == 1;
        MF3->setTextMatrix(r, 13, marked ? QStringLiteral("0") : QStringLiteral("1"));
        MF3->setCellForeColour(r, 3, marked ? QColor(Qt::black) : FOCUS_COLOUR);
        MF3->setCellBold(r, 3, !marked);
        MF3->setCol(3);
        break;
    }
    case Qt::Key_F9:
        // Clearing the value is followed by a rework so that figures calculated from it follow.
        MF3->setTextMatrix(r, 3, QString());
        MF3->setCol(3);
        reworkCalculations();
        break;
    case Qt::Key_F6:
        MF3->setTextMatrix(r, 2, QString());
        MF3->setCol(2);
        break;
    case Qt::Key_F2:
        MF3->setCellBackColour(r, MF3->col(), Qt::white);
        // F2 clears the doctor pick text and box before sending the focus to the investigation
        // box.
        doctorPick->DR_TEXT.clear();
        TXTDR->clear();
        TXTINV->setCursorPosition(0);
        TXTINV->setFocus();
        break;
    case Qt::Key_F5:
        txts->show();
        txts->raise();
        txts->setFocus();
        break;
    case Qt::Key_F8:
        // gridGotFocus later takes WORD_PICK[3] into the row while WORD_F8_MODE is set.
        pv().WORD_F8_MODE = true;
        pv().LIST_FLAG = false;
        break;
    default:
        return;
    }
    *handled = true;
}

// *handled is set first, so every character code reaching this handler is used up here, Backspace
// (8) included.
void FRMRP::gridKeyPress(int code, bool *handled)
{
    *handled = true;
    EDIT_COL = MF3->col();
    EDIT_ROW = MF3->row();
    if (code == 27) {
        // Esc does nothing more when ES_CALL2() returns true or no visit is loaded; otherwise
        // typedKeyRules gets code 27, which fills the ESC rows.
        if (ES_CALL2() || !visit.loaded())
            return;
        typedKeyRules(EDIT_ROW, code);
        return;
    }
    if (code == 13) {
        // From column 14 on, Enter returns to column 3 and skips two rows when column 6 reads J or
        // j; for example, row 5 goes to row 7.
        if (EDIT_COL < 14) {
            enterRules(EDIT_ROW);
        } else {
            const QString unit = MF3->textMatrix(EDIT_ROW, 6).trimmed();
            EDIT_ROW = unit == QLatin1String("J") || unit == QLatin1String("j") ? EDIT_ROW + 2 : EDIT_ROW;
            EDIT_COL = 3;
        }
        moveTo(EDIT_ROW, EDIT_COL);
        MF3->closeEditor(false);
        MF3->setFocus();
        return;
    }
    if (code == 8)
        return;
    // Typing needs a visit: without one nothing typed could be saved.
    if (!visit.loaded()) {
        msg(NO_VISIT_TO_TYPE);
        return;
    }
    typedKeyRules(EDIT_ROW, code);
}

void FRMRP::enterRules(int r)
{
    const QString code = MF3->textMatrix(r, 7).trimmed();
    // The next row defaults to r + 1; the cases below change it.
    EDIT_ROW = r + 1;
    if (oneOf(code, {"J", "j"})) {
        EDIT_ROW = r + 2;
    } else if (code == QLatin1String("Y*")) {
        // The value three rows up is read as a number, and 0 is used when it is not one.
        tlc = static_cast<float>(results::calculationNumber(MF3->textMatrix(r - 3, 3)).value_or(0));
    } else if (code == QLatin1String("*")) {
        const results::Differential d = results::differentialAt(calcGrid(), r);
        TOT = d.total;
        // A failed differential shows its message and goes back five rows; for example, r = 20
        // goes to 15, and moveTo clamps small rows up to 1. Here the calculation is entered even
        // when the check fails, and its next row is not used.
        if (!d.passes) {
            msg(d.message);
            EDIT_ROW = r - 5;
        }
        enterCalculationAt(r);
    } else if (results::differentialOf(calcGrid(), r)) {
        // The absolute count of this visit's own leucocyte count and percent.
        results::CalcGrid g = calcGrid();
        std::vector<results::KeptLine> told;
        results::enterAbsoluteCount(g, m_worked, r, calcSettings(), &told);
        applyCalcWrites(g);
        tellKept(told, false);
    } else if (const int next = enterCalculationAt(r); next > 0) {
        EDIT_ROW = next;
    }
}

void FRMRP::typedKeyRules(int r, int code)
{
    auto &p = pv();
    const QString cell7 = MF3->textMatrix(r, 7);
    const QString lead = trimLeft(cell7);
    const bool esc = code == 27;
    const bool tlcRow = cell7.trimmed() == QLatin1String("Y*");
    if (tlcRow)
        tlc = static_cast<float>(results::calculationNumber(MF3->textMatrix(r - 3, 3)).value_or(0));
    // After a left trim, these codes in column 7 mark rows that take no typed key; the comparison
    // is case-sensitive.
    const bool skipRow = tlcRow || oneOf(lead, {"Y", "y", "SP", "sp", "Y*", "*"});
    if (skipRow || (!esc && !results::takesValue(gridLine(r)))) {
        // A row that takes no value: the key goes to the next line that
        // does, so nothing typed is lost.
        if (const int next = esc ? -1 : valueRowFrom(r + 1); next > 0) {
            moveTo(next, 3);
            EDIT_ROW = next;
            typedKeyRules(next, code);
            return;
        }
        if (skipRow) {
            // With no value row left, a skip row still moves down one line: to column 3 for Y*,
            // otherwise in the current column.
            moveTo(r + 1, tlcRow ? 3 : EDIT_COL);
            return;
        }
        // Past the last result line: nothing is stored on a row of no test.
        if (!esc)
            msg(NO_LINE_TO_TYPE);
        return;
    }
    if (lead == QLatin1String("ESC") || trimRight(cell7).toLower() == QLatin1String("esc")) {
        if (esc) {
            // On an ESC row, Esc fills rows r, r+3, r+6 and r+7 and lands on r+7. A typed key only
            // opens the editor, without its character: on BLOOD the editor holds the cell's text,
            // otherwise it is empty.
            MF3->setTextMatrix(r, 3, QStringLiteral("Normocytic and normochromic . No immature cell seen"));
            MF3->setTextMatrix(r + 3, 3, QStringLiteral("TLC within normal limit. No immature cell seen"));
            MF3->setTextMatrix(r + 6, 3, FILL_TEXT[4]);
            MF3->setTextMatrix(r + 7, 3, FILL_TEXT[5]);
            moveTo(r + 7, 3);
            reworkCalculations();
            return;
        }
        p.WORD_PICKED = false;
        openEditorOn(r, context.testName == QLatin1String("BLOOD") ? MF3->textMatrix(r, 3) : QString());
        return;
    }
    // Esc answered No puts no character into a cell.
    if (esc)
        return;
    if (lead == QLatin1String("OV") || trimRight(cell7).toLower() == QLatin1String("ov")) {
        p.WORD_PICKED = false;
        // On OV rows the editor opens on the existing value; the typed character is not added.
        openEditorOn(r, MF3->textMatrix(r, 3));
        return;
    }
    const QString type = MF3->textMatrix(r, 5);
    // The line type is kept in WORD_PICK[4] for the word-list picker.
    p.WORD_PICK[4] = type;
    // Lines that take typed values; an empty line type names no word list.
    if (type.isEmpty() || oneOf(type, {"ESC", " ", "*", "***", "OVR"})) {
        QString start;
        if (MF3->textMatrix(r, 8).trimmed() == QLatin1String("OVR"))
            start = MF3->textMatrix(r, 3);
        else
            p.WORD_PICKED = false;
        openEditorOn(r, start + QChar(code));
        return;
    }
    openPicker(r, code);
}

void FRMRP::openEditorOn(int row, const QString &text)
{
    moveTo(row, 3);
    MF3->openEditor(text);
}

void FRMRP::openPicker(int row, int code)
{
    auto &p = pv();
    p.WORD_PICKED = false;
    moveTo(row, 3);
    // The character that opened the picker is handed over in TYPED_TEXT. m_pickerOpen stays set
    // until gridGotFocus takes the result.
    p.TYPED_TEXT = QString(QChar(code));
    MF3->setCellBackColour(row, 3, Qt::white);
    EDIT_ROW = row;
    m_pickerOpen = true;
    FRMWI *picker = FRMWI::openFresh();
    // The grid takes the word when it gets the focus back; when the window
    // does not hand the focus back at once, it takes it here.
    connect(picker, &Screen::screenClosed, this, [this] {
        activateWindow();
        MF3->setFocus();
        if (m_pickerOpen)
            gridGotFocus();
    });
}

void FRMRP::gridGotFocus()
{
    auto &p = pv();
    // A refused value keeps its line, and any pending picker result waits.
    if (m_refusedRow > 0 && MF3->editorOpen()) {
        holdRefusedLine();   // the refused value waits for its correction
        return;
    }
    EDIT_COL = 3;
    const QString cell = trimLeft(MF3->text());
    // On a Y, y, sp, SP or Y* cell the focus moves down one row and returns early, so m_pickerOpen
    // is left set.
    if (oneOf(cell, {"Y", "y", "sp", "SP", "Y*"})) {
        moveTo(MF3->row() + 1, 3);
        return;
    }
    if (!m_pickerOpen)
        return;
    m_pickerOpen = false;
    const int r = EDIT_ROW;
    // The picked word goes into the row, and the cursor moves down one row. WORD_PICK[3] then
    // takes the next row's current value, and the flags are cleared before the rework.
    if (p.LIST_FLAG && p.WORD_PICKED) {
        MF3->setTextMatrix(r, 3, p.WORD_PICK[3]);
        moveTo(r + 1, 3);
        p.WORD_PICK[3] = MF3->textMatrix(EDIT_ROW, 3);
        p.LIST_FLAG = false;
        p.WORD_PICKED = false;
        reworkCalculations();
    } else if (p.WORD_F8_MODE) {
        MF3->setTextMatrix(r, 3, p.WORD_PICK[3]);
        moveTo(r + 1, 3);
        p.WORD_PICK[3] = MF3->textMatrix(EDIT_ROW, 3);
        p.WORD_F8_MODE = false;
        reworkCalculations();
    } else {
        MF3->setCol(3);
    }
}

void FRMRP::editorKeyDown(int key, Qt::KeyboardModifiers mods, bool *handled)
{
    // Insert, F10 and F11 are used up; any other key returns with *handled left unset.
    m_refusalTold = false;   // each key is an action of its own
    switch (key) {
    case Qt::Key_Insert:
        // Insert with Shift, Ctrl or Alt is still used up but does not toggle overtype.
        if (!(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            pv().OVERTYPE_FLAG = !pv().OVERTYPE_FLAG;
        break;
    case Qt::Key_F10:   // PRINT, as from the grid
        printPreparation(false);
        break;
    case Qt::Key_F11:   // to PRINT PREVIEW with the value taken
        // The focus moves to PRINT PREVIEW only when the value was accepted.
        if (commitEditor())
            Command6->setFocus();
        break;
    default:
        return;
    }
    *handled = true;
}

void FRMRP::editorKeyPress(int code, bool *handled)
{
    QLineEdit *ed = MF3->editor();
    m_refusalTold = false;
    if (code == 13) {
        *handled = true;
        // The row is read before committing because committing may close the editor; the grid's
        // own row is used when editorRow() is below 1.
        const int row = MF3->editorRow() >= 1 ? MF3->editorRow() : MF3->row();
        if (!commitEditor())
            return;   // the editor stays open with what was typed
        moveTo(row + 1, 3);
        MF3->setFocus();
        return;
    }
    if (code == 27) {
        *handled = true;
        ES_CALL2();
        return;
    }
    // In overtype mode a printable character above space selects the character under the cursor so
    // the key replaces it. Nothing is selected at the end of the text or before a '\r'.
    if (code > 32 && pv().OVERTYPE_FLAG && !ed->hasSelectedText()) {
        const int at = ed->cursorPosition();
        if (at < ed->text().size() && ed->text()[at] != QLatin1Char('\r'))
            ed->setSelection(at, 1);
    }
}

// ---- calculations on the grid

results::CalcGrid FRMRP::calcGrid() const
{
    // The grid is read through the lambda; the writes a calculation makes are collected in the
    // CalcGrid and reach MF3 only through applyCalcWrites.
    return results::CalcGrid(lastGridRow(), [this](int r, int c) { return MF3->textMatrix(r, c); });
}

results::CalcSettings FRMRP::calcSettings() const
{
    // The saved settings are copied together with the patient's age and unit/sex box text, which
    // the calculations receive through these fields.
    const Settings &s = settings();
    results::CalcSettings c;
    c.D_HBA1C = s.D_HBA1C;
    c.D_BLD_SCH = s.D_BLD_SCH;
    c.D_HEAMTA_CAL = s.D_HEAMTA_CAL;
    c.D_LIPID_CAL = s.D_LIPID_CAL;
    c.D_BILRU_CAL = s.D_BILRU_CAL;
    c.D_GLALR_CAL = s.D_GLALR_CAL;
    c.D_EGFR = s.D_EGFR;
    c.D_CBC_CAL_YN = s.D_CBC_CAL_YN;
    c.D_HB_P = s.D_HB_P;
    c.D_HB_CNVF = s.D_HB_CNVF;
    c.age = txtage->text();
    c.unitSex = txtyfm->text();
    c.female = ASC_SEX_F;
    return c;
}

void FRMRP::applyCalcWrites(const results::CalcGrid &g)
{
    // Each write goes to the value column 3; marked writes also run N_V_P_CALL on their row.
    for (const auto &w : g.writes()) {
        MF3->setTextMatrix(w.row, 3, w.value);
        if (w.mark)
            N_V_P_CALL(w.row);
    }
}

int FRMRP::enterCalculationAt(int row)
{
    results::CalcGrid g = calcGrid();
    std::vector<results::KeptLine> told;
    const auto next = results::enterCalculation(g, m_worked, row, calcSettings(), &told);
    applyCalcWrites(g);
    tellKept(told, false);
    // 0 when the calculation names no next row.
    return next.value_or(0);
}

void FRMRP::keepWorkedCalculations()
{
    results::CalcGrid g = calcGrid();
    // m_worked is replaced from the loaded grid and is then what enterCalculation,
    // enterAbsoluteCount and reworkChanged receive.
    m_worked = results::loadedCalculations(g, calcSettings());
    applyCalcWrites(g);
}

void FRMRP::reworkCalculations(bool tellLater)
{
    results::CalcGrid g = calcGrid();
    std::vector<results::KeptLine> told;
    results::reworkChanged(g, m_worked, calcSettings(), nullptr, &told);
    applyCalcWrites(g);
    tellKept(told, tellLater);
}

void FRMRP::tellKept(const std::vector<results::KeptLine> &told, bool later)
{
    // An empty list shows nothing. Otherwise each entry gives one line: replaced counts show the
    // description, what was typed and the figure. Other kept lines show the description, current
    // value, figure and the trigger row's description; an empty figure reads NOTHING.
    if (told.empty())
        return;
    QStringList lines;
    for (const results::KeptLine &k : told) {
        const QString figure = k.figure.trimmed().isEmpty() ? QStringLiteral("NOTHING") : k.figure;
        if (k.replaced) {
            lines << COUNT_REPLACED.arg(MF3->textMatrix(k.row, 1).trimmed(), k.typed, figure);
            continue;
        }
        lines << KEPT_AS_TYPED.arg(MF3->textMatrix(k.row, 1).trimmed(), MF3->textMatrix(k.row, 3).trimmed(), figure,
                                   MF3->textMatrix(k.trigger, 1).trimmed());
    }
    const QString text = lines.join(QLatin1Char('\n'));
    // With later set, the joined text is posted through db::later instead of being shown at once.
    if (later)
        db::later(this, [text] { msg(text); });   // no message box inside a focus change
    else
        msg(text);
}
