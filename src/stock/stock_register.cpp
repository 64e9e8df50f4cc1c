/*
 * Computes the two stock registers in memory, for the screen to lay out and print. billWiseSales
 * reads the uncancelled DSALE bills of the range in one read transaction, derives each bill's
 * discount and net through the billing money rule, and scales the figures by the display percent.
 * stockThroughFormulation reads the raw materials, the FRMU formulation rows, each formulated
 * product's sales before and within the range, and the PUR purchases. It then works out each
 * material's opening, consumption, closing stock and value. Names from the different tables are
 * matched through key(). Any failed read ends the work with nullopt and the error text.
 */
#include "stock/stock_register.h"

#include "billing/bill_cancelled.h"
#include "billing/bill_money.h"
#include "common/numbers.h"
#include "data/db.h"
#include "data/row_reader.h"

#include <map>

namespace stock {

using db::File;

namespace {

// Case-folds a name so that SCHEEMR, FRMU, SALES and PUR names match however they are cased; for
// example "Salt" and "SALT" give the same key.
QString key(const QString &name) { return name.toCaseFolded(); }

// Turns the error text a db call left behind into a stop. Empty text means the call worked and
// gives false; otherwise the text goes into `error`, when given, and the result is true so the
// caller returns nullopt.
bool failed(const QString &why, QString *error)
{
    if (why.isEmpty())
        return false;
    if (error)
        *error = why;
    return true;
}

// Purchase totals for one item: qty0 and amount0 before the range, qty and amount within it.
struct Sums {
    double qty0 = 0, amount0 = 0, qty = 0, amount = 0;
};

} // namespace

std::optional<std::vector<BillWiseRow>> billWiseSales(const QDate &from, const QDate &to, double percent,
                                                      QString *error)
{
    // A bill's discount in rupees comes from its net, its gross and the
    // collection charge by the one money rule: DSALE.DISCOUNT holds the
    // percent when one was typed.
    // One state of the data.
    db::ReadTransaction one(File::Data);
    // The charge and discount come from the first SALES line of the same bill (LIMIT 1). The third
    // parameter, CANCELLED_MARK, is bound to the cancelled-bill test. Dates compare as ISO text,
    // so both ends of the range are included.
    db::RowReader q(File::Data,
                    QStringLiteral("SELECT BILL_NO, BILL_DT, NAME, GROSS, NET_AMOUNT, "
                                   "(SELECT s.D_COL_CH FROM SALES s WHERE s.BILL_NO = d.BILL_NO LIMIT 1), "
                                   "(SELECT s.DISCOUNT FROM SALES s WHERE s.BILL_NO = d.BILL_NO LIMIT 1) "
                                   "FROM DSALE d "
                                   "WHERE BILL_DT >= ? AND BILL_DT <= ? AND NOT ")
                        + billing::billCancelledSql(QStringLiteral("d.BILL_NO"))
                        + QStringLiteral(" ORDER BY BILL_DT, BILL_NO"),
                    {db::isoDate(from), db::isoDate(to), billing::CANCELLED_MARK});
    // The display percent as a factor; for example 70 gives 0.7.
    const double f = percent / 100.0;
    std::vector<BillWiseRow> out;
    while (q.next()) {
        billing::StoredMoney stored;
        stored.gross = billing::storedPaise(q.value(3));
        // A NET_AMOUNT that is not a strict number leaves storedNet at its default.
        if (num::strictNumber(q.value(4)))
            stored.storedNet = billing::storedPaise(q.value(4));
        stored.charge = billing::storedPaise(q.value(5));
        stored.lineDiscount = billing::storedPaise(q.value(6));
        const billing::BillFigures money = billing::billFigures(stored);
        // Gross is scaled straight from the column. Discount and net come from billFigures in
        // paise. For example, a gross of 1000 at 50 % is listed as 500.
        out.push_back({qint64(q.number(0)), db::fromIsoDate(q.text(1)), q.text(2), q.number(3) * f,
                       billing::fromPaise(money.discount) * f, billing::fromPaise(money.net) * f});
    }
    // On a read error the rows gathered so far are dropped.
    if (!q.ok()) {
        if (error)
            *error = q.error();
        return std::nullopt;
    }
    return out;
}

std::optional<StockRegister> stockThroughFormulation(const QDate &from, const QDate &to, double percent,
                                                     QString *error)
{
    const QString f = db::isoDate(from), t = db::isoDate(to);
    const double scale = percent / 100.0;
    QString why;

    // The order by SG_NAME becomes the order of the register's rows.
    const auto materials =
        db::rows(File::Data, "SELECT SG_CODE, SG_NAME, GR_NAME FROM SCHEEMR ORDER BY SG_NAME", {}, &why);
    if (failed(why, error))
        return std::nullopt;

    // Formulation rows by raw material; each product's sales summed once.
    struct Use {
        QString product;
        double qty, rmQty;
    };
    std::map<QString, std::vector<Use>> uses;
    std::map<QString, std::pair<double, double>> sold;  // product -> before, in range
    std::map<QString, QString> productNames;
    // The FRMU columns are item, qty, rm_name and rm_qty. emplace keeps only the first entry for a
    // product, so a product listed against many materials has its sales summed once. productNames
    // keeps the spelling first seen, and that spelling is what the SALES queries match exactly.
    for (const db::Row &r : db::rows(File::Data, "SELECT item, qty, rm_name, rm_qty FROM FRMU", {}, &why)) {
        uses[key(db::text(r[2]))].push_back({db::text(r[0]), db::number(r[1]), db::number(r[3])});
        sold.emplace(key(db::text(r[0])), std::pair<double, double>{0, 0});
        productNames.emplace(key(db::text(r[0])), db::text(r[0]));
    }
    if (failed(why, error))
        return std::nullopt;
    // Each formulated test's sales summed once, before and in the range, on
    // the covering index of SALES (ITEM, BILL_DT, QTY, RPT_REM); the lines of
    // cancelled bills, few and found by their own index, are taken off after.
    const QString before = QStringLiteral("SELECT SUM(QTY) FROM SALES WHERE ITEM = ? AND BILL_DT < ?");
    const QString within = QStringLiteral("SELECT SUM(QTY) FROM SALES WHERE ITEM = ? AND BILL_DT >= ? AND BILL_DT <= ?");
    for (auto &[product, sums] : sold) {
        const QVariant b = db::scalar(File::Data, before, {productNames[product], f}, &why);
        if (failed(why, error))
            return std::nullopt;
        const QVariant w = db::scalar(File::Data, within, {productNames[product], f, t}, &why);
        if (failed(why, error))
            return std::nullopt;
        sums = {db::number(b), db::number(w)};
    }
    // Cancelled lines dated after `to` are skipped. Lines before `from` come off the opening sum
    // and the rest come off the in-range sum. Items that are not formulated products are ignored.
    for (const db::Row &r : db::rows(File::Data,
                                     QStringLiteral("SELECT ITEM, BILL_DT, QTY FROM SALES WHERE BILL_NO IN (")
                                         + billing::cancelledBillNumbers() + QStringLiteral(")"),
                                     {billing::CANCELLED_MARK}, &why)) {
        if (db::text(r[1]) > t)
            continue;
        const auto s = sold.find(key(db::text(r[0])));
        if (s == sold.end())
            continue;
        (db::text(r[1]) < f ? s->second.first : s->second.second) -= db::number(r[2]);
    }
    if (failed(why, error))
        return std::nullopt;
    // Scaling comes after the cancelled quantities are taken off, so both figures are scaled
    // alike.
    for (auto &[product, sums] : sold)
        sums = {sums.first * scale, sums.second * scale};

    std::map<QString, Sums> bought;
    for (const db::Row &r :
         db::rows(File::Data,
                  "SELECT ITEM, SUM(CASE WHEN BILL_DT < ? THEN QTY ELSE 0 END), "
                  "SUM(CASE WHEN BILL_DT < ? THEN AMOUNT ELSE 0 END), "
                  "SUM(CASE WHEN BILL_DT >= ? THEN QTY ELSE 0 END), SUM(CASE WHEN BILL_DT >= ? THEN AMOUNT ELSE 0 END) "
                  "FROM PUR WHERE BILL_DT <= ? GROUP BY ITEM",
                  {f, f, f, f, t}, &why)) {
        // Items that differ only in case add into one entry.
        Sums &s = bought[key(db::text(r[0]))];
        // Only quantities are scaled, while the rate divides the unscaled amounts by them. At 50
        // %, 10 units bought for 1000 become 5 units at a rate of 200, so the value of a scaled
        // closing stock equals the unscaled stock at 100.
        s.qty0 += db::number(r[1]) * scale;
        s.amount0 += db::number(r[2]);
        s.qty += db::number(r[3]) * scale;
        s.amount += db::number(r[4]);
    }
    if (failed(why, error))
        return std::nullopt;

    StockRegister reg;
    qint64 totalPaise = 0;
    for (const db::Row &m : materials) {
        StockRow row;
        row.code = db::text(m[0]);
        row.item = db::text(m[1]);
        row.unit = db::text(m[2]);
        double c0 = 0, c = 0;
        // Consumption is sales times rmQty / qty. For example, with qty 2 and rm_qty 10, selling 3
        // in the range consumes 15. A qty of 0 is skipped so that nothing is divided by zero.
        if (const auto u = uses.find(key(row.item)); u != uses.end()) {
            for (const Use &use : u->second) {
                if (use.qty == 0)
                    continue;
                const auto &s = sold[key(use.product)];
                c0 += s.first * (use.rmQty / use.qty);
                c += s.second * (use.rmQty / use.qty);
            }
        }
        // count() is checked first so that a material never bought gets zero sums without adding
        // an entry to `bought`.
        const Sums s = bought.count(key(row.item)) ? bought[key(row.item)] : Sums{};
        row.op = s.qty0 - c0;
        row.pur = s.qty;
        row.sale = c;
        // The opening is purchases before `from` less consumption before it; the closing adds the
        // range's purchases and takes off its consumption.
        row.stock = row.op + s.qty - c;
        const double units = s.qty0 + s.qty;
        // The average rate is taken over every purchase up to `to`. With no purchases the rate is
        // 0, and so is the value.
        const double rate = units != 0 ? (s.amount0 + s.amount) / units : 0;
        // The value to the paisa, as the page shows it and the total adds it.
        const qint64 valuePaise = billing::paiseOf(rate * row.stock);
        row.value = billing::fromPaise(valuePaise);
        // The total adds the rounded paise, so it equals the sum of the values as shown.
        totalPaise += valuePaise;
        reg.rows.push_back(row);
    }
    reg.total = billing::fromPaise(totalPaise);
    return reg;
}

QString billWiseHeading(const QString &fromText, const QString &toText)
{
    // Note the two spaces after "TO".
    return QStringLiteral("BILL WISE DETAILS FROM ") + fromText + QStringLiteral(" TO  ") + toText;
}

QString stockHeading(const QString &fromText, const QString &toText)
{
    return QStringLiteral("STOCK DETAILS FROM ") + fromText + QStringLiteral(" TO  ") + toText;
}

QString percentNote(double percent)
{
    // Only exactly 100 gives no note. The 'g' format with 7 digits prints 50 as "50" and 12.5 as
    // "12.5".
    if (percent == 100)
        return {};
    return QStringLiteral("DISPLAY %1 %").arg(QString::number(percent, 'g', 7));
}

QString stockTotalText(double total) { return num::formatNumber(total, QStringLiteral("#,##0.00")); }

} // namespace stock
