#include "data/read_fault.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <sqlite3.h>

namespace db {

Fault faultOf(int code)
{
    switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return Fault::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Fault::Busy;
    case SQLITE_PROTOCOL:
        return logRetriesCut() ? Fault::Busy : Fault::Other;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return Fault::CannotWrite;
    case SQLITE_IOERR:
        return Fault::Disk;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Fault::Damaged;
    default:
        return Fault::Other;
    }
}

namespace {
// Each thread watches its own reads (work aside has its own).
thread_local ReadWatch *g_watch = nullptr;

bool onWindowThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}
} // namespace

ReadWatch::ReadWatch(Scope scope) : m_outer(g_watch), m_own(scope == Own) { g_watch = this; }

ReadWatch::~ReadWatch() { g_watch = m_outer; }

void ReadWatch::met(Fault kind, const QString &error)
{
    for (ReadWatch *w = g_watch; w; w = w->m_outer) {
        if (w->m_kind == Fault::None) {
            w->m_kind = kind;
            w->m_error = error;
        }
        if (w->m_own)
            break;
    }
}

const ReadWatch *ReadWatch::current() { return g_watch; }

QString readFailure(File f, const ReadWatch &watch, const QString &error)
{
    if (watch.failed())
        return watch.error();
    return isOpen(f) ? unreadableFile(f, error) : error;
}

namespace {

std::function<WaitStep(const QString &)> &waitShown()
{
    static std::function<WaitStep(const QString &)> show;
    return show;
}

// How long one try waits for the lock.
constexpr int TRY_WAIT_MS = 250;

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
    if (wait <= TRY_WAIT_MS || anyTransactionOpen())
        return attempt();
    QElapsedTimer waited;
    waited.start();
    WaitStep shown;
    Fault kind = Fault::None, watched = Fault::None;
    QString watchedError;
    for (;;) {
        {
            ReadWatch own(ReadWatch::Own);
            setBusyWait(TRY_WAIT_MS);
            kind = attempt();
            setBusyWait(wait);
            watched = own.kind();
            watchedError = own.error();
        }
        if (kind != Fault::Busy || waited.elapsed() >= wait)
            break;
        if (!shown) {
            QString notice =
                QStringLiteral("ANOTHER COUNTER IS USING THE DATA: WAITING UP TO %1 SECONDS FOR IT").arg((wait + 999) / 1000);
            if (!purpose.isEmpty())
                notice += QLatin1Char(' ') + purpose;
            // Work aside shows nothing of its own: the window's thread shows its wait.
            shown = waitShown() && onWindowThread() ? waitShown()(notice) : WaitStep();
            if (!shown)
                shown = [](qint64, qint64) { return true; };
        }
        bool goes = true;
        {
            const WindowWaitTurns turns;
            goes = shown(waited.elapsed(), wait);
        }
        if (!goes) {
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
