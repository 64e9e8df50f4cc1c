// A year's figures on the dues list: every amount of the bill rows and of
// both TOTAL rows is painted whole on the laboratory's 1366x768 monitor, to
// the paisa.
#include "billing_save/billing_fixture.h"
#include "common/flex_grid.h"
#include "dues/dues_list.h"
#include "dues/dues_list_compute.h"
#include "support/keys.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>

namespace {

class DuesListTotalsTest : public BillingTest {
protected:
    // `bills` bills as large as a month's takings, 389.50 paid on each
    // (1,823,607.50 due on each), listed on a 1366x768 screen.
    FRMDULIST *listLargeBills(int bills)
    {
        for (int i = 0; i < bills; ++i)
            saveBillOf("PATIENT " + QString::number(i + 1), {line("HEALTH PACKAGE", "1823997", "HP")},
                       {"1823997.00", "0", "0", "389.50"});
        FRMDULIST *s = openScreen<FRMDULIST>();
        s->window()->resize(1366, 768);
        flushEvents();
        return s;
    }
};

// The room a cell of column `c` gives its text, as the grid paints it.
int room(FlexGrid *grid, int c)
{
    return grid->columnWidth(c) - 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
}

} // namespace

TEST_F(DuesListTotalsTest, EveryFigureAndTotalIsPaintedWhole)
{
    // Thirteen bills: 23,706,897.50 due in all.
    FRMDULIST *s = listLargeBills(13);
    FlexGrid *grid = child<FlexGrid>(s, "MF3");

    struct Cell {
        int row, col;
        const char *text;
    };
    const Cell cells[] = {
        {1, dues::COL_PAYMENT, "389.5"},         {1, dues::COL_DUES, "1823607.5"},
        {13, dues::COL_SALE, "389.5"},           {16, dues::COL_SALE, "5063.5"},
        {18, dues::COL_DUES, "23706897.5"},     {18, dues::COL_DUES_REC, "0"},
        {18, dues::COL_REFUND, "5063.5"},
    };
    ASSERT_EQ(grid->textMatrix(16, dues::COL_NET), "TOTAL");
    ASSERT_EQ(grid->textMatrix(18, dues::COL_NET), "TOTAL");
    const QFontMetrics metrics(grid->font());
    for (const Cell &c : cells) {
        SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.col));
        EXPECT_EQ(grid->textMatrix(c.row, c.col), c.text);
        EXPECT_LE(metrics.horizontalAdvance(c.text), room(grid, c.col));
        EXPECT_EQ(metrics.elidedText(c.text, Qt::ElideRight, room(grid, c.col)), c.text);
    }

    // A day's short list afterwards gives the columns their widths back.
    const int wide = grid->columnWidth(dues::COL_DUES);
    child<QLineEdit>(s, "TXTDT1")->setText("01/01/2020");
    child<QLineEdit>(s, "txtdt2")->setText("01/01/2020");
    ASSERT_TRUE(s->SLRCAL());
    flushEvents();
    EXPECT_EQ(grid->textMatrix(4, dues::COL_DUES), "0");
    EXPECT_LT(grid->columnWidth(dues::COL_DUES), wide);
}

// The list the screen opens with: the TOTAL row is the current cell, and the
// columns stand at their start, the reference number and the date whole
// beside the figures (as after a listing on a screen already shown).
TEST_F(DuesListTotalsTest, TheOpeningListShowsTheReferenceAndDateWhole)
{
    FRMDULIST *s = listLargeBills(3);
    FlexGrid *grid = child<FlexGrid>(s, "MF3");
    ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0);   // wider than its window
    EXPECT_EQ(grid->col(), dues::COL_REFUND);
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);

    // Listed again on the screen shown: the same.
    ASSERT_TRUE(s->SLRCAL());
    flushEvents();
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
}
