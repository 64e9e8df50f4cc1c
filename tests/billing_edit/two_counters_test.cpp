// Two counters on one application folder: a bill loaded on one counter is
// never saved, cancelled or deleted over what the other counter stored since
// the load, and a bill number typed after the unlock never takes another
// patient's bill.
#include "billing_edit/two_counters_fixture.h"

#include "billing/bill_cancel.h"
#include "billing/bill_delete.h"
#include "billing/bill_edit.h"
#include "billing/bill_entry.h"
#include "billing/bill_modify.h"
#include "common/screens.h"
#include "data/passwords.h"
#include "support/bill_by_keys.h"
#include "support/keys.h"
#include "support/other_connection.h"

using namespace billing;

namespace {

// Counter A adds a test on the bill modify screen and saves; counter B, which
// loaded the bill on the bill edit screen before that, changes the discount
// and saves: refused, told what changed and shown the stored bill, A's test
// stays. Typed again on the bill as shown, B's discount is saved with it.
TEST_F(TwoCounters, ModifyAfterAnotherModifyIsRefusedAndShowsTheStoredBill)
{
    firstBill();
    FRMBILLE *a = openOnBill<FRMBILLE>("1");
    FRMBILLed *b = openOnBill<FRMBILLed>("1");
    ASSERT_EQ(b->txtdisp->text(), "12.5");

    addQuartz(a, 3);
    responder.clear();
    a->Command6->click();   // PRINT PREVIEW
    flushEvents();
    ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    const QStringList afterA = dump(1);
    ASSERT_EQ(items(1), (QStringList{"COMPLETE BLOOD COUNT", "ERYTHROCYTE SEDIMENTATION RATE", "QUARTZ PROFILE"}));

    b->txtdisp->setText("20");
    responder.clear();
    b->Command3->click();   // PRINT
    flushEvents();
    EXPECT_EQ(responder.messages,
              QStringList{"THIS BILL WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS LOADED (ITS TESTS, ITS AMOUNTS): "
                          "NOTHING IS SAVED. THE BILL IS SHOWN AS NOW STORED"});
    EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
    EXPECT_EQ(dump(1), afterA);
    // B shows the bill as A stored it.
    EXPECT_EQ(b->grid->MF2->textMatrix(3, 1), "QUARTZ PROFILE");
    EXPECT_EQ(b->txtdisp->text(), "12.5");
    EXPECT_EQ(b->LBLTOT->text(), "450.00");

    b->txtdisp->setText("20");
    responder.clear();
    responder.answer({false});   // PRINT BILL
    b->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(items(1), (QStringList{"COMPLETE BLOOD COUNT", "ERYTHROCYTE SEDIMENTATION RATE", "QUARTZ PROFILE"}));
    EXPECT_EQ(storedRows("SELECT DISCOUNT, NET_AMOUNT FROM DSALE WHERE BILL_NO = 1"), QStringList{"20|480"});
}

// A change stored through the other counter's own connection while the bill
// is open here (the discount and net, a test, the patient) refuses the save
// and says what changed; nothing of the screen is stored.
TEST_F(TwoCounters, ChangeOnAnotherConnectionRefusesTheSave)
{
    const struct {
        const char *what;
        QStringList statements;
        const char *told;
    } cases[] = {
        {"amounts",
         {"UPDATE SALES SET DISCP = 20, DISCOUNT = 20 WHERE BILL_NO = 1",
          "UPDATE DSALE SET DISCOUNT = 20, NET_AMOUNT = 380, DUES = 80 WHERE BILL_NO = 1"},
         "(ITS AMOUNTS)"},
        {"tests", {"DELETE FROM SALES WHERE BILL_NO = 1 AND SL = 2"}, "(ITS TESTS)"},
        {"patient", {"UPDATE SALES SET AGE = '43' WHERE BILL_NO = 1"}, "(ITS PATIENT OR DOCTOR DETAILS)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        firstBill();
        FRMBILLE *a = openOnBill<FRMBILLE>("1");
        {
            OtherConnection o = other();
            for (const QString &sql : c.statements)
                ASSERT_TRUE(o.exec(sql)) << sql.toStdString();
        }
        const QStringList stored = dump(1);
        a->txtname->setText("RAVI KUMAR SINGH");
        responder.clear();
        a->Command6->click();
        flushEvents();
        EXPECT_EQ(responder.messages,
                  QStringList{QStringLiteral("THIS BILL WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS LOADED %1: "
                                             "NOTHING IS SAVED. THE BILL IS SHOWN AS NOW STORED")
                                  .arg(c.told)});
        EXPECT_EQ(dump(1), stored);
        EXPECT_EQ(a->txtname->text(), "RAVI KUMAR");   // the stored bill is shown
        a->closeScreen();
        closeScreens();
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM SALES"));
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DSALE"));
    }
}

// A collection recorded on the other counter's connection between the load
// and the save: the save is refused and says so, the collection and the bill
// stay as stored, and the screen shows the due after it. Saved again then,
// the bill keeps the collection.
TEST_F(TwoCounters, ModifyAfterACollectionIsRefused)
{
    firstBill();
    FRMBILLE *a = openOnBill<FRMBILLE>("1");
    ASSERT_EQ(a->lbldue->text(), "87.50");
    collectElsewhere(1, 50, 37.5);
    const QStringList stored = dump(1);
    addQuartz(a, 3);
    responder.clear();
    a->Command6->click();
    flushEvents();
    EXPECT_EQ(responder.messages,
              QStringList{"WHAT WAS COLLECTED ON THIS BILL CHANGED ON ANOTHER COUNTER SINCE IT WAS LOADED (COLLECTED "
                          "THEN .00, NOW 50.00): NOTHING IS SAVED. THE BILL IS SHOWN AS NOW STORED"});
    EXPECT_EQ(dump(1), stored);
    EXPECT_EQ(count("SELECT SUM(DUES_RECE) FROM RECEIVE WHERE DREC_NO = 1"), 50);
    EXPECT_EQ(a->grid->MF2->textMatrix(3, 1), "NO");   // the added test was not stored
    EXPECT_EQ(a->lbldue->text(), "37.50");

    addQuartz(a, 3);
    responder.clear();
    a->Command6->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(count("SELECT SUM(DUES_RECE) FROM RECEIVE WHERE DREC_NO = 1"), 50);
    // 450 less 12.50 plus 50 is 487.50; 300 paid and 50 collected: 137.50.
    EXPECT_EQ(storedRows("SELECT DISTINCT DUE_AMT FROM SALES WHERE BILL_NO = 1"), QStringList{"137.5"});
}

// The bill is deleted on the other counter while it is open here, and a new
// patient's bill may take its freed number: the save is refused, says so,
// stores nothing and the screen lets the gone bill go.
TEST_F(TwoCounters, ModifyOfADeletedBillNeverTakesItsNumberBack)
{
    const struct {
        bool newPatient;
        const char *told;
    } cases[] = {
        {false, "BILL NO 1 (RAVI KUMAR) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS LOADED: NOTHING IS SAVED"},
        {true, "BILL NO 1 (RAVI KUMAR) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS LOADED, AND ITS NUMBER NOW "
               "BELONGS TO ANOTHER BILL (SUNITA DEVI, REF NO 1): NOTHING IS SAVED"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.told);
        firstBill();
        FRMBILLE *a = openOnBill<FRMBILLE>("1");
        {
            OtherConnection o = other();
            ASSERT_TRUE(o.exec("DELETE FROM SALES WHERE BILL_NO = 1"));
            ASSERT_TRUE(o.exec("DELETE FROM DSALE WHERE BILL_NO = 1"));
        }
        if (c.newPatient) {
            BillDraft n = newBill("SUNITA DEVI");
            n.TXTUHID = "UH-SUNITA";
            ASSERT_EQ(n.txtkot, "1");   // the freed number is the next one
            ASSERT_EQ(SAVE(n).status, SaveStatus::Saved);
        }
        const QStringList stored = dump(1);
        addQuartz(a, 3);
        responder.clear();
        a->Command6->click();
        flushEvents();
        EXPECT_EQ(responder.messages, QStringList{c.told});
        EXPECT_EQ(dump(1), stored);
        EXPECT_FALSE(a->hasBill());
        EXPECT_EQ(a->txtname->text(), "");
        a->closeScreen();
        closeScreens();
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM SALES"));
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DSALE"));
    }
}

// The delete and cancel screens act on the bill only as they found it: a
// collection recorded meanwhile refuses them; the bill stays and is shown
// as stored.
TEST_F(TwoCounters, DeleteAndCancelOfABillChangedMeanwhileAreRefused)
{
    firstBill();
    auto collectFifty = [this] {
        OtherConnection o = other();
        ASSERT_TRUE(o.exec("INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) "
                           "SELECT BILL_NO, DREF, BILL_DT, BILL_DT, WT_NAME, 50 FROM SALES WHERE BILL_NO = 1 LIMIT 1"));
    };
    FRMBILLD *d = openOnBill<FRMBILLD>("1");
    collectFifty();
    const QStringList stored = dump(1);
    responder.clear();
    responder.answer({true});   // DELETE BILL
    d->Command6->click();
    flushEvents();
    EXPECT_EQ(responder.messages,
              QStringList{"WHAT WAS COLLECTED ON THIS BILL CHANGED ON ANOTHER COUNTER SINCE IT WAS LOADED (COLLECTED "
                          "THEN .00, NOW 50.00): NOTHING IS DELETED. THE BILL IS SHOWN AS NOW STORED"});
    EXPECT_EQ(dump(1), stored);
    EXPECT_TRUE(d->hasBill());
    d->closeScreen();
    closeScreens();

    rm *c = openScreen<rm>();
    c->txtkot->setText("1");
    c->lookUp();
    ASSERT_TRUE(c->hasBill());
    collectFifty();
    responder.clear();
    responder.answer({true});   // CANCELLATION CONFIRMED
    c->Command3->click();
    flushEvents();
    EXPECT_EQ(responder.messages,
              QStringList{"WHAT WAS COLLECTED ON THIS BILL CHANGED ON ANOTHER COUNTER SINCE IT WAS LOADED (COLLECTED "
                          "THEN 50.00, NOW 100.00): NOTHING IS CANCELLED. THE BILL IS SHOWN AS NOW STORED"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 1 AND RPT_REM = 'CANCELLED'"), 0);
    EXPECT_TRUE(c->hasBill());
}

// The bill-number unlock on the new-bill screen: a number another patient's
// bill, or a kept collection of a deleted bill, holds is refused aloud and
// nothing of either bill changes; a free number is taken.
TEST_F(TwoCounters, UnlockedNumberNeverWritesOverAnotherBill)
{
    firstBill();
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) "
                                         "VALUES (1, '1', ?, ?, 'RAVI KUMAR', 40), (9, '9', ?, ?, 'GONE', 5)",
                         {db::isoDate(QDate::currentDate()), db::isoDate(QDate::currentDate()),
                          db::isoDate(QDate::currentDate()), db::isoDate(QDate::currentDate())}));
    const QStringList before = dump(1);
    const QStringList receipts = storedRows("SELECT * FROM RECEIVE ORDER BY DREC_NO");

    FRMBILL *s = openScreen<FRMBILL>();
    pv().DPASS = hashPassword("open");
    typeOneTestBill(s, KeyedBill{"Mrs. ", "SUNITA DEVI", "35", "Yrs./F", {}, {}, "GENERAL", {}}, "QUARTZ PROFILE");
    unlockBillNumber(s, "open");
    ASSERT_TRUE(s->txtkot->isEnabled());

    const struct {
        const char *number, *told;
    } taken[] = {
        {"1", "BILL NO 1 BELONGS TO ANOTHER BILL (RAVI KUMAR): NOTHING IS SAVED. TYPE A FREE BILL NO"},
        {"9", "BILL NO 9 BELONGS TO ANOTHER BILL (GONE): NOTHING IS SAVED. TYPE A FREE BILL NO"},
    };
    for (const auto &t : taken) {
        SCOPED_TRACE(t.number);
        s->txtkot->setText(t.number);
        responder.clear();
        s->Command3->setFocus();   // PRINT, reached by Tab
        s->Command3->click();
        flushEvents();
        EXPECT_EQ(responder.messages, QStringList{t.told});
        EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
        EXPECT_EQ(dump(1), before);
        EXPECT_EQ(storedRows("SELECT * FROM RECEIVE ORDER BY DREC_NO"), receipts);
        EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE WT_NAME = 'SUNITA DEVI'"), 0);
        EXPECT_EQ(s->txtkot->text(), t.number);   // the screen keeps the bill to be numbered again
        // The cursor waits in the bill-number box for a free number, the
        // refused one selected, not on PRINT.
        EXPECT_EQ(s->focusWidget(), s->txtkot);
        EXPECT_EQ(s->txtkot->selectedText(), t.number);
    }

    s->txtkot->setText("5");
    responder.clear();
    responder.answer({false});   // PRINT BILL
    s->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(storedRows("SELECT DISTINCT WT_NAME FROM SALES WHERE BILL_NO = 5"), QStringList{"SUNITA DEVI"});
    EXPECT_EQ(dump(1), before);
    EXPECT_EQ(storedRows("SELECT * FROM RECEIVE ORDER BY DREC_NO"), receipts);
}

// Bill 9 stored without a name (its SALES and DSALE names Null) still holds
// its number: typed after the unlock on the new-bill screen (a new bill, and
// the bill kept there after a failed print) and on BILL EDIT, 9 is refused
// and bill 9 stays as it was.
TEST_F(TwoCounters, ABillWithoutANameStillHoldsItsNumber)
{
    setSetting("D_BILL_PP", 0);   // a print goes straight out
    firstBill();
    const QString day = db::isoDate(QDate::currentDate());
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, QTY, RATE, AMOUNT, DREF) "
                         "VALUES (9, ?, NULL, 1, 'COMPLETE BLOOD COUNT', 1, 250, 250, '9')",
                         {day}));
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO DSALE (BILL_NO, BILL_DT, NAME, GROSS, NET_AMOUNT, PAYMENT, DUES, DREF) "
                         "VALUES (9, ?, NULL, 250, 250, 250, 0, '9')",
                         {day}));
    const QStringList bill9 = dump(9);

    FRMBILL *s = openScreen<FRMBILL>();
    pv().DPASS = hashPassword("open");
    typeOneTestBill(s, KeyedBill{"Mrs. ", "SUNITA DEVI", "35", "Yrs./F", {}, {}, "GENERAL", {}}, "QUARTZ PROFILE");
    unlockBillNumber(s, "open");
    ASSERT_TRUE(s->txtkot->isEnabled());
    const QString proposed = s->txtkot->text();
    ASSERT_NE(proposed, "9");

    const struct {
        const char *road;
        std::function<void()> before;   // what the road needs on the screen first
        std::function<BillScreen *()> screen;
        const char *told;
    } roads[] = {
        {"a new bill", [] {}, [s]() -> BillScreen * { return s; },
         "BILL NO 9 BELONGS TO ANOTHER BILL: NOTHING IS SAVED. TYPE A FREE BILL NO"},
        {"the bill kept after a failed print",
         [this, s, proposed] {
             s->txtkot->setText(proposed);
             printBy([s] { s->Command3->click(); }, false);
             ASSERT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"});
             ASSERT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE NAME = 'SUNITA DEVI'"), 1);
         },
         [s]() -> BillScreen * { return s; },
         "BILL NO 9 BELONGS TO ANOTHER BILL: NOTHING IS SAVED. TYPE A FREE BILL NO"},
        {"BILL EDIT", [] {},
         []() -> BillScreen * {
             FRMBILLed *e = openOnBill<FRMBILLed>("1");
             pv().DPASS = hashPassword("open");
             unlockBillNumber(e, "open");
             return e;
         },
         "BILL NO 9 BELONGS TO ANOTHER BILL: NOTHING IS SAVED"},
    };
    for (const auto &r : roads) {
        SCOPED_TRACE(r.road);
        r.before();
        BillScreen *on = r.screen();
        ASSERT_TRUE(on->txtkot->isEnabled());
        on->txtkot->setText("9");
        printBy([on] { on->Command3->click(); }, true);
        EXPECT_EQ(responder.messages, QStringList{r.told});
        EXPECT_EQ(dump(9), bill9);
        EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 9 AND WT_NAME IS NOT NULL"), 0);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), 3);   // bills 1, 9 and SUNITA DEVI's
}

// A bill the new-bill screen saved (its print failed, so it stays on the
// screen) is saved again only as it was stored there: changed, or deleted
// with a new patient's bill on its number, on the other counter meanwhile,
// the second save is refused and the stored rows stay.
TEST_F(TwoCounters, NewBillSavedAgainOnlyAsItWasStored)
{
    const struct {
        const char *what;
        QStringList statements;
        bool newPatient;
        const char *told;
    } cases[] = {
        {"changed",
         {"UPDATE SALES SET AGE = '43' WHERE BILL_NO = 1"},
         false,
         "THIS BILL WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS SAVED HERE (ITS PATIENT OR DOCTOR DETAILS): NOTHING "
         "IS SAVED. THE BILL IS SHOWN AS NOW STORED"},
        {"number taken",
         {"DELETE FROM SALES WHERE BILL_NO = 1", "DELETE FROM DSALE WHERE BILL_NO = 1"},
         true,
         "BILL NO 1 (RAVI KUMAR) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS SAVED HERE, AND ITS NUMBER NOW BELONGS "
         "TO ANOTHER BILL (SUNITA DEVI, REF NO 1): NOTHING IS SAVED"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BillDraft d = newBill("RAVI KUMAR");
        ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
        {
            OtherConnection o = other();
            for (const QString &sql : c.statements)
                ASSERT_TRUE(o.exec(sql)) << sql.toStdString();
        }
        if (c.newPatient) {
            BillDraft n = newBill("SUNITA DEVI");
            ASSERT_EQ(n.txtkot, "1");
            ASSERT_EQ(SAVE(n).status, SaveStatus::Saved);
        }
        const QStringList stored = dump(1);
        responder.clear();
        const SaveResult again = SAVE(d);
        EXPECT_EQ(again.status, SaveStatus::Refused);
        EXPECT_EQ(responder.messages, QStringList{c.told});
        EXPECT_EQ(dump(1), stored);
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM SALES"));
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DSALE"));
    }
    // Stored as saved, the bill is saved again in place of itself.
    BillDraft d = newBill("RAVI KUMAR");
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    d.txtname = "RAVI KUMAR SINGH";
    responder.clear();
    EXPECT_EQ(SAVE(d).status, SaveStatus::Saved);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(storedRows("SELECT DISTINCT WT_NAME FROM SALES WHERE BILL_NO = 1"), QStringList{"RAVI KUMAR SINGH"});
}

// Renumbering that fails after the bill's rows were moved (here the notes
// cannot be moved) leaves everything under the old number: one transaction.
TEST_F(TwoCounters, RenumberingThatFailsLateMovesNothing)
{
    firstBill();
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) "
                                         "VALUES (1, '1', ?, ?, 'RAVI KUMAR', 40)",
                         {db::isoDate(QDate::currentDate()), db::isoDate(QDate::currentDate())}));
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO PER_DT (REF_NO, REC_DT, BILL_NO) VALUES (1, ?, 1)",
                         {db::isoDate(QDate::currentDate())}));
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNOTE_PER (DNT1, DREF, BILL_NO) VALUES ('N', '1', 1)"));
    ASSERT_TRUE(db::exec(db::File::Data, "CREATE TRIGGER notes_stuck BEFORE UPDATE ON DNOTE_PER "
                                         "BEGIN SELECT RAISE(ABORT, 'notes cannot be moved'); END"));
    const QStringList before = dump(1);

    FRMBILLed *s = openOnBill<FRMBILLed>("1");
    pv().DPASS = hashPassword("open");
    unlockBillNumber(s, "open");
    ASSERT_TRUE(s->txtkot->isEnabled());
    s->txtkot->setText("7");
    responder.clear();
    s->Command3->click();
    flushEvents();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("BILL IS NOT SAVED. ERROR ")) << responder.messages[0].toStdString();
    EXPECT_TRUE(responder.questions.isEmpty());
    EXPECT_EQ(dump(1), before);
    for (const char *table : {"SALES WHERE BILL_NO", "DSALE WHERE BILL_NO", "RECEIVE WHERE DREC_NO",
                              "PER_DT WHERE BILL_NO", "DNOTE_PER WHERE BILL_NO"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 = 7").arg(table)), 0) << table;
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1 = 1").arg(table)), 0) << table;
    }
}

// Bill 1 (net 387.50, 300 paid) with 40 collected and 7.50 in the older dues
// table, its number unlocked and 7 typed on BILL EDIT, saved: both
// collections move with it to number 7, and the bill is stored and shown
// again with its due of 40.00 after them.
TEST_F(TwoCounters, ARenumberedBillTakesItsCollectionsAndKeepsItsDue)
{
    firstBill();
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) "
                                         "SELECT BILL_NO, DREF, BILL_DT, BILL_DT, NAME, 40 FROM DSALE WHERE BILL_NO = 1"));
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO DUES_REC (BILL_NO, BILL_DT, NAME, GROSS, DISCOUNT, NET_AMOUNT, PAYMENT, DREF) "
                         "SELECT BILL_NO, BILL_DT, NAME, GROSS, DISCOUNT, NET_AMOUNT, 7.5, DREF FROM DSALE "
                         "WHERE BILL_NO = 1"));
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET DUE_AMT = 40 WHERE BILL_NO = 1"));

    FRMBILLed *s = openOnBill<FRMBILLed>("1");
    EXPECT_EQ(s->lbldue->text(), "40.00");
    pv().DPASS = hashPassword("open");
    unlockBillNumber(s, "open");
    ASSERT_EQ(focused(), s->txtkot);
    s->txtkot->selectAll();
    typeText(s->txtkot, "7");
    pressEnter(s->txtkot);
    responder.clear();
    responder.answer({false});   // PRINT BILL
    s->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    EXPECT_EQ(storedRows("SELECT DREC_NO, DUES_RECE FROM RECEIVE"), QStringList{"7|40"});
    EXPECT_EQ(storedRows("SELECT BILL_NO, PAYMENT FROM DUES_REC"), QStringList{"7|7.5"});
    EXPECT_EQ(storedRows("SELECT DISTINCT BILL_NO, DUE_AMT FROM SALES"), QStringList{"7|40"});
    EXPECT_EQ(storedRows("SELECT BILL_NO, NET_AMOUNT FROM DSALE"), QStringList{"7|387.5"});
    s->closeScreen();
    closeScreens();

    FRMBILLed *again = openOnBill<FRMBILLed>("1");
    EXPECT_EQ(again->txtkot->text(), "7");
    EXPECT_EQ(again->LBLDISTOT->text(), "387.50");
    EXPECT_EQ(again->lbldue->text(), "40.00");
}

// A stored discount reads by the rule it was saved under: 660 with 50 off in
// rupees (net 610, 300 paid, 310 due) stays 50 rupees after the discount
// setting turned to percent, and 10 % of 660 stays 10 % after it turned to
// rupees; so do 10 % and 12.5 % of a total in paise (95.50: 9.55 off, net
// 85.95; 11.94 off, net 83.56) and 10 rupees off it (net 85.50, which 10 %
// would not give). Modified with nothing changed and previewed, the bill
// keeps its net and due.
TEST_F(TwoCounters, StoredDiscountKeepsTheRuleItWasSavedUnder)
{
    const std::vector<billing::BillLine> whole{line("LIPID PROFILE", "400", "LIP"), line("THYROID PROFILE", "260", "TFT")};
    const std::vector<billing::BillLine> paise{line("HAEMOGLOBIN", "95.5", "HAE")};
    const struct {
        bool savedAsPercent;
        const std::vector<billing::BillLine> &tests;
        const char *total, *discount, *paid, *caption, *inRupees, *net, *due;
        double storedNet, storedDue;
    } cases[] = {
        {false, whole, "660.00", "50", "300", "DISCOUNT", "50.00", "610.00", "310.00", 610, 310},
        {true, whole, "660.00", "10", "300", "DIS. % ", "66.00", "594.00", "294.00", 594, 294},
        {true, paise, "95.50", "10", "0", "DIS. % ", "9.55", "85.95", "85.95", 85.95, 85.95},
        {true, paise, "95.50", "12.5", "50", "DIS. % ", "11.94", "83.56", "33.56", 83.56, 33.56},
        {false, paise, "95.50", "10", "0", "DISCOUNT", "10.00", "85.50", "85.50", 85.5, 85.5},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.discount) + " of " + c.total);
        setSetting("D_DIS_PER", c.savedAsPercent ? 1 : 0);
        const SaveResult bill = saveBillOf(QStringLiteral("PATIENT %1").arg(++n), c.tests,
                                           {c.total, c.discount, "0", c.paid, c.savedAsPercent});
        setSetting("D_DIS_PER", c.savedAsPercent ? 0 : 1);
        FRMBILLE *s = openOnBill<FRMBILLE>(bill.refNo);
        EXPECT_EQ(s->txtdisp->text(), c.discount);
        EXPECT_EQ(s->LBLDIS_C->text(), c.caption);
        EXPECT_EQ(s->lbldisamt->text(), c.inRupees);
        EXPECT_EQ(s->LBLDISTOT->text(), c.net);
        EXPECT_EQ(s->lbldue->text(), c.due);
        responder.clear();
        s->Command6->click();   // PRINT PREVIEW
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_DOUBLE_EQ(db::number(readBack::scalar(db::File::Data, "SELECT NET_AMOUNT FROM DSALE WHERE BILL_NO = ?",
                                               {bill.billNo})),
                         c.storedNet);
        EXPECT_DOUBLE_EQ(db::number(readBack::scalar(db::File::Data, "SELECT DUES FROM DSALE WHERE BILL_NO = ?",
                                               {bill.billNo})),
                         c.storedDue);
        EXPECT_EQ(storedRows(QStringLiteral("SELECT DISTINCT DUE_AMT FROM SALES WHERE BILL_NO = %1").arg(bill.billNo)),
                  QStringList{QString::number(c.storedDue)});
        s->closeScreen();
        closeScreens();
    }
}

} // namespace
