/*
 * Builds the item-wise sale summary and detail reports for a range of bill dates from the SALES
 * lines and the BNMK catalogue. The row builders read everything inside one read transaction.
 * itemSummaryReport and itemDetailReport load a layout, bind the rows and fill its header captions
 * from settings. ITCAL and ITCAL_D first parse the range and store it in pv(), then run the read
 * through dbWorkAside under a ProgressRun notice. After that they show their messages and either
 * preview the layout or hand it to the caller.
 */
#include "sales/item_reports.h"

#include "billing/bill_cancelled.h"
#include "billing/bill_money.h"
#include "common/dialogs.h"
#include "common/printers.h"
#include "common/progress.h"
#include "data/db.h"
#include "data/row_reader.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "data/read_fault.h"

#include <QApplication>
#include <QHash>
#include <algorithm>
#include <QSqlQuery>
#include <cmath>
#include <optional>

namespace sales {
namespace {

// A test name as the catalogue and the bill lines match it: ASCII letters
// in one case.
QString foldedName(QStringView name)
{
    // Only ASCII a–z are raised by 32 and every other character is kept, so "cbc" becomes "CBC".
    QString out = name.toString();
    for (QChar &c : out) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return out;
}

QString sumText(double v) { return QString::number(qlonglong(std::nearbyint(v))); }

const QString HEADING_DASHES = QStringLiteral("----------");
const QString NAME_DASHES = QString(50, QLatin1Char('-'));

QString titleLine(const DateRange &range)
{
    return QStringLiteral("ITEM WISE SALE DETAILS FROM ") + range.fromText + QStringLiteral(" TO  ") + range.toText;
}


} // namespace

bool itemSummaryRows(const QDate &from, const QDate &to, std::vector<ItemSummaryRow> &rows, int64_t &grandTotal,
                     bool &catalogueEmpty, QString *error)
{
    // The outputs are reset first, so a failed read leaves no rows and a zero total.
    rows.clear();
    grandTotal = 0;
    QString err;
    // The catalogue and what was sold, of one state of the data.
    db::ReadTransaction one(db::File::Data);
    const QVariant count = db::scalar(db::File::Data, QStringLiteral("SELECT COUNT(*) FROM BNMK"), {}, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    catalogueEmpty = count.toLongLong() == 0;
    // What each test sold; lines of cancelled bills add nothing and are not
    // counted. Test names are matched letter case aside, as stored. The
    // lines are found by their date ("+ITEM" keeps the test index out: over
    // a year it would fetch each line's amount out of date order).
    QHash<QString, std::pair<double, double>> sold;
    {
        db::RowReader q(db::File::Data,
                        QStringLiteral("SELECT ITEM, SUM(QTY), SUM(AMOUNT) FROM SALES WHERE BILL_DT BETWEEN ? AND ? "
                                       "AND NOT ") +
                            billing::billCancelledSql() + QStringLiteral(" GROUP BY +ITEM"),
                        {db::isoDate(from), db::isoDate(to), billing::CANCELLED_MARK});
        while (q.next()) {
            if (q.isNull(0))
                continue;
            // Lines are keyed by folded name, so sales of "cbc" and "CBC" add into one entry. A
            // null ITEM is skipped.
            std::pair<double, double> &s = sold[foldedName(q.textView(0))];
            s.first += q.number(1);
            s.second += q.number(2);
        }
        if (!q.ok()) {
            if (error)
                *error = q.error();
            return false;
        }
    }
    QSqlQuery q = db::run(db::File::Data, QStringLiteral("SELECT TEST_NAME, PRICE FROM BNMK ORDER BY TEST_NAME, rowid"),
                          {}, &err);
    if (!q.isActive()) {
        if (error)
            *error = err;
        return false;
    }
    while (q.next()) {
        const auto found = sold.constFind(foldedName(db::text(q.value(0))));
        if (found == sold.constEnd())
            continue;
        const double qty = std::nearbyint(found->first);
        const double amount = std::nearbyint(found->second);
        // The sold totals only decide whether a test is listed: both rounded totals must be above
        // 0. The printed amount is the catalogue price times the quantity, so 3 sold at a price of
        // 150.5 give paiseOf(150.5) × 3.
        if (!(qty > 0 && amount > 0))
            continue;
        ItemSummaryRow r;
        r.item = db::text(q.value(0));
        r.qty = sumText(qty);
        // A null price prints an amount of "0" with no rate and adds nothing to the total.
        if (q.value(1).isNull()) {
            r.amount = QStringLiteral("0");
        } else {
            const double price = db::number(q.value(1));
            r.rate = generalNumber(price);
            const int64_t amount = billing::paiseOf(price) * int64_t(qty);
            r.amount = billing::rupeesText(amount);
            grandTotal += amount;
        }
        rows.push_back(r);
    }
    // The dashes and TOTAL rows appear only when the total is positive, so a listing where every
    // price is null has no footer.
    if (grandTotal > 0) {
        rows.push_back({QStringLiteral("------------"), QStringLiteral("-----"), QStringLiteral("----"),
                        QStringLiteral("-----")});
        rows.push_back({QStringLiteral("TOTAL"), QStringLiteral("-----"), QStringLiteral("----"),
                        billing::rupeesText(grandTotal)});
    }
    return true;
}

bool itemDetailRows(const QDate &from, const QDate &to, const QString &test, std::vector<ItemDetailRow> &rows,
                    QString *error)
{
    rows.clear();
    // Every test's lines are found by their date ("+S.ITEM" keeps the test
    // index out: over a year it would fetch the lines out of date order);
    // one test's by that index.
    QString sql = QStringLiteral(
        "SELECT B.rowid, B.TEST_NAME, S.DREF, S.BILL_DT, S.WT_NAME, S.DR_NAME, %1 FROM BNMK B "
        "JOIN SALES S ON %2 = B.TEST_NAME WHERE S.BILL_DT BETWEEN ? AND ?")
                      .arg(billing::billCancelledSql("S.BILL_NO"),
                           test.isEmpty() ? QStringLiteral("+S.ITEM") : QStringLiteral("S.ITEM"));
    // The cancelled mark is bound first because its placeholder, in the %1 select column, comes
    // before the date placeholders.
    QVariantList binds{billing::CANCELLED_MARK, db::isoDate(from), db::isoDate(to)};
    if (!test.isEmpty()) {
        sql += QStringLiteral(" AND B.TEST_NAME = ?");
        binds << test;
    }
    // Sorting by test keeps each catalogue row's lines together, and the block change below relies
    // on that. B.rowid separates catalogue rows with the same name.
    sql += QStringLiteral(" ORDER BY B.TEST_NAME, B.rowid, S.BILL_DT, S.rowid");
    // One state of the data, test by test in the catalogue's order and in
    // date order within a test.
    db::ReadTransaction one(db::File::Data);
    db::RowReader q(db::File::Data, sql, binds);
    const ItemDetailRow dashes{HEADING_DASHES, HEADING_DASHES, NAME_DASHES, NAME_DASHES};
    std::optional<qlonglong> block;
    while (q.next()) {
        // A new B.rowid closes the previous block with dashes, then opens a new one with a heading
        // row holding the test name and a row of dashes.
        if (block != q.whole(0)) {
            if (block)
                rows.push_back(dashes);
            rows.push_back({QString(), QString(), q.text(1), QString()});
            rows.push_back(dashes);
            block = q.whole(0);
        }
        QString doctor = q.text(5);
        // Lines of cancelled bills stay in the details and are marked after the doctor name.
        if (q.whole(6) != 0)   // its bill is cancelled
            doctor += QStringLiteral("  ") + CANCELLED_MARK;
        rows.push_back({q.text(2), q.text(3), q.text(4), doctor});
    }
    if (!q.ok()) {
        if (error)
            *error = q.error();
        // After a read error no partial rows are handed back.
        rows.clear();
        return false;
    }
    // Closing dashes are added only when at least one block was opened.
    if (block)
        rows.push_back(dashes);
    return true;
}

std::unique_ptr<rpt::Report> itemSummaryReport(const std::vector<ItemSummaryRow> &rows, int64_t grandTotal,
                                               const DateRange &range)
{
    auto rep = rpt::Report::load(QStringLiteral("RPTITEM"));
    // A layout that fails to load comes back as null, and present reports it.
    if (!rep)
        return rep;
    rpt::RowSet set;
    set.columns = QStringList{"ICODE", "ITEM", "QTY", "RATE", "AMOUNT"};
    for (const ItemSummaryRow &r : rows)
        set.addRow({QVariant(), r.item, r.qty, r.rate, r.amount});
    rep->bind(std::move(set));
    rep->control(2, "LBLHD1").setCaption(settings().D_COMP_NAME);
    rep->control(2, "LBLHD2").setCaption(titleLine(range));
    rep->control(5, "LBLTOT").setCaption(billing::rupeesText(grandTotal));
    return rep;
}

std::unique_ptr<rpt::Report> itemDetailReport(const std::vector<ItemDetailRow> &rows, const DateRange &range,
                                              const ProgressFn &progress)
{
    auto rep = rpt::Report::load(QStringLiteral("RPTITEMD"));
    if (!rep)
        return rep;
    rpt::RowSet set;
    set.columns = QStringList{"BILL_NO", "BILL_DT", "WT_NAME", "DR_NAME"};
    set.rows.reserve(rows.size());
    for (const ItemDetailRow &r : rows) {
        // progress is asked before each row. A stop returns null, and ITCAL_D then sees
        // run.cancelled() and shows nothing.
        if (!goOn(progress, 0, 1))
            return nullptr;
        set.addRow({r.refNo, r.billDate, r.name, r.doctor});
    }
    rep->bind(std::move(set));
    const Settings &s = settings();
    rep->control(2, "LBLHD1").setCaption(s.D_COMP_NAME);
    rep->control(2, "LBLHD2").setCaption(titleLine(range));
    rep->control(2, "LBLHD3").setCaption(s.D_COMP_AD2);
    rep->control(2, "LBLHD4").setCaption(s.D_COMP_AD3);
    rep->control(2, "LBLHD5").setCaption(s.D_COMP_AD4);
    return rep;
}

namespace {

// The layout in its preview window, its pages laid out under the run's
// notice (or handed to `out`, for a caller that prints).
void present(std::unique_ptr<rpt::Report> rep, std::unique_ptr<rpt::Report> *out, ProgressRun &run)
{
    if (!rep) {
        msg(QStringLiteral("ERROR THE LAYOUT CANNOT BE LOADED"));
        return;
    }
    // When out is given, the caller takes ownership of the report and no preview is shown.
    if (out)
        *out = std::move(rep);
    else
        rpt::showPreview(std::move(rep), printers::reportPrinter(), {}, run.callback());
}

std::optional<DateRange> rangeForReport(const QString &fromBox, const QString &toBox)
{
    const auto range = readRange(fromBox, toBox);
    // An unreadable range shows the message and leaves RPT_FROM_DT and RPT_TO_DT unchanged.
    if (!range) {
        msg(DATE_NOT_CORRECT);
        return std::nullopt;
    }
    pv().RPT_FROM_DT = reportDate(range->from);
    pv().RPT_TO_DT = reportDate(range->to);
    return range;
}

} // namespace

void ITCAL(const QString &fromBox, const QString &toBox, std::unique_ptr<rpt::Report> *out)
{
    const auto range = rangeForReport(fromBox, toBox);
    if (!range)
        return;
    std::vector<ItemSummaryRow> rows;
    int64_t total = 0;
    bool catalogueEmpty = false;
    QString error;
    bool read = false;
    // A year's sales take seconds to add up: they are read aside while the
    // windows paint, and the pages laid out under the same notice; CANCEL
    // shows nothing.
    ProgressRun run(QStringLiteral("MAKING THE ORDER SLIP SUMMERY"), QApplication::activeWindow());
    // dbWorkAside returns false on CANCEL, and the function then returns with no message.
    if (!dbWorkAside(run, [&] { read = itemSummaryRows(range->from, range->to, rows, total, catalogueEmpty, &error); }))
        return;
    if (!read) {
        msg(db::errorMessage(error));
        return;
    }
    // Both messages can show one after the other, and the layout is still presented even when it
    // is empty.
    if (catalogueEmpty)
        msg(QStringLiteral("TEST NOT FOUND"));
    if (rows.empty())
        msg(QStringLiteral("NO DATA FOUND"));
    present(itemSummaryReport(rows, total, *range), out, run);
}

void ITCAL_D(const QString &fromBox, const QString &toBox, const QString &test, std::unique_ptr<rpt::Report> *out)
{
    const auto range = rangeForReport(fromBox, toBox);
    if (!range)
        return;
    std::vector<ItemDetailRow> rows;
    QString error;
    bool read = false;
    ProgressRun run(QStringLiteral("MAKING THE ORDER SLIP DETAILS"), QApplication::activeWindow());
    if (!dbWorkAside(run, [&] { read = itemDetailRows(range->from, range->to, test, rows, &error); }))
        return;
    if (!read) {
        msg(db::errorMessage(error));
        return;
    }
    if (rows.empty())
        msg(QStringLiteral("NO DATA FOUND"));
    auto rep = itemDetailReport(rows, *range, run.callback());
    // A stop during binding shows nothing. A layout that failed to load is not a stop, so present
    // still shows its message.
    if (run.cancelled())
        return;
    present(std::move(rep), out, run);
}

} // namespace sales
