#pragma once
// What the report list finds for a key: the bill lines (SALES) and the saved
// reports (PER_DT results, PERG_DT descriptive, PERH_DT histopathology) of
// every visit under a reference number, a bill number, a patient name or a
// mobile number, newest visit first. Each listed row keeps the keys of its
// own visit, so reopening and deleting act on exactly that visit.
//
// Also the two deletes of the list: one listed report, and a whole bill.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>
#include <utility>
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
    // A report's own: the name its first line shows (its bill's patient,
    // else the name saved) and the identity of the bill a descriptive or
    // histopathology report keeps (0: none known).
    QString name;
    qint64 billId = 0;
    // A descriptive or histopathology report's every stored row as listed
    // (a digest of them): what its delete compares with what is stored then.
    QByteArray content;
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

// The statements fillReportList runs for a key box's text, with their
// values (for the benchmarks): the bills, then the saved reports (of a bill
// number, its results only).
std::vector<std::pair<QString, QVariantList>> reportListStatements(ListKey key, const QString &text);

// Why the text typed in a key box is not searched: a reference or bill
// number that is not a number at all ("12A", "ABC"). Empty when it is
// searched, or when it is a number the search passes over silently (empty,
// 0 or below).
QString searchKeyProblem(ListKey key, const QString &text);

// A search listed in steps, newest rows first, for the operator to see the
// first rows at once: each step reads the rows of the next (older) days of
// its section and ends its statements before it returns, so nothing is kept
// open between steps. Together the steps list exactly what fillReportList
// lists. The name, mobile and reference keys are read day by day; the bill
// number lists everything in the first step.
class ListSearch {
public:
    ListSearch(ListKey key, const QString &text);

    struct Step {
        std::vector<ListRow> rows;   // to append after the rows listed so far
        bool replace = false;        // true: `rows` is the whole listing instead
    };
    // The next rows: at least `wanted` of them unless the listing ends. A
    // failed read ends the search with error() set and no rows.
    Step next(int wanted);

    bool done() const { return m_done; }
    bool searched() const { return m_searched; }
    // Whether the bill section is complete, and whether it has rows.
    bool billsKnown() const { return m_billsKnown; }
    bool billsFound() const { return m_billsFound; }
    const QString &error() const { return m_error; }

private:
    enum class Part { Bills, Reports, Finished };
    struct SortKey {
        QDate date;
        qint64 billNo = 0;
        qint64 refNumber = 0;
    };
    bool readDays(int wanted, std::vector<ListRow> &out);
    bool inOrder(int section, const SortKey &first, const SortKey &last);

    ListKey m_key;
    QString m_text;
    QVariant m_value;         // the bills' key
    QVariant m_reportValue;   // the reports' key
    bool m_paged = false;
    bool m_done = false;
    bool m_searched = false;
    bool m_billsKnown = false;
    bool m_billsFound = false;
    bool m_disordered = false;
    bool m_reportsListed = false;
    Part m_part = Part::Bills;
    std::optional<QString> m_before;           // the days read so far start here
    std::optional<SortKey> m_lastListed[2];    // each section's last visit listed
    QString m_error;
};

// The section headings of column 3.
inline const QString BILL_DETAILS = QStringLiteral("BILL DETAILS");
inline const QString REPORT_DETAILS = QStringLiteral("REPORT DETAILS");

// Deletes exactly the report a listed row shows from its own table, in one
// transaction: results of its visit and test key, or the descriptive or
// histopathology report of its reference number, date and kind, and only as
// it was listed: read again inside the transaction, the report deleted or
// changed on another counter since (its name, description, user or time; a
// descriptive or histopathology report also any box or line it stores), or
// a text report now of another bill, is not deleted (Refused, `message`
// says why). Other rows (bills, headings): Deleted, nothing removed.
struct ListedDelete {
    enum Kind { Deleted, Refused, Failed } kind = Failed;
    int removed = 0;   // Deleted: the rows removed
    QString message;   // Refused: what the operator is told; Failed: why
};
ListedDelete deleteListedReport(const ListRow &row);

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
