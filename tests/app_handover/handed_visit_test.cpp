// The descriptive and histopathology screens opened from the main menu while
// REPORT holds a visit: they open on REPORT's visit when it carries their
// test, and as fresh screens, with nothing told, when it does not; another
// screen's own number (the cancel-bill look-up) is never the visit they take.
#include "handover_fixture.h"

#include "app/main_window.h"
#include "billing/bill_cancel.h"
#include "support/text_report_saves.h"
#include "support/bill_by_keys.h"
#include "textreports/descriptive_report.h"
#include "textreports/hist_report.h"
#include "textreports/report_list.h"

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
        saveReports(ref, QDate::currentDate(), name, age, "RIGHT NECK", "BREAST LUMP", "LUMP FOR 2 MONTHS");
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

    // An FNAC report (its first finding `finding`) and a histopathology one
    // (`specimen`, `history`) saved under `ref` on `day` for `name`.
    static void saveReports(const QString &ref, const QDate &day, const QString &name, const QString &age,
                            const QString &finding, const QString &specimen, const QString &history)
    {
        textreports::DescReport d;
        d.refNo = ref;
        d.recDate = day.toString("dd/MM/yyyy");
        d.name = name;
        d.age = age;
        d.testName = "FNAC";
        d.lines = {{"SITE OF ASPIRATION", finding, "", "", "", ""}};
        QString why;
        EXPECT_EQ(saveDescAsTyped(d, &why), textreports::DescSaved::Saved) << why.toStdString();
        textreports::HistReport h;
        h.refNo = ref;
        h.recDate = d.recDate;
        h.name = name;
        h.specimen = specimen;
        h.testName = "HISTOPATH";
        h.narratives[0] = history;
        EXPECT_EQ(saveHistAsTyped(h, QTime::currentTime(), &why), textreports::SaveOutcome::Saved)
            << why.toStdString();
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

// A screen the report list opened on Mr. OLD PATIENT's report of a week ago
// (under LEELA's reference) is left open; REPORT then loads a visit of today
// (LEELA's, without the test the other screen asks for, or ASHA's, with it),
// and perhaps prints it by DESCRIPTIVE or ends it by NEXT, or the list's
// Enter on his row again is kept out by the report typed on that screen (No
// to dropping it); a road opens the other text screen. It opens on the visit
// REPORT holds, of its day, or empty and silent: never on the report list's
// patient and day.
TEST_F(HandedVisit, TheReportListsRowIsTakenByTheScreenItOpensOnly)
{
    // Mr. OLD PATIENT's reports of a week ago, under LEELA's reference.
    saveReports(leela, QDate::currentDate().addDays(-7), "OLD PATIENT", "70", "LEFT AXILLA", "SKIN",
                "NODULE FOR A YEAR");
    enum class Step { Load, Descriptive, Next, ListKeptOut };
    enum class Road { MainMenu, Launcher, OlderLauncher };
    const struct Case {
        const char *name;
        bool listOpensHist;   // the list's row: his histopathology report, else his FNAC
        Step step;
        Road road;
        bool holdsAsha;       // else LEELA
    } cases[] = {
        {"list opens FNAC; REPORT loads LEELA; main menu REPORT, the launcher", false, Step::Load, Road::MainMenu, false},
        {"list opens FNAC; REPORT loads ASHA; main menu REPORT, the launcher", false, Step::Load, Road::MainMenu, true},
        {"list opens FNAC; REPORT loads LEELA; the launcher", false, Step::Load, Road::Launcher, false},
        {"list opens FNAC; REPORT loads ASHA; the launcher", false, Step::Load, Road::Launcher, true},
        {"list opens FNAC; REPORT loads ASHA, DESCRIPTIVE; the launcher", false, Step::Descriptive, Road::Launcher,
         true},
        {"list opens FNAC; REPORT loads ASHA, NEXT; the launcher", false, Step::Next, Road::Launcher, true},
        {"list opens FNAC; REPORT loads LEELA; the older launcher", false, Step::Load, Road::OlderLauncher, false},
        {"list opens FNAC; REPORT loads ASHA; the older launcher", false, Step::Load, Road::OlderLauncher, true},
        {"list opens HISTOPATH; REPORT loads LEELA; main menu REPORT, the launcher", true, Step::Load, Road::MainMenu,
         false},
        {"list opens HISTOPATH; REPORT loads ASHA; the launcher", true, Step::Load, Road::Launcher, true},
        {"list opens HISTOPATH; REPORT loads ASHA, NEXT; main menu REPORT, the launcher", true, Step::Next,
         Road::MainMenu, true},
        {"list opens HISTOPATH, typed; REPORT loads ASHA; the list's row kept out; the launcher", true,
         Step::ListKeptOut, Road::Launcher, true},
        {"list opens HISTOPATH, typed; REPORT loads LEELA; the list's row kept out; main menu REPORT, the launcher",
         true, Step::ListKeptOut, Road::MainMenu, false},
        {"list opens FNAC, typed; REPORT loads ASHA; the list's row kept out; main menu REPORT, the launcher", false,
         Step::ListKeptOut, Road::MainMenu, true},
        {"list opens FNAC, typed; REPORT loads LEELA; the list's row kept out; the launcher", false,
         Step::ListKeptOut, Road::Launcher, false},
    };
    const QString typed = "Typed, not saved";
    // What the screen the list opened holds: the text typed there.
    auto typedThere = [&](bool hist) {
        return hist ? screens().find<FRMHIST>()->Text1->text() : screens().find<FRMGN>()->MF3->textMatrix(1, 2);
    };
    const QDate weekAgo = QDate::currentDate().addDays(-7);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reportHolds(leela);
        // The report list searched for Mr. OLD PATIENT and Enter on his report.
        reopenReportFromList(&FRMRPL::TXTN, "OLD PATIENT", c.listOpensHist ? "HISTOPATH" : "FNAC");
        const Shown opened = shown(c.listOpensHist);
        ASSERT_EQ(opened.name, "OLD PATIENT") << responder.messages.join('|').toStdString();
        if (c.step == Step::ListKeptOut) {
            // A report typed there and not saved.
            if (c.listOpensHist) {
                FRMHIST *h = screens().find<FRMHIST>();
                h->Text1->setFocus();
                h->Text1->selectAll();
                typeText(h->Text1, typed);
            } else {
                typeCell(screens().find<FRMGN>()->MF3, 1, 2, typed);
            }
            ASSERT_EQ(typedThere(c.listOpensHist), typed);
        }

        // Back to REPORT, the screen the list opened left open.
        FRMRP *report = screens().find<FRMRP>();
        ASSERT_TRUE(report);
        present(report);
        report->TXTRDT->setDate(QDate::currentDate());
        typeReference(report, c.holdsAsha ? asha : leela);
        ASSERT_TRUE(report->visit.loaded()) << responder.messages.join('|').toStdString();
        if (c.step == Step::Descriptive) {
            report->MF3->setFocus();
            pressF(report->MF3, 10);
            flushEvents();
            ASSERT_TRUE(report->Frame1->isVisible()) << responder.messages.join('|').toStdString();
            for (int i = 0; i < report->RLIST->count(); ++i)
                report->RLIST->item(i)->setCheckState(Qt::Checked);
            report->CMD_R_C->click();
            flushEvents();
        } else if (c.step == Step::Next) {
            report->Command3->click();
            flushEvents();
        } else if (c.step == Step::ListKeptOut) {
            // The list again, Enter on his row: No to dropping the report typed.
            FRMRPL *list = screens().find<FRMRPL>();
            ASSERT_TRUE(list);
            present(list);
            responder.clear();
            responder.answer({false});
            enterOnListedReport(list, c.listOpensHist ? "HISTOPATH" : "FNAC");
            EXPECT_EQ(responder.questions, QStringList{textreports::DROP_UNSAVED_REPORT});
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(typedThere(c.listOpensHist), typed);
        }
        responder.clear();

        // The road opens the other text screen.
        const bool hist = !c.listOpensHist;
        const char *line = hist ? "H-HISTOPATH" : "Z-FNAC";
        if (c.road == Road::MainMenu) {
            launcherOpens(line);
        } else if (c.road == Road::OlderLauncher) {
            enterOnLine(child<QListWidget>(openScreen<Form1>(), "List1"), "HISTOPATH");
        } else {
            FRMRP_D *launcher = openScreen<FRMRP_D>();
            ASSERT_TRUE(chooseLine(child<QListWidget>(launcher, "List1"), line));
            flushEvents();
        }
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        const Shown s = shown(hist);
        ASSERT_TRUE(s.date);
        const bool onAsha = c.holdsAsha && c.step != Step::Next;
        EXPECT_EQ(s.ref, onAsha ? asha : QString());
        EXPECT_EQ(s.name, onAsha ? "ASHA NAIR" : "");
        EXPECT_NE(s.name, "OLD PATIENT");
        const QString day = hist ? screens().find<FRMHIST>()->TXTRDT->text() : screens().find<FRMGN>()->TXTRDT->text();
        EXPECT_NE(day, weekAgo.toString("dd/MM/yyyy"));
        // (the older launcher stays under the screen it opens, its list active here)
        if (onAsha && c.road != Road::OlderLauncher)
            EXPECT_EQ(s.cursorAt, s.date);
        // The screen the list opened is still on its own visit.
        EXPECT_EQ(shown(c.listOpensHist).name, "OLD PATIENT");
        if (c.step == Step::ListKeptOut)
            EXPECT_EQ(typedThere(c.listOpensHist), typed);
        closeScreens();
        flushEvents();
        responder.clear();
    }
}

// A text screen holding a visit of a week ago (its date typed) hands it on
// with its day: the other text screen, opened from the launcher on today's
// date, finds today's patient under the reference, not that visit, and
// opens empty and silent.
TEST_F(HandedVisit, ATextScreensVisitIsHandedWithItsDay)
{
    // Today Mr. RAVI billed FNAC and HISTOPATH under OLD PATIENT's
    // reference of a week ago.
    for (const QString &test : {QStringLiteral("FNAC"), QStringLiteral("HISTOPATH")})
        exec("INSERT INTO SALES (BILL_NO, BILL_DT, DREF, T_CODE, WT_NAME, AGE, SEX, ITEM) "
             "SELECT 501, ?, ?, T_CODE, 'RAVI SHANKAR', '33', 'Yrs./M', TEST_NAME FROM TNMK WHERE TEST_NAME = ?",
             {db::isoDate(QDate::currentDate()), leela, test});
    const QString weekAgo = QDate::currentDate().addDays(-7).toString("dd/MM/yyyy");
    for (const bool fromHist : {false, true}) {
        SCOPED_TRACE(fromHist ? "from the histopathology screen" : "from the descriptive screen");
        launcherOpens(fromHist ? "H-HISTOPATH" : "Z-FNAC");
        if (fromHist) {
            FRMHIST *h = screens().find<FRMHIST>();
            ASSERT_TRUE(h);
            h->TXTRDT->setText(weekAgo);
            typeVisitReference(h, leela);
            ASSERT_EQ(h->txtname->text(), "OLD PATIENT") << responder.messages.join('|').toStdString();
        } else {
            FRMGN *d = screens().find<FRMGN>();
            ASSERT_TRUE(d);
            d->TXTRDT->setText(weekAgo);
            typeVisitReference(d, leela);
            ASSERT_EQ(d->txtname->text(), "OLD PATIENT") << responder.messages.join('|').toStdString();
        }
        responder.clear();
        launcherOpens(fromHist ? "Z-FNAC" : "H-HISTOPATH");
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        const Shown s = shown(!fromHist);
        ASSERT_TRUE(s.date);
        EXPECT_EQ(s.ref, "");
        EXPECT_EQ(s.name, "");
        closeScreens();
        flushEvents();
        responder.clear();
    }
}
