// The descriptive and histopathology screens opened from the main menu while
// REPORT holds a visit: they open on REPORT's visit when it carries their
// test, and as fresh screens, with nothing told, when it does not; another
// screen's own number (the cancel-bill look-up) is never the visit they take.
#include "handover_fixture.h"

#include "app/main_window.h"
#include "billing/bill_cancel.h"
#include "support/bill_by_keys.h"
#include "textreports/descriptive_report.h"
#include "textreports/hist_report.h"

#include <QPushButton>

namespace {

// Each screen and its line on the descriptive launcher.
const struct ScreenAsked {
    const char *screen, *line;
    bool hist;
} SCREENS_ASKED[] = {{"descriptive", "Z-FNAC", false}, {"histopathology", "H-HISTOPATH", true}};

class HandedVisit : public SeededHandOverTest {
protected:
    void SetUp() override
    {
        SeededHandOverTest::SetUp();
        if (HasFatalFailure())
            return;
        storeReportSettings();
        histopathOnLauncher();
        // Mrs. ASHA NAIR billed FNAC and HISTOPATH, her reports saved today;
        // Mr. KIRAN RAO billed FNAC and HISTOPATH; Mrs. LEELA MENON billed
        // HAEMOGLOBIN only.
        asha = billWithReports("ASHA NAIR", "45", true);
        kiran = billWithReports("KIRAN RAO", "60", false);
        leela = billByKeys(responder, {.title = "Mrs. ", .name = "LEELA MENON", .age = "38", .unit = "Yrs./F",
                                       .tests = {"HAEMOGLOBIN"}});
        responder.clear();
        // References restart each day: a week ago Mr. OLD PATIENT was billed
        // FNAC and HISTOPATH under LEELA's reference.
        for (const QString &test : {QStringLiteral("FNAC"), QStringLiteral("HISTOPATH")})
            exec("INSERT INTO SALES (BILL_NO, BILL_DT, DREF, T_CODE, WT_NAME, AGE, SEX, ITEM) "
                 "SELECT 500, ?, ?, T_CODE, 'OLD PATIENT', '70', 'Yrs./M', TEST_NAME FROM TNMK WHERE TEST_NAME = ?",
                 {db::isoDate(QDate::currentDate().addDays(-7)), leela, test});
        openMainWindow();
        flushEvents();
    }

    QString billWithReports(const QString &name, const QString &age, bool reports)
    {
        const QString ref = billByKeys(
            responder, {.title = "Mr. ", .name = name, .age = age, .unit = "Yrs./M", .tests = {"HAEMOGLOBIN", "FNAC"}});
        billHistopathToo(ref);
        if (!reports)
            return ref;
        textreports::DescReport d;
        d.refNo = ref;
        d.recDate = QDate::currentDate().toString("dd/MM/yyyy");
        d.name = name;
        d.age = age;
        d.testName = "FNAC";
        d.lines = {{"SITE OF ASPIRATION", "RIGHT NECK", "", "", "", ""}};
        QString why;
        EXPECT_EQ(textreports::SAVEP(d, &why), textreports::DescSaved::Saved) << why.toStdString();
        textreports::HistReport h;
        h.refNo = ref;
        h.recDate = d.recDate;
        h.name = name;
        h.specimen = "BREAST LUMP";
        h.testName = "HISTOPATH";
        h.narratives[0] = "LUMP FOR 2 MONTHS";
        EXPECT_EQ(textreports::SAVEP(h, QTime::currentTime(), &why), textreports::SaveOutcome::Saved)
            << why.toStdString();
        return ref;
    }

    // The cancel-bill screen's look-up of bill `billNo`, the bill left uncancelled.
    void cancelScreenLooksUp(qint64 billNo)
    {
        rm *s = openScreen<rm>();
        s->txtkot->setFocus();
        s->txtkot->setText(QString::number(billNo));
        pressEnter(s->txtkot);
        flushEvents();
        ASSERT_TRUE(s->hasBill());
        ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    }

    // `text` typed into an emptied reference box, with Enter: the box is left.
    static void typeVisitReferenceOn(QLineEdit *ref, const QString &text)
    {
        ref->setFocus();
        ref->clear();
        typeText(ref, text);
        pressEnter(ref);
        flushEvents();
    }

    static qint64 billNoOf(const QString &ref)
    {
        return storedRows(QStringLiteral("SELECT BILL_NO FROM DSALE WHERE DREF = '%1'").arg(ref))
            .value(0)
            .toLongLong();
    }

    // What the screen opened shows: its reference, patient, the saved
    // finding, and where the cursor is.
    struct Shown {
        QString ref, name, finding;
        QWidget *cursorAt = nullptr;
        QWidget *date = nullptr;
        QWidget *refBox = nullptr;
    };
    static Shown shown(bool hist)
    {
        Shown s;
        if (hist) {
            FRMHIST *h = screens().find<FRMHIST>();
            if (!h)
                return s;
            s = {h->TXTREF->text(), h->txtname->text(), h->Text1->text(), focused(), h->TXTRDT, h->TXTREF};
        } else {
            FRMGN *d = screens().find<FRMGN>();
            if (!d)
                return s;
            s = {d->TXTREF->text(), d->txtname->text(), d->MF3->textMatrix(1, 2), focused(), d->TXTRDT, d->TXTREF};
        }
        return s;
    }

    QString asha, kiran, leela;
};

} // namespace

// REPORT holds a visit; the launcher's FNAC or HISTOPATH opens its screen.
// On a visit without the test (its reference billed the test to another
// patient a week ago): no message, nothing loaded, the screen as a fresh one
// (the descriptive cursor in its date box, the histopathology one in its
// reference box, where a fresh one starts). On a visit with the test and a
// saved report: the visit and its report, the cursor in the date box. A
// reference with no visit of the test typed and left is still told.
TEST_F(HandedVisit, ScreenOpensOnReportsVisitOrFreshWithoutAWord)
{
    for (const ScreenAsked &c : SCREENS_ASKED) {
        for (const bool carriesTest : {false, true}) {
            SCOPED_TRACE(std::string(c.screen) + (carriesTest ? ", ASHA NAIR" : ", LEELA MENON"));
            reportHolds(carriesTest ? asha : leela);
            launcherOpens(c.line);
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            const Shown s = shown(c.hist);
            ASSERT_TRUE(s.date);
            if (carriesTest) {
                EXPECT_EQ(s.ref, asha);
                EXPECT_EQ(s.name, "ASHA NAIR");
                EXPECT_EQ(s.finding, c.hist ? "LUMP FOR 2 MONTHS" : "RIGHT NECK");
                EXPECT_EQ(s.cursorAt, s.date);
            } else {
                EXPECT_EQ(s.ref, "");
                EXPECT_EQ(s.name, "");
                EXPECT_NE(s.finding, "RIGHT NECK");
                EXPECT_EQ(s.cursorAt, c.hist ? s.refBox : s.date);
                // The operator's own reference without the test is told.
                auto *ref = static_cast<QLineEdit *>(s.refBox);
                typeVisitReferenceOn(ref, "99");
                EXPECT_EQ(responder.messages, QStringList{"TEST NOT FOUND FOR THIS ID"});
            }
            closeScreens();
            flushEvents();
            responder.clear();
        }
    }
}

// REPORT holds a visit and the cancel-bill screen beside it looks up Mr.
// KIRAN RAO's bill, uncancelled; the launcher's FNAC or HISTOPATH opens on
// REPORT's visit (with the test) or empty (without), never on the bill
// looked up.
TEST_F(HandedVisit, CancelBillLookUpIsNoVisitHandedOver)
{
    const qint64 kiranBill = billNoOf(kiran);
    ASSERT_GT(kiranBill, 0);
    for (const ScreenAsked &c : SCREENS_ASKED) {
        for (const bool carriesTest : {false, true}) {
            SCOPED_TRACE(std::string(c.screen) + (carriesTest ? ", ASHA NAIR" : ", LEELA MENON"));
            reportHolds(carriesTest ? asha : leela);
            cancelScreenLooksUp(kiranBill);
            launcherOpens(c.line);
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            const Shown s = shown(c.hist);
            ASSERT_TRUE(s.date);
            EXPECT_EQ(s.ref, carriesTest ? asha : QString());
            EXPECT_EQ(s.name, carriesTest ? "ASHA NAIR" : "");
            EXPECT_NE(s.name, "KIRAN RAO");
            closeScreens();
            flushEvents();
            responder.clear();
        }
    }
}

// NEXT on either screen ends the visit it held: nothing is handed on.
TEST_F(HandedVisit, NextEndsTheHandOver)
{
    for (const bool hist : {false, true}) {
        SCOPED_TRACE(hist ? "histopathology" : "descriptive");
        QPushButton *next = nullptr;
        if (hist) {
            FRMHIST *h = openAndLoad<FRMHIST>("HISTOPATH", kiran);
            ASSERT_EQ(h->txtname->text(), "KIRAN RAO") << responder.messages.join('|').toStdString();
            next = h->Command3;
        } else {
            FRMGN *d = openAndLoad<FRMGN>("FNAC", kiran);
            ASSERT_EQ(d->txtname->text(), "KIRAN RAO") << responder.messages.join('|').toStdString();
            next = d->Command3;
        }
        EXPECT_EQ(pv().PICK_REF_NO, kiran);
        next->click();
        flushEvents();
        EXPECT_EQ(pv().PICK_REF_NO, "");
        closeScreens();
        flushEvents();
    }
}
