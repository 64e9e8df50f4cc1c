/*
 * Works out what a bill owes in hundredths and whole rupees, and sums its later collections per
 * bill. billsSelect names the bills in the range, collectedStatements builds the statements over
 * them, and collectedByBill runs each one and adds column 1 into the bill of column 0.
 */
#include "dues/bill_dues.h"

#include "billing/bill_money.h"
#include "common/numbers.h"
#include "data/db.h"
#include "data/row_reader.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>

namespace dues {
namespace {

// The bills the sums are for: a sub-select binding From and To once or
// three times.
QString billsSelect(BillsOf bills, bool collectedInRange)
{
    QString s = bills == BillsOf::Lines ? QStringLiteral("SELECT BILL_NO FROM SALES WHERE BILL_DT BETWEEN ? AND ?")
                                        : QStringLiteral("SELECT BILL_NO FROM DSALE WHERE BILL_DT BETWEEN ? AND ?");
    if (collectedInRange)
        s += QStringLiteral(" UNION SELECT DREC_NO FROM RECEIVE WHERE REC_DT BETWEEN ? AND ?"
                            " UNION SELECT BILL_NO FROM DUES_REC WHERE BILL_DT BETWEEN ? AND ?");
    return s;
}

} // namespace

long long wholeRupees(long long h)
{
    long long q = h / 100;
    const long long r = h % 100;
    // Division truncates toward zero, so r keeps h's sign; halves go to the even rupee: 250 gives
    // 2, 350 gives 4, -350 gives -4.
    if (r > 50 || (r == 50 && q % 2 != 0))
        ++q;
    else if (r < -50 || (r == -50 && q % 2 != 0))
        --q;
    return q;
}

long long hundredthsOf(const QVariant &v)
{
    const auto d = num::strictNumber(v);
    return d ? std::llround(*d * 100) : 0;
}

long long billDues(long long netHundredths, long long payHundredths, long long collectedHundredths)
{
    return wholeRupees(netHundredths - payHundredths - collectedHundredths);
}

QStringList collectedStatements(BillsOf bills, bool collectedInRange)
{
    return billing::collectedStatements(billsSelect(bills, collectedInRange));
}

bool collectedByBill(const QDate &from, const QDate &to, BillsOf bills, bool collectedInRange,
                     QHash<qlonglong, long long> &out, QString *error)
{
    out.clear();
    QVariantList binds;
    // One From/To pair per BETWEEN in billsSelect: one select alone, three with the collections'
    // unions.
    for (int i = 0; i < (collectedInRange ? 3 : 1); ++i)
        binds << db::isoDate(from) << db::isoDate(to);
    for (const QString &sql : collectedStatements(bills, collectedInRange)) {
        db::RowReader q(db::File::Data, sql, binds);
        // A value that is no number adds 0; each row is rounded before it is added.
        while (q.next())
            out[q.whole(0)] += std::llround(num::strictNumber(q.value(1)).value_or(0));
        // The first statement that fails ends the read, and out keeps the sums read so far.
        if (!q.ok()) {
            if (error)
                *error = q.error();
            return false;
        }
    }
    return true;
}

} // namespace dues
