// A bill corrected on another counter is the same bill: its name, reference,
// date or number corrected there is told here as a change, with the bill
// shown as stored, never as a deletion. A reprint there with nothing changed
// (another user, another time) and a report printed there change nothing of
// the bill: the save here goes through.
#include "billing_edit/two_counters_fixture.h"

#include "billing/bill_cancel.h"
#include "billing/bill_delete.h"
#include "billing/bill_modify.h"
#include "common/printers.h"
#include "data/passwords.h"
#include "data/process_values.h"
#include "support/bill_by_keys.h"

using namespace billing;

namespace {

enum class Meanwhile { Name, Reference, Date, Number, Reprint, ReportPrinted };

enum class Here { Modify, Cancel, Delete, NewBillAgain };

class BillIdentity : public TwoCounters {
protected:
    // Bill 1 of RAVI KUMAR, with no UHID that could tell it apart.
    BillDraft savedHere()
    {
        BillDraft d = newBill("RAVI KUMAR");
        d.TXTUHID.clear();
        EXPECT_EQ(SAVE(d).status, SaveStatus::Saved);
        return d;
    }

    // What the other counter does to bill 1: on its bill edit screen, as
    // another user, a correction saved (PRINT, No to PRINT BILL) or the bill
    // saved again with nothing changed; or a report printed, which marks the
    // lines.
    void otherCounter(Meanwhile m)
    {
        if (m == Meanwhile::ReportPrinted) {
            OtherConnection o = other();
            ASSERT_TRUE(o.exec("UPDATE SALES SET RPT_REM = ' (------ PRINTED ------) ' WHERE BILL_NO = 1"));
            return;
        }
        const QString hereUser = pv().CUR_USER_NAME;
        pv().CUR_USER_NAME = "COUNTER B";
        FRMBILLed *b = openOnBill<FRMBILLed>("1");
        switch (m) {
        case Meanwhile::Name:
            b->txtname->setText("RAVI KUMAR SHARMA");
            break;
        case Meanwhile::Reference:
            b->TXTREF->setText("9");
            break;
        case Meanwhile::Date:
            b->TXTRDT->setDate(QDate::currentDate().addDays(-1));
            break;
        case Meanwhile::Number:
            pv().DPASS = hashPassword("open");
            unlockBillNumber(b, "open");
            ASSERT_TRUE(b->txtkot->isEnabled());
            b->txtkot->setText("7");
            break;
        default:
            break;
        }
        const QStringList told = responder.messages;
        responder.answer({false});   // PRINT BILL
        b->Command3->click();
        flushEvents();
        pv().CUR_USER_NAME = hereUser;
        EXPECT_EQ(responder.messages, told);
        b->closeScreen();
        flushEvents();
    }

    // The screen here that saves, cancels or deletes bill 1, open on it
    // (none for the new-bill screen's second save, which works on its draft).
    FRMBILLed *openHere(Here here)
    {
        switch (here) {
        case Here::Modify:
            return openOnBill<FRMBILLE>("1");
        case Here::Cancel: {
            rm *c = openScreen<rm>();
            c->txtkot->setText("1");
            c->lookUp();
            flushEvents();   // leaving the number box looks it up again
            EXPECT_TRUE(c->hasBill());
            return c;
        }
        case Here::Delete:
            return openOnBill<FRMBILLD>("1");
        case Here::NewBillAgain:
            break;
        }
        return nullptr;
    }

    void startAgain()
    {
        closeScreens();
        for (const char *table : {"SALES", "DSALE", "RECEIVE"})
            ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(table)));
        responder.clear();
    }
};

// Each correction made on the other counter refuses each save here and
// says it was changed, the bill shown as stored now; nothing is written.
TEST_F(BillIdentity, CorrectionElsewhereIsToldAsAChange)
{
    const struct {
        Meanwhile m;
        const char *what, *name, *ref;
        qint64 billNo;
    } corrections[] = {
        {Meanwhile::Name, "ITS PATIENT OR DOCTOR DETAILS", "RAVI KUMAR SHARMA", "1", 1},
        {Meanwhile::Reference, "ITS REF NO OR DATE", "RAVI KUMAR", "9", 1},
        {Meanwhile::Date, "ITS REF NO OR DATE", "RAVI KUMAR", "1", 1},
        {Meanwhile::Number, "ITS BILL NO, NOW 7", "RAVI KUMAR", "1", 7},
    };
    const struct {
        Here here;
        const char *since, *nothing;
    } screens[] = {
        {Here::Modify, "SINCE IT WAS LOADED", "NOTHING IS SAVED"},
        {Here::Cancel, "SINCE IT WAS LOADED", "NOTHING IS CANCELLED"},
        {Here::Delete, "SINCE IT WAS LOADED", "NOTHING IS DELETED"},
        {Here::NewBillAgain, "SINCE IT WAS SAVED HERE", "NOTHING IS SAVED"},
    };
    for (const auto &c : corrections) {
        for (const auto &s : screens) {
            SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.what).arg(static_cast<int>(s.here)).toStdString());
            BillDraft d = savedHere();
            FRMBILLed *shown = openHere(s.here);
            otherCounter(c.m);
            const QStringList stored = dump(c.billNo);
            ASSERT_EQ(stored.size(), 3);
            responder.clear();
            switch (s.here) {
            case Here::Modify:
                shown->txtage->setText("43");
                shown->Command6->click();   // PRINT PREVIEW
                break;
            case Here::Cancel:
                responder.answer({true});   // CANCELLATION CONFIRMED
                shown->Command3->click();
                break;
            case Here::Delete:
                responder.answer({true});   // DELETE BILL
                shown->Command6->click();
                break;
            case Here::NewBillAgain: {
                d.txtage = "43";
                const SaveResult r = SAVE(d);
                EXPECT_EQ(r.status, SaveStatus::Refused);
                ASSERT_TRUE(r.storedNow);
                EXPECT_EQ(r.storedNow->WT_NAME, c.name);
                EXPECT_EQ(r.storedNow->BILL_NO, c.billNo);
                break;
            }
            }
            flushEvents();
            EXPECT_EQ(responder.messages,
                      QStringList{QStringLiteral("THIS BILL WAS CHANGED ON ANOTHER COUNTER %1 (%2): %3. THE BILL IS "
                                                 "SHOWN AS NOW STORED")
                                      .arg(s.since, c.what, s.nothing)});
            EXPECT_EQ(dump(c.billNo), stored);
            if (shown) {
                // The bill as the other counter stored it.
                EXPECT_TRUE(shown->hasBill());
                EXPECT_EQ(shown->loaded.BILL_NO, c.billNo);
                EXPECT_EQ(shown->txtname->text(), c.name);
                EXPECT_EQ(shown->TXTREF->text(), c.ref);
                EXPECT_EQ(shown->txtkot->text(), QString::number(c.billNo));
                EXPECT_EQ(shown->txtage->text(), "42");
            }
            startAgain();
        }
    }
}

// A reprint on the other counter with nothing changed, and a report printed
// there, leave the bill as it was: the save here goes through.
TEST_F(BillIdentity, ReprintOrReportPrintedElsewhereLetsTheSaveThrough)
{
    const struct {
        Meanwhile m;
        const char *what;
    } meanwhile[] = {{Meanwhile::Reprint, "reprinted"}, {Meanwhile::ReportPrinted, "report printed"}};
    const struct {
        Here here;
        const char *told;   // empty: nothing told
    } screens[] = {
        {Here::Modify, ""},
        {Here::Cancel, "BILL IS CANCELLED SUCCESSFULY"},
        {Here::Delete, "BILL IS DELETED"},
        {Here::NewBillAgain, ""},
    };
    for (const auto &c : meanwhile) {
        for (const auto &s : screens) {
            SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.what).arg(static_cast<int>(s.here)).toStdString());
            BillDraft d = savedHere();
            FRMBILLed *shown = openHere(s.here);
            otherCounter(c.m);
            if (c.m == Meanwhile::Reprint)   // saved again there, by its user
                ASSERT_EQ(storedRows("SELECT DISTINCT USER_NAME FROM SALES WHERE BILL_NO = 1"),
                          QStringList{"COUNTER B"});
            responder.clear();
            switch (s.here) {
            case Here::Modify:
                shown->txtage->setText("43");
                shown->Command6->click();
                break;
            case Here::Cancel:
                responder.answer({true});
                shown->Command3->click();
                break;
            case Here::Delete:
                responder.answer({true});
                shown->Command6->click();
                break;
            case Here::NewBillAgain:
                d.txtage = "43";
                EXPECT_EQ(SAVE(d).status, SaveStatus::Saved);
                break;
            }
            flushEvents();
            EXPECT_EQ(responder.messages, QString(s.told).isEmpty() ? QStringList{} : QStringList{s.told});
            if (s.here == Here::Modify || s.here == Here::NewBillAgain)
                EXPECT_EQ(storedRows("SELECT DISTINCT AGE FROM SALES WHERE BILL_NO = 1"), QStringList{"43"});
            if (s.here == Here::Cancel)
                EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 1 AND RPT_REM = 'CANCELLED'"), 2);
            if (s.here == Here::Delete)
                EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 1"), 0);
            startAgain();
        }
    }
}

// A bill truly deleted on the other counter: the modify, cancel and delete
// screens here are refused and emptied whole, nothing of its patient left in
// a box.
TEST_F(BillIdentity, ScreenOfADeletedBillIsEmptiedWhole)
{
    for (const Here here : {Here::Modify, Here::Cancel, Here::Delete}) {
        SCOPED_TRACE(static_cast<int>(here));
        savedHere();
        BillScreen *s = here == Here::Modify   ? static_cast<BillScreen *>(openOnBill<FRMBILLE>("1"))
                        : here == Here::Cancel ? static_cast<BillScreen *>(openOnBill<FRMBILLed>("1"))
                                               : openOnBill<FRMBILLD>("1");
        ASSERT_EQ(s->txtmr->text(), "Mr. ");
        {
            OtherConnection o = other();
            ASSERT_TRUE(o.exec("DELETE FROM SALES WHERE BILL_NO = 1"));
            ASSERT_TRUE(o.exec("DELETE FROM DSALE WHERE BILL_NO = 1"));
        }
        responder.clear();
        responder.answer({true});
        if (here == Here::Modify)
            s->Command6->click();
        else if (here == Here::Cancel)
            s->CMDDEL->click();
        else
            s->Command6->click();
        flushEvents();
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_TRUE(responder.messages[0].startsWith("BILL NO 1 (RAVI KUMAR) WAS DELETED ON ANOTHER COUNTER"))
            << responder.messages[0].toStdString();
        EXPECT_FALSE(static_cast<FRMBILLed *>(s)->hasBill());
        for (QLineEdit *box : {s->txtname, s->TXTREF, s->txtmr, s->txtage, s->txtyfm, s->txtmob, s->TXTUHID,
                               s->TXTINV, s->TXTINVD})
            EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
        EXPECT_EQ(s->grid->MF2->textMatrix(1, 1), "");
        startAgain();
    }
}

// The new-bill screen keeps a bill whose print failed. The other counter
// then corrects the patient's name: PRINT here is refused, told as a change,
// and the screen shows the bill as stored; printed then, the correction
// stays. Saved again there with nothing changed, the bill prints here.
TEST_F(BillIdentity, NewBillScreenAfterAFailedPrint)
{
    setSetting("D_BILL_PP", 0);
    FRMBILL *s = openScreen<FRMBILL>();
    typeOneTestBill(s, KeyedBill{"Mr. ", "RAVI KUMAR", "42", "Yrs./M", {}, {}, "GENERAL", {}}, "QUARTZ PROFILE");
    auto print = [&](bool printerThere) { printBy([s] { s->Command3->click(); }, printerThere); };
    print(false);
    ASSERT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"});
    ASSERT_EQ(s->txtkot->text(), "1");

    otherCounter(Meanwhile::Name);
    print(false);
    EXPECT_EQ(responder.messages, QStringList{"THIS BILL WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS SAVED HERE (ITS "
                                              "PATIENT OR DOCTOR DETAILS): NOTHING IS SAVED. THE BILL IS SHOWN AS "
                                              "NOW STORED"});
    EXPECT_EQ(s->txtname->text(), "RAVI KUMAR SHARMA");
    EXPECT_EQ(s->txtkot->text(), "1");
    EXPECT_EQ(s->grid->MF2->textMatrix(1, 1), "QUARTZ PROFILE");
    EXPECT_EQ(storedRows("SELECT DISTINCT WT_NAME FROM SALES WHERE BILL_NO = 1"), QStringList{"RAVI KUMAR SHARMA"});

    // Shown as stored, it is saved again and printed.
    print(false);
    EXPECT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"});
    otherCounter(Meanwhile::Reprint);
    ASSERT_EQ(storedRows("SELECT DISTINCT USER_NAME FROM SALES WHERE BILL_NO = 1"), QStringList{"COUNTER B"});
    print(true);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(rpt::printedPdfFiles().size(), 1);
    EXPECT_EQ(storedRows("SELECT DISTINCT WT_NAME FROM SALES WHERE BILL_NO = 1"), QStringList{"RAVI KUMAR SHARMA"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), 1);
    EXPECT_EQ(s->txtname->text(), "");   // the next bill
}

// A data file kept by an earlier version (no highest bill id kept) with
// three bills. Counter A holds its last bill on modify; the other counter
// deletes that bill and bills a new patient, who takes its number. A's save
// is told the bill was deleted and its number is another bill's now, A's
// screen is emptied, and the new patient's bill keeps its own discount and
// payment.
TEST_F(BillIdentity, DeletedLastBillOfAnEarlierFileIsNotTheNextBill)
{
    for (const char *name : {"FIRST", "SECOND", "OLD THREE"}) {
        BillDraft d = newBill(name);
        ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    }
    ASSERT_EQ(count("SELECT MAX(rowid) FROM DSALE"), 3);
    ASSERT_TRUE(db::exec(db::File::Data, "DROP TABLE DSALE_ID"));
    db::closeAll();
    db::setAppFolder(folder());   // the program opens the file again

    FRMBILLE *a = openOnBill<FRMBILLE>("3");
    ASSERT_EQ(a->txtname->text(), "OLD THREE");

    // The other counter, as another user: the bill deleted, the next patient
    // billed with a discount of 20 and 100 paid.
    const QString hereUser = pv().CUR_USER_NAME;
    pv().CUR_USER_NAME = "COUNTER B";
    FRMBILLD *b = openOnBill<FRMBILLD>("3");
    responder.clear();
    responder.answer({true});   // DELETE BILL
    b->Command6->click();
    flushEvents();
    ASSERT_EQ(responder.messages, QStringList{"BILL IS DELETED"});
    b->closeScreen();
    flushEvents();
    BillDraft next = newBill("NEW PATIENT");
    ASSERT_EQ(next.txtkot, "3");
    next.txtdisp = "20";
    next.txtpay = "100";
    billing::applyMoney(next, false);
    ASSERT_EQ(SAVE(next).status, SaveStatus::Saved);
    pv().CUR_USER_NAME = hereUser;
    // Its identity is none the deleted bill had.
    EXPECT_EQ(count("SELECT rowid FROM DSALE WHERE BILL_NO = 3"), 4);
    const QStringList stored = dump(3);
    ASSERT_EQ(storedRows("SELECT DISTINCT WT_NAME, DISCP, PAYMENT FROM SALES WHERE BILL_NO = 3"),
              QStringList{"NEW PATIENT|20|100"});

    // A's discount made again and PRINT PREVIEW.
    responder.clear();
    a->txtdisp->setText("50");
    a->Command6->click();
    flushEvents();
    EXPECT_EQ(responder.messages,
              QStringList{QStringLiteral("BILL NO 3 (OLD THREE) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS LOADED, "
                                         "AND ITS NUMBER NOW BELONGS TO ANOTHER BILL (NEW PATIENT, REF NO %1): "
                                         "NOTHING IS SAVED")
                              .arg(next.TXTREF)});
    EXPECT_FALSE(a->hasBill());
    for (QLineEdit *box : {a->txtname, a->TXTREF, a->txtage, a->TXTUHID, a->TXTINV})
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
    EXPECT_EQ(a->grid->MF2->textMatrix(1, 1), "");
    EXPECT_EQ(dump(3), stored);

    // The discount made again and PRINT PREVIEW once more: nothing lands on
    // the new patient's bill.
    a->txtdisp->setText("50");
    a->Command6->click();
    flushEvents();
    EXPECT_EQ(dump(3), stored);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE WT_NAME = 'OLD THREE'"), 0);
}

// The bill the new-bill screen keeps after a failed print is saved again as
// the same bill: its identity, the row id of its summary, stays. Refused once
// for a correction on another counter, the bill as stored there is the one
// the screen saves from then on, still under that identity.
TEST_F(BillIdentity, NewBillScreenSavesItsBillAgainAsTheSameBill)
{
    setSetting("D_BILL_PP", 0);
    savedHere();   // bill 1 of another desk: the screen's bill is not the first identity
    FRMBILL *s = openScreen<FRMBILL>();
    typeOneTestBill(s, KeyedBill{"Mr. ", "SUNITA DEVI", "35", "Yrs./F", {}, {}, "GENERAL", {}}, "QUARTZ PROFILE");
    auto print = [&](bool printerThere) { printBy([s] { s->Command3->click(); }, printerThere); };
    auto identity = [] { return count("SELECT rowid FROM DSALE WHERE BILL_NO = 2"); };
    print(false);
    ASSERT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"});
    ASSERT_EQ(s->txtkot->text(), "2");
    const int id = identity();
    ASSERT_GT(id, 0);

    s->txtage->setText("36");
    print(false);
    EXPECT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"});
    EXPECT_EQ(storedRows("SELECT DISTINCT AGE FROM SALES WHERE BILL_NO = 2"), QStringList{"36"});
    EXPECT_EQ(identity(), id);

    {
        OtherConnection o = other();
        ASSERT_TRUE(o.exec("UPDATE SALES SET WT_NAME = 'SUNITA DEVI RAO' WHERE BILL_NO = 2"));
    }
    print(false);
    EXPECT_EQ(responder.messages, QStringList{"THIS BILL WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS SAVED HERE (ITS "
                                              "PATIENT OR DOCTOR DETAILS): NOTHING IS SAVED. THE BILL IS SHOWN AS "
                                              "NOW STORED"});
    EXPECT_EQ(s->txtname->text(), "SUNITA DEVI RAO");

    // The stored bill is the one saved from now on: saved again twice, under
    // its identity, the correction kept.
    for (const char *age : {"37", "38"}) {
        s->txtage->setText(age);
        print(false);
        EXPECT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"}) << age;
        EXPECT_EQ(storedRows("SELECT DISTINCT WT_NAME || '/' || AGE FROM SALES WHERE BILL_NO = 2"),
                  QStringList{QStringLiteral("SUNITA DEVI RAO/") + age});
        EXPECT_EQ(identity(), id) << age;
    }
    print(true);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(identity(), id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), 2);
    EXPECT_EQ(s->txtname->text(), "");   // the next bill
}

} // namespace
