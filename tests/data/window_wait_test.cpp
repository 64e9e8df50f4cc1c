// A statement of the window's thread held up by another counter's lock waits
// with its wait shown, while the windows go on: what runs meanwhile on that
// thread (a timer, a paint) is refused the window's connections instead of
// running inside the statement that waits. The wait stopped by the operator
// is told as stopped, with nothing written; the other counter done, the
// statement goes on.
#include "data/db.h"
#include "data/read_fault.h"
#include "data/row_reader.h"
#include "support/fixture.h"
#include "support/held_lock.h"
#include "support/other_connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

namespace {

class WindowWait : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        db::setBusyWait(5000);
        ASSERT_TRUE(db::conn(db::File::Data).isOpen());
    }
    void TearDown() override
    {
        db::setWaitShown({});
        db::setBusyWait(db::BUSY_WAIT_MS);
        AppFolderTest::TearDown();
    }
};

// A save of one user (`user`), or a read of the users.
bool saveOrRead(bool write, const QString &user, QString *error)
{
    if (!write)
        return db::scalar(db::File::Data, "SELECT COUNT(*) FROM USM", {}, error).isValid();
    db::Transaction t(db::File::Data);
    const bool done = t.ok() && db::exec(db::File::Data, "INSERT INTO USM VALUES (?, '', 'ADM')", {user}, error)
                      && t.commit(error);
    if (!t.ok())
        *error = t.error();
    return done;
}

} // namespace

TEST_F(WindowWait, WhatRunsWhileAStatementWaitsKeepsOffItsConnection)
{
    struct Case {
        const char *name;
        HeldLock::Kind lock;
        bool write, stopped;
        QString said;   // what the statement is told
    } cases[] = {
        {"a save, the other counter done", HeldLock::Reserved, true, false, QString()},
        {"a save stopped", HeldLock::Reserved, true, true,
         "THE WAIT FOR ANOTHER COUNTER USING THE DATA WAS CANCELLED: NOTHING IS SAVED"},
        {"a read stopped", HeldLock::Exclusive, false, true,
         "THE WAIT FOR ANOTHER COUNTER USING THE DATA WAS CANCELLED: NOTHING IS READ AND NOTHING IS CHANGED"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString user = QStringLiteral("USER%1").arg(int(&c - cases));
        HeldLock other(db::appDatabasePath(), c.lock);
        ASSERT_TRUE(other.held());
        QString notice, meanwhile = QStringLiteral("NOT RUN");
        int steps = 0;
        QElapsedTimer sinceStop;   // from CANCEL to the statement's end
        db::setWaitShown([&](const QString &n) -> db::WaitStep {
            notice = n;
            return [&](qint64, qint64) {
                if (++steps != 3)
                    return true;
                // What the windows do while the statement waits.
                meanwhile.clear();
                db::scalar(db::File::Data, "SELECT COUNT(*) FROM USM", {}, &meanwhile);
                if (c.stopped) {
                    sinceStop.start();
                    return false;
                }
                other.release();
                return true;
            };
        });
        QString error;
        const bool done = saveOrRead(c.write, user, &error);
        const qint64 afterStop = sinceStop.isValid() ? sinceStop.elapsed() : -1;
        db::setWaitShown({});
        other.release();

        EXPECT_EQ(notice, "ANOTHER COUNTER IS USING THE DATA: WAITING FOR IT");
        EXPECT_GE(steps, 3);
        EXPECT_EQ(meanwhile, db::BUSY_TEXT);
        EXPECT_EQ(done, !c.stopped);
        EXPECT_EQ(error, c.said);
        // Stopped, it ends at once, however often SQLite asks to wait again
        // (a generous bound, far under the 5 s limit).
        if (c.stopped)
            EXPECT_LT(afterStop, 2000) << "the statement went on waiting after CANCEL";
        EXPECT_FALSE(db::inTransaction(db::File::Data));
        if (c.write)
            EXPECT_EQ(OtherConnection(db::appDatabasePath())
                          .count(QStringLiteral("SELECT COUNT(*) FROM USM WHERE USER_NAME = '%1'").arg(user)),
                      c.stopped ? 0 : 1);
    }
}

// Work a window puts off while a statement waits runs once that wait is over,
// at a turn of the loop outside every wait: never at a turn inside the wait
// that put it off, nor inside the next statement's wait when that begins
// before the loop turned again.
TEST_F(WindowWait, WorkPutOffDuringAWaitRunsAfterItAndNeverInsideTheNext)
{
    int statement = 0;     // the statement waiting now (1, 2; 0: none)
    QList<int> ranDuring;  // the statement under way each time the work ran
    QList<bool> ranWaiting;
    int steps = 0;
    std::unique_ptr<HeldLock> other;
    db::setWaitShown([&](const QString &) -> db::WaitStep {
        return [&](qint64, qint64) {
            // The notice answering: the loop turns.
            QCoreApplication::processEvents();
            ++steps;
            if (statement == 1 && steps == 1)
                db::later(nullptr, [&] {
                    ranDuring << statement;
                    ranWaiting << db::windowWaiting();
                });
            if (steps == 6)
                other->release();
            return true;
        };
    });
    for (int s : {1, 2}) {
        SCOPED_TRACE(s);
        other = std::make_unique<HeldLock>(db::appDatabasePath(), HeldLock::Exclusive);
        ASSERT_TRUE(other->held());
        statement = s;
        steps = 0;
        QString error;
        EXPECT_TRUE(db::scalar(db::File::Data, "SELECT COUNT(*) FROM USM", {}, &error).isValid())
            << error.toStdString();
        statement = 0;
        EXPECT_GE(steps, 6);
        EXPECT_TRUE(ranDuring.isEmpty()) << "the work ran inside the wait of statement " << ranDuring.value(0);
    }
    db::setWaitShown({});
    other.reset();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(ranDuring, QList<int>{0});
    EXPECT_EQ(ranWaiting, QList<bool>{false});
}

namespace {

// A read, a long read stepped row by row in its one state, or a save.
enum class Act { Read, LongRead, Save };

bool runAct(Act act, const QString &user, QString *error)
{
    if (act != Act::LongRead)
        return saveOrRead(act == Act::Save, user, error);
    const db::ReadTransaction one(db::File::Data);
    if (!one.ok()) {
        *error = one.error();
        return false;
    }
    db::RowReader reader(db::File::Data, "SELECT USER_NAME FROM USM");
    while (reader.next()) {
    }
    *error = reader.error();
    return reader.ok();
}

} // namespace

TEST_F(WindowWait, AWaitInSQLitesOwnRetriesOfTheLogIsShownAndStoppedLikeAnyOther)
{
    ASSERT_TRUE(db::keptInLog(db::appDatabasePath()));
    struct Case {
        const char *name;
        Act act;
        bool stopped;
        qint64 heldFor;   // how long the other counter holds on after the press
        int busyWait;
        QString said;
    } cases[] = {
        {"a read, the other counter done", Act::Read, false, 500, 5000, QString()},
        {"a read stopped", Act::Read, true, 500, 5000,
         "THE WAIT FOR ANOTHER COUNTER USING THE DATA WAS CANCELLED: NOTHING IS READ AND NOTHING IS CHANGED"},
        {"a save, the other counter done", Act::Save, false, 500, 5000, QString()},
        {"a save stopped", Act::Save, true, 500, 5000,
         "THE WAIT FOR ANOTHER COUNTER USING THE DATA WAS CANCELLED: NOTHING IS SAVED"},
        // SQLite's retries alone run out after some ten seconds.
        {"a save, the other counter done after SQLite's own retries", Act::Save, false, 11000, 15000, QString()},
        {"a save held past the busy wait", Act::Save, false, 4000, 2000, db::BUSY_TEXT},
        // At the program's own busy wait SQLite's retries run out first (near
        // 21 s): the statement, which read nothing yet, is tried again within
        // the same wait and notice.
        {"a save at the real busy wait, the other counter done at 28 s", Act::Save, false, 28000, db::BUSY_WAIT_MS,
         QString()},
        {"a read at the real busy wait, the other counter done at 27 s", Act::Read, false, 27000, db::BUSY_WAIT_MS,
         QString()},
        {"a long read's first step at the real busy wait, the other counter done at 27 s", Act::LongRead, false, 27000,
         db::BUSY_WAIT_MS, QString()},
        {"a save held past the real busy wait", Act::Save, false, 40000, db::BUSY_WAIT_MS, db::BUSY_TEXT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool write = c.act == Act::Save;
        db::setBusyWait(c.busyWait);
        const QString user = QStringLiteral("LOGUSER%1").arg(int(&c - cases));
        HeldLock other(db::appDatabasePath(), HeldLock::Reserved);
        ASSERT_TRUE(other.held());
        ASSERT_TRUE(spoilLogIndexHeader(db::appDatabasePath()));
        QString notice;
        int notices = 0;
        QElapsedTimer sincePress, sinceStop;
        qint64 shownAt = -1;
        db::setWaitShown([&](const QString &n) -> db::WaitStep {
            notice = n;
            ++notices;
            return [&](qint64, qint64) {
                if (shownAt < 0)
                    shownAt = sincePress.elapsed();
                // A while of the wait, then the other counter ends or the
                // operator presses CANCEL.
                if (sincePress.elapsed() < c.heldFor)
                    return true;
                if (c.stopped) {
                    if (!sinceStop.isValid())
                        sinceStop.start();
                    return false;
                }
                other.release();
                return true;
            };
        });
        sincePress.start();
        QString error;
        const bool done = runAct(c.act, user, &error);
        const qint64 afterStop = sinceStop.isValid() ? sinceStop.elapsed() : -1;
        const qint64 waited = sincePress.elapsed();
        db::setWaitShown({});
        other.release();

        EXPECT_EQ(notice, "ANOTHER COUNTER IS USING THE DATA: WAITING FOR IT");
        EXPECT_EQ(notices, 1);
        if (c.said == db::BUSY_TEXT)
            EXPECT_NEAR(waited, c.busyWait, 1000) << "the wait did not end at the busy wait";
        EXPECT_GE(shownAt, 0);
        EXPECT_LT(shownAt, 1000) << "the wait was not shown within a second";
        EXPECT_EQ(done, c.said.isEmpty());
        EXPECT_EQ(error, c.said);
        if (c.stopped)
            EXPECT_LT(afterStop, 1000) << "the statement went on waiting after CANCEL";
        EXPECT_FALSE(db::inTransaction(db::File::Data));
        if (write)
            EXPECT_EQ(OtherConnection(db::appDatabasePath())
                          .count(QStringLiteral("SELECT COUNT(*) FROM USM WHERE USER_NAME = '%1'").arg(user)),
                      c.said.isEmpty() ? 1 : 0);
    }
}

// CANCEL answered once ends a wait in SQLite's own retries at once: the
// statement ends within a second of it, the notice not asked again and no
// other notice made; a read so stopped inside a read watch is its failure,
// as held up.
TEST_F(WindowWait, CancelAnsweredOnceEndsAWaitInSQLitesOwnRetries)
{
    for (bool write : {false, true}) {
        SCOPED_TRACE(write ? "a save" : "a read");
        HeldLock other(db::appDatabasePath(), HeldLock::Reserved);
        ASSERT_TRUE(other.held());
        ASSERT_TRUE(spoilLogIndexHeader(db::appDatabasePath()));
        int notices = 0;
        QElapsedTimer sincePress, sinceStop;
        db::setWaitShown([&](const QString &) -> db::WaitStep {
            ++notices;
            return [&](qint64, qint64) {
                if (sincePress.elapsed() < 500 || sinceStop.isValid())
                    return true;
                sinceStop.start();
                return false;
            };
        });
        sincePress.start();
        QString error;
        bool done = false;
        db::Fault watched = db::Fault::None;
        {
            const db::ReadWatch watch;
            done = saveOrRead(write, QStringLiteral("ONCEUSER"), &error);
            watched = watch.kind();
        }
        const qint64 afterStop = sinceStop.isValid() ? sinceStop.elapsed() : -1;
        db::setWaitShown({});
        other.release();

        EXPECT_FALSE(done);
        EXPECT_EQ(error, write ? db::WAIT_STOPPED_TEXT : db::READ_WAIT_STOPPED_TEXT);
        EXPECT_GE(afterStop, 0);
        EXPECT_LT(afterStop, 1000) << "the statement went on waiting after CANCEL";
        EXPECT_EQ(notices, 1);
        if (!write)
            EXPECT_EQ(watched, db::Fault::Busy);
        EXPECT_FALSE(db::inTransaction(db::File::Data));
    }
}
