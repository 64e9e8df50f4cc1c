#pragma once
// A fresh folder whose statements on the window's thread wait up to
// `WaitMs` for another counter, the wait's notice shown on screen and
// taking CANCEL as soon as it shows; the notice's timings, the wait and
// its notice hook are put back as the test ends.
#include "common/progress.h"
#include "data/db.h"
#include "support/fixture.h"
#include "support/progress_watch.h"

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
    static int count(const char *sql) { return db::scalar(db::File::Data, sql).toInt(); }
    NoticeTimings m_timings;
};
