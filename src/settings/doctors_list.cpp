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

std::vector<QStringList> readDoctors(QString *error, std::vector<qint64> *ids)
{
    std::vector<QStringList> out;
    const auto rows = db::rows(db::File::Data, "SELECT SN, DR_NAME, CPER, rowid FROM DNMK ORDER BY DR_NAME", {}, error);
    out.reserve(rows.size());
    if (ids)
        ids->clear();
    for (const db::Row &r : rows) {
        // The cut percent is single precision: seven digits, as the save reads it.
        const QString percent = r[2].isNull() ? QString() : QString::number(db::number(r[2]), 'g', 7);
        out.push_back({db::text(r[0]), db::text(r[1]), percent});
        if (ids)
            ids->push_back(r[3].toLongLong());
    }
    return out;
}

QString checkDoctors(const std::vector<QStringList> &grid, int *badRow, int *badCol)
{
    const auto refuse = [&](size_t i, int col, const QString &why) {
        if (badRow)
            *badRow = int(i) + 1;
        if (badCol)
            *badCol = col;
        return why;
    };
    for (size_t i = 0; i < grid.size(); ++i) {
        const QStringList &cells = grid[i];
        const QString name = cellOrBlank(cells, 1);
        if (name == QLatin1String(" "))
            continue;   // an empty name cell: no doctor on this line
        // More blanks typed as a name would be a doctor nobody can pick.
        if (name.trimmed().isEmpty())
            return refuse(i, 2, QStringLiteral("DOCTOR NAME IS BLANK IN LINE %1").arg(i + 1));
        const QString percentText = cells.size() > 2 ? cells[2] : QString();
        if (percentText.trimmed().isEmpty())
            continue;
        if (!num::toSingle(percentText))
            return refuse(i, 3, QStringLiteral("CUT % IS NOT A NUMBER IN LINE %1").arg(i + 1));
        // A percent of the bill: beyond 0 to 100 it is refused, never stored as inf.
        QString why;
        if (!num::boxNumber(percentText, num::PERCENT_BOX, &why))
            return refuse(i, 3, QStringLiteral("CUT % IN LINE %1: %2").arg(i + 1).arg(why));
    }
    return {};
}

std::optional<QVariantList> doctorValues(const QStringList &cells)
{
    const QString title = cellOrBlank(cells, 0);
    const QString name = cellOrBlank(cells, 1);
    if (name == QLatin1String(" "))
        return std::nullopt;
    // The cut percent is single precision; an empty cell is 0.
    const QString percentText = cells.size() > 2 ? cells[2] : QString();
    const auto single = percentText.trimmed().isEmpty() ? std::nullopt : num::toSingle(percentText);
    const double percent = single ? QString::number(*single, 'g', 7).toDouble() : 0.0;
    return QVariantList{name, title, percent};
}

ListTable doctorsTable()
{
    ListTable t;
    t.table = QStringLiteral("DNMK");
    t.columns = {"DR_NAME", "SN", "CPER", "USER_NAME", "USER_PASS", "USER_TYPE", "TIME"};
    t.notSaved = QStringLiteral("DOCTOR LIST NOT SAVED; THE LIST IS AS IT WAS");
    t.read = readDoctors;
    t.check = checkDoctors;
    t.values = doctorValues;
    t.name = [](const QVariantList &v) { return v[0].toString(); };   // DR_NAME
    t.stamp = [] {
        // The entered-by password column is always written empty.
        const ProcessValues &p = pv();
        return QVariantList{p.ADM_USER_NAME, QString(""), p.ADM_USER_TYPE, timeOfDay()};
    };
    return t;
}

FRMDRE::FRMDRE() : LIST_GRID(doctorsSetup(), doctorsTable())
{
    setObjectName("FRMDRE");
}
