/*
 * Runs the statements of the two code-and-name masters, the raw-material table and the
 * collection-centre table, with every value bound and table and column names taken only from
 * `names`. The public functions propose and read codes, find a row by code, and save, update or
 * delete rows. Each change opens a transaction first and reaches its commit only after every check
 * has passed. Updates and deletes find the row the screen read again by its rowid identity,
 * through `foundAgain` or `deleteRead`, and compare it as read with the row stored now before
 * anything is written. The `Outcome` says why an action was refused, and `error` gives the reason
 * as text.
 */
#include "stock/master_store.h"

#include "common/changed_meanwhile.h"
#include "common/numbers.h"
#include "data/db.h"
#include "data/list_ids.h"

#include <QSqlQuery>

namespace stock {

namespace {

using db::File;

// The names one master's statements are built from, held as pointers to string literals.
struct TableNames {
    const char *table;
    const char *code;
    const char *name;
};

// Table and column names come from this fixed list only.
TableNames names(Master m)
{
    // With two `Master` values, anything other than RawMaterials is CollectionCentres.
    if (m == Master::RawMaterials)
        return {"SCHEEMR", "SG_CODE", "SG_NAME"};
    return {"SAMPS", "UN_NO", "UN_NAME"};
}

// The largest 32-bit signed value, the top of the code range: `readCode` accepts 1 up to this, and
// `nextCode` refuses once the highest stored code has reached it.
constexpr qint64 LAST_CODE = 2147483647;

// Writes `why` only when the caller gave an error slot, and always returns false.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Like `fail`, but returns `o`, so a refusal and its reason leave in one statement.
Outcome refused(Outcome o, QString *error, const QString &why)
{
    fail(error, why);
    return o;
}

// The first row of a statement keyed by one value; none when no row has
// it, or when the read failed (`error` set).
std::optional<db::Row> rowOf(const char *sql, qint64 key, QString *error)
{
    // The key is bound as the statement's only parameter. A failed read sets `error` and also
    // returns none, so callers tell a failure from an absent row by checking whether their `why`
    // was filled.
    db::Lookup<db::Row> r = db::firstRow(File::Data, QLatin1String(sql), {key});
    if (r.unread())
        fail(error, r.error);
    if (!r.found())
        return std::nullopt;
    return std::move(r.value);
}

// The row of an identity (`byId`) or of a code.
std::optional<RawMaterial> rawMaterialBy(bool byId, qint64 key, QString *error)
{
    // `byId` picks between the rowid and the code in the WHERE clause. The column order fixed here
    // is what the index reads below rely on.
    const auto r = rowOf(byId ? "SELECT rowid, SG_CODE, SG_NAME, GR_NAME, PRICE, TAX, OD_QTY FROM SCHEEMR "
                                "WHERE rowid = ?"
                              : "SELECT rowid, SG_CODE, SG_NAME, GR_NAME, PRICE, TAX, OD_QTY FROM SCHEEMR "
                                "WHERE SG_CODE = ?",
                         key, error);
    if (!r)
        return std::nullopt;
    RawMaterial m;
    // Column 0 is the rowid, the identity that update and delete later use to find this row again.
    m.id = (*r)[0].toLongLong();
    // The code is read as a 64-bit integer and narrowed to int, the range `readCode` allows.
    m.code = int((*r)[1].toLongLong());
    m.name = db::text((*r)[2]);
    m.unit = db::text((*r)[3]);
    m.price = db::number((*r)[4]);
    m.tax = db::number((*r)[5]);
    m.minQty = db::number((*r)[6]);
    return m;
}

std::optional<Centre> centreBy(bool byId, qint64 key, QString *error)
{
    const auto r = rowOf(byId ? "SELECT rowid, UN_NO, UN_NAME FROM SAMPS WHERE rowid = ?"
                              : "SELECT rowid, UN_NO, UN_NAME FROM SAMPS WHERE UN_NO = ?",
                         key, error);
    if (!r)
        return std::nullopt;
    // Built in Centre's field order: code, name, then the rowid identity.
    return Centre{int((*r)[1].toLongLong()), db::text((*r)[2]), (*r)[0].toLongLong()};
}

// The record `read` found again by its identity, else (read without one, or
// for another code) the record of `code`. Not found: NoSuchCode, or
// GivenAgain (`error` saying so) when the code is another record's now.
template <class Row, class Find>
std::optional<Row> foundAgain(int code, const std::optional<Row> &read, Find find, const QString &record,
                              const QString &kind, Outcome *outcome, QString *error)
{
    // The identity is used only when the screen read this same code from the table (id > 0).
    // Otherwise the row is looked up by code. Example: read code 5 with id 12 and update code 5,
    // and rowid 12 is looked for; if code 6 was typed, code 6 is looked for.
    const bool byIdentity = read && read->code == code && read->id > 0;
    QString why;
    auto now = byIdentity ? find(true, read->id, &why) : find(false, code, &why);
    *outcome = Outcome::Failed;
    // A non-empty `why` means the read failed, not that the row is absent, and the outcome stays
    // Failed.
    if (!why.isEmpty()) {
        fail(error, why);
        return std::nullopt;
    }
    if (now)
        return now;
    *outcome = Outcome::NoSuchCode;
    // A look-up by code that found nothing already shows that no row holds the code, so a second
    // look adds nothing.
    if (!byIdentity)
        return std::nullopt;
    // The row read by identity is gone, so a look by code tells whether a new row has taken its
    // code since.
    const auto other = find(false, code, &why);
    if (!why.isEmpty()) {
        *outcome = Outcome::Failed;
        fail(error, why);
    } else if (other) {
        *outcome = Outcome::GivenAgain;
        // The message names the record, the name as read and the name of the row that holds the
        // code now. That row is left untouched.
        fail(error, givenAgainText(QStringLiteral("%1 CODE %2").arg(record).arg(code), read->name,
                                   QStringLiteral("SINCE IT WAS READ"), QStringLiteral("CODE"), kind, other->name,
                                   QStringLiteral("NOTHING UPDATED")));
    }
    // Every not-found path returns none. `*outcome` carries which case it was.
    return std::nullopt;
}

// Deletes from `table` the record of `code` the screen read, only as read
// (deleteAsRead): found again by its identity, its values (`values` of the
// row as read and as stored now) unchanged.
template <class Row, class Find, class Values>
Outcome deleteRead(const char *table, int code, const std::optional<Row> &read, Find find, const QString &kind,
                   Values values, QString *error, Row *storedNow)
{
    // The re-read, the comparison and the delete all run inside this one transaction.
    db::Transaction t(File::Data);
    if (!t.ok())
        return refused(Outcome::Failed, error, t.error());
    // The same identity rule as `foundAgain`: a read of another code, or one without a rowid, is
    // not trusted.
    const bool asRead = read && read->code == code && read->id > 0;
    QString why;
    // The identity look comes first. The code is looked up only when that finds nothing and did
    // not fail, giving `holder`: a row the screen never showed, or one that took the code after
    // the read row was deleted.
    const std::optional<Row> now = asRead ? find(true, read->id, &why) : std::nullopt;
    const std::optional<Row> holder = why.isEmpty() && !now ? find(false, code, &why) : std::nullopt;
    // A failure in either read refuses the whole delete.
    if (!why.isEmpty())
        return refused(Outcome::Failed, error, why);
    const QString record = QStringLiteral("%1 CODE %2").arg(kind).arg(code);
    // Without a read of this code, nothing the screen showed can be confirmed. A row under the
    // code is refused as ChangedMeanwhile. With no row, the outcome is NoSuchCode and `error` is
    // left as it was.
    if (!asRead) {
        if (!holder)
            return Outcome::NoSuchCode;
        // Stored under the code since the screen looked it up: never shown here.
        if (storedNow)
            *storedNow = *holder;
        return refused(Outcome::ChangedMeanwhile, error,
                       QStringLiteral("%1 (%2) WAS SAVED ON ANOTHER COUNTER SINCE THIS SCREEN LOOKED ITS CODE UP: "
                                      "NOTHING IS DELETED.\nIT IS NOW SHOWN AS STORED: DELETE AGAIN TO DELETE IT.")
                           .arg(record, holder->name.trimmed()));
    }
    // `deleteAsRead` decides from whether the row still stands by identity, the box-by-box
    // comparison of read against stored, and the holder's name. The comparison is built only when
    // the row still exists.
    const DeleteAsRead check =
        deleteAsRead({record, read->name, QStringLiteral("SINCE IT WAS READ"), QStringLiteral("CODE"), kind},
                     now.has_value(), now ? values(*read, *now) : std::vector<ValueVersions>{},
                     holder ? std::optional<QString>(holder->name) : std::nullopt);
    switch (check.kind) {
    case DeleteAsRead::Stands: break;
    case DeleteAsRead::Gone: return refused(Outcome::NoSuchCode, error, check.message);
    case DeleteAsRead::GivenAgain: return refused(Outcome::GivenAgain, error, check.message);
    // Changed hands the stored row back, so the screen can show it before a second delete.
    case DeleteAsRead::Changed:
        if (storedNow)
            *storedNow = *now;
        return refused(Outcome::ChangedMeanwhile, error, check.message);
    }
    // The delete goes by rowid, not by code, so only the row that was compared is removed.
    if (!db::exec(File::Data, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(QLatin1String(table)), {read->id},
                  error))
        return Outcome::Failed;
    // A failed commit counts as Failed, even though every check passed.
    return t.commit(error) ? Outcome::Done : Outcome::Failed;
}

} // namespace

// Asks `giveListIds` for one id for the table on the data connection. A closed connection gives 0.
// Any id of 0 or less is a failure, reported with the fixed text when no reason came back.
std::optional<qint64> newRowId(const char *table, QString *error)
{
    QString why;
    QSqlDatabase database = db::conn(File::Data, &why);
    const qint64 id = database.isOpen() ? giveListIds(database, QLatin1String(table), 1, &why) : 0;
    if (id > 0)
        return id;
    fail(error, why.isEmpty() ? QStringLiteral("NO ROW ID COULD BE GIVEN") : why);
    return std::nullopt;
}

// The value is rounded to float and then printed to seven significant digits in 'g' form, which
// drops trailing zeros. So 12.50 gives "12.5", and 0.17 (0.170000002 as a float) gives "0.17".
QString singleText(double v) { return QString::number(static_cast<double>(static_cast<float>(v)), 'g', 7); }

// The code is cast to INTEGER so that text-stored codes compare as numbers. MAX over an empty
// table is NULL, which is read as 0, so the first code is 1. Example: codes 1, 2 and 9 give 10.
std::optional<int> nextCode(Master m, QString *error)
{
    const TableNames n = names(m);
    QString why;
    const auto rows = db::rows(File::Data,
                               QStringLiteral("SELECT MAX(CAST(%1 AS INTEGER)), COUNT(*) FROM %2")
                                   .arg(QLatin1String(n.code), QLatin1String(n.table)),
                               {}, &why);
    if (rows.empty()) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("THE CODES COULD NOT BE READ") : why;
        return std::nullopt;
    }
    const QVariant highest = rows.front()[0];
    const qint64 top = highest.isNull() ? 0 : highest.toLongLong();
    // Reaching LAST_CODE leaves no free code, and the result would not fit in int.
    if (top >= LAST_CODE) {
        if (error)
            *error = QStringLiteral("NO FREE CODE IS LEFT");
        return std::nullopt;
    }
    // Clamped at 0, so a table whose highest code is 0 or negative still proposes 1.
    return static_cast<int>(std::max<qint64>(top, 0) + 1);
}

std::optional<int> readCode(const QString &text, QString *message)
{
    // The range is 1 to LAST_CODE, so any accepted value fits in an int.
    const auto v = num::boxNumber(text, num::BoxRange{1, double(LAST_CODE), true}, message, std::nullopt);
    if (!v)
        return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<RawMaterial> findRawMaterial(int code, QString *error) { return rawMaterialBy(false, code, error); }

// Counts rows with exactly this name. With `exceptCode`, rows of that code are left out, so a row
// keeping its own name is not counted against itself; rows with a NULL code are still counted.
// Returns false only when the count could not be read, and `held` is then left untouched.
bool nameHeldElsewhere(Master m, const QString &name, std::optional<int> exceptCode, bool *held, QString *error)
{
    const TableNames n = names(m);
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(QLatin1String(n.table), QLatin1String(n.name));
    QVariantList binds{name};
    if (exceptCode) {
        sql += QStringLiteral(" AND (%1 IS NULL OR %1 <> ?)").arg(QLatin1String(n.code));
        binds << *exceptCode;
    }
    QString why;
    const QVariant count = db::scalar(File::Data, sql, binds, &why);
    if (!count.isValid()) {
        if (error)
            *error = why;
        return false;
    }
    *held = count.toLongLong() > 0;
    return true;
}

// Checks in this order: the name, then the code, then a new rowid and the insert. A clash on both
// name and code reports NameTaken. Price and tax are written in stored single form; the minimum
// stock is written as given.
Outcome saveRawMaterial(const RawMaterial &r, QString *error, QString *holder)
{
    // The checks and the insert under one write lock: a code another counter
    // took meanwhile is refused, never written over.
    db::Transaction t(File::Data);
    if (!t.ok()) {
        if (error)
            *error = t.error();
        return Outcome::Failed;
    }
    bool held = false;
    if (!nameHeldElsewhere(Master::RawMaterials, r.name, std::nullopt, &held, error))
        return Outcome::Failed;
    if (held)
        return Outcome::NameTaken;
    QString why;
    const auto stored = findRawMaterial(r.code, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return Outcome::Failed;
    }
    if (stored) {
        if (holder)
            *holder = stored->name;
        return Outcome::CodeTaken;
    }
    // The rowid is taken inside the same transaction as the insert.
    const auto id = newRowId("SCHEEMR", error);
    if (!id
        || !db::exec(File::Data,
                     "INSERT INTO SCHEEMR (rowid, SG_CODE, SG_NAME, GR_NAME, PRICE, TAX, OD_QTY) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {*id, r.code, r.name, r.unit, storedSingle(r.price), storedSingle(r.tax), r.minQty}, error))
        return Outcome::Failed;
    return t.commit(error) ? Outcome::Done : Outcome::Failed;
}

Outcome updateRawMaterial(const RawMaterial &r, QString *error, const std::optional<RawMaterial> &read,
                          RawMaterial *storedNow)
{
    db::Transaction t(File::Data);
    if (!t.ok()) {
        if (error)
            *error = t.error();
        return Outcome::Failed;
    }
    // Preset to Failed; `foundAgain` sets the real outcome when it returns none.
    Outcome gone = Outcome::Failed;
    const auto now = foundAgain(r.code, read, rawMaterialBy, QStringLiteral("RAW MATERIAL"),
                                QStringLiteral("RAW MATERIAL"), &gone, error);
    if (!now)
        return gone;
    // Each box as read, as typed and as stored now; numbers as stored, so
    // "12.50" and "12.5" are one price.
    const RawMaterial &asRead = read && read->code == r.code ? *read : *now;
    const auto number = [](double v) { return QVariant(storedSingle(v)); };
    // Each entry gives the box's read, typed and stored values plus the text of the stored value.
    // Example: price read 10, typed 12, stored 10 writes 12. Read 10, typed 10, stored 11 keeps
    // 11. Typed 12 with stored 11 conflicts. Entry order fixes the `values` indexes read below.
    const LaidOver laid = layOverStored({
        {QStringLiteral("RAW MATERIAL NAME"), asRead.name, r.name, now->name, now->name},
        {QStringLiteral("UNIT"), asRead.unit, r.unit, now->unit, now->unit},
        {QStringLiteral("PRICE"), number(asRead.price), number(r.price), number(now->price), singleText(now->price)},
        {QStringLiteral("TAX"), number(asRead.tax), number(r.tax), number(now->tax), singleText(now->tax)},
        {QStringLiteral("MINIUM STOCK"), number(asRead.minQty), number(r.minQty), number(now->minQty),
         singleText(now->minQty)},
    });
    // One conflicting box refuses the whole update, and nothing is written.
    if (!laid.conflicts.empty()) {
        if (error)
            *error = laid.message;
        if (storedNow)
            *storedNow = *now;
        return Outcome::ChangedMeanwhile;
    }
    RawMaterial out = r;
    out.name = laid.values[0].toString();
    out.unit = laid.values[1].toString();
    out.price = laid.values[2].toDouble();
    out.tax = laid.values[3].toDouble();
    // The minimum stock is stored as typed, not in single precision.
    out.minQty = number(r.minQty) != number(asRead.minQty) ? r.minQty : now->minQty;
    bool held = false;
    // The duplicate check runs on the name that will be written, leaving out this code.
    if (!nameHeldElsewhere(Master::RawMaterials, out.name, out.code, &held, error))
        return Outcome::Failed;
    if (held)
        return Outcome::NameTaken;
    // Written by the rowid of the row found now, not by code.
    if (!db::exec(File::Data,
                  "UPDATE SCHEEMR SET SG_NAME = ?, GR_NAME = ?, PRICE = ?, TAX = ?, OD_QTY = ? WHERE rowid = ?",
                  {out.name, out.unit, storedSingle(out.price), storedSingle(out.tax), out.minQty, now->id}, error))
        return Outcome::Failed;
    return t.commit(error) ? Outcome::Done : Outcome::Failed;
}

Outcome deleteRawMaterial(int code, const std::optional<RawMaterial> &read, QString *error, RawMaterial *storedNow)
{
    // Each box as read and as stored now, numbers as stored, as UPDATE compares them.
    const auto values = [](const RawMaterial &asRead, const RawMaterial &now) {
        const auto number = [](double v) { return QVariant(storedSingle(v)); };
        return std::vector<ValueVersions>{
            {QStringLiteral("RAW MATERIAL NAME"), asRead.name, {}, now.name, now.name},
            {QStringLiteral("UNIT"), asRead.unit, {}, now.unit, now.unit},
            {QStringLiteral("PRICE"), number(asRead.price), {}, number(now.price), singleText(now.price)},
            {QStringLiteral("TAX"), number(asRead.tax), {}, number(now.tax), singleText(now.tax)},
            {QStringLiteral("MINIUM STOCK"), number(asRead.minQty), {}, number(now.minQty), singleText(now.minQty)},
        };
    };
    return deleteRead("SCHEEMR", code, read, rawMaterialBy, QStringLiteral("RAW MATERIAL"), values, error, storedNow);
}

std::optional<Centre> findCentre(int code, QString *error) { return centreBy(false, code, error); }

// Same order as `saveRawMaterial`, but CodeTaken comes back without the holder's name.
Outcome saveCentre(int code, const QString &name, QString *error)
{
    // The checks and the insert under one write lock, as a raw material's.
    db::Transaction t(File::Data);
    if (!t.ok())
        return refused(Outcome::Failed, error, t.error());
    bool held = false;
    if (!nameHeldElsewhere(Master::CollectionCentres, name, std::nullopt, &held, error))
        return Outcome::Failed;
    if (held)
        return Outcome::NameTaken;
    QString why;
    const auto stored = findCentre(code, &why);
    if (!why.isEmpty())
        return refused(Outcome::Failed, error, why);
    if (stored)
        return Outcome::CodeTaken;
    const auto id = newRowId("SAMPS", error);
    if (!id
        || !db::exec(File::Data, "INSERT INTO SAMPS (rowid, UN_NO, UN_NAME) VALUES (?, ?, ?)", {*id, code, name},
                     error))
        return Outcome::Failed;
    return t.commit(error) ? Outcome::Done : Outcome::Failed;
}

Outcome updateCentre(int code, const QString &name, QString *error, const std::optional<Centre> &read,
                     Centre *storedNow)
{
    // Read, checked and written under one write lock.
    db::Transaction t(File::Data);
    if (!t.ok())
        return refused(Outcome::Failed, error, t.error());
    Outcome gone = Outcome::Failed;
    const auto now = foundAgain(code, read, centreBy, QStringLiteral("COLLECTION CENTER"),
                                QStringLiteral("COLLECTION CENTER"), &gone, error);
    if (!now)
        return gone;
    // A read of another code, or none, lets the stored name stand in, so the typed name counts as
    // changed.
    const QString asRead = read && read->code == code ? read->name : now->name;
    const LaidOver laid = layOverStored({{QStringLiteral("COLLECTION CENTER"), asRead, name, now->name, now->name}});
    if (!laid.conflicts.empty()) {
        if (storedNow)
            *storedNow = *now;
        return refused(Outcome::ChangedMeanwhile, error, laid.message);
    }
    const QString written = laid.values[0].toString();
    bool held = false;
    // The duplicate check uses the merged name, leaving out this centre's own code.
    if (!nameHeldElsewhere(Master::CollectionCentres, written, code, &held, error))
        return Outcome::Failed;
    if (held)
        return Outcome::NameTaken;
    if (!db::exec(File::Data, "UPDATE SAMPS SET UN_NAME = ? WHERE rowid = ?", {written, now->id}, error))
        return Outcome::Failed;
    return t.commit(error) ? Outcome::Done : Outcome::Failed;
}

Outcome deleteCentre(int code, const std::optional<Centre> &read, QString *error, Centre *storedNow)
{
    const auto values = [](const Centre &asRead, const Centre &now) {
        return std::vector<ValueVersions>{
            {QStringLiteral("COLLECTION CENTER"), asRead.name, {}, now.name, now.name}};
    };
    return deleteRead("SAMPS", code, read, centreBy, QStringLiteral("COLLECTION CENTER"), values, error, storedNow);
}

// Names come back sorted by the ORDER BY and read through `db::text`. A failed read yields an
// empty list.
std::vector<QString> masterNames(Master m, QString *error)
{
    const TableNames n = names(m);
    std::vector<QString> out;
    const auto rows = db::rows(File::Data,
                               QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL ORDER BY %1")
                                   .arg(QLatin1String(n.name), QLatin1String(n.table)),
                               {}, error);
    out.reserve(rows.size());
    for (const db::Row &r : rows)
        out.push_back(db::text(r[0]));
    return out;
}

} // namespace stock
