/*
 * Works the money of the bill screens in whole paise. paiseOf and fromPaise convert between rupees
 * and paise, while money and moneyProblem read and judge what a box holds. checkMoneyBoxes checks
 * the boxes in a fixed order before SUNCAL reads them. SUNCAL turns the total, discount,
 * collection charge and payment into the net, the cleaned box texts and the captions, whose due or
 * refund comes from dueCaptions. editedLineAmount and priceColumn serve the line grid.
 */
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
    // Six decimals, then trailing zeros and the point are cut: 12.5 gives "12.500000" and then
    // "12.5"; 250 gives "250." and then "250".
    QString t = QString::number(v, 'f', 6);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

} // namespace

// The clamp to 1e15 rupees keeps the product at or below 1e17 paise, which fits the qint64 that
// llround returns.
qint64 paiseOf(double rupees) { return std::llround(std::clamp(rupees, -1e15, 1e15) * 100.0); }

double fromPaise(qint64 paise) { return static_cast<double>(paise) / 100.0; }

// Only the leading number of the text counts, rounded half away from zero: "7.125" is 712.5 paise,
// which becomes 713, so 7.13.
double money(const QString &text) { return fromPaise(paiseOf(num::Val(text))); }

QString moneyProblem(const QString &text, const num::BoxRange &range, std::optional<double> blankValue)
{
    QString why;
    const auto v = num::boxNumber(text, range, &why, blankValue);
    if (!v)
        return why;
    // The range check comes first, so a text that is no number or out of range gives boxNumber's
    // reason, not the paisa message.
    if (!num::wholePaise(*v))
        return num::paiseProblem(text);
    return {};
}

double editedLineAmount(const QString &qtyText, const QString &rateText)
{
    const qint64 ratePaise = paiseOf(num::Val(rateText));
    // A rate with paise is multiplied in paise and rounded to the paisa: quantity 1 at 95.50 is
    // 9550 paise, so 95.50. A whole-rupee rate goes through float and +0.1: 2.5 x 3 is 7.6,
    // rounded to 8.
    if (ratePaise % 100 != 0)
        return fromPaise(std::llround(std::clamp(num::Val(qtyText) * static_cast<double>(ratePaise), -1e17, 1e17)));
    const float qty = static_cast<float>(num::Val(qtyText));
    const float rate = static_cast<float>(num::Val(rateText));
    return wholeRupees(static_cast<double>(qty * rate) + 0.1);
}

QString priceColumn(const QString &patientType)
{
    // Blanks around the text are cut, but case counts: "general" gives no column.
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
    auto check = [&c](const char *box, const QString &text, const num::BoxRange &range, bool rupees = true) {
        // Once one box has failed, the later checks do nothing, so the message is always the first
        // failing box's in this order: LBLTOT, txtdisp, TXTCOL_CH, txtpay.
        if (!c.ok())
            return;
        // Stored as typed: an amount finer than a paisa would be changed.
        QString why;
        // A percent discount only gets its range checked, so paise finer than a paisa are not
        // refused for it.
        if (rupees)
            why = moneyProblem(text, range);
        else
            num::boxNumber(text, range, &why);
        if (!why.isEmpty()) {
            c.box = QString::fromLatin1(box);
            c.message = why;
        }
    };
    check("LBLTOT", totalText, BILL_MONEY_BOX);
    if (in.useDiscount)   // above the total or 100 %: SUNCAL says so
        check("txtdisp", in.discount, BILL_MONEY_BOX, !in.percentDiscount);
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

DueCaptions dueCaptions(qint64 net, qint64 paidPaise)
{
    DueCaptions out;
    // When nothing is paid, the due is the whole net even when the net is 0, which shows as ".00".
    // When paid and net are equal, both captions stay empty.
    if (!(paidPaise > 0))
        out.lbldue = amountText(fromPaise(net));
    else if (paidPaise > net)
        out.lblrefund = amountText(fromPaise(paidPaise - net));
    else if (paidPaise < net)
        out.lbldue = amountText(fromPaise(net - paidPaise));
    return out;
}

MoneyResult SUNCAL(const MoneyInput &in)
{
    MoneyResult out;
    // The boxes start as typed. A refusal returns them unchanged.
    out.discountBox = in.discount;
    out.collectionBox = in.collectionCharge;
    out.paidBox = in.paid;

    // Money is kept to the paisa as typed: the net is the total less the
    // discount plus the charge, never rounded to whole rupees.
    const qint64 totalPaise = paiseOf(in.billTotal);
    float disAmt = 0;
    qint64 disPaise = 0;
    double charge = 0;
    // Discount: the leading number of the box, both for the test and the value.
    const double d = in.useDiscount ? num::Val(in.discount) : 0;
    if (d > 0) {
        if (in.percentDiscount) {
            if (d > 100) {
                out.refused = DiscountRefusal::AbovePercent;
                return out;
            }
            // Example: a total of 100000 paise with 12.5 % gives 12500 paise off.
            disPaise = std::llround(static_cast<double>(totalPaise) * static_cast<float>(d) / 100.0);
        } else {
            disPaise = paiseOf(d);
            // A discount equal to the total is allowed and leaves a net of 0.
            if (disPaise > totalPaise) {
                out.refused = DiscountRefusal::AboveTotal;
                return out;
            }
        }
        disAmt = static_cast<float>(fromPaise(disPaise));
        out.discountBox = boxText(d);   // "010" shows as 10
        out.DIS_AMT = disAmt;
        out.lbldisamt = amountText(fromPaise(disPaise));
    } else if (in.useDiscount) {
        out.discountBox = QStringLiteral("0");
    }
    out.LBLDISTOT = amountText(fromPaise(totalPaise - disPaise));

    if (in.useCollectionCharge) {
        const double c = num::Val(in.collectionCharge);
        if (c > 0) {
            out.collectionBox = boxText(c);
            charge = c;
            // The label shows the charge to two decimals, but the net adds it only after rounding
            // to paise.
            out.LBLCOL_CH = amountText(c);
            out.LBLDISTOT = amountText(fromPaise(totalPaise - disPaise + paiseOf(charge)));
        } else {
            out.collectionBox = QStringLiteral("0");
        }
    }

    const double p = num::Val(in.paid);
    if (p > 0)
        out.paidBox = boxText(p);   // "0500" is paid 500 and shows as 500
    if (!(p > 0))
        out.paidBox = QStringLiteral("0");
    const qint64 net = totalPaise - disPaise + paiseOf(charge);
    // A negative payment counts as 0, and what was collected after billing is added to the
    // payment. Example: a net of 900.00, 500 paid and 100 collected leave a due of 300.00.
    const DueCaptions captions = dueCaptions(net, paiseOf(std::max(p, 0.0)) + paiseOf(in.collected));
    out.lbldue = captions.lbldue;
    out.lblrefund = captions.lblrefund;
    out.net = fromPaise(net);
    out.NET_AMT = out.net;
    return out;
}

} // namespace billing
