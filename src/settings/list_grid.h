#pragma once
// LIST_GRID: the list editor of the screens that keep a short reference list in
// one table. The grid MF3 holds the whole table; typing on a cell opens the
// floating editor TEXT2 with the cell's text, Enter stores and moves on, F10
// goes to SAVE, F9 empties a line, F6 a cell. SAVE rewrites the table from the
// grid in one transaction and shows the main menu; QUIT writes nothing and
// shows the utilities list.
#include "common/screens.h"
#include "data/db.h"

#include <QFont>
#include <QRect>
#include <QStringList>
#include <functional>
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

// Deletes every row of a table and inserts `rows`, all in one transaction:
// on any failure nothing changes and `error` says why. The statements are
// fixed texts of the calling screen; the values are bound.
bool rewriteTable(db::File file, const QString &deleteSql, const QString &insertSql,
                  const std::vector<QVariantList> &rows, QString *error);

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
    explicit LIST_GRID(const ListGridSetup &setup, QWidget *parent = nullptr);

    void formLoad() override;
    void formActivate() override;

    // The screen's save: true when the table was rewritten (the screen then
    // closes); on failure the table is as it was and a message says why.
    // A list with a save of its own overrides it; the SAVE button runs it.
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
    // The table's rows in load order, each as the texts of columns 1.. .
    virtual std::vector<QStringList> readTable(QString *error) = 0;
    // Rewrites the table from the grid rows (see gridRows()). On refusal or
    // failure returns false with a message; `badRow` may name the grid row
    // (1..) at fault.
    // A list that overrides SAVE need not give one.
    virtual bool writeTable(const std::vector<QStringList> &rows, QString *error, int *badRow);
    // The grid column a refusal of writeTable() names (0: the setup's one).
    int refusedColumn = 0;

    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    bool MF3_KeyDown(int key);

    ListGridSetup m_setup;
    ListGridKeys *m_keys = nullptr;
    bool m_closing = false;
};
