// A data file damaged on disk: the start says so once, in plain words, with
// the file and the way back to the last backup; no login is attempted and no
// box is left open to take what the operator types next. A start during a
// restore waits for it.
#include "app/login.h"
#include "app/main_menu.h"
#include "app/startup.h"
#include "common/screens.h"
#include "support/damaged_file.h"
#include "data/app_folder.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "settings/super_admin.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/program_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// SQLite's own words (in small letters), which the operator never reads.
bool showsSqliteWords(const QString &message)
{
    static const QRegularExpression words(
        QStringLiteral("malformed|disk image|file is not a database|unable to open|disk I/O error"));
    return words.match(message).hasMatch();
}

// Text boxes on the screen that could take what is typed.
int openTextBoxes()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        for (QLineEdit *box : w->findChildren<QLineEdit *>())
            n += box->isVisible() && box->isEnabled() ? 1 : 0;
    }
    return n;
}

class DamagedStart : public ProgramStartTest {
protected:
    // A new application folder in `dir`, damaged as `how`; its data file.
    QString damagedFolder(const QTemporaryDir &dir, Damage how)
    {
        QString error;
        EXPECT_TRUE(initApplicationFolder(dir.path(), PASSWORD, {}, &error)) << error.toStdString();
        db::setAppFolder(dir.path());
        const int userRoot =
            readBack::scalar(db::File::App, "SELECT rootpage FROM sqlite_master WHERE name = 'USM'").toInt();
        EXPECT_GT(userRoot, 1);
        db::closeAll();
        const QString file = QDir(dir.path()).filePath("VARNODB.db");
        damage(file, how, userRoot);
        return file;
    }
    // A backup of the current folder's data file in `dir`, as BACKUP DATA
    // names it, dated `taken`; its path.
    QString backupTakenAt(const QTemporaryDir &dir, const QDateTime &taken)
    {
        const QString backup = QDir(dir.path()).filePath("VARNODB-backup.db");
        QFile::copy(QDir(folder()).filePath("VARNODB.db"), backup);
        QFile f(backup);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(taken, QFileDevice::FileModificationTime));
        return backup;
    }
    void start(const QStringList &arguments = {"varnolab"})
    {
        responder.clear();
        openStartScreen(arguments);
        flushEvents();
    }
};

} // namespace

// Whatever the damage, one message names the file and the way back to the
// last backup; the run ends without asking for a name or a password.
TEST_F(DamagedStart, ADamagedFileIsToldOnceWithTheWayOutAndNoLoginIsAttempted)
{
    const struct {
        Damage how;
        const char *label;
        bool settingsReadable;   // the saved backup location can still be read
    } cases[] = {
        {Damage::Truncated, "truncated", false},
        {Damage::HeaderOverwritten, "header overwritten", false},
        {Damage::UserTablePageOverwritten, "user table page overwritten", true},
        {Damage::EveryPageAfterTheFirst, "every page after the first overwritten", false},
    };
    for (const auto &c : cases) {
        for (const QStringList &arguments :
             {QStringList{"varnolab"}, QStringList{"varnolab", "--super-admin-settings"}}) {
            SCOPED_TRACE(std::string(c.label) + " " + arguments.join(' ').toStdString());
            QTemporaryDir dir;
            const QString file = damagedFolder(dir, c.how);
            resetProgramEnded();
            resetProcessValues();
            start(arguments);

            ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join("|").toStdString();
            const QString message = responder.messages[0];
            EXPECT_TRUE(message.startsWith("THE DATA FILE " + file + " IS DAMAGED")) << message.toStdString();
            EXPECT_TRUE(message.contains("PUT THE LAST BACKUP IN ITS PLACE")) << message.toStdString();
            EXPECT_TRUE(message.contains("INTO THE FOLDER " + dir.path() + " UNDER THE NAME VARNODB.db"))
                << message.toStdString();
            if (c.settingsReadable) {
                EXPECT_TRUE(message.contains(QDir(dir.path()).filePath("VARNODB-backup.db"))) << message.toStdString();
            }
            EXPECT_FALSE(showsSqliteWords(message)) << message.toStdString();

            EXPECT_TRUE(programEnded());
            EXPECT_EQ(screens().find<frmlogin>(), nullptr);
            EXPECT_EQ(screens().find<FRMSADM>(), nullptr);
            EXPECT_TRUE(pv().CUR_USER_NAME.isEmpty());
            EXPECT_EQ(openTextBoxes(), 0);
            closeAll();
            db::closeAll();
        }
    }
}

// The last backup named by the damaged file's settings is given with the
// time it was taken, so the operator knows what must be entered again.
TEST_F(DamagedStart, TheLastBackupIsNamedWithTheTimeItWasTaken)
{
    QTemporaryDir dir;
    const QString backup = backupTakenAt(dir, QDateTime(QDate(2026, 12, 12), QTime(18, 5)));
    ASSERT_FALSE(HasFailure());
    damagedFolder(dir, Damage::UserTablePageOverwritten);
    start();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("COPY THE LAST BACKUP, " + backup + " (TAKEN ON 12/12/2026 AT 18:05), INTO"))
        << responder.messages[0].toStdString();
}

// The settings row itself cannot be read: the message names the file
// BACKUP DATA writes at the seeded location, with the time it was taken,
// and the file a chosen folder gets; never a name backup does not write.
TEST_F(DamagedStart, UnreadableSettingsNameTheFileBackupReallyWrites)
{
    QTemporaryDir dir;
    const QString backup = backupTakenAt(dir, QDateTime(QDate(2026, 12, 11), QTime(19, 40)));
    ASSERT_FALSE(HasFailure());
    damagedFolder(dir, Damage::HeaderOverwritten);
    start();
    ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join("|").toStdString();
    const QString message = responder.messages[0];
    EXPECT_TRUE(message.contains("3. COPY THE LAST BACKUP, THE FILE BACKUP DATA WROTE: " + backup
                                 + " (TAKEN ON 11/12/2026 AT 19:40), UNLESS ANOTHER BACKUP LOCATION WAS SAVED (THEN "
                                   "THE FILE TYPED THERE), OR VARNODB.db IN A FOLDER CHOSEN WITH CHOOSE FOLDER, INTO "
                                   "THE FOLDER " + dir.path() + " UNDER THE NAME VARNODB.db."))
        << message.toStdString();
    EXPECT_FALSE(message.contains("IN THE FOLDER THE BACKUP WAS TAKEN TO")) << message.toStdString();
}

// The file damaged after the start was checked: the name's look-up meets it,
// says so once, and the run ends before the password is asked for.
TEST_F(DamagedStart, ADamageMetByTheNameLookUpEndsTheRunBeforeThePassword)
{
    start();
    ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    const int userRoot = readBack::scalar(db::File::App, "SELECT rootpage FROM sqlite_master WHERE name = 'USM'").toInt();
    db::closeAll();
    damage(db::appDatabasePath(), Damage::UserTablePageOverwritten, userRoot);

    const LoginWindow login = showLogin();
    login.user->setFocus();
    typeText(login.user, "ADMIN");
    pressEnter(login.user);
    flushEvents();
    ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join("|").toStdString();
    EXPECT_TRUE(responder.messages[0].startsWith("THE DATA FILE " + db::appDatabasePath() + " IS DAMAGED"))
        << responder.messages[0].toStdString();
    EXPECT_TRUE(programEnded());
    EXPECT_EQ(screens().find<frmlogin>(), nullptr);
    EXPECT_EQ(openTextBoxes(), 0);
    EXPECT_TRUE(pv().CUR_USER_NAME.isEmpty());
}

// A restore on another counter holds the data for about two seconds while
// this one starts: the start waits it out, says nothing, and the login goes
// through.
TEST_F(DamagedStart, AStartWaitsOutARestoreThatHoldsTheDataForTwoSeconds)
{
    db::closeAll();
    auto restore = std::make_unique<db::FileInUse>(db::appDatabasePath(), true);
    ASSERT_TRUE(restore->held());
    std::thread done([&restore] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        restore.reset();
    });
    start();
    done.join();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    ASSERT_NE(screens().find<frmlogin>(), nullptr);
    const LoginWindow login = showLogin();
    typeLogin(login, "ADMIN", PASSWORD);
    pressEnter(login.ok);
    flushEvents();
    EXPECT_NE(screens().find<FRMI>(), nullptr) << responder.messages.join("|").toStdString();
}
