// A data file put back by a restore keeps the mark of the file it replaces
// (shared over a network, or local to this computer), so that a backup
// taken while the file was used on one computer only never turns the file of
// a laboratory that shares it to the write-ahead log.
#include "shell_fixture.h"
#include "support/other_connection.h"

#include <QDir>
#include <QTemporaryDir>

TEST_F(ShellTest, ARestoredFileKeepsTheMarkOfTheFileItReplaces)
{
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    const QString file = db::appDatabasePath();
    ASSERT_EQ(db::markOnDisk(file), db::Mark::Local);
    logInAs("SUADM");
    backupTo(target.path());
    ASSERT_EQ(responder.messages, QStringList({"DATA BACKUP TAKEN SUCCESSFULLY"}));
    const QString backup = QDir(target.path()).filePath("VARNODB.db");
    ASSERT_EQ(db::markOnDisk(backup), db::Mark::Local);

    // The laboratory shares its data since (varnolab-initdb --data-shared).
    ASSERT_TRUE(keepRollbackJournal(file));
    responder.clear();
    restoreFrom(backup);
    ASSERT_EQ(responder.messages, QStringList({"DATA RESTORED SUCCESSFULLY"}));
    EXPECT_EQ(readBack::scalar(db::File::Data, "PRAGMA journal_mode").toString().toLower(), "delete");
    db::closeAll();
    EXPECT_EQ(db::markOnDisk(file), db::Mark::Shared);
    EXPECT_FALSE(db::keptInLog(file));
    // The backup itself is left as it was.
    EXPECT_EQ(db::markOnDisk(backup), db::Mark::Local);
}
