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

QString cellOrBlank(const QStringList &row, int i)
{
    const QString t = i < row.size() ? row[i] : QString();
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

} // namespace

std::vector<QStringList> readGenders(QString *error)
{
    std::vector<QStringList> out;
    const auto rows =
        db::rows(db::File::Data, "SELECT GN_CODE, GN_NAME, GN_SL FROM GN_MAST ORDER BY GN_SL", {}, error);
    out.reserve(rows.size());
    for (const db::Row &r : rows)
        out.push_back({db::text(r[0]), db::text(r[1]), QString::number(db::number(r[2]))});
    return out;
}

std::vector<QVariantList> genderRowsFromGrid(const std::vector<QStringList> &grid, QString *problem, int *badRow)
{
    std::vector<QVariantList> rows;
    rows.reserve(grid.size());
    for (size_t i = 0; i < grid.size(); ++i) {
        const QStringList &cells = grid[i];
        // A line without a name is no gender (an emptied or never used line).
        if (cells.size() < 2 || cells[1].trimmed().isEmpty())
            continue;
        const QString slText = cells.size() > 2 ? cells[2] : QString();
        const QString why = num::leadingNumberProblem(slText, num::SINGLE_BOX);
        if (!why.isEmpty()) {
            if (problem)
                *problem = QStringLiteral("SL NO IN LINE %1: %2").arg(i + 1).arg(why);
            if (badRow)
                *badRow = int(i) + 1;
            return {};
        }
        const double sl = num::Val(slText);
        rows.push_back({cellOrBlank(cells, 0), cellOrBlank(cells, 1), sl > 0 ? sl : 0.0});
    }
    return rows;
}

bool saveGenders(const std::vector<QStringList> &grid, QString *error, int *badRow)
{
    QString why;
    const std::vector<QVariantList> rows = genderRowsFromGrid(grid, &why, badRow);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    if (!rewriteTable(db::File::Data, "DELETE FROM GN_MAST",
                      "INSERT INTO GN_MAST (GN_CODE, GN_NAME, GN_SL) VALUES (?, ?, ?)", rows, &why)) {
        if (error)
            *error = QStringLiteral("GENDER LIST NOT SAVED; THE LIST IS AS IT WAS\n") + why;
        return false;
    }
    return true;
}

FRM_GNAD::FRM_GNAD() : LIST_GRID(gendersSetup())
{
    setObjectName("FRM_GNAD");
}
