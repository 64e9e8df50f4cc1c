/*
 * Tests db::Transaction on the Data file against a second connection to the same file: a commit
 * kept out by another reader, a write lock taken at begin, a lock held elsewhere, a transaction
 * left open, and an inner transaction never committed. The fixture cuts the busy wait to 200 ms so
 * busy cases fail quickly, and restores BUSY_WAIT_MS afterwards. Results are counted through a
 * fresh connection, so only committed rows show. Each busy failure must leave no transaction open.
 */
#include "data/db.h"
#include "support/fixture.h"
#include "support/other_connection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {


// Opens a fresh connection, so only committed rows are counted. The name is spliced into the SQL
// text, so callers pass plain names.
int storedUsers(const QString &path, const QString &name)
{
    OtherConnection fresh(path);
    return fresh.count(QStringLiteral("SELECT COUNT(*) FROM USM WHERE USER_NAME = '%1'").arg(name));
}

// If the begin fails, its error is reported and nothing is written. The && chain skips the commit
// when the insert fails.
bool addUser(const QString &name, QString *error = nullptr)
{
    db::Transaction t(db::File::Data);
    if (!t.ok()) {
        if (error)
            *error = t.error();
        return false;
    }
    return db::exec(db::File::Data, "INSERT INTO USM VALUES (?, '', 'ADM')", {name}, error) && t.commit(error);
}

class TransactionTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        db::setBusyWait(200);
        ASSERT_TRUE(db::conn(db::File::Data).isOpen());
    }
    void TearDown() override
    {
        db::setBusyWait(db::BUSY_WAIT_MS);
        AppFolderTest::TearDown();
    }
    // The other connections open this path while addUser writes through db::File::Data; the counts
    // show both reach one file.
    QString path() const { return db::appDatabasePath(); }
};

} // namespace

// The reader held elsewhere makes the commit fail with BUSY_TEXT. After endRead, SECOND lands and
// FIRST is absent, so the refused save left nothing behind.
TEST_F(TransactionTest, ACommitRefusedByAnotherReadLeavesNothingOpenAndTheNextSaveLands)
{
    // A file shared over a network: another counter's read keeps the commit out.
    ASSERT_TRUE(keepRollbackJournal(path()));
    OtherConnection other(path());
    other.holdRead();
    QString error;
    EXPECT_FALSE(addUser("FIRST", &error));
    EXPECT_EQ(error, db::BUSY_TEXT);
    EXPECT_FALSE(db::inTransaction(db::File::Data));
    other.endRead();

    ASSERT_TRUE(addUser("SECOND", &error)) << error.toStdString();
    EXPECT_FALSE(db::inTransaction(db::File::Data));
    EXPECT_EQ(storedUsers(path(), "SECOND"), 1);
    EXPECT_EQ(storedUsers(path(), "FIRST"), 0);
    // A further save also lands at once (no transaction nests in a stale one).
    ASSERT_TRUE(addUser("THIRD", &error)) << error.toStdString();
    EXPECT_EQ(storedUsers(path(), "THIRD"), 1);
}

// Another connection's BEGIN IMMEDIATE fails while t is open, though nothing has been written yet.
// After rollback it succeeds.
TEST_F(TransactionTest, TheWriteLockIsTakenWhenTheTransactionBegins)
{
    db::Transaction t(db::File::Data);
    ASSERT_TRUE(t.ok());
    // Nothing written yet, yet another counter cannot start writing.
    OtherConnection other(path());
    EXPECT_FALSE(other.exec("BEGIN IMMEDIATE"));
    EXPECT_TRUE(other.exec("SELECT COUNT(*) FROM USM"));   // reading goes on
    t.rollback();
    EXPECT_TRUE(other.exec("BEGIN IMMEDIATE"));
    other.exec("ROLLBACK");
}

TEST_F(TransactionTest, AnotherCountersWriteLockIsWaitedForThenToldInPlainWords)
{
    OtherConnection other(path());
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    QString error;
    EXPECT_FALSE(addUser("LATE", &error));
    EXPECT_EQ(error, db::BUSY_TEXT);
    EXPECT_FALSE(db::inTransaction(db::File::Data));
    ASSERT_TRUE(other.exec("COMMIT"));
    ASSERT_TRUE(addUser("LATE", &error)) << error.toStdString();
    EXPECT_EQ(storedUsers(path(), "LATE"), 1);
}

// A raw BEGIN is left open with one insert. STRAY being absent after addUser shows that
// transaction was ended without its write being kept.
TEST_F(TransactionTest, ATransactionLeftOpenIsEndedBeforeTheNextBegins)
{
    ASSERT_TRUE(db::exec(db::File::Data, "BEGIN"));
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO USM VALUES ('STRAY', '', '')"));
    ASSERT_TRUE(db::inTransaction(db::File::Data));
    QString error;
    ASSERT_TRUE(addUser("NEXT", &error)) << error.toStdString();
    EXPECT_FALSE(db::inTransaction(db::File::Data));
    EXPECT_EQ(storedUsers(path(), "NEXT"), 1);
    EXPECT_EQ(storedUsers(path(), "STRAY"), 0);
}

// The inner transaction goes out of scope uncommitted. Only OUTER is stored, and no transaction
// stays open.
TEST_F(TransactionTest, AFailedInnerStepRollsBackOnlyItselfAndTheOuterCommits)
{
    {
        db::Transaction outer(db::File::Data);
        ASSERT_TRUE(outer.ok());
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO USM VALUES ('OUTER', '', '')"));
        {
            db::Transaction inner(db::File::Data);
            ASSERT_TRUE(inner.ok());
            db::exec(db::File::Data, "INSERT INTO USM VALUES ('INNER', '', '')");
        }   // not committed
        ASSERT_TRUE(outer.commit());
    }
    EXPECT_FALSE(db::inTransaction(db::File::Data));
    EXPECT_EQ(storedUsers(path(), "OUTER"), 1);
    EXPECT_EQ(storedUsers(path(), "INNER"), 0);
}

// BEGIN EXCLUSIVE elsewhere keeps a plain read out, and the read reports BUSY_TEXT.
TEST_F(TransactionTest, AReadMadeBusyIsToldInPlainWords)
{
    // A file shared over a network: another counter's commit keeps reads out.
    ASSERT_TRUE(keepRollbackJournal(path()));
    ASSERT_TRUE(db::conn(db::File::Data).isOpen());
    OtherConnection other(path());
    ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE"));
    QString error;
    db::rows(db::File::Data, "SELECT * FROM USM", {}, &error);
    EXPECT_EQ(error, db::BUSY_TEXT);
    other.exec("ROLLBACK");
}
