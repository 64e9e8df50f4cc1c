#pragma once
// The sale register listing of the grid MF3: every bill line of a range
// (optionally of one doctor or company) in bill-number order, then the sub
// total, the referrer's cut at the last line's cut percent, the total after
// the cut and "END".
#include "sales/sales_data.h"

#include <QStringList>
#include <map>

namespace sales {

// Grid rows by row number; each holds the texts of columns 0 to 9.
using GridRows = std::map<int, QStringList>;

// The rows the listing writes from the fetched lines; `doctorBox` is the
// doctor/company box as it stands.
GridRows listingRows(const std::vector<SaleLine> &lines, const QString &doctorBox);

// Fetches the lines of the range (the doctor box, trimmed, filters when not
// empty). False with `error` when they cannot be read.
bool listingLines(const DateRange &range, const QString &doctorBox, std::vector<SaleLine> &lines, QString *error);

} // namespace sales
