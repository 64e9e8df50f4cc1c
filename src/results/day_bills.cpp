/*
 * Fills a grid with one row per bill of a date, read from SALES grouped by bill number so that a
 * bill's many lines give a single row. The grid is cleared under one batch first, so a failed read
 * or an empty day leaves it empty.
 */
#include "results/day_bills.h"

#include "common/flex_grid.h"
#include "data/db.h"

namespace results {

bool fillDayBills(FlexGrid *grid, const QDate &day, QString *error)
{
    FlexGrid::Batch batch(grid);
    grid->clearAll();
    if (!day.isValid())
        return true;
    QString failure;
    const auto bills = db::rows(db::File::Data,
                                QStringLiteral("SELECT BILL_NO, MIN(DREF), MIN(BILL_DT), MIN(WT_NAME) FROM SALES "
                                               "WHERE BILL_DT = ? GROUP BY BILL_NO ORDER BY BILL_NO"),
                                {db::isoDate(day)}, &failure);
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return false;
    }
    if (bills.empty())
        return true;
    grid->setRowTexts(0, {"REF. NO", "DATE", "NAME"}, 1);
    // Grows only, never shrinks: row 0 is the heading, so N bills need N + 1 rows.
    if (grid->rows() < int(bills.size()) + 1)
        grid->setRows(int(bills.size()) + 1);
    int r = 1;
    for (const auto &b : bills)
        grid->setRowTexts(r++, {db::text(b[1]), db::showDate(db::fromIsoDate(db::text(b[2]))), db::text(b[3])}, 1);
    return true;
}

} // namespace results
