// The data file at start when it is not damaged but cannot be read now:
// locked by another counter past the wait, in a folder that cannot be
// written with a journal left behind, on a disk that fails to read it. Each
// is told for what it is, not as damage; the sound file is left untouched
// and no one is sent to replace it. Real damage is still told as damage.
#include "support/other_connection.h"
#include "app/backup_restore.h"
#include "app/login.h"
#include "app/startup.h"
#include "common/progress.h"
#include "common/screens.h"
#include "data/app_folder.h"
#include "data/db.h"
#include "support/damaged_file.h"
#include "support/failing_disk.h"
#include "support/failing_reads.h"
#include "support/fixture.h"
#include "support/held_lock.h"
#include "support/keys.h"
#include "support/program_fixture.h"
#include "support/small_disk.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A save cut off by a power cut: the journal it leaves beside the file (a
// journal's first bytes; SQLite undoes it before the file is read again).
void leaveJournal(const QString &file)
{
    QFile journal(file + "-journal");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    QByteArray header(512, '\0');
    const char magic[] = "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7";
    std::memcpy(header.data(), magic, 8);
    journal.write(header);
}

class DataFileFaults : public ProgramStartTest {
protected:
    void TearDown() override
    {
        db::setBusyWait(db::BUSY_WAIT_MS);
        ProgramStartTest::TearDown();
    }
    // Starts the program on `folder`: the messages shown at start.
    QStringList start(const QString &folder)
    {
        db::closeAll();
        db::setAppFolder(folder);
        resetProgramEnded();
        responder.clear();
        openStartScreen({"varnolab"});
        flushEvents();
        return responder.messages;
    }
};

} // namespace

// Three faults at start, three messages: busy, unwritable, damaged; only
// the damaged file ends the run and sends the operator to the last backup.
TEST_F(DataFileFaults, BusyUnwritableAndDamagedFilesAreToldApartAndTheSoundFileIsUntouched)
{
    SmallDisk disk(32);
    if (!disk.mounted())
        GTEST_SKIP() << "a read-only folder needs a mount (root)";
    db::setBusyWait(300);
    const struct {
        const char *label;
        bool onDisk;   // in the folder that is then made read-only
        std::function<std::unique_ptr<HeldLock>(const QString &file)> make;
        const char *begins;   // %1 the folder, %2 the file
        const char *contains;
        bool damaged;
    } cases[] = {
        {"locked by another counter past the wait", false,
         [](const QString &file) { return std::make_unique<HeldLock>(file, HeldLock::Exclusive); },
         "THE DATA FILE %2 IS IN USE BY ANOTHER COUNTER", "TRY AGAIN IN A MOMENT", false},
        {"a read-only folder holding a journal", true,
         [](const QString &file) {
             leaveJournal(file);
             return std::unique_ptr<HeldLock>();
         },
         "THE DATA FOLDER %1 CANNOT BE WRITTEN: ", "LEFT ITS JOURNAL VARNODB.db-journal THERE", false},
        {"damaged", false,
         [](const QString &file) {
             damage(file, Damage::HeaderOverwritten, 0);
             return std::unique_ptr<HeldLock>();
         },
         "THE DATA FILE %2 IS DAMAGED: ", "PUT THE LAST BACKUP IN ITS PLACE", true},
    };
    QStringList firsts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir plain;
        const QString folder = c.onDisk ? disk.path() : plain.path();
        QString error;
        ASSERT_TRUE(initApplicationFolder(folder, PASSWORD, {}, &error)) << error.toStdString();
        db::closeAll();
        const QString file = QDir(folder).filePath("VARNODB.db");
        const std::unique_ptr<HeldLock> lock = c.make(file);
        if (lock)
            ASSERT_TRUE(lock->held());
        if (c.onDisk)
            ASSERT_TRUE(disk.makeReadOnly());
        const QByteArray before = fileHash(file);

        const QStringList messages = start(folder);
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        const QString begins = QString::fromLatin1(c.begins).replace("%1", folder).replace("%2", file);
        EXPECT_TRUE(messages[0].startsWith(begins)) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QLatin1String(c.contains))) << messages[0].toStdString();
        EXPECT_EQ(messages[0].contains("DAMAGED"), c.damaged) << messages[0].toStdString();
        EXPECT_EQ(messages[0].contains("BACKUP"), c.damaged) << messages[0].toStdString();
        EXPECT_EQ(programEnded(), c.damaged);
        if (!c.damaged) {
            // The login stays, taking keys again.
            frmlogin *login = screens().find<frmlogin>();
            ASSERT_NE(login, nullptr);
            EXPECT_TRUE(child<QLineEdit>(login, "TXTUSER")->isEnabled());
            EXPECT_EQ(fileHash(file), before);
        }
        firsts << messages[0];
        closeAll();
        db::closeAll();
    }
    firsts.removeDuplicates();
    EXPECT_EQ(firsts.size(), 3);
}

// A counter in the middle of a save holds the data's write lock: others
// still read, so the start goes on without a word and the login works.
TEST_F(DataFileFaults, ASaveUnderWayOnAnotherCounterDoesNotStopTheStart)
{
    db::setBusyWait(300);
    const QString file = db::appDatabasePath();
    db::closeAll();
    HeldLock lock(file, HeldLock::Reserved);
    ASSERT_TRUE(lock.held());
    EXPECT_EQ(start(folder()), QStringList());
    const LoginWindow login = showLogin();
    typeLogin(login, "ADMIN", PASSWORD);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(focused(), login.ok);
}

// A disk that fails to read the file is a disk fault, not damage: the run
// goes on to the login and nobody is sent to replace the file.
TEST_F(DataFileFaults, ADiskThatFailsToReadTheFileIsToldAsADiskFault)
{
    const QString file = db::appDatabasePath();
    const QByteArray before = fileHash(file);
    QStringList messages;
    {
        FailingReads failing("/VARNODB.db");
        messages = start(folder());
        db::closeAll();
    }
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].startsWith("THE DATA FILE " + file + " CANNOT BE READ FROM ITS DISK"))
        << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains("DAMAGED")) << messages[0].toStdString();
    EXPECT_FALSE(programEnded());
    EXPECT_EQ(fileHash(file), before);
}

// A folder without its data file (the program file started from another
// folder): told once, and the run ends with no box left to take a name.
TEST_F(DataFileFaults, AMissingDataFileIsToldOnceAndTheRunEnds)
{
    QTemporaryDir empty;
    const QStringList messages = start(empty.path());
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].startsWith("THE DATA FILE " + QDir(empty.path()).filePath("VARNODB.db")
                                       + " IS NOT THERE: THE PROGRAM CANNOT WORK WITHOUT IT AND CLOSES NOW."))
        << messages[0].toStdString();
    EXPECT_TRUE(programEnded());
    EXPECT_EQ(screens().find<frmlogin>(), nullptr);
}

// While the start waits for another counter's lock it says so on the
// screen; the wait is bounded, and then it is told as busy.
TEST_F(DataFileFaults, AStartThatWaitsForAnotherCounterSaysSoWhileItWaits)
{
    db::setBusyWait(2000);
    const int showAfter = ProgressRun::showAfterMs();
    ProgressRun::setShowAfterMs(0);
    db::closeAll();
    HeldLock lock(db::appDatabasePath(), HeldLock::Exclusive);
    ASSERT_TRUE(lock.held());
    QStringList notices;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&notices] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible())
                notices << d->labelText();
    });
    poll.start(5);
    const QStringList messages = start(folder());
    poll.stop();
    ProgressRun::setShowAfterMs(showAfter);
    notices.removeDuplicates();
    EXPECT_EQ(notices, QStringList{"ANOTHER COUNTER IS USING THE DATA: WAITING FOR IT"});
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].startsWith("THE DATA FILE " + db::appDatabasePath() + " IS IN USE BY ANOTHER COUNTER"))
        << messages[0].toStdString();
}

namespace {

// A disk on which the data file opens (its header is read) and every read
// after that is answered with one code of SQLite's own, as when a journal
// left by a cut save cannot be undone (SQLITE_OK: the real disk answers).
struct OwnCodeDisk {
    static inline int code = SQLITE_OK;
    static inline int passed = 0;   // reads the real disk answered
    static bool chosen(const char *name) { return name && QByteArray(name).endsWith("/VARNODB.db"); }
    static int read(sqlite3_int64) { return code != SQLITE_OK && passed++ > 0 ? code : SQLITE_OK; }
    static int write() { return SQLITE_OK; }
    static int sync() { return SQLITE_OK; }
};

} // namespace

// A read SQLite stopped for a reason of its own (a full disk while a journal
// is undone, a locking protocol error, no memory, a logic error) says
// nothing of the file: it is told in SQLite's words and code, the file is
// not called damaged, nobody is sent to the backup, and the run goes on.
TEST_F(DataFileFaults, AReadStoppedForAReasonOfSQLitesOwnIsToldInItsWordsNotAsDamage)
{
    const QString file = db::appDatabasePath();
    const QByteArray before = fileHash(file);
    for (const int code : {SQLITE_FULL, SQLITE_PROTOCOL, SQLITE_NOMEM, SQLITE_ERROR}) {
        SCOPED_TRACE(sqlite3_errstr(code));
        QStringList messages;
        {
            FailingDisk<OwnCodeDisk> disk("vl_own_code_disk");
            db::closeAll();
            OwnCodeDisk::code = code;
            OwnCodeDisk::passed = 0;
            messages = start(folder());
            OwnCodeDisk::code = SQLITE_OK;
            db::closeAll();
        }
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages[0].startsWith("THE DATABASE FILE " + file + " CANNOT BE READ: "))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("%1 (SQLITE CODE %2)")
                                             .arg(QString::fromUtf8(sqlite3_errstr(code)))
                                             .arg(code)))
            << messages[0].toStdString();
        EXPECT_FALSE(messages[0].contains("DAMAGED")) << messages[0].toStdString();
        EXPECT_FALSE(messages[0].contains("BACKUP")) << messages[0].toStdString();
        EXPECT_FALSE(programEnded());
        EXPECT_EQ(fileHash(file), before);
        closeAll();
    }
}

namespace {

// A disk on which the data file opens and its list of tables reads, and the
// read of one page (the user table's) is answered with one code of SQLite's
// own: the fault is first met when the start reads its tables.
struct OwnCodePageDisk {
    static inline int code = SQLITE_OK;
    static inline sqlite3_int64 page = -1;   // the failing page's offset
    static bool chosen(const char *name) { return name && QByteArray(name).endsWith("/VARNODB.db"); }
    static int read(sqlite3_int64 offset) { return code != SQLITE_OK && offset == page ? code : SQLITE_OK; }
    static int write() { return SQLITE_OK; }
    static int sync() { return SQLITE_OK; }
};

} // namespace

// A code the start does not sort (not busy, unwritable, disk or damage), met
// by the first read of the user table, is told in SQLite's words and code:
// not as nothing found (no user), not as damage, and the file is untouched.
TEST_F(DataFileFaults, ACodeOfSQLitesOwnMetReadingTheStartsTablesIsToldInItsWords)
{
    const QString file = db::appDatabasePath();
    QString error;
    const qint64 root = db::scalar(db::File::App, "SELECT rootpage FROM sqlite_master WHERE name = 'USM'", {}, &error)
                            .toLongLong();
    const qint64 pageSize = db::scalar(db::File::App, "PRAGMA page_size", {}, &error).toLongLong();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_GT(root, 1);
    const QByteArray before = fileHash(file);
    for (const int code : {SQLITE_NOMEM, SQLITE_TOOBIG, SQLITE_PROTOCOL}) {
        SCOPED_TRACE(sqlite3_errstr(code));
        QStringList messages;
        {
            FailingDisk<OwnCodePageDisk> disk("vl_own_code_page_disk");
            db::closeAll();
            OwnCodePageDisk::code = code;
            OwnCodePageDisk::page = (root - 1) * pageSize;
            messages = start(folder());
            OwnCodePageDisk::code = SQLITE_OK;
            db::closeAll();
        }
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_EQ(messages[0], QStringLiteral("THE DATABASE FILE %1 CANNOT BE READ: %2 (SQLITE CODE %3)")
                                   .arg(file, QString::fromUtf8(sqlite3_errstr(code)))
                                   .arg(code));
        EXPECT_FALSE(programEnded());
        EXPECT_EQ(fileHash(file), before);
        closeAll();
    }
}

// Damage the start does not read (a page of the test names) first met by a
// save: nothing is saved, and the message names the file and the backup to
// put back in its place, with the time it was taken, as the start's does.
TEST_F(DataFileFaults, DamageFirstMetAtASaveNamesTheBackupToPutBack)
{
    const QString file = db::appDatabasePath();
    const QString backup = QDir(folder()).filePath("VARNODB-backup.db");
    QString error;
    ASSERT_TRUE(backupDatabase(file, backup, &error)) << error.toStdString();
    {
        QFile taken(backup);
        ASSERT_TRUE(taken.open(QIODevice::ReadWrite));
        ASSERT_TRUE(taken.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(20, 15)), QFileDevice::FileModificationTime));
    }
    const int testsRoot = readBack::scalar(db::File::App, "SELECT rootpage FROM sqlite_master WHERE name = 'TNMK'").toInt();
    ASSERT_GT(testsRoot, 1);
    db::closeAll();
    damage(file, Damage::UserTablePageOverwritten, testsRoot);
    ASSERT_EQ(start(folder()), QStringList());
    ASSERT_FALSE(programEnded());

    db::Transaction t(db::File::App);
    ASSERT_TRUE(t.ok()) << t.error().toStdString();
    const bool saved = db::exec(db::File::App, "UPDATE TNMK SET PRICE = PRICE WHERE rowid > ?", {0}, &error)
                       && t.commit(&error);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(error.startsWith("THE DATA FILE " + file + " IS DAMAGED: WHAT WAS BEING DONE IS NOT SAVED"))
        << error.toStdString();
    EXPECT_TRUE(error.contains("3. COPY THE LAST BACKUP, " + backup + " (TAKEN ON 13/12/2026 AT 20:15), INTO THE FOLDER "
                               + folder() + " UNDER THE NAME VARNODB.db."))
        << error.toStdString();
}

// Damage first met by a statement is told as the damaged file's: the data
// file names the backup to put back; the print database and the older
// catalogue, which no backup holds, are named as what they are, with how
// another is put in their place, and no one is sent to the data backup.
TEST_F(DataFileFaults, DamageMetInEachFileIsToldAsThatFilesWithItsWay)
{
    ASSERT_TRUE(db::usePrintDatabaseFromSettings());
    const QString print = db::printPath();
    const struct {
        db::File file;
        QString path, table, statement;
        QString starts;                 // the message's first line starts so
        QStringList has, hasNot;
    } cases[] = {
        {db::File::App, db::appDatabasePath(), "TNMK", "UPDATE TNMK SET PRICE = PRICE WHERE rowid > ?",
         "THE DATA FILE " + db::appDatabasePath() + " IS DAMAGED: WHAT WAS BEING DONE IS NOT SAVED",
         {"2. MOVE VARNODB.db, AND EACH OF VARNODB.db-journal, VARNODB.db-wal AND VARNODB.db-shm THAT IS THERE, OUT "
          "OF THE FOLDER " + folder() + " INTO ANOTHER FOLDER, AND KEEP THEM TOGETHER (LEAVE VARNODB.db-inuse IN ITS "
          "PLACE).\n3. COPY THE LAST BACKUP, ",
          "UNDER THE NAME VARNODB.db."},
         {}},
        {db::File::Print, print, "SALES", "UPDATE SALES SET BILL_NO = BILL_NO WHERE rowid > ?",
         "THE PRINT DATABASE " + print + " IS DAMAGED: WHAT WAS BEING DONE WITH IT IS NOT DONE.",
         {"THE DATA BACKUP DOES NOT HOLD IT",
          "2. MOVE VARNOPRN.db, AND EACH OF VARNOPRN.db-journal, VARNOPRN.db-wal AND VARNOPRN.db-shm THAT IS THERE, OUT "
          "OF THE FOLDER " + folder()
              + " INTO ANOTHER FOLDER, AND KEEP THEM TOGETHER (LEAVE VARNOPRN.db-inuse IN ITS PLACE).\n",
          "3. MAKE A NEW APPLICATION FOLDER IN AN EMPTY FOLDER (varnolab-initdb FOLDER) AND COPY ITS VARNOPRN.db "
          "INTO THE FOLDER " + folder() + " UNDER THE NAME VARNOPRN.db."},
         {"THE DATA FILE", "LAST BACKUP", "VARNODB"}},
        {db::File::Old, db::oldCatalogPath(), "TNMK", "UPDATE TNMK SET PRICE = PRICE WHERE rowid > ?",
         "THE OLDER CATALOGUE " + db::oldCatalogPath() + " IS DAMAGED: WHAT WAS BEING DONE WITH IT IS NOT DONE.",
         {"THE DATA BACKUP DOES NOT HOLD IT",
          "2. MOVE VARNODBF.db, AND EACH OF VARNODBF.db-journal, VARNODBF.db-wal AND VARNODBF.db-shm THAT IS THERE, OUT "
          "OF THE FOLDER " + folder()
              + " INTO ANOTHER FOLDER, AND KEEP THEM TOGETHER (LEAVE VARNODBF.db-inuse IN ITS PLACE).\n",
          "3. COPY INTO THE FOLDER " + folder() + ", UNDER THE NAME VARNODBF.db, A COPY OF IT KEPT ELSEWHERE"},
         {"THE DATA FILE", "LAST BACKUP", "VARNODB.db"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_TRUE(QFile::copy(c.path, c.path + ".sound"));
        if (c.file == db::File::Print)
            ASSERT_TRUE(db::usePrintDatabaseFromSettings());
        const int root = readBack::scalar(c.file, "SELECT rootpage FROM sqlite_master WHERE name = ?", {c.table}).toInt();
        ASSERT_GT(root, 1);
        db::closeAll();
        damage(c.path, Damage::UserTablePageOverwritten, root);
        ASSERT_EQ(start(folder()), QStringList());
        ASSERT_FALSE(programEnded());
        ASSERT_TRUE(db::usePrintDatabaseFromSettings());

        QString error;
        {
            db::Transaction t(c.file);
            ASSERT_TRUE(t.ok()) << t.error().toStdString();
            EXPECT_FALSE(db::exec(c.file, c.statement, {0}, &error) && t.commit(&error));
        }
        EXPECT_TRUE(error.startsWith(c.starts)) << error.toStdString();
        for (const QString &text : c.has)
            EXPECT_TRUE(error.contains(text)) << text.toStdString() << "\n" << error.toStdString();
        for (const QString &text : c.hasNot)
            EXPECT_FALSE(error.contains(text)) << text.toStdString() << "\n" << error.toStdString();

        // Put back sound for the next file.
        closeAll();
        db::closeAll();
        QFile::remove(c.path);
        ASSERT_TRUE(QFile::rename(c.path + ".sound", c.path));
        db::setAppFolder(folder());
        ASSERT_TRUE(db::usePrintDatabaseFromSettings());
    }
}

// The print database set to the data file itself (D_PRINT_FL naming the file
// D_DATA_FL names): damage met in it, by a statement on either or by a read
// check of the print database, is the data file's, told with the last
// backup to put back; never as a print database to replace with an empty one.
TEST_F(DataFileFaults, DamageInAPrintDatabaseThatIsTheDataFileIsToldAsTheDataFiles)
{
    const QString file = db::appDatabasePath();
    ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_PRINT_FL = ?, D_DATA_FL = ?", {file, file}));
    const int testsRoot = readBack::scalar(db::File::App, "SELECT rootpage FROM sqlite_master WHERE name = 'TNMK'").toInt();
    ASSERT_GT(testsRoot, 1);
    db::closeAll();
    damage(file, Damage::UserTablePageOverwritten, testsRoot);
    ASSERT_EQ(start(folder()), QStringList());
    ASSERT_FALSE(programEnded());
    ASSERT_TRUE(db::usePrintDatabaseFromSettings());
    ASSERT_EQ(db::printPath(), file);

    for (const db::File f : {db::File::Print, db::File::Data}) {
        SCOPED_TRACE(f == db::File::Print ? "print" : "data");
        QString error;
        {
            db::Transaction t(f);
            ASSERT_TRUE(t.ok()) << t.error().toStdString();
            EXPECT_FALSE(db::exec(f, "UPDATE TNMK SET PRICE = PRICE WHERE rowid > ?", {0}, &error)
                         && t.commit(&error));
        }
        EXPECT_TRUE(error.startsWith("THE DATA FILE " + file + " IS DAMAGED: WHAT WAS BEING DONE IS NOT SAVED"))
            << error.toStdString();
        EXPECT_TRUE(error.contains("3. COPY THE LAST BACKUP, ")) << error.toStdString();
        EXPECT_FALSE(error.contains("PRINT DATABASE")) << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(db::checkReadable(db::File::Print, {"TNMK"}, &error));
    EXPECT_EQ(error, "THE DATABASE FILE " + file + " CANNOT BE READ: IT IS DAMAGED");
}
