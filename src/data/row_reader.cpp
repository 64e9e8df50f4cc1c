#include "data/row_reader.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace db {

struct RowReader::Impl {
    sqlite3_stmt *stmt = nullptr;
    mutable std::vector<QString> held;   // texts handed out as views when not native
    mutable std::vector<QByteArray> heldUtf8;
    QSqlQuery query;      // other drivers
    bool native = false;
    bool ok = false;
    QString error;
    // Read in pieces of days: the range, the next piece's first day and its
    // length in days, the bound values, the values of the once column met
    // in earlier pieces (sorted) and in this one.
    File file = File::Data;
    DayPieces pieces;
    bool pieced = false;
    QDate next;
    qint64 span = 1;
    QVariantList binds;
    QElapsedTimer took;
    std::vector<long long> earlier, current;
    int count = 1;
};

namespace {

sqlite3 *sqliteHandle(const QSqlDatabase &database)
{
    if (!database.driver() || database.driverName() != QLatin1String("QSQLITE"))
        return nullptr;
    const QVariant h = database.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.data());
}

QString faultOf(sqlite3 *h)
{
    return errorText(sqlite3_extended_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)));
}

int bind(sqlite3_stmt *s, int i, const QVariant &v)
{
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
        return sqlite3_bind_int64(s, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(s, i, v.toDouble());
    default: {
        const QString t = v.toString();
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
        for (int i = 0; i < binds.size(); ++i) {
            if (bind(d->stmt, i + 1, binds.at(i)) != SQLITE_OK) {
                d->error = faultOf(h);
                return;
            }
        }
        d->ok = true;
        return;
    }
    d->query = run(f, sql, binds, &err);
    d->ok = d->query.isActive();
    d->error = err;
}

RowReader::RowReader(File f, const QString &sql, const QVariantList &binds, const DayPieces &pieces)
    : RowReader(f, sql, binds)
{
    const int at = pieces.fromBind;
    if (!d->ok || !d->native || at < 0 || pieces.ranges < 1 || at + 2 * pieces.ranges > binds.size()
        || !pieces.from.isValid() || !pieces.to.isValid() || pieces.from >= pieces.to)
        return;
    d->file = f;
    d->pieces = pieces;
    d->pieced = true;
    d->binds = binds;
    d->next = pieces.from;
    d->count = 0;
    nextPiece();
}

bool RowReader::nextPiece()
{
    if (!d->pieced || d->next > d->pieces.to)
        return false;
    sqlite3_stmt *s = d->stmt;
    if (d->count > 0) {
        // Ending the statement ends its read: a save waiting for it commits
        // now, before the next piece can begin.
        sqlite3_reset(s);
        const qint64 ms = d->took.elapsed();
        if (ms < PIECE_MS / 4)
            d->span = std::min<qint64>(d->span * 2, 366);
        else
            d->span = std::max<qint64>(1, d->span * PIECE_MS / ms);
        if (d->pieces.onceColumn >= 0 && !d->current.empty()) {
            std::sort(d->current.begin(), d->current.end());
            const auto mid = d->earlier.insert(d->earlier.end(), d->current.begin(), d->current.end());
            std::inplace_merge(d->earlier.begin(), mid, d->earlier.end());
            d->current.clear();
        }
        // Work stopped between two pieces reads no more.
        QString err;
        if (!statementConnection(d->file, &err).isOpen()) {
            d->ok = false;
            d->error = err;
            return false;
        }
    }
    const QDate first = d->next;
    const QDate last = std::min(d->pieces.to, first.addDays(d->span - 1));
    // The first and the last piece keep the range's own bounds; a piece
    // between ends after every text of its last day.
    for (int r = 0; r < d->pieces.ranges; ++r) {
        const int at = d->pieces.fromBind + 2 * r;
        const QVariant from = first == d->pieces.from ? d->binds.at(at) : QVariant(isoDate(first));
        const QVariant to = last == d->pieces.to ? d->binds.at(at + 1) : QVariant(isoDate(last) + QChar(0x7f));
        if (bind(s, at + 1, from) != SQLITE_OK || bind(s, at + 2, to) != SQLITE_OK) {
            d->ok = false;
            d->error = faultOf(sqlite3_db_handle(s));
            return false;
        }
    }
    d->next = last.addDays(1);
    ++d->count;
    d->took.start();
    return true;
}

RowReader::~RowReader()
{
    if (d->stmt)
        sqlite3_finalize(d->stmt);
}

bool RowReader::ok() const { return d->ok; }
QString RowReader::error() const { return d->error; }

bool RowReader::next()
{
    for (;;) {
        if (!nextRow()) {
            if (!d->ok || !nextPiece())
                return false;
            continue;
        }
        const int once = d->pieces.onceColumn;
        if (!d->pieced || once < 0)
            return true;
        const long long v = whole(once);
        if (std::binary_search(d->earlier.begin(), d->earlier.end(), v))
            continue;
        if (d->current.empty() || d->current.back() != v)
            d->current.push_back(v);
        return true;
    }
}

bool RowReader::nextRow()
{
    if (!d->ok)
        return false;
    if (!d->native) {
        if (d->query.next())
            return true;
        if (d->query.lastError().isValid()) {
            d->ok = false;
            d->error = errorText(d->query.lastError());
        }
        return false;
    }
    const int rc = sqlite3_step(d->stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        d->ok = false;
        d->error = faultOf(sqlite3_db_handle(d->stmt));
    }
    return false;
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
    if (d->native && sqlite3_column_type(d->stmt, col) == SQLITE_TEXT) {
        const auto *t = static_cast<const char16_t *>(sqlite3_column_text16(d->stmt, col));
        return QStringView(t, sqlite3_column_bytes16(d->stmt, col) / qsizetype(sizeof(char16_t)));
    }
    if (col < 0)
        return {};
    if (d->held.size() <= size_t(col))
        d->held.resize(size_t(col) + 1);
    d->held[size_t(col)] = text(col);
    return d->held[size_t(col)];
}

QByteArrayView RowReader::utf8View(int col) const
{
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
        return QString::number(sqlite3_column_int64(d->stmt, col));
    case SQLITE_FLOAT:
        return db::text(QVariant(sqlite3_column_double(d->stmt, col)));
    default: {
        const auto *t = static_cast<const char16_t *>(sqlite3_column_text16(d->stmt, col));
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
        return sqlite3_column_double(d->stmt, col);
    case SQLITE_NULL:
        return 0;
    default:
        return db::number(QVariant(text(col)));
    }
}

long long RowReader::whole(int col) const
{
    if (!d->native)
        return d->query.value(col).toLongLong();
    if (sqlite3_column_type(d->stmt, col) == SQLITE_INTEGER)
        return sqlite3_column_int64(d->stmt, col);
    return static_cast<long long>(number(col));
}

} // namespace db
