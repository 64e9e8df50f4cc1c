#include "billing_fixture.h"

#include "billing/numbering.h"

using namespace billing;

namespace {

TEST_F(BillingTest, SaveStoresLinesAndSummary)
{
    BillDraft d = newBill();
    const SaveResult r = SAVE(d);
    ASSERT_EQ(r.status, SaveStatus::Saved) << r.error.toStdString();
    EXPECT_EQ(r.billNo, 1);
    EXPECT_FALSE(r.renumbered);
    EXPECT_EQ(r.linesWritten, 2);
    EXPECT_TRUE(responder.messages.isEmpty());

    const auto rows = db::rows(db::File::Data,
                               "SELECT BILL_NO, BILL_DT, WT_NAME, SL, ITEM, QTY, RATE, AMOUNT, DR_NAME, RPT_REM, "
                               "USER_NAME, USER_PASS, PAYMENT, DISCP, DISCOUNT, DSAMP, CPER, DREF, DMBN, TOT_AMT, "
                               "DUE_AMT, DLINE, TEST_GROUP, TEST_GROUP_CODE, D_SALES_PER, D_COL_CH, M_DT, DUHID, "
                               "TEST_PLACE FROM SALES ORDER BY SL");
    ASSERT_EQ(rows.size(), 2u);
    const db::Row &a = rows[0];
    EXPECT_EQ(a[0].toLongLong(), 1);
    EXPECT_EQ(db::text(a[1]), db::isoDate(QDate::currentDate()));
    EXPECT_EQ(db::text(a[2]), "RAVI KUMAR");
    EXPECT_EQ(a[3].toInt(), 1);
    EXPECT_EQ(db::text(a[4]), "COMPLETE BLOOD COUNT");
    EXPECT_EQ(a[5].toDouble(), 1);
    EXPECT_EQ(a[7].toDouble(), 250);
    EXPECT_EQ(db::text(a[8]), "Dr. ASHA");
    EXPECT_EQ(db::text(a[9]), " ");
    EXPECT_EQ(db::text(a[10]), "ADMIN");
    EXPECT_EQ(db::text(a[11]), "");          // never the password
    EXPECT_EQ(a[12].toInt(), 300);
    EXPECT_EQ(a[13].toInt(), 12);            // 12.5 typed, half to even
    EXPECT_DOUBLE_EQ(a[14].toDouble(), 12.5);
    EXPECT_EQ(db::text(a[15]), "GENERAL");
    EXPECT_EQ(a[16].toInt(), 10);
    EXPECT_EQ(db::text(a[17]), "1");
    EXPECT_EQ(db::text(a[18]), "9876543210");  // leading blanks removed
    EXPECT_EQ(a[19].toInt(), 350);
    EXPECT_EQ(a[20].toDouble(), 88);
    EXPECT_EQ(a[21].toDouble(), 3);          // leading number of "3abc"
    EXPECT_EQ(db::text(a[22]), " ");
    EXPECT_EQ(a[23].toInt(), 0);
    EXPECT_EQ(db::text(a[24]), " ");         // empty box stored as a blank
    EXPECT_EQ(a[25].toDouble(), 50);
    EXPECT_EQ(db::text(a[26]), db::isoDate(QDate::currentDate()));
    EXPECT_EQ(db::text(a[27]), "UH1");
    EXPECT_EQ(db::text(rows[1][4]), "ERYTHROCYTE SEDIMENTATION RATE");
    EXPECT_EQ(rows[1][3].toInt(), 2);        // no gap for the zero-priced line
    EXPECT_EQ(db::text(rows[1][28]), "OUTSIDE");

    const auto sum = db::rows(db::File::Data, "SELECT * FROM DSALE");
    ASSERT_EQ(sum.size(), 1u);
    const db::Row &s = sum[0];
    ASSERT_EQ(s.size(), 16u);
    EXPECT_EQ(s[0].toLongLong(), 1);
    EXPECT_EQ(db::text(s[3]), "RAVI KUMAR");
    EXPECT_EQ(s[4].toDouble(), 350);
    EXPECT_EQ(s[5].toInt(), 12);
    EXPECT_EQ(s[6].toInt(), 388);
    EXPECT_EQ(s[7].toInt(), 300);
    EXPECT_EQ(s[8].toDouble(), 88);
    EXPECT_EQ(s[9].toDouble(), 0);
    EXPECT_EQ(db::text(s[10]), "1");
    EXPECT_EQ(s[15].toDouble(), 100);

    // The screen keeps the blanks and the kept values.
    EXPECT_EQ(d.TXT_SALES_PER, " ");
    EXPECT_EQ(d.txtmob, "9876543210");
    EXPECT_EQ(d.NET_AMT, 388);
    EXPECT_EQ(d.savedBillNo, 1);
    EXPECT_EQ(db::scalar(db::File::Data, "SELECT COUNT(*) FROM SALES WHERE D_QR_IMG = ?", {d.QR_IMG}).toInt(), 2);
    EXPECT_TRUE(d.QR_IMG.endsWith("1.jpg"));
}

TEST_F(BillingTest, RefusedWhenNoNumberNoNameNoTotal)
{
    BillDraft d;
    d.txtkot = "0";
    d.TXTRDT = today();
    d.LBLTOT = "";
    d.lines.push_back(line("CBC", "100"));
    EXPECT_EQ(SAVE(d).status, SaveStatus::Refused);
    EXPECT_EQ(responder.messages, QStringList{"CHECK BILL NO, DATE, NAME,TOTAL AMOUNT"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES"), 0);

    // Bill number 0 with a name is stored under 0.
    responder.clear();
    d.txtname = "ANU";
    EXPECT_EQ(SAVE(d).status, SaveStatus::Saved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 0"), 1);
}

TEST_F(BillingTest, BillNumberMustBeAWholeNumber)
{
    BillDraft first = newBill();
    ASSERT_EQ(SAVE(first).status, SaveStatus::Saved);
    const QStringList before = dump(1);
    for (const char *typed : {"0 OR 1=1", "1; DELETE FROM SALES", "", "12a", "-1"}) {
        responder.clear();
        BillDraft d = newBill("OTHER");
        d.txtkot = typed;
        EXPECT_EQ(SAVE(d).status, SaveStatus::Refused) << typed;
        EXPECT_EQ(responder.messages, QStringList{"BILL NO IS NOT CORRECT"}) << typed;
    }
    EXPECT_EQ(dump(1), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), 1);
}

TEST_F(BillingTest, EndRowEndsTheLinesNotTheSave)
{
    BillDraft d = newBill();
    d.lines[1] = line("END", "5");
    const SaveResult r = SAVE(d);
    ASSERT_EQ(r.status, SaveStatus::Saved);
    EXPECT_EQ(r.linesWritten, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), 1);
}

TEST_F(BillingTest, SavingAgainReplacesTheBill)
{
    BillDraft d = newBill();
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    // The same bill saved again (a reprint after an edit) keeps its number.
    d.lines[2] = line("", "");
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE BILL_NO = 1"), 1);

    // An unlocked, overtyped number replaces that bill.
    BillDraft other = newBill("SITA");
    other.txtkot = "1";
    ASSERT_EQ(SAVE(other).status, SaveStatus::Saved);
    EXPECT_EQ(db::text(db::scalar(db::File::Data, "SELECT WT_NAME FROM SALES WHERE BILL_NO = 1")), "SITA");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), 1);
}

TEST_F(BillingTest, FailedSaveLeavesTheStoredBillAsItWas)
{
    BillDraft d = newBill();
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    const QStringList before = dump(1);
    ASSERT_EQ(before.size(), 3);

    ASSERT_TRUE(db::exec(db::File::Data,
                         "CREATE TEMP TRIGGER refuse_bad BEFORE INSERT ON SALES WHEN NEW.ITEM = 'BAD TEST' "
                         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
    BillDraft again = d;
    again.txtname = "CHANGED";
    again.lines[2] = line("BAD TEST", "100");
    const SaveResult r = SAVE(again);
    EXPECT_EQ(r.status, SaveStatus::Failed);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("BILL IS NOT SAVED. ERROR "));
    EXPECT_TRUE(responder.messages[0].contains("refused by test"));
    EXPECT_EQ(dump(1), before);
    ASSERT_TRUE(db::exec(db::File::Data, "DROP TRIGGER refuse_bad"));
}

TEST_F(BillingTest, FailedSummaryRollsBackTheLinesToo)
{
    ASSERT_TRUE(db::exec(db::File::Data,
                         "CREATE TEMP TRIGGER refuse_sum BEFORE INSERT ON DSALE "
                         "BEGIN SELECT RAISE(ABORT, 'no summary'); END"));
    BillDraft d = newBill();
    EXPECT_EQ(SAVE(d).status, SaveStatus::Failed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES"), 0);
    EXPECT_EQ(d.savedBillNo, 0);
    ASSERT_TRUE(db::exec(db::File::Data, "DROP TRIGGER refuse_sum"));
}

} // namespace
