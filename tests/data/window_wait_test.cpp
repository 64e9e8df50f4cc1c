// A statement of the window's thread held up by another counter's lock waits
// with its wait shown, while the windows go on: what runs meanwhile on that
// thread (a timer, a paint) is refused the window's connections instead of
// running inside the statement that waits. The wait stopped by the operator
// is told as stopped, with nothing written; the other counter done, the
// statement goes on.
#include "data/db.h"
#include "data/read_fault.h"
#include "support/fixture.h"
#include "support/held_lock.h"
#include "support/other_connection.h"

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
        db::setWaitShown([&](const QString &n) -> db::WaitStep {
            notice = n;
            return [&](qint64, qint64) {
                if (++steps != 3)
                    return true;
                // What the windows do while the statement waits.
                meanwhile.clear();
                db::scalar(db::File::Data, "SELECT COUNT(*) FROM USM", {}, &meanwhile);
                if (c.stopped)
                    return false;
                other.release();
                return true;
            };
        });
        QString error;
        bool done = false;
        if (c.write) {
            db::Transaction t(db::File::Data);
            done = t.ok() && db::exec(db::File::Data, "INSERT INTO USM VALUES (?, '', 'ADM')", {user}, &error)
                   && t.commit(&error);
            if (!t.ok())
                error = t.error();
        } else {
            done = db::scalar(db::File::Data, "SELECT COUNT(*) FROM USM", {}, &error).isValid();
        }
        db::setWaitShown({});
        other.release();

        EXPECT_EQ(notice, "ANOTHER COUNTER IS USING THE DATA: WAITING FOR IT");
        EXPECT_GE(steps, 3);
        EXPECT_EQ(meanwhile, db::BUSY_TEXT);
        EXPECT_EQ(done, !c.stopped);
        EXPECT_EQ(error, c.said);
        EXPECT_FALSE(db::inTransaction(db::File::Data));
        if (c.write)
            EXPECT_EQ(OtherConnection(db::appDatabasePath())
                          .count(QStringLiteral("SELECT COUNT(*) FROM USM WHERE USER_NAME = '%1'").arg(user)),
                      c.stopped ? 0 : 1);
    }
}
