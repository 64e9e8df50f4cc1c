#include "data/read_fault.h"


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

} // namespace db
