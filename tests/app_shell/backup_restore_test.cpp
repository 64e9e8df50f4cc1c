// Backup and restore of the application database.
#include "app/backup_restore.h"
#include "app/utilities_list.h"
#include "shell_fixture.h"
#include "support/failing_disk.h"
#include "support/progress_watch.h"
#include "support/small_disk.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

int testCount() { return readBack::scalar(db::File::App, "SELECT COUNT(*) FROM TNMK").toInt(); }

} // namespace

class BackupRestoreTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(m_target.isValid());
        ASSERT_TRUE(db::exec(db::File::App, "DELETE FROM TNMK"));
        for (int i = 1; i <= 3; ++i)
            addTest(QString::number(i), QStringLiteral("TEST %1").arg(i), i);
        ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_EDFM = 1, D_BCP_SHOW = 1"));
        loadSettings();
        logInAs("SUADM");
    }
    QString backupPath() const { return QDir(m_target.path()).filePath("VARNODB.db"); }
    void takeBackup() { backupTo(m_target.path()); }
    QTemporaryDir m_target;
};

TEST_F(BackupRestoreTest, BackupThenRestoreBringsTheRowsAndSettingsBack)
{
    takeBackup();
    ASSERT_EQ(responder.messages, QStringList({"DATA BACKUP TAKEN SUCCESSFULLY"}));
    EXPECT_EQ(screens().find<FRMBCP>(), nullptr);
    ASSERT_TRUE(QFile::exists(backupPath()));

    ASSERT_TRUE(db::exec(db::File::App, "DELETE FROM TNMK"));
    ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_EDFM = 0"));
    loadSettings();
    ASSERT_EQ(settings().D_EDFM, 0);

    responder.clear();
    restoreFrom(backupPath());
    EXPECT_EQ(responder.messages, QStringList({"DATA RESTORED SUCCESSFULLY"}));
    EXPECT_EQ(screens().find<FRMRCP>(), nullptr);
    EXPECT_EQ(testCount(), 3);
    EXPECT_EQ(settings().D_EDFM, 1);
    EXPECT_TRUE(verifyPassword(db::text(readBack::scalar(db::File::App, "SELECT PASS FROM USM WHERE USER_NAME = 'ADMIN'")),
                               PASSWORD));
}

namespace {

// What one table holds in the file at `path`, read apart from the program.
QString sqliteAnswer(const QString &path, const QString &sql)
{
    sqlite3 *h = nullptr;
    QString out;
    if (sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

// The integrity check of the copy a restore makes, as its disk sees it: the
// check's first read on its thread waits (ten seconds at most) until it is
// let go, and each later read takes a millisecond, so that the check cannot
// end on its own before a CANCEL pressed meanwhile reaches it.
class HeldCheck {
public:
    HeldCheck()
    {
        Faults::s_main = std::this_thread::get_id();
        Faults::s_opened = 0;
        Faults::s_held = false;
        Faults::s_letGo = false;
        Faults::s_readsAfter = 0;
    }
    // True once the check is held at its first read, which it then lets go.
    bool reachedAndLetGo()
    {
        if (!Faults::s_held)
            return false;
        Faults::s_letGo = true;
        return true;
    }
    int readsAfterLetGo() const { return Faults::s_readsAfter; }

private:
    struct Faults {
        static bool chosen(const char *name)
        {
            if (!name || !std::strstr(name, ".varnolab-copy-"))
                return false;
            const QByteArray file(name);
            if (file.endsWith("-journal") || file.endsWith("-wal") || file.endsWith("-shm"))
                return false;
            return ++s_opened == 2;   // first the copy is written, then it is checked
        }
        static int read(sqlite3_int64)
        {
            if (std::this_thread::get_id() == s_main)
                return SQLITE_OK;   // the check's statement made ready
            if (!s_letGo) {
                s_held = true;
                QElapsedTimer waited;
                waited.start();
                while (!s_letGo && waited.elapsed() < 10000)
                    QThread::msleep(2);
                return SQLITE_OK;
            }
            ++s_readsAfter;
            QThread::msleep(1);
            return SQLITE_OK;
        }
        static int write() { return SQLITE_OK; }
        static int sync() { return SQLITE_OK; }
        static inline std::thread::id s_main;
        static inline std::atomic<int> s_opened{0};
        static inline std::atomic<bool> s_held{false}, s_letGo{false};
        static inline std::atomic<int> s_readsAfter{0};
    };
    FailingDisk<Faults> m_disk{"vl_held_check"};
};

} // namespace

// A data file of a few hundred MB: the backup shows its progress while the
// windows paint, its bar moving with the pages copied, CANCEL takes no backup
// and leaves nothing behind, and the copy taken is whole; the restore from it
// shows its wait too, and CANCEL during its check of the copy replaces
// nothing.
TEST_F(BackupRestoreTest, BigFileShowsTheProgressAndTheCopyIsWhole)
{
    ASSERT_TRUE(db::exec(db::File::App, "CREATE TABLE BIG (N INTEGER, PIC BLOB)"));
    ASSERT_TRUE(db::exec(db::File::App, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                        "INSERT INTO BIG SELECT i, zeroblob(1000000) FROM n"));
    db::closeAll();
    ASSERT_GT(QFileInfo(db::appDatabasePath()).size(), 200'000'000);
    const auto leftovers = [this] {
        return QDir(m_target.path()).entryList({".varnolab-copy-*"}, QDir::Files | QDir::Hidden).size();
    };
    {
        ProgressWatch watch(3);
        takeBackup();
        EXPECT_TRUE(watch.seen());
        EXPECT_TRUE(watch.cancelled());
    }
    EXPECT_EQ(responder.messages, QStringList{"THE BACKUP IS CANCELLED: NO BACKUP IS TAKEN, AND A BACKUP ALREADY "
                                              "THERE IS KEPT AS IT WAS"});
    EXPECT_FALSE(QFile::exists(backupPath()));
    EXPECT_EQ(leftovers(), 0);

    responder.clear();
    {
        ProgressWatch watch;
        takeBackup();
        EXPECT_TRUE(watch.seen());
        EXPECT_EQ(watch.label(), "TAKING THE BACKUP");
        EXPECT_GT(watch.turns(), 10);   // the loop turned all through the copy
        EXPECT_TRUE(watch.movedBetweenEnds());   // the bar went along with the pages copied
    }
    ASSERT_EQ(responder.messages, QStringList({"DATA BACKUP TAKEN SUCCESSFULLY"}));
    EXPECT_EQ(leftovers(), 0);
    EXPECT_EQ(sqliteAnswer(backupPath(), "PRAGMA integrity_check"), "ok");
    const QString tables = "SELECT GROUP_CONCAT(name) FROM (SELECT name FROM sqlite_master WHERE type = 'table' "
                           "ORDER BY name)";
    const QString names = sqliteAnswer(db::appDatabasePath(), tables);
    ASSERT_TRUE(names.contains("BIG"));
    EXPECT_EQ(sqliteAnswer(backupPath(), tables), names);
    for (const QString &table : names.split(',')) {
        const QString count = QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table);
        EXPECT_EQ(sqliteAnswer(backupPath(), count), sqliteAnswer(db::appDatabasePath(), count)) << table.toStdString();
    }

    ASSERT_TRUE(db::exec(db::File::App, "DELETE FROM BIG WHERE N > 100"));
    db::closeAll();
    // CANCEL while the chosen copy is checked ends the restore as cancelled,
    // not as a copy that failed its check, without waiting for the check.
    responder.clear();
    {
        HeldCheck check;
        ProgressWatch watch;
        watch.cancelWhen([&check] { return check.reachedAndLetGo(); });
        restoreFrom(backupPath());
        EXPECT_TRUE(watch.cancelled());
        EXPECT_LT(check.readsAfterLetGo(), sqliteAnswer(backupPath(), "PRAGMA page_count").toInt() / 2);
    }
    EXPECT_EQ(responder.messages, QStringList{"THE RESTORATION IS CANCELLED: NOTHING IS REPLACED"});
    EXPECT_EQ(readBack::scalar(db::File::App, "SELECT COUNT(*) FROM BIG").toInt(), 100);
    EXPECT_TRUE(QDir(QFileInfo(db::appDatabasePath()).absolutePath())
                    .entryList({".varnolab-copy-*"}, QDir::Files | QDir::Hidden)
                    .isEmpty());

    responder.clear();
    {
        ProgressWatch watch;
        restoreFrom(backupPath());
        EXPECT_TRUE(watch.seen());
        EXPECT_EQ(watch.label(), "RESTORING THE DATA");
    }
    EXPECT_EQ(responder.messages, QStringList({"DATA RESTORED SUCCESSFULLY"}));
    EXPECT_EQ(readBack::scalar(db::File::App, "SELECT COUNT(*) FROM BIG").toInt(), 200);
}

TEST_F(BackupRestoreTest, RestoreAsksFirstAndEnterKeepsTheData)
{
    takeBackup();
    ASSERT_TRUE(db::exec(db::File::App, "DELETE FROM TNMK WHERE T_CODE = 1"));
    const QString question = "ALL THE PRESENT DATA WILL BE REPLACED BY THE COPY " + backupPath() + ". RESTORE NOW?";

    // Enter on START  RESTORATION, Enter on the question: No, nothing replaced.
    responder.clear();
    FRMRCP *s = screens().show<FRMRCP>();
    flushEvents();
    child<QLineEdit>(s, "TXTPI")->setText(backupPath());
    auto *start = child<QPushButton>(s, "Command1");
    start->setFocus();
    responder.answerDefault();
    pressEnter(start);
    flushEvents();
    EXPECT_EQ(responder.defaultNoQuestions, QStringList{question});
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(screens().find<FRMRCP>(), s);
    EXPECT_EQ(testCount(), 2);

    // Yes: the copy's rows are back.
    responder.clear();
    responder.answer({true});
    pressEnter(start);
    flushEvents();
    EXPECT_EQ(responder.questions, QStringList{question});
    EXPECT_EQ(responder.messages, QStringList({"DATA RESTORED SUCCESSFULLY"}));
    EXPECT_EQ(testCount(), 3);

    // A path that names no file is refused without a question.
    responder.clear();
    restoreFrom(QDir(m_target.path()).filePath("missing.db"));
    EXPECT_TRUE(responder.questions.isEmpty());
    EXPECT_TRUE(responder.messages.value(0).startsWith("DATA RESTORATION FAILED: "));
}

// A backup taken by an earlier version (bills stored, no highest bill id
// kept) restored: the restored file keeps the highest id of its bills from
// then on, so that its last bill's id is not given again once it is deleted.
TEST_F(BackupRestoreTest, RestoredEarlierBackupKeepsTheHighestBillId)
{
    for (int id : {1, 2, 5})
        ASSERT_TRUE(db::exec(db::File::App, "INSERT INTO DSALE (rowid, BILL_NO, DREF) VALUES (?, ?, ?)",
                             {id, id, QString::number(id)}));
    ASSERT_TRUE(db::exec(db::File::App, "DROP TABLE DSALE_ID"));
    takeBackup();
    ASSERT_EQ(responder.messages, QStringList({"DATA BACKUP TAKEN SUCCESSFULLY"}));

    responder.clear();
    restoreFrom(backupPath());
    ASSERT_EQ(responder.messages, QStringList({"DATA RESTORED SUCCESSFULLY"}));
    EXPECT_EQ(rowsInFile(db::appDatabasePath(), "SELECT LAST_ID FROM DSALE_ID"), QStringList{"5"});
}

// The first backup by README's keys (the utilities list, End and Up to
// "6-BACKUP DATA", Enter; Tab twice to START  BACKUP, Enter), then RESTORE
// DATA (the key 7): the file it proposes is the one just written, and
// restoring it brings that data back.
TEST_F(BackupRestoreTest, RestoreProposesTheBackupBackupDataTook)
{
    const QString saved = db::text(readBack::scalar(db::File::Data, "SELECT D_BKP_FL FROM RPTSS")).trimmed();
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_FALSE(QFileInfo::exists(saved));
    const auto utilities = [this] {
        closeAll();
        screens().show<FRMUT>();
        flushEvents();
        auto *box = child<QListWidget>(screens().find<FRMUT>(), "List1");
        EXPECT_EQ(focused(), box);
        return box;
    };

    QListWidget *box = utilities();
    pressKey(box, Qt::Key_End);
    pressKey(box, Qt::Key_Up);
    ASSERT_EQ(box->currentItem()->text(), "6-BACKUP DATA");
    pressEnter(box);
    flushEvents();
    FRMBCP *backup = screens().find<FRMBCP>();
    ASSERT_NE(backup, nullptr);
    pressTab(focused());
    pressTab(focused());
    ASSERT_EQ(focused(), child<QPushButton>(backup, "Command1"));
    pressEnter(focused());
    flushEvents();
    ASSERT_EQ(responder.messages, QStringList({"DATA BACKUP TAKEN SUCCESSFULLY"}));
    ASSERT_TRUE(QFileInfo(saved).isFile());

    // A test removed after the backup.
    ASSERT_TRUE(db::exec(db::File::App, "DELETE FROM TNMK WHERE T_CODE = 1"));
    responder.clear();
    box = utilities();
    typeText(box, "7");
    flushEvents();
    FRMRCP *restore = screens().find<FRMRCP>();
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(child<QLineEdit>(restore, "TXTPI")->text(), saved);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    pressTab(focused());
    pressTab(focused());
    ASSERT_EQ(focused(), child<QPushButton>(restore, "Command1"));
    responder.answer({true});
    pressEnter(focused());
    flushEvents();
    EXPECT_EQ(responder.questions,
              QStringList{"ALL THE PRESENT DATA WILL BE REPLACED BY THE COPY " + saved + ". RESTORE NOW?"});
    EXPECT_EQ(responder.messages, QStringList({"DATA RESTORED SUCCESSFULLY"}));
    EXPECT_EQ(testCount(), 3);
}

// CHOOSE FOLDER on the restore screen proposes the backup in the folder, of
// the names BACKUP DATA writes: the saved location's (a new installation's
// VARNODB-backup.db) or a chosen folder's VARNODB.db, the newer of the two,
// never the data file itself.
TEST_F(BackupRestoreTest, ChosenFolderProposesTheBackupFileThere)
{
    const QString seeded = QFileInfo(db::text(readBack::scalar(db::File::Data, "SELECT D_BKP_FL FROM RPTSS"))).fileName();
    ASSERT_EQ(seeded, "VARNODB-backup.db");
    const QDateTime earlier = QDateTime::currentDateTime().addDays(-2);
    const QDateTime later = QDateTime::currentDateTime().addDays(-1);
    struct Case {
        const char *what;
        std::vector<std::pair<QString, QDateTime>> files;   // in the chosen folder, with their times
        QString proposed;
    };
    const Case cases[] = {
        {"the saved location's name", {{"VARNODB-backup.db", later}}, "VARNODB-backup.db"},
        {"a backup to a chosen folder", {{"VARNODB.db", later}}, "VARNODB.db"},
        {"both, the saved location's newer", {{"VARNODB.db", earlier}, {"VARNODB-backup.db", later}}, "VARNODB-backup.db"},
        {"both, the chosen folder's newer", {{"VARNODB.db", later}, {"VARNODB-backup.db", earlier}}, "VARNODB.db"},
        {"none: the name a backup there takes", {{"other.db", later}}, "VARNODB.db"},
    };
    FRMRCP *restore = screens().show<FRMRCP>();
    flushEvents();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        for (const auto &[name, time] : c.files) {
            QFile f(QDir(folder.path()).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("copy");
            f.flush();
            ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
        }
        restore->folderChosen(folder.path());
        EXPECT_EQ(child<QLineEdit>(restore, "TXTPI")->text(), QDir(folder.path()).filePath(c.proposed));
    }

    // The application folder after a backup to the seeded location: its
    // VARNODB.db is the data itself, and the backup beside it is proposed.
    closeAll();
    FRMBCP *backup = screens().show<FRMBCP>();
    flushEvents();
    child<QPushButton>(backup, "Command1")->click();
    flushEvents();
    const QString appFolder = QFileInfo(db::appDatabasePath()).absolutePath();
    {
        QFile taken(QDir(appFolder).filePath(seeded));
        ASSERT_TRUE(taken.open(QIODevice::ReadWrite));
        ASSERT_TRUE(taken.setFileTime(earlier, QFileDevice::FileModificationTime));
    }
    restore = screens().show<FRMRCP>();
    flushEvents();
    restore->folderChosen(appFolder);
    EXPECT_EQ(child<QLineEdit>(restore, "TXTPI")->text(), QDir(appFolder).filePath(seeded));
}

TEST_F(BackupRestoreTest, RestoreRefusesWhatIsNotTheProgramsDatabase)
{
    const QString text = QDir(m_target.path()).filePath("notes.db");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("these are not the droids\n");
    }
    const QString foreign = QDir(m_target.path()).filePath("foreign.db");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        other.setDatabaseName(foreign);
        ASSERT_TRUE(other.open());
        QSqlQuery(other).exec("CREATE TABLE THINGS (A TEXT)");
        other.close();
    }
    QSqlDatabase::removeDatabase("foreign");
    db::closeAll();
    const QByteArray before = fileHash(db::appDatabasePath());

    for (const QString &path : {text, foreign, QDir(m_target.path()).filePath("missing.db")}) {
        SCOPED_TRACE(path.toStdString());
        responder.clear();
        restoreFrom(path);
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_TRUE(responder.messages[0].startsWith("DATA RESTORATION FAILED: ")) << responder.messages[0].toStdString();
        EXPECT_NE(screens().find<FRMRCP>(), nullptr);   // stays open
        closeScreens();
        db::closeAll();
        EXPECT_EQ(fileHash(db::appDatabasePath()), before);
    }
    EXPECT_EQ(testCount(), 3);
    EXPECT_TRUE(QDir(QFileInfo(db::appDatabasePath()).absolutePath())
                    .entryList({".varnolab-copy-*"}, QDir::Files | QDir::Hidden)
                    .isEmpty());
}

TEST_F(BackupRestoreTest, FailedBackupSaysSoAndKeepsTheScreen)
{
    FRMBCP *s = screens().show<FRMBCP>();
    flushEvents();
    child<QLineEdit>(s, "TXTPI")->setText(QDir(m_target.path()).filePath("no/such/folder/VARNODB.db"));
    child<QPushButton>(s, "Command1")->click();
    flushEvents();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("DATA BACKUP FAILED: "));
    EXPECT_EQ(screens().find<FRMBCP>(), s);

    // Onto the database itself.
    responder.clear();
    child<QLineEdit>(s, "TXTPI")->setText(db::appDatabasePath());
    child<QPushButton>(s, "Command1")->click();
    EXPECT_TRUE(responder.messages.value(0).startsWith("DATA BACKUP FAILED: "));
    EXPECT_EQ(testCount(), 3);
}

TEST_F(BackupRestoreTest, OnlyTheSuperAdministratorEditsPathsSavesAndRestores)
{
    logInAs("SADM");
    FRMBCP *b = screens().show<FRMBCP>();
    EXPECT_FALSE(child<QLineEdit>(b, "TXTPI")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(b, "Command2")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(b, "Command1")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(b, "Dir1")->isEnabled());
    FRMRCP *r = screens().show<FRMRCP>();
    EXPECT_FALSE(child<QPushButton>(r, "Command1")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(r, "TXTPI")->isEnabled());
}

TEST_F(BackupRestoreTest, SavedLocationIsTrimmedAndShownNextTime)
{
    FRMBCP *s = screens().show<FRMBCP>();
    flushEvents();
    child<QLineEdit>(s, "TXTPI")->setText("  /backups/it's here/VARNODB.db  ");
    child<QPushButton>(s, "Command2")->click();
    EXPECT_EQ(responder.messages, QStringList({"BACK LOCATION IS SAVED SUCCESSFULLY"}));
    EXPECT_EQ(screens().find<FRMBCP>(), s);
    closeScreens();
    s = screens().show<FRMBCP>();
    EXPECT_EQ(child<QLineEdit>(s, "TXTPI")->text(), "/backups/it's here/VARNODB.db");

    child<QLineEdit>(s, "TXTPI")->clear();
    child<QPushButton>(s, "Command2")->click();
    EXPECT_EQ(db::text(readBack::scalar(db::File::Data, "SELECT D_BKP_FL FROM RPTSS")), " ");
}

TEST_F(BackupRestoreTest, EnterAfterTheLocationIsSavedSavesNothingMore)
{
    FRMBCP *s = screens().show<FRMBCP>();
    flushEvents();
    child<QLineEdit>(s, "TXTPI")->setText("/backups/VARNODB.db");
    auto *save = child<QPushButton>(s, "Command2");
    save->setFocus();
    pressEnter(focused());
    flushEvents();
    ASSERT_EQ(responder.messages, QStringList({"BACK LOCATION IS SAVED SUCCESSFULLY"}));
    EXPECT_EQ(focused(), child<QLineEdit>(s, "TXTPI"));
    pressEnter(focused());
    flushEvents();
    EXPECT_EQ(responder.messages.size(), 1);
}

namespace {

// Another program inside the database: an exclusive lock held on the file.
class HeldLock {
public:
    explicit HeldLock(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_handle, SQLITE_OPEN_READWRITE, nullptr);
        // In the write-ahead log only the exclusive locking mode keeps
        // readers out (taken with no other connection open).
        sqlite3_exec(m_handle, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        m_ok = sqlite3_exec(m_handle, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldLock()
    {
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_handle);
    }
    bool ok() const { return m_ok; }

private:
    sqlite3 *m_handle = nullptr;
    bool m_ok = false;
};

} // namespace

TEST_F(BackupRestoreTest, LockedFileIsWaitedForABoundedTimeThenRefused)
{
    // A backup to restore from later.
    const QString copy = QDir(m_target.path()).filePath("copy.db");
    QString error;
    ASSERT_TRUE(backupDatabase(db::appDatabasePath(), copy, &error)) << error.toStdString();
    db::closeAll();
    const QByteArray before = fileHash(db::appDatabasePath());

    for (const char *what : {"backup", "restore"}) {
        SCOPED_TRACE(what);
        HeldLock lock(db::appDatabasePath());
        ASSERT_TRUE(lock.ok());
        QElapsedTimer timer;
        timer.start();
        error.clear();
        const bool done = QString(what) == "backup"
                              ? backupDatabase(db::appDatabasePath(), backupPath(), &error, 400)
                              : restoreDatabase(copy, &error, 400);
        EXPECT_FALSE(done);
        EXPECT_LT(timer.elapsed(), 5000);   // bounded, not a hang
        EXPECT_TRUE(error.contains("LOCKED BY ANOTHER PROGRAM")) << error.toStdString();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(db::appDatabasePath()))) << error.toStdString();
        EXPECT_FALSE(QFile::exists(backupPath()));
        EXPECT_EQ(QDir(m_target.path()).entryList({".varnolab-copy-*"}, QDir::Files | QDir::Hidden).size(), 0);
        EXPECT_TRUE(QDir(QFileInfo(db::appDatabasePath()).absolutePath())
                        .entryList({".varnolab-copy-*"}, QDir::Files | QDir::Hidden)
                        .isEmpty());
    }
    db::closeAll();
    EXPECT_EQ(fileHash(db::appDatabasePath()), before);

    // Once the lock is gone both go through.
    EXPECT_TRUE(backupDatabase(db::appDatabasePath(), backupPath(), &error, 400)) << error.toStdString();
    EXPECT_TRUE(restoreDatabase(copy, &error, 400)) << error.toStdString();
}

// Each fault is told as what it is, in the program's words: a folder that
// cannot be written is not a full disk, a folder is not a missing file, and
// no message carries the system's own words.
TEST_F(BackupRestoreTest, FaultMessagesSayTheFaultInPlainWords)
{
    SmallDisk disk(8);
    QTemporaryDir plain;
    QString readOnly;
    if (disk.mounted()) {
        ASSERT_TRUE(disk.makeReadOnly());
        readOnly = disk.path();
    } else if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(plain.path()).constData(), 0555), 0);
        readOnly = plain.path();
    }
    const QString notes = QDir(m_target.path()).filePath("notes.db");
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    const QString emptyTables = QDir(m_target.path()).filePath("foreign.db");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        other.setDatabaseName(emptyTables);
        ASSERT_TRUE(other.open());
        QSqlQuery(other).exec("CREATE TABLE THINGS (A TEXT)");
        other.close();
    }
    QSqlDatabase::removeDatabase("foreign");

    struct Case {
        QString label;
        bool backup;
        QString path;
        QString told;
    };
    std::vector<Case> cases = {
        {"restore from a folder", false, m_target.path(),
         "DATA RESTORATION FAILED: " + m_target.path() + " IS A FOLDER, NOT A BACKUP FILE: GIVE THE BACKUP FILE IN IT ("
             + backupPath() + ")"},
        {"restore from a file that is no database", false, notes,
         "DATA RESTORATION FAILED: THE FILE " + notes
             + " IS DAMAGED OR IS NOT A DATABASE OF THE PROGRAM: NOTHING IS REPLACED"},
        {"restore from another program's database", false, emptyTables,
         "DATA RESTORATION FAILED: THE FILE " + emptyTables
             + " IS NOT A DATABASE OF THE PROGRAM: IT HAS NO TABLE USM, RPT, RPTSS, COMPD: NOTHING IS REPLACED"},
        {"restore from a file not there", false, QDir(m_target.path()).filePath("missing.db"),
         "DATA RESTORATION FAILED: THE FILE " + QDir(m_target.path()).filePath("missing.db") + " IS NOT FOUND"},
        {"backup into a folder path", true, m_target.path(),
         "DATA BACKUP FAILED: " + m_target.path() + " IS A FOLDER"},
    };
    if (!readOnly.isEmpty())
        cases.push_back({"backup to a read-only folder", true, QDir(readOnly).filePath("VARNODB.db"),
                         "DATA BACKUP FAILED: THE FOLDER " + readOnly
                             + " CANNOT BE WRITTEN: NO BACKUP IS TAKEN. CHOOSE A FOLDER THAT CAN BE WRITTEN"});
    db::closeAll();
    const QByteArray before = fileHash(db::appDatabasePath());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        responder.clear();
        if (c.backup) {
            FRMBCP *s = screens().show<FRMBCP>();
            flushEvents();
            child<QLineEdit>(s, "TXTPI")->setText(c.path);
            child<QPushButton>(s, "Command1")->click();
            flushEvents();
        } else {
            restoreFrom(c.path);
        }
        EXPECT_EQ(responder.messages, QStringList{c.told});
        if (!QFileInfo(c.path).isFile())   // nothing to replace the data with: nothing asked
            EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
        closeScreens();
    }
    db::closeAll();
    EXPECT_EQ(fileHash(db::appDatabasePath()), before);
    if (!disk.mounted() && !readOnly.isEmpty())
        ::chmod(QFile::encodeName(plain.path()).constData(), 0755);
}

namespace {

// Another program's save, by a connection that waits for nothing.
bool otherProgramSaves(const QString &file, const char *sql)
{
    sqlite3 *h = nullptr;
    bool saved = sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(h, 0);
    saved = saved && sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return saved;
}

// What a file holds, read apart from the program: its integrity check and
// its test names.
std::pair<QString, QStringList> readApart(const QString &file)
{
    sqlite3 *h = nullptr;
    std::pair<QString, QStringList> out;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return out;
    sqlite3_stmt *q = nullptr;
    if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
        out.first = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)));
    sqlite3_finalize(q);
    if (sqlite3_prepare_v2(h, "SELECT TEST_NAME FROM TNMK ORDER BY TEST_NAME", -1, &q, nullptr) == SQLITE_OK)
        while (sqlite3_step(q) == SQLITE_ROW)
            out.second << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)));
    sqlite3_finalize(q);
    sqlite3_close(h);
    return out;
}

} // namespace

// The backup copies one whole state while another program saves: the
// other's save, under way through the whole copy, is not held by it and
// commits after it without waiting; the copy opens whole with every test
// committed before it began, those still in the data file's log included,
// and nothing of the save under way; it is one file, in the rollback journal.
TEST_F(BackupRestoreTest, ABackupTakenWhileAnotherProgramSavesIsWhole)
{
    const QString data = db::appDatabasePath();
    ASSERT_EQ(readBack::scalar(db::File::App, "PRAGMA journal_mode").toString().toLower(), "wal");
    // Committed, and still in the log: this program's connection stays open.
    ASSERT_TRUE(otherProgramSaves(data, "INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY) VALUES ('TEST 4', 4, '4')"));
    ASSERT_GT(QFileInfo(data + "-wal").size(), 0);
    // Another program's save under way as the backup begins, ended after it.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(data).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(other, 0);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY) VALUES ('TEST 5', 5, '5')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    QString error;
    const QString copy = QDir(m_target.path()).filePath("copy.db");
    const bool taken = backupDatabase(data, copy, &error);
    const bool committed = sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(other);
    ASSERT_TRUE(taken) << error.toStdString();
    EXPECT_TRUE(committed) << "the backup held the other program's save";
    EXPECT_FALSE(db::keptInLog(copy));
    EXPECT_FALSE(QFile::exists(copy + "-wal"));
    const auto [check, tests] = readApart(copy);
    EXPECT_EQ(check, "ok");
    EXPECT_EQ(tests, (QStringList{"TEST 1", "TEST 2", "TEST 3", "TEST 4"}));
    EXPECT_EQ(testCount(), 5);
}

// A restore leaves no log or index of the replaced file beside the one it
// puts back: what a program ended without closing left in the log is not
// laid over the restored data.
TEST_F(BackupRestoreTest, ARestoreLeavesNoStaleLogBesideTheFile)
{
    const QString data = db::appDatabasePath();
    QString error;
    ASSERT_TRUE(backupDatabase(data, backupPath(), &error)) << error.toStdString();
    // A save still in the log of a program that ended without closing: its
    // log is kept as it stood.
    ASSERT_TRUE(otherProgramSaves(data, "INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY) VALUES ('STALE', 9, '9')"));
    QFile wal(data + "-wal");
    ASSERT_TRUE(wal.open(QIODevice::ReadOnly));
    const QByteArray stale = wal.readAll();
    wal.close();
    ASSERT_FALSE(stale.isEmpty());
    db::closeAll();
    QFile::remove(data + "-wal");
    {
        QFile put(data + "-wal");
        ASSERT_TRUE(put.open(QIODevice::WriteOnly));
        put.write(stale);
    }
    ASSERT_TRUE(restoreDatabase(backupPath(), &error)) << error.toStdString();
    EXPECT_EQ(readApart(data).second, (QStringList{"TEST 1", "TEST 2", "TEST 3"}));
    EXPECT_EQ(testCount(), 3);
}

// The backup ends while another program goes on saving, a save every 2 ms
// all through the copy: its copy is one state read under one transaction,
// never started again at each save, so it does not wait for the saves to
// stop. The copy holds every save committed before it began, in order, with
// none missing between them.
TEST_F(BackupRestoreTest, ABackupEndsWhileAnotherProgramKeepsSaving)
{
    const QString data = db::appDatabasePath();
    // Some tens of pages' steps to copy.
    ASSERT_TRUE(db::exec(db::File::App, "CREATE TABLE BIG (N INTEGER, PIC BLOB)"));
    ASSERT_TRUE(db::exec(db::File::App, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32) "
                                        "INSERT INTO BIG SELECT i, zeroblob(1000000) FROM n"));
    ASSERT_TRUE(db::exec(db::File::App, "CREATE TABLE SAVES (N INTEGER)"));
    db::closeAll();

    // The other program saves until told to stop, or for 15 s at most.
    constexpr int SAVING_MS = 15000;
    std::atomic<bool> stop{false}, ranOut{false};
    std::atomic<int> saved{0};
    std::thread other([&] {
        sqlite3 *h = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(data).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(h, 1000);
            QElapsedTimer saving;
            saving.start();
            while (!stop) {
                if (saving.elapsed() >= SAVING_MS) {
                    ranOut = true;
                    break;
                }
                const QByteArray sql =
                    QByteArray("INSERT INTO SAVES (N) VALUES (") + QByteArray::number(saved + 1) + ")";
                if (sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
                    ++saved;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        sqlite3_close(h);
    });
    QElapsedTimer underWay;
    underWay.start();
    while (saved < 10 && underWay.elapsed() < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int savedBefore = saved;
    QString error;
    const QString copy = QDir(m_target.path()).filePath("copy.db");
    const bool taken = backupDatabase(data, copy, &error);
    const int savedDuring = saved - savedBefore;
    const bool endedWhileSaving = !ranOut;
    stop = true;
    other.join();

    ASSERT_GE(savedBefore, 10) << "the other program did not save";
    ASSERT_TRUE(taken) << error.toStdString();
    EXPECT_TRUE(endedWhileSaving) << "the backup ended only when the other program stopped saving";
    EXPECT_GT(savedDuring, 0) << "no save landed while the backup copied";
    EXPECT_EQ(sqliteAnswer(copy, "PRAGMA integrity_check"), "ok");
    const int copied = sqliteAnswer(copy, "SELECT COUNT(*) FROM SAVES").toInt();
    EXPECT_GE(copied, savedBefore);
    EXPECT_LE(copied, savedBefore + savedDuring);
    EXPECT_EQ(sqliteAnswer(copy, "SELECT COALESCE(MAX(N), 0) FROM SAVES").toInt(), copied);
    EXPECT_EQ(sqliteAnswer(copy, "SELECT COUNT(*) FROM BIG"), "32");
}
