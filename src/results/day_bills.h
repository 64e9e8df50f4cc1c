#pragma once
// The day's bills list of the report screens: one row per bill of a date
// ("REF. NO", "DATE", "NAME"), in bill-number order.
#include <QDate>
#include <QString>

class FlexGrid;

namespace results {

// Empties `grid` and fills it with the bills of `day` (the heading row only
// when there is at least one); grows it when the day has more bills than
// rows. False with `error` when the read failed.
bool fillDayBills(FlexGrid *grid, const QDate &day, QString *error);

} // namespace results
