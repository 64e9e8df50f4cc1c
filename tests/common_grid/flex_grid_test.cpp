#include "common/flex_grid.h"
#include "support/grid_panes.h"
#include "support/keys.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <functional>
#include <gtest/gtest.h>

namespace {

class FlexGridTest : public ::testing::Test {
protected:
    // Shows the grid and gives it the focus, then lets the events run so the first current cell,
    // the focus and the geometry are in place before a test reads them.
    void SetUp() override
    {
        grid.setRows(10);
        grid.setCols(4);
        grid.resize(600, 300);
        grid.show();
        grid.setFocus();
        QApplication::processEvents();
    }
    // gtest makes a new fixture for each TEST_F, so each test starts from an empty grid of its
    // own.
    FlexGrid grid;
};

TEST_F(FlexGridTest, FixedCellsAreRealCells)
{
    grid.setTextMatrix(0, 1, "SN");
    grid.setTextMatrix(3, 0, " 3");
    EXPECT_EQ(grid.textMatrix(0, 1), "SN");
    EXPECT_EQ(grid.textMatrix(3, 0), " 3");
    EXPECT_EQ(grid.textMatrix(10, 0), "");     // outside reads empty
    grid.setTextMatrix(99, 99, "x");           // outside is ignored
    // The write at 99,99 did not grow the grid: it still has 10 rows, with one fixed row and one
    // fixed column.
    EXPECT_EQ(grid.rows(), 10);
    EXPECT_EQ(grid.fixedRows(), 1);
    EXPECT_EQ(grid.fixedCols(), 1);
}

TEST_F(FlexGridTest, ShapeChangesKeepTheCellsThatStay)
{
    grid.setTextMatrix(2, 3, "keep");
    grid.setTextMatrix(9, 1, "gone");
    // Shrinking to 5 rows drops row 9, so growing back to 10 shows it empty and does not bring
    // "gone" back. Row 2, column 3 lies inside both shapes and keeps its text.
    grid.setRows(5);
    grid.setCols(6);
    EXPECT_EQ(grid.textMatrix(2, 3), "keep");
    grid.setRows(10);
    EXPECT_EQ(grid.textMatrix(9, 1), "");
    // insertRow(1) pushes rows 1 and below down one, so "keep" moves from row 2 to row 3.
    // removeRow(1) undoes that, and addRow appends an eleventh row whose first two texts, from
    // column 0, are "a" and "b".
    grid.insertRow(1);
    EXPECT_EQ(grid.textMatrix(3, 3), "keep");
    grid.removeRow(1);
    grid.addRow({"a", "b"});
    EXPECT_EQ(grid.rows(), 11);
    EXPECT_EQ(grid.rowTexts(10).mid(0, 2), (QStringList{"a", "b"}));
}

TEST_F(FlexGridTest, CurrentCellStartsOutsideTheFixedCellsAndArrowsStayThere)
{
    // The current cell starts at 1,1, the first cell past the fixed row and column. Up and Left
    // stop there, while Down and Right each move one step.
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 1);
    pressKey(&grid, Qt::Key_Up);
    pressKey(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 1);
    pressKey(&grid, Qt::Key_Down);
    pressKey(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.col(), 2);
    grid.setRow(0);   // code may reach a fixed cell
    EXPECT_EQ(grid.row(), 0);
}

TEST_F(FlexGridTest, EnterAndLeaveCellReportTheCells)
{
    std::vector<std::pair<int, int>> left, entered;
    QObject::connect(&grid, &FlexGrid::leaveCell, [&](int r, int c) { left.push_back({r, c}); });
    QObject::connect(&grid, &FlexGrid::enterCell, [&](int r, int c) { entered.push_back({r, c}); });
    // A single move from 1,1 reports the cell it left exactly once. Only the last cell entered is
    // checked.
    grid.setCurrentCell(4, 2);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], std::make_pair(1, 1));
    EXPECT_EQ(entered.back(), std::make_pair(4, 2));
}

TEST_F(FlexGridTest, CellColoursAndBold)
{
    grid.setCellBackColour(2, 2, QColor(255, 100, 100));
    grid.setCellForeColour(2, 2, Qt::red);
    grid.setCellBold(2, 2, true);
    EXPECT_EQ(grid.cellBackColour(2, 2), QColor(255, 100, 100));
    EXPECT_EQ(grid.cellForeColour(2, 2), QColor(Qt::red));
    EXPECT_TRUE(grid.cellBold(2, 2));
    EXPECT_FALSE(grid.cellBold(2, 3));
    // A cell never styled reads an invalid colour and not bold.
    EXPECT_FALSE(grid.cellBackColour(2, 3).isValid());
    // setRowBold marks only the scrolling cells of the row; column 0 keeps its own font.
    grid.setRowBold(5, true);
    EXPECT_TRUE(grid.cellBold(5, 3));
    EXPECT_FALSE(grid.cellBold(5, 0));   // fixed column untouched
    // The view shows them.
    const QModelIndex idx = grid.model()->index(2, 2);
    EXPECT_EQ(idx.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 100, 100));
    EXPECT_TRUE(idx.data(Qt::FontRole).value<QFont>().bold());
    // Styles move with their row.
    grid.insertRow(1);
    EXPECT_TRUE(grid.cellBold(3, 2));
    grid.clearRows(3, 3);
    EXPECT_FALSE(grid.cellBold(3, 2));
}

TEST_F(FlexGridTest, ColumnWidthsInTwips)
{
    // Widths are kept in whole pixels. At 15 twips a pixel, for example, 500 twips become 33
    // pixels and read back as 495, while 4005 is exactly 267 pixels. A width of 0 hides the
    // column.
    grid.setColWidthTwips(0, 500);
    grid.setColWidthTwips(2, 4005);
    EXPECT_EQ(grid.colWidthTwips(0), 495);   // whole pixels
    EXPECT_EQ(grid.colWidthTwips(2), 4005);
    grid.setColWidthTwips(3, 0);
    EXPECT_EQ(grid.colWidthTwips(3), 0);
    EXPECT_TRUE(grid.isColumnHidden(3));
}

TEST_F(FlexGridTest, KeysReachTheScreenBeforeTheGrid)
{
    std::vector<int> downs, presses;
    // keyDown is sent for every key before the grid acts on it, and setting *handled stops the
    // grid's own handling. keyPress is sent only for character codes, 'a' and 13 for Enter, so F9
    // shows up in keyDown alone.
    QObject::connect(&grid, &FlexGrid::keyDown, [&](int key, Qt::KeyboardModifiers, bool *handled) {
        downs.push_back(key);
        if (key == Qt::Key_Down)
            *handled = true;
    });
    QObject::connect(&grid, &FlexGrid::keyPress, [&](int code, bool *) { presses.push_back(code); });
    typeText(&grid, "a");
    pressEnter(&grid);
    pressF(&grid, 9);
    pressKey(&grid, Qt::Key_Down);   // taken by the handler: no move
    EXPECT_EQ(presses, (std::vector<int>{'a', 13}));
    EXPECT_EQ(downs.back(), int(Qt::Key_Down));
    EXPECT_NE(std::find(downs.begin(), downs.end(), int(Qt::Key_F9)), downs.end());
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.textMatrix(1, 1), "");   // the grid never edits by itself
}

TEST_F(FlexGridTest, FloatingEditorLiesOverTheCurrentCell)
{
    grid.setCurrentCell(3, 2);
    // openEditor lays a line edit over the current cell, fills it with the given text, puts the
    // cursor at the end and gives it the focus.
    grid.openEditor("abc");
    QLineEdit *ed = grid.editor();
    ASSERT_TRUE(grid.editorOpen());
    EXPECT_EQ(grid.editorText(), "abc");
    EXPECT_EQ(ed->cursorPosition(), 3);
    EXPECT_TRUE(ed->hasFocus());
    EXPECT_EQ(ed->geometry(), grid.visualRect(grid.model()->index(3, 2)));

    // Typing goes into the editor, not the cell; F-keys stay in it.
    int gridKeys = 0;
    // While the editor has the focus its keys do not go through keyDown; editorKeyPress reports
    // them instead. F9 adds no text, and the handled Enter neither stores nor closes the editor.
    QObject::connect(&grid, &FlexGrid::keyDown, [&](int, Qt::KeyboardModifiers, bool *) { ++gridKeys; });
    int editorEnters = 0;
    QObject::connect(&grid, &FlexGrid::editorKeyPress, [&](int code, bool *handled) {
        if (code == 13) {
            ++editorEnters;
            *handled = true;
        }
    });
    typeText(ed, "d");
    pressF(ed, 9);
    pressEnter(ed);
    EXPECT_EQ(grid.editorText(), "abcd");
    EXPECT_EQ(grid.textMatrix(3, 2), "");
    EXPECT_EQ(gridKeys, 0);
    EXPECT_EQ(editorEnters, 1);

    // Closing the editor drops its text without storing it, so the cell stays empty, and the focus
    // goes back to the grid.
    grid.closeEditor();
    EXPECT_FALSE(grid.editorOpen());
    EXPECT_EQ(grid.editorText(), "");
    EXPECT_TRUE(grid.hasFocus());
}

TEST_F(FlexGridTest, EditorFollowsItsCellWhenTheGridScrolls)
{
    grid.setRows(500);
    grid.setCurrentCell(2, 1);
    grid.openEditor("x");
    // Row 2 scrolls out above the view, and the editor keeps the top of the cell's visual rect,
    // which lies off the viewport.
    grid.setTopRow(100);
    QApplication::processEvents();
    const QRect cell = grid.visualRect(grid.model()->index(2, 1));
    EXPECT_EQ(grid.editor()->geometry().top(), cell.top());
}

TEST_F(FlexGridTest, ClicksMoveTheCurrentCellButNotOntoFixedCells)
{
    std::vector<std::pair<int, int>> clicks;
    QObject::connect(&grid, &FlexGrid::cellClicked, [&](int r, int c) { clicks.push_back({r, c}); });
    auto click = [&](int r, int c) {
        // Clicks at the centre of the cell's rect, in viewport coordinates, as a mouse would.
        const QPoint at = grid.visualRect(grid.model()->index(r, c)).center();
        clickAt(grid.viewport(), at);
    };
    click(3, 2);
    EXPECT_EQ(grid.row(), 3);
    EXPECT_EQ(grid.col(), 2);
    click(5, 0);   // the number column: reported, not entered
    EXPECT_EQ(grid.row(), 3);
    EXPECT_EQ(clicks.back(), std::make_pair(5, 0));
}

TEST_F(FlexGridTest, FixedRowsAndColumnsStayInViewWhileScrolling)
{
    grid.setRows(300);
    grid.setTextMatrix(0, 2, "HEADING");
    grid.setTopRow(150);
    QApplication::processEvents();
    EXPECT_EQ(grid.topRow(), 150);
    // The heading row is drawn on a pane over the top of the scrolling cells.
    QTableView *top = nullptr;
    // The heading pane is taken as the visible child view that is wider than it is tall. It shows
    // row 0 and is exactly as high as that row.
    for (QTableView *pane : grid.findChildren<QTableView *>())
        if (pane->isVisible() && pane->width() > pane->height())
            top = pane;
    ASSERT_TRUE(top);
    EXPECT_EQ(top->rowAt(0), 0);
    EXPECT_EQ(top->height(), grid.rowHeight(0));
    // A cell brought into view does not end under the heading row.
    grid.setCurrentCell(100, 1);
    // Scrolling a cell into view counts the heading pane, so the cell's top is at or below the
    // heading row's height.
    EXPECT_GE(grid.visualRect(grid.model()->index(100, 1)).top(), grid.rowHeight(0));
}

TEST_F(FlexGridTest, TypingOnACellContinuesItsTextAndEnterStoresIt)
{
    grid.setTextMatrix(2, 1, "ab");
    grid.setCurrentCell(2, 1);
    // typeIntoCell opens the editor on the cell's text with the character added: "ab" becomes
    // "abc", 8 drops the last character to give "a", and 27 adds nothing. closeEditor stores
    // nothing, so each step starts again from "ab".
    grid.typeIntoCell('c');
    EXPECT_EQ(grid.editorText(), "abc");
    grid.closeEditor();
    grid.typeIntoCell(8);   // Backspace chops
    EXPECT_EQ(grid.editorText(), "a");
    grid.closeEditor();
    grid.typeIntoCell(27);  // a control character adds nothing
    EXPECT_EQ(grid.editorText(), "ab");

    // The text goes to the cell under the editor even when the current cell moved.
    grid.editor()->setText("new");
    grid.setCurrentCell(5, 3);
    // The text is stored in the cell the editor was opened on (2,1), not in the current cell
    // (5,3). That cell is returned, the editor closes and the grid takes the focus back.
    const FlexGrid::Cell cell = grid.storeEditorText();
    EXPECT_EQ(cell.row, 2);
    EXPECT_EQ(cell.col, 1);
    EXPECT_EQ(grid.textMatrix(2, 1), "new");
    EXPECT_FALSE(grid.editorOpen());
    EXPECT_TRUE(grid.hasFocus());

    grid.setCurrentCell(0, 1);   // a fixed cell never opens the editor
    grid.typeIntoCell('x');
    EXPECT_FALSE(grid.editorOpen());
}

TEST_F(FlexGridTest, CurrentCellHighlightSkipsFixedCells)
{
    const QColor on(255, 100, 100), off(Qt::white);
    // After this, each move paints the new current cell with the first colour and the cell it left
    // with the second. A fixed cell is never painted, so its colour stays invalid.
    grid.highlightCurrentCell(on, off);
    grid.setCurrentCell(2, 2);
    EXPECT_EQ(grid.cellBackColour(2, 2), on);
    grid.setCurrentCell(3, 1);
    EXPECT_EQ(grid.cellBackColour(2, 2), off);
    EXPECT_EQ(grid.cellBackColour(3, 1), on);
    grid.setCurrentCell(0, 0);
    EXPECT_FALSE(grid.cellBackColour(0, 0).isValid());
}

class FlexGridLinesTest : public FlexGridTest {
protected:
    void SetUp() override
    {
        FlexGridTest::SetUp();
        // The last argument of setRowTexts is the first column written, so each line fills columns
        // 1 to 3.
        grid.setRows(5);   // lines 1..4
        for (int r = 1; r < 5; ++r)
            grid.setRowTexts(r, {"a" + QString::number(r), "b" + QString::number(r), "c" + QString::number(r)}, 1);
    }
    // Reads a column from row 1 to the last row, leaving out the fixed heading row.
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 1; r < grid.rows(); ++r)
            out << grid.textMatrix(r, c);
        return out;
    }
};

TEST_F(FlexGridLinesTest, RemoveLineShiftsTheColumnRangeUp)
{
    EXPECT_TRUE(grid.removeLineShiftUp(2, 1, 2));
    EXPECT_EQ(column(1), (QStringList{"a1", "a3", "a4", ""}));
    EXPECT_EQ(column(2), (QStringList{"b1", "b3", "b4", ""}));
    EXPECT_EQ(column(3), (QStringList{"c1", "c2", "c3", "c4"}));   // outside the range
    EXPECT_TRUE(grid.removeLineShiftUp(4, 1, 2));   // the last line only empties
    EXPECT_EQ(column(1), (QStringList{"a1", "a3", "a4", ""}));
    EXPECT_FALSE(grid.removeLineShiftUp(0, 1, 2));
    EXPECT_EQ(grid.textMatrix(0, 1), "");
}

TEST_F(FlexGridLinesTest, InsertLineShiftsDownAndGrowsForAFilledLastLine)
{
    EXPECT_TRUE(grid.insertLineShiftDown(2, 1, 3));
    EXPECT_EQ(grid.rows(), 6);
    EXPECT_EQ(grid.textMatrix(5, 0), " 5");
    EXPECT_EQ(column(1), (QStringList{"a1", "", "a2", "a3", "a4"}));
    EXPECT_FALSE(grid.insertLineShiftDown(0, 1, 3));
}

TEST_F(FlexGridLinesTest, InsertLinePushesOutAnEmptyLastLine)
{
    struct Case {
        const char *lastCell;
        bool blankIsEmpty;
        int rows;
    };
    // An empty last line is pushed out and the row count stays 5. A last cell holding a blank
    // counts as empty only when blankIsEmpty is set; otherwise the grid grows to 6.
    for (const Case &c : {Case{"", false, 5}, Case{" ", true, 5}, Case{" ", false, 6}}) {
        SCOPED_TRACE(c.lastCell);
        grid.setRows(5);
        grid.setRowTexts(4, {c.lastCell, "", ""}, 1);
        grid.insertLineShiftDown(1, 1, 3, {}, c.blankIsEmpty);
        EXPECT_EQ(grid.rows(), c.rows);
        EXPECT_EQ(grid.textMatrix(1, 1), "");
    }
}

TEST_F(FlexGridLinesTest, LineMovesGoThroughTheGivenFunction)
{
    QStringList moves;
    const auto move = [&](int from, int to) { moves << QString("%1>%2").arg(from).arg(to); };
    grid.removeLineShiftUp(2, 1, 3, move);
    EXPECT_EQ(moves, (QStringList{"3>2", "4>3"}));
    moves.clear();
    grid.setRowTexts(4, {"", "", ""}, 1);
    grid.insertLineShiftDown(2, 1, 3, move);
    EXPECT_EQ(moves, (QStringList{"3>4", "2>3"}));
}

TEST(FlexGridFill, HundredThousandRows)
{
    FlexGrid grid;
    grid.setCols(8);
    // 100001 rows with 8 columns give 800008 writes, all made inside one Batch that ends before
    // the grid is shown. Each text is r*10+c: row 100000, column 7 gives "1000007", and row 54321,
    // column 3 gives "543213".
    grid.setRows(100001);
    {
        FlexGrid::Batch batch(&grid);
        for (int r = 1; r < grid.rows(); ++r)
            for (int c = 0; c < grid.cols(); ++c)
                grid.setTextMatrix(r, c, QString::number(r * 10 + c));
    }
    grid.resize(800, 600);
    grid.show();
    grid.setTopRow(99990);
    QApplication::processEvents();
    EXPECT_EQ(grid.textMatrix(100000, 7), "1000007");
    EXPECT_EQ(grid.model()->index(54321, 3).data().toString(), "543213");
    grid.setRows(2);
    EXPECT_EQ(grid.rows(), 2);
}

} // namespace

namespace {

// A grid of "r.c" texts that holds nothing; counts the texts asked for.
struct Numbered : FlexGridSource {
    int n;
    // mutable so that the const text() can count its calls; rows at or past n read empty.
    mutable int asked = 0;
    explicit Numbered(int rows) : n(rows) {}
    int rows() const override { return n; }
    QString text(int r, int c) const override
    {
        ++asked;
        return r < n ? QString::number(r) + "." + QString::number(c) : QString();
    }
};

} // namespace

TEST_F(FlexGridTest, ASourceGivesTheTextsAndWrittenCellsStayOverIt)
{
    grid.setTextMatrix(2, 2, "old");
    grid.setCellBold(2, 2, true);
    // Setting a source drops the texts and styles written before it. The row count comes from the
    // source, and the column count stays 4.
    grid.setSource(std::make_shared<Numbered>(100000));
    EXPECT_EQ(grid.rows(), 100000);
    EXPECT_EQ(grid.cols(), 4);
    EXPECT_EQ(grid.textMatrix(2, 2), "2.2");   // every cell from the source
    EXPECT_FALSE(grid.cellBold(2, 2));
    EXPECT_EQ(grid.textMatrix(99999, 3), "99999.3");
    grid.setTextMatrix(5, 1, "mine");
    EXPECT_EQ(grid.textMatrix(5, 1), "mine");
    EXPECT_EQ(grid.rowTexts(5), QStringList({"5.0", "mine", "5.2", "5.3"}));
    grid.setTopRow(50000);
    QApplication::processEvents();
    EXPECT_EQ(grid.model()->index(50000, 1).data().toString(), "50000.1");

    // A change of shape keeps every text: the source's become the grid's own.
    grid.setSource(std::make_shared<Numbered>(8));
    grid.setTextMatrix(3, 3, "set");
    grid.insertRow(1);
    EXPECT_EQ(grid.rows(), 9);
    EXPECT_EQ(grid.textMatrix(0, 1), "0.1");
    EXPECT_EQ(grid.textMatrix(1, 1), "");
    EXPECT_EQ(grid.textMatrix(2, 1), "1.1");
    EXPECT_EQ(grid.textMatrix(4, 3), "set");
    grid.setRows(3);
    EXPECT_EQ(grid.textMatrix(2, 2), "1.2");

    grid.setSource(std::make_shared<Numbered>(5));
    // clearAll empties every text but keeps the source's 5 rows.
    grid.clearAll();
    EXPECT_EQ(grid.rows(), 5);
    EXPECT_EQ(grid.textMatrix(1, 1), "");
}

TEST_F(FlexGridTest, RowsAddedOrTakenOffUnderASourceCopyNoText)
{
    auto source = std::make_shared<Numbered>(50000);
    grid.setSource(source);
    grid.setTextMatrix(49999, 1, "last");
    source->asked = 0;
    // Rows added a step at a time, as a long listing grows.
    for (int rows = 50000; rows <= 100000; rows += 5000)
        grid.setRows(rows);
    // Growing asked the source for no text at all. Rows past the source's 50000 read empty until
    // written.
    EXPECT_EQ(source->asked, 0);
    EXPECT_EQ(grid.rows(), 100000);
    EXPECT_EQ(grid.textMatrix(2, 2), "2.2");
    EXPECT_EQ(grid.textMatrix(49999, 1), "last");
    EXPECT_EQ(grid.textMatrix(50000, 1), "");   // a row added is empty
    grid.setTextMatrix(60000, 2, "new");
    EXPECT_EQ(grid.textMatrix(60000, 2), "new");

    // Rows taken off are gone: added again, they are empty.
    grid.setRows(10);
    // Shrinking to 10 drops rows 10 and on for good. Regrown rows read empty even where the source
    // holds texts, and the written cells there are gone too.
    grid.setRows(60001);
    EXPECT_EQ(grid.textMatrix(9, 3), "9.3");
    EXPECT_EQ(grid.textMatrix(10, 3), "");
    EXPECT_EQ(grid.textMatrix(49999, 1), "");
    EXPECT_EQ(grid.textMatrix(60000, 2), "");
}

// A source that grows, shrinks or lists anew in place: the grid takes its
// rows without asking for any text; cells written over the changed rows give
// way to the source, those above stay, and so do cell styles.
TEST_F(FlexGridTest, ASourceChangedInPlaceIsTakenWithoutCopyingAText)
{
    struct Case {
        const char *what;
        int rows;
        int from;
    };
    const Case cases[] = {
        {"grown", 90000, 50000},
        {"shrunk", 3000, 1},
        {"listed anew, as long", 50000, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto source = std::make_shared<Numbered>(50000);
        grid.setSource(source);
        grid.setTextMatrix(0, 1, "heading");
        grid.setTextMatrix(2, 1, "typed");
        grid.setTextMatrix(49999, 2, "typed");
        grid.setCellBold(2, 1, true);
        grid.setCurrentCell(2, 1);
        source->asked = 0;
        source->n = c.rows;
        // Rows from `from` on are taken anew from the source. For "grown", from is 50000, so the
        // cells typed on rows 2 and 49999 stay. For the other two cases from is 1, so both give
        // way to the source, and row 49999 is gone after shrinking to 3000. The heading row, the
        // bold and the current row always stay.
        grid.sourceChanged(c.from);
        EXPECT_LE(source->asked, 1);   // the last row's number, for its column's width
        EXPECT_EQ(grid.rows(), c.rows);
        EXPECT_EQ(grid.textMatrix(0, 1), "heading");
        EXPECT_EQ(grid.textMatrix(2, 1), c.from > 2 ? "typed" : "2.1");
        EXPECT_EQ(grid.textMatrix(49999, 2), c.rows < 50000 ? "" : c.from > 49999 ? "typed" : "49999.2");
        EXPECT_EQ(grid.textMatrix(c.rows - 1, 3), QStringLiteral("%1.3").arg(c.rows - 1));
        EXPECT_TRUE(grid.cellBold(2, 1));
        EXPECT_EQ(grid.row(), 2);
        grid.setCurrentCell(c.rows - 1, 1);
        QApplication::processEvents();
        EXPECT_EQ(grid.model()->index(c.rows - 1, 2).data().toString(), QStringLiteral("%1.2").arg(c.rows - 1));
    }
}

// The row numbers of a source that grows stay whole: the fixed column widens
// to the last row's number and never narrows.
TEST_F(FlexGridTest, TheRowNumberColumnWidensToTheLastRowsNumber)
{
    // Column 0 starts narrow at 300 twips. Its texts come from the source ("r.0"), so after growth
    // to 50000 rows it must fit "49999.0", and it keeps that width when the source falls to 20
    // rows.
    grid.setColWidthTwips(0, 300);
    const int narrow = grid.columnWidth(0);
    auto source = std::make_shared<Numbered>(50);
    grid.setSource(source);
    source->n = 50000;
    grid.sourceChanged(50);
    const int wide = grid.columnWidth(0);
    EXPECT_GT(wide, narrow);
    EXPECT_GE(wide, grid.fontMetrics().horizontalAdvance(QStringLiteral("49999.0")));
    source->n = 20;
    grid.sourceChanged(1);
    EXPECT_EQ(grid.columnWidth(0), wide);
}

// A grid scrolled to its end, then made much longer and taken to its new end:
// the row numbers at the left are those of the rows beside them.
TEST_F(FlexGridTest, TheFixedColumnFollowsTheGridToTheEndOfALongerList)
{
    struct Case {
        const char *how;
        std::function<void(FlexGrid &)> grow;
    };
    const Case cases[] = {
        {"rows added", [](FlexGrid &g) { g.setRows(81777); }},
        {"a longer source", [](FlexGrid &g) { g.setSource(std::make_shared<Numbered>(81777)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        grid.setSource(std::make_shared<Numbered>(6000));
        grid.setCurrentCell(5999, 1);
        QApplication::processEvents();
        // fixedColumnRowAt gives the row the fixed-column pane shows at a height in the viewport.
        // Two pixels above the bottom it must match the main view's last row, before and after
        // each way of growing.
        ASSERT_EQ(fixedColumnRowAt(&grid, grid.viewport()->height() - 2), 5999);
        c.grow(grid);
        grid.setCurrentCell(81776, 1);
        QApplication::processEvents();
        const int bottom = grid.viewport()->height() - 2;
        EXPECT_EQ(grid.rowAt(bottom), 81776);
        EXPECT_EQ(fixedColumnRowAt(&grid, bottom), 81776);
        EXPECT_EQ(fixedColumnRowAt(&grid, grid.rowHeight(0) + 2), grid.rowAt(grid.rowHeight(0) + 2));
        // And back to the top.
        grid.setCurrentCell(1, 1);
        QApplication::processEvents();
        EXPECT_EQ(fixedColumnRowAt(&grid, grid.rowHeight(0) + 2), 1);
    }
}

// A column widens to its widest text of the rows asked for, a bold total
// included, so no figure is cut; a column wide enough, or a row not asked
// for, changes nothing.
TEST_F(FlexGridTest, ColumnsWidenToTheirWidestFigureTotalsIncluded)
{
    grid.setRows(8);
    for (int c = 1; c < 4; ++c)
        grid.setColWidthTwips(c, 600);
    grid.setTextMatrix(1, 1, "12.5");
    grid.setTextMatrix(2, 1, "123456.75");
    grid.setTextMatrix(4, 2, "21887967.50");
    grid.setCellBold(4, 2, true);
    grid.setTextMatrix(1, 3, "1");
    grid.setTextMatrix(7, 3, "99999999999999");   // below the rows asked for
    // Only rows 1 to 5 are measured, so the long figure on row 7 does not widen column 3, and "1"
    // fits in 600 twips.
    grid.widenToTexts(1, 5);
    // The room the test allows for the cell's padding on both sides; the widest text must fit in
    // what is left, measured in bold for the bold total.
    const int margin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    QFont bold = grid.font();
    bold.setBold(true);
    struct Case {
        int col;
        QString widest;
        QFont font;
    };
    for (const Case &c : {Case{1, "123456.75", grid.font()}, Case{2, "21887967.50", bold}}) {
        SCOPED_TRACE(c.col);
        const QFontMetrics m(c.font);
        EXPECT_GE(grid.columnWidth(c.col) - margin, m.horizontalAdvance(c.widest));
        EXPECT_EQ(m.elidedText(c.widest, Qt::ElideRight, grid.columnWidth(c.col) - margin), c.widest);
    }
    EXPECT_EQ(grid.colWidthTwips(3), 600);
}
