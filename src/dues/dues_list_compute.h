#pragma once
// The dues list: the bill summaries of a date range with what was paid on each
// bill and what is still due, then the dues collected in the range, with
// their totals; laid out row by row as the dues list grid shows it.
#include "dues/bill_dues.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

namespace dues {

// Headings of the grid's columns 1 to 11.
QStringList duesListHeadings();

// Grid columns.
enum DuesCol {
    COL_REF = 1, COL_DATE, COL_NAME, COL_GROSS, COL_DISCOUNT, COL_NET,
    COL_PAYMENT, COL_DUES, COL_SALE, COL_DUES_REC, COL_REFUND, DUES_COLS
};

inline const QString CANCELLED = QStringLiteral("CANCELLED");

// A value of the list as stored, kept as read until it is shown: Null, a
// whole number, a number, or a text held in the list's text pool.
struct StoredValue {
    enum Kind : quint8 { Null, Whole, Real, Text };
    Kind kind = Null;
    quint32 length = 0;   // Text: its length in the pool
    union {
        qint64 whole = 0;
        double real;
        quint64 at;       // Text: where it starts in the pool
    };
};

// One grid row of the list. Its figures stay numbers; the text of a cell is
// made when the grid shows it (DuesList::text).
struct DuesListRow {
    enum class Kind : quint8 { Bill, Collection, SaleTotal, CollectionHeading, Total };
    int row = 0;
    Kind kind = Kind::Bill;
    bool cancelled = false;
    // Bill and collection rows: columns 1 to 6 as stored (reference, date,
    // name, gross, discount, net) ...
    StoredValue stored[6];
    // ... and to the paisa: paid, due, paid at billing (bill rows) and the
    // collection's own amount (collection rows).
    long long paidHundredths = 0, dueHundredths = 0, payHundredths = 0, collectedHundredths = 0;
};

struct DuesList {
    QString error;                     // a read that failed; nothing else is then valid
    std::vector<DuesListRow> rows;     // in grid-row order
    QString pool;                      // the rows' stored texts
    int lastRow = 0;                   // the final TOTAL row
    int billCount = 0;
    int collectionCount = 0;
    // The totals to the paisa, as the list shows and prints them: paid at
    // billing and due over the bill rows (each bill once), each collection
    // row's own amount, and the first and the third added.
    long long saleExact = 0, duesExact = 0, receivedExact = 0, grandExact = 0;
    bool ok() const { return error.isEmpty(); }

    // The text of column c (0 to 11) of rows[i]; column 0 holds the row's
    // number as the grid numbers its rows (" 12"). Amounts show to the
    // paisa in their plain form ("499.75", "500"); a cancelled bill's dues
    // "CANCELLED".
    QString text(size_t i, int c) const;
    // Every column of rows[i].
    QStringList cells(size_t i) const;
};

// What is paid on a bill and what it still owes, in whole rupees (the rule of
// dues/bill_dues.h: each part whole, the dues the net less the others).
// A bill's money in hundredths (paise), shown in whole rupees: each figure is
// brought to whole rupees once, from its exact value (billDues).
struct BillMoney {
    long long netHundredths = 0;        // NET_AMOUNT
    long long discountHundredths = 0;   // the discount in rupees (billing/bill_money.h)
    long long payHundredths = 0;        // paid at billing
    long long receivedHundredths = 0;   // collections after billing (RECEIVE and DUES_REC), all dates
    long long pay() const { return wholeRupees(payHundredths); }
    long long paid() const { return wholeRupees(payHundredths + receivedHundredths); }
    long long due() const { return billDues(netHundredths, payHundredths, receivedHundredths); }
    long long paidExact() const { return payHundredths + receivedHundredths; }
    long long dueExact() const { return netHundredths - payHundredths - receivedHundredths; }
};

// A bill summary (DSALE row) of the range with its money; DISCOUNT holds the
// discount in rupees.
struct BillSummary : BillMoney {
    QVariant BILL_NO, DREF, BILL_DT, NAME, GROSS, DISCOUNT, NET_AMOUNT, PAYMENT, amt_refund;
    bool cancelled = false;   // cancelled (billing/bill_cancelled.h)
};

// The range's bill summaries in bill-number order, one at a time; false with
// `error` set when the read failed.
bool forEachBillSummary(const QDate &from, const QDate &to, const std::function<void(const BillSummary &)> &take,
                        QString *error);
// The same as a list; `error` set when the read failed.
std::vector<BillSummary> readBillSummaries(const QDate &from, const QDate &to, QString *error);

// Reads the data database and lays the list out. Cancelled bills show
// "CANCELLED" as their dues and count in no total.
DuesList computeDuesList(const QDate &from, const QDate &to);

// The statements computeDuesList() runs, with their bound values (for the
// benchmarks).
std::vector<std::pair<QString, QVariantList>> duesListStatements(const QDate &from, const QDate &to);

// A stored value as the list shows it: numbers in their plain form, ISO dates
// as dd/MM/yyyy, Null as the empty text.
QString plainText(const QVariant &value);

} // namespace dues
