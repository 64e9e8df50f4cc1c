// The progress notice takes only the keys given to it: a key pressed while
// the program was busy and before the notice showed (the act's key pressed
// twice) goes nowhere, so it never presses CANCEL. After CANCEL the notice
// stays, CANCEL greyed, and the windows paint until the work has stopped.
#include "act_watch.h"

#include "app/backup_restore.h"
#include "common/progress.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/read_fault.h"
#include "support/fixture.h"
#include "support/held_lock.h"
#include "support/keys.h"
#include "support/other_connection.h"
#include "support/progress_watch.h"
#include "support/typed_ahead.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class NoticeKeys : public AdminFolderTest {};

// Work aside that returns once the loop has turned `turns` times with the
// notice up after `from` holds (at most 20 s, so that a loop that never
// turns fails the test instead of hanging it).
void untilTurned(const ActWatch &watch, const std::function<bool()> &from, int turns)
{
    const auto waited = std::chrono::steady_clock::now();
    const auto late = [&] { return std::chrono::steady_clock::now() - waited > std::chrono::seconds(20); };
    while (!from() && !late())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int at = watch.noticeTurns();
    while (watch.noticeTurns() < at + turns && !late())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

// Enter and Space pressed while the work had begun and before its notice
// showed: neither reaches the notice's CANCEL.
TEST_F(NoticeKeys, AKeyPressedBeforeTheNoticeShowedIsNotItsCancel)
{
    for (const int key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        QWidget screen;
        auto *start = new QPushButton(QStringLiteral("START"), &screen);
        screen.show();
        present(&screen);
        start->setFocus();
        ActWatch watch;
        bool stopped = false, cancelled = true;
        {
            ProgressRun run(QStringLiteral("WORKING"), &screen);
            keyTypedAhead(key, key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"));
            waitAside([&] { untilTurned(watch, [] { return true; }, 5); }, run.callback(), 0,
                      [&] { stopped = true; });
            cancelled = run.cancelled();
        }
        EXPECT_GE(watch.noticeTurns(), 5);
        EXPECT_FALSE(cancelled);
        EXPECT_FALSE(stopped);
    }
}

// A key pressed as the notice came up, before it could be seen, is no
// answer to it either.
TEST_F(NoticeKeys, AKeyPressedAsTheNoticeCameUpIsNotItsCancel)
{
    QWidget screen;
    screen.show();
    present(&screen);
    ActWatch watch;
    ProgressRun::setKeysAfterMs(60000);   // the notice not seen long enough while the test runs
    bool stopped = false, cancelled = true;
    std::atomic<bool> typed{false};
    QTimer typist;
    typist.setInterval(0);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (!typed && ActWatch::notice()) {
            keyTypedAhead(Qt::Key_Return, QStringLiteral("\r"));
            keyTypedAhead(Qt::Key_Escape);
            typed = true;
        }
    });
    typist.start();
    {
        ProgressRun run(QStringLiteral("WORKING"), &screen);
        waitAside([&] { untilTurned(watch, [&] { return typed.load(); }, 5); }, run.callback(), 0,
                  [&] { stopped = true; });
        cancelled = run.cancelled();
    }
    EXPECT_TRUE(typed);
    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(stopped);
}

// START BACKUP by Enter, and Enter again before the notice showed: the
// backup is taken.
TEST_F(NoticeKeys, EnterTwiceOnStartBackupTakesTheBackup)
{
    logInAs(QStringLiteral("SUADM"));
    QTemporaryDir into;
    auto *s = openScreen<FRMBCP>();
    s->folderChosen(into.path());
    auto *start = child<QPushButton>(s, "Command1");
    start->setFocus();
    {
        ActWatch watch;
        keyTypedAhead(Qt::Key_Return, QStringLiteral("\r"));
        pressEnter(start);
        flushEvents();
        EXPECT_GE(watch.noticeTurns(), ActWatch::HELD_TURNS);
    }
    EXPECT_EQ(responder.messages, QStringList{"DATA BACKUP TAKEN SUCCESSFULLY"});
    EXPECT_TRUE(QFile::exists(QDir(into.path()).filePath(backupFileName())));
}

// CANCEL pressed while the work aside goes on: the notice stays with CANCEL
// greyed, and the loop goes on turning until the work has returned.
TEST_F(NoticeKeys, AfterCancelTheWindowsPaintUntilTheWorkHasStopped)
{
    QWidget screen;
    screen.show();
    present(&screen);
    ActWatch watch;
    std::atomic<bool> stopAsked{false};
    std::atomic<int> turnsAfterStop{-1};
    bool cancelGreyed = false, noticeKept = false, waited = true;
    {
        ProgressRun run(QStringLiteral("WORKING"), &screen);
        QTimer cancel;
        cancel.setInterval(0);
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            QProgressDialog *d = ActWatch::notice();
            if (!d)
                return;
            auto *button = d->findChild<QPushButton *>();
            if (!stopAsked && watch.noticeTurns() >= 2 && button->isEnabled()) {
                button->setFocus();
                pressKey(button, Qt::Key_Space);
            } else if (stopAsked) {
                cancelGreyed = !button->isEnabled();
                noticeKept = d->isVisible();
            }
        });
        cancel.start();
        waited = waitAside(
            [&] {
                // Stops slowly once asked, as a flush to a slow drive does.
                untilTurned(watch, [&] { return stopAsked.load(); }, 5);
                turnsAfterStop = watch.noticeTurns();
            },
            run.callback(), 0, [&] { stopAsked = true; });
        EXPECT_TRUE(run.cancelled());
        EXPECT_EQ(watch.noticeHides(), 0);   // never away, not even for a moment
    }
    EXPECT_FALSE(waited);
    EXPECT_TRUE(stopAsked);
    EXPECT_TRUE(cancelGreyed);
    EXPECT_TRUE(noticeKept);
    // The loop turned with the notice up after CANCEL, until the work returned.
    EXPECT_GE(turnsAfterStop.load(), 2 + 5);
}

// A message the work gives while its notice is up is not shown under the
// wait cursor nor behind the notice; the notice comes back as the work goes on.
TEST_F(NoticeKeys, AMessageMakesTheNoticeAndTheCursorGo)
{
    struct Seen : ScriptedResponder {
        bool cursor = true, notice = true;
        void message(const QString &text) override
        {
            cursor = QApplication::overrideCursor() != nullptr;
            notice = ActWatch::notice() != nullptr;
            ScriptedResponder::message(text);
        }
    } seen;
    setDialogResponder(&seen);
    QWidget screen;
    screen.show();
    present(&screen);
    ActWatch watch;
    bool back = false;
    {
        ProgressRun run(QStringLiteral("WORKING"), &screen);
        for (int i = 0; i < 5; ++i)
            run.step(i, 10);
        ASSERT_NE(ActWatch::notice(), nullptr);
        msg(QStringLiteral("SAID"));
        for (int i = 5; i < 9; ++i)
            run.step(i, 10);
        back = ActWatch::notice() != nullptr && QApplication::overrideCursor() != nullptr;
    }
    setDialogResponder(&responder);
    EXPECT_EQ(seen.messages, QStringList{"SAID"});
    EXPECT_FALSE(seen.cursor);
    EXPECT_FALSE(seen.notice);
    EXPECT_TRUE(back);
}

// A new notice takes no key for its first quarter second: Esc pressed 0.1 s
// after it showed goes nowhere; Esc once it has been up a while is CANCEL.
TEST_F(NoticeKeys, ANewNoticeTakesNoKeyForAQuarterSecond)
{
    const int own = ProgressRun::keysAfterMs();
    QWidget screen;
    screen.show();
    present(&screen);
    ActWatch watch;
    ProgressRun::setKeysAfterMs(own);
    QElapsedTimer shown;
    bool early = false, cancelledEarly = true, cancelled = false, stopped = false;
    std::atomic<bool> late{false};
    {
        ProgressRun run(QStringLiteral("WORKING"), &screen);
        QTimer esc;
        esc.setInterval(0);
        QObject::connect(&esc, &QTimer::timeout, [&] {
            QProgressDialog *d = ActWatch::notice();
            if (!d)
                return;
            if (!shown.isValid())
                shown.start();
            if (!early && shown.elapsed() >= 100) {
                pressKey(d, Qt::Key_Escape);
                early = true;
                cancelledEarly = run.cancelled();
            } else if (early && !late && shown.elapsed() >= 100 + own + 300) {
                pressKey(d, Qt::Key_Escape);
                late = true;
            }
        });
        esc.start();
        waitAside([&] { untilTurned(watch, [&] { return late.load(); }, 2); }, run.callback(), 0,
                  [&] { stopped = true; });
        cancelled = run.cancelled();
    }
    EXPECT_TRUE(early);
    EXPECT_FALSE(cancelledEarly);
    EXPECT_TRUE(late);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(stopped);
}

// Once the commit of the work aside began, CANCEL is greyed: pressed then,
// it stops nothing, and the work's change stands as the act tells it.
TEST_F(NoticeKeys, CancelIsGreyedOnceTheCommitBegan)
{
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DSALE (BILL_NO, BILL_DT, DREF) VALUES (1, '2026-03-01', '1')"));
    QWidget screen;
    screen.show();
    present(&screen);
    ActWatch watch;
    std::atomic<bool> committed{false}, pressed{false};
    int turnsAtCommit = -1;
    bool greyed = false, whole = false, cancelled = true;
    {
        ProgressRun run(QStringLiteral("DELETING THE RECORDS"), &screen);
        QTimer cancel;
        cancel.setInterval(0);
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            QProgressDialog *d = ActWatch::notice();
            if (!d || !committed || pressed)
                return;
            if (turnsAtCommit < 0) {
                turnsAtCommit = watch.noticeTurns();
                return;
            }
            if (watch.noticeTurns() < turnsAtCommit + 2)
                return;
            auto *button = d->findChild<QPushButton *>();
            greyed = !button->isEnabled();
            button->setFocus();
            pressKey(button, Qt::Key_Space);
            pressed = true;
        });
        cancel.start();
        whole = dbWorkAside(run, [&] {
            db::Transaction t(db::File::Data);
            if (t.ok() && db::exec(db::File::Data, "DELETE FROM DSALE") && t.commit())
                committed = true;
            untilTurned(watch, [&] { return pressed.load(); }, 3);
        });
        cancelled = run.cancelled();
    }
    EXPECT_TRUE(committed);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(greyed);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(whole);
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM DSALE").toInt(), 0);
}

// The backup (as START BACKUP takes it, past the role's check) while another
// program holds the data file (in the rollback journal) shut: the backup's
// own notice alone shows the wait, CANCEL there ends it at once though the
// lock stays, with the backup's words, and the backup already in the folder
// stays as it was.
TEST_F(NoticeKeys, CancelOnABackupUnderAnotherProgramsLockEndsIt)
{
    QTemporaryDir into;
    const QString old = QDir(into.path()).filePath(backupFileName());
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the backup of yesterday");
    }
    ASSERT_TRUE(keepRollbackJournal(db::appDatabasePath()));
    int otherNotices = 0;
    db::setWaitShown([&otherNotices](const QString &) -> db::WaitStep {
        ++otherNotices;
        return [](qint64, qint64) { return true; };
    });
    HeldLock other(db::appDatabasePath(), HeldLock::Exclusive);
    ASSERT_TRUE(other.held());
    NoticeTimings found;
    NoticeTimings::quick();
    QElapsedTimer clock, sinceCancel;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QProgressDialog *d = shownNotice();
        if (!d || sinceCancel.isValid() || clock.elapsed() < 1500)
            return;
        sinceCancel.start();
        auto *cancel = d->findChild<QPushButton *>();
        cancel->setFocus();
        pressKey(cancel, Qt::Key_Space);
    });
    look.start();
    clock.start();
    QString error;
    bool taken = false, cancelled = false;
    {
        ProgressRun run(QStringLiteral("TAKING THE BACKUP"));
        taken = backupDatabase(db::appDatabasePath(), old, &error, LOCK_WAIT_MS, run.callback());
        cancelled = run.cancelled();
    }
    const qint64 afterCancel = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
    look.stop();
    found.restore();
    db::setWaitShown({});
    other.release();

    EXPECT_GE(afterCancel, 0) << "the backup's wait was never shown";
    EXPECT_LT(afterCancel, 1000) << "the backup went on after CANCEL";
    EXPECT_EQ(otherNotices, 0);
    EXPECT_FALSE(taken);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(error, "THE BACKUP IS CANCELLED: NO BACKUP IS TAKEN, AND A BACKUP ALREADY THERE IS KEPT AS IT WAS");
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "the backup of yesterday");
}

// A backup whose read meets SQLite's own retries of the log (its index
// spoilt while another counter holds the log's write lock): the retries run
// out near 21 s and are the backup's wait as any lock is, so a lock let go
// within the wait given lets the backup be taken, and one held past it is
// told as a lock, not as a fault of the backup's folder.
TEST_F(NoticeKeys, ABackupHeldInSQLitesOwnRetriesWaitsForTheLockItsWholeWait)
{
    const struct {
        const char *name;
        int waitMs;      // the backup's wait for a lock
        qint64 heldFor;  // how long the other counter holds on (-1: past the wait)
        bool taken;
    } cases[] = {
        {"the other counter done at 27 s of a 30 s wait", 30000, 27000, true},
        {"held past a wait of 2 s", 2000, -1, false},
    };
    const QString path = db::appDatabasePath();
    ASSERT_TRUE(db::keptInLog(path));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir into;
        const QString target = QDir(into.path()).filePath(backupFileName());
        HeldLock other(path, HeldLock::Reserved);
        ASSERT_TRUE(other.held());
        ASSERT_TRUE(spoilLogIndexHeader(path));
        QElapsedTimer sinceStart;
        sinceStart.start();
        QString error;
        const bool taken = backupDatabase(path, target, &error, c.waitMs, [&](qint64, qint64) {
            if (c.heldFor >= 0 && sinceStart.elapsed() >= c.heldFor)
                other.release();
            return true;
        });
        const qint64 took = sinceStart.elapsed();
        other.release();

        EXPECT_EQ(taken, c.taken) << error.toStdString() << " after " << took << " ms";
        EXPECT_EQ(QFile::exists(target), c.taken);
        if (c.taken) {
            EXPECT_GE(took, c.heldFor);
        } else {
            EXPECT_EQ(error, QStringLiteral("THE FILE %1 IS LOCKED BY ANOTHER PROGRAM (WAITED %2 SECONDS); TRY AGAIN "
                                            "WHEN IT IS FREE")
                                 .arg(QDir::toNativeSeparators(path))
                                 .arg(c.waitMs / 1000.0, 0, 'f', 1));
            EXPECT_LT(took, c.waitMs + 2000) << "the backup waited past its wait";
        }
    }
}
