/*
 * Decides whether a bill is cancelled, either in C++ from one line's remark or as SQL text that
 * other statements embed. billCancelled runs the embedded query for one bill number, and it keeps
 * a read failure apart from a plain no.
 */
#include "billing/bill_cancelled.h"

#include "data/db.h"

namespace billing {

bool isCancelledMark(QStringView remark) { return remark.compare(CANCELLED_MARK, Qt::CaseInsensitive) == 0; }

bool isCancelledMark(const QVariant &remark)
{
    return !remark.isNull() && isCancelledMark(QStringView(remark.toString()));
}

QString cancelledBillNumbers()
{
    // The index SALES (RPT_REM, BILL_NO) holds the answer.
    return QStringLiteral("SELECT cancelled_line.BILL_NO FROM SALES cancelled_line WHERE cancelled_line.RPT_REM = ?");
}

QString billCancelledSql(const QString &billNoColumn)
{
    // COALESCE turns a Null from IN, such as a Null bill-number column, into 0. For example, bill
    // 7 with the mark on any of its lines gives 1.
    return QStringLiteral("COALESCE(%1 IN (%2), 0)").arg(billNoColumn, cancelledBillNumbers());
}

std::optional<bool> billCancelled(qint64 billNo, QString *error)
{
    QString err;
    const QVariant found =
        db::scalar(db::File::Data,
                   QStringLiteral("SELECT COUNT(*) FROM (%1) cancelled WHERE cancelled.BILL_NO = ?").arg(cancelledBillNumbers()),
                   {CANCELLED_MARK, billNo}, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    return found.toLongLong() > 0;
}

} // namespace billing
