// Work run on a thread of its own reaches the files through connections of
// that thread (the window's thread keeps its own), in one transaction: when
// it is stopped before its commit, its statement after is refused and what
// it had changed is rolled back; once its commit began it can no longer be
// stopped and its change stands.
#include "data/db.h"
#include "support/fixture.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

int bills() { return db::scalar(db::File::Data, "SELECT COUNT(*) FROM DSALE").toInt(); }

// Hands the work and the window's thread the turn, one after the other.
class Turns {
public:
    void give(int to)
    {
        std::lock_guard lock(m_mutex);
        m_turn = to;
        m_changed.notify_all();
    }
    void waitFor(int turn)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_turn == turn; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_turn = 0;
};

class WorkAside : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        for (int n = 1; n <= 3; ++n)
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DSALE (BILL_NO, BILL_DT, DREF) VALUES (?, '2026-03-01', ?)",
                                 {n, QString::number(n)}));
    }
};

} // namespace

TEST_F(WorkAside, StoppedBeforeItsCommitChangesNothing)
{
    db::Aside aside;
    Turns turns;
    bool deleted = false, more = true, committed = true;
    QString error;
    std::thread work([&] {
        db::Aside::Within within(aside);
        db::Transaction t(db::File::Data);
        deleted = t.ok() && db::exec(db::File::Data, "DELETE FROM DSALE WHERE BILL_NO = 1");
        turns.give(1);   // one delete done, inside the transaction
        turns.waitFor(2);
        more = db::exec(db::File::Data, "DELETE FROM DSALE WHERE BILL_NO = 2", {}, &error);
        committed = t.commit();
    });
    turns.waitFor(1);
    // The window's thread reads through its own connection meanwhile: the
    // delete is not there until it is committed.
    EXPECT_EQ(bills(), 3);
    EXPECT_TRUE(aside.stop());
    turns.give(2);
    work.join();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(more);
    EXPECT_EQ(error, db::STOPPED_TEXT);
    EXPECT_FALSE(committed);
    EXPECT_TRUE(aside.stopped());
    EXPECT_EQ(bills(), 3);
}

TEST_F(WorkAside, OnceItsCommitBeganItCanNoLongerBeStopped)
{
    db::Aside aside;
    bool committed = false;
    std::thread work([&] {
        db::Aside::Within within(aside);
        db::Transaction t(db::File::Data);
        committed = t.ok() && db::exec(db::File::Data, "DELETE FROM DSALE WHERE BILL_NO <= 2") && t.commit();
    });
    work.join();
    ASSERT_TRUE(committed);
    EXPECT_TRUE(aside.committing());
    EXPECT_FALSE(aside.stop());
    EXPECT_FALSE(aside.stopped());
    EXPECT_EQ(bills(), 1);
}

TEST_F(WorkAside, ItsConnectionsAreItsOwnAndCloseAsItLeaves)
{
    // A transaction the window's thread holds open is not the work's: the
    // work waits for its lock and is told the data is busy.
    db::setBusyWait(100);
    db::Transaction held(db::File::Data);
    ASSERT_TRUE(held.ok());
    ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DSALE WHERE BILL_NO = 3"));
    db::Aside aside;
    int seen = -1;
    QString error;
    bool begun = true;
    std::thread work([&] {
        db::Aside::Within within(aside);
        seen = db::scalar(db::File::Data, "SELECT COUNT(*) FROM DSALE").toInt();
        db::Transaction t(db::File::Data);
        begun = t.ok();
        error = t.error();
    });
    work.join();
    EXPECT_EQ(seen, 3);   // the window's thread's delete, not committed, is not seen
    EXPECT_FALSE(begun);
    EXPECT_EQ(error, db::BUSY_TEXT);
    held.rollback();
    db::setBusyWait(db::BUSY_WAIT_MS);
    // Nothing of the work's is left open: its connections are gone.
    for (const QString &name : QSqlDatabase::connectionNames())
        EXPECT_FALSE(name.contains('@')) << name.toStdString();
}
