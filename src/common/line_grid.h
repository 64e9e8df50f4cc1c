#pragma once
// LineGrid: the line grid of the entry screens (bills, formulations,
// purchases) on FlexGrid. One line per row from row 1, column 0 the line
// numbers; a floating cell editor (TEXT2) over the current cell, a pick list
// (List1) under the name cell with type-ahead, the row check ROWCH ("INVALID
// SL.NO"), the line delete ROWDEL (F7), the total TOTCAL, Enter moving along
// the line and down, cell colours and function-key hooks.
//
// The arithmetic (TOTCAL, ROWDEL, ROWCH) also works without a window over any
// CellTable, in namespace linegrid.
//
// Writing a policy (a member of the family; see stock/formulation_grid.* and
// billing/bill_grid.* for two):
//  1. Derive from LineGrid and pass LineGridOptions: shape, headings, widths,
//     which columns are name / quantity / rate / amount / unit (LineColumns),
//     the TotalRule, the type-ahead of the grid's first key and of the editor
//     (TypeAheadOptions: match mode, first searched entry, what an unmatched
//     key does), colours, whether Enter past the last line adds a line.
//  2. Override lookUp(): a List1 entry (Enter in the list, or in the name
//     editor) to the texts of the line from column 1, or the message shown
//     when nothing is found. The grid fills the line and moves on to QTY.
//  3. Override lineAmount(): the amount rule after a quantity or rate edit;
//     the grid writes it, runs TOTCAL and moves one cell on.
//  4. Optional hooks: editRefused() (a cell's range: tell the operator, the
//     editor stays open), totalled() (what the screen keeps of a total),
//     rowDeleted(), functionKey() (F-keys besides F2 and F7), nameCellKey()
//     (the first key on a name cell, e.g. a barcode mode without the list),
//     gridEsc(), rowChecked(), nameKeyTaken() (a key on a name cell the
//     policy ends there, e.g. an end-of-lines row), enterEndsLine(), cellTakesTyping()
//     (the columns the operator may type into), typedText() (where the typed
//     name lives), and for a member with its own pick rules listEnter(),
//     nameEditorEnter(), afterPick(), afterFailedPick().
//  5. The screen fills List1 with setEntries(), shows stored lines with
//     setLineTexts(), reads them through linegrid::GridTable, empties them
//     with clearLines() and resetPick(), and connects f2Pressed(),
//     lineFilled() and linesTotalled().
// Keep the policy's own values (totals of its kind, hand-over values) in the
// subclass; the grid keeps only GRID_ROW/GRID_COL, the typed text, the last
// match and the last total. The public interface only grows: add a hook or an
// option with a default that keeps the existing members as they are.
#include "common/type_ahead.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class FlexGrid;
class QLineEdit;
class QListWidget;
class QWidget;

namespace linegrid {

// A number in its plain shortest form: 1 -> "1", 250.0 -> "250", 12.5 -> "12.5".
QString plainNumber(double v);
// Rounded to a whole (half to even), held in 32 bits.
int32_t wholeRupees(double v);

// ---- Cell tables: the grid as rows x columns of texts (row 0 headings,
// column 0 line numbers).
class CellTable {
public:
    virtual ~CellTable() = default;
    virtual int rowCount() const = 0;
    virtual int colCount() const = 0;
    virtual QString cell(int r, int c) const = 0;
    virtual void setCell(int r, int c, const QString &text) = 0;
};

// A plain table in memory (tests, and screens that keep lines without a grid).
class MemoryTable : public CellTable {
public:
    MemoryTable(int rows, int cols) : m_rows(rows), m_cols(cols), m_cells(rows * cols) {}
    int rowCount() const override { return m_rows; }
    int colCount() const override { return m_cols; }
    QString cell(int r, int c) const override;
    void setCell(int r, int c, const QString &text) override;

private:
    int m_rows, m_cols;
    std::vector<QString> m_cells;
};

// Which columns of a line mean what (the bill grid's by default). 0: none.
struct LineColumns {
    int name = 1;
    int qty = 2;
    int rate = 3;
    int amount = 4;
    int shortDes = 14;   // short descriptions listed by the total
    int place = 15;      // "OUTSIDE" lines summed apart
    int unit = 0;        // a unit reading as a number above 0 makes the line taxable
};

// ---- TOTCAL
enum class TotalRule {
    // Every line with a positive amount, down to the first line without a
    // name; a zero-priced line is skipped, not an end.
    PositiveUntilEmptyName,
    // Stops at the first line whose amount is not positive.
    StopAtFirstNonPositive,
    // Every named line with a positive amount down to the last row, past
    // empty rows and lines without an amount.
    PositiveToLastRow
};

struct TotalResult {
    int32_t billTotal = 0;       // whole rupees: the exact sum of the lines, rounded once
    qint64 totalPaise = 0;       // the exact sum of the lines, in paise
    double outAmt = 0;           // amounts of the "OUTSIDE" lines
    QString investigations;      // short descriptions, each followed by ","
    std::vector<int> unpricedRows;   // amount cells to mark (not above 0)
    int lastRow = 0;             // the row the walk ended on
    float total = 0;             // the amounts summed in single precision
    int32_t taxable = 0;         // amounts of lines with a numeric unit, rounded to a whole after each
};

TotalResult TOTCAL(const CellTable &t, TotalRule rule = TotalRule::PositiveUntilEmptyName,
                   const LineColumns &cols = {});

// ---- ROWDEL / ROWCH
struct RowDeleteResult {
    int gridRow = 0;        // the deleted line's row
    float workRate = 0;     // the rate read last
};

// Deletes the line at `row` and moves the lines below up one row; columns 1
// to cols-1 move, quantity, rate and amount as plain numbers. The caller
// re-totals.
RowDeleteResult ROWDEL(CellTable &t, int row, const LineColumns &cols = {});

struct RowCheckResult {
    int gridRow = 1;        // the row the cursor belongs on
    bool ROW_OK = true;
};

// A line may be started when it is line 1 or the line above holds a name;
// otherwise the cursor belongs on the line above.
RowCheckResult ROWCH(const CellTable &t, int gridRow, const LineColumns &cols = {});

// The grid's cells as a cell table.
class GridTable : public CellTable {
public:
    explicit GridTable(FlexGrid *g) : m_g(g) {}
    int rowCount() const override;
    int colCount() const override;
    QString cell(int r, int c) const override;
    void setCell(int r, int c, const QString &t) override;

private:
    FlexGrid *m_g;
};

} // namespace linegrid

struct LineGridOptions {
    int rows = 105;                      // row 0 headings, rows 1.. lines
    int cols = 6;
    QStringList headings;                // row 0 from column 1
    std::vector<std::pair<int, int>> widths;   // (column, twips)
    QString rowNumber = QStringLiteral("%1");  // column 0 text of a line row
    linegrid::LineColumns columns{1, 2, 3, 4, 0, 0, 0};
    linegrid::TotalRule totalRule = linegrid::TotalRule::StopAtFirstNonPositive;
    // The grid's first key on a name cell, and the keys in the name editor.
    TypeAheadOptions gridKey{MatchMode::Prefix, 1, Unmatched::DropKey};
    TypeAheadOptions editorKey{MatchMode::Prefix, 1, Unmatched::DropKey};
    int listOffsetTwips = 300;           // List1 lies this far below the cell's top
    int clearLastCol = 0;                // CLEAR_FIELDS empties columns 1..this (0: all)
    bool growAtLastLine = true;          // Enter past the last line adds a line
    bool editorEscCancels = true;        // Esc in the editor drops the edit
    QColor background{255, 255, 192};
    QColor currentCell{255, 100, 100};
    QColor leftCell{255, 255, 200};
    QColor pickedCell{255, 100, 100};    // the next cell after Enter in the editor
};

class LineGrid : public QObject {
    Q_OBJECT
public:
    // Creates MF2 (with its editor TEXT2) and List1 on `screen`.
    LineGrid(QWidget *screen, const LineGridOptions &options);

    FlexGrid *MF2 = nullptr;
    QListWidget *List1 = nullptr;
    QLineEdit *TEXT2 = nullptr;
    LineGridOptions lineOptions;

    // The row and column the handlers work on (srow / scol).
    int GRID_ROW = 1;
    int GRID_COL = 1;
    bool ROW_OK = true;
    QString LAST_MATCH_TEXT;     // the typed text at its last match (XXX)
    linegrid::TotalResult lastTotal;

    // The index of the entry matched last may be shared with other pick
    // boxes of the screen.
    void shareMatchIndex(int *matchIndex) { m_matchIndex = matchIndex; }
    int matchIndex() const { return *m_matchIndex; }

    // The pick list's entries.
    void setEntries(const QStringList &entries);
    // Closes the editor and the pick list and forgets the typed name.
    void resetPick();
    // Cursor on line 1 of the name column, ready for the first line.
    void readyFirstLine();
    // Lines from row 1 (texts from column 1); the rest emptied. The grid grows
    // when there are more lines than rows.
    void setLineTexts(const std::vector<QStringList> &lines);
    int lastRow() const;
    QString cell(int r, int c) const;

    // The procedures.
    void TOTCAL();
    void ROWDEL();
    void ROWCH();
    // The grid part of CLEAR_FIELDS: empties the lines down to the first
    // without a name, whose name cell turns light yellow.
    void clearLines();

    // Key handlers (public so that screens with other keys can reuse them).
    void gridKeyDown(int key, Qt::KeyboardModifiers mods, bool *handled);
    void gridKeyPress(int code, bool *handled);
    void editorKeyDown(int key, Qt::KeyboardModifiers mods, bool *handled);
    void editorKeyPress(int code, bool *handled);
    // Enter in List1: the policy's pick; true when a line was filled.
    virtual bool listEnter();

signals:
    void f2Pressed();
    // TOTCAL ran: the amounts summed in single precision.
    void linesTotalled(float total);
    // A picked entry filled line `row`.
    void lineFilled(int row);

protected:
    // ---- the policy
    struct PickedLine {
        bool found = false;
        QStringList cells;   // columns 1.. of the line
        QString message;     // shown when not found
    };
    enum class PickFrom { List, Editor };
    virtual PickedLine lookUp(const QString &entry, PickFrom from);
    // The amount cell's text after a quantity or rate edit of `row`; nullopt
    // leaves it alone.
    virtual std::optional<QString> lineAmount(int row);
    // A cell edit that must not be stored (the policy told the operator).
    virtual bool editRefused(int row, int col, const QString &text);
    // After a quantity or rate edit re-totalled: the cell the move starts from.
    virtual void amountEdited(int row, int col);
    // TOTCAL's result as the screen shows it.
    virtual void totalled(const linegrid::TotalResult &r);
    // ROWDEL moved the lines up (TOTCAL follows).
    virtual void rowDeleted(const linegrid::RowDeleteResult &r);
    // A function key other than F2 and F7 (true: used).
    virtual bool functionKey(int key);
    // Esc on the grid.
    virtual void gridEsc() {}
    // After ROWCH on a key in the name column, before its message.
    virtual void rowChecked() {}
    // After rowChecked(), before the row check's result is looked at: true
    // when the policy took the key on the name cell and the grid does
    // nothing more with it (`rowOk`: the row check passed).
    virtual bool nameKeyTaken(int code, bool rowOk)
    {
        Q_UNUSED(code);
        Q_UNUSED(rowOk);
        return false;
    }
    // Enter when the name column ends the line (true: the line ends here).
    virtual bool enterEndsLine(int col) const;
    // A column the operator may type into; the others are the program's own:
    // Enter still walks over them, but keys there open no editor.
    virtual bool cellTakesTyping(int col) const
    {
        Q_UNUSED(col);
        return true;
    }
    // A typed character on a name cell (after ROWCH passed).
    virtual void nameCellKey(int code);
    // Enter in the name editor.
    virtual void nameEditorEnter();
    // Where the typed name lives (XX).
    virtual QString &typedText() { return m_typed; }
    // After a pick filled a line: where the cursor goes.
    virtual void afterPick(int row);
    // After a failed pick (message shown).
    virtual void afterFailedPick();

    // ---- helpers for policies
    void placeListUnderCell();
    void openNameEditor();
    void nameBackspace();
    int nameKey(int code, const TypeAheadOptions &options);
    void fillLine(int row, const QStringList &cells);
    void moveRight();
    void nextLine();
    void moveOn();
    void commitEdit();
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    QString m_typed;
    int m_ownMatchIndex = 0;
    int *m_matchIndex = &m_ownMatchIndex;
};
