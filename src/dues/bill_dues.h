#pragma once
// What a bill still owes, by one rule for every report that shows it (the
// dues list, its print and the sales workbooks) and as the bill screens keep
// it: the net amount less the amount paid at billing and the later
// collections, exact in hundredths (paise), brought to whole rupees once (a
// half going to the even rupee) where a report shows whole rupees.
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

namespace dues {

// Whole rupees of an amount in hundredths, a half going to the even rupee.
long long wholeRupees(long long hundredths);
// A stored amount in hundredths; Null or no number gives 0.
long long hundredthsOf(const QVariant &v);

// The dues of a bill in whole rupees.
long long billDues(long long netHundredths, long long payHundredths, long long collectedHundredths);

// Which bills a collection sum is wanted for: those dated in the range in
// the bill lines (SALES) or in the bill summaries (DSALE); with
// `collectedInRange` also the bills of the collections made in the range.
enum class BillsOf { Lines, Summaries };

// What was collected after billing on those bills, whatever its date, by
// the rule of billing/bill_money.h, summed once per bill in hundredths. False with `error` when they cannot be read.
bool collectedByBill(const QDate &from, const QDate &to, BillsOf bills, bool collectedInRange,
                     QHash<qlonglong, long long> &out, QString *error);

// A collection (RECEIVE r0) named as its bill stands now (DSALE d): the
// reference and name a correction gave the bill, the collection's own when
// its bill is gone.
// (Literals, so that statements are put together at compile time.)
#define DUES_COLLECTIONS_WITH_BILL_SQL "RECEIVE r0 LEFT JOIN DSALE d ON d.BILL_NO = r0.DREC_NO"
#define DUES_COLLECTION_REF_SQL "COALESCE(d.DREF, r0.DREF)"
#define DUES_COLLECTION_NAME_SQL "COALESCE(d.NAME, r0.NAME)"

// The statements collectedByBill() runs, with their bound values (for the
// benchmarks).
QStringList collectedStatements(BillsOf bills, bool collectedInRange);

} // namespace dues
