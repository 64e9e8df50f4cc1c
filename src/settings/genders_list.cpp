/*
 * Describes GN_MAST to the list editor grid: the grid's layout and behaviour in gendersSetup, and
 * the table's reading, checking and row values in gendersTable. LIST_GRID is built from both. The
 * grid is filled by readGenders, checkGenders runs over the grid before a save, and genderValues
 * turns each named row into GN_CODE, GN_NAME and GN_SL, in the order of t.columns.
 */
#include "settings/genders_list.h"

#include "common/numbers.h"

namespace {

ListGridSetup gendersSetup()
{
    ListGridSetup s;
    s.title = QStringLiteral("GENDER ADD");
    s.dataRows = 999;
    s.dataCols = 3;
    s.headings = {QStringLiteral("GENDER"), QStringLiteral("DESC"), QStringLiteral("SL NO")};
    s.widths = {500, 1000, 4000, -1};
    s.decidingCol = 2;
    s.firstFocusCol = 2;
    s.f9Cols = {1, 2};
    s.f9Col = 2;
    s.endMarker = true;
    s.quitBeforeSave = true;
    s.refusedCol = 3;   // a refused save points at the number
    return s;
}

// A missing or empty cell becomes one blank: for a row of one cell, index 1 gives " ".
QString cellOrBlank(const QStringList &row, int i)
{
    const QString t = i < row.size() ? row[i] : QString();
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

} // namespace

std::vector<QStringList> readGenders(QString *error, std::vector<qint64> *ids)
{
    std::vector<QStringList> out;
    const auto rows =
        db::rows(db::File::Data, "SELECT GN_CODE, GN_NAME, GN_SL, rowid FROM GN_MAST ORDER BY GN_SL", {}, error);
    out.reserve(rows.size());
    if (ids)
        ids->clear();
    for (const db::Row &r : rows) {
        // GN_SL is shown with up to 15 significant digits, so a stored 3 appears as "3".
        out.push_back({db::text(r[0]), db::text(r[1]), QString::number(db::number(r[2]), 'g', 15)});
        if (ids)
            ids->push_back(r[3].toLongLong());
    }
    return out;
}

// Only the row is reported; the setup's refusedCol points the cursor at SL NO.
QString checkGenders(const std::vector<QStringList> &grid, int *badRow, int *)
{
    for (size_t i = 0; i < grid.size(); ++i) {
        const QStringList &cells = grid[i];
        // A line without a name is no gender (an emptied or never used line).
        if (cells.size() < 2 || cells[1].trimmed().isEmpty())
            continue;
        // An empty result means the SL NO text is acceptable for a single-precision box.
        const QString why = num::leadingNumberProblem(cells.size() > 2 ? cells[2] : QString(), num::SINGLE_BOX);
        if (!why.isEmpty()) {
            if (badRow)
                *badRow = int(i) + 1;
            return QStringLiteral("SL NO IN LINE %1: %2").arg(i + 1).arg(why);
        }
    }
    return {};
}

std::optional<QVariantList> genderValues(const QStringList &cells)
{
    if (cells.size() < 2 || cells[1].trimmed().isEmpty())
        return std::nullopt;
    // Only the leading number of the cell counts; a value not above 0 is written as 0.
    const double sl = num::Val(cells.size() > 2 ? cells[2] : QString());
    return QVariantList{cellOrBlank(cells, 0), cellOrBlank(cells, 1), sl > 0 ? sl : 0.0};
}

ListTable gendersTable()
{
    ListTable t;
    t.table = QStringLiteral("GN_MAST");
    t.columns = {"GN_CODE", "GN_NAME", "GN_SL"};
    t.notSaved = QStringLiteral("GENDER LIST NOT SAVED; THE LIST IS AS IT WAS");
    t.read = readGenders;
    t.check = checkGenders;
    t.values = genderValues;
    // Index 1 of genderValues' list is the name.
    t.name = [](const QVariantList &v) { return v[1].toString(); };   // GN_NAME
    return t;
}

FRM_GNAD::FRM_GNAD() : LIST_GRID(gendersSetup(), gendersTable())
{
    setObjectName("FRM_GNAD");
}
