/*
 * Builds three workbooks from the PUR and SALES tables: purchases totalled per bill, purchases
 * listed bill by bill with their items, and a profit-and-loss sheet of sales against purchases.
 * Each button handler reads the two date boxes through rangeOf, fetches its data, defines the
 * templates, fills a workbook and hands it to wb::saveOpenAndTell. The bill and item sheets both
 * depend on fetchPurchaseLines returning each bill's lines next to each other. They stop with a
 * message when the range has no lines, while profit and loss goes on and writes zeros.
 */
#include "sales/purchase_workbooks.h"

#include "billing/bill_cancelled.h"
#include "common/dialogs.h"
#include "data/db.h"
#include "data/row_reader.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "sales/sales_workbooks.h"
#include "data/read_fault.h"

#include <QSqlQuery>

namespace sales {
namespace {

const wb::CellFont DATA_FONT = wb::font(QStringLiteral("arial"), 9, QStringLiteral("normal"));
const wb::CellFont DATA_BOLD = wb::font(QStringLiteral("arial"), 9, QStringLiteral("BOLD"));
const wb::CellFont TOTAL_FONT = wb::font(QStringLiteral("arial"), 12, QStringLiteral("normal"));
const wb::CellFont TOTAL_BOLD = wb::font(QStringLiteral("arial"), 12, QStringLiteral("BOLD"));

// Amounts travel as whole paise and become a decimal value only when a cell is written.
QVariant money(int64_t paise) { return QVariant(fromPaise(paise)); }

// Columns 1 to 3 are blanked in the total font so the row up to the label shares one style; `col`
// is the sheet's amount column.
void grandTotalRow(wb::Workbook &book, int row, int col, int64_t total)
{
    for (int c = 1; c <= 3; ++c)
        book.setCell(row, c, QString(), TOTAL_FONT);
    book.setCell(row, 4, QStringLiteral("GRAND TOTAL"), TOTAL_BOLD);
    book.setCell(row, col, money(total), TOTAL_BOLD);
}

// Shows the date message itself and gives nothing for an invalid range. On success it also sets
// RPT_FROM_DT and RPT_TO_DT, so the report dates change even when the later fetch finds no lines.
std::optional<DateRange> rangeOf(const QString &fromBox, const QString &toBox)
{
    const auto range = readRange(fromBox, toBox);
    if (!range) {
        msg(DATE_NOT_CORRECT);
        return std::nullopt;
    }
    pv().RPT_FROM_DT = reportDate(range->from);
    pv().RPT_TO_DT = reportDate(range->to);
    return range;
}

// Shows its own message and returns false both on a database error and on an empty range, so
// callers only need to stop.
bool linesOf(const DateRange &range, std::vector<PurchaseLine> &lines)
{
    QString error;
    if (!fetchPurchaseLines(range.from, range.to, lines, &error)) {
        msg(db::errorMessage(error));
        return false;
    }
    if (lines.empty()) {
        msg(wb::NO_DATA_FOUND);
        return false;
    }
    return true;
}

} // namespace

void definePurchaseTemplates()
{
    // A function-local static, so the templates are defined on the first call only and later calls
    // do nothing.
    static const bool done = [] {
        wb::Definition byBill;
        byBill.sheetName = QStringLiteral("PURCHASE");
        byBill.columnWidths = {{1, 6}, {2, 10}, {3, 12}, {4, 34}, {5, 14}};
        wb::defineTemplate(PURCHASE_BILL_TEMPLATE, byBill);
        wb::Definition byItem;
        byItem.sheetName = QStringLiteral("PURCHASE");
        byItem.columnWidths = {{1, 6}, {2, 10}, {3, 12}, {4, 34}, {5, 34}, {6, 14}};
        wb::defineTemplate(PURCHASE_ITEM_TEMPLATE, byItem);
        wb::Definition pl;
        pl.sheetName = QStringLiteral("PROFIT & LOSS");
        pl.columnWidths = {{4, 44}, {5, 20}};
        wb::defineTemplate(PROFIT_LOSS_TEMPLATE, pl);
        return true;
    }();
    (void)done;
}

bool fetchPurchaseLines(const QDate &from, const QDate &to, std::vector<PurchaseLine> &out, QString *error)
{
    // `out` is emptied first and stays empty on failure; `error` is only written when a pointer is
    // given.
    out.clear();
    QString err;
    // BETWEEN on ISO dates includes both ends. The ordering keeps each bill's lines together, by
    // line number and then storage order, which both fill functions rely on when they group by
    // bill number.
    QSqlQuery q = db::run(db::File::Data,
                          QStringLiteral("SELECT BILL_NO, BILL_DT, WT_NAME, ITEM, AMOUNT FROM PUR WHERE BILL_DT BETWEEN ? "
                                         "AND ? ORDER BY BILL_NO, SL, rowid"),
                          {db::isoDate(from), db::isoDate(to)}, &err);
    if (!q.isActive()) {
        if (error)
            *error = err;
        return false;
    }
    while (q.next()) {
        out.push_back({q.value(0), db::text(q.value(1)), db::text(q.value(2)), db::text(q.value(3)),
                       q.value(4).isNull() ? 0 : toPaise(db::number(q.value(4)))});
    }
    return true;
}

bool fetchProfitLoss(const QDate &from, const QDate &to, ProfitLoss &out, QString *error)
{
    const QVariantList range{db::isoDate(from), db::isoDate(to)};
    QString err;
    // The sale and the purchase of one state of the data.
    db::ReadTransaction one(db::File::Data);
    double sale = 0;
    {
        // The cancelled-bill test is appended after the range, so CANCELLED_MARK is bound after
        // the two dates, matching the placeholder order.
        db::RowReader q(db::File::Data,
                        QStringLiteral("SELECT SUM(AMOUNT) FROM SALES WHERE BILL_DT BETWEEN ? AND ? AND NOT ") +
                            billing::billCancelledSql(),
                        range + QVariantList{billing::CANCELLED_MARK});
        while (q.next())
            sale += q.number(0);
        // Checked after the loop, so an error raised while stepping through rows is caught as well
        // as one at the start.
        if (!q.ok()) {
            if (error)
                *error = q.error();
            return false;
        }
    }
    const QVariant purchase =
        db::scalar(db::File::Data, QStringLiteral("SELECT SUM(AMOUNT) FROM PUR WHERE BILL_DT BETWEEN ? AND ?"), range,
                   &err);
    // Failure is judged by a non-empty error text, because a SUM over no rows also gives Null and
    // must not count as an error.
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    out.sale = toPaise(sale);
    out.purchase = purchase.isNull() ? 0 : toPaise(db::number(purchase));
    return true;
}

void fillPurchaseByBill(wb::Workbook &book, const QString &companyName, const DateRange &range,
                        const std::vector<PurchaseLine> &lines)
{
    writeTitleRows(book, companyName, QStringLiteral("PURCHASE/EXPENSE REPORT FROM"), range);
    const QStringList headings{"SL", "BIL NO", "DATE", "PARTY/EXEPENCE  NAME", "AMOUNT"};
    for (int i = 0; i < headings.size(); ++i)
        book.setCell(4, i + 1, headings[i]);
    int row = 5;
    int serial = 0;
    int64_t grand = 0;
    // Walks runs of equal bill numbers: j stops at the next bill's first line, and the bill's date
    // and party come from its last line. Rows are raised before writing, so data starts on row 6.
    // Example: bill 7 with 100 and 250 paise and bill 9 with 50 give row 6 = bill 7, 350 and row 7
    // = bill 9, 50, with the grand total of 400 on row 9.
    for (size_t i = 0; i < lines.size();) {
        size_t j = i;
        int64_t amount = 0;
        while (j < lines.size() && lines[j].billNo == lines[i].billNo)
            amount += lines[j++].amount;
        const PurchaseLine &last = lines[j - 1];
        ++row;
        ++serial;
        book.setCell(row, 1, serial, DATA_FONT);
        book.setCell(row, 2, last.billNo, DATA_FONT);
        book.setCell(row, 3, QStringLiteral(" ") + shownDate(last.billDate), DATA_FONT);
        book.setCell(row, 4, last.party, DATA_FONT);
        book.setCell(row, 5, money(amount), DATA_FONT);
        grand += amount;
        i = j;
    }
    // One blank row separates the last bill from the grand total; with no lines the total goes on
    // row 7.
    grandTotalRow(book, row + 2, 5, grand);
}

void fillPurchaseByItem(wb::Workbook &book, const QString &companyName, const DateRange &range,
                        const std::vector<PurchaseLine> &lines)
{
    writeTitleRows(book, companyName, QStringLiteral("PURCHASE/EXPENSE REPORT BILL & ITEM WISE FROM"), range);
    const QStringList headings{"SL", "BIL NO", "DATE", "PARTY/EXPENSE NAME", "ITEM/PRODUCT NAME", "AMOUNT"};
    for (int i = 0; i < headings.size(); ++i)
        book.setCell(4, i + 1, headings[i]);
    int row = 5;
    int serial = 0;
    int64_t grand = 0;
    // Data starts on row 5, directly under the headings, and a bill's number, date and party go
    // only on its first item row. Example: a two-item bill fills rows 5 and 6, its TOTAL is row 7
    // and the next bill starts on row 8.
    for (size_t i = 0; i < lines.size();) {
        const PurchaseLine &first = lines[i];
        ++serial;
        book.setCell(row, 1, serial, DATA_FONT);
        book.setCell(row, 2, first.billNo, DATA_FONT);
        book.setCell(row, 3, QStringLiteral(" ") + shownDate(first.billDate), DATA_FONT);
        book.setCell(row, 4, first.party, DATA_FONT);
        int64_t total = 0;
        size_t j = i;
        for (; j < lines.size() && lines[j].billNo == first.billNo; ++j) {
            book.setCell(row, 5, lines[j].item, DATA_FONT);
            book.setCell(row, 6, money(lines[j].amount), DATA_FONT);
            total += lines[j].amount;
            ++row;
        }
        book.setCell(row, 5, QStringLiteral("TOTAL"), DATA_BOLD);
        book.setCell(row, 6, money(total), DATA_BOLD);
        ++row;
        grand += total;
        i = j;
    }
    grandTotalRow(book, row + 1, 6, grand);
}

void fillProfitLoss(wb::Workbook &book, const QString &companyName, const DateRange &range, const ProfitLoss &pl)
{
    writeTitleRows(book, companyName, QStringLiteral("PROFIT & LOSS STATEMENT FROM"), range);
    const QString longRule(42, QLatin1Char('-')), shortRule(19, QLatin1Char('-'));
    // Fixed rows 10 to 14 below the title rows. The difference is sale minus purchase and is
    // negative when purchases are larger.
    book.setCell(10, 4, QStringLiteral("TOTAL SALE "), TOTAL_BOLD);
    book.setCell(10, 5, money(pl.sale), TOTAL_BOLD);
    book.setCell(11, 4, QStringLiteral("TOTAL PURCHASE "), TOTAL_BOLD);
    book.setCell(11, 5, money(pl.purchase), TOTAL_BOLD);
    book.setCell(12, 4, longRule);
    book.setCell(12, 5, shortRule);
    book.setCell(13, 4, QStringLiteral("DIFFRENCE"), TOTAL_BOLD);
    book.setCell(13, 5, money(pl.sale - pl.purchase), TOTAL_BOLD);
    book.setCell(14, 4, longRule);
    book.setCell(14, 5, shortRule);
}

bool PURCHASE_BY_BILL(const QString &fromBox, const QString &toBox, QString *path)
{
    const auto range = rangeOf(fromBox, toBox);
    std::vector<PurchaseLine> lines;
    if (!range || !linesOf(*range, lines))
        return false;
    definePurchaseTemplates();
    wb::Workbook book(PURCHASE_BILL_TEMPLATE);
    fillPurchaseByBill(book, settings().D_COMP_NAME, *range, lines);
    return wb::saveOpenAndTell(book, path);
}

bool PURCHASE_BY_ITEM(const QString &fromBox, const QString &toBox, QString *path)
{
    const auto range = rangeOf(fromBox, toBox);
    std::vector<PurchaseLine> lines;
    if (!range || !linesOf(*range, lines))
        return false;
    definePurchaseTemplates();
    wb::Workbook book(PURCHASE_ITEM_TEMPLATE);
    fillPurchaseByItem(book, settings().D_COMP_NAME, *range, lines);
    return wb::saveOpenAndTell(book, path);
}

bool PROFIT_AND_LOSS(const QString &fromBox, const QString &toBox, QString *path, const BookAside &aside)
{
    const auto range = rangeOf(fromBox, toBox);
    if (!range)
        return false;
    ProfitLoss pl;
    QString error;
    bool read = false;
    // Years of sales are summed aside when the screen runs it so.
    const auto sums = [&](const ProgressFn &) { read = fetchProfitLoss(range->from, range->to, pl, &error); };
    // Without `aside` the sums run here with no progress callback. With one, `aside` decides where
    // `sums` runs, and a false return from it ends the report with no message from here. `read`
    // stays false unless `sums` ran and succeeded.
    if (!aside)
        sums({});
    else if (!aside(sums))
        return false;
    // A range with no sales or purchases reaches here with zeros; only a failed read shows the
    // database message.
    if (!read) {
        msg(db::errorMessage(error));
        return false;
    }
    definePurchaseTemplates();
    wb::Workbook book(PROFIT_LOSS_TEMPLATE);
    fillProfitLoss(book, settings().D_COMP_NAME, *range, pl);
    return wb::saveOpenAndTell(book, path);
}

} // namespace sales
