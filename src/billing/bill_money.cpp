/*
 * Turns a bill's stored and typed amounts into whole paise so every reader gets the same net,
 * discount, collections and due. Stored columns are read strictly, and anything that is not a
 * number counts as 0. billFigures prefers the net saved in the summary row and works the discount
 * out from it. The collection figures are the sum of two per-bill statements. savedMoney and
 * applyMoney both work on a BillDraft: applyMoney first runs SUNCAL on the draft's boxes and
 * writes the result back, and savedMoney then reads the net and payment from those boxes.
 */
#include "billing/bill_money.h"

#include "billing/bill_arithmetic.h"
#include "common/numbers.h"
#include "data/db.h"
#include "data/row_reader.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace billing {

qint64 storedPaise(const QVariant &v)
{
    const auto d = num::strictNumber(v);
    return d ? paiseOf(*d) : 0;
}

BillFigures billFigures(const StoredMoney &s)
{
    BillFigures f;
    f.gross = s.gross;
    f.charge = s.charge;
    // Without a stored net it is rebuilt from the lines: gross 50000, line discount 5000 and
    // charge 2000 give a net of 47000.
    f.net = s.storedNet ? *s.storedNet : s.gross - s.lineDiscount + s.charge;
    // The discount is whatever the net leaves of the gross plus the charge. A stored net of 47000
    // with gross 50000 and charge 2000 gives 5000, whatever percent was typed.
    f.discount = s.gross + s.charge - f.net;
    f.paid = s.paid;
    f.collected = s.collected;
    return f;
}

QStringList collectedStatements(const QString &billsOf)
{
    return {QStringLiteral("SELECT DREC_NO, SUM(ROUND(DUES_RECE * 100)) FROM RECEIVE WHERE DREC_NO IN (") + billsOf +
                QStringLiteral(") GROUP BY DREC_NO"),
            QStringLiteral("SELECT BILL_NO, SUM(ROUND(PAYMENT * 100)) FROM DUES_REC WHERE BILL_NO IN (") + billsOf +
                QStringLiteral(") GROUP BY BILL_NO")};
}

std::optional<qint64> collectedPaise(qint64 billNo, QString *error)
{
    qint64 sum = 0;
    // Binding "?" makes each statement cover this one bill; both tables add into the same total.
    for (const QString &sql : collectedStatements(QStringLiteral("?"))) {
        QString err;
        QSqlQuery q = db::run(db::File::Data, sql, {billNo}, &err);
        if (!q.isActive()) {
            if (error)
                *error = err;
            return std::nullopt;
        }
        while (q.next())
            sum += std::llround(num::strictNumber(q.value(1)).value_or(0));
        // A fault while stepping through the rows fails the whole read instead of returning a
        // partial sum.
        if (q.lastError().isValid()) {
            if (error)
                *error = q.lastError().text();
            return std::nullopt;
        }
    }
    return sum;
}

QString storedNetsStatement()
{
    return QStringLiteral("SELECT BILL_NO, NET_AMOUNT FROM DSALE WHERE BILL_DT BETWEEN ? AND ?");
}

bool storedNets(const QDate &from, const QDate &to, QHash<qlonglong, qint64> &out, QString *error)
{
    // Rows read before a fault stay in `out`; only the false return marks the read as failed.
    out.clear();
    db::RowReader q(db::File::Data, storedNetsStatement(), {db::isoDate(from), db::isoDate(to)});
    while (q.next()) {
        // Bills whose net is Null are left out of the hash, so a caller can tell them from a
        // stored net of 0.
        if (!q.isNull(1))
            out.insert(q.whole(0), storedPaise(q.value(1)));
    }
    if (!q.ok()) {
        if (error)
            *error = q.error();
        return false;
    }
    return true;
}

QString rupeesText(qint64 paise)
{
    // 78800 paise gives "788"; 78750 gives "787.50".
    if (paise % 100 == 0)
        return QString::number(paise / 100);
    return QString::number(fromPaise(paise), 'f', 2);
}

SavedMoney savedMoney(const BillDraft &d)
{
    SavedMoney m;
    m.net = paiseOf(money(d.LBLDISTOT));
    // A negative paid box counts as 0.
    m.paid = paiseOf(std::max(money(d.txtpay), 0.0));
    // Net 50000, paid 30000 and collected 5000 give a due at billing of 20000, a refund of 0 and a
    // due now of 15000.
    m.dueAtBilling = std::max<qint64>(m.net - m.paid, 0);
    m.refund = std::max<qint64>(m.paid - m.net, 0);
    m.dueNow = std::max<qint64>(m.net - m.paid - d.collectedPaise, 0);
    return m;
}

MoneyResult applyMoney(BillDraft &d, bool percentDiscount)
{
    MoneyInput in;
    in.billTotal = money(d.LBLTOT);
    in.discount = d.txtdisp;
    in.percentDiscount = percentDiscount;
    in.collectionCharge = d.TXTCOL_CH;
    in.paid = d.txtpay;
    in.collected = fromPaise(d.collectedPaise);
    const MoneyResult r = SUNCAL(in);
    // A refused discount leaves the draft exactly as it was typed.
    if (r.refused != DiscountRefusal::None)
        return r;
    d.txtdisp = r.discountBox;
    d.TXTCOL_CH = r.collectionBox;
    d.txtpay = r.paidBox;
    d.lbldisamt = r.lbldisamt;
    d.LBLDISTOT = r.LBLDISTOT;
    d.lbldue = r.lbldue;
    d.lblrefund = r.lblrefund;
    d.DIS_AMT = r.DIS_AMT;
    d.NET_AMT = r.NET_AMT;
    return r;
}

} // namespace billing
