// A backup is a copy every counter's user can put back: it takes the data
// file's permissions and group; a data file the disk fails to read is told as such,
// and the backup already there is kept.
#include "app/backup_restore.h"
#include "shell_fixture.h"
#include "support/failing_reads.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QFileDevice::Permissions rightsOf(const QString &path) { return QFile::permissions(path); }

} // namespace

class BackupDurableTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(m_elsewhere.isValid());
    }
    QString backupPath() const { return QDir(m_elsewhere.path()).filePath("VARNODB-backup.db"); }
    QTemporaryDir m_elsewhere;
};

TEST_F(BackupDurableTest, TheBackupTakesTheDataFilesPermissions)
{
    const struct {
        const char *label;
        mode_t data;
        bool earlierBackup;   // one made earlier with the owner's rights alone
    } cases[] = {
        {"shared with the group", 0664, false},
        {"over an earlier backup only its owner could read", 0664, true},
        {"the owner's alone", 0600, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(backupPath());
        if (c.earlierBackup) {
            QString error;
            ASSERT_TRUE(backupDatabase(db::appDatabasePath(), backupPath(), &error)) << error.toStdString();
            ASSERT_EQ(::chmod(QFile::encodeName(backupPath()).constData(), 0600), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(db::appDatabasePath()).constData(), c.data), 0);
        QString error;
        ASSERT_TRUE(backupDatabase(db::appDatabasePath(), backupPath(), &error)) << error.toStdString();
        EXPECT_EQ(rightsOf(backupPath()), rightsOf(db::appDatabasePath()));
        EXPECT_TRUE(checkDatabaseFile(backupPath(), &error)) << error.toStdString();
    }
}

// A data file of a group of its own (root:lp 0640, the counters' users in
// lp): the backup is of that group too, so a restore by copy lets them in.
TEST_F(BackupDurableTest, TheBackupTakesTheDataFilesGroup)
{
    gid_t other = 0;
    for (const char *name : {"lp", "daemon", "users"}) {
        if (const group *g = ::getgrnam(name); g && g->gr_gid != ::getegid()) {
            other = g->gr_gid;
            break;
        }
    }
    if (other == 0)
        other = ::getegid() + 1;
    const QByteArray data = QFile::encodeName(db::appDatabasePath());
    if (::chown(data.constData(), uid_t(-1), other) != 0)
        GTEST_SKIP() << "giving the data file another group needs root";
    ASSERT_EQ(::chmod(data.constData(), 0640), 0);
    for (const bool earlierBackup : {false, true}) {
        SCOPED_TRACE(earlierBackup ? "over an earlier backup of the user's group" : "a first backup");
        QFile::remove(backupPath());
        if (earlierBackup) {
            QFile earlier(backupPath());
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        }
        QString error;
        ASSERT_TRUE(backupDatabase(db::appDatabasePath(), backupPath(), &error)) << error.toStdString();
        struct stat copy {};
        ASSERT_EQ(::stat(QFile::encodeName(backupPath()).constData(), &copy), 0);
        EXPECT_EQ(copy.st_gid, other);
        EXPECT_EQ(copy.st_mode & 07777, 0640u);
        EXPECT_TRUE(checkDatabaseFile(backupPath(), &error)) << error.toStdString();
    }
}

TEST_F(BackupDurableTest, ADataFileTheDiskFailsToReadIsToldAsAReadErrorAndTheLastBackupIsKept)
{
    QString error;
    ASSERT_TRUE(backupDatabase(db::appDatabasePath(), backupPath(), &error)) << error.toStdString();
    const QByteArray kept = fileHash(backupPath());
    bool done = true;
    {
        FailingReads failing("/VARNODB.db");
        done = backupDatabase(db::appDatabasePath(), backupPath(), &error);
    }
    EXPECT_FALSE(done);
    EXPECT_EQ(error, "THE DATA FILE " + db::appDatabasePath()
                         + " CANNOT BE READ FROM ITS DISK: NO BACKUP IS TAKEN, AND A BACKUP ALREADY THERE IS KEPT AS "
                           "IT WAS");
    EXPECT_EQ(fileHash(backupPath()), kept);
    EXPECT_TRUE(QDir(m_elsewhere.path()).entryList({".varnolab-copy-*"}, QDir::Files | QDir::Hidden).isEmpty());
}
