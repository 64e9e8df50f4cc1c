#include "sales/item_reports.h"

#include "billing/bill_cancelled.h"
#include "common/dialogs.h"
#include "common/printers.h"
#include "common/progress.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"

#include <QApplication>
#include <QSqlQuery>
#include <cmath>

namespace sales {
namespace {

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
    rows.clear();
    grandTotal = 0;
    QString err;
    const QVariant count = db::scalar(db::File::Data, QStringLiteral("SELECT COUNT(*) FROM BNMK"), {}, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    catalogueEmpty = count.toLongLong() == 0;
    // One grouped read of the range, joined to the catalogue by test name.
    QSqlQuery q = db::run(
        db::File::Data,
        QStringLiteral("SELECT B.TEST_NAME, B.PRICE, S.Q, S.A FROM BNMK B JOIN "
                       "(SELECT ITEM, SUM(QTY) AS Q, SUM(AMOUNT) AS A FROM SALES WHERE BILL_DT BETWEEN ? AND ? AND NOT ") +
            billing::billCancelledSql() +   // lines of cancelled bills add nothing and are not counted
            QStringLiteral(" GROUP BY ITEM) S ON S.ITEM = B.TEST_NAME ORDER BY B.TEST_NAME, B.rowid"),
        {db::isoDate(from), db::isoDate(to), billing::CANCELLED_MARK}, &err);
    if (!q.isActive()) {
        if (error)
            *error = err;
        return false;
    }
    while (q.next()) {
        const double qty = std::nearbyint(db::number(q.value(2)));
        const double sold = std::nearbyint(db::number(q.value(3)));
        if (!(qty > 0 && sold > 0))
            continue;
        ItemSummaryRow r;
        r.item = db::text(q.value(0));
        r.qty = sumText(qty);
        if (q.value(1).isNull()) {
            r.amount = QStringLiteral("0");
        } else {
            const double price = db::number(q.value(1));
            r.rate = generalNumber(price);
            const int64_t amount = int64_t(std::nearbyint(price * qty));
            r.amount = QString::number(qlonglong(amount));
            grandTotal += amount;
        }
        rows.push_back(r);
    }
    if (grandTotal > 0) {
        rows.push_back({QStringLiteral("------------"), QStringLiteral("-----"), QStringLiteral("----"),
                        QStringLiteral("-----")});
        rows.push_back({QStringLiteral("TOTAL"), QStringLiteral("-----"), QStringLiteral("----"),
                        QString::number(qlonglong(grandTotal))});
    }
    return true;
}

bool itemDetailRows(const QDate &from, const QDate &to, const QString &test, std::vector<ItemDetailRow> &rows,
                    QString *error)
{
    rows.clear();
    QString sql = QStringLiteral(
        "SELECT B.rowid, B.TEST_NAME, S.DREF, S.BILL_DT, S.WT_NAME, S.DR_NAME, %1 FROM BNMK B "
        "JOIN SALES S ON S.ITEM = B.TEST_NAME WHERE S.BILL_DT BETWEEN ? AND ?").arg(billing::billCancelledSql("S.BILL_NO"));
    QVariantList binds{billing::CANCELLED_MARK, db::isoDate(from), db::isoDate(to)};
    if (!test.isEmpty()) {
        sql += QStringLiteral(" AND B.TEST_NAME = ?");
        binds << test;
    }
    sql += QStringLiteral(" ORDER BY B.TEST_NAME, B.rowid, S.BILL_DT, S.rowid");
    QString err;
    QSqlQuery q = db::run(db::File::Data, sql, binds, &err);
    if (!q.isActive()) {
        if (error)
            *error = err;
        return false;
    }
    const ItemDetailRow dashes{HEADING_DASHES, HEADING_DASHES, NAME_DASHES, NAME_DASHES};
    qlonglong block = -1;
    while (q.next()) {
        const qlonglong testRow = q.value(0).toLongLong();
        if (testRow != block) {
            if (block != -1)
                rows.push_back(dashes);
            rows.push_back({QString(), QString(), db::text(q.value(1)), QString()});
            rows.push_back(dashes);
            block = testRow;
        }
        QString doctor = db::text(q.value(5));
        if (q.value(6).toLongLong() != 0)   // its bill is cancelled
            doctor += QStringLiteral("  ") + CANCELLED_MARK;
        rows.push_back({db::text(q.value(2)), db::text(q.value(3)), db::text(q.value(4)), doctor});
    }
    if (block != -1)
        rows.push_back(dashes);
    return true;
}

std::unique_ptr<rpt::Report> itemSummaryReport(const std::vector<ItemSummaryRow> &rows, int64_t grandTotal,
                                               const DateRange &range)
{
    auto rep = rpt::Report::load(QStringLiteral("RPTITEM"));
    if (!rep)
        return rep;
    rpt::RowSet set;
    set.columns = QStringList{"ICODE", "ITEM", "QTY", "RATE", "AMOUNT"};
    for (const ItemSummaryRow &r : rows)
        set.addRow({QVariant(), r.item, r.qty, r.rate, r.amount});
    rep->bind(std::move(set));
    rep->control(2, "LBLHD1").setCaption(settings().D_COMP_NAME);
    rep->control(2, "LBLHD2").setCaption(titleLine(range));
    rep->control(5, "LBLTOT").setCaption(QString::number(qlonglong(grandTotal)));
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
    if (out)
        *out = std::move(rep);
    else
        rpt::showPreview(std::move(rep), printers::reportPrinter(), {}, run.callback());
}

std::optional<DateRange> rangeForReport(const QString &fromBox, const QString &toBox)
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
    if (!dbWorkAside(run, [&] { read = itemSummaryRows(range->from, range->to, rows, total, catalogueEmpty, &error); }))
        return;
    if (!read) {
        msg(QStringLiteral("ERROR ") + error);
        return;
    }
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
        msg(QStringLiteral("ERROR ") + error);
        return;
    }
    if (rows.empty())
        msg(QStringLiteral("NO DATA FOUND"));
    auto rep = itemDetailReport(rows, *range, run.callback());
    if (run.cancelled())
        return;
    present(std::move(rep), out, run);
}

} // namespace sales
