#pragma once
// Work aside that tells how far it is: as dbWorkAside, its statements run on
// a thread of their own while the run shows the wait and the windows paint,
// and the work hands its own callback what it has done; the run's bar
// follows it. CANCEL interrupts the statement under way, refuses every
// statement after, and the work's callback gives false from then on. While
// a statement waits for another counter's lock the notice names the wait
// (dbWorkAside is this, with work that tells nothing).
#include "common/progress.h"

#include <functional>

// True when the work ran to its end (whatever it found); false when CANCEL
// stopped it.
bool dbWorkAsideTold(ProgressRun &run, const std::function<void(const ProgressFn &told)> &work);
