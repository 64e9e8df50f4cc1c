// The older launcher: the application database's catalogue and its targets.
#include "app/older_launcher.h"
#include "results/result_entry.h"
#include "app/utilities_dispatch.h"
#include "shell_fixture.h"

#include <QListWidget>

// Checks the older launcher's name-to-screen mapping and how its list answers keys. The fixture
// fills TNMK so the list reads B-BLOOD, U-UTILITY, E-EXIT. Enter on a row opens that row's target
// and keeps the launcher open. A typed key closes the launcher before opening the target, and E
// ends the run. A key that matches no entry opens the result screen on the first test.
TEST(LauncherTargets, NamesAreComparedExactly)
{
    // "General", "GENERAL " and "" all fall to FRMRP, so the lookup neither trims spaces nor folds
    // case.
    const std::pair<const char *, const char *> cases[] = {
        {"UTILITY", "FRMUT"}, {"EXIT", "EXIT"},     {"HISTOPATH", "FRMHIST"}, {"GENERAL", "FRMGN"},
        {"BLOOD", "FRMRP"},   {"General", "FRMRP"}, {"GENERAL ", "FRMRP"},     {"", "FRMRP"},
    };
    for (const auto &[name, target] : cases)
        EXPECT_EQ(launcherTarget(name), target) << name;
}

class OlderLauncherTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(db::exec(db::File::App, "DELETE FROM TNMK"));
        addTest("B", "BLOOD", 1);
        addTest("U", "UTILITY", 2);
        addTest("E", "EXIT", 3);
    }
    Form1 *open()
    {
        Form1 *s = screens().show<Form1>();
        flushEvents();
        box = child<QListWidget>(s, "List1");
        return s;
    }
    QListWidget *box = nullptr;
};

TEST_F(OlderLauncherTest, ListsTheCatalogueAndOpensTheUtilitiesList)
{
    Form1 *s = open();
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->item(0)->text(), "B-BLOOD");
    box->setCurrentRow(1);
    pressEnter(box);
    flushEvents();
    EXPECT_EQ(pv().CUR_TEST_NAME, "UTILITY");
    EXPECT_NE(screens().find<FRMUT>(), nullptr);
    EXPECT_EQ(screens().find<Form1>(), s);   // Enter keeps the launcher open
}

TEST_F(OlderLauncherTest, TypedKeyClosesTheLauncherAndExitEndsTheRun)
{
    open();
    typeText(box, "u");
    flushEvents();
    EXPECT_EQ(screens().find<Form1>(), nullptr);
    EXPECT_NE(screens().find<FRMUT>(), nullptr);
    closeAll();

    open();
    typeText(box, "e");
    flushEvents();
    EXPECT_TRUE(programEnded());
}

TEST_F(OlderLauncherTest, UnmatchedKeyOpensTheResultScreenOnTheFirstTest)
{
    open();
    // The current row is EXIT, yet "z" opens the result screen on BLOOD, so the chosen row plays
    // no part when a key matches nothing.
    box->setCurrentRow(2);
    typeText(box, "z");
    flushEvents();
    EXPECT_EQ(screens().find<Form1>(), nullptr);
    EXPECT_EQ(pv().CUR_TEST_NAME, "BLOOD");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    FRMRP *report = screens().find<FRMRP>();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->context.testName, "BLOOD");
}
