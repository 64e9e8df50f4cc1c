/*
 * Steps through one statement's rows. When the connection uses the QSQLITE driver and its handle
 * is a sqlite3*, the statement is prepared, bound and stepped directly and columns are read from
 * it; otherwise the query from run() and its QVariant values serve. Impl records which path was
 * taken, whether preparation succeeded, whether a row has been reached and the error. held and
 * heldUtf8 back the views on the fallback path. A process-wide hook, guarded by a mutex, fires
 * once, on the first row a native reader reaches, and then clears itself.
 */
#include "data/row_reader.h"
#include "data/wait.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <mutex>
#include <vector>

namespace db {

struct RowReader::Impl {
    sqlite3_stmt *stmt = nullptr;
    mutable std::vector<QString> held;   // texts handed out as views when not native
    mutable std::vector<QByteArray> heldUtf8;
    QSqlQuery query;      // other drivers
    bool native = false;
    bool ok = false;
    // Set once a row has been returned; until then a failed step may be retried, after it rows
    // already handed out cannot be taken back.
    bool stepped = false;
    QString error;
};

namespace {

// The hook is set on one thread and taken on the reading thread, so both go through this mutex.
std::mutex hookMutex;
std::function<void()> firstRowHook;

// The hook, taken: it runs once.
void runFirstRowHook()
{
    std::function<void()> hook;
    {
        std::lock_guard lock(hookMutex);
        // Swapping under the lock leaves firstRowHook empty, so the hook runs only once, and it is
        // called after the lock is released, so it may itself call setFirstRowHook without
        // deadlock.
        hook.swap(firstRowHook);
    }
    if (hook)
        hook();
}

sqlite3 *sqliteHandle(const QSqlDatabase &database)
{
    if (!database.driver() || database.driverName() != QLatin1String("QSQLITE"))
        return nullptr;
    const QVariant h = database.driver()->handle();
    // The driver's handle is a QVariant; the pointer is read out of it only when its type name is
    // exactly "sqlite3*".
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.data());
}

QString faultOf(sqlite3 *h)
{
    // Uses the extended code and message of the connection's most recent call, so it must be read
    // right after the failing call.
    return errorText(sqlite3_extended_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)));
}

int bind(sqlite3_stmt *s, int i, const QVariant &v)
{
    // Null and invalid variants both bind SQL NULL.
    if (v.isNull() || !v.isValid())
        return sqlite3_bind_null(s, i);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Bool and the integer types bind as 64-bit integers, e.g. true binds 1.
        return sqlite3_bind_int64(s, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(s, i, v.toDouble());
    default: {
        const QString t = v.toString();
        // Any other type binds as its text. The length is in bytes, e.g. "abc" gives 6, and
        // SQLITE_TRANSIENT makes SQLite copy the text, because t is gone once this returns.
        return sqlite3_bind_text16(s, i, t.utf16(), int(t.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

RowReader::RowReader(File f, const QString &sql, const QVariantList &binds) : d(std::make_unique<Impl>())
{
    QString err;
    // The shared path: the connection as every statement gets it, and its
    // faults in the operator's words.
    QSqlDatabase database = statementConnection(f, &err);
    // With no open connection, ok stays false and the error holds the connection's message;
    // nothing is prepared.
    if (!database.isOpen()) {
        d->error = err;
        return;
    }
    if (sqlite3 *h = sqliteHandle(database)) {
        d->native = true;
        if (sqlite3_prepare16_v2(h, sql.utf16(), int(sql.size() * sizeof(char16_t)), &d->stmt, nullptr) != SQLITE_OK) {
            d->error = faultOf(h);
            return;
        }
        // SQLite numbers parameters from 1, so the list's entry i binds to parameter i + 1.
        for (int i = 0; i < binds.size(); ++i) {
            if (bind(d->stmt, i + 1, binds.at(i)) != SQLITE_OK) {
                d->error = faultOf(h);
                return;
            }
        }
        d->ok = true;
        return;
    }
    // The fallback path executes at once, and ok follows whether the query became active.
    d->query = run(f, sql, binds, &err);
    d->ok = d->query.isActive();
    d->error = err;
}

RowReader::~RowReader()
{
    // A failed prepare leaves stmt null, so there is nothing to finalize.
    if (d->stmt)
        sqlite3_finalize(d->stmt);
}

bool RowReader::ok() const { return d->ok; }
QString RowReader::error() const { return d->error; }

void setFirstRowHook(std::function<void()> hook)
{
    std::lock_guard lock(hookMutex);
    firstRowHook = std::move(hook);
}

bool RowReader::next()
{
    // After a failed step ok is false, so later calls return false without stepping again.
    if (!d->ok)
        return false;
    if (!d->native) {
        if (d->query.next())
            return true;
        // Running out of rows leaves lastError invalid; only a real error marks the reader failed.
        if (d->query.lastError().isValid()) {
            d->ok = false;
            d->error = errorText(d->query.lastError());
        }
        return false;
    }
    int rc = sqlite3_step(d->stmt);
    // Before its first row the statement read nothing: SQLite's own retries
    // of the log run out, it is tried again within the same wait.
    while (!d->stepped && rc != SQLITE_ROW && rc != SQLITE_DONE
           && triedAgainWithinWait(sqlite3_extended_errcode(sqlite3_db_handle(d->stmt)))) {
        // The statement is set back to its start before the new try.
        sqlite3_reset(d->stmt);
        rc = sqlite3_step(d->stmt);
    }
    if (rc == SQLITE_ROW) {
        if (!d->stepped) {
            // Marked before the hook runs, so the hook fires for this reader's first row only and
            // later failures are no longer retried.
            d->stepped = true;
            runFirstRowHook();
        }
        return true;
    }
    // SQLITE_DONE is a clean end; any other code records the connection's fault.
    if (rc != SQLITE_DONE) {
        d->ok = false;
        d->error = faultOf(sqlite3_db_handle(d->stmt));
    }
    return false;
}

int RowReader::columns() const
{
    if (d->native)
        return d->stmt ? sqlite3_column_count(d->stmt) : 0;
    return d->query.record().count();
}

RowReader::Type RowReader::type(int col) const
{
    if (!d->native) {
        const QVariant v = d->query.value(col);
        if (v.isNull() || !v.isValid())
            return Type::Null;
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return Type::Whole;
        case QMetaType::Double:
        case QMetaType::Float:
            return Type::Real;
        default:
            return Type::Text;
        }
    }
    switch (sqlite3_column_type(d->stmt, col)) {
    case SQLITE_NULL: return Type::Null;
    case SQLITE_INTEGER: return Type::Whole;
    case SQLITE_FLOAT: return Type::Real;
    default: return Type::Text;
    }
}

bool RowReader::isNull(int col) const
{
    if (!d->native)
        return d->query.value(col).isNull();
    return sqlite3_column_type(d->stmt, col) == SQLITE_NULL;
}

QVariant RowReader::value(int col) const
{
    if (!d->native)
        return d->query.value(col);
    switch (sqlite3_column_type(d->stmt, col)) {
    case SQLITE_NULL:
        // A native NULL comes back as a null variant typed as text.
        return QVariant(QMetaType(QMetaType::QString));
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(d->stmt, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(d->stmt, col));
    default:
        return QVariant(text(col));
    }
}

QStringView RowReader::textView(int col) const
{
    // Native text is viewed in place in SQLite's buffer, valid until the next step.
    if (d->native && sqlite3_column_type(d->stmt, col) == SQLITE_TEXT) {
        const auto *t = static_cast<const char16_t *>(sqlite3_column_text16(d->stmt, col));
        return QStringView(t, sqlite3_column_bytes16(d->stmt, col) / qsizetype(sizeof(char16_t)));
    }
    // Otherwise the text is copied into a slot for that column, so a later read of the same column
    // replaces what an earlier view pointed at.
    if (col < 0)
        return {};
    // The slots grow to reach the column, e.g. column 3 on no slots gives 4.
    if (d->held.size() <= size_t(col))
        d->held.resize(size_t(col) + 1);
    d->held[size_t(col)] = text(col);
    return d->held[size_t(col)];
}

QByteArrayView RowReader::utf8View(int col) const
{
    // Asking SQLite for UTF-8 after UTF-16 of the same value (or the reverse) may convert it and
    // free the earlier buffer, which is why only one view per column and row is used.
    if (d->native && sqlite3_column_type(d->stmt, col) == SQLITE_TEXT) {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(d->stmt, col));
        return QByteArrayView(t, sqlite3_column_bytes(d->stmt, col));
    }
    if (col < 0)
        return {};
    if (d->heldUtf8.size() <= size_t(col))
        d->heldUtf8.resize(size_t(col) + 1);
    d->heldUtf8[size_t(col)] = text(col).toUtf8();
    return d->heldUtf8[size_t(col)];
}

QString RowReader::text(int col) const
{
    if (!d->native)
        return db::text(d->query.value(col));
    switch (sqlite3_column_type(d->stmt, col)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        // An integer is written in decimal, e.g. 42 gives "42".
        return QString::number(sqlite3_column_int64(d->stmt, col));
    case SQLITE_FLOAT:
        return db::text(QVariant(sqlite3_column_double(d->stmt, col)));
    default: {
        const auto *t = static_cast<const char16_t *>(sqlite3_column_text16(d->stmt, col));
        // bytes16 counts bytes, so it is halved for characters, e.g. 10 bytes give 5 characters.
        return QString::fromUtf16(t, sqlite3_column_bytes16(d->stmt, col) / qsizetype(sizeof(char16_t)));
    }
    }
}

double RowReader::number(int col) const
{
    if (!d->native)
        return db::number(d->query.value(col));
    switch (sqlite3_column_type(d->stmt, col)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // Integers and reals are both read as double.
        return sqlite3_column_double(d->stmt, col);
    case SQLITE_NULL:
        return 0;
    default:
        // Text and blobs are parsed through db::number.
        return db::number(QVariant(text(col)));
    }
}

long long RowReader::whole(int col) const
{
    if (!d->native)
        return d->query.value(col).toLongLong();
    // Integers are taken exactly; any other value goes through number() and is truncated, e.g. 2.9
    // gives 2.
    if (sqlite3_column_type(d->stmt, col) == SQLITE_INTEGER)
        return sqlite3_column_int64(d->stmt, col);
    return static_cast<long long>(number(col));
}

} // namespace db
