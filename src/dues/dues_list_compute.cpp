#include "dues/dues_list_compute.h"

#include "common/numbers.h"
#include "data/db.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace dues {
namespace {

// A stored amount as a whole number, a half going to the even neighbour; Null 0.
long long whole(const QVariant &v)
{
    const auto d = num::strictNumber(v);
    return d ? static_cast<long long>(num::roundHalfEven(*d)) : 0;
}

// A sum of amounts kept in hundredths (exact), as a whole number.
long long wholeOfHundredths(const QVariant &v)
{
    const auto d = num::strictNumber(v);
    if (!d)
        return 0;
    // Hundredths are whole: the division is exact to the cent.
    const double hundredths = std::nearbyint(*d);
    const long long h = static_cast<long long>(hundredths);
    const long long q = h / 100, r = h % 100;
    // Half to even on the whole number.
    if (r > 50 || (r == 50 && (q % 2) != 0))
        return q + 1;
    if (r < -50 || (r == -50 && (q % 2) != 0))
        return q - 1;
    return q;
}

QString numberText(long long n) { return QString::number(n); }

// Collections of a bill: RECEIVE and DUES_REC sums, both in hundredths.
long long receivedOf(const QVariant &receiveHundredths, const QVariant &duesRecHundredths)
{
    const double a = num::strictNumber(receiveHundredths).value_or(0);
    const double b = num::strictNumber(duesRecHundredths).value_or(0);
    return wholeOfHundredths(QVariant(a + b));
}

// A collection row before it is laid out.
struct Collection {
    qlonglong billNo = 0;
    QString date;             // ISO, for the order
    QStringList shown;        // columns 1..6
    BillMoney money;
    long long amount = 0;     // this row's own amount
    bool cancelled = false;
};

// The per-bill sums every block reads, after the bill's own columns.
const char *const BILL_SUMS =
    "(SELECT SUM(ROUND(r.DUES_RECE * 100)) FROM RECEIVE r WHERE r.DREC_NO = %1), "
    "(SELECT SUM(ROUND(x.PAYMENT * 100)) FROM DUES_REC x WHERE x.BILL_NO = %1), "
    "(SELECT COUNT(*) FROM SALES s WHERE s.BILL_NO = %1 AND s.RPT_REM = ?)";

QString sums(const char *billColumn) { return QString::fromLatin1(BILL_SUMS).arg(QLatin1String(billColumn)); }

QStringList emptyCells()
{
    QStringList c;
    for (int i = 0; i < DUES_COLS; ++i)
        c << QString();
    return c;
}

} // namespace

QStringList duesListHeadings()
{
    return {QStringLiteral("Ref No."),      QStringLiteral("Date"),        QStringLiteral("Patient Name"),
            QStringLiteral("Gross_Amount"), QStringLiteral("Discount"),    QStringLiteral("Net Amount"),
            QStringLiteral("Payment"),      QStringLiteral("Dues"),        QStringLiteral("SALE AMOUNT"),
            QStringLiteral("DUES REC"),     QStringLiteral("Amount(Refund)")};
}

QString plainText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<long long>(d));
        return QString::number(d, 'g', 15);
    }
    default:
        break;
    }
    const QString t = value.toString();
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (iso.match(t).hasMatch()) {
        const QDate d = db::fromIsoDate(t);
        if (d.isValid())
            return db::showDate(d);
    }
    return t;
}

std::vector<BillSummary> readBillSummaries(const QDate &from, const QDate &to, QString *error)
{
    std::vector<BillSummary> out;
    QString err;
    const auto rows = db::rows(db::File::Data,
                               QStringLiteral("SELECT d.BILL_NO, d.DREF, d.BILL_DT, d.NAME, d.GROSS, d.DISCOUNT, "
                                              "d.NET_AMOUNT, d.PAYMENT, d.amt_refund, ") +
                                   sums("d.BILL_NO") +
                                   QStringLiteral(" FROM DSALE d WHERE d.BILL_DT BETWEEN ? AND ? "
                                                  "ORDER BY d.BILL_NO, d.BILL_DT"),
                               {CANCELLED, db::isoDate(from), db::isoDate(to)}, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return out;
    }
    out.reserve(rows.size());
    for (const db::Row &r : rows) {
        BillSummary b;
        b.BILL_NO = r[0];
        b.DREF = r[1];
        b.BILL_DT = r[2];
        b.NAME = r[3];
        b.GROSS = r[4];
        b.DISCOUNT = r[5];
        b.NET_AMOUNT = r[6];
        b.PAYMENT = r[7];
        b.amt_refund = r[8];
        b.net = whole(r[6]);
        b.pay = whole(r[7]);
        b.received = receivedOf(r[9], r[10]);
        b.cancelled = r[11].toLongLong() > 0;
        out.push_back(std::move(b));
    }
    return out;
}

DuesList computeDuesList(const QDate &from, const QDate &to)
{
    DuesList list;
    QString error;

    const std::vector<BillSummary> bills = readBillSummaries(from, to, &error);
    if (!error.isEmpty()) {
        list.error = error;
        return list;
    }

    // Collections of the range: those recorded by collection date, and the
    // dues rows dated in the range.
    std::vector<Collection> collections;
    const auto received = db::rows(
        db::File::Data,
        QStringLiteral("SELECT r0.DREC_NO, r0.REC_DT, r0.DUES_RECE, COALESCE(d.DREF, r0.DREF), COALESCE(d.NAME, r0.NAME), "
                       "d.GROSS, d.DISCOUNT, d.NET_AMOUNT, d.PAYMENT, ") +
            sums("r0.DREC_NO") +
            QStringLiteral(" FROM RECEIVE r0 LEFT JOIN DSALE d ON d.BILL_NO = r0.DREC_NO "
                           "WHERE r0.REC_DT BETWEEN ? AND ?"),
        {CANCELLED, db::isoDate(from), db::isoDate(to)}, &error);
    if (!error.isEmpty()) {
        list.error = error;
        return list;
    }
    const auto duesRows = db::rows(
        db::File::Data,
        QStringLiteral("SELECT y.BILL_NO, y.BILL_DT, y.PAYMENT, y.DREF, y.NAME, y.GROSS, y.DISCOUNT, y.NET_AMOUNT, "
                       "(SELECT d.PAYMENT FROM DSALE d WHERE d.BILL_NO = y.BILL_NO LIMIT 1), ") +
            sums("y.BILL_NO") + QStringLiteral(" FROM DUES_REC y WHERE y.BILL_DT BETWEEN ? AND ?"),
        {CANCELLED, db::isoDate(from), db::isoDate(to)}, &error);
    if (!error.isEmpty()) {
        list.error = error;
        return list;
    }
    for (const db::Row &r : received) {
        Collection c;
        c.billNo = r[0].toLongLong();
        c.date = db::text(r[1]);
        c.shown = QStringList{r[3].isNull() ? QStringLiteral(" ") : plainText(r[3]), plainText(r[1]),
                              plainText(r[4]), plainText(r[5]), plainText(r[6]), plainText(r[7])};
        c.money.net = whole(r[7]);
        c.money.pay = whole(r[8]);
        c.money.received = receivedOf(r[9], r[10]);
        c.amount = whole(r[2]);
        c.cancelled = r[11].toLongLong() > 0;
        collections.push_back(c);
    }
    for (const db::Row &r : duesRows) {
        Collection c;
        c.billNo = r[0].toLongLong();
        c.date = db::text(r[1]);
        c.shown = QStringList{r[3].isNull() ? QStringLiteral(" ") : plainText(r[3]), plainText(r[1]),
                              plainText(r[4]), plainText(r[5]), plainText(r[6]), plainText(r[7])};
        c.money.net = whole(r[7]);
        c.money.pay = whole(r[8]);
        c.money.received = receivedOf(r[9], r[10]);
        c.amount = whole(r[2]);
        c.cancelled = r[11].toLongLong() > 0;
        collections.push_back(c);
    }
    std::stable_sort(collections.begin(), collections.end(), [](const Collection &a, const Collection &b) {
        return a.billNo != b.billNo ? a.billNo < b.billNo : a.date < b.date;
    });

    // Bill rows from row 1.
    int r = 0;
    if (!bills.empty()) {
        r = 1;
        for (const BillSummary &b : bills) {
            QStringList cells = emptyCells();
            cells[COL_REF] = b.DREF.isNull() ? QStringLiteral(" ") : plainText(b.DREF);
            cells[COL_DATE] = plainText(b.BILL_DT);
            cells[COL_NAME] = plainText(b.NAME);
            cells[COL_GROSS] = plainText(b.GROSS);
            cells[COL_DISCOUNT] = plainText(b.DISCOUNT);
            cells[COL_NET] = plainText(b.NET_AMOUNT);
            cells[COL_PAYMENT] = numberText(b.paid());
            cells[COL_DUES] = b.cancelled ? CANCELLED : numberText(b.due());
            cells[COL_SALE] = numberText(b.pay);
            list.rows.push_back({r, cells});
            if (!b.cancelled) {
                list.saleTotal += b.pay;
                list.duesTotal += b.due();
            }
            ++r;
        }
        list.billCount = static_cast<int>(bills.size());
    }

    // First TOTAL row and the collection heading.
    {
        QStringList cells = emptyCells();
        cells[COL_NET] = QStringLiteral("TOTAL");
        cells[COL_SALE] = bills.empty() ? QString() : numberText(list.saleTotal);
        list.rows.push_back({r + 2, cells});
        QStringList heading = emptyCells();
        heading[COL_NAME] = QStringLiteral("DUES COLLECTION");
        list.rows.push_back({r + 3, heading});
        r += 2;
    }

    if (!collections.empty()) {
        r += 2;
        for (const Collection &c : collections) {
            QStringList cells = emptyCells();
            for (int i = 0; i < 6; ++i)
                cells[COL_REF + i] = c.shown[i];
            cells[COL_PAYMENT] = numberText(c.money.paid());
            cells[COL_DUES] = c.cancelled ? CANCELLED : numberText(c.money.due());
            cells[COL_SALE] = QStringLiteral("0");
            cells[COL_DUES_REC] = numberText(c.amount);
            list.rows.push_back({r, cells});
            if (!c.cancelled)
                list.receivedTotal += c.amount;
            ++r;
        }
        list.collectionCount = static_cast<int>(collections.size());
    }

    list.grandTotal = list.saleTotal + list.receivedTotal;
    QStringList total = emptyCells();
    total[COL_NET] = QStringLiteral("TOTAL");
    total[COL_DUES] = numberText(list.duesTotal);
    total[COL_DUES_REC] = numberText(list.receivedTotal);
    total[COL_REFUND] = numberText(list.grandTotal);
    list.lastRow = r + 2;
    list.rows.push_back({list.lastRow, total});
    return list;
}

} // namespace dues
