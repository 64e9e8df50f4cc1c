/*
 * Exercises the bill delete screen against a database seeded with two bills, each carrying results
 * under two reporting dates, a note and a collection. Each test opens the screen, looks a bill up
 * from the reference and date boxes, answers the delete question through the responder and
 * compares row fingerprints from rowsOf or a local lambda before and after. The cases cover a
 * found bill deleted, references and dates that find nothing, confirmations refused, a delete
 * aborted by a temporary trigger, input typed over without Enter, and two bills sharing one
 * reference on different days.
 */
#include "billing_save/billing_fixture.h"

#include "billing/bill_delete.h"
#include "common/screens.h"
#include "support/keys.h"

using namespace billing;

namespace {

class BillDeleteScreen : public BillingTest {
protected:
    // Bills 1 and 2 (references 1 and 2, today), each with results under two
    // reporting dates, a note and a collection.
    void SetUp() override
    {
        BillingTest::SetUp();
        // Bills 1 and 2 get reference numbers equal to their bill numbers, which the PER_DT,
        // DNOTE_PER and RECEIVE rows below rely on.
        for (int i = 1; i <= 2; ++i) {
            BillDraft d = newBill(QStringLiteral("PATIENT %1").arg(i));
            ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
            // Two reporting dates per bill, so a delete that kept results under one of them would
            // show in rowsOf.
            for (const char *day : {"2024-01-01", "2024-01-05"})
                ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO PER_DT (REF_NO, REC_DT, BILL_NO) VALUES (?,?,?)",
                                     {i, day, i}));
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNOTE_PER (DNT1, DREF, BILL_NO) VALUES (?,?,?)",
                                 {"N", QString::number(i), i}));
            // The collection is keyed by DREC_NO set to the bill number; the tests expect it to
            // outlive the bill.
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) "
                                                 "VALUES (?,?,?,?,?,?)",
                                 {i, QString::number(i), "2024-01-02", "2024-01-01", "P", 20}));
        }
    }

    // Focus goes to the box before the text so that Enter reaches it as it would from the
    // keyboard; flushEvents lets queued handlers finish before the caller asserts.
    void lookUp(FRMBILLD *s, const QString &ref)
    {
        s->TXTREF->setFocus();
        s->TXTREF->setText(ref);
        pressEnter(s->TXTREF);
        flushEvents();
    }

    // Returns the bill's own rows from dump followed by three counts, in the order PER_DT,
    // DNOTE_PER, RECEIVE; for a deleted bill whose collection stays, the tail is therefore "0",
    // "0", "1".
    static QStringList rowsOf(int bill)
    {
        QStringList out = dump(bill);
        for (const char *t : {"PER_DT", "DNOTE_PER", "RECEIVE"}) {
            // Collection rows carry the bill number in DREC_NO rather than BILL_NO, so the key
            // column is chosen per table.
            const char *key = QString(t) == "RECEIVE" ? "DREC_NO" : "BILL_NO";
            out << QString::number(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(t, key), {bill}));
        }
        return out;
    }
};

TEST_F(BillDeleteScreen, DeletesTheFoundBillWithItsResults)
{
    // Bill 1's fingerprint is taken first so the test can show that deleting bill 2 leaves bill 1
    // exactly as it was.
    const QStringList other = rowsOf(1);
    FRMBILLD *s = openScreen<FRMBILLD>();
    EXPECT_EQ(s->windowTitle(), "BILL DELETE");
    EXPECT_EQ(s->Command6->text(), "DELETE");
    // This screen hides the print button and the UHID box; only the reference and date lead to a
    // bill.
    EXPECT_FALSE(s->Command3->isVisible());
    EXPECT_FALSE(s->TXTUHID->isVisible());
    EXPECT_EQ(s->grid->MF2->cols(), 10);
    EXPECT_EQ(focused(), s->TXTREF);

    lookUp(s, "2");
    // After the look-up, focus moves straight to DELETE, so one more click removes the bill.
    ASSERT_TRUE(s->hasBill());
    EXPECT_EQ(s->txtname->text(), "PATIENT 2");
    EXPECT_EQ(s->grid->MF2->textMatrix(1, 1), "COMPLETE BLOOD COUNT");
    EXPECT_EQ(focused(), s->Command6);

    responder.answer({true});
    s->Command6->click();
    EXPECT_EQ(responder.questions, QStringList{"DELETE BILL"});
    EXPECT_EQ(responder.messages, QStringList{"BILL IS DELETED"});
    EXPECT_EQ(rowsOf(2), (QStringList{"0", "0", "1"}));   // results and notes gone, the collection kept
    EXPECT_EQ(rowsOf(1), other);
    EXPECT_FALSE(s->hasBill());
    EXPECT_EQ(s->txtname->text(), "");
    EXPECT_EQ(s->grid->MF2->textMatrix(1, 1), "");
    EXPECT_EQ(nextFreeBillNo(), 3);   // the collection keeps number 2
}

TEST_F(BillDeleteScreen, NothingFoundNothingDeleted)
{
    const QStringList before = rowsOf(1) + rowsOf(2);
    FRMBILLD *s = openScreen<FRMBILLD>();
    // A number with no bill, a condition and an unbalanced quote: each must be taken as a plain
    // reference that finds nothing.
    for (const char *ref : {"9", "0 OR 1=1", "1'"}) {
        responder.clear();
        lookUp(s, ref);
        EXPECT_EQ(responder.messages, QStringList{"REF NO NOT FOUND"}) << ref;
        EXPECT_FALSE(s->hasBill()) << ref;
        responder.clear();
        // With nothing loaded, DELETE must not even ask the question.
        s->Command6->click();
        EXPECT_TRUE(responder.questions.isEmpty()) << ref;
    }
    // Another day's date finds nothing either.
    s->TXTRDT->setDate(QDate::currentDate().addDays(-1));
    // The look-up needs the reference and the date together: reference 1 exists today, so
    // yesterday's date alone makes it fail.
    responder.clear();
    lookUp(s, "1");
    EXPECT_EQ(responder.messages, QStringList{"REF NO NOT FOUND"});
    // No: nothing goes.
    s->TXTRDT->setDate(QDate::currentDate());
    lookUp(s, "1");
    responder.clear();
    // Answering No to "DELETE BILL" must leave every table untouched.
    responder.answer({false});
    s->Command6->click();
    EXPECT_EQ(rowsOf(1) + rowsOf(2), before);

    // A failure deletes nothing and says why.
    ASSERT_TRUE(db::exec(db::File::Data, "CREATE TEMP TRIGGER refuse_del BEFORE DELETE ON DSALE "
                                         "BEGIN SELECT RAISE(ABORT, 'in use'); END"));
    responder.clear();
    responder.answer({true});
    // The bill from the look-up above is still loaded; the trigger aborts the DSALE delete, and
    // the checks below require that no other table lost rows either and that the screen keeps the
    // bill.
    s->Command6->click();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("BILL IS NOT DELETED. ERROR "));
    EXPECT_EQ(rowsOf(1) + rowsOf(2), before);
    EXPECT_TRUE(s->hasBill());
    // The temporary trigger is dropped so it cannot refuse a later delete on the same connection.
    ASSERT_TRUE(db::exec(db::File::Data, "DROP TRIGGER refuse_del"));
}

// A reference or date typed over after the look-up and DELETE pressed
// without Enter: the bill they name is looked up and shown, nothing is asked
// and nothing deleted; the bill shown before is never the one deleted.
TEST_F(BillDeleteScreen, TypedOverReferenceOrDateIsLookedUpBeforeAnyDelete)
{
    const QStringList before = rowsOf(1) + rowsOf(2);
    FRMBILLD *s = openScreen<FRMBILLD>();
    const QDate today = QDate::currentDate();
    struct Case {
        const char *ref;
        QDate date;
        const char *shown;
        const char *message;
    };
    // The first case changes only the reference on the same day; the second keeps the reference
    // but moves the date back a day, where nothing is found.
    for (const Case &c : {Case{"2", today, "PATIENT 2", nullptr}, Case{"1", today.addDays(-1), nullptr, "REF NO NOT FOUND"}}) {
        SCOPED_TRACE(c.ref);
        s->TXTRDT->setDate(today);
        lookUp(s, "1");
        ASSERT_EQ(s->txtname->text(), "PATIENT 1");
        // Both boxes are typed over without Enter, so the screen still shows bill 1 when DELETE is
        // clicked.
        s->TXTREF->setText(c.ref);
        s->TXTRDT->setDate(c.date);
        responder.clear();
        responder.answer({true});
        // This click must only run the pending look-up, so no question is asked and no rows go.
        s->Command6->click();
        EXPECT_TRUE(responder.questions.isEmpty());
        EXPECT_EQ(responder.messages, c.message ? QStringList{c.message} : QStringList{});
        if (c.message)
            EXPECT_FALSE(s->hasBill());   // nothing found: nothing left to delete
        else
            EXPECT_EQ(s->txtname->text(), c.shown);
        EXPECT_EQ(rowsOf(1) + rowsOf(2), before);
    }
    // Asked again, DELETE takes the bill now shown.
    s->TXTRDT->setDate(today);
    lookUp(s, "1");
    s->TXTREF->setText("2");
    // This first click only looks up reference 2; the second click, with the bill now shown, asks
    // and deletes.
    s->Command6->click();
    responder.clear();
    responder.answer({true});
    s->Command6->click();
    EXPECT_EQ(responder.messages, QStringList{"BILL IS DELETED"});
    EXPECT_EQ(rowsOf(2), (QStringList{"0", "0", "1"}));
    // The first rowsOf(1).size() entries of before are bill 1's fingerprint.
    EXPECT_EQ(rowsOf(1), before.mid(0, rowsOf(1).size()));
}

// References start again each day: two bills of one reference, yesterday's
// and today's, each with results (saved on its day and today), notes and
// descriptive and histopathology reports. Deleting either takes its own rows
// only; the other bill, to the paisa, and all it keeps stay as they were.
TEST_F(BillDeleteScreen, DeletingOneBillOfAReferenceKeepsTheOtherDaysBill)
{
    const QDate today = QDate::currentDate(), yesterday = today.addDays(-1);
    struct Visit {
        qint64 billNo;
        QDate day;
    };
    struct Case {
        const char *what;
        qint64 ref;
        Visit deleted, kept;
    };
    // Each case uses its own reference and bill numbers, so the second case starts free of rows
    // left by the first.
    const Case cases[] = {
        {"today's deleted", 7, {11, today}, {12, yesterday}},
        {"yesterday's deleted", 8, {13, yesterday}, {14, today}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 ref = c.ref;
        for (const Visit &v : {c.deleted, c.kept}) {
            BillDraft d = newBill(QStringLiteral("PATIENT %1").arg(v.billNo));
            d.txtkot = QString::number(v.billNo);
            d.TXTREF = QString::number(ref);
            // The bill and its other date box are given the visit's day, so the two bills of one
            // reference differ only by date and number.
            d.TXTRDT = v.day.toString("dd/MM/yyyy");
            d.TXTMDT = d.TXTRDT;
            const SaveResult saved = SAVE(d);
            ASSERT_EQ(saved.status, SaveStatus::Saved) << saved.error.toStdString();
            // Results are saved on the bill's day and again on today, so yesterday's bill also has
            // a result on today's date, which the delete of today's bill must not take.
            for (const QDate &on : {v.day, today})
                ASSERT_TRUE(db::exec(db::File::Data,
                                     "INSERT INTO PER_DT (REF_NO, REC_DT, BILL_NO, TEST_V) VALUES (?,?,?,?)",
                                     {ref, db::isoDate(on), v.billNo, QString::number(v.billNo)}));
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNOTE_PER (DNT1, DREF, BILL_NO) VALUES (?,?,?)",
                                 {"NOTE", QString::number(ref), v.billNo}));
            // These report tables have no bill number, only reference and date, so the day is all
            // that separates the two bills' reports.
            for (const char *table : {"PERG_DT", "PERH_DT"})
                ASSERT_TRUE(db::exec(db::File::Data,
                                     QStringLiteral("INSERT INTO %1 (REF_NO, REC_DT, P_NAME, TEST_V, S_CODE, PAD) "
                                                    "VALUES (?,?,?,?,1,'HISTOPATH')")
                                         .arg(table),
                                     {ref, db::isoDate(v.day), d.txtname, "FINDINGS"}));
        }
        // Fingerprint of a kept bill: its own rows, its results and notes by bill number, and its
        // reports by reference and the visit's day, each in rowid order.
        const auto keeps = [&](const Visit &v) {
            QStringList out = dump(v.billNo);
            for (const char *table : {"PER_DT", "DNOTE_PER"})
                out << storedRows(QStringLiteral("SELECT * FROM %1 WHERE BILL_NO = %2 ORDER BY rowid")
                                      .arg(table, QString::number(v.billNo)));
            for (const char *table : {"PERG_DT", "PERH_DT"})
                out << storedRows(QStringLiteral("SELECT * FROM %1 WHERE REF_NO = %2 AND REC_DT = '%3' ORDER BY rowid")
                                      .arg(table, QString::number(ref), db::isoDate(v.day)));
            return out;
        };
        const QStringList kept = keeps(c.kept);
        // The kept bill's due, 87.5 after conversion from paise, is checked before and after, so a
        // change of even one paisa fails.
        ASSERT_EQ(fromPaise(loadBillByNumber(c.kept.billNo).bill.figures().due()), 87.5);

        FRMBILLD *s = openScreen<FRMBILLD>();
        // The date box is set to the deleted bill's day, and the next assertion confirms that this
        // visit, not the other, was the one loaded.
        s->TXTRDT->setDate(c.deleted.day);
        lookUp(s, QString::number(ref));
        ASSERT_TRUE(s->hasBill());
        ASSERT_EQ(s->loaded.BILL_NO, c.deleted.billNo);
        responder.clear();
        responder.answer({true});
        s->Command6->click();
        EXPECT_EQ(responder.messages, QStringList{"BILL IS DELETED"});
        // The screen is closed and events flushed before the tables are read.
        s->closeScreen();
        flushEvents();

        EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = ?", {c.deleted.billNo}), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE BILL_NO = ?", {c.deleted.billNo}), 0);
        EXPECT_EQ(keeps(c.kept), kept);
        EXPECT_EQ(fromPaise(loadBillByNumber(c.kept.billNo).bill.figures().due()), 87.5);
    }
}

} // namespace
