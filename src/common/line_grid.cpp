/*
 * Builds the line grid of the entry screens: a FlexGrid (MF2) with its own cell editor (TEXT2) and
 * a hidden pick list (List1), plus the window-free arithmetic in namespace linegrid that the
 * TOTCAL, ROWDEL and ROWCH members run through a GridTable over MF2. Key signals from the grid and
 * its editor reach the four key handlers, which keep GRID_ROW/GRID_COL in step with the grid's
 * current cell. Typed characters on the name column feed the type-ahead over List1, and Enter asks
 * the virtual lookUp() and fills the line. Other columns store their text through commitEdit() and
 * moveOn(). Quantity or rate edits, row deletes and moving to the next line re-run TOTCAL, which
 * emits linesTotalled; virtual hooks with do-nothing defaults let each screen's subclass change
 * the pick, amount, refusal and key rules.
 */
#include "common/line_grid.h"

#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/numbers.h"
#include "common/pick_lists.h"
#include "common/ui.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <cmath>

namespace linegrid {

// Non-finite values show as "0"; whole values below 1e15 go through qint64, far inside its range,
// so they print with no exponent or ".0"; the rest get 7 significant digits, e.g. 1.0/3 ->
// "0.3333333".
QString plainNumber(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("0");
    if (v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 7);
}

// Results beyond 32 bits are clamped rather than cast, so 3e9 gives INT32_MAX; the clamp bounds
// are exactly representable as doubles.
int32_t wholeRupees(double v)
{
    const double r = num::roundHalfEven(v);
    if (r > 2147483647.0)
        return INT32_MAX;
    if (r < -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(r);
}

// Cells are stored row by row: in a 3 x 5 table, cell (2, 1) is element 11. Out-of-range reads
// give an empty string and out-of-range writes are dropped.
QString MemoryTable::cell(int r, int c) const
{
    if (r < 0 || c < 0 || r >= m_rows || c >= m_cols)
        return {};
    return m_cells[r * m_cols + c];
}

void MemoryTable::setCell(int r, int c, const QString &text)
{
    if (r < 0 || c < 0 || r >= m_rows || c >= m_cols)
        return;
    m_cells[r * m_cols + c] = text;
}

// Each call forwards to the FlexGrid, so the linegrid functions read and write the grid's own
// cells.
int GridTable::rowCount() const { return m_g->rows(); }
int GridTable::colCount() const { return m_g->cols(); }
QString GridTable::cell(int r, int c) const { return m_g->textMatrix(r, c); }
void GridTable::setCell(int r, int c, const QString &t) { m_g->setTextMatrix(r, c, t); }

// Row 0 holds headings, so the walk starts at row 1; a table of only the heading row returns an
// empty result with lastRow 0.
TotalResult TOTCAL(const CellTable &t, TotalRule rule, const LineColumns &cols)
{
    TotalResult res;
    // Amounts are summed in paise, exactly, and the bill total rounded once.
    qint64 paise = 0;
    qint64 outPaise = 0;
    const int last = t.rowCount() - 1;
    for (int r = 1; r <= last; ++r) {
        // Set before any break, so it names the row that stopped the walk, or the last row when
        // nothing stopped it.
        res.lastRow = r;
        const bool noName = t.cell(r, cols.name).trimmed().isEmpty();
        // The nameless row that ends this rule's walk is itself listed as unpriced.
        if (rule == TotalRule::PositiveUntilEmptyName && noName) {
            res.unpricedRows.push_back(r);
            break;
        }
        const double amount = num::Val(t.cell(r, cols.amount));
        if (rule == TotalRule::PositiveToLastRow && noName)
            continue;   // a row without a test is passed over, as the save passes it
        // Written as a negated test so that any amount that does not compare above zero counts as
        // unpriced; under StopAtFirstNonPositive the row is listed and then the walk ends, even on
        // a nameless row.
        if (!(amount > 0)) {
            res.unpricedRows.push_back(r);
            if (rule == TotalRule::StopAtFirstNonPositive)
                break;
            continue;
        }
        // The cap keeps the product inside qint64; llround rounds halves away from zero, so 0.125
        // becomes 12.5 and then 13 paise.
        const qint64 p = std::llround(std::min(amount, 1e13) * 100.0);
        paise += p;
        // The float total takes the uncapped amount and is kept apart from the exact paise sum.
        res.total += static_cast<float>(amount);
        // The running taxable value is rounded after each line: two lines of 10.5 give 10 (half to
        // even), then 10 + 10.5 = 20.5, which gives 20.
        if (cols.unit > 0 && num::Val(t.cell(r, cols.unit)) > 0)
            res.taxable = wholeRupees(static_cast<double>(res.taxable) + static_cast<float>(amount));
        // Every counted line appends its short description and a comma, even an empty one, e.g.
        // "CBC,ESR,".
        if (cols.shortDes > 0)
            res.investigations += t.cell(r, cols.shortDes) + QLatin1Char(',');
        // Matched after trimming and case-sensitively; the line's capped paise are added, so
        // outAmt uses the same rounding as the bill total.
        if (cols.place > 0 && t.cell(r, cols.place).trimmed() == QLatin1String("OUTSIDE"))
            outPaise += p;
    }
    res.totalPaise = paise;
    // Rounded once from the exact sum: 10.25 + 10.25 = 2050 paise, so 20.5, which gives 20.
    res.billTotal = wholeRupees(static_cast<double>(paise) / 100.0);
    res.outAmt = static_cast<double>(outPaise) / 100.0;
    return res;
}

RowDeleteResult ROWDEL(CellTable &t, int row, const LineColumns &cols)
{
    RowDeleteResult res;
    res.gridRow = row;
    const int lastCol = t.colCount() - 1;
    const int lastRow = t.rowCount() - 1;
    // Column 0 keeps its line number; only columns 1 to the last are emptied.
    auto clearRow = [&](int r) {
        for (int c = 1; c <= lastCol; ++c)
            t.setCell(r, c, QString());
    };
    // The heading row and rows outside the table change nothing, but the result still reports the
    // requested row.
    if (row < 1 || row > lastRow)
        return res;
    clearRow(row);
    // Each line below moves up one row, walking down. Example: deleting row 2 when rows 1-4 hold
    // lines and row 5 is empty clears row 2, copies 3 to 2 and 4 to 3, then clears row 4.
    for (int j = row + 1; j <= lastRow; ++j) {
        const QString name = t.cell(j, cols.name);
        const float qty = static_cast<float>(num::Val(t.cell(j, cols.qty)));
        const float rate = static_cast<float>(num::Val(t.cell(j, cols.rate)));
        const float amount = static_cast<float>(num::Val(t.cell(j, cols.amount)));
        // Written before the name test, so it holds the rate of the row the loop ends on.
        res.workRate = rate;
        if (name.isEmpty()) {
            clearRow(j - 1);
            return res;
        }
        // Quantity, rate and amount pass through float and plainNumber, so "250.00" is stored as
        // "250"; the other columns are copied as text.
        for (int c = 1; c <= lastCol; ++c) {
            if (c == cols.qty)
                t.setCell(j - 1, c, plainNumber(qty));
            else if (c == cols.rate)
                t.setCell(j - 1, c, plainNumber(rate));
            else if (c == cols.amount)
                t.setCell(j - 1, c, plainNumber(amount));
            else
                t.setCell(j - 1, c, t.cell(j, c));
        }
    }
    // Reached only when every row below held a name: the last row's line has moved up, so it is
    // emptied.
    clearRow(lastRow);
    return res;
}

RowCheckResult ROWCH(const CellTable &t, int gridRow, const LineColumns &cols)
{
    // Row 0, row 1 and negative rows always pass and put the cursor on row 1.
    if (gridRow < 2)
        return {1, true};
    // The name is not trimmed, so a name of spaces lets the next line start. A failure sends the
    // cursor one row up: row 5 under an empty row 4 gives {4, false}.
    const bool ok = !t.cell(gridRow - 1, cols.name).isEmpty();
    return {ok ? gridRow : gridRow - 1, ok};
}

} // namespace linegrid

using namespace linegrid;

// ---------------------------------------------------------------- the grid

LineGrid::LineGrid(QWidget *screen, const LineGridOptions &opts) : QObject(screen), lineOptions(opts)
{
    MF2 = new FlexGrid(screen);
    MF2->setObjectName(QStringLiteral("MF2"));
    MF2->setRows(lineOptions.rows);
    MF2->setCols(lineOptions.cols);
    MF2->setFixedRows(1);
    MF2->setFixedCols(1);
    {
        // The Batch covers only this block's bulk text writes.
        FlexGrid::Batch batch(MF2);
        QStringList numbers;
        // The empty entry stands for the heading row, so entry r of the list is the number of row
        // r.
        numbers << QString();
        for (int r = 1; r < lineOptions.rows; ++r)
            numbers << lineOptions.rowNumber.arg(r);
        MF2->setColumnTexts(0, numbers);
        MF2->setRowTexts(0, lineOptions.headings, 1);
    }
    for (const auto &[c, w] : lineOptions.widths)
        MF2->setColWidthTwips(c, w);
    QPalette p = MF2->palette();
    p.setColor(QPalette::Base, lineOptions.background);
    MF2->setPalette(p);

    // TEXT2 is the grid's own editor; nothing here creates it.
    TEXT2 = MF2->editor();
    TEXT2->setObjectName(QStringLiteral("TEXT2"));

    List1 = new QListWidget(screen);
    List1->setObjectName(QStringLiteral("List1"));
    List1->hide();
    // Lets Enter pressed inside List1 reach eventFilter() and listEnter().
    List1->installEventFilter(this);

    connect(MF2, &FlexGrid::keyDown, this, &LineGrid::gridKeyDown);
    connect(MF2, &FlexGrid::keyPress, this, &LineGrid::gridKeyPress);
    connect(MF2, &FlexGrid::editorKeyDown, this, &LineGrid::editorKeyDown);
    connect(MF2, &FlexGrid::editorKeyPress, this, &LineGrid::editorKeyPress);
    MF2->highlightCurrentCell(lineOptions.currentCell, lineOptions.leftCell);
    // Focus passing into the open editor keeps the saved position; any other focus loss records
    // the grid's current cell.
    connect(MF2, &FlexGrid::lostFocus, this, [this] {
        if (MF2->editorOpen() && TEXT2->hasFocus())
            return;
        GRID_ROW = MF2->row();
        GRID_COL = MF2->col();
    });
}

void LineGrid::setEntries(const QStringList &entries)
{
    List1->clear();
    List1->addItems(entries);
}

void LineGrid::resetPick()
{
    MF2->closeEditor(false);
    List1->hide();
    // typedText() is virtual, so this clears the typed name wherever the policy keeps it.
    typedText().clear();
    LAST_MATCH_TEXT.clear();
}

void LineGrid::readyFirstLine()
{
    MF2->closeEditor(false);
    MF2->setCurrentCell(1, lineOptions.columns.name);
    MF2->setCellBackColour(1, lineOptions.columns.name, lineOptions.currentCell);
    GRID_ROW = 1;
    GRID_COL = lineOptions.columns.name;
}

int LineGrid::lastRow() const { return MF2->rows() - 1; }

QString LineGrid::cell(int r, int c) const { return MF2->textMatrix(r, c); }

void LineGrid::setLineTexts(const std::vector<QStringList> &lines)
{
    MF2->closeEditor(false);
    List1->hide();
    // Room for the heading row, every line and one empty row after them: 110 lines with rows = 105
    // give 112 rows. A grid grown earlier is cut back to this size.
    const int wanted = std::max(lineOptions.rows, static_cast<int>(lines.size()) + 2);
    FlexGrid::Batch batch(MF2);
    if (wanted != MF2->rows())
        MF2->setRows(wanted);
    MF2->clearRows(1, MF2->rows() - 1);
    QStringList numbers;
    for (int r = 1; r < wanted; ++r)
        numbers << lineOptions.rowNumber.arg(r);
    MF2->setColumnTexts(0, numbers, 1);
    for (size_t i = 0; i < lines.size(); ++i)
        MF2->setRowTexts(static_cast<int>(i) + 1, lines[i].mid(0, MF2->cols() - 1), 1);
    GRID_ROW = 1;
    GRID_COL = 1;
    MF2->setCurrentCell(1, 1);
}

void LineGrid::placeListUnderCell()
{
    const QRect cellRect = MF2->cellRect(MF2->row(), MF2->col());
    // List1 and MF2 share `screen` as parent, so the grid's position plus the cell's offset puts
    // the list in screen coordinates; it is at least 200 pixels wide.
    const QPoint at = MF2->geometry().topLeft() + cellRect.topLeft();
    List1->move(at.x(), at.y() + twips(lineOptions.listOffsetTwips));
    List1->resize(std::max(cellRect.width(), 200), List1->height());
    List1->show();
    List1->raise();
}

void LineGrid::openNameEditor()
{
    placeListUnderCell();
    MF2->openEditor(typedText());
}

void LineGrid::fillLine(int row, const QStringList &cells)
{
    FlexGrid::Batch batch(MF2);
    // Texts beyond the grid's last column are dropped.
    for (int i = 0; i < cells.size() && i + 1 < MF2->cols(); ++i)
        MF2->setTextMatrix(row, i + 1, cells[i]);
}

// ---------------------------------------------------------------- procedures

void LineGrid::TOTCAL()
{
    GridTable table(MF2);
    // The policy's totalled() hook sees the result before linesTotalled is emitted.
    lastTotal = linegrid::TOTCAL(table, lineOptions.totalRule, lineOptions.columns);
    totalled(lastTotal);
    emit linesTotalled(lastTotal.total);
}

void LineGrid::ROWDEL()
{
    GridTable table(MF2);
    // Deletes the grid's current row, not GRID_ROW; the cursor is then set back to the name
    // column.
    const RowDeleteResult r = linegrid::ROWDEL(table, MF2->row(), lineOptions.columns);
    GRID_ROW = r.gridRow;
    GRID_COL = lineOptions.columns.name;
    rowDeleted(r);
    TOTCAL();
}

void LineGrid::ROWCH()
{
    GridTable table(MF2);
    // Works from GRID_ROW and puts the cursor on the name column of the row the check chose.
    const RowCheckResult r = linegrid::ROWCH(table, GRID_ROW, lineOptions.columns);
    GRID_ROW = r.gridRow;
    ROW_OK = r.ROW_OK;
    GRID_COL = lineOptions.columns.name;
    MF2->setCurrentCell(GRID_ROW, GRID_COL);
}

void LineGrid::clearLines()
{
    const int lastCol = lineOptions.clearLastCol > 0 ? std::min(lineOptions.clearLastCol, MF2->cols() - 1)
                                                     : MF2->cols() - 1;
    FlexGrid::Batch batch(MF2);
    for (int r = 1; r <= lastRow(); ++r) {
        // Lines are taken as contiguous from row 1: the first nameless row ends the clearing and
        // rows below it are left as they are.
        if (MF2->textMatrix(r, lineOptions.columns.name).isEmpty()) {
            MF2->setCellBackColour(r, lineOptions.columns.name, lineOptions.leftCell);
            break;
        }
        for (int c = 1; c <= lastCol; ++c)
            MF2->setTextMatrix(r, c, QString());
    }
}

// ---------------------------------------------------------------- policy defaults

LineGrid::PickedLine LineGrid::lookUp(const QString &, PickFrom) { return {}; }

std::optional<QString> LineGrid::lineAmount(int) { return std::nullopt; }

bool LineGrid::editRefused(int, int, const QString &) { return false; }

void LineGrid::amountEdited(int row, int col) { MF2->setCurrentCell(row, col); }

void LineGrid::totalled(const TotalResult &) {}

void LineGrid::rowDeleted(const RowDeleteResult &) {}

bool LineGrid::functionKey(int) { return false; }

// By default Enter ends a line only on the grid's last column.
bool LineGrid::enterEndsLine(int col) const { return col >= MF2->cols() - 1; }

void LineGrid::nameCellKey(int code)
{
    // The first key goes through the type-ahead with the gridKey options before the editor opens
    // on the typed text; a negative select leaves the list's selection alone.
    const int select = nameKey(code, lineOptions.gridKey);
    openNameEditor();
    if (select >= 0)
        List1->setCurrentRow(select);
}

bool LineGrid::listEnter()
{
    // With no current item an empty entry is passed to lookUp().
    const QString entry = List1->currentItem() ? List1->currentItem()->text() : QString();
    const PickedLine p = lookUp(entry, PickFrom::List);
    if (!p.found) {
        if (!p.message.isEmpty())
            msg(p.message);
        afterFailedPick();
        return false;
    }
    // GRID_ROW is the row the last key handler recorded.
    fillLine(GRID_ROW, p.cells);
    typedText().clear();
    LAST_MATCH_TEXT.clear();
    emit lineFilled(GRID_ROW);
    afterPick(GRID_ROW);
    return true;
}

void LineGrid::afterPick(int row)
{
    List1->hide();
    GRID_COL = lineOptions.columns.qty;
    MF2->setCurrentCell(row, GRID_COL);
    MF2->closeEditor(true);
}

void LineGrid::afterFailedPick()
{
    List1->hide();
    MF2->setCurrentCell(GRID_ROW, lineOptions.columns.name);
    MF2->closeEditor(true);
}

void LineGrid::nameEditorEnter()
{
    // The entry comes from List1's current item, not from the editor's text. Whatever the outcome,
    // the cursor returns to the name cell and moveOn() steps on from there.
    const QString entry = List1->currentItem() ? List1->currentItem()->text() : QString();
    const PickedLine p = lookUp(entry, PickFrom::Editor);
    if (!p.found) {
        if (!p.message.isEmpty())
            msg(p.message);
    } else {
        fillLine(GRID_ROW, p.cells);
        typedText().clear();
        LAST_MATCH_TEXT.clear();
        emit lineFilled(GRID_ROW);
    }
    List1->hide();
    MF2->setCurrentCell(GRID_ROW, lineOptions.columns.name);
    moveOn();
}

// ---------------------------------------------------------------- keys

void LineGrid::gridKeyDown(int key, Qt::KeyboardModifiers, bool *handled)
{
    // F2 and F7 are always consumed; other keys are consumed only when the policy's functionKey()
    // takes them.
    switch (key) {
    case Qt::Key_F2:
        *handled = true;
        emit f2Pressed();
        break;
    case Qt::Key_F7:
        *handled = true;
        ROWDEL();
        break;
    default:
        if (functionKey(key))
            *handled = true;
        break;
    }
}

void LineGrid::moveRight()
{
    // Steps from GRID_COL, not from the grid's current column.
    ++GRID_COL;
    MF2->setCurrentCell(GRID_ROW, GRID_COL);
    MF2->closeEditor(true);
}

void LineGrid::nextLine()
{
    // When the next row is past the end, a grid that grows appends a row numbered by the old row
    // count (105 rows add row 105); otherwise the cursor stays on the last row.
    GRID_ROW = MF2->row() + 1;
    TOTCAL();
    if (GRID_ROW > lastRow()) {
        if (lineOptions.growAtLastLine)
            MF2->addRow({lineOptions.rowNumber.arg(MF2->rows())});
        else
            GRID_ROW = lastRow();
    }
    GRID_COL = lineOptions.columns.name;
    MF2->setCurrentCell(GRID_ROW, GRID_COL);
    MF2->closeEditor(true);
}

void LineGrid::gridKeyPress(int code, bool *handled)
{
    *handled = true;
    // Every key is marked handled; codes are characters: 27 Esc, 13 Enter, 8 Backspace.
    GRID_COL = MF2->col();
    GRID_ROW = MF2->row();
    if (code == 27) {
        gridEsc();
        return;   // Esc is not typed into a cell
    }
    const int nameCol = lineOptions.columns.name;
    if (GRID_COL == nameCol) {
        // ROWCH may already have moved the cursor up; a key on row 5 under an empty row 4 puts it
        // on row 4 and the message ends with 3.
        ROWCH();
        rowChecked();
        if (nameKeyTaken(code, ROW_OK))
            return;
        if (!ROW_OK) {
            msg(QStringLiteral("INVALID SL.NO") + QString::number(MF2->row() - 1));
            return;
        }
        if (code == 13) {
            // Enter on an empty name opens the list at its first entry; on a filled name it steps
            // one column right.
            if (MF2->textMatrix(GRID_ROW, nameCol).isEmpty()) {
                placeListUnderCell();
                List1->setCurrentRow(0);
                MF2->openEditor(typedText());
            } else {
                GRID_COL = nameCol + 1;
                MF2->setCurrentCell(GRID_ROW, GRID_COL);
            }
            return;
        }
        if (code == 8) {
            nameBackspace();
            return;
        }
        if (code < 32)
            return;
        nameCellKey(code);
        return;
    }
    if (code == 13) {
        if (!enterEndsLine(GRID_COL))
            moveRight();
        else
            nextLine();
        return;
    }
    // A printable key opens the editor seeded with that character.
    if (code < 32 || !cellTakesTyping(GRID_COL))
        return;
    MF2->openEditor(QString(QChar(code)));
}

void LineGrid::nameBackspace()
{
    // The state is copied in and its typed text and last match written back.
    TypeAheadState st{typedText(), LAST_MATCH_TEXT, *m_matchIndex};
    typeAheadBackspace(st, true);
    typedText() = st.typed;
    LAST_MATCH_TEXT = st.lastMatch;
}

int LineGrid::nameKey(int code, const TypeAheadOptions &options)
{
    TypeAheadState st{typedText(), LAST_MATCH_TEXT, *m_matchIndex};
    // The match index is written back through the shared pointer, so every pick box sharing it
    // sees the new match.
    const TypeAheadResult r = typeAheadKey(listEntries(List1), st, QChar(code), options);
    typedText() = st.typed;
    LAST_MATCH_TEXT = st.lastMatch;
    *m_matchIndex = st.matchIndex;
    return r.select;
}

void LineGrid::editorKeyDown(int key, Qt::KeyboardModifiers, bool *handled)
{
    // Down moves to the entry after the last match when there is one, and hands focus to List1 so
    // that Enter there reaches eventFilter().
    if (key == Qt::Key_Down && GRID_COL == lineOptions.columns.name) {
        *handled = true;
        if (*m_matchIndex + 1 < List1->count())
            List1->setCurrentRow(*m_matchIndex + 1);
        List1->setFocus();
    }
}

void LineGrid::editorKeyPress(int code, bool *handled)
{
    const int nameCol = lineOptions.columns.name;
    if (code == 27 && lineOptions.editorEscCancels) {
        *handled = true;
        List1->hide();
        MF2->closeEditor(false);
        MF2->setCurrentCell(GRID_ROW, GRID_COL);
        MF2->setFocus();
        return;
    }
    if (code == 13) {
        *handled = true;
        if (GRID_COL == nameCol)
            nameEditorEnter();
        else
            commitEdit();
        return;
    }
    // Outside the name column the key is left unhandled, so the editor takes it as typed.
    if (GRID_COL != nameCol)
        return;   // the editor takes the character
    *handled = true;
    placeListUnderCell();
    if (code == 8) {
        nameBackspace();
    } else if (code >= 32) {
        const int select = nameKey(code, lineOptions.editorKey);
        if (select >= 0)
            List1->setCurrentRow(select);
    }
    // The name editor always shows the type-ahead's text, with the cursor at its end, rather than
    // the raw keys.
    TEXT2->setText(typedText());
    TEXT2->setCursorPosition(TEXT2->text().size());
}

void LineGrid::commitEdit()
{
    const int r = MF2->row();
    const int c = MF2->col();
    if (editRefused(r, c, TEXT2->text())) {
        // The cell keeps its value; the editor stays open on it.
        TEXT2->selectAll();
        TEXT2->setFocus();
        return;
    }
    MF2->setTextMatrix(r, c, TEXT2->text());
    const LineColumns &lc = lineOptions.columns;
    // Only a quantity or rate edit recomputes the amount and re-totals; amountEdited() chooses the
    // cell moveOn() starts from.
    if (c == lc.qty || c == lc.rate) {
        if (const auto amount = lineAmount(r))
            MF2->setTextMatrix(r, lc.amount, *amount);
        TOTCAL();
        amountEdited(r, c);
    }
    moveOn();
}

void LineGrid::moveOn()
{
    GRID_ROW = MF2->row();
    GRID_COL = MF2->col();
    // Before the last column the cursor steps right and that cell takes the pickedCell colour; at
    // the last column it wraps to the name column of the next row, adding a row only when
    // growAtLastLine is set.
    if (GRID_COL < MF2->cols() - 1) {
        ++GRID_COL;
        MF2->setCurrentCell(GRID_ROW, GRID_COL);
        MF2->setCellBackColour(GRID_ROW, GRID_COL, lineOptions.pickedCell);
    } else {
        GRID_COL = lineOptions.columns.name;
        if (GRID_ROW < lastRow()) {
            ++GRID_ROW;
        } else if (lineOptions.growAtLastLine) {
            MF2->addRow({lineOptions.rowNumber.arg(MF2->rows())});
            ++GRID_ROW;
        }
        MF2->setCurrentCell(GRID_ROW, GRID_COL);
    }
    MF2->closeEditor(true);
}

bool LineGrid::eventFilter(QObject *obj, QEvent *e)
{
    // Only Enter keys in List1 are consumed; everything else goes to the default filter.
    if (obj == List1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (isEnterKey(k->key())) {
            listEnter();
            return true;
        }
    }
    return QObject::eventFilter(obj, e);
}
