/*
 * Builds the price-list workbook for the billable tests. PRICE_LIST reads the priced rows and
 * stops with a message when the read fails or finds nothing. It then defines the template on first
 * use, fills a workbook and passes it to saveOpenAndTell. fillPriceList writes column B: the
 * laboratory name in row 1, the date line in row 2, the headings in row 4 (with PRICE in column
 * C), and the items from row 6 down.
 */
#include "catalogue/price_list.h"

#include "common/dialogs.h"
#include "data/settings.h"
#include "data/read_fault.h"

#include <QDir>

namespace catalogue {
namespace {

void definePriceListTemplate()
{
    // The static initialiser runs on the first call only, so the template is defined once per
    // process and later calls do nothing.
    static const bool done = [] {
        wb::Definition d;
        d.sheetName = QStringLiteral("PRICE LIST");
        d.defaultFont = wb::CellFont{QStringLiteral("Arial"), 10, false, false};
        d.columnWidths = {{1, 4}, {2, 50}, {3, 14}};
        wb::defineTemplate(PRICE_LIST_TEMPLATE, d);
        return true;
    }();
    (void)done;
}

} // namespace

QString priceListDateLine(const QDate &today)
{
    return QStringLiteral("PRICE LIST  DATED   ") + today.toString("dd-MM-yyyy");
}

void fillPriceList(wb::Workbook &book, const QString &labName, const QDate &today, const std::vector<PriceRow> &rows)
{
    int row = 1;
    const int col = 2;
    book.setCell(row, col, labName, wb::font("arial", 14, "BOLD"));
    row += 1;
    book.setCell(row, col, priceListDateLine(today), wb::font("arial", 12, "BOLD"));
    row += 2;
    book.setCell(row, col, QStringLiteral("TEST NAME"), wb::font("arial", 14, "BOLD"));
    book.setCell(row, col + 1, QStringLiteral("PRICE"), wb::font("arial", 14, "BOLD"));
    row += 2;
    for (const PriceRow &r : rows) {
        book.setCell(row, col, r.name);
        // The price as stored: a number stays a number.
        bool ok = false;
        // A price whose text parses as a number is written as a number (text "150" becomes 150.0);
        // other text is written as stored, and a Null price leaves the cell empty.
        const double v = r.price.toString().toDouble(&ok);
        book.setCell(row, col + 1, r.price.isNull() ? QVariant() : (ok ? QVariant(v) : r.price));
        ++row;
    }
}

bool PRICE_LIST(QString *path)
{
    QString error;
    const std::vector<PriceRow> rows = priceListRows(&error);
    // The read error is checked before the row count, so a failed read is reported as an error and
    // not as NO DATA FOUND.
    if (!error.isEmpty()) {
        msg(db::errorMessage(error));
        return false;
    }
    if (rows.empty()) {
        msg(wb::NO_DATA_FOUND);
        return false;
    }
    definePriceListTemplate();
    wb::Workbook book(PRICE_LIST_TEMPLATE);
    fillPriceList(book, settings().D_COMP_NAME, QDate::currentDate(), rows);
    return wb::saveOpenAndTell(book, path, QStringLiteral("THE PRICE LIST WAS SAVED AS "));
}

} // namespace catalogue
