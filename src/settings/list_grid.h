#pragma once
// LIST_GRID: the list editor of the screens that keep a short reference list in
// one table. The grid MF3 holds the whole table; typing on a cell opens the
// floating editor TEXT2 with the cell's text, Enter stores and moves on, F10
// goes to SAVE, F9 empties a line, F6 a cell. SAVE writes the operator's
// changes over the table as it stands in one transaction (what other
// counters wrote meanwhile is kept) and shows the main menu; QUIT writes
// nothing and shows the utilities list.
#include "common/screens.h"
#include "data/db.h"

#include <QFont>
#include <QRect>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// Where the list screens go when they close; the application shell sets these.
struct ListScreenExits {
    std::function<void()> showMainMenu;    // FRMI
    std::function<void()> showUtilities;   // FRMUT
};
ListScreenExits &listScreenExits();

// How one list keeps its rows in its table, for the list editor's save.
struct ListTable {
    db::File file = db::File::Data;
    QString table;                 // the table's name (a fixed text)
    // The columns a row is written to: those of a row's values, then those
    // of the save's stamp.
    QStringList columns;
    // The head of a failed save's message ("... NOT SAVED; THE LIST IS AS IT WAS").
    QString notSaved;
    // The table's rows in load order, each as the grid texts of columns 1..,
    // and in `ids` each row's rowid: the save keeps it, and finds by it what
    // became of a row read; a deleted row's rowid is never given again.
    std::function<std::vector<QStringList>(QString *error, std::vector<qint64> *ids)> read;
    // The refusal of a grid (its rows as gridRows() gives them), naming the
    // line; empty when it may be saved. `badRow` from 1; `badCol` the grid
    // column at fault (0: the screen's own).
    std::function<QString(const std::vector<QStringList> &grid, int *badRow, int *badCol)> check;
    // The values a row's texts are written with, the stamp aside: how two
    // rows compare. Nothing when the row is not written.
    std::function<std::optional<QVariantList>(const QStringList &cells)> values;
    // The name readers find a row by, of its values; none when rows are not
    // found by name.
    std::function<QString(const QVariantList &values)> name;
    // What every row a save writes ends with (who entered it, when), taken
    // once per save; none when not set.
    std::function<QVariantList()> stamp;
};

using ListRow = std::optional<QVariantList>;

// How a save lays the operator's changes over the table as it stands now.
// `base`: the rows the screen read; grid row i was loaded from base row i
// (a missing grid row counts as emptied), grid rows past the base are new.
// A base row is found in the table now by its id (`baseIds`, `currentIds`:
// rowids no other row ever takes, see data/list_ids.h), or without ids as a
// row still equal to it. A changed or emptied row
// replaces or drops the row found, when that still holds the base row; when
// another counter changed it (renamed it, too) it is a conflict, unless the
// table holds the operator's version. A changed row not found (deleted
// meanwhile) is a conflict unless the table holds the operator's version; an
// emptied one is no conflict (deleted by both), except without ids while a
// row of its name that nothing accounts for may be another counter's change
// of it. A new row is added unless others added the same meanwhile, or
// replaces the row others added meanwhile under its name (`nameOf`, trailing
// blanks and case aside) when the list as read had no row of that name. A
// row renamed to such a name is a conflict and stays as stored. A row another
// counter renamed meanwhile (its line here not showing its new name) counts
// as added under its new name: a new row of that name replaces it, a row
// renamed here to it is a conflict.
struct ListMerge {
    std::vector<int> replacedBy;   // per current row: the grid row replacing it, -1 kept
    std::vector<int> added;        // grid rows added after the current rows
    std::vector<int> conflicts;    // grid rows in conflict
    // Per conflict: the current row it meets (-1: none), whether that is a
    // row others added under the name the operator gave the line, and
    // whether the row read is known deleted meanwhile (its id is gone).
    std::vector<int> conflictNow;
    std::vector<bool> addedThere;
    std::vector<bool> deletedThere;
    // Per conflict: the base row of the row met when another counter
    // renamed that row to the name the operator gave the line (-1: not so).
    std::vector<int> renamedFrom;
};
ListMerge mergeListRows(const std::vector<ListRow> &base, const std::vector<ListRow> &grid,
                        const std::vector<ListRow> &current,
                        const std::function<QString(const QVariantList &)> &nameOf = {},
                        const std::vector<qint64> &baseIds = {}, const std::vector<qint64> &currentIds = {});
// A row's name as readers compare it: trailing blanks and case aside.
QString listNameKey(const QString &name);
// The refusal of a save in conflict: the lines named with what is stored
// now, then what the list shows. `base`, `grid` and `now` as the rows'
// texts (grid i loaded from base i, as for mergeListRows), `gridValues` the
// grid's rows as compared.
QString listConflictText(const std::vector<QStringList> &base, const std::vector<QStringList> &grid,
                         const std::vector<ListRow> &gridValues, const std::vector<QStringList> &now,
                         const ListMerge &m);

struct ListSaveResult {
    enum Kind { Saved, Refused, Failed, Conflict } kind = Saved;
    QString message;
    int badRow = 0;   // Refused: the grid row (from 1) and column at fault
    int badCol = 0;
    // Conflict: the table as it stands (the new base) and what the grid
    // shows now: those rows with the operator's other changes laid over
    // them and his new rows after them.
    std::vector<QStringList> base;
    std::vector<qint64> baseIds;
    std::vector<QStringList> rows;
};
// Saves the grid's rows over the table in one write transaction: the table
// as it stands, with what the operator changed since `base` (rows of ids
// `baseIds`) was read. Every row kept keeps its rowid; a new row takes one
// never given before (giveListIds). Nothing is written on a refusal, a
// failure or a conflict.
ListSaveResult saveListRows(const ListTable &t, const std::vector<QStringList> &base,
                            const std::vector<qint64> &baseIds, const std::vector<QStringList> &grid);

// The time of day written with the rows of one save.
QString timeOfDay();

// MS Sans Serif 12 point of the list screens and their dialogs; where that
// face is missing, one of its width.
QFont listFont();

// The grid keys of LIST_GRID, for every grid edited the list editor's way: a
// character typed on a cell opens the floating editor with it; Enter on a cell
// or in the editor stores the text and moves to the next cell, after the last
// column to the first cell of the next line (the last line stays); F6 empties
// the cell and Backspace takes its last character, both at once. A character
// typed on the end line's "END" starts a new entry there and the end line
// moves one row down. The grid's first focus after reset() goes to
// (1, firstFocusCol).
// Keys of the screen's own are offered to `screenKeyDown` first.
class ListGridKeys : public QObject {
    Q_OBJECT
public:
    ListGridKeys(FlexGrid *grid, int firstFocusCol, QObject *parent);

    // True when the screen took the key (it then goes no further).
    std::function<bool(int key)> screenKeyDown;
    // The check of what cell (r, c) is about to hold in place of `before`
    // (Enter in the editor, F6): empty when taken, else the refusal shown,
    // the cell keeping its text. Backspace on a cell it would refuse to empty
    // opens the editor instead, the cell unchanged until Enter.
    std::function<QString(int r, int c, const QString &before, const QString &after)> cellCheck;

    // The next focus of the grid is its first.
    void reset() { m_entered = false; }
    // The column of the end line's "END" (0: the grid has no end line).
    void setEndMarkerCol(int c) { m_endMarkerCol = c; }
    // Enter's move from cell (r, c).
    void moveOn(int r, int c);

private:
    QString refusal(int r, int c, const QString &after) const;
    void gotFocus();
    void keyDown(int key, bool *handled);
    void keyPress(int code, bool *handled);
    void editorKeyPress(int code, bool *handled);

    FlexGrid *m_grid;
    int m_firstFocusCol;
    int m_endMarkerCol = 0;
    bool m_entered = false;   // the grid had its first focus since reset()
};

// One list screen's values.
struct ListGridSetup {
    QString title;
    int dataRows = 999;              // rows 1..dataRows (more when the table is longer)
    int dataCols = 3;                // columns 1..dataCols
    QStringList headings;            // row 0, columns 1..
    std::vector<int> widths;         // twips of columns 0.. (-1: the grid's own)
    int decidingCol = 2;             // a row is written when this cell is filled
    int firstFocusCol = 2;           // row 1, this column on the grid's first focus
    std::vector<int> f9Cols{1, 2};   // cells F9 empties
    int f9Col = 2;                   // the current column after F9
    bool endMarker = false;          // an "END" row in the deciding column ends the list
    bool quitBeforeSave = false;     // tab order grid, QUIT, SAVE
    int refusedCol = 0;              // the column a refused save's row is shown at (0: the current one)
    // Positions in twips.
    QRect label1{960, 120, 4695, 375};
    QRect label2{960, 600, 4695, 375};
    QRect label3{840, 1080, 4815, 375};
    QRect grid{480, 1920, 7695, 4815};
    QRect save{1440, 6840, 1455, 375};
    QRect quit{3000, 6840, 975, 375};
};

class LIST_GRID : public Screen {
    Q_OBJECT
public:
    // A list with a save of its own (one that overrides SAVE and readTable)
    // gives no table.
    explicit LIST_GRID(const ListGridSetup &setup, ListTable table = {}, QWidget *parent = nullptr);

    void formLoad() override;
    void formActivate() override;

    // The screen's save: true when the table was written (the screen then
    // closes). Refused, failed or in conflict with another counter's change,
    // nothing is written and a message says why; after a conflict the grid
    // shows the table as it stands with the operator's other changes still
    // to save. The SAVE button runs it.
    virtual bool SAVE();
    void quit();

    // The data cells of grid rows 1.. up to the last row (or the END row).
    std::vector<QStringList> gridRows() const;

    FlexGrid *MF3 = nullptr;
    QLineEdit *TEXT2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;

protected:
    // The table's rows in load order, each as the texts of columns 1..; in
    // `ids` their rowids.
    virtual std::vector<QStringList> readTable(QString *error, std::vector<qint64> *ids)
    {
        return m_table.read(error, ids);
    }

    bool eventFilter(QObject *obj, QEvent *e) override;
    // Shows `rows` from grid row 1 on, read from the table as `base`.
    void showRows(std::vector<QStringList> base, std::vector<qint64> baseIds, const std::vector<QStringList> &rows);

private:
    bool MF3_KeyDown(int key);

    ListGridSetup m_setup;
    ListTable m_table;
    std::vector<QStringList> m_base;   // the table's rows as the grid was loaded from them
    std::vector<qint64> m_baseIds;     // and their rowids
    ListGridKeys *m_keys = nullptr;
    bool m_closing = false;
};
