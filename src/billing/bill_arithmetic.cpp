#include "billing/bill_arithmetic.h"

#include "common/numbers.h"

#include <algorithm>
#include <cmath>

namespace billing {

QString amountText(double v) { return num::formatNumber(v, QStringLiteral("######.00")); }

QString plainNumber(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("0");
    if (v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 7);
}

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

int32_t wholeRupees(double v)
{
    const double r = num::roundHalfEven(v);
    if (r > 2147483647.0)
        return INT32_MAX;
    if (r < -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(r);
}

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

QString MemoryTable::cell(int r, int c) const
{
    if (r < 0 || c < 0 || r >= m_rows || c >= m_cols)
        return {};
    return m_cells[r * m_cols + c];
}

void MemoryTable::setCell(int r, int c, const QString &text)
{
    if (r < 0 || c < 0 || r >= m_rows || c >= m_cols)
        return;
    m_cells[r * m_cols + c] = text;
}

TotalResult TOTCAL(const CellTable &t, TotalRule rule, const LineColumns &cols)
{
    TotalResult res;
    // Amounts are summed in paise, exactly, and the total rounded once.
    qint64 paise = 0;
    qint64 outPaise = 0;
    const int last = t.rowCount() - 1;
    for (int r = 1; r <= last; ++r) {
        res.lastRow = r;
        const bool noName = t.cell(r, cols.name).trimmed().isEmpty();
        if (rule == TotalRule::PositiveUntilEmptyName && noName) {
            res.unpricedRows.push_back(r);
            break;
        }
        const double amount = num::Val(t.cell(r, cols.amount));
        if (!(amount > 0)) {
            res.unpricedRows.push_back(r);
            if (rule == TotalRule::StopAtFirstNonPositive)
                break;
            continue;
        }
        const qint64 p = std::llround(std::min(amount, 1e13) * 100.0);
        paise += p;
        if (cols.shortDes > 0)
            res.investigations += t.cell(r, cols.shortDes) + QLatin1Char(',');
        if (cols.place > 0 && t.cell(r, cols.place).trimmed() == QLatin1String("OUTSIDE"))
            outPaise += p;
    }
    res.billTotal = wholeRupees(static_cast<double>(paise) / 100.0);
    res.outAmt = static_cast<double>(outPaise) / 100.0;
    return res;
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

RowDeleteResult ROWDEL(CellTable &t, int row, const LineColumns &cols)
{
    RowDeleteResult res;
    res.gridRow = row;
    const int lastCol = t.colCount() - 1;
    const int lastRow = t.rowCount() - 1;
    auto clearRow = [&](int r) {
        for (int c = 1; c <= lastCol; ++c)
            t.setCell(r, c, QString());
    };
    if (row < 1 || row > lastRow)
        return res;
    clearRow(row);
    for (int j = row + 1; j <= lastRow; ++j) {
        const QString name = t.cell(j, cols.name);
        const float qty = static_cast<float>(num::Val(t.cell(j, cols.qty)));
        const float rate = static_cast<float>(num::Val(t.cell(j, cols.rate)));
        const float amount = static_cast<float>(num::Val(t.cell(j, cols.amount)));
        res.workRate = rate;
        if (name.isEmpty()) {
            clearRow(j - 1);
            return res;
        }
        for (int c = 1; c <= lastCol; ++c) {
            if (c == cols.qty)
                t.setCell(j - 1, c, plainNumber(qty));
            else if (c == cols.rate)
                t.setCell(j - 1, c, plainNumber(rate));
            else if (c == cols.amount)
                t.setCell(j - 1, c, plainNumber(amount));
            else
                t.setCell(j - 1, c, t.cell(j, c));
        }
    }
    clearRow(lastRow);
    return res;
}

RowCheckResult ROWCH(const CellTable &t, int gridRow, const LineColumns &cols)
{
    if (gridRow < 2)
        return {1, true};
    const bool ok = !t.cell(gridRow - 1, cols.name).isEmpty();
    return {ok ? gridRow : gridRow - 1, ok};
}

} // namespace billing
