#include "sales/sales_data.h"

#include "common/quick_date.h"
#include "data/db.h"

#include <QLocale>
#include <QSqlQuery>
#include <cmath>

namespace sales {

std::optional<DateRange> readRange(const QString &fromBox, const QString &toBox)
{
    DateRange r{fromBox, toBox, dateFromBox(fromBox), dateFromBox(toBox)};
    if (!r.from.isValid() || !r.to.isValid())
        return std::nullopt;
    return r;
}

QString reportDate(const QDate &d)
{
    return QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy"));
}

QString shownDate(const QString &stored)
{
    const QDate d = db::fromIsoDate(stored.left(10));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

int64_t toPaise(double rupees) { return std::llround(rupees * 100.0); }

double fromPaise(int64_t paise) { return double(paise) / 100.0; }

int64_t wholeRupees(int64_t paise)
{
    int64_t q = paise / 100;
    int64_t r = paise % 100;
    if (r < 0) {
        r += 100;
        q -= 1;
    }
    if (r > 50 || (r == 50 && (q % 2 != 0)))
        q += 1;
    return q;
}

int64_t percentOf(int64_t paise, double percent)
{
    return int64_t(std::nearbyint(double(paise) * percent / 100.0));
}

QString generalNumber(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    return QString::number(v, 'g', 15);
}

namespace {

int64_t paiseOf(const QVariant &v) { return v.isNull() ? 0 : toPaise(db::number(v)); }

} // namespace

QString linesStatement(const LineFilter &f, QVariantList *bindsOut)
{
    QString sql = QStringLiteral(
        "SELECT BILL_NO, BILL_DT, DREF, WT_NAME, AGE, SEX, DMBN, DUHID, SL, ITEM, QTY, RATE, AMOUNT, DR_NAME, "
        "TEST_PLACE, DISCOUNT, PAYMENT, RPT_REM, D_SALES_PER, CPER FROM SALES WHERE BILL_DT BETWEEN ? AND ?");
    QVariantList binds{db::isoDate(f.from), db::isoDate(f.to)};
    if (f.user) {
        sql += QStringLiteral(" AND USER_NAME = ?");
        binds << *f.user;
    }
    if (f.doctor) {
        sql += QStringLiteral(" AND DR_NAME = ?");
        binds << *f.doctor;
    }
    if (f.trimmedDoctor) {
        sql += QStringLiteral(" AND TRIM(DR_NAME) = ?");
        binds << *f.trimmedDoctor;
    }
    if (f.salesPerson) {
        sql += QStringLiteral(" AND D_SALES_PER = ?");
        binds << *f.salesPerson;
    }
    sql += f.order == LineFilter::ByBill
               ? QStringLiteral(" ORDER BY BILL_DT, CAST(DREF AS REAL), BILL_NO, SL, rowid")
               : QStringLiteral(" ORDER BY BILL_NO, SL, rowid");
    if (bindsOut)
        *bindsOut = binds;
    return sql;
}

bool fetchLines(const LineFilter &f, std::vector<SaleLine> &out, QString *error)
{
    out.clear();
    QVariantList binds;
    const QString sql = linesStatement(f, &binds);
    QString err;
    QSqlQuery q = db::run(db::File::Data, sql, binds, &err);
    if (!q.isActive()) {
        if (error)
            *error = err;
        return false;
    }
    while (q.next()) {
        SaleLine l;
        l.billNo = q.value(0).toLongLong();
        l.billDate = db::text(q.value(1));
        l.dref = db::text(q.value(2));
        l.name = db::text(q.value(3));
        l.age = db::text(q.value(4));
        l.sex = db::text(q.value(5));
        l.mobile = db::text(q.value(6));
        l.uhid = db::text(q.value(7));
        l.sl = q.value(8).toInt();
        l.item = db::text(q.value(9));
        l.qty = db::number(q.value(10));
        l.rate = db::number(q.value(11));
        l.amount = paiseOf(q.value(12));
        l.doctor = db::text(q.value(13));
        l.testPlace = db::text(q.value(14));
        l.discount = paiseOf(q.value(15));
        l.payment = paiseOf(q.value(16));
        l.remark = db::text(q.value(17));
        l.salesPerson = q.value(18);
        l.cper = int(std::nearbyint(db::number(q.value(19))));
        out.push_back(std::move(l));
    }
    return true;
}

std::vector<Bill> groupBills(const std::vector<SaleLine> &lines)
{
    std::vector<Bill> bills;
    for (const SaleLine &l : lines) {
        if (bills.empty() || bills.back().billNo != l.billNo) {
            Bill b;
            b.billNo = l.billNo;
            b.dref = l.dref;
            b.salesPerson = l.salesPerson.isNull() ? QStringLiteral(" ") : l.salesPerson.toString();
            b.remark = l.remark;
            b.cancelled = l.cancelled();
            bills.push_back(std::move(b));
        }
        Bill &b = bills.back();
        b.billDate = l.billDate;
        b.name = l.name;
        b.ageSex = l.age.trimmed() + QLatin1Char(' ') + l.sex;
        b.mobile = l.mobile;
        b.uhid = l.uhid;
        b.doctor = l.doctor;
        b.discount = b.cancelled ? 0 : l.discount;
        b.payment = b.cancelled ? 0 : l.payment;
        const int64_t amount = (b.cancelled || l.cancelled()) ? 0 : l.amount;
        b.amount += amount;
        if (l.outside())
            b.outside += amount;
        b.lines.push_back(l);
    }
    return bills;
}

QString receiptsStatement()
{
    return QStringLiteral("SELECT DREF, REC_DT, NAME, DUES_RECE FROM RECEIVE WHERE REC_DT BETWEEN ? AND ? "
                          "ORDER BY REC_DT, rowid");
}

bool fetchReceipts(const QDate &from, const QDate &to, std::vector<Receipt> &out, QString *error)
{
    out.clear();
    QString err;
    QSqlQuery q = db::run(db::File::Data, receiptsStatement(), {db::isoDate(from), db::isoDate(to)}, &err);
    if (!q.isActive()) {
        if (error)
            *error = err;
        return false;
    }
    while (q.next())
        out.push_back({db::text(q.value(0)), db::text(q.value(1)), db::text(q.value(2)), paiseOf(q.value(3))});
    return true;
}

} // namespace sales
