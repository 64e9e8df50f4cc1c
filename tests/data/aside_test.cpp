// Work run on a thread of its own reaches the files through connections of
// that thread (the window's thread keeps its own), in one transaction: when
// it is stopped before its commit, its statement after is refused and what
// it had changed is rolled back; once its commit began it can no longer be
// stopped and its change stands.
#include "data/db.h"
#include "data/row_reader.h"
#include "support/fixture.h"
#include "support/held_lock.h"

#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace {

int bills() { return readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM DSALE").toInt(); }

QString dataFile() { return db::conn(db::File::Data).databaseName(); }

// Until `done` holds, at most 10 s (so that a wait in vain fails the test
// instead of hanging it).
bool until(const std::function<bool()> &done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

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
        seen = readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM DSALE").toInt();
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

// Another counter holds the write lock a moment (a save of 300 ms): the
// work's delete waits for it and commits.
TEST_F(WorkAside, WaitsForAnotherCountersBriefWriteLock)
{
    HeldLock other(dataFile(), HeldLock::Reserved);
    ASSERT_TRUE(other.held());
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.release();
    });
    db::Aside aside;
    bool committed = false;
    QString error;
    std::thread work([&] {
        db::Aside::Within within(aside);
        db::Transaction t(db::File::Data);
        committed = t.ok() && db::exec(db::File::Data, "DELETE FROM DSALE", {}, &error) && t.commit(&error);
        if (!t.ok())
            error = t.error();
    });
    work.join();
    release.join();
    EXPECT_TRUE(committed) << error.toStdString();
    EXPECT_FALSE(aside.stopped());
    EXPECT_EQ(bills(), 0);
}

namespace {

// A piece of work whose statement takes long: under way when it is stopped.
struct LongStatement {
    const char *what;
    std::optional<HeldLock::Kind> otherCounter;   // the lock another counter holds throughout
    bool logIndexSpoilt = false;                  // waited for in SQLite's own retries of the log
    // The work: true when it did what it was for.
    std::function<bool(QString *error)> work;
};

void PrintTo(const LongStatement &c, std::ostream *os) { *os << c.what; }

const LongStatement LONG_STATEMENTS[] = {
    {"a long read", std::nullopt, false,
     [](QString *error) {
         return db::scalar(db::File::Data,
                           "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 10000000) "
                           "SELECT COUNT(*) FROM c",
                           {}, error)
             .isValid();
     }},
    {"a delete waiting for another counter's save", HeldLock::Reserved, false,
     [](QString *error) {
         db::Transaction t(db::File::Data);
         if (!t.ok()) {
             *error = t.error();
             return false;
         }
         return db::exec(db::File::Data, "DELETE FROM DSALE", {}, error) && t.commit(error);
     }},
    {"a read waiting for another counter's commit", HeldLock::Exclusive, false,
     [](QString *error) { return db::scalar(db::File::Data, "SELECT COUNT(*) FROM DSALE", {}, error).isValid(); }},
    {"a read waiting in the log's own retries", HeldLock::Reserved, true,
     [](QString *error) { return db::scalar(db::File::Data, "SELECT COUNT(*) FROM DSALE", {}, error).isValid(); }},
};

class StoppedAside : public WorkAside, public ::testing::WithParamInterface<LongStatement> {};

} // namespace

// Stopped while its statement is under way (a long read, or a wait for
// another counter's lock, which the work tells while it lasts), the work
// ends within a second, refused, and nothing is changed.
TEST_P(StoppedAside, EndsWithinASecondOfTheStop)
{
    const LongStatement &c = GetParam();
    const QString file = dataFile();
    std::optional<HeldLock> other;
    if (c.otherCounter) {
        other.emplace(file, *c.otherCounter);
        ASSERT_TRUE(other->held());
    }
    if (c.logIndexSpoilt) {
        ASSERT_TRUE(db::keptInLog(file));
        ASSERT_TRUE(spoilLogIndexHeader(file));
    }
    db::Aside aside;
    std::atomic<bool> opened{false}, ended{false};
    bool did = true;
    QString error;
    std::thread work([&] {
        db::Aside::Within within(aside);
        if (!c.otherCounter)
            db::conn(db::File::Data);
        opened = true;
        did = c.work(&error);
        ended = true;
    });
    if (c.otherCounter) {
        EXPECT_TRUE(until([&] { return aside.heldByAnotherCounter(); }));
    } else {
        ASSERT_TRUE(until([&] { return opened.load(); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));   // the read under way
    }
    EXPECT_FALSE(ended);
    QElapsedTimer sinceStop;
    sinceStop.start();
    EXPECT_TRUE(aside.stop());
    const bool endedInTime = until([&] { return ended.load() || sinceStop.elapsed() >= 1000; }) && ended;
    const qint64 took = sinceStop.elapsed();
    work.join();
    EXPECT_TRUE(endedInTime) << took << " ms";
    EXPECT_FALSE(did);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(aside.stopped());
    other.reset();
    EXPECT_EQ(bills(), 3);
}

INSTANTIATE_TEST_SUITE_P(WorkAside, StoppedAside, ::testing::ValuesIn(LONG_STATEMENTS),
                         [](const ::testing::TestParamInfo<LongStatement> &info) {
                             std::string name;
                             for (const char *p = info.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

// A long read in one read transaction reads one state: another counter's
// save made while it is under way commits at once (its connection waits for
// nothing) and the read, to its last statement, sees the data as it stood
// before; the read after it sees the save.
TEST_F(WorkAside, AReadOfOneStateLetsASaveInAndReadsTheDataAsItStood)
{
    for (const auto &[bill, day] : {std::pair{1, "2026-03-01"}, std::pair{2, "2026-03-02"}, std::pair{3, "2026-03-03"}}) {
        for (int sl = 1; sl <= 2; ++sl)
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO SALES (BILL_NO, BILL_DT, SL) VALUES (?, ?, ?)",
                                 {bill, QString::fromLatin1(day), sl}));
    }
    const QByteArray file = QFile::encodeName(dataFile());
    auto otherCounterSaves = [&file](const char *sql) {
        sqlite3 *h = nullptr;
        bool saved = sqlite3_open_v2(file.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        sqlite3_busy_timeout(h, 0);
        saved = saved && sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(h);
        return saved;
    };
    QList<int> read;
    int laterDay = -1;
    bool saved = false;
    db::Aside aside;
    std::thread work([&] {
        db::Aside::Within within(aside);
        db::ReadTransaction one(db::File::Data);
        db::RowReader q(db::File::Data,
                        "SELECT BILL_NO FROM SALES WHERE BILL_DT BETWEEN ? AND ? ORDER BY BILL_DT, BILL_NO, SL",
                        {QStringLiteral("2026-03-01"), QStringLiteral("2026-03-03")});
        while (q.next()) {
            read << int(q.whole(0));
            // Another counter moves bill 1 to the third day while the first
            // day is being read.
            if (read.size() == 1)
                saved = otherCounterSaves("UPDATE SALES SET BILL_DT = '2026-03-03' WHERE BILL_NO = 1");
        }
        laterDay = readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM SALES WHERE BILL_DT = '2026-03-03'").toInt();
    });
    work.join();
    EXPECT_TRUE(saved) << "the save was held by the read";
    EXPECT_EQ(read, (QList<int>{1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(laterDay, 2);   // the read's last statement still sees the day as it stood
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM SALES WHERE BILL_DT = '2026-03-03'").toInt(), 4);
}
