#include "common/work_aside.h"

#include "data/db.h"

#include <algorithm>
#include <atomic>

bool dbWorkAsideTold(ProgressRun &run, const std::function<void(const ProgressFn &told)> &work)
{
    db::Aside aside;
    const QString label = run.label();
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
            // Once its commit began the work can no longer be stopped.
            if (aside.committing())
                run.setCancellable(false);
            // The notice names a wait for another counter's lock while it lasts.
            run.setLabel(aside.heldByAnotherCounter() ? label + QLatin1Char('\n') + HELD_BY_ANOTHER_COUNTER : label);
            // Never told as through before the work has returned.
            const qint64 t = total.load();
            return t > 0 ? run.step(std::clamp<qint64>(done.load(), 0, t - 1), t) : run.step(waited, 0);
        },
        0,
        [&] {
            if (aside.stop())
                stopped.store(true);
        });
    run.setLabel(label);
    return !stopped.load() && !aside.stopped();
}

bool dbWorkAside(ProgressRun &run, const std::function<void()> &work)
{
    return dbWorkAsideTold(run, [&work](const ProgressFn &) { work(); });
}
