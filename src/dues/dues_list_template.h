#pragma once
// The dues list's workbook "AS21": a plain sheet in Arial 10 on which the
// bill-wise and doctor-wise dues exports write their cells. The sale
// register's CLEAR EXCEL SHEET writes the same workbook blank.
#include <QString>

namespace dues {

inline const QString AS21_TEMPLATE = QStringLiteral("AS21.xls");

// Registers the "AS21" workbook definition; safe to call more than once.
void defineAs21Template();

} // namespace dues
