#include "billing/bill_as_loaded.h"

#include "billing/bill_arithmetic.h"
#include "billing/bill_cancelled.h"
#include "data/db.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace billing {
namespace {

const QChar SEP(0x1f);

bool readRows(const QString &table, const QString &sql, qint64 billNo, QStringList *out, QString *error)
{
    QString err;
    QSqlQuery q = db::run(db::File::Data, sql, {billNo}, &err);
    if (!q.isActive()) {
        if (error)
            *error = err;
        return false;
    }
    while (q.next())
        out->append(storedRowText(q, table));
    if (q.lastError().isValid()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

// The tests of a bill: name, quantity, rate and amount of each line, sorted.
QStringList testsOf(const LoadedBill &b)
{
    QStringList out;
    for (const BillLine &l : b.lines)
        out << QStringList{l[COL_TEST_NAME], l[COL_QTY], l[COL_RATE], l[COL_AMOUNT]}.join(SEP);
    out.sort();
    return out;
}

bool sameMoney(const LoadedBill &a, const LoadedBill &b)
{
    const BillFigures x = a.figures(), y = b.figures();
    return x.gross == y.gross && x.net == y.net && x.charge == y.charge && x.paid == y.paid && a.DISCP == b.DISCP;
}

bool sameDetails(const LoadedBill &a, const LoadedBill &b)
{
    return a.WT_NAME == b.WT_NAME && a.S_NAME == b.S_NAME && a.AGE == b.AGE && a.SEX == b.SEX && a.DUHID == b.DUHID
           && a.DMBN == b.DMBN && a.DR_NAME == b.DR_NAME && a.DSAMP == b.DSAMP && a.D_SALES_PER == b.D_SALES_PER
           && a.M_DT == b.M_DT;
}

QString collectedText(const LoadedBill &b) { return amountText(fromPaise(b.figures().collected)); }

// The checks both kinds share: the bill read again, gone, replaced by
// another one or cancelled.
bool foundAgain(const LoadedBill &loaded, const QString &nothingDone, AsLoaded &r)
{
    r.now = loadBillByNumber(loaded.BILL_NO);
    if (r.now.status == LoadStatus::Failed) {
        r.failed = true;
        r.why = r.now.error;
        return false;
    }
    if (r.now.status == LoadStatus::NotFound) {
        r.why = QStringLiteral("BILL NO %1 (%2) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS LOADED: %3")
                    .arg(QString::number(loaded.BILL_NO), loaded.WT_NAME.trimmed(), nothingDone);
        return false;
    }
    if (!sameBill(loaded, r.now.bill)) {
        const LoadedBill &other = r.now.bill;
        r.why = QStringLiteral("BILL NO %1 (%2) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS LOADED, AND ITS NUMBER NOW "
                               "BELONGS TO ANOTHER BILL (%3, REF NO %4): %5")
                    .arg(QString::number(loaded.BILL_NO), loaded.WT_NAME.trimmed(), other.WT_NAME.trimmed(),
                         other.DREF.trimmed(), nothingDone);
        r.now = LoadResult{};   // not this bill: nothing of it is shown
        return false;
    }
    if (r.now.bill.cancelled && !loaded.cancelled) {
        r.why = QStringLiteral("THIS BILL WAS CANCELLED ON ANOTHER COUNTER: ") + nothingDone;
        return false;
    }
    return true;
}

QString collectedMessage(const LoadedBill &loaded, const LoadedBill &now, const QString &nothingDone)
{
    return QStringLiteral("WHAT WAS COLLECTED ON THIS BILL CHANGED ON ANOTHER COUNTER SINCE IT WAS LOADED (COLLECTED "
                          "THEN %1, NOW %2): %3. THE BILL IS SHOWN AS NOW STORED")
        .arg(collectedText(loaded), collectedText(now), nothingDone);
}

} // namespace

QString storedRowText(const QSqlQuery &q, const QString &table)
{
    const QSqlRecord rec = q.record();
    const int remark = table == QLatin1String("SALES") ? rec.indexOf(QStringLiteral("RPT_REM")) : -1;
    QStringList cells{table};
    for (int i = 0; i < rec.count(); ++i) {
        if (i != remark) {
            cells << db::text(q.value(i));
            continue;
        }
        cells << (isCancelledMark(q.value(i)) ? CANCELLED_MARK : QString());
    }
    return cells.join(SEP);
}

bool readCollectionRows(qint64 billNo, QStringList *out, QString *error)
{
    QStringList rows;
    const bool ok = readRows(QStringLiteral("RECEIVE"), QStringLiteral("SELECT * FROM RECEIVE WHERE DREC_NO = ?"),
                             billNo, &rows, error)
                    && readRows(QStringLiteral("DUES_REC"), QStringLiteral("SELECT * FROM DUES_REC WHERE BILL_NO = ?"),
                                billNo, &rows, error);
    rows.sort();
    *out = rows;
    return ok;
}

bool sameBill(const LoadedBill &loaded, const LoadedBill &now)
{
    if (loaded.BILL_NO != now.BILL_NO || loaded.DREF != now.DREF || loaded.BILL_DT != now.BILL_DT)
        return false;
    // A name corrected on another counter keeps the bill's UHID.
    const QString uhid = loaded.DUHID.trimmed();
    return loaded.WT_NAME == now.WT_NAME || (!uhid.isEmpty() && uhid == now.DUHID.trimmed());
}

AsLoaded findAsLoaded(const LoadedBill &loaded, const QString &nothingDone)
{
    AsLoaded r;
    if (!foundAgain(loaded, nothingDone, r))
        return r;
    const LoadedBill &now = r.now.bill;
    if (now.storedCollections != loaded.storedCollections) {
        r.why = collectedMessage(loaded, now, nothingDone);
        return r;
    }
    if (now.storedLines == loaded.storedLines)
        return r;
    QStringList what;
    if (testsOf(now) != testsOf(loaded))
        what << QStringLiteral("ITS TESTS");
    if (!sameMoney(now, loaded))
        what << QStringLiteral("ITS AMOUNTS");
    if (!sameDetails(now, loaded) || what.isEmpty())
        what << QStringLiteral("ITS PATIENT OR DOCTOR DETAILS");
    r.why = QStringLiteral("THIS BILL WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS LOADED (%1): %2. THE BILL IS "
                           "SHOWN AS NOW STORED")
                .arg(what.join(QStringLiteral(", ")), nothingDone);
    return r;
}

AsLoaded findMoneyAsLoaded(const LoadedBill &loaded, const QString &nothingDone)
{
    AsLoaded r;
    if (!foundAgain(loaded, nothingDone, r))
        return r;
    const LoadedBill &now = r.now.bill;
    const QString dueNow = amountText(fromPaise(now.figures().due()));
    if (now.storedCollections != loaded.storedCollections)
        r.why = QStringLiteral("THIS BILL WAS COLLECTED ON ANOTHER COUNTER MEANWHILE: %1. IT IS SHOWN AGAIN AS NOW "
                               "STORED (DUE NOW %2)")
                    .arg(nothingDone, dueNow);
    else if (now.figures().net != loaded.figures().net || now.figures().paid != loaded.figures().paid)
        r.why = QStringLiteral("THIS BILL WAS CHANGED ON ANOTHER COUNTER MEANWHILE: %1. IT IS SHOWN AGAIN AS NOW "
                               "STORED (DUE NOW %2)")
                    .arg(nothingDone, dueNow);
    return r;
}

} // namespace billing
