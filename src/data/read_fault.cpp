/*
 * Maps SQLite result codes to kinds of file fault, and keeps on each thread a chain of ReadWatch
 * objects linked through m_outer, with g_watch at the innermost. Statements report a fault through
 * met, which fills each still-clean watch and climbs outward only past Shared ones. Before a
 * statement runs, ended climbs outward to the first failed watch and stops at an Act. readFailure
 * and errorMessage turn a statement's error into the text shown, putting the watch's file fault
 * first.
 */
#include "data/read_fault.h"


#include <sqlite3.h>

namespace db {

Fault faultOf(int code)
{
    // Masking keeps the primary code of an extended one, e.g. SQLITE_IOERR_READ (266) & 0xff = 10,
    // SQLITE_IOERR, so every I/O variant lands on Disk.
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

// Only a Shared watch takes over the fault an enclosing watch already met. The lookup runs before
// g_watch points here, so ended() sees the watches around this one, not this one.
ReadWatch::ReadWatch(Scope scope) : m_outer(g_watch), m_scope(scope)
{
    // A screen the act opens after its fault reads nothing either.
    if (scope == Shared)
        if (const ReadWatch *around = ended()) {
            m_kind = around->m_kind;
            m_error = around->m_error;
        }
    g_watch = this;
}

ReadWatch::ReadWatch(Scope scope, Fault kind, const QString &error)
    : m_outer(g_watch), m_scope(scope), m_kind(kind), m_error(kind == Fault::None ? QString() : error)
{
    g_watch = this;
}

// Restores the enclosing watch, so watches must end in the reverse order they began, as stack
// objects do.
ReadWatch::~ReadWatch() { g_watch = m_outer; }

void ReadWatch::met(Fault kind, const QString &error)
{
    // Each watch keeps only its first fault. The walk stops after the first non-Shared watch, so
    // an Own or Act watch keeps its fault from the watches around it.
    for (ReadWatch *w = g_watch; w; w = w->m_outer) {
        if (w->m_kind == Fault::None) {
            w->m_kind = kind;
            w->m_error = error;
        }
        if (w->m_scope != Shared)
            break;
    }
}

const ReadWatch *ReadWatch::current() { return g_watch; }

const ReadWatch *ReadWatch::ended()
{
    for (const ReadWatch *w = g_watch; w; w = w->m_outer) {
        if (w->failed())
            return w;
        if (w->m_scope == Act)
            break;
    }
    return nullptr;
}

QString readFailure(File f, const ReadWatch &watch, const QString &error)
{
    if (watch.failed())
        return watch.error();
    // Only when no file fault was met and the file is open is the error told with the file named.
    return isOpen(f) ? unreadableFile(f, error) : error;
}

std::optional<QStringList> tableNames(File f, QString *error)
{
    QString err;
    const auto found = rows(f, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), {}, &err);
    // Success is judged by an empty error text, not by the row count, so a file with no tables
    // gives an empty list rather than nullopt.
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    QStringList names;
    for (const Row &r : found)
        names << r[0].toString();
    return names;
}

QString errorMessage(const QString &error, const QString &before)
{
    // The act's own fault (a file held, unwritable, damaged) is told in its words.
    const ReadWatch *act = ReadWatch::ended();
    // Any other error gets `before` in front, e.g. "no such table" becomes "ERROR no such table".
    return isBusy(error) || (act && act->error() == error) ? error : before + error;
}

} // namespace db
