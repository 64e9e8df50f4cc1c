#include "stock/master_store.h"

#include "common/changed_meanwhile.h"
#include "common/numbers.h"
#include "data/db.h"

#include <QSqlQuery>

namespace stock {

namespace {

using db::File;

struct TableNames {
    const char *table;
    const char *code;
    const char *name;
};

// Table and column names come from this fixed list only.
TableNames names(Master m)
{
    if (m == Master::RawMaterials)
        return {"SCHEEMR", "SG_CODE", "SG_NAME"};
    return {"SAMPS", "UN_NO", "UN_NAME"};
}

constexpr qint64 LAST_CODE = 2147483647;

// Runs one changing statement in its own transaction; the rows it touched
// go to `affected`.
bool runChange(const QString &sql, const QVariantList &binds, int *affected, QString *error)
{
    db::Transaction t(File::Data);
    if (!t.ok()) {
        if (error)
            *error = t.error();
        return false;
    }
    QSqlQuery q = db::run(File::Data, sql, binds, error);
    if (!q.isActive())
        return false;
    if (affected)
        *affected = q.numRowsAffected();
    return t.commit(error);
}

} // namespace

QString singleText(double v) { return QString::number(static_cast<double>(static_cast<float>(v)), 'g', 7); }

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
    if (top >= LAST_CODE) {
        if (error)
            *error = QStringLiteral("NO FREE CODE IS LEFT");
        return std::nullopt;
    }
    return static_cast<int>(std::max<qint64>(top, 0) + 1);
}

std::optional<int> readCode(const QString &text, QString *message)
{
    const auto v = num::boxNumber(text, num::BoxRange{1, double(LAST_CODE), true}, message, std::nullopt);
    if (!v)
        return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<RawMaterial> findRawMaterial(int code, QString *error)
{
    QString why;
    const auto rows = db::rows(File::Data,
                               "SELECT SG_CODE, SG_NAME, GR_NAME, PRICE, TAX, OD_QTY FROM SCHEEMR WHERE SG_CODE = ?",
                               {code}, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    if (rows.empty())
        return std::nullopt;
    const db::Row &r = rows.front();
    RawMaterial m;
    m.code = code;
    m.name = db::text(r[1]);
    m.unit = db::text(r[2]);
    m.price = db::number(r[3]);
    m.tax = db::number(r[4]);
    m.minQty = db::number(r[5]);
    return m;
}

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
    if (!db::exec(File::Data,
                  "INSERT INTO SCHEEMR (SG_CODE, SG_NAME, GR_NAME, PRICE, TAX, OD_QTY) VALUES (?, ?, ?, ?, ?, ?)",
                  {r.code, r.name, r.unit, storedSingle(r.price), storedSingle(r.tax), r.minQty}, error))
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
    QString why;
    const auto now = findRawMaterial(r.code, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return Outcome::Failed;
    }
    if (!now)
        return Outcome::NoSuchCode;
    // Each box as read, as typed and as stored now; numbers as stored, so
    // "12.50" and "12.5" are one price.
    const RawMaterial &asRead = read && read->code == r.code ? *read : *now;
    const auto number = [](double v) { return QVariant(storedSingle(v)); };
    const LaidOver laid = layOverStored({
        {QStringLiteral("RAW MATERIAL NAME"), asRead.name, r.name, now->name, now->name},
        {QStringLiteral("UNIT"), asRead.unit, r.unit, now->unit, now->unit},
        {QStringLiteral("PRICE"), number(asRead.price), number(r.price), number(now->price), singleText(now->price)},
        {QStringLiteral("TAX"), number(asRead.tax), number(r.tax), number(now->tax), singleText(now->tax)},
        {QStringLiteral("MINIUM STOCK"), number(asRead.minQty), number(r.minQty), number(now->minQty),
         singleText(now->minQty)},
    });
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
    if (!nameHeldElsewhere(Master::RawMaterials, out.name, out.code, &held, error))
        return Outcome::Failed;
    if (held)
        return Outcome::NameTaken;
    if (!db::exec(File::Data, "UPDATE SCHEEMR SET SG_NAME = ?, GR_NAME = ?, PRICE = ?, TAX = ?, OD_QTY = ? WHERE SG_CODE = ?",
                  {out.name, out.unit, storedSingle(out.price), storedSingle(out.tax), out.minQty, out.code}, error))
        return Outcome::Failed;
    return t.commit(error) ? Outcome::Done : Outcome::Failed;
}

Outcome deleteRawMaterial(int code, QString *error)
{
    int affected = 0;
    if (!runChange("DELETE FROM SCHEEMR WHERE SG_CODE = ?", {code}, &affected, error))
        return Outcome::Failed;
    return affected > 0 ? Outcome::Done : Outcome::NoSuchCode;
}

std::optional<QString> findCentreName(int code, QString *error)
{
    QString why;
    const auto rows = db::rows(File::Data, "SELECT UN_NAME FROM SAMPS WHERE UN_NO = ?", {code}, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    if (rows.empty())
        return std::nullopt;
    return db::text(rows.front()[0]);
}

Outcome saveCentre(int code, const QString &name, QString *error)
{
    bool held = false;
    if (!nameHeldElsewhere(Master::CollectionCentres, name, std::nullopt, &held, error))
        return Outcome::Failed;
    if (held)
        return Outcome::NameTaken;
    QString why;
    const QVariant codes = db::scalar(File::Data, "SELECT COUNT(*) FROM SAMPS WHERE UN_NO = ?", {code}, &why);
    if (!codes.isValid()) {
        if (error)
            *error = why;
        return Outcome::Failed;
    }
    if (codes.toLongLong() > 0)
        return Outcome::CodeTaken;
    if (!runChange("INSERT INTO SAMPS (UN_NO, UN_NAME) VALUES (?, ?)", {code, name}, nullptr, error))
        return Outcome::Failed;
    return Outcome::Done;
}

Outcome updateCentre(int code, const QString &name, QString *error)
{
    bool held = false;
    if (!nameHeldElsewhere(Master::CollectionCentres, name, code, &held, error))
        return Outcome::Failed;
    if (held)
        return Outcome::NameTaken;
    int affected = 0;
    if (!runChange("UPDATE SAMPS SET UN_NAME = ? WHERE UN_NO = ?", {name, code}, &affected, error))
        return Outcome::Failed;
    return affected > 0 ? Outcome::Done : Outcome::NoSuchCode;
}

Outcome deleteCentre(int code, QString *error)
{
    int affected = 0;
    if (!runChange("DELETE FROM SAMPS WHERE UN_NO = ?", {code}, &affected, error))
        return Outcome::Failed;
    return affected > 0 ? Outcome::Done : Outcome::NoSuchCode;
}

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
