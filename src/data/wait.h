#pragma once
// The wait for another counter's lock, whatever form it takes: the busy
// handler of a connection, SQLite's own sleeps (its retries of the log), a
// read tried in short waits, a copy's or a restore's own connection tried
// again. Each runs on one clock to the busy wait of its thread, shows one
// notice on the window's thread once it may pass a second (or reports to
// the act's own), and CANCEL there (or a stop of work aside) ends it: the
// statement fails as held up.
#include "data/db.h"
#include "data/read_fault.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

struct sqlite3;

namespace db {

// One piece of work aside: whether it runs, was stopped or began its
// commit, and the connections its thread opened, which stop() interrupts.
struct AsideState {
    enum Phase { Running, Stopped, Committing };
    std::atomic<int> phase{Running};
    int busyWaitMs = BUSY_WAIT_MS;
    std::mutex mutex;
    QHash<QString, sqlite3 *> handles;   // by connection name
    // When a statement of the work last waited for another counter's lock
    // (ms of the steady clock; -1: never).
    std::atomic<qint64> heldAt{-1};
};

// The work aside this thread stands in (none on the window's thread).
extern thread_local AsideState *t_aside;
bool asideStopped();
// The busy wait of work aside (-1 on the window's thread), and of the
// window's thread.
int &asideBusyWait();
std::atomic<int> &windowBusyWait();
bool onWindowThread();
qint64 steadyMs();

// Every connection opened from here on sleeps through the wait (a copy of
// the system's file layer that hands everything else on unchanged).
void watchSleeps();
// Each connection waits for another counter's lock by its thread's rule.
void waitWhenBusy(sqlite3 *h, int ms);
// A statement of this thread begins: no wait of it was stopped or cut short
// yet (a statement refused while the notice answers leaves the wait alone).
void statementBegins();
// The statement is over: its notice goes at the loop's next turn.
void endShownWait();
// Whether the window's thread is inside the wait of one of its statements:
// its connections take no other statement then.
bool windowWaitHoldsConnections();
// What the statement whose wait the operator stopped is told (empty: none).
QString windowWaitStopped();
// Whether the connection is writing (a transaction begun, or a statement
// that writes), and whether one of the window's thread is (db.cpp).
bool connectionWriting(sqlite3 *h);
bool windowConnectionsWriting();

// SQLite's own retries of the log ran out (`code`, its locking protocol
// error) while the wait they were part of goes on: neither stopped nor at
// the busy wait. The statement, which began no read, is tried again within
// that wait, on its clock and under its notice.
bool triedAgainWithinWait(int code);

// `attempt` (a statement of a connection of its own that waits for no lock,
// a copy's or a restore's) tried again in sleeps of 50 ms while another
// program holds the file (SQLITE_BUSY, SQLITE_LOCKED, or SQLite's own
// retries run out), at most `limitMs`. The wait is reported to `step`, the
// act's own notice; false there ends it at once. No other notice comes
// beside it. The last code of `attempt`; SQLITE_INTERRUPT when stopped.
int tryWhileLocked(const std::function<int()> &attempt, int limitMs, const WaitStep &step);

} // namespace db
