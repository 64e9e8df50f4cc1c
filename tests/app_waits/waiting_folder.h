#pragma once
// A fresh folder whose statements on the window's thread wait up to
// `WaitMs` for another counter, the wait's notice shown on screen and
// taking CANCEL as soon as it shows; the notice's timings, the wait and
// its notice hook are put back as the test ends.
#include "common/progress.h"
#include "data/db.h"
#include "support/fixture.h"
#include "support/held_lock.h"
#include "support/keys.h"
#include "support/progress_watch.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>

template <int WaitMs>
class WaitingFolderTest : public AdminFolderTest {
protected:
    static constexpr int WAIT_MS = WaitMs;

    void SetUp() override
    {
        AdminFolderTest::SetUp();
        showWaitsOnScreen();
        db::setBusyWait(WaitMs);
        ProgressRun::setKeysAfterMs(0);
    }
    void TearDown() override
    {
        m_timings.restore();
        db::setBusyWait(db::BUSY_WAIT_MS);
        db::setWaitShown({});
        AdminFolderTest::TearDown();
    }

public:
    ScriptedResponder &answers() { return responder; }
    static int count(const char *sql) { return readBack::scalar(db::File::Data, sql).toInt(); }
    NoticeTimings m_timings;
};

enum class End { Cancelled, OtherDone };

// Watches every turn of the loop while an act waits for `other`: `seen` is
// called at the first turn with the notice up; at its `atTurn`th the wait
// ends, by the other counter letting go or by CANCEL on the notice.
class WaitEnder {
public:
    WaitEnder(HeldLock &other, End end, int atTurn, std::function<void(QProgressDialog *)> seen = {})
    {
        m_look.setInterval(0);
        QObject::connect(&m_look, &QTimer::timeout, [this, &other, end, atTurn, seen] {
            QProgressDialog *d = shownNotice();
            if (!d)
                return;
            if (m_turns == 0 && seen)
                seen(d);
            if (++m_turns != atTurn)
                return;
            if (end == End::OtherDone) {
                other.release();
                return;
            }
            auto *cancel = d->findChild<QPushButton *>();
            cancel->setFocus();
            pressKey(cancel, Qt::Key_Space);
        });
        m_look.start();
    }
    void stop() { m_look.stop(); }
    // Turns of the loop with the notice up.
    int turns() const { return m_turns; }

private:
    QTimer m_look;
    int m_turns = 0;
};
