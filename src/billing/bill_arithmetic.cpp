#include "billing/bill_arithmetic.h"

#include "common/numbers.h"

#include <algorithm>
#include <cmath>

namespace billing {

QString amountText(double v) { return num::formatNumber(v, QStringLiteral("######.00")); }

namespace {

// A number typed into a money box, written back without leading zeros or a
// trailing point.
QString boxText(double v)
{
    QString t = QString::number(v, 'f', 6);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

} // namespace

int32_t editedLineAmount(const QString &qtyText, const QString &rateText)
{
    const float qty = static_cast<float>(num::Val(qtyText));
    const float rate = static_cast<float>(num::Val(rateText));
    return wholeRupees(static_cast<double>(qty * rate) + 0.1);
}

QString priceColumn(const QString &patientType)
{
    const QString t = patientType.trimmed();
    if (t == QLatin1String("GENERAL"))
        return QStringLiteral("PRICE");
    if (t == QLatin1String("CGS"))
        return QStringLiteral("PRICE_CGS");
    if (t == QLatin1String("LAB"))
        return QStringLiteral("PRICE_LAB");
    return {};
}

MoneyBoxCheck checkMoneyBoxes(const MoneyInput &in, const QString &totalText)
{
    MoneyBoxCheck c;
    auto check = [&c](const char *box, const QString &text, const num::BoxRange &range) {
        if (!c.ok())
            return;
        QString why;
        if (!num::boxNumber(text, range, &why)) {
            c.box = QString::fromLatin1(box);
            c.message = why;
        }
    };
    check("LBLTOT", totalText, BILL_MONEY_BOX);
    if (in.useDiscount)
        check("txtdisp", in.discount, BILL_MONEY_BOX);   // above the total or 100 %: SUNCAL says so
    if (in.useCollectionCharge)
        check("TXTCOL_CH", in.collectionCharge, BILL_MONEY_BOX);
    check("txtpay", in.paid, BILL_MONEY_BOX);
    return c;
}

QString refusalText(DiscountRefusal r)
{
    switch (r) {
    case DiscountRefusal::AboveTotal:
        return QStringLiteral("DISCOUNT CANNOT BE MORE THAN THE TOTAL");
    case DiscountRefusal::AbovePercent:
        return QStringLiteral("DISCOUNT CANNOT BE MORE THAN 100 %");
    case DiscountRefusal::None:
        break;
    }
    return {};
}

MoneyResult SUNCAL(const MoneyInput &in)
{
    MoneyResult out;
    out.discountBox = in.discount;
    out.collectionBox = in.collectionCharge;
    out.paidBox = in.paid;

    int32_t net = in.billTotal;
    // Discount: the leading number of the box, both for the test and the value.
    const double d = in.useDiscount ? num::Val(in.discount) : 0;
    if (d > 0) {
        float disAmt = 0;
        if (in.percentDiscount) {
            if (d > 100) {
                out.refused = DiscountRefusal::AbovePercent;
                return out;
            }
            disAmt = static_cast<float>(in.billTotal * static_cast<float>(d) / 100.0f);
        } else {
            if (d > in.billTotal) {
                out.refused = DiscountRefusal::AboveTotal;
                return out;
            }
            disAmt = static_cast<float>(d);
        }
        out.discountBox = boxText(d);   // "010" shows as 10
        out.DIS_AMT = disAmt;
        net = wholeRupees(in.billTotal - static_cast<double>(disAmt));
        out.lbldisamt = amountText(disAmt);
    } else if (in.useDiscount) {
        out.discountBox = QStringLiteral("0");
    }
    out.LBLDISTOT = amountText(net);

    if (in.useCollectionCharge) {
        const double c = num::Val(in.collectionCharge);
        if (c > 0) {
            out.collectionBox = boxText(c);
            net = wholeRupees(net + c);
            out.LBLCOL_CH = amountText(c);
            out.LBLDISTOT = amountText(net);
        } else {
            out.collectionBox = QStringLiteral("0");
        }
    }

    const double p = num::Val(in.paid);
    if (p > 0)
        out.paidBox = boxText(p);   // "0500" is paid 500 and shows as 500
    if (!(p > 0))
        out.paidBox = QStringLiteral("0");
    const double paidSoFar = std::max(p, 0.0) + in.collected;
    if (!(paidSoFar > 0)) {
        out.lbldue = QString::number(net);
    } else if (paidSoFar > net) {
        out.lblrefund = amountText(paidSoFar - net);
    } else if (paidSoFar < net) {
        out.lbldue = amountText(net - paidSoFar);
    }
    out.NET_AMT = net;
    return out;
}

} // namespace billing
