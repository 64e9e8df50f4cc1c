/*
 * Tests of the billing arithmetic, each run against grids and money inputs built fresh in the
 * test. The grid helper lays each line into a MemoryTable from row 1 down, which is what the
 * total, row-delete and row-check functions read and change. The money cases fill a MoneyInput the
 * way the bill screen's boxes would, then compare the label texts and the net kept to the paisa.
 * Totals are compared in whole paise, so no case relies on float equality of a sum.
 */
#include "billing/bill_arithmetic.h"

#include <gtest/gtest.h>

using namespace billing;

namespace {

// A bill grid of `rows` rows with lines of (name, amount, short name, place).
struct Line {
    QString name;
    QString amount;
    QString shortDes;
    // Only " OUTSIDE " after trimming counts as outside; case matters. In the outside-lines case,
    // 100 (" OUTSIDE ") and 30 ("OUTSIDE") give 130, and "Outside" does not count.
    QString place;
};

// Each line goes in column 1 (name), 2 (quantity, always "1"), 3 and 4 (the amount in both), 14
// (short name) and 15 (place), across 16 columns.
MemoryTable grid(const std::vector<Line> &lines, int rows = 105)
{
    MemoryTable t(rows, 16);
    // Row 0 is the heading row, so lines start at row 1.
    int r = 1;
    for (const Line &l : lines) {
        t.setCell(r, 1, l.name);
        t.setCell(r, 2, "1");
        t.setCell(r, 3, l.amount);
        t.setCell(r, 4, l.amount);
        t.setCell(r, 14, l.shortDes);
        t.setCell(r, 15, l.place);
        ++r;
    }
    return t;
}

} // namespace

// Amounts under one rupee print with no leading zero (".50", ".00"). plainNumber drops trailing
// zeros and prints 0.1f as "0.1", not its float expansion.
TEST(AmountText, FormatsLikeTheLabels)
{
    EXPECT_EQ(amountText(1250), "1250.00");
    EXPECT_EQ(amountText(0.5), ".50");
    EXPECT_EQ(amountText(0), ".00");
    EXPECT_EQ(amountText(-50), "-50.00");
    EXPECT_EQ(amountText(100.5), "100.50");
    EXPECT_EQ(plainNumber(250.0), "250");
    EXPECT_EQ(plainNumber(12.5f), "12.5");
    EXPECT_EQ(plainNumber(0.1f), "0.1");
}

// Every line, outside or not, is in totalPaise: two outside lines of 100.25 give 20050 paise and
// 200.5 out. Only priced lines add their short name and a comma. unpricedRows lists the
// zero-priced rows and the first empty row after the lines, so an empty bill marks row 1.
TEST(Totcal, Cases)
{
    struct Case {
        const char *what;
        std::vector<Line> lines;
        qint64 totalPaise;   // the sum of the lines, to the paisa
        double out;
        QString inv;
        std::vector<int> marked;
    };
    // An amount of "abc" reads as 0, so that line is both unpriced and left out of the
    // investigations; "12abc" reads as 12.
    const std::vector<Case> cases = {
        {"three lines", {{"A", "100", "a", " "}, {"B", "250", "b", " "}, {"C", "80", "c", " "}}, 43000, 0, "a,b,c,", {4}},
        {"a zero line is skipped, not an end",
         {{"A", "100", "a", " "}, {"FREE", "0", "f", " "}, {"C", "250", "c", " "}}, 35000, 0, "a,c,", {2, 4}},
        {"two lines of 100.50", {{"A", "100.5", "a", ""}, {"B", "100.5", "b", ""}}, 20100, 0, "a,b,", {3}},
        {"a line of 95.50 alone", {{"HB", "95.50", "hb", ""}}, 9550, 0, "hb,", {2}},
        {"400 and 95.50", {{"LIPID", "400", "lip", ""}, {"HB", "95.5", "hb", ""}}, 49550, 0, "lip,hb,", {3}},
        {"paise not exact in binary", {{"A", "0.1", "a", ""}, {"B", "0.2", "b", ""}, {"C", "0.29", "c", ""}}, 59, 0,
         "a,b,c,", {4}},
        {"outside paise", {{"A", "100.25", "", "OUTSIDE"}, {"B", "100.25", "", "OUTSIDE"}}, 20050, 200.5, ",,", {3}},
        {"empty bill", {}, 0, 0, "", {1}},
        {"outside lines", {{"A", "100", "", " OUTSIDE "}, {"B", "50", "", "Outside"}, {"C", "30", "", "OUTSIDE"}},
         18000, 130, ",,,", {4}},
        {"text amount counts as its leading number", {{"A", "12abc", "", ""}, {"B", "abc", "", ""}}, 1200, 0, ",", {2, 3}},
    };
    for (const Case &c : cases) {
        const MemoryTable t = grid(c.lines);
        // The default rule skips a zero line and keeps adding the lines below it.
        const TotalResult r = TOTCAL(t);
        EXPECT_EQ(r.totalPaise, c.totalPaise) << c.what;
        EXPECT_DOUBLE_EQ(r.outAmt, c.out) << c.what;
        EXPECT_EQ(r.investigations, c.inv) << c.what;
        EXPECT_EQ(r.unpricedRows, c.marked) << c.what;
    }
}

// Under this rule the sum ends at the first non-positive line: 100, then 0 stops it, so 250 is
// never added and the total is 10000 paise.
TEST(Totcal, StopRuleForOtherScreens)
{
    const MemoryTable t = grid({{"A", "100", "", ""}, {"B", "0", "", ""}, {"C", "250", "", ""}});
    EXPECT_EQ(TOTCAL(t, TotalRule::StopAtFirstNonPositive).totalPaise, 10000);
}

TEST(Suncal, Cases)
{
    struct Case {
        const char *what;
        double total;
        QString disc;
        bool percent;
        QString col, paid;
        DiscountRefusal refused;
        QString disamt, colch, net, due, refund;
        double netAmt;   // the net kept for the amount in words and the print copy, to the paisa
    };
    using R = DiscountRefusal;
    // The net is the total less the discount plus the collection charge: 1000 less 150 plus 50
    // gives 900.00. The due is empty when paid in full. A payment above the net shows a refund
    // instead: 1000 paid on 900 gives a refund of 100.00 and no due.
    const std::vector<Case> cases = {
        // Money to the paisa: the net is not rounded; the due always "######.00".
        {"percent", 1005, "10", true, "0", "0", R::None, "100.50", "", "904.50", "904.50", "", 904.5},
        {"amount", 1000, "150", false, "", "", R::None, "150.00", "", "850.00", "850.00", "", 850},
        {"discount of 12.5", 300, "12.5", false, "", "", R::None, "12.50", "", "287.50", "287.50", "", 287.5},
        {"12.5 off, 287.5 paid in full", 300, "12.5", false, "0", "287.5", R::None, "12.50", "", "287.50", "", "", 287.5},
        {"12.5 off, 287 paid", 300, "12.5", false, "0", "287", R::None, "12.50", "", "287.50", ".50", "", 287.5},
        {"no discount", 1000, "abc", false, "", "", R::None, "", "", "1000.00", "1000.00", "", 1000},
        {"discount read by its leading number", 1000, "12abc", false, "0", "0", R::None, "12.00", "", "988.00",
         "988.00", "", 988},
        {"collection charge", 1000, "150", false, "50", "0", R::None, "150.00", "50.00", "900.00", "900.00", "", 900},
        {"collection charge with paise", 1000, "150", false, "49.75", "0", R::None, "150.00", "49.75", "899.75",
         "899.75", "", 899.75},
        {"refund", 900, "0", false, "0", "1000", R::None, "", "", "900.00", "", "100.00", 900},
        {"part payment", 900, "0", false, "0", "600", R::None, "", "", "900.00", "300.00", "", 900},
        {"paid in full", 900, "0", false, "0", "900", R::None, "", "", "900.00", "", "", 900},
        {"discount above total refused", 1000, "1200", false, "0", "0", R::AboveTotal, "", "", "", "", "", 0},
        {"percent above 100 refused", 1000, "101", true, "0", "0", R::AbovePercent, "", "", "", "", "", 0},
        {"100 percent allowed", 1000, "100", true, "0", "0", R::None, "1000.00", "", ".00", ".00", "", 0},
        {"whole total allowed", 1000, "1000", false, "0", "0", R::None, "1000.00", "", ".00", ".00", "", 0},
        // A total in paise stays in paise: its net and due follow from it.
        {"95.50 paid in full", 95.5, "0", false, "0", "95.50", R::None, "", "", "95.50", "", "", 95.5},
        {"95.50 paid 95", 95.5, "0", false, "0", "95", R::None, "", "", "95.50", ".50", "", 95.5},
        {"95.50 with nothing paid", 95.5, "0", false, "0", "0", R::None, "", "", "95.50", "95.50", "", 95.5},
        {"495.50 less 50", 495.5, "50", false, "0", "400", R::None, "50.00", "", "445.50", "45.50", "", 445.5},
        {"10 % of 95.50", 95.5, "10", true, "0", "0", R::None, "9.55", "", "85.95", "85.95", "", 85.95},
        // A percent of a total is rounded to the nearest paisa, not cut:
        // 11.9375 is 11.94, 11.9125 is 11.91.
        {"12.5 % of 95.50", 95.5, "12.5", true, "0", "0", R::None, "11.94", "", "83.56", "83.56", "", 83.56},
        {"12.5 % of 95.30", 95.3, "12.5", true, "0", "50", R::None, "11.91", "", "83.39", "33.39", "", 83.39},
        {"95.50 and a charge of 4.35", 95.5, "0", false, "4.35", "99.85", R::None, "", "4.35", "99.85", "", "",
         99.85},
        {"a discount of the whole 95.50", 95.5, "95.5", false, "0", "0", R::None, "95.50", "", ".00", ".00", "", 0},
        {"a discount 0.01 above 95.50 refused", 95.5, "95.51", false, "0", "0", R::AboveTotal, "", "", "", "", "",
         0},
    };
    // Each case starts from a default MoneyInput; the fields not set here keep their defaults.
    for (const Case &c : cases) {
        MoneyInput in;
        in.billTotal = c.total;
        in.discount = c.disc;
        in.percentDiscount = c.percent;
        in.collectionCharge = c.col;
        in.paid = c.paid;
        const MoneyResult r = SUNCAL(in);
        EXPECT_EQ(r.refused, c.refused) << c.what;
        // A refused discount is only checked for its reason; the labels and the net of such a
        // result are not compared.
        if (c.refused != R::None)
            continue;
        EXPECT_EQ(r.lbldisamt, c.disamt) << c.what;
        EXPECT_EQ(r.LBLCOL_CH, c.colch) << c.what;
        EXPECT_EQ(r.LBLDISTOT, c.net) << c.what;
        EXPECT_EQ(r.lbldue, c.due) << c.what;
        EXPECT_EQ(r.lblrefund, c.refund) << c.what;
        EXPECT_DOUBLE_EQ(r.NET_AMT, c.netAmt) << c.what;
    }
}

// checkMoneyBoxes returns the name of the first refused box, or "" when every box holds. Rupee
// boxes take two decimals at most, but a percent discount may take three (12.555). A payment of
// 99999999.01 has only two decimals and is still refused.
TEST(Suncal, MoneyBoxesTakeAtMostTwoDecimals)
{
    struct Case {
        QString disc, col, paid;
        bool percent;
        QString box;   // the refused box, "" when all hold
    };
    const std::vector<Case> cases = {
        {"12.5", "0", "287.5", false, ""},        {"12.55", "10.05", "0.01", false, ""},
        {"12.555", "0", "0", false, "txtdisp"},   {"0", "1.001", "0", false, "TXTCOL_CH"},
        {"0", "0", "287.505", false, "txtpay"},   {"12.555", "0", "0", true, ""},   // a percent, not rupees
        {"0", "0", "99999999.01", false, "txtpay"},
    };
    for (const Case &c : cases) {
        MoneyInput in;
        in.discount = c.disc;
        in.collectionCharge = c.col;
        in.paid = c.paid;
        in.percentDiscount = c.percent;
        EXPECT_EQ(checkMoneyBoxes(in, "300").box, c.box) << c.disc.toStdString() << " " << c.paid.toStdString();
    }
    // With every box left at its default, a total text of "2147483647" is refused as LBLTOT.
    MoneyInput in;
    EXPECT_EQ(checkMoneyBoxes(in, "2147483647").box, "LBLTOT");
}

// A discount that reads as no number is written back as "0". The collection and paid boxes, left
// at their defaults, come back as "0" too.
TEST(Suncal, EmptyBoxesBecomeZero)
{
    MoneyInput in;
    in.billTotal = 500;
    in.discount = "abc";
    const MoneyResult r = SUNCAL(in);
    EXPECT_EQ(r.discountBox, "0");
    EXPECT_EQ(r.collectionBox, "0");
    EXPECT_EQ(r.paidBox, "0");
}

// With both switches off, the net is the bare total of 500, yet the discount box keeps the typed
// "100".
TEST(Suncal, WithoutDiscountOrCollectionCharge)
{
    MoneyInput in;
    in.billTotal = 500;
    in.discount = "100";
    in.collectionCharge = "50";
    in.useDiscount = false;
    in.useCollectionCharge = false;
    const MoneyResult r = SUNCAL(in);
    EXPECT_DOUBLE_EQ(r.NET_AMT, 500);
    EXPECT_EQ(r.discountBox, "100");
}

// A rate in whole rupees gives a whole amount after 0.1 is added and the result rounded: 1.5 × 33
// is 49.5, then 49.6, then 50. A rate with paise is kept to the paisa: 3 × 95.5 gives 286.5. A
// quantity that is not a number gives 0.
TEST(LineAmount, QuantityTimesRate)
{
    const struct {
        const char *qty, *rate;
        double amount;
    } cases[] = {
        {"2", "150", 300},      {"1.5", "33", 50},   // whole rupees: + 0.1, rounded
        {"abc", "150", 0},      {"1", "95.50", 95.5},  // a rate in paise: to the paisa
        {"3", "95.5", 286.5},   {"2", "0.29", 0.58},  {"1.5", "33.33", 50},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(editedLineAmount(c.qty, c.rate), c.amount) << c.qty << " x " << c.rate;
}

// The patient type is trimmed but its case matters: " CGS " maps to PRICE_CGS, while "cgs" or an
// empty type gives no column.
TEST(PriceColumn, ByPatientType)
{
    EXPECT_EQ(priceColumn("GENERAL"), "PRICE");
    EXPECT_EQ(priceColumn(" CGS "), "PRICE_CGS");
    EXPECT_EQ(priceColumn("LAB"), "PRICE_LAB");
    EXPECT_EQ(priceColumn("cgs"), "");
    EXPECT_EQ(priceColumn(""), "");
}

// Deleting a line moves every line below it up one row and empties the row left at the bottom.
// Deleting an empty row below the lines moves nothing.
TEST(Rowdel, Cases)
{
    struct Case {
        const char *what;
        int lines;      // lines 1..n filled, named L1..Ln
        int rows;       // grid rows (with the heading row)
        int del;        // row deleted
        QStringList names;   // names of rows 1.. after the delete (up to `lines`)
    };
    const std::vector<Case> cases = {
        {"only line", 1, 105, 1, {""}},
        {"last line", 3, 105, 3, {"L1", "L2", ""}},
        {"middle line", 5, 105, 2, {"L1", "L3", "L4", "L5", ""}},
        {"empty row below the lines", 3, 105, 6, {"L1", "L2", "L3"}},
        {"full grid", 104, 105, 50, {}},
    };
    for (const Case &c : cases) {
        // Odd rows are placed OUTSIDE and even rows IN SIDE, and column 9 holds the row's own
        // number. Each line therefore carries marks that must move with it.
        MemoryTable t(c.rows, 16);
        for (int r = 1; r <= c.lines; ++r) {
            t.setCell(r, 1, QStringLiteral("L%1").arg(r));
            t.setCell(r, 2, "1");
            t.setCell(r, 3, "250.00");
            t.setCell(r, 4, "250.00");
            t.setCell(r, 9, QString::number(r));
            t.setCell(r, 15, r % 2 ? "OUTSIDE" : "IN SIDE");
        }
        ROWDEL(t, c.del);
        for (int i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(t.cell(i + 1, 1), c.names[i]) << c.what << " row " << i + 1;
        // In a full grid of 104 lines, deleting row 50 pulls L51 up into it, L104 up into row 103,
        // and leaves row 104 empty.
        if (c.lines == 104) {
            EXPECT_EQ(t.cell(49, 1), "L49");
            EXPECT_EQ(t.cell(50, 1), "L51");
            EXPECT_EQ(t.cell(103, 1), "L104");
            EXPECT_EQ(t.cell(104, 1), "");
        }
    }
}

// The moved line keeps its columns 9 and 15, and its amount in column 4 comes back as a plain
// number ("250.00" becomes "250"). Column 0 holds line numbers, which belong to the rows and do
// not move.
TEST(Rowdel, MovedLineKeepsItsColumnsAndPlainNumbers)
{
    MemoryTable t(105, 16);
    for (int r = 1; r <= 3; ++r) {
        t.setCell(r, 1, QStringLiteral("L%1").arg(r));
        t.setCell(r, 3, "250.00");
        t.setCell(r, 4, "250.00");
        t.setCell(r, 9, r == 3 ? "1" : "20");
        t.setCell(r, 15, r == 3 ? "OUTSIDE" : "IN SIDE");
        t.setCell(r, 0, QStringLiteral(" %1").arg(r));
    }
    const RowDeleteResult res = ROWDEL(t, 2);
    EXPECT_EQ(res.gridRow, 2);
    EXPECT_EQ(t.cell(2, 1), "L3");
    EXPECT_EQ(t.cell(2, 4), "250");
    EXPECT_EQ(t.cell(2, 9), "1");
    EXPECT_EQ(t.cell(2, 15), "OUTSIDE");
    EXPECT_EQ(t.cell(2, 0), " 2");   // line numbers stay with the rows
    // Every column of the freed row 3 is emptied, from 1 to 15.
    for (int c = 1; c < 16; ++c)
        EXPECT_EQ(t.cell(3, c), "") << c;
    EXPECT_EQ(res.workRate, 0);
}

TEST(Rowch, Cases)
{
    struct Case {
        const char *what;
        bool line1Filled;
        int gridRow;
        int expectRow;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"line 1 always", false, 1, 1, true},
        {"below row 1", false, 0, 1, true},
        {"line above empty", false, 2, 1, false},
        {"line above filled", true, 2, 2, true},
        {"gap of two lines walks back one", true, 4, 3, false},
    };
    for (const Case &c : cases) {
        MemoryTable t(105, 16);
        if (c.line1Filled)
            t.setCell(1, 1, "CBC");
        const RowCheckResult r = ROWCH(t, c.gridRow);
        EXPECT_EQ(r.gridRow, c.expectRow) << c.what;
        EXPECT_EQ(r.ROW_OK, c.ok) << c.what;
    }
}
