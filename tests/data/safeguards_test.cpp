// The guards that keep the data whole when SQLite or another program acts
// under the program: a transaction ended by SQLite itself, the mark on an
// open file, a start during a restore, reads made busy.
#include "data/db.h"
#include "data/row_reader.h"
#include "support/fixture.h"
#include "support/other_connection.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QUuid>

#include <sqlite3.h>

#include <thread>

namespace {

sqlite3 *handleOf(db::File f)
{
    const QVariant v = db::conn(f).driver()->handle();
    return *static_cast<sqlite3 *const *>(v.constData());
}

// The users stored, read through a connection of its own.
QStringList storedUsers(const QString &path)
{
    return rowsInFile(path, "SELECT USER_NAME FROM USM ORDER BY USER_NAME");
}

class Safeguards : public AppFolderTest {
protected:
    void TearDown() override
    {
        db::setBusyWait(db::BUSY_WAIT_MS);
        AppFolderTest::TearDown();
    }
};

} // namespace

// SQLite ends the transaction itself (as on a full disk part way through a
// save): what the save would write next is refused, not written on its own.
TEST_F(Safeguards, StatementsAfterSqliteEndedTheTransactionAreRefusedAndStoreNothing)
{
    const QStringList before = storedUsers(db::appDatabasePath());
    for (const char *next : {"statement", "read", "inner transaction", "commit"}) {
        SCOPED_TRACE(next);
        {
            db::Transaction t(db::File::Data);
            ASSERT_TRUE(t.ok());
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO USM VALUES ('FIRST', '', '')"));
            // Ended under the program.
            ASSERT_EQ(sqlite3_exec(handleOf(db::File::Data), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);

            QString error;
            const QString what = next;
            if (what == "statement") {
                EXPECT_FALSE(db::exec(db::File::Data, "INSERT INTO USM VALUES ('SECOND', '', '')", {}, &error));
            } else if (what == "read") {
                db::RowReader reader(db::File::Data, "SELECT USER_NAME FROM USM");
                EXPECT_FALSE(reader.ok());
                error = reader.error();
            } else if (what == "inner transaction") {
                db::Transaction inner(db::File::Data);
                EXPECT_FALSE(inner.ok());
                error = inner.error();
            }
            if (what != "commit")
                EXPECT_EQ(error, db::INTERRUPTED_TEXT);
            error.clear();
            EXPECT_FALSE(t.commit(&error));
            EXPECT_EQ(error, db::INTERRUPTED_TEXT);
        }
        EXPECT_EQ(storedUsers(db::appDatabasePath()), before);
        // The next save begins afresh and lands.
        db::Transaction t(db::File::Data);
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO USM VALUES ('NEXT', '', '')"));
        ASSERT_TRUE(t.commit());
        EXPECT_TRUE(storedUsers(db::appDatabasePath()).contains("NEXT"));
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM USM WHERE USER_NAME = 'NEXT'"));
    }
}

// Every file the program has open carries its mark: a restore's exclusive
// mark is refused until the program lets the file go.
TEST_F(Safeguards, EveryOpenFileIsMarkedSoThatARestoreIsRefused)
{
    ASSERT_TRUE(db::usePrintDatabaseFromSettings());
    db::closeAll();
    for (db::File f : {db::File::App, db::File::Print, db::File::Old}) {
        const QString path = f == db::File::App ? db::appDatabasePath()
                             : f == db::File::Print ? db::printPath()
                                                    : db::oldCatalogPath();
        SCOPED_TRACE(path.toStdString());
        {
            const db::FileInUse before(path, true);
            EXPECT_TRUE(before.held());
        }
        QString error;
        ASSERT_TRUE(db::conn(f, &error).isOpen()) << error.toStdString();
        {
            const db::FileInUse restore(path, true);
            EXPECT_TRUE(restore.refused());
            EXPECT_FALSE(restore.held());
        }
        db::closeAll();
        const db::FileInUse after(path, true);
        EXPECT_TRUE(after.held());
    }
}

// A program starting while a restore holds the data waits for it; when the
// restore goes on it refuses in plain words and opens nothing.
TEST_F(Safeguards, AStartDuringARestoreWaitsThenRefuses)
{
    db::closeAll();
    const QString path = db::appDatabasePath();
    {
        const db::FileInUse restore(path, true);
        ASSERT_TRUE(restore.held());
        QString error;
        EXPECT_FALSE(db::conn(db::File::App, &error).isOpen());
        EXPECT_EQ(error, "THE DATA IS BEING RESTORED ON ANOTHER COUNTER: TRY AGAIN WHEN IT IS DONE");
        EXPECT_FALSE(db::isOpen(db::File::App));
    }
    // A restore that ends while the start waits: the start goes on.
    auto restore = std::make_unique<db::FileInUse>(path, true);
    ASSERT_TRUE(restore->held());
    std::thread done([&restore] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        restore.reset();
    });
    QString error;
    const bool opened = db::conn(db::File::App, &error).isOpen();
    done.join();
    EXPECT_TRUE(opened) << error.toStdString();
}

// Reads of many rows go the shared way: another counter's long write is told
// in the operator's words.
TEST_F(Safeguards, ARowReaderMadeBusyIsToldInPlainWords)
{
    db::setBusyWait(200);
    // A file shared over a network: another counter's commit keeps reads out.
    ASSERT_TRUE(keepRollbackJournal(db::appDatabasePath()));
    ASSERT_TRUE(db::conn(db::File::Data).isOpen());
    OtherConnection other(db::appDatabasePath());
    ASSERT_TRUE(other.db().isOpen());
    ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE"));
    {
        db::RowReader reader(db::File::Data, "SELECT USER_NAME FROM USM");
        while (reader.next()) {
        }
        EXPECT_EQ(reader.error(), db::BUSY_TEXT);
    }
    other.exec("ROLLBACK");
}
