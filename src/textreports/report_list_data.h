#pragma once
// What the report list finds for a key: the bill lines (SALES) and the saved
// reports (PER_DT results, PERG_DT descriptive, PERH_DT histopathology) of
// every visit under a reference number, a bill number, a patient name or a
// mobile number, newest visit first. Each listed row keeps the keys of its
// own visit, so reopening and deleting act on exactly that visit.
//
// Also the two deletes of the list: one listed report, and a whole bill.
#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

namespace textreports {

// Where a listed row comes from.
enum class ListSource { Heading, Bill, Results, Descriptive, Histopathology };

struct ListRow {
    // Cells 1 to 8 of the grid (0 unused): REF_NO, DATE, NAME, TYPE,
    // DESCRIPTION, USER NAME, TIME, BILL NO.
    std::array<QString, 9> cells;
    ListSource source = ListSource::Heading;
    // The row's visit, shown or not.
    QString refNo;     // reference number as text
    QDate date;        // bill date or reporting date
    QVariant refStored, dateStored;   // REF_NO/DREF and the date as stored
    qint64 billNo = 0; // 0: none (descriptive and histopathology reports)
    QString kind;      // billed test (ITEM) or report kind (PAD)
    int testKey = 0;   // results: the test key (TS_CODE's number)
};

enum class ListKey { Reference, BillNo, Name, Mobile };

struct ListFill {
    std::vector<ListRow> rows;   // headings included
    bool billsFound = false;     // the bill section has rows
    bool searched = false;       // false: the key was not searched (reference or bill number not above 0)
    QString error;               // a read failed: the reason (rows then empty)
};

// The fill of one key box. The reference and bill number keys search only a
// whole number above 0 (nothing else is searched); the name is matched whole,
// ignoring case and blanks at its ends; the mobile number lists bills only.
ListFill fillReportList(ListKey key, const QString &text);

// The section headings of column 3.
inline const QString BILL_DETAILS = QStringLiteral("BILL DETAILS");
inline const QString REPORT_DETAILS = QStringLiteral("REPORT DETAILS");

// Deletes exactly the report a listed row shows from its own table, in one
// transaction: results of its visit and test key, or the descriptive or
// histopathology report of its reference number, date and kind. Returns the
// rows removed, or -1 with `error` set. Other rows (bills, headings): 0.
int deleteListedReport(const ListRow &row, QString *error);

// The bill delete: the bill number must be a whole number above 0.
enum class BillDeleteOutcome { Deleted, NotFound, Refused, Failed };
struct BillDelete {
    BillDeleteOutcome outcome = BillDeleteOutcome::Failed;
    QString message;   // what the operator is told
};
// Checks the typed bill number; a refusal holds its message.
BillDelete checkBillNo(const QString &typed, qint64 *billNo);
// SALES, DSALE, PER_DT and DNOTE_PER rows of the bill, in one transaction.
// RECEIVE, PERG_DT and PERH_DT stay.
BillDelete deleteBillData(qint64 billNo);

} // namespace textreports
