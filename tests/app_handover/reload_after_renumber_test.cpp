// A text-report screen holds a visit while the desk gives its bill a new
// number (reference and day kept): the save is refused with "LOAD THE VISIT
// AGAIN", and leaving the same reference again, as told, takes the bill as
// it stands now, keeps the report typed and lets it be saved.
#include "billing_edit/two_counters_fixture.h"

#include "billing/bill_modify.h"
#include "support/bill_by_keys.h"
#include "support/report_visits.h"
#include "support/result_screen.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"

#include <QPushButton>

namespace {

const QString VISIT_MOVED_TOLD = "THE BILL OF THIS VISIT WAS CHANGED ON ANOTHER COUNTER (ITS REF NO, BILL NO OR "
                                 "DATE) OR DELETED: NOTHING IS SAVED. LOAD THE VISIT AGAIN";

class ReloadAfterRenumber : public TwoCounters {
protected:
    void SetUp() override
    {
        TwoCounters::SetUp();
        if (HasFatalFailure())
            return;
        adminAtResults();
        setSetting("D_BILL_PP", 0);   // a print goes straight out
        addHistopathDepartment();
        ASSERT_TRUE(addListTest({"HISTOPATH", "HP01", 1000, 900, 800, "950", "1", "Single", 950, 2,
                                 "HISTOPATHOLOGY", "HIS", "4", "HP", "IN SIDE"}));
    }

    // The desk gives bill `ref` the number `number` on bill edit.
    void renumberOnBillEdit(const QString &ref, const QString &number)
    {
        auto *e = openOnBill<FRMBILLed>(ref);
        typeBillNumber(e, number);
        printBy([e] { e->Command3->click(); }, true);
        ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        e->closeScreen();
        flushEvents();
        ASSERT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE BILL_NO = ? AND DREF = ?", {number.toLongLong(), ref}), 1);
    }

    // A reference typed over the one shown on a bill screen, the box left by Tab.
    static void typeNewReference(BillScreen *s, const QString &ref)
    {
        s->TXTREF->setFocus();
        s->TXTREF->selectAll();
        typeText(s->TXTREF, ref);
        pressKey(s->TXTREF, Qt::Key_Tab);
        flushEvents();
    }

    // The desk gives bill `ref` the reference `newRef` on bill modify, and
    // bills Mr. SECOND PATIENT under `ref` for `tests`.
    void referenceGivenToAnotherPatient(const QString &ref, const QString &newRef, const QStringList &tests)
    {
        auto *m = openScreen<FRMBILLE>();
        findBill(m, ref, QDate::currentDate().toString("dd/MM/yyyy"));
        ASSERT_TRUE(m->hasBill());
        typeNewReference(m, newRef);
        printBy([m] { m->Command3->click(); }, true);
        ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        m->closeScreen();
        flushEvents();
        FRMBILL *s = openScreen<FRMBILL>();
        typePatient(s, {"Mr. ", "SECOND PATIENT", "40", "Yrs./M", {}, {}, "GENERAL", {}});
        typeNewReference(s, ref);
        typeTests(s, tests);
        printBy([s] { s->Command3->click(); }, true);
        ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        s->closeScreen();
        flushEvents();
        ASSERT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE DREF = ? AND NAME = 'SECOND PATIENT'", {ref}), 1);
    }
};

} // namespace

TEST_F(ReloadAfterRenumber, SameReferenceLeftAgainTakesTheNewNumberAndKeepsTheReport)
{
    const struct Case {
        const char *screen, *test, *table, *typed;
    } cases[] = {
        {"descriptive", "FNAC", "PERG_DT", "BENIGN CYST"},
        {"histopathology", "HISTOPATH", "PERH_DT", "Lump for 2 months"},
    };
    // New numbers below those given since, so that none is the next one proposed.
    const char *numbers[] = {"88", "87"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.screen);
        const bool hist = QString(c.screen) == "histopathology";
        const QString ref = billByKeys(responder, {.title = "Mrs. ", .name = "MEENA RAO", .age = "35",
                                                   .unit = "Yrs./F", .tests = {"HAEMOGLOBIN", c.test}});
        if (hist)
            ASSERT_EQ(count("SELECT COUNT(*) FROM SALES WHERE DREF = ? AND T_CODE = 950", {ref}), 1);
        responder.clear();
        pv().CUR_TEST_NAME = c.test;
        pv().PICK_REF_NO.clear();

        Screen *screen;
        QLineEdit *refBox;
        QPushButton *save;
        std::function<QString()> typed;
        if (hist) {
            FRMHIST *h = openScreen<FRMHIST>();
            typeVisitReference(h, ref);
            ASSERT_EQ(h->txtname->text(), "MEENA RAO") << responder.messages.join('|').toStdString();
            enterHistopathologyHeader(h, "BREAST LUMP");
            h->Text1->setFocus();
            h->Text1->selectAll();
            typeText(h->Text1, c.typed);
            screen = h, refBox = h->TXTREF, save = h->Command2;
            typed = [h] { return h->Text1->text(); };
        } else {
            FRMGN *d = openScreen<FRMGN>();
            typeVisitReference(d, ref);
            ASSERT_EQ(d->txtname->text(), "MEENA RAO") << responder.messages.join('|').toStdString();
            typeCell(d->MF3, 1, 2, c.typed);
            screen = d, refBox = d->TXTREF, save = d->Command2;
            typed = [d] { return d->MF3->textMatrix(1, 2); };
        }

        renumberOnBillEdit(ref, numbers[i]);

        present(screen);
        responder.clear();
        save->setFocus();
        pressEnter(save);
        flushEvents();
        EXPECT_EQ(responder.messages, QStringList{VISIT_MOVED_TOLD});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)), 0);

        // As told: the reference box left again on the same reference.
        responder.clear();
        refBox->setFocus();
        pressEnter(refBox);
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(typed(), c.typed);
        EXPECT_EQ(hist ? static_cast<FRMHIST *>(screen)->currentReport().billNo
                       : static_cast<FRMGN *>(screen)->currentReport().billNo,
                  QString(numbers[i]).toLongLong());
        save->setFocus();
        pressEnter(save);
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND REC_DT = ? AND PAD = ? "
                                       "AND P_NAME = 'MEENA RAO' AND TEST_V = ?")
                            .arg(c.table),
                        {ref.toLongLong(), db::isoDate(QDate::currentDate()), c.test, c.typed}),
                  1);
        screen->closeScreen();
        flushEvents();
    }
}

// The visit's reference given to another patient meanwhile: leaving the old
// reference again is told "TEST NOT FOUND FOR THIS ID" and takes nothing of
// the other patient; the visit's new reference loads it and the typed report
// saves there.
TEST_F(ReloadAfterRenumber, OldReferenceLeftAgainNeverTakesAnotherPatientsBill)
{
    const struct Case {
        const char *screen, *test, *table, *typed;
    } cases[] = {
        {"descriptive", "FNAC", "PERG_DT", "BENIGN CYST"},
        {"histopathology", "HISTOPATH", "PERH_DT", "Lump for 2 months"},
    };
    const char *newRefs[] = {"48", "47"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.screen);
        const bool hist = QString(c.screen) == "histopathology";
        const QString ref = billByKeys(responder, {.title = "Mrs. ", .name = "MEENA RAO", .age = "35",
                                                   .unit = "Yrs./F", .tests = {"HAEMOGLOBIN", c.test}});
        responder.clear();
        pv().CUR_TEST_NAME = c.test;
        pv().PICK_REF_NO.clear();
        Screen *screen;
        QLineEdit *refBox, *name;
        QPushButton *save;
        std::function<QString()> typed;
        if (hist) {
            FRMHIST *h = openScreen<FRMHIST>();
            typeVisitReference(h, ref);
            enterHistopathologyHeader(h, "BREAST LUMP");
            h->Text1->setFocus();
            h->Text1->selectAll();
            typeText(h->Text1, c.typed);
            screen = h, refBox = h->TXTREF, name = h->txtname, save = h->Command2;
            typed = [h] { return h->Text1->text(); };
        } else {
            FRMGN *d = openScreen<FRMGN>();
            typeVisitReference(d, ref);
            typeCell(d->MF3, 1, 2, c.typed);
            screen = d, refBox = d->TXTREF, name = d->txtname, save = d->Command2;
            typed = [d] { return d->MF3->textMatrix(1, 2); };
        }
        ASSERT_EQ(name->text(), "MEENA RAO") << responder.messages.join('|').toStdString();

        referenceGivenToAnotherPatient(ref, newRefs[i], {"HAEMOGLOBIN", c.test});

        present(screen);
        responder.clear();
        refBox->setFocus();
        pressEnter(refBox);
        flushEvents();
        EXPECT_EQ(responder.messages, QStringList{"TEST NOT FOUND FOR THIS ID"});
        EXPECT_EQ(name->text(), "MEENA RAO");
        EXPECT_EQ(typed(), c.typed);
        responder.clear();
        save->setFocus();
        pressEnter(save);
        flushEvents();
        EXPECT_EQ(responder.messages, QStringList{VISIT_MOVED_TOLD});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)), 0);

        // Her new reference: her visit, the report typed saved under it.
        responder.clear();
        refBox->setFocus();
        refBox->clear();
        typeText(refBox, newRefs[i]);
        pressEnter(refBox);
        flushEvents();
        EXPECT_EQ(name->text(), "MEENA RAO");
        EXPECT_EQ(typed(), c.typed);
        save->setFocus();
        pressEnter(save);
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND P_NAME = 'MEENA RAO' "
                                       "AND TEST_V = ?")
                            .arg(c.table),
                        {QString(newRefs[i]).toLongLong(), c.typed}),
                  1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ?").arg(c.table),
                        {ref.toLongLong()}),
                  0);
        screen->closeScreen();
        flushEvents();
    }
}
