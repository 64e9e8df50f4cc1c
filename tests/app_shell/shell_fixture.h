#pragma once
// The application folder of ProgramTest plus a clean run: settings reset,
// program not ended, and the main window closed after each test.
#include "app/backup_restore.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/passwords.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/program_fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

// The SHA-256 of a file's bytes; empty when it cannot be read.
inline QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class ShellTest : public ProgramTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        resetSettings();
        resetProgramEnded();
    }
    void TearDown() override
    {
        closeAll();
        resetSettings();
        resetProgramEnded();
        AppFolderTest::TearDown();
    }
    void addUser(const QString &name, const QString &password, const QString &role)
    {
        ASSERT_TRUE(db::exec(db::File::App, "INSERT INTO USM (USER_NAME, PASS, P_TYPE) VALUES (?, ?, ?)",
                             {name, hashPassword(password), role}));
    }
    void addTest(const QString &akey, const QString &name, int code)
    {
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY) VALUES (?, ?, ?)",
                             {name, code, akey}));
    }
    // The backup screen opened, `folder` chosen and BACKUP pressed.
    void backupTo(const QString &folder)
    {
        FRMBCP *s = screens().show<FRMBCP>();
        flushEvents();
        s->folderChosen(folder);
        child<QPushButton>(s, "Command1")->click();
        flushEvents();
    }
    // The restore screen opened, `path` put in its box and RESTORE pressed.
    // Answers Yes to the question a restore from an existing file asks first.
    void restoreFrom(const QString &path)
    {
        if (QFileInfo(path).isFile())
            responder.answers.push_front(ScriptedResponder::Reply::Yes);
        FRMRCP *s = screens().show<FRMRCP>();
        flushEvents();
        ASSERT_NE(s, nullptr) << responder.messages.join('|').toStdString();
        child<QLineEdit>(s, "TXTPI")->setText(path);
        child<QPushButton>(s, "Command1")->click();
        flushEvents();
    }
};
