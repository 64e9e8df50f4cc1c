// The line grid without a window (TOTCAL, ROWDEL, ROWCH over cell tables)
// and with one: a small policy of the purchase kind (type-ahead from the
// first entry, amount quantity x rate + 0.1 rounded to a whole) driven by
// keys.
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/line_grid.h"
#include "common/numbers.h"
#include "support/keys.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include <map>

using namespace linegrid;

namespace {

const LineColumns FIVE{1, 2, 3, 4, 0, 0, 0};

// A table of 6 columns: lines of (name, qty, rate, amount, unit) from row 1.
MemoryTable lines(const std::vector<QStringList> &rows, int rowCount = 105)
{
    MemoryTable t(rowCount, 6);
    int r = 1;
    for (const QStringList &l : rows) {
        for (int c = 0; c < l.size(); ++c)
            t.setCell(r, c + 1, l[c]);
        ++r;
    }
    return t;
}

QStringList row(const CellTable &t, int r)
{
    QStringList out;
    for (int c = 1; c <= 5; ++c)
        out << t.cell(r, c);
    return out;
}

} // namespace

TEST(LineArithmetic, TotalRules)
{
    struct Case {
        const char *what;
        std::vector<QStringList> lines;
        TotalRule rule;
        float total;
        int32_t taxable;
    };
    const std::vector<Case> cases = {
        {"empty grid", {}, TotalRule::StopAtFirstNonPositive, 0, 0},
        {"a zero line ends the total", {{"A", "1", "100", "100"}, {"B", "1", "0", "0"}, {"C", "1", "50", "50"}},
         TotalRule::StopAtFirstNonPositive, 100, 0},
        {"a zero line is a line", {{"A", "1", "10", "10"}, {"B", "1", "0", "0"}, {"C", "1", "7", "7"}},
         TotalRule::PositiveUntilEmptyName, 17, 0},
        {"an empty amount is a line too", {{"A", "1", "10", "10"}, {"B", "", "", ""}, {"C", "1", "2.5", "2.5"}},
         TotalRule::PositiveUntilEmptyName, 12.5, 0},
        {"the lines end at the first empty name", {{"A", "1", "10", "10"}, {"", "", "", "5"}, {"C", "1", "7", "7"}},
         TotalRule::PositiveUntilEmptyName, 10, 0},
        {"single precision", {{"A", "1", "10", "10"}, {"B", "1", "2.5", "2.5"}, {"C", "1", "7", "7"}},
         TotalRule::StopAtFirstNonPositive, 19.5, 0},
        {"only a numeric unit is taxable", {{"A", "1", "100", "100", "500ML"}, {"B", "1", "100", "100", "ML"}},
         TotalRule::StopAtFirstNonPositive, 200, 100},
        {"taxable rounds after each line", {{"A", "1", "10.5", "10.5", "1"}, {"B", "1", "11.5", "11.5", "1"}},
         TotalRule::StopAtFirstNonPositive, 22, 22},
    };
    for (const Case &c : cases) {
        LineColumns cols = FIVE;
        cols.unit = 5;
        const TotalResult r = TOTCAL(lines(c.lines), c.rule, cols);
        EXPECT_FLOAT_EQ(r.total, c.total) << c.what;
        EXPECT_EQ(r.taxable, c.taxable) << c.what;
    }
}

TEST(LineArithmetic, RowDeleteMovesTheFiveColumns)
{
    MemoryTable t = lines({{"A", "1", "100", "100", "ML"}, {"B", "2", "25.250", "50.5", "KG"}, {"C", "1", "20", "20", "BOX"}});
    ROWDEL(t, 1, FIVE);
    EXPECT_EQ(row(t, 1), (QStringList{"B", "2", "25.25", "50.5", "KG"}));
    EXPECT_EQ(row(t, 2), (QStringList{"C", "1", "20", "20", "BOX"}));
    EXPECT_EQ(row(t, 3), (QStringList{"", "", "", "", ""}));
    EXPECT_FLOAT_EQ(TOTCAL(t, TotalRule::StopAtFirstNonPositive, FIVE).total, 70.5f);

    // Every row a line: the last row is emptied.
    std::vector<QStringList> full;
    for (int r = 1; r <= 104; ++r)
        full.push_back({QString("M%1").arg(r), "1", "1", "1", "U"});
    MemoryTable all = lines(full);
    ROWDEL(all, 1, FIVE);
    EXPECT_EQ(all.cell(1, 1), "M2");
    EXPECT_EQ(all.cell(103, 1), "M104");
    EXPECT_EQ(row(all, 104), (QStringList{"", "", "", "", ""}));
    EXPECT_FLOAT_EQ(TOTCAL(all, TotalRule::StopAtFirstNonPositive, FIVE).total, 103);
}

TEST(LineArithmetic, RowCheck)
{
    const MemoryTable t = lines({{"A", "1", "1", "1"}});
    struct Case {
        int typedOn;
        int row;
        bool ok;
    } cases[] = {{1, 1, true}, {2, 2, true}, {3, 2, false}, {5, 4, false}};
    for (const Case &c : cases) {
        const RowCheckResult r = ROWCH(t, c.typedOn, FIVE);
        EXPECT_EQ(r.gridRow, c.row) << c.typedOn;
        EXPECT_EQ(r.ROW_OK, c.ok) << c.typedOn;
    }
}

namespace {

// A policy of the purchase kind over an in-memory raw-material table.
class TestPolicy : public LineGrid {
public:
    explicit TestPolicy(QWidget *screen, int rows = 105) : LineGrid(screen, options(rows)) {}

    static LineGridOptions options(int rows)
    {
        LineGridOptions o;
        o.rows = rows;
        o.headings = {"DESCRIPTION", "QTY.", "RATE", "AMOUNT", "UNIT"};
        o.gridKey = {MatchMode::Prefix, 0, Unmatched::DropKey};
        o.editorKey = {MatchMode::Prefix, 0, Unmatched::DropKey};
        return o;
    }

    std::map<QString, std::pair<float, QString>> materials;

protected:
    PickedLine lookUp(const QString &entry, PickFrom) override
    {
        const auto it = materials.find(entry);
        if (it == materials.end())
            return {false, {}, "BARCODE NOT FOUND"};
        const float rate = it->second.first;
        return {true, {entry, "1", plainNumber(rate), plainNumber(rate), it->second.second}, {}};
    }
    std::optional<QString> lineAmount(int r) override
    {
        const float qty = float(num::Val(cell(r, 2)));
        const float rate = float(num::Val(cell(r, 3)));
        return plainNumber(float(wholeRupees(double(qty * rate) + 0.1)));
    }
};

class LineGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDialogResponder(&responder);
        screen.resize(900, 600);
        grid = new TestPolicy(&screen);
        grid->MF2->setGeometry(0, 0, 880, 400);
        grid->materials = {{"Acid", {12.5f, "ML"}}, {"Albumin reagent", {10.25f, "KIT"}}, {"Alcohol", {40, "LTR"}}};
        grid->setEntries({"Acid", "Albumin reagent", "Alcohol", "Gone"});
        screen.show();
        grid->MF2->setFocus();
        grid->MF2->setCurrentCell(1, 1);
        QApplication::processEvents();
        connect();
    }
    void TearDown() override { setDialogResponder(nullptr); }
    void connect()
    {
        QObject::connect(grid, &LineGrid::linesTotalled, grid, [this](float t) { shown = t; });
    }
    void fillLine(int r, const QStringList &cells)
    {
        for (int c = 0; c < cells.size(); ++c)
            grid->MF2->setTextMatrix(r, c + 1, cells[c]);
    }
    QWidget *focus() const { return QApplication::focusWidget(); }
    // Each key goes to the widget that has the focus, as the operator's do.
    static void keys(const QString &text)
    {
        for (QChar k : text)
            typeText(QApplication::focusWidget(), QString(k));
    }

    ScriptedResponder responder;
    QWidget screen;
    TestPolicy *grid = nullptr;
    float shown = -1;
};

} // namespace

TEST_F(LineGridTest, TypeAheadFromTheFirstEntry)
{
    struct Case {
        const char *keys;
        QString editor;
        int selected;
    } cases[] = {
        {"a", "a", 0},
        {"al", "al", 1},
        {"alc", "alc", 2},
        {"ab", "a", 0},      // b matches nothing: dropped
        {"al ", "al ", 1},   // a trailing blank changes nothing
        {"alc\b", "al", 2},  // Backspace shortens, the selection stays
    };
    for (const Case &c : cases) {
        grid->resetPick();
        grid->MF2->setFocus();
        grid->MF2->setCurrentCell(1, 1);
        const QString keys = QString::fromLatin1(c.keys);
        typeText(grid->MF2, keys.left(1));
        ASSERT_TRUE(grid->MF2->editorOpen()) << c.keys;
        for (QChar k : keys.mid(1)) {
            if (k == '\b')
                pressKey(grid->TEXT2, Qt::Key_Backspace);
            else
                typeText(grid->TEXT2, QString(k));
        }
        EXPECT_EQ(grid->TEXT2->text(), c.editor) << c.keys;
        EXPECT_EQ(grid->List1->currentRow(), c.selected) << c.keys;
        EXPECT_TRUE(grid->List1->isVisible()) << c.keys;
    }
}

TEST_F(LineGridTest, RowCheckMessageAndRow)
{
    fillLine(1, {"Acid", "1", "12.5", "12.5", "ML"});
    // A key on line 4 under an empty line 3: to line 3, "INVALID SL.NO2".
    grid->MF2->setCurrentCell(4, 1);
    typeText(grid->MF2, "a");
    EXPECT_EQ(responder.messages, QStringList({"INVALID SL.NO2"}));
    EXPECT_EQ(grid->MF2->row(), 3);
    EXPECT_FALSE(grid->MF2->editorOpen());
    // Again: up to line 2, where typing is allowed.
    responder.clear();
    typeText(grid->MF2, "a");
    EXPECT_EQ(responder.messages, QStringList({"INVALID SL.NO1"}));
    EXPECT_EQ(grid->MF2->row(), 2);
    responder.clear();
    typeText(grid->MF2, "a");
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_TRUE(grid->MF2->editorOpen());
}

TEST_F(LineGridTest, PickEditAndMoveAlongTheLine)
{
    // Enter on an empty name cell: the list on its first entry, the editor open.
    pressEnter(grid->MF2);
    EXPECT_TRUE(grid->List1->isVisible());
    EXPECT_EQ(grid->List1->currentRow(), 0);
    EXPECT_EQ(focus(), grid->TEXT2);
    // Down to the list, then Enter takes the entry after the last match.
    pressKey(grid->TEXT2, Qt::Key_Down);
    EXPECT_EQ(focus(), grid->List1);
    EXPECT_EQ(grid->List1->currentRow(), 1);
    pressEnter(grid->List1);
    EXPECT_EQ(row(linegrid::GridTable(grid->MF2), 1), (QStringList{"Albumin reagent", "1", "10.25", "10.25", "KIT"}));
    EXPECT_EQ(grid->MF2->row(), 1);
    EXPECT_EQ(grid->MF2->col(), 2);
    EXPECT_FALSE(grid->List1->isVisible());
    EXPECT_FALSE(grid->MF2->editorOpen());
    EXPECT_EQ(shown, -1);   // a pick does not total

    // QTY. 2: amount 2 x 10.25 + 0.1 rounded = 21, totalled, on to RATE.
    keys("2");
    EXPECT_EQ(grid->TEXT2->text(), "2");
    pressEnter(grid->TEXT2);
    EXPECT_EQ(grid->cell(1, 4), "21");
    EXPECT_EQ(shown, 21);
    EXPECT_EQ(grid->MF2->col(), 3);
    // RATE with letters: the cell keeps them, the amount is 0.
    keys("abc");
    pressEnter(grid->TEXT2);
    EXPECT_EQ(grid->cell(1, 3), "abc");
    EXPECT_EQ(grid->cell(1, 4), "0");
    EXPECT_EQ(grid->MF2->col(), 4);
    // A typed amount stays as typed and is not totalled.
    keys("99");
    pressEnter(grid->TEXT2);
    EXPECT_EQ(grid->cell(1, 4), "99");
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(grid->MF2->col(), 5);
    // Enter on UNIT: totalled, on to the name cell of the next line.
    pressEnter(grid->MF2);
    EXPECT_EQ(shown, 99);
    EXPECT_EQ(grid->MF2->row(), 2);
    EXPECT_EQ(grid->MF2->col(), 1);

    // An entry found nowhere: the message, the line untouched.
    grid->MF2->setCurrentCell(2, 1);
    typeText(grid->MF2, "g");
    EXPECT_EQ(grid->List1->currentRow(), 3);
    pressEnter(grid->TEXT2);
    EXPECT_EQ(responder.messages, QStringList({"BARCODE NOT FOUND"}));
    EXPECT_EQ(row(linegrid::GridTable(grid->MF2), 2), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(grid->MF2->row(), 2);
    EXPECT_EQ(grid->MF2->col(), 2);

    // Enter on a filled name moves to QTY. without the list.
    grid->MF2->setCurrentCell(1, 1);
    pressEnter(grid->MF2);
    EXPECT_EQ(grid->MF2->col(), 2);
    EXPECT_FALSE(grid->List1->isVisible());
}

TEST_F(LineGridTest, EscInTheEditorDropsTheEdit)
{
    fillLine(1, {"Acid", "1", "12.5", "12.5", "ML"});
    grid->MF2->setCurrentCell(1, 2);
    typeText(grid->MF2, "7");
    pressEsc(grid->TEXT2);
    EXPECT_FALSE(grid->MF2->editorOpen());
    EXPECT_EQ(grid->cell(1, 2), "1");
}

TEST_F(LineGridTest, F7DeletesALineAndTotals)
{
    fillLine(1, {"Acid", "1", "100", "100", "ML"});
    fillLine(2, {"Albumin reagent", "1", "50.5", "50.5", "KIT"});
    fillLine(3, {"Alcohol", "1", "20", "20", "LTR"});
    grid->MF2->setCurrentCell(2, 3);
    pressF(grid->MF2, 7);
    EXPECT_EQ(row(linegrid::GridTable(grid->MF2), 2), (QStringList{"Alcohol", "1", "20", "20", "LTR"}));
    EXPECT_EQ(row(linegrid::GridTable(grid->MF2), 3), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(shown, 120);
}

TEST(LineGridGrowth, EnterPastTheLastLineAddsALine)
{
    ScriptedResponder responder;
    setDialogResponder(&responder);
    QWidget screen;
    screen.resize(900, 600);
    auto *grid = new TestPolicy(&screen, 4);
    grid->MF2->setGeometry(0, 0, 880, 400);
    screen.show();
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            grid->MF2->setTextMatrix(r, c, "1");
    grid->MF2->setFocus();
    // Enter on the grid's UNIT cell of the last line.
    grid->MF2->setCurrentCell(3, 5);
    pressEnter(grid->MF2);
    EXPECT_EQ(grid->MF2->rows(), 5);
    EXPECT_EQ(grid->MF2->textMatrix(4, 0), "4");
    EXPECT_EQ(grid->MF2->row(), 4);
    EXPECT_EQ(grid->MF2->col(), 1);
    // Enter in the editor on the UNIT cell of the last line: the same.
    for (int c = 1; c <= 5; ++c)
        grid->MF2->setTextMatrix(4, c, "1");
    grid->MF2->setCurrentCell(4, 5);
    typeText(grid->MF2, "X");
    pressEnter(grid->TEXT2);
    EXPECT_EQ(grid->MF2->textMatrix(4, 5), "X");
    EXPECT_EQ(grid->MF2->rows(), 6);
    EXPECT_EQ(grid->MF2->row(), 5);
    EXPECT_EQ(grid->MF2->col(), 1);
    EXPECT_TRUE(responder.messages.isEmpty());
    setDialogResponder(nullptr);
}
