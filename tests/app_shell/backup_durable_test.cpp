// A backup is a copy every counter's user can put back: it takes the data
// file's permissions; a data file the disk fails to read is told as such,
// and the backup already there is kept.
#include "app/backup_restore.h"
#include "shell_fixture.h"
#include "support/failing_reads.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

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
