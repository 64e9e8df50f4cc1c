// A descriptive or histopathology screen open on one test and visit, asked
// for another by each road that opens it: it shows the test asked for and
// the visit handed over, and what is saved goes under them.
#include "handover_fixture.h"

#include "support/render_pdf.h"

#include <QPushButton>

#include <map>

namespace {

class HandOverRoads : public HandOverTest {
protected:
    // The roads that ask for a test; `test` is the one chosen.
    struct Road {
        const char *name;
        const char *descriptiveTest;   // the descriptive test this road can choose
        std::function<void(HandOverRoads *, const QString &test)> ask;
        bool listsSavedReports = false;   // the road picks a report saved earlier
    };

    void descriptiveLauncher(const QString &test, bool byKey)
    {
        FRMRP_D *launcher = openScreen<FRMRP_D>();
        auto *list = child<QListWidget>(launcher, "List1");
        if (!byKey)
            return enterOnLine(list, test);
        typeText(list, test.left(1));
        flushEvents();
    }
    void olderLauncher(const QString &test) { enterOnLine(child<QListWidget>(openScreen<Form1>(), "List1"), test); }
    void mainMenu(const QString &test)
    {
        FRMI *menu = openScreen<FRMI>();
        responder.answer({true});   // DESCRIPTIVE REPORT
        menu->Command2_Click();
        flushEvents();
        FRMRP_D *launcher = screens().find<FRMRP_D>();
        ASSERT_TRUE(launcher);
        present(launcher);
        enterOnLine(child<QListWidget>(launcher, "List1"), test);
    }
    // The report list's row of the report of `test` saved for reference 9.
    void reportList(const QString &test) { reopenReportFromList(&FRMRPL::TXTREF, "9", test); }

    static std::vector<Road> roads()
    {
        return {
            {"descriptive launcher, Enter", "USG ABDOMEN",
             [](HandOverRoads *t, const QString &test) { t->descriptiveLauncher(test, false); }},
            {"descriptive launcher, access key", "USG ABDOMEN",
             [](HandOverRoads *t, const QString &test) { t->descriptiveLauncher(test, true); }},
            {"main menu REPORT, Yes, the launcher", "USG ABDOMEN",
             [](HandOverRoads *t, const QString &test) { t->mainMenu(test); }},
            {"older launcher", "GENERAL", [](HandOverRoads *t, const QString &test) { t->olderLauncher(test); }},
            {"report list", "USG ABDOMEN", [](HandOverRoads *t, const QString &test) { t->reportList(test); },
             true},
        };
    }

    // Mr. GOPAL IYER's reports saved earlier today, which the report list
    // lists; none when `saved` is false.
    void savedReportsOfGopal(bool saved)
    {
        const QString today = db::isoDate(QDate::currentDate());
        exec("DELETE FROM PERG_DT");
        exec("DELETE FROM PERH_DT");
        if (!saved)
            return;
        exec("INSERT INTO PERG_DT (REF_NO, REC_DT, P_NAME, TEST_NAME, TEST_V, S_CODE, PAD, AGE, L_AGE) "
             "VALUES (9, ?, 'GOPAL IYER', 'LIVER', 'NORMAL', 1, 'USG ABDOMEN', '60', 'Yrs./M')",
             {today});
        exec("INSERT INTO PERH_DT (REF_NO, REC_DT, P_NAME, SPECI, TEST_V, S_CODE, PAD, L_AGE) "
             "VALUES (9, ?, 'GOPAL IYER', 'GALL BLADDER', 'Chronic cholecystitis', 1, 'HISTOPATH', '60 Yrs./M')",
             {today});
    }

    // PAD and name of every line stored under `ref`.
    static QStringList stored(const char *table, int ref)
    {
        return storedRows(QStringLiteral("SELECT DISTINCT PAD, P_NAME FROM %1 WHERE REF_NO = %2").arg(table).arg(ref));
    }
};

} // namespace

// The screen open on Mrs. ASHA NAIR's visit; REPORT beside hands over Mr.
// GOPAL IYER's (the report list hands over its row itself); the road asks for
// another test: the screen shows that test's lines and title and GOPAL's
// visit, and a finding saved by keys is stored under that test and his name.
TEST_F(HandOverRoads, EveryRoadPutsTheOpenScreenOnTheTestAndVisitAskedFor)
{
    const struct Asked {
        const char *name, *table, *firstTest;
        const char *fixedTest;   // the one test every road opens this screen for
        const char *title, *firstLine;
    } screensAsked[] = {
        {"descriptive", "PERG_DT", "FNAC", nullptr, nullptr, nullptr},
        {"histopathology", "PERH_DT", "HISTOPATH", "HISTOPATH", "HISTOPATHOLOGY REPORT", "COMMENT"},
    };
    const std::map<QString, std::pair<const char *, const char *>> descriptive{
        {"USG ABDOMEN", {"USG REPORT", "LIVER"}}, {"GENERAL", {"GENERAL REPORT", "REMARKS"}}};
    for (const Asked &sc : screensAsked) {
        for (const Road &road : roads()) {
            SCOPED_TRACE(std::string(sc.name) + ", " + road.name);
            savedReportsOfGopal(road.listsSavedReports);
            const bool hist = sc.fixedTest != nullptr;
            const QString test = hist ? sc.fixedTest : road.descriptiveTest;
            const QString title = hist ? sc.title : descriptive.at(test).first;
            const QString firstLine = hist ? sc.firstLine : descriptive.at(test).second;

            Screen *before = hist ? static_cast<Screen *>(openAndLoad<FRMHIST>(sc.firstTest, "5"))
                                  : static_cast<Screen *>(openAndLoad<FRMGN>(sc.firstTest, "5"));
            ASSERT_EQ(child<QLineEdit>(before, "txtname")->text(), "ASHA NAIR")
                << responder.messages.join('|').toStdString();
            pv().PICK_REF_NO = "9";   // REPORT beside holds GOPAL's visit
            road.ask(this, test);
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_TRUE(responder.unexpected.isEmpty()) << responder.unexpected.join('|').toStdString();

            if (hist) {
                FRMHIST *h = screens().find<FRMHIST>();
                ASSERT_TRUE(h);
                EXPECT_EQ(h->context.testName, test);
                EXPECT_EQ(h->TXTRP->text(), title);
                EXPECT_EQ(h->MF3->textMatrix(1, 1), firstLine);
                EXPECT_EQ(h->txtname->text(), "GOPAL IYER");
                EXPECT_EQ(h->txtage->text(), "60 Yrs./M");
                h->TXTSPECI->setFocus();
                h->TXTSPECI->selectAll();
                typeText(h->TXTSPECI, "GALL BLADDER");
                h->Text1->setFocus();
                h->Text1->selectAll();
                typeText(h->Text1, "Pain for a year");
                h->Command2->setFocus();
                pressEnter(h->Command2);   // SAVE
            } else {
                FRMGN *d = screens().find<FRMGN>();
                ASSERT_TRUE(d);
                EXPECT_EQ(d->context.testName, test);
                EXPECT_EQ(d->TXTRP->text(), title);
                EXPECT_EQ(d->MF3->textMatrix(1, 1), firstLine);
                EXPECT_EQ(d->txtname->text(), "GOPAL IYER");
                EXPECT_EQ(d->txtage->text(), "60");
                typeCell(d->MF3, 1, 2, "FATTY LIVER");
                d->MF3->setFocus();
                pressF(d->MF3, 10);
                d->Command2->setFocus();
                pressEnter(d->Command2);   // SAVE
            }
            flushEvents();
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(stored(sc.table, 9), QStringList{test + "|GOPAL IYER"});
            EXPECT_EQ(stored(sc.table, 5), QStringList{});
            closeAll();
            responder.clear();
            pv().FROM_RPT_LIST = false;
        }
    }
}

// A finding typed and not saved on the open screen: the launcher's choice
// asks before dropping it, No by default. No keeps the screen as it was, on
// its own test and visit; Yes opens the test asked for. Nothing is stored.
TEST_F(HandOverRoads, UnsavedReportIsDroppedOnlyOnTheOperatorsWord)
{
    const struct {
        const char *screen, *firstTest, *secondTest;
        bool drop;
    } cases[] = {
        {"descriptive", "FNAC", "USG ABDOMEN", false},
        {"descriptive", "FNAC", "USG ABDOMEN", true},
        {"histopathology", "HISTOPATH", "HISTOPATH", false},
        {"histopathology", "HISTOPATH", "HISTOPATH", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.screen) + (c.drop ? ", Yes" : ", No"));
        const bool hist = QString(c.screen) == "histopathology";
        Screen *before;
        if (hist) {
            FRMHIST *h = openAndLoad<FRMHIST>(c.firstTest, "5");
            h->Text1->setFocus();
            h->Text1->selectAll();
            typeText(h->Text1, "Typed, not saved");
            before = h;
        } else {
            FRMGN *d = openAndLoad<FRMGN>(c.firstTest, "5");
            typeCell(d->MF3, 1, 2, "Typed, not saved");
            before = d;
        }
        pv().PICK_REF_NO = "9";
        responder.answer({c.drop});
        descriptiveLauncher(c.secondTest, false);
        EXPECT_EQ(responder.questions, QStringList{textreports::DROP_UNSAVED_REPORT});
        EXPECT_EQ(responder.defaultNoQuestions, QStringList{textreports::DROP_UNSAVED_REPORT});
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

        QWidget *now = hist ? static_cast<QWidget *>(screens().find<FRMHIST>())
                            : static_cast<QWidget *>(screens().find<FRMGN>());
        ASSERT_TRUE(now);
        EXPECT_EQ(now == before, !c.drop);
        EXPECT_EQ(child<QLineEdit>(now, "TXTREF")->text(), c.drop ? "9" : "5");
        EXPECT_EQ(child<QLineEdit>(now, "txtname")->text(), c.drop ? "GOPAL IYER" : "ASHA NAIR");
        const QString typed = hist ? static_cast<FRMHIST *>(now)->Text1->text()
                                   : static_cast<FRMGN *>(now)->MF3->textMatrix(1, 2);
        EXPECT_EQ(typed == "Typed, not saved", !c.drop);
        if (!hist)
            EXPECT_EQ(static_cast<FRMGN *>(now)->context.testName, c.drop ? c.secondTest : c.firstTest);
        EXPECT_EQ(storedRows("SELECT COUNT(*) FROM PERG_DT")[0] + storedRows("SELECT COUNT(*) FROM PERH_DT")[0], "00");
        closeAll();
        responder.clear();
    }
}
