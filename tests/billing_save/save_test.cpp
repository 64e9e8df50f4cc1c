#include "billing_fixture.h"

#include <QSqlRecord>
#include <functional>

#include "billing/numbering.h"
#include "support/other_connection.h"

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

    const auto rows = readBack::rows(db::File::Data,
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
    EXPECT_DOUBLE_EQ(a[13].toDouble(), 12.5);  // the discount as typed
    EXPECT_DOUBLE_EQ(a[14].toDouble(), 12.5);
    EXPECT_EQ(db::text(a[15]), "GENERAL");
    EXPECT_EQ(a[16].toInt(), 10);
    EXPECT_EQ(db::text(a[17]), "1");
    EXPECT_EQ(db::text(a[18]), "9876543210");  // leading blanks removed
    EXPECT_EQ(a[19].toInt(), 350);
    EXPECT_DOUBLE_EQ(a[20].toDouble(), 87.5);
    EXPECT_EQ(a[21].toDouble(), 3);          // leading number of "3abc"
    EXPECT_EQ(db::text(a[22]), " ");
    EXPECT_EQ(a[23].toInt(), 0);
    EXPECT_EQ(db::text(a[24]), " ");         // empty box stored as a blank
    EXPECT_EQ(a[25].toDouble(), 50);
    EXPECT_EQ(db::text(a[26]), db::isoDate(QDate::currentDate()));
    EXPECT_EQ(db::text(a[27]), "UH1");
    EXPECT_EQ(db::text(rows[1][4]), "ERYTHROCYTE SEDIMENTATION RATE");
    EXPECT_EQ(rows[1][3].toInt(), 2);        // no gap for the empty row
    EXPECT_EQ(db::text(rows[1][28]), "OUTSIDE");

    const auto sum = readBack::rows(db::File::Data, "SELECT * FROM DSALE");
    ASSERT_EQ(sum.size(), 1u);
    const db::Row &s = sum[0];
    ASSERT_EQ(s.size(), 16u);
    EXPECT_EQ(s[0].toLongLong(), 1);
    EXPECT_EQ(db::text(s[3]), "RAVI KUMAR");
    EXPECT_EQ(s[4].toDouble(), 350);
    EXPECT_DOUBLE_EQ(s[5].toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(s[6].toDouble(), 387.5);
    EXPECT_EQ(s[7].toInt(), 300);
    EXPECT_DOUBLE_EQ(s[8].toDouble(), 87.5);
    EXPECT_EQ(s[9].toDouble(), 0);
    EXPECT_EQ(db::text(s[10]), "1");
    EXPECT_EQ(s[15].toDouble(), 100);

    // The screen keeps the blanks and the kept values.
    EXPECT_EQ(d.TXT_SALES_PER, " ");
    EXPECT_EQ(d.txtmob, "9876543210");
    EXPECT_DOUBLE_EQ(d.NET_AMT, 387.5);
    EXPECT_EQ(d.savedBillNo, 1);
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM SALES WHERE D_QR_IMG = ?", {d.QR_IMG}).toInt(), 2);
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

    // An unlocked, overtyped number never replaces that bill: refused aloud.
    const QStringList before = dump(1);
    BillDraft other = newBill("SITA");
    other.txtkot = "1";
    responder.clear();
    ASSERT_EQ(SAVE(other).status, SaveStatus::Refused);
    EXPECT_EQ(responder.messages,
              QStringList{"BILL NO 1 BELONGS TO ANOTHER BILL (RAVI KUMAR): NOTHING IS SAVED. TYPE A FREE BILL NO"});
    EXPECT_EQ(dump(1), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES"), 1);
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

// A saved bill's line checked column by column, in the table's order: every
// column by its name, so that two swapped columns (age and sex) show.
TEST_F(BillingTest, SavedLineEveryColumnInOrder)
{
    setSetting("D_QR_LO", "/qr/");
    BillDraft d = newBill("MEERA NAIR");
    d.TXT_SALES_PER = "CITY CENTRE";
    const QDate med = QDate::currentDate().addDays(-1);
    d.TXTMDT = med.toString("dd/MM/yyyy");
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);

    QSqlQuery q = readBack::run(db::File::Data, "SELECT * FROM SALES WHERE BILL_NO = 1 AND SL = 2");
    ASSERT_TRUE(q.next());
    const QSqlRecord rec = q.record();
    const QString day = db::isoDate(QDate::currentDate());
    const std::vector<std::pair<const char *, QVariant>> expected = {
        {"BILL_NO", 1}, {"BILL_DT", day}, {"WT_NAME", "MEERA NAIR"}, {"SL", 2},
        {"ITEM", "ERYTHROCYTE SEDIMENTATION RATE"}, {"QTY", 1.0}, {"RATE", 100.0}, {"AMOUNT", 100.0},
        {"DR_NAME", "Dr. ASHA"}, {"TS_CODE", "T1"}, {"GS_CODE", "G1"}, {"TS_TYPE", "Single"}, {"RPT_REM", " "},
        {"T_CODE", 7}, {"USER_NAME", "ADMIN"}, {"USER_PASS", ""}, {"USER_TYPE", "SADM"}, {"TIME", QVariant()},
        {"PAYMENT", 300}, {"DISCP", 12.5}, {"DISCOUNT", 12.5}, {"DSAMP", "GENERAL"}, {"CPER", 10}, {"DREF", "1"},
        {"S_NAME", "Mr. "}, {"AGE", "42"}, {"SEX", "Yrs./M"}, {"TOT_AMT", 350}, {"DUE_AMT", 87.5},
        {"DLINE", 3.0}, {"TEST_HEADING", "HAEMATOLOGY"}, {"TEST_GROUP", " "}, {"TEST_GROUP_CODE", 0},
        {"DINV", "CBC,ESR,"}, {"DSH_DES", "ESR"}, {"DUHID", "UH1"}, {"DMBN", "9876543210"}, {"D_COL_CH", 50.0},
        {"D_SALES_PER", "CITY CENTRE"}, {"M_DT", db::isoDate(med)}, {"TEST_PLACE", "OUTSIDE"},
        {"D_QR_IMG", "/qr/1.jpg"}, {"LINE_ID", 2}};
    ASSERT_EQ(rec.count(), 43);
    for (int i = 0; i < 43; ++i) {
        const auto &[name, value] = expected[i];
        EXPECT_EQ(rec.fieldName(i), QString::fromLatin1(name)) << "column " << i + 1;
        if (QString::fromLatin1(name) == "TIME") {
            EXPECT_TRUE(QTime::fromString(q.value(i).toString(), "HH:mm:ss").isValid()) << name;
            continue;
        }
        if (value.typeId() == QMetaType::QString)
            EXPECT_EQ(q.value(i).toString(), value.toString()) << name;
        else
            EXPECT_DOUBLE_EQ(q.value(i).toDouble(), value.toDouble()) << name;
    }
}

// A test at no charge between two priced ones is stored at 0 with its own
// line number, and counts in the investigations; the empty rows and the
// end-of-tests mark "NO" are passed over.
TEST_F(BillingTest, TestAtNoChargeIsStoredAtZero)
{
    BillDraft d = newBill();
    d.lines[1] = line("FREE TEST", "0", "FT");
    d.lines[3] = line("NO", "");
    d.TXTINVD = "CBC,FT,ESR,";
    const SaveResult r = SAVE(d);
    ASSERT_EQ(r.status, SaveStatus::Saved) << r.error.toStdString();
    EXPECT_EQ(r.linesWritten, 3);
    EXPECT_EQ(storedRows("SELECT SL, ITEM, QTY, RATE, AMOUNT, DINV FROM SALES ORDER BY SL"),
              (QStringList{"1|COMPLETE BLOOD COUNT|1|250|250|CBC,FT,ESR,", "2|FREE TEST|1|0|0|CBC,FT,ESR,",
                           "3|ERYTHROCYTE SEDIMENTATION RATE|1|100|100|CBC,FT,ESR,"}));
    EXPECT_EQ(storedRows("SELECT GROSS, NET_AMOUNT FROM DSALE"), QStringList{"350|387.5"});
}

// A bill without a priced line is refused and stores nothing; its number
// stays free for the next bill.
TEST_F(BillingTest, EmptyBillIsRefused)
{
    for (int variant = 0; variant < 3; ++variant) {
        responder.clear();
        BillDraft d = newBill();
        for (auto &l : d.lines)
            l = line("", "");
        if (variant == 1)
            d.lines[0] = line("FREE TEST", "0");
        if (variant == 2)
            d.lines[0] = line("END", "100");
        const SaveResult r = SAVE(d);
        EXPECT_EQ(r.status, SaveStatus::Refused) << variant;
        EXPECT_EQ(responder.messages, QStringList{"THE BILL HAS NO TEST WITH AN AMOUNT: NOTHING IS SAVED"}) << variant;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), 0);
    EXPECT_EQ(BILLGEON(today()).billNo, 1);
}

// Numbers outside their column's range are refused before anything is written.
TEST_F(BillingTest, OutOfRangeNumbersAreRefused)
{
    const QString twenty = "99999999999999999999";
    struct Case {
        const char *what;
        std::function<void(BillDraft &)> change;
    };
    const std::vector<Case> cases = {
        {"payment of 20 digits", [&](BillDraft &d) { d.txtpay = twenty; }},
        {"collection charge of 20 digits", [&](BillDraft &d) { d.TXTCOL_CH = twenty; }},
        {"discount 1e39", [](BillDraft &d) { d.txtdisp = "1e39"; }},
        {"negative payment", [](BillDraft &d) { d.txtpay = "-300"; }},
        {"payment in letters", [](BillDraft &d) { d.txtpay = "three hundred"; }},
        {"total of 20 digits", [&](BillDraft &d) { d.LBLTOT = twenty; }},
        {"negative line amount", [](BillDraft &d) { d.lines[0][COL_AMOUNT] = "-250"; }},
        {"line quantity of 20 digits", [&](BillDraft &d) { d.lines[0][COL_QTY] = twenty; }},
        {"line rate of 20 digits", [&](BillDraft &d) { d.lines[0][COL_RATE] = twenty; }},
        {"reference number of 20 digits", [&](BillDraft &d) { d.TXTREF = twenty; }},
        {"reference number in letters", [](BillDraft &d) { d.TXTREF = "12A"; }},
    };
    for (const Case &c : cases) {
        responder.clear();
        BillDraft d = newBill();
        c.change(d);
        EXPECT_EQ(SAVE(d).status, SaveStatus::Refused) << c.what;
        EXPECT_EQ(responder.messages.size(), 1) << c.what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM SALES"), 0) << c.what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), 0) << c.what;
    }
}

// A bill renumbered at saving carries a UHID formed from the number it was
// saved under; a UHID typed by the operator stays.
TEST_F(BillingTest, RenumberedSaveFormsTheUhidFromTheSavedNumber)
{
    setSetting("D_BARCODE_EN", 1);
    const QTime at(10, 20, 30);
    BillDraft mine = newBill("FIRST");
    mine.TXTUHID = BAR_CODE_CAL(mine.txtkot, mine.TXTRDT, mine.TXTREF, at, 1);
    BillDraft typed = newBill("SECOND");
    typed.TXTUHID = "CARD-77";
    // Another counter saves bill 1, reference 1 meanwhile.
    BillDraft other = newBill("OTHER");
    other.TXTUHID = "X";
    ASSERT_EQ(SAVE(other).status, SaveStatus::Saved);

    responder.clear();
    const SaveResult r = SAVE(mine);
    ASSERT_EQ(r.status, SaveStatus::Saved);
    ASSERT_TRUE(r.renumbered);
    EXPECT_EQ(r.billNo, 2);
    const QString expected = BAR_CODE_CAL("2", mine.TXTRDT, "2", at, 1);
    EXPECT_EQ(mine.TXTUHID, expected);
    EXPECT_EQ(db::text(readBack::scalar(db::File::Data, "SELECT DISTINCT DUHID FROM SALES WHERE BILL_NO = 2")), expected);

    ASSERT_EQ(SAVE(typed).status, SaveStatus::Saved);
    EXPECT_EQ(db::text(readBack::scalar(db::File::Data, "SELECT DISTINCT DUHID FROM SALES WHERE BILL_NO = 3")), "CARD-77");
}

// A save renumbered because another counter took its numbers, whose write
// then fails, gives the numbers it took back: nothing is stored, the bill
// keeps the number, reference and UHID it was shown with, and is not taken
// for a bill saved here. Saved once the fault is gone, it takes the free
// numbers and says so.
TEST_F(BillingTest, RenumberedSaveThatFailsGivesItsNumbersBack)
{
    setSetting("D_BARCODE_EN", 1);
    const QTime at(10, 20, 30);
    BillDraft mine = newBill("FIRST");
    mine.TXTUHID = BAR_CODE_CAL(mine.txtkot, mine.TXTRDT, mine.TXTREF, at, 1);
    const QString shownUhid = mine.TXTUHID;
    BillDraft other = newBill("OTHER");
    ASSERT_EQ(SAVE(other).status, SaveStatus::Saved);   // bill 1, reference 1

    ASSERT_TRUE(db::exec(db::File::Data, "CREATE TEMP TRIGGER refuse_sum BEFORE INSERT ON DSALE "
                                         "BEGIN SELECT RAISE(ABORT, 'no summary'); END"));
    responder.clear();
    const SaveResult failed = SAVE(mine);
    ASSERT_TRUE(db::exec(db::File::Data, "DROP TRIGGER refuse_sum"));
    EXPECT_EQ(failed.status, SaveStatus::Failed);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("BILL IS NOT SAVED. ERROR ")) << responder.messages[0].toStdString();
    EXPECT_EQ(mine.txtkot, "1");
    EXPECT_EQ(mine.TXTREF, "1");
    EXPECT_EQ(mine.TXTUHID, shownUhid);
    EXPECT_EQ(mine.savedBillNo, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 2"), 0);

    responder.clear();
    const SaveResult r = SAVE(mine);
    ASSERT_EQ(r.status, SaveStatus::Saved);
    EXPECT_EQ(r.billNo, 2);
    EXPECT_EQ(responder.messages, QStringList{"BILL NO 1 / REF NO 1 WAS SAVED FROM ANOTHER COUNTER. THIS BILL IS "
                                              "SAVED AS BILL NO 2, REF NO 2"});
    EXPECT_EQ(mine.TXTUHID, BAR_CODE_CAL("2", mine.TXTRDT, "2", at, 1));
    EXPECT_EQ(storedRows("SELECT DISTINCT WT_NAME FROM SALES WHERE BILL_NO = 1"), QStringList{"OTHER"});
}

} // namespace

namespace {

// A proposed number found held at the save gives way to the next free one,
// and the operator is told what held it: a bill saved from another counter,
// or a report of another visit kept under the reference.
TEST_F(BillingTest, APassedOnSaveSaysWhatHeldTheNumbers)
{
    const struct {
        const char *what;
        const char *otherRef;   // another counter's bill saved first under this reference; none when empty
        QStringList reports;    // saved under reference 1 today
        const char *told;
        const char *otherBillNo = "";   // the number that bill was saved under; the proposed one when empty
    } cases[] = {
        {"another counter's bill", "1", {},
         "BILL NO 1 / REF NO 1 WAS SAVED FROM ANOTHER COUNTER. THIS BILL IS SAVED AS BILL NO 2, REF NO 2"},
        {"a descriptive report", "", {"INSERT INTO PERG_DT (REF_NO, REC_DT, P_NAME, PAD, S_CODE, TEST_V) "
                                      "VALUES (1, ?, 'GOPAL IYER', 'FNAC', 1, 'BENIGN')"},
         "REF NO 1 HOLDS A SAVED REPORT OF ANOTHER VISIT. THIS BILL IS SAVED AS BILL NO 1, REF NO 2"},
        {"another counter's bill number and a histopathology report", "5",
         {"INSERT INTO PERH_DT (REF_NO, REC_DT, P_NAME, PAD, S_CODE, TEST_V) "
          "VALUES (1, ?, 'GOPAL IYER', 'HISTOPATH', 1, 'LUMP')"},
         "BILL NO 1 WAS SAVED FROM ANOTHER COUNTER AND REF NO 1 HOLDS A SAVED REPORT OF ANOTHER VISIT. THIS BILL "
         "IS SAVED AS BILL NO 2, REF NO 6"},
        // Only what was taken is named.
        {"another counter's bill under another reference", "11", {},
         "BILL NO 1 WAS SAVED FROM ANOTHER COUNTER. THIS BILL IS SAVED AS BILL NO 2, REF NO 1"},
        {"another counter's bill under another number", "1", {},
         "REF NO 1 WAS SAVED FROM ANOTHER COUNTER. THIS BILL IS SAVED AS BILL NO 1, REF NO 2", "7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *table : {"SALES", "DSALE", "PERG_DT", "PERH_DT"})
            ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(table)));
        BillDraft mine = newBill("MINE");
        ASSERT_EQ(mine.txtkot, "1");
        ASSERT_EQ(mine.TXTREF, "1");
        if (*c.otherRef) {
            BillDraft other = newBill("OTHER");
            other.TXTREF = c.otherRef;
            if (*c.otherBillNo)
                other.txtkot = c.otherBillNo;
            ASSERT_EQ(SAVE(other).status, SaveStatus::Saved);
        }
        for (const QString &sql : c.reports)
            ASSERT_TRUE(db::exec(db::File::Data, sql, {db::isoDate(QDate::currentDate())})) << sql.toStdString();
        responder.clear();
        const SaveResult r = SAVE(mine);
        ASSERT_EQ(r.status, SaveStatus::Saved) << r.error.toStdString();
        EXPECT_TRUE(r.renumbered);
        EXPECT_EQ(responder.messages, QStringList{QString::fromLatin1(c.told)});
        EXPECT_EQ(storedRows("SELECT BILL_NO || '/' || DREF FROM DSALE WHERE NAME = 'MINE'"),
                  QStringList{QString::number(r.billNo) + "/" + mine.TXTREF});
    }
}

} // namespace

namespace {

// Tries, as each message is said, whether another counter can write to the
// data file at once; records the messages said while it could not.
class WriteTriedWhileTold : public ScriptedResponder {
public:
    QStringList saidUnderLock;
    void message(const QString &text) override
    {
        ScriptedResponder::message(text);
        OtherConnection desk(db::dataPath(), 0);
        if (desk.exec("BEGIN IMMEDIATE") && desk.exec("UPDATE RPTSS SET D_BCP_SHOW = D_BCP_SHOW"))
            desk.exec("ROLLBACK");
        else
            saidUnderLock << text;
    }
};

} // namespace

// A bill refused on save because another bill holds its typed reference, or
// its typed number, is told so with nothing written and no write held: the
// other counters keep saving while the message is up.
TEST_F(BillingTest, ARefusedSaveIsToldWithNoWriteHeld)
{
    BillDraft first = newBill("FIRST PATIENT");
    ASSERT_EQ(SAVE(first).status, SaveStatus::Saved);
    const struct {
        const char *what;
        bool typedRef;   // else the bill number typed
        QString told;
    } cases[] = {
        {"reference", true, "REF NO ALREADY EXSIST PLEASE ENTER ANOTHER REF NO"},
        {"bill number", false, "BILL NO " + first.txtkot + " BELONGS TO ANOTHER BILL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BillDraft second = newBill("SECOND PATIENT");
        if (c.typedRef)
            second.TXTREF = first.TXTREF;
        else
            second.txtkot = first.txtkot;
        WriteTriedWhileTold told;
        setDialogResponder(&told);
        const SaveResult r = SAVE(second);
        setDialogResponder(&responder);
        EXPECT_EQ(r.status, SaveStatus::Refused);
        ASSERT_EQ(told.messages.size(), 1);
        EXPECT_TRUE(told.messages[0].startsWith(c.told)) << told.messages[0].toStdString();
        EXPECT_EQ(told.saidUnderLock, QStringList{});
        EXPECT_EQ(storedRows("SELECT COUNT(*) FROM SALES WHERE WT_NAME = 'SECOND PATIENT'"), QStringList{"0"});
    }
}
