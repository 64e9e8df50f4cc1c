/*
 * Turns formulation grids into lines, checks a formulation's header, and reads and writes a
 * product's FRMU rows, one row per raw-material line with the product's quantity and unit repeated
 * on each. The screen keeps what loadFormulation returned as `read`. saveFormulationOver then
 * reloads the rows inside one transaction and lays the screen's quantity, unit and lines over them
 * against `read` (layOverStored, mergeLines). It either returns a conflict without committing, or
 * rewrites every row through writeFormulation and commits. The list readers feed the screen's
 * product, raw-material and unit pickers from BNMK, SCHEEMR and UNM.
 */
#include "stock/formulation_store.h"

#include "common/changed_meanwhile.h"
#include "common/numbers.h"
#include "data/db.h"
#include "stock/line_merge.h"
#include "stock/master_store.h"

namespace stock {

namespace {

float cellNumber(const QString &text)
{
    // Anything not above 0, negatives included, counts 0.
    const float v = float(num::Val(text));
    return v > 0 ? v : 0;
}

bool blankCell(const QString &text) { return text.trimmed().isEmpty(); }

} // namespace

float formulationAmount(float qty, float rate)
{
    const float product = qty * rate;
    // The rounding goes through the formatted text and back, so the amount kept is the value of
    // its two-decimal text.
    return float(num::Val(num::formatNumber(product, QStringLiteral("######.00"))));
}

std::vector<FormulationLine> formulationLines(const billing::CellTable &grid, int *badRow)
{
    std::vector<FormulationLine> out;
    if (badRow)
        *badRow = 0;
    const auto &c = FORMULATION_COLUMNS;
    // Row 0 is never read; lines start at row 1.
    int r = 1;
    for (; r < grid.rowCount(); ++r) {
        const QString name = grid.cell(r, c.name);
        // A name of spaces only also ends the lines.
        if (blankCell(name))
            break;
        // The AMOUNT cell is taken as it stands, not recomputed from QTY. and RATE; the unit cell
        // is kept untrimmed.
        out.push_back({name, cellNumber(grid.cell(r, c.qty)), cellNumber(grid.cell(r, c.rate)),
                       cellNumber(grid.cell(r, c.amount)), grid.cell(r, FORMULATION_UNIT_COL)});
    }
    // Nothing may hide below the first empty raw material.
    for (; r < grid.rowCount(); ++r) {
        // Columns 1 to 5 are checked, cut at the grid's width; column 0 is not looked at.
        for (int col = 1; col <= FORMULATION_UNIT_COL && col < grid.colCount(); ++col) {
            if (!blankCell(grid.cell(r, col))) {
                if (badRow)
                    *badRow = r;
                // Lines already read are dropped, so an empty result means a bad grid only when
                // `badRow` is non-zero; a grid with no lines also gives an empty result, with
                // `badRow` 0.
                return {};
            }
        }
    }
    return out;
}

float formulationTotal(const std::vector<FormulationLine> &lines)
{
    // Summed in double and narrowed to float once, so float rounding does not build up line by
    // line.
    double total = 0;
    for (const FormulationLine &l : lines)
        total += l.amount;
    return float(total);
}

HeaderCheck checkFormulationHeader(const QString &product, const QString &qtyText, const QString &unitText)
{
    // Product and unit are not trimmed, so a unit of spaces passes.
    if (product.isEmpty())
        return {QStringLiteral("Product Name is Empty"), QStringLiteral("TXTNAME")};
    bool ok = false;
    const double qty = qtyText.trimmed().toDouble(&ok);
    // Text that is not a number, 0, a negative, NaN or more than 99999999 all get the same
    // message: "-5" and "abc" both read as an empty quantity.
    if (!ok || !(qty > 0) || qty > 99999999.0)
        return {QStringLiteral("Qty is Empty"), QStringLiteral("TXTQTY")};
    if (unitText.isEmpty())
        return {QStringLiteral("Unit is Empty"), QStringLiteral("TXTUN")};
    return {};
}

bool isBillableTest(const QString &name, bool *known, QString *error)
{
    // The count is of exact-name matches. The return value says the read worked and `*known`
    // carries the answer, so `known` must not be null.
    const QVariant n = db::scalar(db::File::Data, "SELECT COUNT(*) FROM BNMK WHERE TEST_NAME = ?", {name}, error);
    // An invalid result is taken as a failed read, and `*known` is then left as it was.
    if (!n.isValid())
        return false;
    *known = n.toLongLong() > 0;
    return true;
}

std::optional<Formulation> loadFormulation(const QString &item, QString *error)
{
    QString why;
    // Ordering by rowid gives back the lines in the order writeFormulation inserted them.
    const auto rows = db::rows(db::File::Data,
                               "SELECT item, qty, unit, rm_name, rm_qty, rm_RATE, rm_amount, rm_unIT FROM FRMU "
                               "WHERE item = ? ORDER BY rowid",
                               {item}, &why);
    // A failed read shows only in `why`, not in the rows.
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    // No rows and no error means the product has no formulation. A product saved with no lines has
    // no rows either, so it also reads as none.
    if (rows.empty())
        return std::nullopt;
    Formulation f;
    // Item, quantity and unit are taken from the first row, since every row repeats them.
    f.item = db::text(rows.front()[0]);
    f.qty = float(db::number(rows.front()[1]));
    f.unit = db::text(rows.front()[2]);
    for (const db::Row &r : rows)
        f.lines.push_back({db::text(r[3]), float(db::number(r[4])), float(db::number(r[5])), float(db::number(r[6])),
                           db::text(r[7])});
    return f;
}

namespace {

// The product's rows replaced by `f`, inside the caller's transaction.
bool writeFormulation(const Formulation &f, QString *error)
{
    // Delete-then-insert replaces the product's rows whole; with no lines nothing is inserted.
    if (!db::exec(db::File::Data, "DELETE FROM FRMU WHERE item = ?", {f.item}, error))
        return false;
    // An empty raw-material name or unit is stored as one space; blankAsEmpty folds it back when
    // comparing.
    const QString space = QStringLiteral(" ");
    for (const FormulationLine &l : f.lines) {
        if (!db::exec(db::File::Data,
                      "INSERT INTO FRMU (item, qty, unit, rm_name, rm_qty, rm_RATE, rm_amount, rm_unIT) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                      {f.item, storedSingle(f.qty), f.unit, l.rawMaterial.isEmpty() ? space : l.rawMaterial,
                       storedSingle(l.qty), storedSingle(l.rate), storedSingle(l.amount),
                       l.unit.isEmpty() ? space : l.unit},
                      error))
            return false;
    }
    return true;
}

// Lets a stored single space and an empty screen box compare equal in the merge.
QString blankAsEmpty(const QString &s) { return s.trimmed().isEmpty() ? QString() : s; }

QVariantList lineValues(const FormulationLine &l)
{
    // The order matters. mergeLines takes the first value as the line's name, quantityLineWords
    // reads name, quantity, rate and amount at positions 0 to 3, and lineOf reads the same
    // positions back.
    return {blankAsEmpty(l.rawMaterial), storedSingle(l.qty), storedSingle(l.rate), storedSingle(l.amount),
            blankAsEmpty(l.unit)};
}

std::vector<QVariantList> linesValues(const std::vector<FormulationLine> &lines)
{
    std::vector<QVariantList> out;
    for (const FormulationLine &l : lines)
        out.push_back(lineValues(l));
    return out;
}

FormulationLine lineOf(const QVariantList &v)
{
    return {v[0].toString(), float(v[1].toDouble()), float(v[2].toDouble()), float(v[3].toDouble()), v[4].toString()};
}

} // namespace

FormulationSave saveFormulationOver(const Formulation &f, const std::optional<Formulation> &read)
{
    FormulationSave out;
    // Read and written under one write lock: nobody changes the rows between.
    db::Transaction t(db::File::Data);
    // If the transaction cannot start, `kind` stays Failed and carries its error.
    if (!t.ok()) {
        out.message = t.error();
        return out;
    }
    QString why;
    // Reloaded inside the transaction, so the comparison and the rewrite see the same rows.
    const auto stored = loadFormulation(f.item, &why);
    if (!why.isEmpty()) {
        out.message = why;
        return out;
    }
    // A product without rows read as the empty screen: quantity 0, no unit.
    // Without rows now its quantity and unit are the screen's.
    const Formulation empty{f.item, 0, QString(), {}};
    const Formulation &asRead = read ? *read : empty;
    const Formulation now = stored ? *stored : Formulation{f.item, f.qty, f.unit, {}};
    // Each box is given as read, as on the screen and as stored now, with the stored value in
    // words for the message.
    const LaidOver laid = layOverStored({
        {QStringLiteral("QTY."), storedSingle(asRead.qty), storedSingle(f.qty), storedSingle(now.qty),
         singleText(now.qty)},
        {QStringLiteral("UNIT"), blankAsEmpty(asRead.unit), blankAsEmpty(f.unit), blankAsEmpty(now.unit),
         now.unit.trimmed()},
    });
    const LineMerge lines =
        mergeLines(linesValues(asRead.lines), linesValues(f.lines), linesValues(now.lines), quantityLineWords);
    if (!laid.conflicts.empty() || !lines.conflicts.isEmpty()) {
        out.kind = FormulationSave::Conflict;
        out.message = (laid.message.isEmpty() ? changedOnBothText() : laid.message) + lines.conflicts;
        out.now = stored;
        out.shown.item = f.item;
        // The refusal shows the screen's quantity only when it was changed here and not by the
        // other counter. Read 10, screen 12 and stored 10 shows 12; with stored 15 it shows 15.
        const bool qtyMine = storedSingle(f.qty) != storedSingle(asRead.qty)
                             && storedSingle(now.qty) == storedSingle(asRead.qty);
        out.shown.qty = qtyMine ? f.qty : now.qty;
        const bool unitMine = blankAsEmpty(f.unit) != blankAsEmpty(asRead.unit)
                              && blankAsEmpty(now.unit) == blankAsEmpty(asRead.unit);
        out.shown.unit = unitMine ? f.unit : now.unit;
        for (const QVariantList &v : lines.shown)
            out.shown.lines.push_back(lineOf(v));
        return out;   // rolled back: nothing written
    }
    Formulation &w = out.written;
    w.item = f.item;
    // Without a conflict, the screen's value wins whenever it differs from what was read. Read 10,
    // screen 10 and stored 15 writes 15; screen 12 writes 12.
    w.qty = storedSingle(f.qty) != storedSingle(asRead.qty) ? f.qty : now.qty;
    w.unit = blankAsEmpty(f.unit) != blankAsEmpty(asRead.unit) ? f.unit : now.unit;
    for (const QVariantList &v : lines.written)
        w.lines.push_back(lineOf(v));
    // On a failed write or commit, `kind` stays Failed with the message and the transaction is not
    // committed.
    if (!writeFormulation(w, &out.message) || !t.commit(&out.message))
        return out;
    out.kind = FormulationSave::Saved;
    return out;
}

namespace {

QStringList firstColumn(const char *sql, QString *error)
{
    QString why;
    // On a failed read the list is empty, the same as when there are no rows; only `error` tells
    // them apart.
    const auto rows = db::rows(db::File::Data, QString::fromLatin1(sql), {}, &why);
    QStringList out;
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return out;
    }
    out.reserve(int(rows.size()));
    for (const db::Row &r : rows)
        out << db::text(r[0]);
    return out;
}

} // namespace

QStringList productNames(QString *error)
{
    return firstColumn("SELECT TEST_NAME FROM BNMK WHERE TEST_NAME IS NOT NULL ORDER BY TEST_NAME", error);
}

QStringList rawMaterialNames(QString *error)
{
    return firstColumn("SELECT SG_NAME FROM SCHEEMR WHERE SG_NAME IS NOT NULL ORDER BY SG_NAME", error);
}

QStringList unitNames(QString *error)
{
    return firstColumn("SELECT UN_NAME FROM UNM WHERE UN_NAME IS NOT NULL ORDER BY UN_NAME", error);
}

std::optional<PickedRawMaterial> pickRawMaterial(const QString &entry, bool byCode, QString *error)
{
    QString why;
    // With duplicate names, the lowest rowid wins.
    auto rows = db::rows(db::File::Data,
                         "SELECT SG_NAME, PRICE, GR_NAME FROM SCHEEMR WHERE SG_NAME = ? ORDER BY rowid LIMIT 1",
                         {entry}, &why);
    // The code is tried only when the name read worked and found nothing.
    if (why.isEmpty() && rows.empty() && byCode)
        rows = db::rows(db::File::Data,
                        "SELECT SG_NAME, PRICE, GR_NAME FROM SCHEEMR WHERE SG_CODE = ? ORDER BY rowid LIMIT 1",
                        {entry}, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    if (rows.empty())
        return std::nullopt;
    const db::Row &r = rows.front();
    const auto price = num::toSingle(r[1]);
    // The unit comes from the GR_NAME column.
    return PickedRawMaterial{db::text(r[0]), price ? *price : 0.0f, db::text(r[2])};
}

} // namespace stock
