#pragma once
// The price list of the billable tests as a workbook ("ASPR.xlsx").
#include "catalogue/catalogue_store.h"
#include "common/workbook.h"

#include <QDate>

namespace catalogue {

inline const QString PRICE_LIST_TEMPLATE = QStringLiteral("ASPR.xlsx");

// The date line of cell B2.
QString priceListDateLine(const QDate &today);
// Fills a workbook of the price-list template with the laboratory name, the
// date line, the headings and one row per item.
void fillPriceList(wb::Workbook &book, const QString &labName, const QDate &today,
                   const std::vector<PriceRow> &rows);
// The PRICE LIST button: "NO DATA FOUND" when nothing is priced above zero,
// otherwise the workbook is written and opened. `path` gets the file.
bool PRICE_LIST(QString *path = nullptr);

} // namespace catalogue
