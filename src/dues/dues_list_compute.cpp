#include "dues/dues_list_compute.h"

#include "billing/bill_cancelled.h"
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

QString plainNumber(double d);
// An amount in hundredths as a plain number to the paisa: "499.75", "500".
QString exactText(long long h) { return plainNumber(billing::fromPaise(h)); }

// A collection row before it is laid out: its bill and date for the order.
struct Collection {
    qlonglong billNo = 0;
    QStringView date;   // ISO, for the order (in the list's pool)
    DuesListRow row;
};

// Each read also gives the bill's collection charge and discount in rupees
// (the same on all its lines), which a bill kept without a net is worked out
// with.
const char *const BILL_SUMMARIES =
    "SELECT BILL_NO, DREF, BILL_DT, NAME, GROSS, DISCOUNT, NET_AMOUNT, PAYMENT, amt_refund, "
    "(SELECT s.D_COL_CH FROM SALES s WHERE s.BILL_NO = DSALE.BILL_NO LIMIT 1), "
    "(SELECT s.DISCOUNT FROM SALES s WHERE s.BILL_NO = DSALE.BILL_NO LIMIT 1) "
    "FROM DSALE WHERE BILL_DT BETWEEN ? AND ? ORDER BY BILL_NO, BILL_DT";
const char *const RECEIVED_ROWS =
    "SELECT r0.DREC_NO, r0.REC_DT, r0.DUES_RECE, " DUES_COLLECTION_REF_SQL ", " DUES_COLLECTION_NAME_SQL ", "
    "d.GROSS, d.DISCOUNT, d.NET_AMOUNT, d.PAYMENT, "
    "(SELECT s.D_COL_CH FROM SALES s WHERE s.BILL_NO = r0.DREC_NO LIMIT 1), "
    "(SELECT s.DISCOUNT FROM SALES s WHERE s.BILL_NO = r0.DREC_NO LIMIT 1) FROM " DUES_COLLECTIONS_WITH_BILL_SQL
    " WHERE r0.REC_DT BETWEEN ? AND ?";
const char *const DUES_ROWS = "SELECT y.BILL_NO, y.BILL_DT, y.PAYMENT, y.DREF, y.NAME, y.GROSS, y.DISCOUNT, "
                              "y.NET_AMOUNT, (SELECT d.PAYMENT FROM DSALE d WHERE d.BILL_NO = y.BILL_NO LIMIT 1), "
                              "(SELECT s.D_COL_CH FROM SALES s WHERE s.BILL_NO = y.BILL_NO LIMIT 1), "
                              "(SELECT s.DISCOUNT FROM SALES s WHERE s.BILL_NO = y.BILL_NO LIMIT 1) "
                              "FROM DUES_REC y WHERE y.BILL_DT BETWEEN ? AND ?";

// The numbers of the cancelled bills.
QSet<qlonglong> cancelledBills(QString *error)
{
    QSet<qlonglong> out;
    const auto rows = db::rows(db::File::Data, billing::cancelledBillNumbers(), {billing::CANCELLED_MARK}, error);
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
// discount becomes rupees, whichever way it was typed. `discount` is the
// bill lines' discount in rupees (SALES.DISCOUNT). False when the bill has
// neither a gross nor a net (the discount is then left as stored).
bool setMoney(BillMoney &m, const QVariant &gross, const QVariant &net, const QVariant &charge,
              const QVariant &discount, const QVariant &pay, long long collected)
{
    billing::StoredMoney s;
    s.gross = billing::storedPaise(gross);
    s.lineDiscount = billing::storedPaise(discount);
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
    return !gross.isNull() || !net.isNull();
}

bool eachBillSummary(const QDate &from, const QDate &to, const Lookups &lookups,
                     const std::function<void(const BillSummary &)> &take, QString *error)
{
    // In bill-number order, as the statement gives them.
    db::RowReader q(db::File::Data, QString::fromLatin1(BILL_SUMMARIES), {db::isoDate(from), db::isoDate(to)});
    while (q.next()) {
        BillSummary b;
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
        if (setMoney(b, b.GROSS, b.NET_AMOUNT, q.value(9), q.value(10), b.PAYMENT, lookups.collected.value(billNo)))
            b.DISCOUNT = billing::fromPaise(b.discountHundredths);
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

// A value read into the list: a text goes into the pool.
StoredValue storedValue(const db::RowReader &q, int col, QString &pool)
{
    StoredValue v;
    switch (q.type(col)) {
    case db::RowReader::Type::Null:
        return v;
    case db::RowReader::Type::Whole:
        v.kind = StoredValue::Whole;
        v.whole = q.whole(col);
        return v;
    case db::RowReader::Type::Real:
        v.kind = StoredValue::Real;
        v.real = q.number(col);
        return v;
    case db::RowReader::Type::Text:
        break;
    }
    const QStringView t = q.textView(col);
    v.kind = StoredValue::Text;
    v.at = quint64(pool.size());
    v.length = quint32(t.size());
    pool.append(t);
    return v;
}

QStringView textOf(const StoredValue &v, const QString &pool)
{
    return QStringView(pool).mid(qsizetype(v.at), v.length);
}

QVariant variantOf(const StoredValue &v, const QString &pool)
{
    switch (v.kind) {
    case StoredValue::Null: return QVariant();
    case StoredValue::Whole: return QVariant(qlonglong(v.whole));
    case StoredValue::Real: return QVariant(v.real);
    case StoredValue::Text: break;
    }
    return QVariant(textOf(v, pool).toString());
}

// A bill or collection row's money from its stored gross (stored[3]) and net
// (stored[5]), the charge, the lines' discount in rupees and what was paid at
// billing; the discount shown becomes rupees.
void setRowMoney(DuesListRow &row, const QString &pool, const QVariant &charge, const QVariant &discount,
                 const QVariant &pay, long long collected)
{
    BillMoney money;
    if (setMoney(money, variantOf(row.stored[3], pool), variantOf(row.stored[5], pool), charge, discount, pay,
                 collected)) {
        row.stored[4] = StoredValue{};
        row.stored[4].kind = StoredValue::Real;
        row.stored[4].real = billing::fromPaise(money.discountHundredths);
        // A bill kept without a net shows the net its due is worked out from.
        if (row.stored[5].kind == StoredValue::Null) {
            row.stored[5].kind = StoredValue::Real;
            row.stored[5].real = billing::fromPaise(money.netHundredths);
        }
    }
    row.paidHundredths = money.paidExact();
    row.dueHundredths = money.dueExact();
    row.payHundredths = money.payHundredths;
}

QString plainNumber(double d)
{
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<long long>(d));
    return QString::number(d, 'g', 15);
}

// A stored date (yyyy-MM-dd) shows as dd/MM/yyyy; other texts as they are.
QString plainStoredText(QStringView t)
{
    if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
        bool digits = true;
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
            digits = digits && t[i] >= '0' && t[i] <= '9';
        if (digits && QDate::isValid(t.left(4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt())) {
            QString out;
            out.reserve(10);
            out.append(t.mid(8, 2)).append(QLatin1Char('/')).append(t.mid(5, 2)).append(QLatin1Char('/')).append(t.left(4));
            return out;
        }
    }
    return t.toString();
}

QString plainText(const StoredValue &v, const QString &pool)
{
    switch (v.kind) {
    case StoredValue::Null: return QString();
    case StoredValue::Whole: return QString::number(v.whole);
    case StoredValue::Real: return plainNumber(v.real);
    case StoredValue::Text: break;
    }
    return plainStoredText(textOf(v, pool));
}

} // namespace

QString DuesList::text(size_t i, int c) const
{
    if (i >= rows.size() || c < 0 || c >= DUES_COLS)
        return {};
    const DuesListRow &r = rows[i];
    if (c == 0)
        return QStringLiteral(" ") + QString::number(r.row);
    using Kind = DuesListRow::Kind;
    switch (r.kind) {
    case Kind::SaleTotal:
        if (c == COL_NET)
            return QStringLiteral("TOTAL");
        return c == COL_SALE && billCount > 0 ? exactText(saleExact) : QString();
    case Kind::CollectionHeading:
        return c == COL_NAME ? QStringLiteral("DUES COLLECTION") : QString();
    case Kind::Total:
        switch (c) {
        case COL_NET: return QStringLiteral("TOTAL");
        case COL_DUES: return exactText(duesExact);
        case COL_DUES_REC: return exactText(receivedExact);
        case COL_REFUND: return exactText(grandExact);
        default: return QString();
        }
    case Kind::Bill:
    case Kind::Collection:
        break;
    }
    const bool bill = r.kind == Kind::Bill;
    switch (c) {
    case COL_REF:
        return r.stored[0].kind == StoredValue::Null ? QStringLiteral(" ") : plainText(r.stored[0], pool);
    case COL_DATE:
    case COL_NAME:
    case COL_GROSS:
    case COL_DISCOUNT:
    case COL_NET:
        return plainText(r.stored[c - COL_REF], pool);
    case COL_PAYMENT: return exactText(r.paidHundredths);
    case COL_DUES: return r.cancelled ? CANCELLED : exactText(r.dueHundredths);
    case COL_SALE: return bill ? exactText(r.payHundredths) : QStringLiteral("0");
    case COL_DUES_REC: return bill ? QString() : exactText(r.collectedHundredths);
    default: return QString();
    }
}

QStringList DuesList::cells(size_t i) const
{
    QStringList out;
    out.reserve(DUES_COLS);
    for (int c = 0; c < DUES_COLS; ++c)
        out << text(i, c);
    return out;
}

std::vector<std::pair<QString, QVariantList>> duesListStatements(const QDate &from, const QDate &to)
{
    const QVariantList range{db::isoDate(from), db::isoDate(to)};
    std::vector<std::pair<QString, QVariantList>> out{{billing::cancelledBillNumbers(), {billing::CANCELLED_MARK}}};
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
    case QMetaType::Float:
        return plainNumber(value.toDouble());
    default:
        break;
    }
    return plainStoredText(value.toString());
}

bool forEachBillSummary(const QDate &from, const QDate &to, const std::function<void(const BillSummary &)> &take,
                        QString *error)
{
    // The cancelled bills, the collections and the bills of one state.
    db::ReadTransaction one(db::File::Data);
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
    // The cancelled bills, the collections, the bills and the collection
    // rows, from the first statement to the last, read one state.
    db::ReadTransaction one(db::File::Data);
    Lookups lookups;
    if (!readLookups(from, to, true, lookups, &error)) {
        list.error = error;
        return list;
    }
    const QVariantList range{db::isoDate(from), db::isoDate(to)};
    using Kind = DuesListRow::Kind;

    // Bill rows from row 1: reference, date, name, gross, discount, net as
    // stored; the money from the net and the payment.
    int r = 1;
    {
        // In bill-number order, as the statement gives them.
        db::RowReader q(db::File::Data, QString::fromLatin1(BILL_SUMMARIES), range);
        while (q.next()) {
            DuesListRow row;
            row.kind = Kind::Bill;
            for (int i = 0; i < 6; ++i)
                row.stored[i] = storedValue(q, i + 1, list.pool);
            const qlonglong billNo = q.whole(0);
            setRowMoney(row, list.pool, q.value(9), q.value(10), q.value(7), lookups.collected.value(billNo));
            row.cancelled = lookups.cancelled.contains(billNo);
            if (!row.cancelled) {
                list.saleExact += row.payHundredths;
                list.duesExact += row.dueHundredths;
            }
            list.rows.push_back(row);
        }
        if (!q.ok()) {
            list.error = q.error();
            list.rows.clear();
            return list;
        }
        for (DuesListRow &row : list.rows)
            row.row = r++;
        list.billCount = int(list.rows.size());
    }
    if (list.billCount == 0)
        r = 0;

    // Collections of the range: those recorded by collection date, and the
    // dues rows dated in the range. Both reads give: bill, date, own amount,
    // reference, name, gross, discount, net, paid at billing.
    std::vector<Collection> collections;
    for (const char *sql : {RECEIVED_ROWS, DUES_ROWS}) {
        db::RowReader q(db::File::Data, QString::fromLatin1(sql), range);
        while (q.next()) {
            Collection c;
            c.billNo = q.whole(0);
            DuesListRow &row = c.row;
            row.kind = Kind::Collection;
            row.stored[0] = storedValue(q, 3, list.pool);
            row.stored[1] = storedValue(q, 1, list.pool);
            for (int i = 2; i < 6; ++i)
                row.stored[i] = storedValue(q, i + 2, list.pool);
            setRowMoney(row, list.pool, q.value(9), q.value(10), q.value(8), lookups.collected.value(c.billNo));
            row.collectedHundredths = hundredthsOf(q.value(2));
            row.cancelled = lookups.cancelled.contains(c.billNo);
            collections.push_back(c);
        }
        if (!q.ok()) {
            list.error = q.error();
            list.rows.clear();
            return list;
        }
    }
    // The pool is complete: the dates can be looked at for the order.
    for (Collection &c : collections) {
        const StoredValue &d = c.row.stored[1];
        c.date = d.kind == StoredValue::Text ? textOf(d, list.pool) : QStringView();
    }
    std::stable_sort(collections.begin(), collections.end(), [](const Collection &a, const Collection &b) {
        return a.billNo != b.billNo ? a.billNo < b.billNo : a.date < b.date;
    });

    // First TOTAL row and the collection heading.
    {
        DuesListRow total;
        total.row = r + 2;
        total.kind = Kind::SaleTotal;
        list.rows.push_back(total);
        DuesListRow heading;
        heading.row = r + 3;
        heading.kind = Kind::CollectionHeading;
        list.rows.push_back(heading);
        r += 2;
    }

    if (!collections.empty()) {
        r += 2;
        list.rows.reserve(list.rows.size() + collections.size() + 1);
        for (Collection &c : collections) {
            c.row.row = r;
            if (!c.row.cancelled)
                list.receivedExact += c.row.collectedHundredths;
            list.rows.push_back(c.row);
            ++r;
        }
        list.collectionCount = static_cast<int>(collections.size());
    }

    list.grandExact = list.saleExact + list.receivedExact;
    list.lastRow = r + 2;
    DuesListRow total;
    total.row = list.lastRow;
    total.kind = Kind::Total;
    list.rows.push_back(total);
    return list;
}

} // namespace dues
