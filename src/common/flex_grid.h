#pragma once
// FlexGrid: the program's flex grid. Every cell is a real cell addressed by
// (row, col) from (0, 0); the first fixedRows() rows and fixedCols() columns are
// the fixed (heading / row-number) cells: shown in the fixed colours, never
// reached by the arrow keys or the mouse, but read and written like any other
// cell. Every cell holds text.
//
// Keys: every key pressed on the grid is first offered to keyDown(), then a key
// that produces a character (Enter 13, Backspace 8, Esc 27 included) to
// keyPress(); a handler that sets *handled stops the grid's own action (arrow
// moves and the like). The grid itself never edits a cell from the keyboard.
//
// The floating cell editor is one QLineEdit laid over the current cell,
// hidden until openEditor(). Its keys go to editorKeyDown()/editorKeyPress()
// the same way; keys it does not use never reach the grid.
//
// The fixed rows stay at the top and the fixed columns at the left while the
// rest scrolls; topRow() is the first scrolling row in view.
//
// Filling many cells: wrap the work in a FlexGrid::Batch (or use the row and
// column setters), so that the view is told once at the end.
#include <QColor>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>

class QLineEdit;
class FlexGridModel;

// Texts a grid shows without holding them: the grid asks for a cell's text
// only when it paints or reads that cell. text() of a cell outside rows()
// gives the empty text.
class FlexGridSource {
public:
    virtual ~FlexGridSource() = default;
    virtual int rows() const = 0;
    virtual QString text(int r, int c) const = 0;
};

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    // ---- shape (contents of the cells that stay are kept)
    int rows() const;
    void setRows(int n);
    int cols() const;
    void setCols(int n);
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);
    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);
    // Inserts an empty row before r (r == rows() appends); removes row r.
    void insertRow(int r);
    void removeRow(int r);
    // Appends a row whose cells take the given texts from column 0.
    void addRow(const QStringList &texts = {});

    // ---- current cell (any cell may be made current by code)
    int row() const;
    int col() const;
    void setRow(int r);
    void setCol(int c);
    void setCurrentCell(int r, int c);
    // First row shown at the top of the scrolling area; scrolls to it.
    int topRow() const;
    void setTopRow(int r);

    // ---- text
    QString textMatrix(int r, int c) const;        // "" outside the grid
    void setTextMatrix(int r, int c, const QString &text);   // ignored outside
    QString text() const { return textMatrix(row(), col()); }   // current cell
    void setText(const QString &t) { setTextMatrix(row(), col(), t); }
    // Bulk setters: one view update each.
    void setRowTexts(int r, const QStringList &texts, int firstCol = 0);
    void setColumnTexts(int c, const QStringList &texts, int firstRow = 0);
    QStringList rowTexts(int r) const;
    // Empties the text (and cell styles) of rows from..to, all columns.
    void clearRows(int from, int to);
    // Empties every cell's text and style; the shape stays.
    void clearAll();
    // Every cell's text from the source (styles cleared, the columns kept, as
    // many rows as it has). Cells written afterwards are kept over it. Rows
    // added by setRows() are empty and rows it takes off are gone, the
    // source read on, no text copied; a change of columns or an inserted or
    // removed row copies the source's texts into the grid first, and
    // clearAll() ends it.
    void setSource(std::shared_ptr<const FlexGridSource> source);
    // The source's texts from row `fromRow` on changed, and its rows may be
    // more or fewer: the grid takes its row count, and cells written over
    // rows from `fromRow` on give way to the source's texts. Cell styles
    // stay (those of rows taken off go). No text is copied.
    void sourceChanged(int fromRow);

    // ---- cell look (fixed cells too)
    QColor cellBackColour(int r, int c) const;     // invalid: the default
    void setCellBackColour(int r, int c, const QColor &colour);
    QColor cellForeColour(int r, int c) const;
    void setCellForeColour(int r, int c, const QColor &colour);
    bool cellBold(int r, int c) const;
    void setCellBold(int r, int c, bool bold);
    void setCellAlignment(int r, int c, Qt::Alignment a);
    // Every cell of row r from the first non-fixed column.
    void setRowBackColour(int r, const QColor &colour);
    void setRowForeColour(int r, const QColor &colour);
    void setRowBold(int r, bool bold);
    void setColAlignment(int c, Qt::Alignment a);
    void setFixedBackColour(const QColor &colour);
    void setFixedForeColour(const QColor &colour);

    // ---- sizes in twips (a width of 0 hides the column)
    int colWidthTwips(int c) const;
    void setColWidthTwips(int c, int twipsWidth);
    // Widens every shown column whose heading in row `r` would be cut, so
    // each heading reads whole; narrower headings keep their widths.
    void widenToHeadings(int r = 0);
    // Widens column `c` when the text of cell (r, c) would be cut.
    void widenToText(int r, int c);
    // Widens every shown column from `firstCol` to `lastCol` (-1: the last)
    // to its widest text in rows `fromRow` to `toRow`, so that no figure of
    // those rows (totals included) is cut; wide enough columns keep their
    // widths.
    void widenToTexts(int fromRow, int toRow, int firstCol = 0, int lastCol = -1);
    int rowHeightTwips(int r) const;
    void setRowHeightTwips(int r, int twipsHeight);
    void setDefaultRowHeightTwips(int twipsHeight);   // every row
    // A cell's rectangle in the grid's own coordinates (empty when not shown).
    QRect cellRect(int r, int c) const;

    // ---- floating cell editor
    QLineEdit *editor();   // created on first use, hidden
    // Lays the editor over the current cell with `text`, cursor at the end,
    // shows it and gives it the focus.
    void openEditor(const QString &text);
    QString editorText() const;
    bool editorOpen() const;
    // The cell the editor was opened over (-1 when closed).
    int editorRow() const;
    int editorCol() const;
    // Hides and empties the editor; the focus returns to the grid when asked.
    void closeEditor(bool focusGrid = true);
    // Lays an open editor over the current cell again.
    void placeEditor();

    // ---- editing helpers for the screens' key handlers
    // A key typed on the current (non-fixed) cell: opens the editor with the
    // cell's text continued by the character `code`; Backspace (8) takes the
    // last character off, other control characters add nothing.
    void typeIntoCell(int code);
    // Stores the editor's text into the cell the editor lies over (the
    // current cell when it is closed), closes the editor giving the grid the
    // focus, and returns that cell.
    struct Cell {
        int row;
        int col;
    };
    Cell storeEditorText();
    // Paints a non-fixed cell `on` when it becomes current and `off` when it
    // is left. Call once.
    void highlightCurrentCell(const QColor &on, const QColor &off);

    // ---- line delete and insert over the columns firstCol..lastCol
    // Moves line `from` into line `to`; without one the texts move as they are.
    using LineMove = std::function<void(int from, int to)>;
    // Empties line r and moves the lines below it up one; the last line is
    // left empty. False (nothing done) when r is not a non-fixed row.
    bool removeLineShiftUp(int r, int firstCol, int lastCol, const LineMove &move = {});
    // Moves line r and the lines below it down one and empties line r. A last
    // line holding text makes the grid a line longer (numbered " n" in column
    // 0) instead of being pushed out; with `blankIsEmpty` a cell of blanks
    // only holds no text. False (nothing done) when r is not a non-fixed row.
    bool insertLineShiftDown(int r, int firstCol, int lastCol, const LineMove &move = {},
                             bool blankIsEmpty = false);

    // Suppresses view updates while many cells change; one update at the end.
    class Batch {
    public:
        explicit Batch(FlexGrid *grid);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        FlexGrid *m_grid;
    };

signals:
    void keyDown(int key, Qt::KeyboardModifiers mods, bool *handled);
    void keyPress(int code, bool *handled);
    void editorKeyDown(int key, Qt::KeyboardModifiers mods, bool *handled);
    void editorKeyPress(int code, bool *handled);
    // The current cell changes: leaveCell with the old cell, then enterCell
    // with the new one.
    void leaveCell(int r, int c);
    void enterCell(int r, int c);
    void gotFocus();
    void lostFocus();
    // The operator took the focus from the open editor (Tab, Shift+Tab, a
    // click, a shortcut); the editor is still open over its cell, so the
    // screen can store its text with its checks or close it. A handler that
    // refuses the text sets *keepOpen: the editor then keeps the focus and a
    // click on the grid does not move the current cell.
    void editorLeft(bool *keepOpen);
    void cellClicked(int r, int c);
    void cellDoubleClicked(int r, int c);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers mods) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    bool eventFilter(QObject *obj, QEvent *e) override;

    void changeEvent(QEvent *e) override;

public:
    void keyboardSearch(const QString &) override {}   // typing never jumps
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

private:
    friend class Batch;
    void beginBatch();
    void endBatch();
    QModelIndex clampToScrollable(QModelIndex index) const;
    void moveLineTexts(int from, int to, int firstCol, int lastCol, const LineMove &move);
    // The fixed rows and columns stay in view on panes laid over the grid.
    QTableView *makePane();
    void makePanes();
    void layoutPanes();
    // The panes scrolled with the grid.
    void followScroll();
    // A click took the focus and the open editor kept it (its text refused).
    bool editorKeptFocus() const;
    // Row heights and hidden rows copied to the panes.
    void syncPaneRows();
    // The row-number column kept wide enough for a source's last row.
    void fitRowNumbers();
    void setDefaultRowHeight(int px);
    int fixedHeight() const;
    int fixedWidth() const;

    FlexGridModel *m_model;
    QLineEdit *m_editor = nullptr;
    int m_editRow = -1;
    int m_editCol = -1;
    QTableView *m_top = nullptr;
    QTableView *m_left = nullptr;
    QTableView *m_corner = nullptr;
    bool m_ownRowHeight = false;
    bool m_settingDefaultRowHeight = false;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
};
