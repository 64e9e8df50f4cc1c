/*
 * Works out the bill and reference numbers that the new-bill screen proposes, and checks typed
 * references and UHIDs against stored rows. BILLGEON reads the next bill number first. It then
 * walks reference numbers upward from one past the highest stored one until refNoHolder finds
 * nothing holding the candidate on the day the bill is saved under. Every existence check goes
 * through foundOrUnread, which turns a failed read into a "found" answer plus an error text, so a
 * database fault never makes a number look free. The holder statements are built once and kept in
 * a function-local static.
 */
#include "billing/numbering.h"

#include "common/numbers.h"
#include "common/quick_date.h"
#include "common/text.h"

#include "data/db.h"
#include "data/read_fault.h"
#include "data/settings.h"

#include <limits>

namespace billing {

QDate billDate(const QString &text) { return dateFromBox(text); }

QDate savedBillDay(const QString &text)
{
    const QDate d = billDate(text);
    // An unparseable date box falls back to today, so nextFreeRefNo still has a day to test.
    // nextRefNo with a daily reset returns 1 for the same text instead.
    return d.isValid() ? d : QDate::currentDate();
}

bool parseBillNo(const QString &text, qint64 *out)
{
    // Digits only: a sign, point or exponent is no bill number.
    const QString t = text.trimmed();
    // Texts such as "-5", "1.0" or "1e3" are refused here, whatever boxNumber would make of them.
    // A blank text passes this loop and is left to boxNumber.
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const auto n = num::boxNumber(t, BILL_NO_BOX, nullptr, std::nullopt);
    // A null result means boxNumber refused the text, and *out is then left as it was.
    if (!n)
        return false;
    if (out)
        *out = static_cast<qint64>(*n);
    return true;
}

qint64 nextFreeBillNo(QString *error)
{
    const QVariant v = db::scalar(db::File::Data, QString::fromLatin1(HIGHEST_BILL_NO_SQL), {}, error);
    const qint64 highest = v.isNull() ? 0 : v.toLongLong();
    // An empty table gives a NULL maximum, read as 0, so the first bill is 1. A negative highest,
    // such as -7, also restarts at 1. A failed read lands here too, so callers must go by error
    // and not by the number.
    return highest < 0 ? 1 : highest + 1;
}

qint64 nextRefNo(const QString &billDateText, int D_REF_DT, QString *error)
{
    QVariant v;
    if (D_REF_DT < 1) {
        // "+ 0" drops DREF's collation so that the expression index serves the maximum.
        v = db::scalar(db::File::Data, QString::fromLatin1(HIGHEST_REF_NO_SQL), {}, error);
    } else {
        const QDate d = billDate(billDateText);
        // Without a parseable date there is no day to count within, so numbering starts at 1.
        if (!d.isValid())
            return 1;
        v = db::scalar(db::File::Data, QString::fromLatin1(HIGHEST_REF_NO_OF_DAY_SQL), {db::isoDate(d)}, error);
    }
    const qint64 highest = v.isNull() ? 0 : v.toLongLong();
    return highest < 0 ? 1 : highest + 1;
}

qint64 nextFreeRefNo(const QString &billDateText, int D_REF_DT, QString *error, qint64 heldBillId)
{
    QString err;
    qint64 ref = nextRefNo(billDateText, D_REF_DT, &err);
    const QDate day = savedBillDay(billDateText);
    // Candidates are tried in turn: if 41 is taken and 42 is free, the result is 42. refNoTaken
    // reports a failed read as taken, so the second isEmpty check stops the loop instead of
    // letting it climb forever on a broken read.
    while (err.isEmpty() && refNoTaken(QString::number(ref), day, &err, heldBillId) && err.isEmpty())
        ++ref;
    if (!err.isEmpty() && error)
        *error = err;
    // After an error this is only the last candidate tried, and it means nothing.
    return ref;
}

NextNumbers BILLGEON(const QString &billDateText, int D_REF_DT)
{
    NextNumbers n;
    QString err;
    n.billNo = nextFreeBillNo(&err);
    // The reference is looked up only after the bill-number read succeeded, so err carries at most
    // the first failure.
    if (err.isEmpty())
        n.refNo = nextFreeRefNo(billDateText, D_REF_DT, &err);
    if (!err.isEmpty())
        n.error = db::errorMessage(err);
    return n;
}

NextNumbers BILLGEON(const QString &billDateText) { return BILLGEON(billDateText, settings().D_REF_DT); }

namespace {

// Whether the look-up finds a row; a read that failed counts as found, with
// `error` naming the file and the fault.
bool foundOrUnread(const QString &sql, const QVariantList &binds, QString *error)
{
    QString err;
    // A wait cancelled or run out is told as such, not as a faulty file.
    const db::ReadWatch watch;
    const QVariant v = db::scalar(db::File::Data, sql, binds, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = db::readFailure(db::File::Data, watch, err);
        // A failed read counts as found, so callers treat the value as taken and never as free.
        return true;
    }
    return v.isValid();
}

} // namespace

bool refNoTaken(const QString &ref, const QString &billDateText, QString *error, qint64 heldBillId)
{
    const QDate d = billDate(billDateText);
    // An unparseable date makes the reference free here, unlike savedBillDay, which would test
    // today.
    if (!d.isValid())
        return false;
    return refNoTaken(ref, d, error, heldBillId);
}

bool refNoTaken(const QString &ref, const QDate &day, QString *error, qint64 heldBillId)
{
    return refNoHolder(ref, day, error, heldBillId) != RefHolder::None;
}

const QStringList &refNoHolderStatements()
{
    // A descriptive or histopathology report saved under the reference that
    // day is another visit's unless it is the held bill's own: of one of its
    // tests, dated from its day as stored on, before a later bill under the
    // reference carries that test (the reports that go where the bill goes).
    static const QStringList statements = [] {
        // This statement compares DREF as text with the reference as typed, so "042" and "42"
        // differ. The report statements compare numbers.
        QStringList out{QStringLiteral("SELECT 1 FROM SALES WHERE DREF = ? AND BILL_DT = ? AND %1 LIMIT 1")
                            .arg(QLatin1String(NOT_OF_HELD_BILL_SQL))};
        for (const char *table : {"PERG_DT", "PERH_DT"})
            out << QStringLiteral("SELECT 1 FROM %1 r WHERE r.REF_NO = ? AND r.REC_DT = ? AND NOT EXISTS "
                                  "(SELECT 1 FROM DSALE h WHERE h.rowid = ? AND CAST(h.DREF AS INTEGER) = ? "
                                  "AND h.BILL_DT <= r.REC_DT AND EXISTS (SELECT 1 FROM SALES hs WHERE "
                                  "hs.BILL_NO = h.BILL_NO AND hs.ITEM = r.PAD) AND NOT EXISTS (SELECT 1 FROM "
                                  "SALES s WHERE CAST(s.DREF AS INTEGER) + 0 = r.REF_NO AND s.ITEM = r.PAD "
                                  "AND s.BILL_DT > h.BILL_DT AND s.BILL_DT <= r.REC_DT AND s.BILL_NO <> "
                                  "h.BILL_NO)) LIMIT 1")
                       .arg(QLatin1String(table));
        return out;
    }();
    return statements;
}

RefHolder refNoHolder(const QString &ref, const QDate &day, QString *error, qint64 heldBillId)
{
    const QStringList &statements = refNoHolderStatements();
    const QString iso = db::isoDate(day);
    QString err;
    // The binds follow the placeholders in order: reference, ISO day, then the held bill's
    // identity for NOT_OF_HELD_BILL_SQL.
    if (foundOrUnread(statements[0], {ref, iso, heldBillId}, &err)) {
        if (error && !err.isEmpty())
            *error = err;
        // A failed read gives Unread rather than Bill, so callers can tell a fault from a clash.
        return err.isEmpty() ? RefHolder::Bill : RefHolder::Unread;
    }
    qint64 number = 0;
    // A reference that is not a bill number, such as "A12", cannot be a report's number, so only
    // the bill check applies to it.
    if (!parseBillNo(ref, &number))
        return RefHolder::None;
    for (qsizetype i = 1; i < statements.size(); ++i) {
        // The number is bound twice: once for r.REF_NO and once for the held bill's DREF inside
        // the NOT EXISTS.
        if (foundOrUnread(statements[i], {number, iso, heldBillId, number}, &err)) {
            if (error && !err.isEmpty())
                *error = err;
            return err.isEmpty() ? RefHolder::Report : RefHolder::Unread;
        }
    }
    return RefHolder::None;
}

bool uhidTaken(const QString &uhid, QString *error, qint64 heldBillId)
{
    const QString u = uhid.trimmed();
    // A blank UHID is never taken, so an empty box passes without a read.
    if (u.isEmpty())
        return false;
    return foundOrUnread(QStringLiteral("SELECT 1 FROM SALES WHERE TRIM(DUHID) = ? AND %1 LIMIT 1")
                             .arg(QLatin1String(NOT_OF_HELD_BILL_SQL)),
                         {u, heldBillId}, error);
}

QString BAR_CODE_CAL(const QString &txtkot, const QString &TXTRDT, const QString &TXTREF, const QTime &now,
                     double D_BARCODE_EN)
{
    // D_BARCODE_EN must lie above 0 and at most 1. Values such as 0.5 and 1 build a code; 0 and 2
    // return an empty text.
    if (D_BARCODE_EN <= 0 || D_BARCODE_EN > 1)
        return {};
    using txt::trimLeft;
    // The positions assume dd/MM/yyyy: characters 0-1 give the day, 3-4 the month and the last
    // four the year, so the separators are dropped.
    return txtkot.trimmed() + trimLeft(TXTRDT.left(2)) + trimLeft(TXTRDT.mid(3, 2)) + trimLeft(TXTRDT.right(4))
           + TXTREF.trimmed() + now.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace billing
