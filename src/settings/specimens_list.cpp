/*
 * Configures the shared list editor grid for specimen names. It sets a one-column layout, reads
 * DSPECIMAN in name order with rowids, and decides which grid rows are written. FRMSPD passes both
 * to LIST_GRID.
 */
#include "settings/specimens_list.h"

namespace {

ListGridSetup specimensSetup()
{
    ListGridSetup s;
    s.title = QStringLiteral("Form2");
    s.dataRows = 500;
    s.dataCols = 1;
    s.headings = {QString()};
    s.widths = {500, 2000};
    s.decidingCol = 1;
    s.firstFocusCol = 1;
    s.f9Cols = {1};
    s.f9Col = 1;
    s.label1 = {480, 0, 4695, 375};
    s.label2 = {480, 480, 4695, 375};
    s.label3 = {360, 960, 4815, 375};
    s.grid = {120, 1800, 7695, 4815};
    s.save = {960, 6720, 1455, 375};
    s.quit = {2520, 6720, 975, 375};
    return s;
}

} // namespace

std::vector<QStringList> readSpecimens(QString *error, std::vector<qint64> *ids)
{
    std::vector<QStringList> out;
    // rowid after the name keeps rows with equal names in a fixed order, matching ids entry for
    // entry.
    const auto rows = db::rows(db::File::Data, "SELECT DSP_NAME, rowid FROM DSPECIMAN ORDER BY DSP_NAME, rowid", {}, error);
    out.reserve(rows.size());
    if (ids)
        ids->clear();
    for (const db::Row &r : rows) {
        out.push_back({db::text(r[0])});
        if (ids)
            ids->push_back(r[1].toLongLong());
    }
    return out;
}

std::optional<QVariantList> specimenValues(const QStringList &cells)
{
    const QString name = cells.isEmpty() ? QString() : cells[0];
    // An empty cell or a single blank gives no value, so that row is not written.
    if (name.isEmpty() || name == QLatin1String(" "))
        return std::nullopt;
    return QVariantList{name};
}

ListTable specimensTable()
{
    ListTable t;
    t.table = QStringLiteral("DSPECIMAN");
    t.columns = {"DSP_NAME"};
    t.notSaved = QStringLiteral("SPECIMEN LIST NOT SAVED; THE LIST IS AS IT WAS");
    t.read = readSpecimens;
    t.values = specimenValues;
    t.name = [](const QVariantList &v) { return v[0].toString(); };   // DSP_NAME
    return t;
}

FRMSPD::FRMSPD() : LIST_GRID(specimensSetup(), specimensTable())
{
    setObjectName("FRMSPD");
}
