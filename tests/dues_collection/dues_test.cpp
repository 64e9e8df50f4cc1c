#include "billing_save/billing_fixture.h"

#include "billing/bill_edit.h"
#include "dues/dues_collection.h"
#include "dues/record_purge.h"
#include "data/process_values.h"
#include "common/screens.h"
#include "support/keys.h"
#include "support/other_connection.h"

using namespace billing;

namespace {

class DuesTest : public BillingTest {
protected:
    void SetUp() override
    {
        BillingTest::SetUp();
        setSetting("D_EDFM", 1);
    }

    // Net 690 (650 less 10, charge 50), paid 400 at billing: 290 due.
    void saveBill(qint64 billNo, const QDate &day, const QString &name = "RAVI KUMAR")
    {
        BillDraft d = newBill(name);
        d.txtkot = QString::number(billNo);
        d.TXTREF = QString::number(billNo);
        d.TXTRDT = day.toString("dd/MM/yyyy");
        withLipidProfile(d);
        ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    }

    template <class T> T *loaded(const QString &ref)
    {
        T *s = openScreen<T>();
        s->TXTREF->setFocus();
        s->TXTREF->setText(ref);
        pressEnter(s->TXTREF);
        flushEvents();
        return s;
    }

    void collect(FRMDUECOL *s, const QString &amount)
    {
        s->TXTAMT->setFocus();
        s->TXTAMT->clear();
        typeText(s->TXTAMT, amount);
        pressEnter(s->TXTAMT);
        EXPECT_EQ(focused(), s->TXTRECDT);
        pressEnter(s->TXTRECDT);
        EXPECT_EQ(focused(), s->CMDSAVE);
        s->CMDSAVE->click();
    }

    static QStringList receipts()
    {
        return storedRows("SELECT DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE FROM RECEIVE ORDER BY rowid");
    }
};

// A collection back-dated on one bill, then the next bill: RECEIVED ON is
// today's date again. A date before the bill's date, or after today, is
// refused with a message and nothing is stored.
TEST_F(DuesTest, ReceivedOnStartsAtTodayForEachBillAndStaysWithinTheBill)
{
    setSetting("D_REF_DT", 0);
    const QDate today = QDate::currentDate();
    const QString shown = today.toString("dd/MM/yyyy");
    saveBill(1, today.addDays(-30));
    saveBill(2, today.addDays(-3), "SITA");
    FRMDUECOL *s = loaded<FRMDUECOL>("1");
    ASSERT_TRUE(s->hasBill());
    EXPECT_EQ(s->TXTRECDT->text(), shown);
    s->TXTRECDT->setDate(today.addDays(-28));
    collect(s, "100");
    EXPECT_EQ(responder.messages.last(), "AMOUNT RECEIVED IS SAVED. DUE NOW 190.00");
    EXPECT_EQ(s->TXTRECDT->text(), today.addDays(-28).toString("dd/MM/yyyy"));   // the same bill, shown again

    s->TXTREF->setFocus();
    s->TXTREF->setText("2");
    pressEnter(s->TXTREF);
    flushEvents();
    ASSERT_EQ(s->loaded.BILL_NO, 2);
    EXPECT_EQ(s->TXTRECDT->text(), shown);

    const QStringList before = receipts();
    for (const QDate &day : {today.addDays(-4), today.addDays(1)}) {
        responder.clear();
        s->TXTRECDT->setDate(day);
        collect(s, "50");
        ASSERT_EQ(responder.messages.size(), 1);
        const QString expected = day < today
                                     ? "RECEIVED ON " + day.toString("dd/MM/yyyy") + " IS BEFORE THE BILL DATE "
                                           + today.addDays(-3).toString("dd/MM/yyyy") + ": NOTHING IS SAVED"
                                     : "RECEIVED ON " + day.toString("dd/MM/yyyy") + " IS AFTER TODAY: NOTHING IS SAVED";
        EXPECT_EQ(responder.messages.last(), expected);
        EXPECT_EQ(receipts(), before);
        EXPECT_EQ(s->LBL_DUE_NOW->text(), "290.00");
    }
    EXPECT_EQ(receipts().size(), 1);
    EXPECT_TRUE(receipts().first().contains(db::isoDate(today.addDays(-28))));
}

// Collections of 100 then 50: RECEIVE rows, the bill's due, and what the
// bill edit screen then shows and keeps.
TEST_F(DuesTest, CollectionsAreRecordedAndCounted)
{
    const QDate today = QDate::currentDate();
    saveBill(1, today);
    FRMDUECOL *s = loaded<FRMDUECOL>("1");
    ASSERT_TRUE(s->hasBill());
    EXPECT_FALSE(s->txtname->isEnabled());
    EXPECT_FALSE(s->grid->MF2->isEnabled());
    EXPECT_TRUE(s->txtpay->isReadOnly());
    EXPECT_EQ(s->txtpay->text(), "400");
    EXPECT_EQ(s->LBL_COLLECTED->text(), ".00");
    EXPECT_EQ(s->LBL_DUE_NOW->text(), "290.00");
    EXPECT_TRUE(pv().CUR_TEST_NAME.isEmpty());

    collect(s, "100");
    EXPECT_EQ(responder.messages.last(), "AMOUNT RECEIVED IS SAVED. DUE NOW 190.00");
    collect(s, "50");
    EXPECT_EQ(responder.messages.last(), "AMOUNT RECEIVED IS SAVED. DUE NOW 140.00");
    const QString iso = db::isoDate(today);
    EXPECT_EQ(receipts(), (QStringList{"1|1|" + iso + "|" + iso + "|RAVI KUMAR|100",
                                       "1|1|" + iso + "|" + iso + "|RAVI KUMAR|50"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 1 AND DUE_AMT = 140"), 3);
    EXPECT_EQ(s->LBL_COLLECTED->text(), "150.00");
    EXPECT_EQ(s->LBL_DUE_NOW->text(), "140.00");
    s->closeScreen();
    flushEvents();

    // The bill edit screen counts the collections, and its save keeps them.
    FRMBILLed *e = loaded<FRMBILLed>("1");
    EXPECT_EQ(e->LBL_TOT_AMT_PAID->text(), "TOTAL AMOUNT PAID  Rs.550/=");
    EXPECT_EQ(e->lbldue->text(), "140.00");
    responder.clear();
    responder.answer({false});   // PRINT BILL
    e->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 1 AND DUE_AMT = 140"), 3);
    EXPECT_EQ(db::number(readBack::scalar(db::File::Data, "SELECT DUES FROM DSALE WHERE BILL_NO = 1")), 290);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RECEIVE"), 2);
}

// References start again each day: two bills of one reference, yesterday's
// and today's. A collection on either changes its own due only; the other
// bill keeps every stored value and its 290 due to the paisa.
TEST_F(DuesTest, CollectionTouchesItsOwnBillOnlyWhenAReferenceRecursOnAnotherDay)
{
    const QDate today = QDate::currentDate();
    struct Case {
        const char *what;
        QString ref;
        qint64 yesterdays, todays, collected, other;
    };
    const Case cases[] = {
        {"yesterday's bill collected", "1", 21, 22, 21, 22},
        {"today's bill collected", "2", 23, 24, 24, 23},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto &[billNo, day] : {std::pair{c.yesterdays, today.addDays(-1)}, std::pair{c.todays, today}}) {
            BillDraft d = newBill(QStringLiteral("PATIENT %1").arg(billNo));
            d.txtkot = QString::number(billNo);
            d.TXTREF = c.ref;
            d.TXTRDT = day.toString("dd/MM/yyyy");
            d.TXTMDT = d.TXTRDT;
            withLipidProfile(d);
            ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
        }
        const QStringList other = dump(c.other);
        ASSERT_EQ(other.size(), 4);   // three lines and the summary

        const LoadResult found = loadBillByNumber(c.collected);
        ASSERT_EQ(found.status, LoadStatus::Found);
        ASSERT_EQ(found.bill.DREF, c.ref);
        const dues::CollectResult r = dues::collectDue(found.bill, "100.50", today.toString("dd/MM/yyyy"));
        ASSERT_EQ(r.status, dues::CollectStatus::Saved) << r.message.toStdString();
        EXPECT_EQ(r.newDue, 189.5);

        EXPECT_EQ(dues::dueOf(loadBillByNumber(c.collected).bill), 189.5);
        EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = ? AND DUE_AMT = 189.5", {c.collected}), 3);
        EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = ? AND DUE_AMT = 290", {c.other}), 3);
        EXPECT_EQ(dues::dueOf(loadBillByNumber(c.other).bill), 290);
        EXPECT_EQ(dump(c.other), other);
    }
}

TEST_F(DuesTest, RefusedCollectionsWriteNothing)
{
    saveBill(1, QDate::currentDate());
    FRMDUECOL *s = loaded<FRMDUECOL>("1");
    for (const char *amount : {"0", "-5", "abc", "99999999999999999999", "291", ""}) {
        responder.clear();
        collect(s, amount);
        ASSERT_EQ(responder.messages.size(), 1) << amount;
        EXPECT_FALSE(responder.messages[0].startsWith("AMOUNT RECEIVED IS SAVED")) << amount;
        EXPECT_EQ(focused(), s->TXTAMT) << amount;
    }
    responder.clear();
    s->TXTRECDT->setText("31/02/2024");
    s->TXTAMT->setText("10");
    s->CMDSAVE->click();
    EXPECT_EQ(responder.messages, QStringList{"DATE IS NOT CORRECT"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM RECEIVE"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE DUE_AMT = 290"), 3);

    // A cancelled bill takes no collection; nor does a screen with no bill.
    LoadedBill bill = loadBillByNumber(1).bill;
    bill.cancelled = true;
    EXPECT_EQ(dues::collectDue(bill, "10", "01/01/2024").status, dues::CollectStatus::Refused);
    EXPECT_EQ(dues::collectDue(LoadedBill{}, "10", "01/01/2024").status, dues::CollectStatus::Refused);

    // A failing write leaves both tables as they were.
    ASSERT_TRUE(db::exec(db::File::Data, "CREATE TEMP TRIGGER refuse_due BEFORE UPDATE ON SALES "
                                         "BEGIN SELECT RAISE(ABORT, 'no room'); END"));
    responder.clear();
    s->TXTRECDT->setDate(QDate::currentDate());
    s->TXTAMT->setText("10");
    s->CMDSAVE->click();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("THE AMOUNT IS NOT SAVED. ERROR "));
    EXPECT_TRUE(responder.messages[0].contains("no room"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM RECEIVE"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE DUE_AMT = 290"), 3);
    ASSERT_TRUE(db::exec(db::File::Data, "DROP TRIGGER refuse_due"));
}

// The purge takes the range's bills with their results, notes, collections
// and dues bills; everything outside the range stays.
TEST_F(DuesTest, PurgeDeletesOnlyTheRange)
{
    const QDate today = QDate::currentDate();
    const std::vector<std::pair<qint64, int>> bills = {{1, -10}, {2, -4}, {3, -2}, {4, 0}};
    for (const auto &[no, days] : bills) {
        saveBill(no, today.addDays(days), QStringLiteral("P%1").arg(no));
        const QString day = db::isoDate(today.addDays(days));
        // Results saved on another date than the bill's.
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO PER_DT (REF_NO, REC_DT, BILL_NO, TEST_V) VALUES (?,?,?,?)",
                             {no, db::isoDate(today), no, "12"}));
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNOTE_PER (DNT1, DREF, BILL_NO) VALUES (?,?,?)",
                             {"NOTE", QString::number(no), no}));
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) VALUES (?,?,?,?,?,?)",
                             {no, QString::number(no), db::isoDate(today), day, "P", 10}));
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DUES_REC (BILL_NO, BILL_DT, DUES) VALUES (?,?,?)",
                             {no, day, 290}));
    }
    FRMDELREC *s = openScreen<FRMDELREC>();
    s->TXTDT1->setDate(today.addDays(-5));
    s->TXTDT2->setDate(today.addDays(-1));
    responder.answer({true});
    s->Command1->click();
    ASSERT_EQ(responder.questions.size(), 1);
    EXPECT_EQ(responder.messages, QStringList{"2 BILLS DELETED"});
    EXPECT_EQ(pv().RPT_FROM_DT, today.addDays(-5).toString("dd/MM/yyyy"));
    EXPECT_EQ(pv().RPT_TO_DT, today.addDays(-1).toString("dd/MM/yyyy"));
    for (const char *table : {"SALES", "DSALE", "PER_DT", "DNOTE_PER", "DUES_REC"}) {
        const QString kept = QStringLiteral("SELECT GROUP_CONCAT(DISTINCT BILL_NO) FROM (SELECT BILL_NO FROM %1 "
                                            "ORDER BY BILL_NO)")
                                 .arg(QLatin1String(table));
        EXPECT_EQ(db::text(readBack::scalar(db::File::Data, kept)), "1,4") << table;
    }
    EXPECT_EQ(db::text(readBack::scalar(db::File::Data, "SELECT GROUP_CONCAT(DREC_NO) FROM RECEIVE")), "1,4");

    // No: nothing goes. A failure: nothing goes and the reason is shown.
    responder.clear();
    s->TXTDT1->setDate(today.addDays(-30));
    s->TXTDT2->setDate(today);
    responder.answer({false});
    s->Command1->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), 2);
    ASSERT_TRUE(db::exec(db::File::Data, "CREATE TRIGGER refuse_purge BEFORE DELETE ON DSALE "
                                         "BEGIN SELECT RAISE(ABORT, 'held'); END"));
    responder.clear();
    responder.answer({true});
    s->Command1->click();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("RECORDS ARE NOT DELETED. ERROR "));
    for (const char *table : {"SALES", "DSALE", "PER_DT", "DNOTE_PER", "DUES_REC", "RECEIVE"})
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 0) << table;
    EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RECEIVE"), 2);
    ASSERT_TRUE(db::exec(db::File::Data, "DROP TRIGGER refuse_purge"));
}

} // namespace

// A bill of the range goes with its lines, results, collections and the
// range's descriptive reports; its histopathology report stays (only the next
// save of its reference replaces it), as does everything of the next day. A
// collection of a bill deleted earlier, dated in the range, goes too.
TEST_F(DuesTest, PurgeTakesEveryKindOfResultAndKeepsHistopathologyReports)
{
    const QDate today = QDate::currentDate();
    const QDate inRange = today.addDays(-3), nextDay = today.addDays(-1);
    saveBill(1, inRange, "P1");
    saveBill(2, nextDay, "P2");
    for (const auto &[ref, day] : std::vector<std::pair<int, QDate>>{{1, inRange}, {2, nextDay}}) {
        for (const char *table : {"PERG_DT", "PERH_DT"})
            ASSERT_TRUE(db::exec(db::File::Data,
                                 QStringLiteral("INSERT INTO %1 (REF_NO, REC_DT, PAD, TEST_V) VALUES (?, ?, 'X', 'Y')")
                                     .arg(QLatin1String(table)),
                                 {ref, db::isoDate(day)}));
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO PER_DT (REF_NO, REC_DT, BILL_NO, TEST_V) VALUES (?,?,?,?)",
                             {ref, db::isoDate(day), ref, "12"}));
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) VALUES (?,?,?,?,?,?)",
                             {ref, QString::number(ref), db::isoDate(today), db::isoDate(day), "P", 10}));
        // A collection of a bill no longer stored (deleted earlier).
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) VALUES (?,?,?,?,?,?)",
                             {900 + ref, QString::number(900 + ref), db::isoDate(today), db::isoDate(day), "GONE", 5}));
    }
    const dues::PurgeResult r = dues::purgeRecords(inRange.addDays(-1), inRange.addDays(1));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.bills, 1);
    EXPECT_EQ(storedRows("SELECT REF_NO, REC_DT FROM PERH_DT ORDER BY REF_NO"),
              QStringList({"1|" + db::isoDate(inRange), "2|" + db::isoDate(nextDay)}));
    EXPECT_EQ(storedRows("SELECT REF_NO, REC_DT FROM PERG_DT"), QStringList{"2|" + db::isoDate(nextDay)});
    EXPECT_EQ(storedRows("SELECT DISTINCT BILL_NO FROM PER_DT"), QStringList{"2"});
    EXPECT_EQ(storedRows("SELECT DREC_NO FROM RECEIVE ORDER BY DREC_NO"), QStringList({"2", "902"}));
    EXPECT_EQ(storedRows("SELECT DISTINCT BILL_NO FROM SALES"), QStringList{"2"});
    EXPECT_EQ(storedRows("SELECT BILL_NO FROM DSALE"), QStringList{"2"});
}

// Two counters collect on one bill: the second one's amount is checked
// against the due as stored when it saves, not as it was shown; refused, it
// is told why and shown the bill as now stored.
TEST_F(DuesTest, TwoCountersCannotCollectMoreThanTheDue)
{
    saveBill(1, QDate::currentDate());   // 290 due
    FRMDUECOL *s = loaded<FRMDUECOL>("1");
    ASSERT_EQ(s->LBL_DUE_NOW->text(), "290.00");

    // The other counter, its own connection, collects 200 meanwhile.
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other_counter");
        other.setDatabaseName(db::dataPath());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("BEGIN IMMEDIATE"));
        ASSERT_TRUE(q.exec("INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) "
                           "SELECT BILL_NO, DREF, BILL_DT, BILL_DT, WT_NAME, 200 FROM SALES WHERE BILL_NO = 1 LIMIT 1"));
        ASSERT_TRUE(q.exec("UPDATE SALES SET DUE_AMT = 90 WHERE BILL_NO = 1"));
        ASSERT_TRUE(q.exec("COMMIT"));
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase("other_counter");

    responder.clear();
    collect(s, "150");
    EXPECT_EQ(responder.messages, QStringList{"THIS BILL WAS COLLECTED ON ANOTHER COUNTER MEANWHILE: NOTHING IS "
                                              "SAVED. IT IS SHOWN AGAIN AS NOW STORED (DUE NOW 90.00)"});
    EXPECT_EQ(count("SELECT SUM(DUES_RECE) FROM RECEIVE WHERE DREC_NO = 1"), 200);
    EXPECT_EQ(storedRows("SELECT DISTINCT DUE_AMT FROM SALES WHERE BILL_NO = 1"), QStringList{"90"});
    // The screen shows the bill as stored now: paid 400 at billing and 200
    // since, 90 due.
    EXPECT_EQ(s->LBL_COLLECTED->text(), "200.00");
    EXPECT_EQ(s->LBL_DUE_NOW->text(), "90.00");
    EXPECT_EQ(s->lbldue->text(), "90.00");
    EXPECT_EQ(s->LBL_TOT_AMT_PAID->text(), "TOTAL AMOUNT PAID  Rs.600/=");
    EXPECT_EQ(focused(), s->TXTAMT);
    EXPECT_TRUE(s->TXTAMT->text().isEmpty());

    // Shown as stored, more than the due is refused as such.
    responder.clear();
    collect(s, "100");
    EXPECT_EQ(responder.messages, QStringList{"THE AMOUNT IS MORE THAN THE DUE (90.00)"});

    responder.clear();
    collect(s, "90");
    EXPECT_EQ(responder.messages, QStringList{"AMOUNT RECEIVED IS SAVED. DUE NOW .00"});
    EXPECT_EQ(count("SELECT SUM(DUES_RECE) FROM RECEIVE WHERE DREC_NO = 1"), 290);
    EXPECT_EQ(storedRows("SELECT DISTINCT DUE_AMT FROM SALES WHERE BILL_NO = 1"), QStringList{"0"});
}

// The collection's save finds its bill as it was shown: with its net
// changed, a collection recorded, the bill cancelled (on every line, or with
// a line marked printed since), or the bill deleted and its number taken by
// another patient on the other counter's connection meanwhile, an amount
// well within the due is refused, told what changed, and nothing is stored.
TEST_F(DuesTest, TheCollectionFindsItsBillAsShown)
{
    const struct {
        const char *what;
        QStringList statements;
        bool newPatient;
        const char *told;
        const char *dueShown;   // empty: the bill is gone from the screen; null: not looked at
    } cases[] = {
        {"net",
         {"UPDATE SALES SET DISCP = 60, DISCOUNT = 60 WHERE BILL_NO = 1",
          "UPDATE DSALE SET DISCOUNT = 60, NET_AMOUNT = 640, DUES = 240 WHERE BILL_NO = 1"},
         false,
         "THIS BILL WAS CHANGED ON ANOTHER COUNTER MEANWHILE: NOTHING IS SAVED. IT IS SHOWN AGAIN AS NOW STORED "
         "(DUE NOW 240.00)",
         "240.00"},
        {"collected",
         {"INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) "
          "SELECT BILL_NO, DREF, BILL_DT, BILL_DT, WT_NAME, 20 FROM SALES WHERE BILL_NO = 1 LIMIT 1"},
         false,
         "THIS BILL WAS COLLECTED ON ANOTHER COUNTER MEANWHILE: NOTHING IS SAVED. IT IS SHOWN AGAIN AS NOW STORED "
         "(DUE NOW 270.00)",
         "270.00"},
        {"cancelled at bill edit",
         {"UPDATE SALES SET AMOUNT = 0, RPT_REM = 'CANCELLED' WHERE BILL_NO = 1"},
         false,
         "THIS BILL WAS CANCELLED ON ANOTHER COUNTER: NOTHING IS SAVED",
         nullptr},
        {"cancelled at the cancel screen, a line printed since",
         {"UPDATE SALES SET RPT_REM = 'CANCELLED' WHERE BILL_NO = 1",
          "UPDATE SALES SET RPT_REM = ' (------ PRINTED ------) ' WHERE BILL_NO = 1 AND SL = 1"},
         false,
         "THIS BILL WAS CANCELLED ON ANOTHER COUNTER: NOTHING IS SAVED",
         nullptr},
        {"number taken",
         {"DELETE FROM SALES WHERE BILL_NO = 1", "DELETE FROM DSALE WHERE BILL_NO = 1"},
         true,
         "BILL NO 1 (RAVI KUMAR) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS LOADED, AND ITS NUMBER NOW BELONGS TO "
         "ANOTHER BILL (SUNITA DEVI, REF NO 1): NOTHING IS SAVED",
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        saveBill(1, QDate::currentDate());   // 290 due
        FRMDUECOL *s = loaded<FRMDUECOL>("1");
        ASSERT_EQ(s->LBL_DUE_NOW->text(), "290.00");
        {
            OtherConnection other(db::dataPath(), 5000);
            for (const QString &sql : c.statements)
                ASSERT_TRUE(other.exec(sql)) << sql.toStdString();
        }
        if (c.newPatient) {
            BillDraft d = newBill("SUNITA DEVI");
            d.txtkot = "1";
            d.TXTREF = "1";
            d.TXTUHID = "UH-SUNITA";
            withLipidProfile(d);
            ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
        }
        const QStringList before = receipts();
        responder.clear();
        collect(s, "50");
        EXPECT_EQ(responder.messages, QStringList{c.told});
        EXPECT_EQ(receipts(), before);
        if (!c.dueShown) {
            // Cancelled: a second try is refused too.
            responder.clear();
            collect(s, "50");
            ASSERT_EQ(responder.messages.size(), 1);
            EXPECT_NE(responder.messages[0].left(24), "AMOUNT RECEIVED IS SAVED");
            EXPECT_EQ(receipts(), before);
        } else if (QString(c.dueShown).isEmpty()) {
            EXPECT_FALSE(s->hasBill());
            // Nothing of the gone bill's patient or tests stays.
            for (QLineEdit *box : {s->txtname, s->TXTREF, s->txtmob, s->TXTUHID, s->txtmr, s->txtage, s->txtyfm,
                                   s->TXTINV, s->TXTINVD})
                EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
            EXPECT_EQ(s->grid->MF2->textMatrix(1, 1), "");
            EXPECT_EQ(s->LBL_DUE_NOW->text(), "");
        } else {
            EXPECT_EQ(s->LBL_DUE_NOW->text(), c.dueShown);
            EXPECT_EQ(focused(), s->TXTAMT);
        }
        s->closeScreen();
        closeScreens();
        for (const char *table : {"SALES", "DSALE", "RECEIVE"})
            ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(table)));
    }
}

// While the bill is open here for a collection, the other counter corrects
// the patient's name on its bill edit screen, or saves the bill there again
// with nothing changed as another user, or a report of it is printed: the
// correction is told as a change and the bill shown as stored, nothing
// saved; the others change nothing of the bill and the collection is saved.
TEST_F(DuesTest, CollectionAfterACorrectionOrAReprintElsewhere)
{
    const struct {
        const char *what;
        const char *name;   // the bill edit screen's name box; null: a report printed
        const char *told;
    } cases[] = {
        {"name corrected", "RAVI KUMAR SHARMA",
         "THIS BILL WAS CHANGED ON ANOTHER COUNTER MEANWHILE: NOTHING IS SAVED. IT IS SHOWN AGAIN AS NOW STORED "
         "(DUE NOW 290.00)"},
        {"reprinted", "", "AMOUNT RECEIVED IS SAVED. DUE NOW 240.00"},
        {"report printed", nullptr, "AMOUNT RECEIVED IS SAVED. DUE NOW 240.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        saveBill(1, QDate::currentDate());   // 290 due
        FRMDUECOL *s = loaded<FRMDUECOL>("1");
        ASSERT_EQ(s->LBL_DUE_NOW->text(), "290.00");
        if (c.name) {
            const QString hereUser = pv().CUR_USER_NAME;
            storedAs("SADM", "COUNTER B");   // who edits bills on the other counter
            pv().CUR_USER_NAME = "COUNTER B";
            FRMBILLed *b = loaded<FRMBILLed>("1");
            ASSERT_TRUE(b->hasBill());
            if (*c.name)
                b->txtname->setText(c.name);
            responder.clear();
            responder.answer({false});   // PRINT BILL
            b->Command3->click();
            flushEvents();
            pv().CUR_USER_NAME = hereUser;
            ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            b->closeScreen();
            flushEvents();
            ASSERT_EQ(openScreen<FRMDUECOL>(), s);   // back to the collection, as it was left
            ASSERT_TRUE(s->hasBill());
        } else {
            OtherConnection other(db::dataPath(), 5000);
            ASSERT_TRUE(other.exec("UPDATE SALES SET RPT_REM = ' (------ PRINTED ------) ' WHERE BILL_NO = 1"));
        }
        const QStringList before = receipts();
        responder.clear();
        collect(s, "50");
        EXPECT_EQ(responder.messages, QStringList{c.told});
        if (c.name && *c.name) {
            EXPECT_EQ(receipts(), before);
            EXPECT_TRUE(s->hasBill());
            EXPECT_EQ(s->txtname->text(), c.name);
            EXPECT_EQ(s->LBL_DUE_NOW->text(), "290.00");
        } else {
            EXPECT_EQ(count("SELECT SUM(DUES_RECE) FROM RECEIVE WHERE DREC_NO = 1"), 50);
        }
        s->closeScreen();
        closeScreens();
        for (const char *table : {"SALES", "DSALE", "RECEIVE"})
            ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(table)));
    }
}

// The reference typed into the box the screen opens with finds that bill:
// nothing left in the box joins the typed number.
TEST_F(DuesTest, TypedReferenceFindsTheBill)
{
    saveBill(1, QDate::currentDate());
    FRMDUECOL *s = openScreen<FRMDUECOL>();
    ASSERT_EQ(focused(), s->TXTREF);
    typeIntoFocus("1");
    EXPECT_EQ(s->TXTREF->text(), "1");
    enterOnFocus();
    flushEvents();
    ASSERT_TRUE(s->hasBill());
    EXPECT_EQ(s->loaded.BILL_NO, 1);
    EXPECT_EQ(focused(), s->TXTAMT);
}

// Before a save Esc asks to leave, No being its default. After a save Esc or
// Shift+Tab on a button brings the operator back to the bill date for the
// next bill, where Esc asks to leave; Tab still goes on from the buttons to
// QUIT, which asks and shows the utilities list.
TEST_F(DuesTest, LeavableByKeysAfterASave)
{
    saveBill(1, QDate::currentDate());
    FRMDUECOL *s = loaded<FRMDUECOL>("1");
    for (QWidget *w : std::initializer_list<QWidget *>{s->TXTAMT, s->TXTRECDT, s->CMDSAVE}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->setFocus();
        responder.clear();
        responder.answerDefault();   // a bare Enter
        pressEsc(w);
        flushEvents();
        EXPECT_EQ(responder.defaultNoQuestions, QStringList{"DO WANT TO QUIT "});
        EXPECT_TRUE(screens().isOpen<FRMDUECOL>());
    }
    collect(s, "100");
    ASSERT_EQ(focused(), s->CMDPRINT);
    for (QPushButton *b : {s->CMDSAVE, s->CMDPRINT, s->CMDPREVIEW}) {
        for (const auto &[key, mods] : {std::pair{Qt::Key_Escape, Qt::NoModifier},
                                        std::pair{Qt::Key_Backtab, Qt::ShiftModifier}}) {
            SCOPED_TRACE(b->text().toStdString() + (key == Qt::Key_Escape ? " Esc" : " Shift+Tab"));
            b->setFocus();
            responder.clear();
            pressKey(b, key, mods);
            flushEvents();
            EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
            EXPECT_EQ(focused(), s->TXTRDT);
        }
    }
    responder.clear();
    responder.answerDefault();
    pressEsc(s->TXTRDT);
    flushEvents();
    EXPECT_EQ(responder.defaultNoQuestions, QStringList{"DO WANT TO QUIT "});
    EXPECT_TRUE(screens().isOpen<FRMDUECOL>());

    int shown = 0;
    const auto saved = FRMDUECOL::showUtilities;
    FRMDUECOL::showUtilities = [&shown] { ++shown; };
    s->CMDPRINT->setFocus();
    pressTab(s->CMDPRINT);
    EXPECT_EQ(focused(), s->CMDPREVIEW);
    responder.clear();
    responder.answer({true});
    pressTab(s->CMDPREVIEW);
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMDUECOL>());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(responder.questions, QStringList{"DO WANT TO QUIT "});
    FRMDUECOL::showUtilities = saved;
}

// Esc in the bill date asks to leave; Yes leaves for the main menu.
TEST_F(DuesTest, EscInTheDateLeaves)
{
    int mainMenu = 0;
    const auto saved = BillScreen::showMainMenu;
    BillScreen::showMainMenu = [&mainMenu] { ++mainMenu; };
    FRMDUECOL *s = openScreen<FRMDUECOL>();
    s->TXTRDT->setFocus();
    responder.clear();
    responder.answer({true});
    pressEsc(s->TXTRDT);
    flushEvents();
    EXPECT_EQ(responder.defaultNoQuestions, QStringList{"DO WANT TO QUIT "});
    EXPECT_FALSE(screens().isOpen<FRMDUECOL>());
    EXPECT_EQ(mainMenu, 1);
    BillScreen::showMainMenu = saved;
}

namespace {

// After a collection is saved the operator goes back to the reference box
// by keys and types the next reference: it takes the place of the one shown,
// and that bill is found.
TEST_F(DuesTest, NextReferenceTypedAfterASave)
{
    saveBill(1, QDate::currentDate());
    saveBill(2, QDate::currentDate(), "SITA DEVI");
    FRMDUECOL *s = loaded<FRMDUECOL>("1");
    ASSERT_TRUE(s->hasBill());
    collect(s, "90");
    ASSERT_EQ(responder.messages, QStringList{"AMOUNT RECEIVED IS SAVED. DUE NOW 200.00"});
    ASSERT_EQ(focused(), s->CMDPRINT);
    EXPECT_EQ(s->TXTREF->text(), "1");
    pressEsc(s->CMDPRINT);
    flushEvents();
    ASSERT_EQ(focused(), s->TXTRDT);
    enterOnFocus();
    flushEvents();
    ASSERT_EQ(focused(), s->TXTREF);
    typeIntoFocus("2");
    EXPECT_EQ(s->TXTREF->text(), "2");
    responder.clear();
    enterOnFocus();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    ASSERT_TRUE(s->hasBill());
    EXPECT_EQ(s->loaded.BILL_NO, 2);
    EXPECT_EQ(s->txtname->text(), "SITA DEVI");
}

} // namespace
