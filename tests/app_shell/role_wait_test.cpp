// The wait of a role check held up by another counter is what it says: a
// wait stopped by CANCEL ends there, one run out ends at its limit, and the
// data file's own wait is left as it was for the saves that follow.
#include "common/progress.h"
#include "common/role_gate.h"
#include "data/read_fault.h"
#include "shell_fixture.h"
#include "stock/data_clear_screen.h"
#include "support/held_lock.h"
#include "support/progress_watch.h"
#include "support/saved_bill.h"

#include <QCheckBox>
#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace {

const QString USER = QStringLiteral("DESK1");

qint64 count(const QString &sql) { return readBack::scalar(db::File::Data, sql).toLongLong(); }

class RoleWait : public ShellTest {
protected:
    void TearDown() override
    {
        db::setBusyWait(db::BUSY_WAIT_MS);
        db::setWaitShown({});
        ShellTest::TearDown();
    }
};

} // namespace

// CLEAR DATA's role check meets another counter's lock on the users' file
// that outlasts its wait of four seconds. CANCEL on the notice ends the
// wait there, well before the limit; left alone, the wait runs to it. Both
// are refused and clear nothing.
TEST_F(RoleWait, CancelEndsTheWaitWhereTheRunOutWaitsItsLimit)
{
    constexpr int LIMIT_MS = 4000;
    enum class End { RunOut, Cancelled };
    showWaitsOnScreen();
    for (End end : {End::RunOut, End::Cancelled}) {
        SCOPED_TRACE(end == End::RunOut ? "run out" : "cancelled");
        closeAll();
        logInAs("SADM", USER);
        ASSERT_EQ(saveTodaysBill("ROLE WAIT").status, billing::SaveStatus::Saved);
        const qint64 bills = count("SELECT COUNT(*) FROM DSALE");
        FRMCLEAN *s = openScreen<FRMCLEAN>();
        s->Check2->setChecked(true);
        responder.clear();

        db::setBusyWait(LIMIT_MS);
        HeldLock lock(db::appDatabasePath(), HeldLock::Exclusive);
        ASSERT_TRUE(lock.held());
        ProgressWatch watch(end == End::Cancelled ? 1 : 0);
        QElapsedTimer took;
        took.start();
        s->Command2->click();
        const qint64 ms = took.elapsed();
        flushEvents();
        lock.release();
        db::setBusyWait(db::BUSY_WAIT_MS);

        EXPECT_EQ(watch.label(),
                  "ANOTHER COUNTER IS USING THE DATA: WAITING FOR IT TO CHECK THE ROLE OF DESK1");
        EXPECT_EQ(watch.cancelled(), end == End::Cancelled);
        if (end == End::Cancelled)
            EXPECT_LT(ms, LIMIT_MS / 2) << "the wait went on after CANCEL";
        else
            EXPECT_GE(ms, LIMIT_MS) << "the wait ended before its limit";
        EXPECT_TRUE(responder.questions.isEmpty());
        ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
        if (end == End::Cancelled)
            EXPECT_EQ(responder.messages[0], "THE ROLE OF DESK1 COULD NOT BE CHECKED: THE WAIT FOR ANOTHER COUNTER "
                                             "USING THE DATA WAS CANCELLED. NOTHING IS CHANGED");
        else
            EXPECT_TRUE(responder.messages[0].startsWith("THE ROLE OF DESK1 COULD NOT BE CHECKED: THE DATA FILE "
                                                         + db::appDatabasePath() + " IS IN USE BY ANOTHER COUNTER"))
                << responder.messages[0].toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), bills);
        EXPECT_TRUE(s->Check2->isChecked());
    }
}

// A role check tries its read in short waits; after it, a bill saved while
// another counter's save holds the data file for a second still waits for
// it, and is saved.
TEST_F(RoleWait, ASaveAfterARoleCheckStillWaitsForAnotherCountersWrite)
{
    logInAs("SADM", USER);
    ASSERT_TRUE(roleLetsThrough(QStringLiteral("FRMCLEAN")));

    HeldLock other(db::dataPath(), HeldLock::Reserved);
    ASSERT_TRUE(other.held());
    std::thread done([&other] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        other.release();
    });
    const billing::SaveResult saved = saveTodaysBill("AFTER THE CHECK");
    done.join();
    EXPECT_EQ(saved.status, billing::SaveStatus::Saved) << saved.error.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE NAME = 'AFTER THE CHECK'"), 1);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}
