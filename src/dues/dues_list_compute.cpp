#include "dues/dues_list_compute.h"

#include "billing/bill_money.h"
#include "common/numbers.h"
#include "data/db.h"
#include "data/row_reader.h"
#include "dues/bill_dues.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace dues {
namespace {

// A stored amount as a whole number, a half going to the even neighbour; Null 0.
long long whole(const QVariant &v) { return wholeRupees(hundredthsOf(v)); }

QString numberText(long long n) { return QString::number(n); }
// An amount in hundredths as a plain number to the paisa: "499.75", "500".
QString exactText(long long h) { return plainText(QVariant(billing::fromPaise(h))); }

// A collection row before it is laid out.
struct Collection {
    qlonglong billNo = 0;
    QString date;             // ISO, for the order
    QStringList shown;        // columns 1..6
    BillMoney money;
    long long amount = 0;     // this row's own amount
    bool cancelled = false;
};

const char *const CANCELLED_BILLS = "SELECT DISTINCT BILL_NO FROM SALES WHERE RPT_REM = ?";
// Each read also gives the bill's collection charge (the same on all its
// lines), which the discount in rupees is worked out with.
const char *const BILL_SUMMARIES =
    "SELECT BILL_NO, DREF, BILL_DT, NAME, GROSS, DISCOUNT, NET_AMOUNT, PAYMENT, amt_refund, "
    "(SELECT s.D_COL_CH FROM SALES s WHERE s.BILL_NO = DSALE.BILL_NO LIMIT 1) "
    "FROM DSALE WHERE BILL_DT BETWEEN ? AND ? ORDER BY BILL_NO, BILL_DT";
const char *const RECEIVED_ROWS =
    "SELECT r0.DREC_NO, r0.REC_DT, r0.DUES_RECE, COALESCE(d.DREF, r0.DREF), COALESCE(d.NAME, r0.NAME), "
    "d.GROSS, d.DISCOUNT, d.NET_AMOUNT, d.PAYMENT, "
    "(SELECT s.D_COL_CH FROM SALES s WHERE s.BILL_NO = r0.DREC_NO LIMIT 1) FROM RECEIVE r0 "
    "LEFT JOIN DSALE d ON d.BILL_NO = r0.DREC_NO WHERE r0.REC_DT BETWEEN ? AND ?";
const char *const DUES_ROWS = "SELECT y.BILL_NO, y.BILL_DT, y.PAYMENT, y.DREF, y.NAME, y.GROSS, y.DISCOUNT, "
                              "y.NET_AMOUNT, (SELECT d.PAYMENT FROM DSALE d WHERE d.BILL_NO = y.BILL_NO LIMIT 1), "
                              "(SELECT s.D_COL_CH FROM SALES s WHERE s.BILL_NO = y.BILL_NO LIMIT 1) "
                              "FROM DUES_REC y WHERE y.BILL_DT BETWEEN ? AND ?";

// Bill numbers whose lines are marked cancelled.
QSet<qlonglong> cancelledBills(QString *error)
{
    QSet<qlonglong> out;
    const auto rows = db::rows(db::File::Data, QString::fromLatin1(CANCELLED_BILLS), {CANCELLED}, error);
    for (const db::Row &r : rows)
        out.insert(r[0].toLongLong());
    return out;
}

// What every row of one list looks up: read once per list.
struct Lookups {
    QSet<qlonglong> cancelled;
    QHash<qlonglong, long long> collected;   // hundredths by bill
};

bool readLookups(const QDate &from, const QDate &to, bool collectedInRange, Lookups &l, QString *error)
{
    QString err;
    l.cancelled = cancelledBills(&err);
    if (err.isEmpty())
        collectedByBill(from, to, BillsOf::Summaries, collectedInRange, l.collected, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    return true;
}

// A stored summary's money by the one rule (billing/bill_money.h); its
// discount becomes rupees, whichever way it was typed.
void setMoney(BillMoney &m, const QVariant &gross, QVariant &discount, const QVariant &net, const QVariant &charge,
              const QVariant &pay, long long collected)
{
    billing::StoredMoney s;
    s.gross = billing::storedPaise(gross);
    s.charge = billing::storedPaise(charge);
    if (num::strictNumber(net))
        s.storedNet = billing::storedPaise(net);
    s.paid = billing::storedPaise(pay);
    s.collected = collected;
    const billing::BillFigures f = billing::billFigures(s);
    m.netHundredths = f.net;
    m.payHundredths = f.paid;
    m.receivedHundredths = f.collected;
    m.discountHundredths = f.discount;
    if (!gross.isNull() || !net.isNull())
        discount = billing::fromPaise(f.discount);
}

bool eachBillSummary(const QDate &from, const QDate &to, const Lookups &lookups,
                     const std::function<void(const BillSummary &)> &take, QString *error)
{
    db::RowReader q(db::File::Data, QString::fromLatin1(BILL_SUMMARIES), {db::isoDate(from), db::isoDate(to)});
    BillSummary b;
    while (q.next()) {
        b.BILL_NO = q.value(0);
        b.DREF = q.value(1);
        b.BILL_DT = q.value(2);
        b.NAME = q.value(3);
        b.GROSS = q.value(4);
        b.DISCOUNT = q.value(5);
        b.NET_AMOUNT = q.value(6);
        b.PAYMENT = q.value(7);
        b.amt_refund = q.value(8);
        const qlonglong billNo = b.BILL_NO.toLongLong();
        setMoney(b, b.GROSS, b.DISCOUNT, b.NET_AMOUNT, q.value(9), b.PAYMENT, lookups.collected.value(billNo));
        b.cancelled = lookups.cancelled.contains(billNo);
        take(b);
    }
    if (!q.ok()) {
        if (error)
            *error = q.error();
        return false;
    }
    return true;
}

QStringList emptyCells()
{
    QStringList c;
    for (int i = 0; i < DUES_COLS; ++i)
        c << QString();
    return c;
}

} // namespace

std::vector<std::pair<QString, QVariantList>> duesListStatements(const QDate &from, const QDate &to)
{
    const QVariantList range{db::isoDate(from), db::isoDate(to)};
    std::vector<std::pair<QString, QVariantList>> out{{QString::fromLatin1(CANCELLED_BILLS), {CANCELLED}}};
    for (const QString &sql : collectedStatements(BillsOf::Summaries, true))
        out.emplace_back(sql, range + range + range);
    for (const char *sql : {BILL_SUMMARIES, RECEIVED_ROWS, DUES_ROWS})
        out.emplace_back(QString::fromLatin1(sql), range);
    return out;
}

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
    // A stored date (yyyy-MM-dd) shows as dd/MM/yyyy.
    if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
        bool digits = true;
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
            digits = digits && t[i] >= '0' && t[i] <= '9';
        if (digits && QDate::isValid(t.left(4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt()))
            return t.mid(8, 2) + QLatin1Char('/') + t.mid(5, 2) + QLatin1Char('/') + t.left(4);
    }
    return t;
}

bool forEachBillSummary(const QDate &from, const QDate &to, const std::function<void(const BillSummary &)> &take,
                        QString *error)
{
    Lookups lookups;
    return readLookups(from, to, false, lookups, error) && eachBillSummary(from, to, lookups, take, error);
}

std::vector<BillSummary> readBillSummaries(const QDate &from, const QDate &to, QString *error)
{
    std::vector<BillSummary> out;
    if (!forEachBillSummary(from, to, [&out](const BillSummary &b) { out.push_back(b); }, error))
        out.clear();
    return out;
}

DuesList computeDuesList(const QDate &from, const QDate &to)
{
    DuesList list;
    QString error;
    Lookups lookups;
    if (!readLookups(from, to, true, lookups, &error)) {
        list.error = error;
        return list;
    }

    // Bill rows from row 1.
    int r = 1;
    const bool read = eachBillSummary(from, to, lookups, [&](const BillSummary &b) {
        QStringList cells;
        cells.reserve(DUES_COLS);
        cells << QStringLiteral(" ") + QString::number(r)
              << (b.DREF.isNull() ? QStringLiteral(" ") : plainText(b.DREF)) << plainText(b.BILL_DT)
              << plainText(b.NAME) << plainText(b.GROSS) << plainText(b.DISCOUNT) << plainText(b.NET_AMOUNT)
              << numberText(b.paid()) << (b.cancelled ? CANCELLED : numberText(b.due())) << numberText(b.pay())
              << QString() << QString();
        list.rows.push_back({r, std::move(cells), exactText(b.paidExact()),
                             b.cancelled ? CANCELLED : exactText(b.dueExact())});
        if (!b.cancelled) {
            list.saleTotal += b.pay();
            list.duesTotal += b.due();
        }
        ++r;
        ++list.billCount;
    }, &error);
    if (!read) {
        list.error = error;
        list.rows.clear();
        return list;
    }
    if (list.billCount == 0)
        r = 0;

    // Collections of the range: those recorded by collection date, and the
    // dues rows dated in the range.
    std::vector<Collection> collections;
    const auto received =
        db::rows(db::File::Data, QString::fromLatin1(RECEIVED_ROWS), {db::isoDate(from), db::isoDate(to)}, &error);
    if (!error.isEmpty()) {
        list.error = error;
        return list;
    }
    const auto duesRows =
        db::rows(db::File::Data, QString::fromLatin1(DUES_ROWS), {db::isoDate(from), db::isoDate(to)}, &error);
    if (!error.isEmpty()) {
        list.error = error;
        return list;
    }
    // Both reads give: bill, date, own amount, reference, name, gross,
    // discount, net, paid at billing.
    for (const auto *block : {&received, &duesRows}) {
        for (const db::Row &row : *block) {
            Collection c;
            c.billNo = row[0].toLongLong();
            c.date = db::text(row[1]);
            QVariant discount = row[6];
            setMoney(c.money, row[5], discount, row[7], row[9], row[8], lookups.collected.value(c.billNo));
            c.shown = QStringList{row[3].isNull() ? QStringLiteral(" ") : plainText(row[3]), plainText(row[1]),
                                  plainText(row[4]), plainText(row[5]), plainText(discount), plainText(row[7])};
            c.amount = whole(row[2]);
            c.cancelled = lookups.cancelled.contains(c.billNo);
            collections.push_back(std::move(c));
        }
    }
    std::stable_sort(collections.begin(), collections.end(), [](const Collection &a, const Collection &b) {
        return a.billNo != b.billNo ? a.billNo < b.billNo : a.date < b.date;
    });

    // First TOTAL row and the collection heading.
    {
        QStringList cells = emptyCells();
        cells[COL_NET] = QStringLiteral("TOTAL");
        cells[COL_SALE] = list.billCount == 0 ? QString() : numberText(list.saleTotal);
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
            list.rows.push_back({r, cells, exactText(c.money.paidExact()),
                                 c.cancelled ? CANCELLED : exactText(c.money.dueExact())});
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
    for (DuesListRow &row : list.rows)
        if (row.cells[0].isEmpty())
            row.cells[0] = QStringLiteral(" ") + QString::number(row.row);
    return list;
}

} // namespace dues
