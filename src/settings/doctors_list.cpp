#include "settings/doctors_list.h"

#include "common/numbers.h"
#include "data/process_values.h"

namespace {

ListGridSetup doctorsSetup()
{
    ListGridSetup s;
    s.title = QStringLiteral("DOCTOR DETAILS MODIFY");
    s.dataRows = 999;
    s.dataCols = 3;
    s.headings = {QStringLiteral("SN"), QStringLiteral("DOCTOR NAME"), QStringLiteral("CUT %")};
    s.widths = {500, 1000, 4000, -1};
    s.decidingCol = 2;
    s.firstFocusCol = 2;
    s.f9Cols = {1, 2};
    s.f9Col = 2;
    s.refusedCol = 3;   // a refused save points at the percent
    return s;
}

QString cellOrBlank(const QStringList &row, int i)
{
    const QString t = i < row.size() ? row[i] : QString();
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

} // namespace

std::vector<QStringList> readDoctors(QString *error)
{
    std::vector<QStringList> out;
    const auto rows = db::rows(db::File::Data, "SELECT SN, DR_NAME, CPER FROM DNMK ORDER BY DR_NAME", {}, error);
    out.reserve(rows.size());
    for (const db::Row &r : rows) {
        // The cut percent is single precision: seven digits, as the save reads it.
        const QString percent = r[2].isNull() ? QString() : QString::number(db::number(r[2]), 'g', 7);
        out.push_back({db::text(r[0]), db::text(r[1]), percent});
    }
    return out;
}

bool doctorRowsFromGrid(const std::vector<QStringList> &grid, const QString &time,
                        std::vector<QVariantList> *rows, QString *error, int *badRow, int *badCol)
{
    const ProcessValues &p = pv();
    const auto refuse = [&](size_t i, int col, const QString &why) {
        if (error)
            *error = why;
        if (badRow)
            *badRow = int(i) + 1;
        if (badCol)
            *badCol = col;
        return false;
    };
    for (size_t i = 0; i < grid.size(); ++i) {
        const QStringList &cells = grid[i];
        const QString title = cellOrBlank(cells, 0);
        const QString name = cellOrBlank(cells, 1);
        if (name == QLatin1String(" "))
            continue;   // an empty name cell: no doctor on this line
        // More blanks typed as a name would be a doctor nobody can pick.
        if (name.trimmed().isEmpty())
            return refuse(i, 2, QStringLiteral("DOCTOR NAME IS BLANK IN LINE %1").arg(i + 1));
        const QString percentText = cells.size() > 2 ? cells[2] : QString();
        double percent = 0;
        if (!percentText.trimmed().isEmpty()) {
            const auto single = num::toSingle(percentText);
            if (!single)
                return refuse(i, 3, QStringLiteral("CUT % IS NOT A NUMBER IN LINE %1").arg(i + 1));
            // A percent of the bill: beyond 0 to 100 it is refused, never stored as inf.
            QString why;
            if (!num::boxNumber(percentText, num::PERCENT_BOX, &why))
                return refuse(i, 3, QStringLiteral("CUT % IN LINE %1: %2").arg(i + 1).arg(why));
            percent = QString::number(*single, 'g', 7).toDouble();
        }
        // The entered-by password column is always written empty.
        rows->push_back({name, title, p.ADM_USER_NAME, QString(""), p.ADM_USER_TYPE, time, percent});
    }
    return true;
}

bool saveDoctors(const std::vector<QStringList> &grid, QString *error, int *badRow, int *badCol)
{
    std::vector<QVariantList> rows;
    if (!doctorRowsFromGrid(grid, timeOfDay(), &rows, error, badRow, badCol))
        return false;
    QString why;
    if (!rewriteTable(db::File::Data, "DELETE FROM DNMK",
                      "INSERT INTO DNMK (DR_NAME, SN, USER_NAME, USER_PASS, USER_TYPE, TIME, CPER) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?)",
                      rows, &why)) {
        if (error)
            *error = QStringLiteral("DOCTOR LIST NOT SAVED; THE LIST IS AS IT WAS\n") + why;
        return false;
    }
    return true;
}

FRMDRE::FRMDRE() : LIST_GRID(doctorsSetup())
{
    setObjectName("FRMDRE");
}
