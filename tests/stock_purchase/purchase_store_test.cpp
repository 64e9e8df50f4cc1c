// Purchase bills without a window: lines, SUNCAL, numbering, save, reload, delete.
#include "data/db.h"
#include "stock/master_store.h"
#include "stock/purchase_store.h"
#include "support/fixture.h"

using namespace stock;
using db::File;

namespace {

// Cells are addressed from 1, so the table gets one spare row and column: row r of `lines` lands
// in row r + 1 from column 1, and at most PURCHASE_ROWS lines fit.
linegrid::MemoryTable grid(const std::vector<QStringList> &lines)
{
    linegrid::MemoryTable t(PURCHASE_ROWS + 1, 6);
    for (int r = 0; r < int(lines.size()); ++r)
        for (int c = 0; c < lines[r].size(); ++c)
            t.setCell(r + 1, c + 1, lines[r][c]);
    return t;
}

// Seeds raw materials 1 to 3 (GLOVES 9, SWAB 7, REAGENT A 4) so that saves have stored prices that
// they can change.
class PurchaseStore : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        for (const auto &[code, name, unit, price] :
             std::vector<std::tuple<int, QString, QString, double>>{
                 {1, "GLOVES", "BOX", 9}, {2, "SWAB", "PCS", 7}, {3, "REAGENT A", "ML", 4}})
            ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SCHEEMR VALUES (?, ?, ?, ?, 0, 0)", {code, name, unit, price}));
    }

    // Discount and GST stay as typed text, so refused values reach SUNCAL and savePurchase
    // unchanged; date and party are the same for every bill.
    PurchaseBill bill(qint32 number, const std::vector<QStringList> &lines, const QString &disc, const QString &gst)
    {
        PurchaseBill b;
        b.number = number;
        b.date = purchaseDate("05-03-2026");
        b.party = "D'SOUZA TRADERS";
        b.lines = purchaseLines(grid(lines));
        b.amounts = SUNCAL(purchaseGross(b.lines), disc, gst);
        return b;
    }

    // Gross is 21 + 0 + 15 = 36. SWAB's empty rate and zero amount still make a line, because its
    // description is filled.
    const std::vector<QStringList> threeLines{{"GLOVES", "2", "10.25", "21", "BOX"},
                                              {"SWAB", "1", "", "0", "PCS"},
                                              {"REAGENT A", "3", "5", "15", "ML"}};
};

} // namespace

// 2 x 10.25 = 20.5 comes to 21, 1 x 10.4 comes to 10, and a zero quantity gives 0 whatever the
// rate.
TEST(PurchaseArithmetic, amountIsQuantityTimesRatePlusATenthRoundedToAWhole)
{
    EXPECT_EQ(purchaseAmount(2, 10.25f), 21.0f);
    EXPECT_EQ(purchaseAmount(1, 10.4f), 10.0f);
    EXPECT_EQ(purchaseAmount(0, 12), 0.0f);
}

// Expected labels show amounts rounded to wholes, with halves going to the even whole: GST 5% of
// 50 is 2.5, giving 2.00; of 70 it is 3.5, giving 4.00; 105 less 10.50 is 94.5, giving 94, plus
// 5.00 makes net 99.00. A refused discount stays in discBox as typed, while a refused GST leaves
// discBox at "0".
TEST(PurchaseArithmetic, SUNCALCases)
{
    struct Case {
        float tot;
        QString disc, gst;
        QString discBox, lblTot, lblDis, lblSv, lblNet;
        QString problem;
    };
    const std::vector<Case> cases{
        {105, "10", "5", "10", "105.00", "10.50", "5.00", "99.00", ""},
        {0, "", "", "0", ".00", ".00", ".00", ".00", ""},
        {50, "", "5", "0", "50.00", ".00", "2.00", "52.00", ""},
        {70, "0", "5", "0", "70.00", ".00", "4.00", "74.00", ""},
        {1234.5f, "", "", "0", "1,234.50", ".00", ".00", "1,234.00", ""},
        {100, "5abc", "", "5abc", "100.00", ".00", ".00", "100.00", "DISCOUNT % IS NOT CORRECT"},
        // A refused percent takes no part in the amounts.
        {100, "150", "", "150", "100.00", ".00", ".00", "100.00", "DISCOUNT % IS NOT CORRECT"},
        {100, "", "1e20", "0", "100.00", ".00", ".00", "100.00", "GST % IS NOT CORRECT"},
        {100, "", "99999999999999999999", "0", "100.00", ".00", ".00", "100.00", "GST % IS NOT CORRECT"},
        {100, "", "100.5", "0", "100.00", ".00", ".00", "100.00", "GST % IS NOT CORRECT"},
        {100, "1e20", "", "1e20", "100.00", ".00", ".00", "100.00", "DISCOUNT % IS NOT CORRECT"},
        {100, "", "-5", "0", "100.00", ".00", ".00", "100.00", ""},
        {100, "", "12.5", "0", "100.00", ".00", "12.00", "112.00", ""},
        {100, "", "abc", "0", "100.00", ".00", ".00", "100.00", "GST % IS NOT CORRECT"},
        {100, "", "5x", "0", "100.00", ".00", ".00", "100.00", "GST % IS NOT CORRECT"},
    };
    // SCOPED_TRACE labels each failure with its total and both texts, because the expectations
    // inside the loop are otherwise identical.
    for (const Case &c : cases) {
        SCOPED_TRACE((QString::number(c.tot) + " disc " + c.disc + " gst " + c.gst).toStdString());
        const PurchaseAmounts a = SUNCAL(c.tot, c.disc, c.gst);
        EXPECT_EQ(a.discBox, c.discBox);
        EXPECT_EQ(a.lblTot, c.lblTot);
        EXPECT_EQ(a.lblDisAmt, c.lblDis);
        EXPECT_EQ(a.lblSvAmt, c.lblSv);
        EXPECT_EQ(a.lblNetAmt, c.lblNet);
        EXPECT_EQ(a.problem, c.problem);
    }
    // An empty GST box is a GST of 0, not a fault.
    EXPECT_TRUE(SUNCAL(10, "", "").problem.isEmpty());
}

// Reading stops at row 4's empty description, so D is never taken. B's empty quantity and rate
// read as 0 and the line is kept: gross is 5 + 0 + 6 = 11.
TEST(PurchaseArithmetic, linesRunToTheFirstEmptyDescriptionKeepingZeroAmounts)
{
    const auto lines = purchaseLines(grid({{"A", "1", "5", "5", "U"}, {"B", "", "", "0", ""}, {"C", "2", "3", "6", ""},
                                           {"", "", "", "", ""}, {"D", "1", "1", "1", ""}}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], (PurchaseLine{"B", 0, 0, 0, ""}));
    EXPECT_EQ(purchaseGross(lines), 11.0f);
}

// The next number is the highest BILL_NO plus one whatever the insert order (9, 41, 10 gives 42).
// At 2147483647 there is none: the result tests false and `why` is filled.
TEST_F(PurchaseStore, numberingFollowsTheHighestStoredBill)
{
    EXPECT_EQ(nextPurchaseNumber(nullptr), 1);
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO PUR (BILL_NO, ITEM) VALUES (9, 'X'), (41, 'Y'), (10, 'Z')"));
    EXPECT_EQ(nextPurchaseNumber(nullptr), 42);
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO PUR (BILL_NO, ITEM) VALUES (2147483647, 'W')"));
    QString why;
    EXPECT_FALSE(nextPurchaseNumber(&why));
    EXPECT_FALSE(why.isEmpty());
}

// With overwrite false the save returns the number it stored under. The DPUR row carries gross,
// discount percent and amount, GST, and net.
TEST_F(PurchaseStore, saveWritesLinesHeaderAndPricesThenReloadsAndResaves)
{
    QString why;
    ASSERT_EQ(savePurchase(bill(1, threeLines, "10", "5"), false, "10:15:00", &why), 1) << why.toStdString();
    EXPECT_EQ(storedRows("SELECT * FROM PUR ORDER BY SL"),
              (QStringList{"1|2026-03-05|10:15:00|1|D'SOUZA TRADERS|1|0|GLOVES|2|10.25|21|5|BOX",
                           "1|2026-03-05|10:15:00|1|D'SOUZA TRADERS|2|0|SWAB|1|0|0|5|PCS",
                           "1|2026-03-05|10:15:00|1|D'SOUZA TRADERS|3|0|REAGENT A|3|5|15|5|ML"}));
    // gross 36, discount 3.6, 32.4 -> 32, GST 1.8 -> 2, net 34
    EXPECT_EQ(storedRows("SELECT * FROM DPUR"),
              (QStringList{"1|2026-03-05|1|10:15:00|D'SOUZA TRADERS|36|10|3.6|2|34"}));
    // Stored prices follow each line's rate: GLOVES becomes 10.25 and REAGENT A becomes 5. SWAB
    // keeps 7 because its line had no rate.
    EXPECT_EQ(storedRows("SELECT SG_NAME, PRICE FROM SCHEEMR ORDER BY SG_CODE"),
              (QStringList{"GLOVES|10.25", "SWAB|7", "REAGENT A|5"}));

    const auto loaded = loadPurchase(1, &why);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->date, QDate(2026, 3, 5));
    EXPECT_EQ(loaded->party, "D'SOUZA TRADERS");
    EXPECT_EQ(loaded->discountPercent, 10.0f);
    EXPECT_EQ(loaded->gstPercent, 5.0f);
    ASSERT_EQ(loaded->lines.size(), 3u);
    EXPECT_EQ(loaded->lines[0], (PurchaseLine{"GLOVES", 2, 10.25f, 21, "BOX"}));
    // SWAB's empty rate comes back as 0.
    EXPECT_EQ(loaded->lines[1], (PurchaseLine{"SWAB", 1, 0, 0, "PCS"}));

    // The middle line removed and the bill saved again under its number.
    ASSERT_EQ(savePurchase(bill(1, {threeLines[0], threeLines[2]}, "0", "0"), true, "11:00:00", &why), 1);
    // Saving again with overwrite true replaces every line of bill 1 and numbers the survivors 1
    // and 2. With 0 discount and GST the net is the gross, 21 + 15 = 36.
    EXPECT_EQ(storedRows("SELECT SL, ITEM FROM PUR ORDER BY SL"), (QStringList{"1|GLOVES", "2|REAGENT A"}));
    EXPECT_EQ(storedRows("SELECT GROSS, NET_AMOUNT FROM DPUR"), (QStringList{"36|36"}));
}

// The rows are written by hand with no GST percent. loadPurchase derives it from SV_AMT over
// GROSS: 36 of 200 gives 18.
TEST_F(PurchaseStore, aBillSavedWithoutItsGstPercentGetsOneThatGivesItsStoredGst)
{
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO PUR (BILL_NO, BILL_DT, SL, ITEM, QTY, RATE, AMOUNT, TAX) VALUES "
                                     "(7, '2026-03-05', 1, 'GLOVES', 1, 200, 200, 0)"));
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO DPUR (BILL_NO, BILL_DT, GROSS, DISCP, DISCOUNT, SV_AMT, NET_AMOUNT) "
                                     "VALUES (7, '2026-03-05', 200, 0, 0, 36, 236)"));
    const auto loaded = loadPurchase(7, nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->gstPercent, 18.0f);
    const struct {
        double gross, gst;
        float percent;
    } cases[] = {{200, 36, 18}, {105, 5, 5}, {1000, 125, 12.5f}, {0, 5, 0}, {100, 0, 0}};
    for (const auto &c : cases) {
        const float p = gstPercentOf(c.gross, c.gst);
        EXPECT_EQ(p, c.percent) << c.gross << " " << c.gst;
        if (c.gross > 0)
            EXPECT_EQ(SUNCAL(float(c.gross), "", singleText(p)).vatam, float(c.gst));
    }
}

// Both saves use overwrite false with number 1. The second gets 2, and bill 1 keeps its three
// lines.
TEST_F(PurchaseStore, aProposedNumberTakenMeanwhileGetsTheNextFree)
{
    ASSERT_TRUE(savePurchase(bill(1, threeLines, "", ""), false, "09:00:00", nullptr));
    // A second workstation proposed 1 as well.
    EXPECT_EQ(savePurchase(bill(1, {threeLines[0]}, "", ""), false, "09:01:00", nullptr), 2);
    EXPECT_EQ(storedRows("SELECT BILL_NO, COUNT(*) FROM PUR GROUP BY BILL_NO"), (QStringList{"1|3", "2|1"}));
}

// The refusals pass overwrite true, so each would replace bill 1 if it were accepted. Both tables
// must still match the snapshot after every case.
TEST_F(PurchaseStore, refusedSavesLeaveTheStoredBillIntact)
{
    ASSERT_TRUE(savePurchase(bill(1, threeLines, "10", "5"), false, "10:15:00", nullptr));
    const QStringList pur = storedRows("SELECT * FROM PUR"), dpur = storedRows("SELECT * FROM DPUR");

    struct Case {
        const char *what;
        PurchaseBill b;
        QString message;
    };
    // 31-02-2026 is no calendar date, so purchaseDate yields a bill that savePurchase refuses with
    // DATE IS NOT CORRECT.
    PurchaseBill badDate = bill(1, threeLines, "", "");
    badDate.date = purchaseDate("31-02-2026");
    // "1O" ends in the letter O, not a zero.
    const std::vector<Case> cases{
        {"bad date", badDate, "DATE IS NOT CORRECT"},
        {"empty bill", bill(1, {}, "", ""), "NO ITEM TO SAVE"},
        {"discount no number", bill(1, threeLines, "1O", ""), "DISCOUNT % IS NOT CORRECT"},
        {"discount above 100", bill(1, threeLines, "101", ""), "DISCOUNT % IS NOT CORRECT"},
        {"GST no number", bill(1, threeLines, "", "abc"), "GST % IS NOT CORRECT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_FALSE(savePurchase(c.b, true, "12:00:00", &why));
        EXPECT_EQ(why, c.message);
        EXPECT_EQ(storedRows("SELECT * FROM PUR"), pur);
        EXPECT_EQ(storedRows("SELECT * FROM DPUR"), dpur);
    }
}

// A temporary trigger aborts the header insert, the last write here. The lines, the price updates
// and the removal of the old header must all roll back, which leaves one DPUR row.
TEST_F(PurchaseStore, aFailingInsertRollsBackTheWholeSave)
{
    ASSERT_TRUE(savePurchase(bill(1, threeLines, "10", "5"), false, "10:15:00", nullptr));
    const QStringList pur = storedRows("SELECT * FROM PUR"), prices = storedRows("SELECT * FROM SCHEEMR");
    ASSERT_TRUE(db::exec(File::Data, "CREATE TEMP TRIGGER no_header BEFORE INSERT ON DPUR "
                                     "BEGIN SELECT RAISE(ABORT, 'header refused'); END"));
    QString why;
    auto changed = bill(1, {{"GLOVES", "1", "50", "50", "BOX"}}, "", "");
    EXPECT_FALSE(savePurchase(changed, true, "12:00:00", &why));
    // `why` carries the database's own abort text.
    EXPECT_TRUE(why.contains("header refused")) << why.toStdString();
    // The trigger is dropped before the comparisons so that later statements are not refused.
    ASSERT_TRUE(db::exec(File::Data, "DROP TRIGGER no_header"));
    EXPECT_EQ(storedRows("SELECT * FROM PUR"), pur);
    EXPECT_EQ(storedRows("SELECT * FROM SCHEEMR"), prices);
    EXPECT_EQ(storedRows("SELECT COUNT(*) FROM DPUR"), QStringList{"1"});
}

// The delete works from the bill as loadPurchase read it. A second call with the same read finds
// nothing stored, reports Gone with its message, and deletes nothing.
TEST_F(PurchaseStore, deleteRemovesTheBillBroughtBackAndSaysWhenItWasGone)
{
    ASSERT_TRUE(savePurchase(bill(1, threeLines, "", ""), false, "10:15:00", nullptr));
    const auto read = loadPurchase(1, nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->party, "D'SOUZA TRADERS");
    EXPECT_FALSE(loadPurchase(7, nullptr));
    ASSERT_EQ(deletePurchaseAsRead(*read).kind, PurchaseDelete::Deleted);
    EXPECT_EQ(storedRows("SELECT COUNT(*) FROM PUR UNION ALL SELECT COUNT(*) FROM DPUR"), (QStringList{"0", "0"}));
    const PurchaseDelete again = deletePurchaseAsRead(*read);
    EXPECT_EQ(again.kind, PurchaseDelete::Gone);
    EXPECT_EQ(again.message, "PURCHASE BILL NO 1 (D'SOUZA TRADERS) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS "
                             "BROUGHT BACK: NOTHING IS DELETED");
    EXPECT_FALSE(loadPurchase(1, nullptr));
}
