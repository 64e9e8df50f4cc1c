// The older launcher's "HISTOPATH" entry opens the histopathology screen on
// the department; leaving it comes back to the main menu.
#include "app/older_launcher.h"
#include "shell_fixture.h"
#include "textreports/hist_screen.h"

#include <QLineEdit>
#include <QListWidget>

// Checks that Enter on the HISTOPATH entry of the older launcher's list sets the current test
// name, raises no message and opens the histopathology screen, whose heading box shows that
// entry's PV text from TNMK; quitting closes the screen.
class HistopathLaunchTest : public ShellTest {};

TEST_F(HistopathLaunchTest, EnterOnHistopathOpensTheReportScreen)
{
    ASSERT_TRUE(db::exec(db::File::App, "DELETE FROM TNMK"));
    addTest("H", "HISTOPATH", 1);
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE TNMK SET PV = 'HISTOPATHOLOGY REPORT' WHERE TEST_NAME = 'HISTOPATH'"));
    Form1 *launcher = screens().show<Form1>();
    flushEvents();
    auto *list = child<QListWidget>(launcher, "List1");
    list->setCurrentRow(0);
    pressEnter(list);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(pv().CUR_TEST_NAME, "HISTOPATH");
    FRMHIST *s = screens().find<FRMHIST>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), "REPORT");
    EXPECT_EQ(s->TXTRP->text(), "HISTOPATHOLOGY REPORT");
    s->quit();
    flushEvents();
    EXPECT_EQ(screens().find<FRMHIST>(), nullptr);
}
