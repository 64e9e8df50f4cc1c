/*
 * Puts the computed registers onto their report layouts. Each report loads its layout, fills a
 * RowSet with named columns, binds it, and then sets captions. dress sets the header captions in
 * section 2, and the footer totals go into section 5.
 */
#include "stock/stock_register.h"

#include "billing/bill_arithmetic.h"

#include "data/settings.h"
#include "layouts/report.h"

namespace stock {

namespace {

QString money(double v) { return QString::number(v, 'f', 2); }

void dress(rpt::Report &rep, const QString &heading, double percent)
{
    rep.control(2, QStringLiteral("LBLHD1")).setCaption(settings().D_COMP_NAME);
    rep.control(2, QStringLiteral("LBLHD2")).setCaption(heading);
    rep.control(2, QStringLiteral("LBLPER")).setCaption(percentNote(percent));
}

} // namespace

std::unique_ptr<rpt::Report> billWiseReport(const std::vector<BillWiseRow> &rows, const QString &fromText,
                                            const QString &toText, double percent, QString *error,
                                            const ProgressFn &progress)
{
    // When the layout fails to load, load's null result goes back with `error` as load left it.
    auto rep = rpt::Report::load(QStringLiteral("RPTSTKBILL"), error);
    if (!rep)
        return rep;
    rpt::RowSet set;
    set.columns = {"BILL_NO", "BILL_DT", "NAME", "GROSS", "DISCOUNT", "NET_AMOUNT"};
    // Each total adds its column's figures as the lines show them.
    qint64 gross = 0, discount = 0, net = 0;
    set.rows.reserve(rows.size());
    for (const BillWiseRow &r : rows) {
        // The progress callback is asked once per bill. A stop returns null without setting
        // `error`, so the caller checks for cancellation itself.
        if (!goOn(progress, 0, 1))
            return nullptr;
        // Each figure to the paisa, as the line shows it and its total adds it.
        const qint64 g = billing::paiseOf(r.gross), d = billing::paiseOf(r.discount), n = billing::paiseOf(r.net);
        set.addRow({QString::number(r.billNo), db::showDate(r.date), r.name, billing::fromPaise(g),
                    billing::fromPaise(d), billing::fromPaise(n)});
        gross += g;
        discount += d;
        net += n;
    }
    // `set` is moved in, as it is not used afterwards.
    rep->bind(std::move(set));
    dress(*rep, billWiseHeading(fromText, toText), percent);
    rep->control(5, QStringLiteral("LBLGROSS")).setCaption(money(billing::fromPaise(gross)));
    rep->control(5, QStringLiteral("LBLDIS")).setCaption(money(billing::fromPaise(discount)));
    rep->control(5, QStringLiteral("LBLNET")).setCaption(money(billing::fromPaise(net)));
    return rep;
}

std::unique_ptr<rpt::Report> stockReport(const StockRegister &reg, const QString &fromText, const QString &toText,
                                         double percent, QString *error)
{
    auto rep = rpt::Report::load(QStringLiteral("RPTSTOCK"), error);
    if (!rep)
        return rep;
    rpt::RowSet set;
    set.columns = {"ICODE", "ITEM", "PUR", "SALE", "STOCK", "OP", "UNIT", "STOCK_VALUE"};
    // The quantities go in unrounded; the value is already exact to the paisa.
    for (const StockRow &r : reg.rows)
        set.addRow({r.code, r.item, r.pur, r.sale, r.stock, r.op, r.unit, r.value});
    rep->bind(set);
    dress(*rep, stockHeading(fromText, toText), percent);
    // The total comes from reg.total, which was summed in paise.
    rep->control(5, QStringLiteral("LBLTOT")).setCaption(stockTotalText(reg.total));
    return rep;
}

} // namespace stock
