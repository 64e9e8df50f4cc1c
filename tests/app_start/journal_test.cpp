// Which journal the data file keeps: the write-ahead log on this computer's
// own disk, the rollback journal when it lies on a network share or is
// marked as shared over one; a file kept in the log is never opened over a
// network share (the program says so and what to do); varnolab-initdb moves a
// file from one to the other, and is refused while a program has it open.
#include "initdb_fixture.h"

#include "data/db.h"
#include "support/kernel_locks.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class Journal : public InitdbFolderTest {
protected:
    void SetUp() override
    {
        InitdbFolderTest::SetUp();
        ASSERT_EQ(initdb({m_dir.path()}), 0);
        db::setAppFolder(m_dir.path());
        m_file = db::appDatabasePath();
    }
    void TearDown() override
    {
        db::setNetworkShareProbe({});
        InitdbFolderTest::TearDown();
    }
    QString journal()
    {
        return readBack::scalar(db::File::Data, "PRAGMA journal_mode").toString().toLower();
    }
    QString m_file;
};

} // namespace

TEST_F(Journal, EachPlaceOfTheDataFileKeepsItsJournal)
{
    struct Case {
        const char *where;
        bool network;
        const char *initdbOption;   // run before the program opens the file
        const char *journal;
        bool inLog;                 // the file's header says so once closed
    } cases[] = {
        {"this computer's disk", false, nullptr, "wal", true},
        {"this computer's disk, marked shared over a network", false, "--data-shared", "delete", false},
        {"marked for this computer again", false, "--data-local", "wal", true},
        {"a network share, the file kept in the rollback journal", true, "--data-shared", "delete", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        db::closeAll();
        db::setAppFolder(m_dir.path());
        if (c.initdbOption) {
            QString printed;
            ASSERT_EQ(initdb({c.initdbOption, m_file}, &printed), 0) << printed.toStdString();
        }
        db::setNetworkShareProbe([&c](const QString &) { return c.network; });
        QString error;
        ASSERT_TRUE(db::conn(db::File::Data, &error).isOpen()) << error.toStdString();
        EXPECT_EQ(journal(), c.journal);
        EXPECT_EQ(readBack::scalar(db::File::Data, "PRAGMA synchronous").toInt(), 2);   // FULL
        db::closeAll();
        EXPECT_EQ(db::keptInLog(m_file), c.inLog);
    }
}

// Over a network share a file kept in the log is not opened: nothing is
// read or written, and the message names the file and the command to run
// where it lies.
TEST_F(Journal, AFileKeptInTheLogIsNeverOpenedOverANetworkShare)
{
    ASSERT_TRUE(db::conn(db::File::Data).isOpen());
    db::closeAll();
    ASSERT_TRUE(db::keptInLog(m_file));
    db::setAppFolder(m_dir.path());
    db::setNetworkShareProbe([](const QString &) { return true; });
    QString error;
    EXPECT_FALSE(db::conn(db::File::Data, &error).isOpen());
    EXPECT_TRUE(error.startsWith("THE DATA FILE " + m_file + " IS KEPT IN THE WRITE-AHEAD LOG")) << error.toStdString();
    EXPECT_TRUE(error.contains("varnolab-initdb --data-shared " + m_file)) << error.toStdString();
    // Nor can the log be chosen for a file on a network share.
    QString printed;
    EXPECT_EQ(initdb({"--data-local", m_file}, &printed), 1);
    EXPECT_TRUE(db::keptInLog(m_file));
}

// The journal is changed only while no program has the file open.
TEST_F(Journal, TheJournalIsNotChangedWhileAProgramHasTheFileOpen)
{
    ASSERT_TRUE(db::conn(db::File::Data).isOpen());
    QString printed;
    EXPECT_EQ(initdb({"--data-shared", m_file}, &printed), 1);
    EXPECT_TRUE(printed.contains("IS OPEN IN A PROGRAM")) << printed.toStdString();
    EXPECT_EQ(journal(), "wal");
}

// The log stays beside a file kept in it once the program closes it, but
// empty: a copy of the data file put back by hand beside it opens as the
// copy holds it, never with the pages saved to the file it replaced.
TEST_F(Journal, ADataFilePutBackBesideAClosedLogOpensAsPutBack)
{
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DSALE (BILL_NO, DREF) VALUES (1, '1')"));
    db::closeAll();
    const QString copy = m_file + ".copy";
    ASSERT_TRUE(QFile::copy(m_file, copy));

    db::setAppFolder(m_dir.path());
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DSALE (BILL_NO, DREF) VALUES (2, '2')"));
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DSALE (BILL_NO, DREF) VALUES (3, '3')"));
    db::closeAll();
    ASSERT_TRUE(QFile::exists(m_file + "-wal"));
    EXPECT_EQ(QFile(m_file + "-wal").size(), 0);

    ASSERT_TRUE(QFile::remove(m_file));
    ASSERT_TRUE(QFile::copy(copy, m_file));
    db::setAppFolder(m_dir.path());
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT GROUP_CONCAT(BILL_NO) FROM DSALE").toString(), "1");
    EXPECT_EQ(readBack::scalar(db::File::Data, "PRAGMA integrity_check").toString(), "ok");
}

// A program keeps its lock on the data file as long as it has it open, so
// that another counter closing its own connection never takes itself for
// the last one and puts the log away from under it.
TEST_F(Journal, TheProgramHoldsItsLockOnTheDataFileWhileItIsOpen)
{
    ASSERT_TRUE(db::conn(db::File::Data).isOpen());
    readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM DSALE");
    ASSERT_TRUE(QFile::exists("/proc/locks"));
    EXPECT_TRUE(lockedHere(m_file));
    EXPECT_TRUE(db::keptInLog(m_file));
    readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM DSALE");
    EXPECT_TRUE(lockedHere(m_file));
}
