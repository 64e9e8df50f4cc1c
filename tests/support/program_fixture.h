#pragma once
// For tests that run the whole program (they link vl_app): the application
// folder of AppFolderTest, and everything closed again after the test.
#include "app/login.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/settings.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QLineEdit>
#include <QPushButton>

// Closes every screen and the main window; closing the utilities list
// shows the main menu, so the screens are closed once more after it.
inline void closeProgramWindows()
{
    screens().closeAll();
    flushEvents();
    if (FRMMAIN *m = mainWindow())
        m->close();
    flushEvents();
    screens().closeAll();
    flushEvents();
}

class ProgramTest : public AppFolderTest {
protected:
    void closeAll()
    {
        for (int i = 0; i < 2; ++i)
            closeScreens();
        closeProgramWindows();
    }
};

// For tests of the program's start: the settings and the "program ended"
// mark are reset around each test, and every connection is closed after it.
class ProgramStartTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        resetSettings();
        resetProgramEnded();
    }
    void TearDown() override
    {
        closeAll();
        db::closeAll();
        resetSettings();
        resetProgramEnded();
        ProgramTest::TearDown();
    }
};

// The login window shown and made active, with its boxes and buttons.
struct LoginWindow {
    frmlogin *window = nullptr;
    QLineEdit *user = nullptr;
    QLineEdit *pass = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

inline LoginWindow showLogin()
{
    LoginWindow l;
    l.window = screens().show<frmlogin>();
    l.window->activateWindow();
    flushEvents();
    l.user = child<QLineEdit>(l.window, "TXTUSER");
    l.pass = child<QLineEdit>(l.window, "TXTPASS");
    l.ok = child<QPushButton>(l.window, "Command1");
    l.cancel = child<QPushButton>(l.window, "Command2");
    return l;
}

// Types the user name and the password into the login window, each ended by
// Enter, as an operator does.
inline void typeLogin(const LoginWindow &login, const QString &name, const QString &password)
{
    login.user->setFocus();
    login.user->clear();
    flushEvents();
    typeText(login.user, name);
    pressEnter(login.user);
    flushEvents();
    typeText(login.pass, password);
    pressEnter(login.pass);
    flushEvents();
}
