#include "data/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace db {

thread_local AsideState *t_aside = nullptr;

bool asideStopped() { return t_aside && t_aside->phase == AsideState::Stopped; }

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

// The wait of work aside for another counter's lock: in short sleeps, for
// as long as the window's thread would wait, and no longer once the work
// was stopped (an interrupt does not end a busy wait).
int asideBusy(void *arg, int count)
{
    auto *aside = static_cast<AsideState *>(arg);
    static thread_local qint64 since = 0;
    const qint64 now = steadyMs();
    if (count == 0)
        since = now;
    if (aside->phase == AsideState::Stopped || now - since >= asideBusyWait())
        return 0;
    aside->heldAt = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 1;
}

} // namespace

// The busy wait of work aside (-1 on the window's thread).
int &asideBusyWait()
{
    static thread_local int ms = -1;
    return ms;
}

bool onWindowThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

std::atomic<int> &windowBusyWait()
{
    static std::atomic<int> ms{BUSY_WAIT_MS};
    return ms;
}

namespace {

// The wait of the window's thread for another counter's lock: in short
// sleeps, for as long as its busy wait; once it may pass a second the
// notice shows it (the wait cursor at once, then "ANOTHER COUNTER IS USING
// THE DATA: WAITING FOR IT" with CANCEL) and the windows paint. CANCEL ends
// the wait: the statement fails as held up, and is told as stopped.
struct WindowWait {
    qint64 since = 0;
    int limit = 0;
    WaitStep shown;
    // The notice is answering: the statement that waits holds the
    // connection, so nothing else may use it until the wait is over.
    bool pumping = false;
    // What the statement the operator stopped is told (empty: not stopped).
    QString stopped;
    QTimer *ender = nullptr;
};

WindowWait &windowWait()
{
    // Never destroyed: it may hold a notice as the program ends.
    static auto *w = new WindowWait;
    return *w;
}

// A read tried in short waits (tryWhileHeld): the turn of its notice, taken
// in every sleep of each try too, so the notice shows and the windows paint
// as in any other wait; false once the operator stopped it.
std::function<bool()> *t_tryTurn = nullptr;

bool tryTurnGoes()
{
    WindowWait &w = windowWait();
    if (!t_tryTurn || w.pumping)
        return true;
    w.pumping = true;
    const bool goes = (*t_tryTurn)();
    w.pumping = false;
    return goes;
}

// Only a wait that can pass a second is shown (a read tried in short
// waits shows its own).
constexpr int SHOWN_WAIT_FROM_MS = 1000;

} // namespace

void endShownWait()
{
    if (!onWindowThread())
        return;
    WindowWait &w = windowWait();
    if (w.pumping || !w.shown)
        return;
    // Taken away before it goes: its notice closing ends acts of its own,
    // which find no wait shown.
    const WaitStep ending = std::exchange(w.shown, WaitStep());
    if (w.ender)
        w.ender->stop();
}

QString windowWaitStopped() { return windowWait().stopped; }

// Whether the connection was writing as it met the lock (a transaction
// begun, or a statement that writes): its stop is told as nothing saved.
bool connectionWriting(sqlite3 *h)
{
    if (!sqlite3_get_autocommit(h))
        return true;
    for (sqlite3_stmt *s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s)) {
        if (sqlite3_stmt_busy(s) && !sqlite3_stmt_readonly(s))
            return true;
    }
    return false;
}

namespace {

// The waits of the window's thread the loop turns in now, and the work put
// off until none is under way.
int &waitsUnderWay()
{
    static int depth = 0;
    return depth;
}

struct PutOff {
    QPointer<QObject> context;
    bool hasContext = false;
    std::function<void()> work;
};

std::vector<PutOff> &putOff()
{
    static std::vector<PutOff> works;
    return works;
}

// The message boxes of the window's thread open now: work put off runs
// after them, never inside one (a screen closed there would take the open
// box, which its caller holds, down with it).
int &boxesOpen()
{
    static int open = 0;
    return open;
}

bool turnsHeld() { return waitsUnderWay() > 0 || boxesOpen() > 0; }

bool &turnAsked()
{
    static bool asked = false;
    return asked;
}

void runPutOff();

// At the loop's next turn the work put off runs, unless that turn is
// inside a wait: the wait's end asks again.
void askTurn()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (turnAsked() || putOff().empty() || !app)
        return;
    turnAsked() = true;
    QTimer::singleShot(0, app, [] {
        turnAsked() = false;
        runPutOff();
    });
}

void runPutOff()
{
    if (turnsHeld())
        return;
    std::vector<PutOff> due;
    due.swap(putOff());
    for (PutOff &p : due) {
        if (p.hasContext && !p.context)
            continue;
        p.work();
    }
}

// A timer of a window that comes due while the window's thread waits for
// another counter fires again once the wait is over: what it runs would
// meet the connections the waiting statement holds.
class TimersHeld : public QObject {
protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() != QEvent::Timer || waitsUnderWay() == 0 || !qobject_cast<QTimer *>(obj))
            return false;
        for (QObject *p = obj->parent(); p; p = p->parent()) {
            if (p->isWidgetType())
                return true;
        }
        return false;
    }
};

} // namespace

WindowWaitTurns::WindowWaitTurns() : m_window(onWindowThread())
{
    if (!m_window)
        return;
    if (++waitsUnderWay() == 1) {
        static TimersHeld *held = nullptr;
        if (!held && QCoreApplication::instance()) {
            held = new TimersHeld;
            held->moveToThread(QCoreApplication::instance()->thread());
            QCoreApplication::instance()->installEventFilter(held);
        }
    }
}

WindowWaitTurns::~WindowWaitTurns()
{
    if (m_window && --waitsUnderWay() == 0)
        askTurn();
}

bool windowWaiting() { return onWindowThread() && waitsUnderWay() > 0; }

BoxOpen::BoxOpen() : m_window(onWindowThread())
{
    if (m_window)
        ++boxesOpen();
}

BoxOpen::~BoxOpen()
{
    if (m_window && --boxesOpen() == 0)
        askTurn();
}

namespace {
std::function<std::function<void()>(std::function<void()>)> &putOffCarried()
{
    static std::function<std::function<void()>(std::function<void()>)> carry;
    return carry;
}
} // namespace

void setPutOffCarried(std::function<std::function<void()>(std::function<void()>)> carry)
{
    putOffCarried() = std::move(carry);
}

void later(QObject *context, std::function<void()> work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!work || !app)
        return;
    // It runs as part of the act that put it off.
    if (putOffCarried() && onWindowThread())
        work = putOffCarried()(std::move(work));
    // At the loop's next turn, in its place among what else was posted; a
    // turn inside a wait keeps it until the wait is over.
    auto step = std::make_shared<PutOff>(PutOff{QPointer<QObject>(context), context != nullptr, std::move(work)});
    QTimer::singleShot(0, context ? context : app, [step] {
        if (turnsHeld()) {
            putOff().push_back(std::move(*step));
            return;
        }
        if (!step->hasContext || step->context)
            step->work();
    });
}

namespace {

// Shows the wait of the window's thread once it may pass a second and lets
// the windows paint; false once the operator stopped it (what the statement
// is told is kept, as writing or reading).
bool windowWaitGoes(qint64 waited, const std::function<bool()> &isWriting)
{
    WindowWait &w = windowWait();
    if (w.pumping)
        return true;
    if (!w.shown && w.limit > SHOWN_WAIT_FROM_MS) {
        w.shown = waitShownFor(HELD_BY_ANOTHER_COUNTER);
        // Taken away once the statement is over, at the loop's next turn
        // outside the wait if no statement after it did so already.
        if (w.shown && QCoreApplication::instance()) {
            if (!w.ender) {
                w.ender = new QTimer(QCoreApplication::instance());
                w.ender->setInterval(50);
                QObject::connect(w.ender, &QTimer::timeout, [] { endShownWait(); });
            }
            w.ender->start();
        }
    }
    if (!w.shown)
        return true;
    w.pumping = true;
    bool goes = true;
    {
        const WindowWaitTurns turns;
        goes = w.shown(std::min<qint64>(waited, w.limit - 1), w.limit);
    }
    w.pumping = false;
    if (!goes) {
        w.stopped = isWriting() ? WAIT_STOPPED_TEXT : READ_WAIT_STOPPED_TEXT;
        endShownWait();
    }
    return goes;
}

int windowBusy(void *arg, int count)
{
    auto *h = static_cast<sqlite3 *>(arg);
    WindowWait &w = windowWait();
    const qint64 now = steadyMs();
    if (count == 0) {
        // The operator stopped this statement's wait already: a lock SQLite
        // tries after it (in the write-ahead log, one after another) is not
        // waited for again.
        if (!w.stopped.isEmpty())
            return 0;
        w.since = now;
        w.limit = windowBusyWait();
    }
    const qint64 waited = now - w.since;
    if (waited >= w.limit)
        return 0;
    if (!tryTurnGoes() || !windowWaitGoes(waited, [h] { return connectionWriting(h); }))
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 1;
}

// Sleeps between them shorter than this are one wait.
constexpr qint64 ONE_SLEEP_RUN_MS = 100;
// A run of sleeps past this is a wait for another program: each sleep of it
// lasts at least LONG_RUN_SLEEP_US, slept in slices while the windows paint.
constexpr qint64 LONG_SLEEP_RUN_MS = 1000;
constexpr qint64 LONG_RUN_SLEEP_US = 400000;
constexpr qint64 SLEEP_SLICE_US = 20000;

// A run of SQLite's own sleeps on this thread: when it began, when its last
// sleep ended, and whether it was cut short (stopped, or at the busy wait):
// the log's retries then ran out, which SQLite tells as a locking protocol
// error. A statement begins a new one.
struct SleepRun {
    qint64 since = 0;
    qint64 last = -1;
    bool cut = false;
};

SleepRun &sleepRun()
{
    static thread_local SleepRun run;
    return run;
}

// A wait whose notice is the act's own (a copy's or a restore's own
// connection tried again): SQLite's sleeps inside it are its wait too.
struct OwnWait {
    const WaitStep &step;
    qint64 since;
    int limit;
    bool stopped = false;
};

thread_local OwnWait *t_own = nullptr;

// Whether the wait of this thread (its statement's, or its own) goes on:
// reported to the notice once it may pass a second; false once stopped or
// at the busy wait.
bool waitGoesOn(bool window, qint64 waited, qint64 limit)
{
    if (t_own) {
        if (!t_own->stopped && t_own->step && !t_own->step(steadyMs() - t_own->since, t_own->limit))
            t_own->stopped = true;
        return !t_own->stopped && steadyMs() - t_own->since < t_own->limit;
    }
    const bool stopped = window ? !windowWait().stopped.isEmpty() : asideStopped();
    return !stopped && waited < limit && (!window || (tryTurnGoes() && windowWaitGoes(waited, windowConnectionsWriting)));
}

// SQLite also waits past any busy handler, in sleeps of its own: a reader of
// the log retries while another program holds the log's write lock and the
// log's index must be read again or rebuilt, and a connection left with
// SQLite's own busy timeout sleeps there. Such a run of sleeps is a wait like
// the busy handler's, never past the busy wait and cut short once stopped
// (SQLite's retries then run out at once and the statement fails as held
// up). On the window's thread it is shown and the windows paint; work aside
// names the lock on its notice meanwhile.
int watchedSleep(sqlite3_vfs *base, int us)
{
    const bool window = !t_aside && onWindowThread() && QCoreApplication::instance();
    // A statement run while the notice answers sleeps as SQLite would.
    if ((!t_aside && !window && !t_own) || (window && !t_own && windowWait().pumping))
        return base->xSleep(base, us);
    WindowWait &w = windowWait();
    SleepRun &run = sleepRun();
    const qint64 now = steadyMs();
    if (run.last < 0 || now - run.last > ONE_SLEEP_RUN_MS) {
        run.since = now;
        if (window)
            w.limit = windowBusyWait();
    }
    run.last = now;
    const qint64 limit = window ? w.limit : asideBusyWait();
    qint64 waited = now - run.since;
    // The log's retries are counted, not timed: once the wait has run a
    // while each one lasts a while, and a statement whose retries ran out
    // before the busy wait is tried again within it (triedAgainWithinWait).
    qint64 left = waited >= LONG_SLEEP_RUN_MS ? std::max<qint64>(us, LONG_RUN_SLEEP_US) : us;
    while (left > 0) {
        if (!waitGoesOn(window, waited, limit)) {
            run.cut = true;
            break;
        }
        if (t_aside)
            t_aside->heldAt = steadyMs();
        const int slice = int(std::min<qint64>(left, SLEEP_SLICE_US));
        base->xSleep(base, slice);
        left -= slice;
        run.last = steadyMs();
        waited = run.last - run.since;
    }
    return us;
}

// Each connection waits for another counter's lock by its thread's rule.
void waitWhenBusyHere(sqlite3 *h, int ms)
{
    if (!h)
        return;
    if (t_aside)
        sqlite3_busy_handler(h, asideBusy, t_aside);
    else if (onWindowThread())
        sqlite3_busy_handler(h, windowBusy, h);
    else
        sqlite3_busy_timeout(h, ms);
}

} // namespace

bool windowWaitHoldsConnections() { return onWindowThread() && windowWait().pumping; }

void statementBegins()
{
    if (windowWaitHoldsConnections())
        return;
    sleepRun() = {};
    if (onWindowThread())
        windowWait().stopped.clear();
}

void waitWhenBusy(sqlite3 *h, int ms) { waitWhenBusyHere(h, ms); }

bool triedAgainWithinWait(int code)
{
    const SleepRun &run = sleepRun();
    if ((code & 0xff) != SQLITE_PROTOCOL || run.last < 0 || run.cut)
        return false;
    const bool window = !t_aside && onWindowThread() && QCoreApplication::instance();
    if (window ? !windowWait().stopped.isEmpty() : asideStopped())
        return false;
    const qint64 limit = window ? windowWait().limit : asideBusyWait();
    return steadyMs() - run.since < limit;
}

int tryWhileLocked(const std::function<int()> &attempt, int limitMs, const WaitStep &step)
{
    OwnWait own{step, steadyMs(), limitMs};
    OwnWait *outer = std::exchange(t_own, &own);
    int rc = SQLITE_OK;
    for (;;) {
        sleepRun() = {};
        rc = attempt();
        const int primary = rc & 0xff;
        const bool held = primary == SQLITE_BUSY || primary == SQLITE_LOCKED
                          || (primary == SQLITE_PROTOCOL && sleepRun().last >= 0);
        if (own.stopped && rc != SQLITE_OK) {
            rc = SQLITE_INTERRUPT;
            break;
        }
        if (!held || steadyMs() - own.since >= limitMs)
            break;
        if (!waitGoesOn(false, 0, limitMs)) {
            rc = own.stopped ? SQLITE_INTERRUPT : rc;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    t_own = outer;
    return rc;
}

// Every connection opened from here on sleeps through watchedSleep: a copy
// of the system's file layer that hands everything else on unchanged.
void watchSleeps()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static sqlite3_vfs *base = sqlite3_vfs_find(nullptr);
        if (!base)
            return;
        static sqlite3_vfs watched = *base;
        watched.zName = "varnolab-watched";
        watched.pAppData = base;
        // The layer's own work is done on the system's layer, which reads
        // its settings from what it is handed.
        watched.xOpen = [](sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *out) {
            return base->xOpen(base, name, file, flags, out);
        };
        watched.xDelete = [](sqlite3_vfs *, const char *name, int sync) { return base->xDelete(base, name, sync); };
        watched.xAccess = [](sqlite3_vfs *, const char *name, int flags, int *out) {
            return base->xAccess(base, name, flags, out);
        };
        watched.xFullPathname = [](sqlite3_vfs *, const char *name, int n, char *out) {
            return base->xFullPathname(base, name, n, out);
        };
        watched.xDlOpen = [](sqlite3_vfs *, const char *name) { return base->xDlOpen(base, name); };
        watched.xDlError = [](sqlite3_vfs *, int n, char *out) { base->xDlError(base, n, out); };
        watched.xDlSym = [](sqlite3_vfs *, void *lib, const char *name) { return base->xDlSym(base, lib, name); };
        watched.xDlClose = [](sqlite3_vfs *, void *lib) { base->xDlClose(base, lib); };
        watched.xRandomness = [](sqlite3_vfs *, int n, char *out) { return base->xRandomness(base, n, out); };
        watched.xSleep = [](sqlite3_vfs *, int us) { return watchedSleep(base, us); };
        watched.xCurrentTime = [](sqlite3_vfs *, double *out) { return base->xCurrentTime(base, out); };
        watched.xGetLastError = [](sqlite3_vfs *, int n, char *out) { return base->xGetLastError(base, n, out); };
        if (base->iVersion >= 2 && base->xCurrentTimeInt64)
            watched.xCurrentTimeInt64 = [](sqlite3_vfs *, sqlite3_int64 *out) {
                return base->xCurrentTimeInt64(base, out);
            };
        if (base->iVersion >= 3) {
            watched.xSetSystemCall = [](sqlite3_vfs *, const char *name, sqlite3_syscall_ptr call) {
                return base->xSetSystemCall(base, name, call);
            };
            watched.xGetSystemCall = [](sqlite3_vfs *, const char *name) { return base->xGetSystemCall(base, name); };
            watched.xNextSystemCall = [](sqlite3_vfs *, const char *name) { return base->xNextSystemCall(base, name); };
        }
        sqlite3_vfs_register(&watched, 1);
    });
}

bool logRetriesCut() { return sleepRun().cut; }

QString saveHeldUp(const QString &error)
{
    if (!isBusy(error))
        return {};
    return error == READ_WAIT_STOPPED_TEXT ? WAIT_STOPPED_TEXT : error;
}

namespace {

std::function<WaitStep(const QString &)> &waitShown()
{
    static std::function<WaitStep(const QString &)> show;
    return show;
}

// How long one try waits for the lock.
constexpr int TRY_WAIT_MS = 250;
// A read tried in short waits has its notice (shown as any wait's) from here.
constexpr int TRY_SHOWN_FROM_MS = 100;

bool anyTransactionOpen()
{
    for (File f : {File::App, File::Data, File::Print, File::Old}) {
        if (inTransaction(f))
            return true;
    }
    return false;
}

} // namespace

void setWaitShown(std::function<WaitStep(const QString &notice)> show) { waitShown() = std::move(show); }

WaitStep waitShownFor(const QString &notice) { return waitShown() ? waitShown()(notice) : WaitStep(); }

Fault tryWhileHeld(const std::function<Fault()> &attempt, const QString &purpose, bool *stopped)
{
    if (stopped)
        *stopped = false;
    const int wait = busyWait();
    // An act whose read did not answer waits no more: the try fails at once.
    if (wait <= TRY_WAIT_MS || anyTransactionOpen() || ReadWatch::ended())
        return attempt();
    QElapsedTimer waited;
    waited.start();
    WaitStep shown;
    bool cancelled = false;
    // The notice's turn, between the tries and in their sleeps: its wait is
    // shown as any other (a moment's wait for a lock shows nothing).
    std::function<bool()> turn = [&] {
        if (cancelled)
            return false;
        if (!shown) {
            if (waited.elapsed() < TRY_SHOWN_FROM_MS)
                return true;
            // The words of every wait for another counter.
            QString notice = HELD_BY_ANOTHER_COUNTER;
            if (!purpose.isEmpty())
                notice += QLatin1Char(' ') + purpose;
            // Work aside shows nothing of its own: the window's thread shows its wait.
            shown = waitShown() && onWindowThread() ? waitShown()(notice) : WaitStep();
            if (!shown)
                shown = [](qint64, qint64) { return true; };
        }
        const WindowWaitTurns turns;
        cancelled = !shown(std::min<qint64>(waited.elapsed(), wait - 1), wait);
        return !cancelled;
    };
    Fault kind = Fault::None, watched = Fault::None;
    QString watchedError;
    for (;;) {
        {
            ReadWatch own(ReadWatch::Own);
            setBusyWait(TRY_WAIT_MS);
            std::function<bool()> *outer = std::exchange(t_tryTurn, onWindowThread() ? &turn : nullptr);
            kind = attempt();
            t_tryTurn = outer;
            setBusyWait(wait);
            watched = own.kind();
            watchedError = own.error();
        }
        if (!cancelled && (kind != Fault::Busy || waited.elapsed() >= wait))
            break;
        if (cancelled || !turn()) {
            if (stopped)
                *stopped = true;
            break;   // stopped by the operator: told as held up at once
        }
    }
    if (watched != Fault::None)
        ReadWatch::met(watched, watchedError);
    return kind;
}

} // namespace db
