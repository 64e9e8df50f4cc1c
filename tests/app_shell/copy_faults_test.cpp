// Copies that cannot be written or are cut off: a full disk is named as such,
// and what a copy leaves behind is removed when it fails, when the program is
// ended meanwhile, or at the next start, wherever the copy was written, while
// another counter's copy under way is left alone.
#include "app/backup_restore.h"
#include "shell_fixture.h"
#include "data/app_folder.h"
#include "support/failing_disk.h"
#include "support/small_disk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList copiesIn(const QString &folder)
{
    return QDir(folder).entryList({".varnolab-copy-*"}, QDir::Files | QDir::Hidden);
}

// SQLite's files for the copies are refused every write with `code`: "disk
// full" as a full disk refuses them (where one cannot be mounted), or a
// write or sync error of a failing disk.
class FailingCopyWrites {
public:
    explicit FailingCopyWrites(int code) { Faults::s_code = code; }

private:
    struct Faults {
        static bool chosen(const char *name) { return name && std::strstr(name, ".varnolab-copy-"); }
        static int read(sqlite3_int64) { return SQLITE_OK; }
        static int write() { return s_code != SQLITE_IOERR_FSYNC ? s_code : SQLITE_OK; }
        static int sync() { return s_code == SQLITE_IOERR_FSYNC ? s_code : SQLITE_OK; }
        static inline int s_code = SQLITE_FULL;
    };
    FailingDisk<Faults> m_disk{"vl_full_disk"};
};

// Runs `work` in a child process and says how it ended.
int inChild(const std::function<void()> &work)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

} // namespace

class CopyFaultsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        logInAs("SUADM");
        ASSERT_TRUE(m_elsewhere.isValid());
        QString error;
        ASSERT_TRUE(backupDatabase(db::appDatabasePath(), copyPath(), &error)) << error.toStdString();
    }
    QString copyPath() const { return QDir(m_elsewhere.path()).filePath("VARNODB.db"); }
    QTemporaryDir m_elsewhere;
};

// The copy's disk is full: the message names that disk; nothing is replaced
// and nothing of the copy is left. With room again it goes through.
TEST_F(CopyFaultsTest, ACopyOntoAFullDiskSaysTheDiskIsFull)
{
    SmallDisk disk(16);
    std::unique_ptr<FailingCopyWrites> injected;
    QString appFolder = folder();
    QString backupFolder = m_elsewhere.path();
    if (disk.mounted()) {
        // The application folder on a disk with too little room for the copy.
        appFolder = QDir(disk.path()).filePath("app");
        backupFolder = QDir(disk.path()).filePath("backups");
        ASSERT_TRUE(QDir().mkpath(backupFolder));
        QString error;
        ASSERT_TRUE(initApplicationFolder(appFolder, PASSWORD, {}, &error)) << error.toStdString();
        db::setAppFolder(appFolder);
        loadSettings();
        logInAs("SUADM");   // on the folder the copy goes to
        ASSERT_TRUE(disk.fillLeaving(32 * 1024));
    } else {
        injected = std::make_unique<FailingCopyWrites>(SQLITE_FULL);
    }
    db::closeAll();
    const QByteArray before = fileHash(db::appDatabasePath());

    restoreFrom(copyPath());
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("DATA RESTORATION FAILED: THE DISK OF THE APPLICATION FOLDER "
                                                 + appFolder + " IS FULL: NOTHING IS REPLACED"))
        << responder.messages[0].toStdString();
    EXPECT_FALSE(responder.messages[0].contains("NOT A VARNOLAB DATABASE"));
    closeScreens();
    db::closeAll();
    EXPECT_EQ(fileHash(db::appDatabasePath()), before);
    EXPECT_EQ(copiesIn(appFolder), QStringList());

    // A backup there: the copy kept there before stays as it was.
    const QString kept = QDir(backupFolder).filePath("VARNODB.db");
    const QByteArray keptBefore = fileHash(kept);
    responder.clear();
    backupTo(backupFolder);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("DATA BACKUP FAILED: THE DISK OF THE FOLDER " + backupFolder
                                                 + " IS FULL: NO BACKUP IS TAKEN"))
        << responder.messages[0].toStdString();
    EXPECT_EQ(copiesIn(backupFolder), QStringList());
    EXPECT_EQ(fileHash(kept), keptBefore);
    closeScreens();

    // Room again: the same restore goes through.
    injected.reset();
    if (disk.mounted())
        ASSERT_TRUE(QFile::remove(QDir(disk.path()).filePath("filler")));
    responder.clear();
    responder.answer({false, false});   // the copy's file settings: kept
    restoreFrom(copyPath());
    EXPECT_EQ(responder.messages.value(0), "DATA RESTORED SUCCESSFULLY");
    closeAll();
    db::closeAll();
}

// The disk fails a write of the restore's copy: its folder is named, never
// the file chosen, and nothing is replaced. A backup's copy the same.
TEST_F(CopyFaultsTest, AWriteErrorDuringACopyNeverBlamesTheChosenFile)
{
    const struct {
        const char *label;
        int code;
    } faults[] = {{"write", SQLITE_IOERR_WRITE}, {"sync", SQLITE_IOERR_FSYNC}};
    for (const auto &fault : faults) {
        SCOPED_TRACE(fault.label);
        db::closeAll();
        const QByteArray before = fileHash(db::appDatabasePath());
        {
            FailingCopyWrites failing(fault.code);
            responder.clear();
            restoreFrom(copyPath());
            EXPECT_EQ(responder.messages,
                      QStringList({"DATA RESTORATION FAILED: THE DISK OF THE APPLICATION FOLDER " + folder()
                                   + " FAILED TO WRITE THE COPY: NOTHING IS REPLACED. HAVE THAT DISK CHECKED, "
                                     "THEN RESTORE AGAIN"}));
            closeScreens();

            responder.clear();
            backupTo(m_elsewhere.path());
            EXPECT_EQ(responder.messages,
                      QStringList({"DATA BACKUP FAILED: THE DISK OF THE FOLDER " + m_elsewhere.path()
                                   + " FAILED TO WRITE THE COPY: NO BACKUP IS TAKEN. CHOOSE ANOTHER FOLDER, AND "
                                     "HAVE THAT DISK CHECKED"}));
            closeScreens();
        }
        db::closeAll();
        EXPECT_EQ(fileHash(db::appDatabasePath()), before);
        EXPECT_EQ(copiesIn(folder()), QStringList());
        EXPECT_EQ(copiesIn(m_elsewhere.path()), QStringList());
        EXPECT_TRUE(checkDatabaseFile(copyPath(), nullptr));   // the backup there is kept whole
    }
}

// A disk so full that the temporary copy cannot even be made (no file entry
// left, bytes still free): told as a full disk, and nothing is replaced.
TEST_F(CopyFaultsTest, AFullDiskWhereTheCopyCannotEvenBeMadeSaysTheDiskIsFull)
{
    SmallDisk disk(16, 64);
    if (!disk.mounted())
        GTEST_SKIP() << "a disk of its own cannot be mounted here (needs root)";
    const QString appFolder = QDir(disk.path()).filePath("app");
    const QString backupFolder = QDir(disk.path()).filePath("backups");
    ASSERT_TRUE(QDir().mkpath(backupFolder));
    QString error;
    ASSERT_TRUE(initApplicationFolder(appFolder, PASSWORD, {}, &error)) << error.toStdString();
    db::setAppFolder(appFolder);
    loadSettings();
    logInAs("SUADM");   // on the folder the copy goes to
    db::closeAll();
    ASSERT_TRUE(disk.useUpFileEntries());
    const QByteArray before = fileHash(db::appDatabasePath());

    restoreFrom(copyPath());
    EXPECT_EQ(responder.messages, QStringList({"DATA RESTORATION FAILED: THE DISK OF THE APPLICATION FOLDER "
                                               + appFolder
                                               + " IS FULL: NOTHING IS REPLACED. FREE SOME SPACE ON IT, THEN "
                                                 "RESTORE AGAIN"}));
    closeScreens();
    db::closeAll();
    EXPECT_EQ(fileHash(db::appDatabasePath()), before);

    responder.clear();
    backupTo(backupFolder);
    EXPECT_EQ(responder.messages, QStringList({"DATA BACKUP FAILED: THE DISK OF THE FOLDER " + backupFolder
                                               + " IS FULL: NO BACKUP IS TAKEN. FREE SOME SPACE THERE OR CHOOSE "
                                                 "ANOTHER FOLDER"}));
    closeScreens();
    db::closeAll();
}

// A copy that fails for any reason leaves nothing behind in a folder that is
// not the saved backup location.
TEST_F(CopyFaultsTest, AFailedBackupLeavesNoPartialCopy)
{
    QString error;
    FailingCopyWrites full(SQLITE_FULL);
    EXPECT_FALSE(backupDatabase(db::appDatabasePath(), copyPath(), &error));
    EXPECT_EQ(copiesIn(m_elsewhere.path()), QStringList());
}

// Another counter's copy under way (its mark held) is left by the clean-up of
// a backup, a restore and a start; it goes once that copy is done with.
TEST_F(CopyFaultsTest, TheCleanUpLeavesACopyAnotherCounterIsStillWriting)
{
    QString written;
    {
        const TemporaryCopy underWay(copyPath());
        ASSERT_TRUE(underWay.made());
        written = underWay.path();
        for (const QString &path : {written, written + "-journal"}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write(QByteArray(4096, 'x'));
        }
        ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_BKP_FL = ?", {copyPath()}));

        QString error;
        removeLeftoverCopies(m_elsewhere.path());
        EXPECT_TRUE(backupDatabase(db::appDatabasePath(), copyPath(), &error)) << error.toStdString();
        closeAll();
        db::closeAll();
        openStartScreen({});
        flushEvents();   // the start checks run once the login window is painted
        EXPECT_TRUE(QFile::exists(written));
        EXPECT_TRUE(QFile::exists(written + "-journal"));
    }
    EXPECT_EQ(copiesIn(m_elsewhere.path()), QStringList());
}

// A backup cut off (the program killed) in a folder that is not the saved
// backup location: the next start removes what it left there.
TEST_F(CopyFaultsTest, ACopyCutOffAnywhereIsRemovedAtTheNextStart)
{
    const QString marker = QDir(m_elsewhere.path()).filePath("copy-made");
    const int status = inChild([this, marker] {
        const TemporaryCopy copy(copyPath());
        QFile f(copy.path() + "-journal");
        if (f.open(QIODevice::WriteOnly))
            f.write("partial");
        f.close();
        QFile(marker).open(QIODevice::WriteOnly);
        ::raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(QFile::exists(marker));
    ASSERT_EQ(copiesIn(m_elsewhere.path()).size(), 2);

    closeAll();
    db::closeAll();
    openStartScreen({});
    flushEvents();   // the start checks run once the login window is painted
    EXPECT_EQ(copiesIn(m_elsewhere.path()), QStringList());
    EXPECT_TRUE(QFile::exists(copyPath()));
}

// The program ended by a signal (a shutdown, Ctrl+C) while it copies: the copy
// is removed at once. Whatever the test was started with, the program here is
// started with each signal's default (a program started under nohup keeps
// ignoring a hangup: see the next test).
TEST_F(CopyFaultsTest, AProgramEndedWhileItCopiesRemovesTheCopy)
{
    // Copies done with (two at once among them) leave the signals as they were.
    const int handled[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction before[3] {};
    for (int i = 0; i < 3; ++i)
        ::sigaction(handled[i], nullptr, &before[i]);
    {
        const TemporaryCopy first(copyPath());
        const TemporaryCopy second(copyPath());
    }
    for (int i = 0; i < 3; ++i) {
        struct sigaction now {};
        ::sigaction(handled[i], nullptr, &now);
        EXPECT_EQ(now.sa_handler, before[i].sa_handler) << handled[i];
    }

    for (int sig : handled) {
        SCOPED_TRACE(sig);
        const int status = inChild([this, sig] {
            for (int s : {SIGTERM, SIGINT, SIGHUP})
                ::signal(s, SIG_DFL);
            const TemporaryCopy copy(copyPath());
            QFile f(copy.path() + "-journal");
            if (f.open(QIODevice::WriteOnly))
                f.write("partial");
            f.close();
            ::raise(sig);
        });
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(copiesIn(m_elsewhere.path()), QStringList());
    }
}

// A program started with a hangup ignored (under nohup) goes on copying
// when one comes: the copy under way stays until it is done with.
TEST_F(CopyFaultsTest, AHangupAProgramIgnoresLeavesItsCopyUnderWay)
{
    const int status = inChild([this] {
        ::signal(SIGHUP, SIG_IGN);
        const TemporaryCopy copy(copyPath());
        QFile f(copy.path() + "-journal");
        if (f.open(QIODevice::WriteOnly))
            f.write("partial");
        f.close();
        ::raise(SIGHUP);
        struct sigaction now {};
        ::sigaction(SIGHUP, nullptr, &now);
        if (!QFile::exists(copy.path()) || !QFile::exists(copy.path() + "-journal") || now.sa_handler != SIG_IGN)
            ::_exit(1);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(copiesIn(m_elsewhere.path()), QStringList());
}
