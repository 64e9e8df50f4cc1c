#include "common/work_aside.h"

#include "data/db.h"

#include <algorithm>
#include <atomic>

bool dbWorkAsideTold(ProgressRun &run, const std::function<void(const ProgressFn &told)> &work)
{
    db::Aside aside;
    std::atomic<qint64> done{0}, total{0};
    std::atomic<bool> stopped{false};
    // On the work's thread: what it has done, kept for the window's thread.
    const ProgressFn told = [&](qint64 d, qint64 t) {
        done.store(d);
        total.store(t);
        return !stopped.load();
    };
    waitAside(
        [&] {
            db::Aside::Within within(aside);
            work(told);
        },
        [&](qint64 waited, qint64) {
            if (aside.committing())
                run.setCancellable(false);
            // Never told as through before the work has returned.
            const qint64 t = total.load();
            return t > 0 ? run.step(std::clamp<qint64>(done.load(), 0, t - 1), t) : run.step(waited, 0);
        },
        0,
        [&] {
            if (aside.stop())
                stopped.store(true);
        });
    return !stopped.load() && !aside.stopped();
}
