#pragma once
// A fresh application folder per test: schema, configuration row, user ADMIN
// (role SADM, password "secret"), the data layer pointed at it, process-wide
// values reset and a scripted dialog responder installed.
#include "common/dialogs.h"
#include "common/screens.h"
#include "data/db.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class AppFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString folder() const { return m_dir.path(); }
    // Closes every screen and deletes what was closed.
    void closeScreens();

    QTemporaryDir m_dir;
    ScriptedResponder responder;
    static inline const QString PASSWORD = QStringLiteral("secret");
};

// The application folder with the settings a new installation seeds loaded
// and ADMIN (role SADM) signed in, as after the login window; the settings
// go back to their defaults after the test.
class AdminFolderTest : public AppFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The user `name` logged in with `role`, as the login leaves him: stored
// with that role in the application database's USM (added when missing,
// password "secret") and copied into CUR_USER_NAME and CUR_USER_TYPE.
void logInAs(const QString &role, const QString &name = QStringLiteral("DESK1"));
// The user `name` stored with `role` in the application database's USM
// (added when missing), as the user of another counter: nobody here is
// logged in as him.
void storedAs(const QString &role, const QString &name);
// The user `name` verified on the user master with `role`, as that screen
// leaves him: stored with that role in the data database's USM (added when
// missing) and copied into ADM_USER_NAME and ADM_USER_TYPE.
void verifiedAs(const QString &role, const QString &name = QStringLiteral("DESK1"));

// Runs pending deletes and events.
void flushEvents();

// Every row of a query, its cells as stored texts joined by "|".
QStringList storedRows(const QString &sql, db::File file = db::File::Data);

// The first cell of every row of a query on the file at `path`, read through a
// connection of its own so that the program's connections play no part.
QStringList rowsInFile(const QString &path, const QString &sql);

// Makes screen `s` the active window and lets its show and focus events run.
template <class T> T *present(T *s)
{
    s->activateWindow();
    QApplication::setActiveWindow(s);
    flushEvents();
    return s;
}

// Shows screen T and makes it the active window.
template <class T> T *openScreen() { return present(screens().show<T>()); }
