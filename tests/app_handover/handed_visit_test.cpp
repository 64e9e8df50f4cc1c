// The descriptive and histopathology screens opened from the main menu while
// REPORT holds a visit: they open on REPORT's visit when it carries their
// test, and as fresh screens, with nothing told, when it does not; another
// screen's own number (the cancel-bill look-up) is never the visit they take.
#include "app/descriptive_launcher.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "billing/bill_cancel.h"
#include "common/flex_grid.h"
#include "data/settings.h"
#include "support/bill_by_keys.h"
#include "support/pdf_fixture.h"
#include "support/program_fixture.h"
#include "support/report_visits.h"
#include "support/result_screen.h"
#include "textreports/descriptive_report.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_report.h"
#include "textreports/hist_screen.h"

#include <QListWidget>
#include <QPushButton>

namespace {

class HandedVisit : public AdminPdfTest {
protected:
    void SetUp() override
    {
        AdminPdfTest::SetUp();
        if (HasFatalFailure())
            return;
        adminAtResults();
        // REPORT asks "DESCRIPTIVE REPORT"; the main menu reads the settings again as it opens.
        ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_RPT_SINGLE = 1, D_RPT_BTN = 1, D_PRINT_MOD = 'D'"));
        loadSettings();
        addHistopathDepartment();
        ASSERT_TRUE(db::exec(db::File::Data,
                             "UPDATE TNMK SET AKEY = 'H', RPT_TYPE = 'Descriptive' WHERE TEST_NAME = 'HISTOPATH'"));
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
            ASSERT_TRUE(db::exec(db::File::Data,
                                 "INSERT INTO SALES (BILL_NO, BILL_DT, DREF, T_CODE, WT_NAME, AGE, SEX, ITEM) "
                                 "SELECT 500, ?, ?, T_CODE, 'OLD PATIENT', '70', 'Yrs./M', TEST_NAME FROM TNMK "
                                 "WHERE TEST_NAME = ?",
                                 {db::isoDate(QDate::currentDate().addDays(-7)), leela, test}));
        openMainWindow();
        flushEvents();
    }
    void TearDown() override
    {
        closeProgramWindows();
        AdminPdfTest::TearDown();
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

    FRMI *mainMenu()
    {
        if (!screens().find<FRMI>()) {
            showMainMenu();
            flushEvents();
        }
        return screens().find<FRMI>();
    }

    // The main menu's REPORT, No: the result screen, on the visit of `ref`.
    void reportHolds(const QString &ref)
    {
        FRMI *menu = mainMenu();
        ASSERT_TRUE(menu);
        responder.answer({false});   // DESCRIPTIVE REPORT: No, the result screen
        menu->Command2_Click();
        flushEvents();
        FRMRP *report = screens().find<FRMRP>();
        ASSERT_TRUE(report);
        present(report);
        report->TXTRDT->setDate(QDate::currentDate());
        typeReference(report, ref);
        ASSERT_TRUE(report->visit.loaded()) << responder.messages.join('|').toStdString();
        responder.clear();
    }

    // The main menu's REPORT, Yes, and the launcher's line of the test.
    void launcherOpens(const char *line)
    {
        FRMI *menu = mainMenu();
        ASSERT_TRUE(menu);
        responder.answer({true});   // DESCRIPTIVE REPORT: Yes, the launcher
        present(menu);
        menu->Command2_Click();
        flushEvents();
        FRMRP_D *launcher = screens().find<FRMRP_D>();
        ASSERT_TRUE(launcher);
        present(launcher);
        ASSERT_TRUE(chooseLine(child<QListWidget>(launcher, "List1"), line));
        flushEvents();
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
    const struct Case {
        const char *screen, *line;
        bool hist;
    } screensAsked[] = {{"descriptive", "Z-FNAC", false}, {"histopathology", "H-HISTOPATH", true}};
    for (const Case &c : screensAsked) {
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
    const struct Case {
        const char *screen, *line;
        bool hist;
    } screensAsked[] = {{"descriptive", "Z-FNAC", false}, {"histopathology", "H-HISTOPATH", true}};
    const qint64 kiranBill = billNoOf(kiran);
    ASSERT_GT(kiranBill, 0);
    for (const Case &c : screensAsked) {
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
        pv().PICK_REF_NO.clear();
        pv().CUR_TEST_NAME = hist ? "HISTOPATH" : "FNAC";
        QPushButton *next = nullptr;
        if (hist) {
            FRMHIST *h = openScreen<FRMHIST>();
            typeVisitReference(h, kiran);
            ASSERT_EQ(h->txtname->text(), "KIRAN RAO") << responder.messages.join('|').toStdString();
            next = h->Command3;
        } else {
            FRMGN *d = openScreen<FRMGN>();
            typeVisitReference(d, kiran);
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
