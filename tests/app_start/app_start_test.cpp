// Start of a run: the login window, the main window and the main menu.
#include "app/utilities_dispatch.h"
#include "textreports/report_list.h"
#include "app/descriptive_launcher.h"
#include "app/bulk_sms.h"
#include "app/login.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app/utilities_list.h"
#include "billing/bill_entry.h"
#include "catalogue/test_name_list.h"
#include "settings/doctors_list.h"
#include "settings/list_grid.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/passwords.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "results/result_entry.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/program_fixture.h"

#include <QApplication>
#include <functional>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// A mouse click as an operator makes it: the press moves the focus first (as
// the window system's press would), then the button gets press and release.
void clickWithMouse(QWidget *w)
{
    // Only a widget whose policy takes click focus gets it, as with a real press; a NoFocus or
    // TabFocus button leaves the focus where it was, which the tests that check focused() after a
    // click rely on.
    if (w->focusPolicy() & Qt::ClickFocus)
        w->setFocus(Qt::MouseFocusReason);
    // The click lands at the centre, and flushEvents lets queued reactions such as message boxes
    // and screen changes run before the caller checks the result.
    clickAt(w, QPointF(w->width() / 2.0, w->height() / 2.0));
    flushEvents();
}

// Each test starts with settings reset, the program-ended flag cleared and an extra user "clerk"
// (password Pass1, role ADM). The tests also log in as ADMIN, which this fixture does not add.
class StartTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        // Reset before the user is added, so nothing left by an earlier test in the same process
        // colours this one.
        resetSettings();
        resetProgramEnded();
        // The lower-case name is what the letter-case rows of UserNameTable depend on: "CLERK"
        // finds no exact match and is refused.
        addUser("clerk", "Pass1", "ADM");
    }
    void TearDown() override
    {
        // Screens are closed before the main window, and events are flushed so deferred deletions
        // run before settings are reset and the folder is torn down.
        closeScreens();
        if (FRMMAIN *m = mainWindow())
            m->close();
        flushEvents();
        resetSettings();
        resetProgramEnded();
        AppFolderTest::TearDown();
    }
    void addUser(const QString &name, const QString &password, const QString &role)
    {
        // The password is stored through hashPassword, so the row holds its hash, not the typed
        // text.
        ASSERT_TRUE(db::exec(db::File::App, "INSERT INTO USM (USER_NAME, PASS, P_TYPE) VALUES (?, ?, ?)",
                             {name, hashPassword(password), role}));
    }
    frmlogin *openLogin()
    {
        // The four widget pointers are copied into fields for enterName, enterPassword and
        // clickWithMouse. They belong to this login window, so after closeScreens each table row
        // must call openLogin again.
        const LoginWindow login = showLogin();
        user = login.user;
        pass = login.pass;
        ok = login.ok;
        cancel = login.cancel;
        return login.window;
    }
    void enterName(const QString &name)
    {
        // The login checks the name when Enter is pressed, so the focus is put in the name box and
        // settled first.
        user->setFocus();
        flushEvents();
        typeText(user, name);
        pressEnter(user);
        flushEvents();
    }
    void enterPassword(const QString &password)
    {
        // No focus is set here: an accepted name already moves the focus to the password box, so
        // this must follow a successful enterName.
        typeText(pass, password);
        pressEnter(pass);
        flushEvents();
    }
    // Returns the menu that the OK click opened, or nullptr when the login did not open it.
    FRMI *loginAsAdmin()
    {
        openLogin();
        enterName("ADMIN");
        enterPassword(PASSWORD);
        clickWithMouse(ok);
        return screens().find<FRMI>();
    }

    QLineEdit *user = nullptr;
    QLineEdit *pass = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

} // namespace

TEST_F(StartTest, UserNameTable)
{
    // Each row gives the typed name, whether it is accepted, and what the name box holds
    // afterwards. For "  ADMIN  " the box keeps the blanks while CUR_USER_NAME becomes "ADMIN".
    // "nobody" empties the box, but a refused "CLERK" stays in it.
    struct Case {
        const char *typed;
        bool accepted;
        const char *boxAfter;
    };
    const Case cases[] = {
        {"CLERK", false, "CLERK"},        // stored in lower case: found, then refused
        {"clerk", true, "clerk"},
        {"  ADMIN  ", true, "  ADMIN  "}, // surrounding blanks are trimmed
        {"admin", false, "admin"},
        {"nobody", false, ""},            // no row: the box is emptied
        {"O'Brien", false, ""},           // a quote is just a name that is not found
        {"", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        openLogin();
        // Cleared after the window opens, so only messages caused by this name are counted.
        responder.clear();
        enterName(c.typed);
        if (c.accepted) {
            EXPECT_TRUE(responder.messages.isEmpty());
            EXPECT_EQ(focused(), pass);
            EXPECT_EQ(pv().CUR_USER_NAME, QString(c.typed).trimmed());
        } else {
            EXPECT_EQ(responder.messages, QStringList({"User Not Found"}));
            EXPECT_EQ(focused(), user);
        }
        EXPECT_EQ(user->text(), c.boxAfter);
        // The name step never fills the stored password, whether the name is accepted or refused.
        EXPECT_TRUE(pv().CUR_USER_PASS.isEmpty());
        closeScreens();
    }
}

// Mended: of two names that differ only in letter case, each user logs in
// with their own name (the look-up prefers the exact match).
TEST_F(StartTest, NamesDifferingOnlyInCaseEachLogIn)
{
    // A second row that differs only in letter case and has a different role, so CUR_USER_TYPE
    // shows which row the look-up picked: "Clerk" gives SUADM and "clerk" gives ADM.
    addUser("Clerk", "Other2", "SUADM");
    for (const char *name : {"clerk", "Clerk"}) {
        SCOPED_TRACE(name);
        openLogin();
        responder.clear();
        enterName(name);
        EXPECT_TRUE(responder.messages.isEmpty());
        EXPECT_EQ(focused(), pass);
        EXPECT_EQ(pv().CUR_USER_NAME, name);
        EXPECT_EQ(pv().CUR_USER_TYPE, QString(name) == "Clerk" ? "SUADM" : "ADM");
        closeScreens();
    }
}

TEST_F(StartTest, PasswordTable)
{
    // The comparison is case-sensitive and exact, so "SECRET" and the prefix "secre" are refused
    // and the box is emptied. "  secret " is accepted with its blanks kept in the box.
    struct Case {
        const char *typed;
        bool accepted;
        const char *boxAfter;
    };
    const Case cases[] = {
        {"", false, ""},                  // empty: refused, focus stays
        {"SECRET", false, ""},            // other letter case
        {"secre", false, ""},
        {"  secret ", true, "  secret "},
        {"secret", true, "secret"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        openLogin();
        enterName("ADMIN");
        // Stops the row if the name step failed, so the password is never typed into the wrong
        // box.
        ASSERT_EQ(focused(), pass);
        responder.clear();
        enterPassword(c.typed);
        if (c.accepted) {
            EXPECT_TRUE(responder.messages.isEmpty());
            EXPECT_EQ(focused(), ok);
        } else {
            EXPECT_EQ(responder.messages, QStringList({"Incorrect Password"}));
            EXPECT_EQ(focused(), pass);
        }
        EXPECT_EQ(pass->text(), c.boxAfter);
        // The role is set by the name look-up, so it reads SADM whether or not the password is
        // accepted.
        EXPECT_EQ(pv().CUR_USER_TYPE, "SADM");
        EXPECT_TRUE(pv().CUR_USER_PASS.isEmpty());
        closeScreens();
    }
}

TEST_F(StartTest, PasswordBoxShowsAsterisks)
{
    openLogin();
    typeText(pass, "ab c");
    EXPECT_EQ(pass->text(), "ab c");
    // One asterisk for each character, the blank included: four characters give "****".
    EXPECT_EQ(pass->displayText(), "****");
}

TEST_F(StartTest, PasswordOfAnotherUserIsRefused)
{
    openLogin();
    enterName("clerk");
    responder.clear();
    // PASSWORD belongs to ADMIN; clerk's password is Pass1, so it is refused here.
    enterPassword(PASSWORD);
    EXPECT_EQ(responder.messages, QStringList({"Incorrect Password"}));
    EXPECT_EQ(focused(), pass);
}

TEST_F(StartTest, OkOpensTheMainWindowWithTheMenuAndTheSettings)
{
    FRMI *menu = loginAsAdmin();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(mainWindow()->windowTitle(), "VARNOLAB");
    EXPECT_TRUE(mainWindow()->isMaximized());
    // The menu sits in a QMdiSubWindow whose area is the main window's MDI area.
    EXPECT_EQ(qobject_cast<QMdiSubWindow *>(menu->parentWidget())->mdiArea(), mainWindow()->mdiArea());
    EXPECT_EQ(screens().find<frmlogin>(), nullptr);
    EXPECT_TRUE(pv().RDT_PREFILL);
    EXPECT_EQ(pv().CUR_USER_NAME, "ADMIN");
    EXPECT_EQ(pv().CUR_USER_TYPE, "SADM");
    EXPECT_TRUE(pv().CUR_USER_PASS.isEmpty());
    // These values come from the RPTSS record of a fresh folder, which the login loads into
    // settings().
    EXPECT_EQ(settings().D_FT_SZ, 10);
    EXPECT_EQ(settings().D_PRINT_MOD, "D");
    EXPECT_FALSE(programEnded());
}

TEST_F(StartTest, OkWithAnUnknownNameIsCancelledByTheLookUp)
{
    openLogin();
    // Enter is never pressed; clicking OK still runs the name look-up, whose refusal keeps the
    // login open and returns the focus to the name box.
    user->setFocus();
    typeText(user, "nobody");
    responder.clear();
    clickWithMouse(ok);
    EXPECT_EQ(responder.messages, QStringList({"User Not Found"}));
    EXPECT_EQ(focused(), user);
    EXPECT_EQ(mainWindow(), nullptr);
    EXPECT_NE(screens().find<frmlogin>(), nullptr);
}

TEST_F(StartTest, CancelEndsTheRun)
{
    openLogin();
    user->setFocus();
    // A partly typed name does not stop Cancel, and Cancel shows no message.
    typeText(user, "ADM");
    clickWithMouse(cancel);
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_TRUE(programEnded());
    EXPECT_EQ(screens().find<frmlogin>(), nullptr);
    EXPECT_EQ(mainWindow(), nullptr);
}

TEST_F(StartTest, MenuRoleTable)
{
    struct Case {
        const char *role;
        bool utility;
        bool bulkSms;
    };
    // Only the exact upper-case roles ADM, SUADM and SADM allow utilities, and only SADM allows
    // bulk SMS. "sadm" and "SADM " are refused, so the role is neither trimmed nor folded to upper
    // case.
    const Case cases[] = {
        {"", false, false},      {"    ", false, false}, {"sadm", false, false}, {"SADM ", false, false},
        {"ADM", true, false},    {"SUADM", true, false}, {"SADM", true, true},
    };
    openMainWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.role);
        // The predicates are checked directly, then again through the menu buttons after logInAs.
        EXPECT_EQ(utilityAllowed(c.role), c.utility);
        EXPECT_EQ(bulkSmsAllowed(c.role), c.bulkSms);
        logInAs(c.role);
        for (const char *name : {"CMDUT", "Command7"}) {
            // CMDUT is guarded by the utility right and Command7 by the bulk SMS right.
            const bool allowed = QString(name) == "CMDUT" ? c.utility : c.bulkSms;
            FRMI *menu = screens().show<FRMI>();
            responder.clear();
            child<QToolButton>(menu, name)->click();
            flushEvents();
            if (allowed) {
                EXPECT_FALSE(responder.messages.contains("YOU ARE NOT AUTHORISED")) << name;
            } else {
                EXPECT_EQ(responder.messages, QStringList({"YOU ARE NOT AUTHORISED"})) << name;
                // A refused click leaves the very same menu instance open.
                EXPECT_EQ(screens().find<FRMI>(), menu) << name;   // unchanged
            }
            closeScreens();
        }
    }
}

TEST_F(StartTest, ReportButtonFollowsTheRecord)
{
    openMainWindow();
    flushEvents();
    closeScreens();
    // D_RPT_BTN values 0 and -1 hide Command2, while 1 and 5 show it: it is shown for any value of
    // 1 or more.
    for (int value : {0, -1, 1, 5}) {
        SCOPED_TRACE(value);
        // The record is changed before each show because the menu reads it when it loads.
        ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_RPT_BTN = ?", {value}));
        FRMI *menu = screens().show<FRMI>();
        EXPECT_EQ(child<QToolButton>(menu, "Command2")->isHidden(), !reportButtonShown(value));
        EXPECT_EQ(reportButtonShown(value), value >= 1);
        closeScreens();
    }
}

TEST_F(StartTest, ReportAsksForDescriptiveWhenSingle)
{
    ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_RPT_SINGLE = 1"));
    openMainWindow();
    FRMI *menu = screens().find<FRMI>();
    ASSERT_NE(menu, nullptr);
    // The queued "no" answers the DESCRIPTIVE REPORT question. An empty unexpected list shows that
    // no other question was asked.
    responder.answer({false});
    child<QToolButton>(menu, "Command2")->click();
    flushEvents();
    EXPECT_EQ(responder.questions, QStringList({"DESCRIPTIVE REPORT"}));
    EXPECT_TRUE(responder.unexpected.isEmpty());
    EXPECT_NE(screens().find<FRMI>(), nullptr);   // stays open under the report screen
}

TEST_F(StartTest, EveryLoadReadsTheRecordAndHidesTheReportType)
{
    openMainWindow();
    flushEvents();
    FRMI *menu = screens().find<FRMI>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(child<QGroupBox>(menu, "Frame1")->isHidden());
    EXPECT_TRUE(child<QRadioButton>(menu, "Option1")->isChecked());
    // Option1 is checked, yet D_RPT_TY is 0 as the record holds. Clicking the option sets it to 1,
    // and the next load reads 0 from the record again.
    EXPECT_EQ(settings().D_RPT_TY, 0);   // the record's, not the option's

    child<QRadioButton>(menu, "Option1")->click();
    EXPECT_EQ(settings().D_RPT_TY, 1);
    // A NULL company name on reload gives exactly one message naming the column and leaves an
    // empty string in settings().
    ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_FT_SZ = 12, D_COMP_NAME = NULL"));
    responder.clear();
    closeScreens();
    // Coming back to the main window loads the menu again.
    mainWindow()->formActivate();
    flushEvents();
    ASSERT_NE(screens().find<FRMI>(), nullptr);
    EXPECT_EQ(settings().D_RPT_TY, 0);
    EXPECT_EQ(settings().D_FT_SZ, 12);
    EXPECT_EQ(settings().D_COMP_NAME, "");
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("D_COMP_NAME"));
}

TEST_F(StartTest, QuitEndsTheRun)
{
    FRMI *menu = loginAsAdmin();
    ASSERT_NE(menu, nullptr);
    child<QToolButton>(menu, "Command4")->click();
    flushEvents();
    EXPECT_TRUE(programEnded());
    EXPECT_EQ(mainWindow(), nullptr);
    EXPECT_EQ(screens().find<FRMI>(), nullptr);
}

TEST_F(StartTest, MenuClosesBeforeItsScreenAndComesBackAfter)
{
    openMainWindow();
    flushEvents();
    // SADM is used so that CMDUT and Command7 are allowed and each opens its screen.
    logInAs("SADM");
    struct Case {
        const char *button;
        std::function<bool()> screenOpen;
    };
    const Case cases[] = {
        {"Command1", [] { return screens().isOpen<FRMBILL>(); }},
        {"CMDUT", [] { return screens().isOpen<FRMUT>(); }},
        {"Command3", [] { return screens().isOpen<FRMDRE>(); }},
        {"Command5", [] { return screens().isOpen<FRMTADD>(); }},
        {"Command7", [] { return screens().isOpen<FRMSMS>(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        FRMI *menu = screens().show<FRMI>();
        child<QToolButton>(menu, c.button)->click();
        flushEvents();
        EXPECT_TRUE(c.screenOpen());
        EXPECT_FALSE(screens().isOpen<FRMI>());
        closeScreens();
        // formActivate on the main window shows the menu again once the screen above it is gone.
        mainWindow()->formActivate();
        EXPECT_TRUE(screens().isOpen<FRMI>());
    }
}

TEST_F(StartTest, ButtonsOfScreensNotBuiltChangeNothing)
{
    openMainWindow();
    flushEvents();
    struct Case {
        const char *button;
        int single;                 // D_RPT_SINGLE
        std::vector<bool> answers;  // to "DESCRIPTIVE REPORT"
        bool resultScreen;          // the result screen opens
        bool launcher = false;      // the descriptive-report launcher opens
    };
    // With D_RPT_SINGLE 0, Command2 opens FRMRP with no question. With 1 it asks first: yes opens
    // the launcher FRMRP_D, no opens FRMRP. In every row one of them opens, so no "not available"
    // message is expected.
    const Case cases[] = {
        {"Command2", 0, {}, true},
        {"Command2", 1, {true}, false, true},
        {"Command2", 1, {false}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.button) + " single " + std::to_string(c.single));
        ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_RPT_SINGLE = ?", {c.single}));
        // Closing first means each row gets a new menu, and the final check compares against that
        // instance.
        closeScreens();
        FRMI *menu = screens().show<FRMI>();
        responder.clear();
        for (bool a : c.answers)
            responder.answer({a});
        child<QToolButton>(menu, c.button)->click();
        flushEvents();
        EXPECT_EQ(responder.questions,
                  c.answers.empty() ? QStringList() : QStringList({"DESCRIPTIVE REPORT"}));
        EXPECT_EQ(responder.messages, c.resultScreen || c.launcher ? QStringList()
                                                                   : QStringList({"SCREEN NOT AVAILABLE YET"}));
        EXPECT_EQ(screens().isOpen<FRMRP>(), c.resultScreen);
        EXPECT_EQ(screens().isOpen<FRMRP_D>(), c.launcher);
        EXPECT_TRUE(responder.unexpected.isEmpty());
        EXPECT_EQ(screens().find<FRMI>(), menu);
    }
}

TEST_F(StartTest, SearchShowsTheReportListOverTheMenu)
{
    openMainWindow();
    flushEvents();
    closeScreens();
    FRMI *menu = screens().show<FRMI>();
    responder.clear();
    // Command6 opens FRMRPL over the menu without closing it.
    child<QToolButton>(menu, "Command6")->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_TRUE(screens().isOpen<FRMRPL>());
    EXPECT_EQ(screens().find<FRMI>(), menu);
    // The utilities list's "3-USER CHECK LIST" opens it by name.
    EXPECT_TRUE(screenAvailable("FRMRPL"));
}

TEST_F(StartTest, LeavingForTheUtilitiesListReopensAClosedMainWindow)
{
    openMainWindow();
    flushEvents();
    mainWindow()->close();
    flushEvents();
    ASSERT_EQ(mainWindow(), nullptr);
    // The exit callback must be set before it is called; an empty std::function throws when
    // invoked.
    ASSERT_TRUE(listScreenExits().showUtilities);
    listScreenExits().showUtilities();
    flushEvents();
    ASSERT_NE(mainWindow(), nullptr);
    // The list is placed in the reopened window's MDI area, not in a top-level window of its own.
    FRMUT *list = screens().find<FRMUT>();
    ASSERT_NE(list, nullptr);
    auto *frame = qobject_cast<QMdiSubWindow *>(list->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->mdiArea(), mainWindow()->mdiArea());
}

// QUIT on the bill screen brings the utilities list to the front with the focus.
TEST_F(StartTest, QuitOnTheBillScreenBringsTheUtilitiesListToTheFront)
{
    openMainWindow();
    flushEvents();
    FRMBILL *bill = screens().show<FRMBILL>();
    flushEvents();
    bill->Command3->setFocus();
    // The answer is queued before Tab: reaching QUIT by Tab asks "DO WANT TO QUIT ", and "yes"
    // closes the bill screen.
    responder.answer({true});   // reached by Tab, QUIT asks first
    pressTab(bill->Command3);
    flushEvents();
    EXPECT_EQ(responder.questions, QStringList{"DO WANT TO QUIT "});
    EXPECT_FALSE(screens().isOpen<FRMBILL>());
    FRMUT *list = screens().find<FRMUT>();
    ASSERT_NE(list, nullptr);
    // The main window is active and the focus is on List1 inside the utilities list.
    EXPECT_EQ(QApplication::activeWindow(), mainWindow());
    QWidget *f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->objectName(), "List1");
    EXPECT_TRUE(list->isAncestorOf(f));
}
