#pragma once
// A billed visit read for the result screen. One call reads the visit's bill
// lines, its header, dues and message, its report notes, the entries of the
// print-choice list and the rows of the result grid (built from the test
// catalogue, with the results saved earlier put back) into a value; the
// screen then writes that value into its boxes and grid in one go.
//
// Nothing here touches a widget or a process-wide value: a failed read leaves
// the screen exactly as it was.
#include "data/db.h"
#include "results/visit_bill.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <array>
#include <optional>
#include <vector>

class FlexGrid;

namespace visitload {

// How the visit is looked for.
enum class Trigger {
    Reference,   // TXTREF left: the reference number among the bills of the reporting date
    Card         // Enter in TXTCARD: the newest bill carrying the card/UHID
};

struct Request {
    Trigger trigger = Trigger::Reference;
    QString refText;      // TXTREF as typed (reference trigger)
    QString reportDate;   // TXTRDT "dd/MM/yyyy" (reference trigger)
    QString cardText;     // TXTCARD as typed (card trigger)
    QString curTestName;  // CUR_TEST_NAME as the load finds it
};

// Result grid columns as the load fills them (column 0 numbers the rows).
enum GridColumn {
    COL_DESCRIPTION = 1,
    COL_METHOD = 2,
    COL_VALUE = 3,
    COL_RANGE = 4,
    COL_T_TYPE = 5,
    COL_F_TYPE = 6,
    COL_S_TYPE = 7,
    COL_TS_CODE = 8,
    COL_GROUP_CODE = 9,
    COL_T_CODE = 10,
    COL_TS_TYPE = 11,
    COL_DLINE = 12,
    COL_FLAG = 13,
    COL_RPT_NM = 14,
    GRID_COLS = 15
};

struct GridRow {
    std::array<QString, GRID_COLS> cells;   // [0] unused
    bool outOfRange = false;                // saved out of range: value cell red and bold
    qint64 lineId = 0;                      // the bill line the row was loaded for (0: none)
};

// One entry of the print-choice list RLIST.
struct PrintChoice {
    QString text;        // ITEM + " : " + RPT_REM + " " + group code + " " + test code
    QString testCode;    // the line's TS_CODE
    QString groupCode;   // the line's TEST_GROUP_CODE
    qint64 lineId = 0;   // the line's identity on the bill (0: none)
};

// Who the loaded visit is: the saves and the print key their rows by it.
struct VisitIdentity {
    QString refText;           // DREF as stored
    std::optional<qint64> refNo;   // DREF as a whole number (none when it is not one)
    qint64 billNo = 0;
    QDate billDate;
    qint64 billId = 0;         // the bill's identity, its DSALE row id (0: the bill has no DSALE row)
    QString card;              // DUHID
};

// The screen's boxes as the load leaves them.
struct Header {
    QString TXTREF;            // the reference number as typed, or the bill's DREF (card)
    QString TXTRDT;            // bill date dd/MM/yyyy
    QString TXT_QR_IMG;
    QString CTM;               // bill time
    QString txtmr;
    QString txtname;
    QString txtage;
    QString txtyfm;
    QString TXTDR;             // also DR_TEXT
    QString TXTINV;
    QString TXTCARD;
    QString txtmob;            // leading blanks removed
    QString TXTBILL;
    QString TXT_SALES_PER;     // one blank when none is stored
    QString TXT_MSG;
    qint64 dues = 0;           // DUE_AMT rounded, a half to even
    std::optional<QString> TXTSPECI;   // from saved results; none: the box keeps its text
};

using NoteLines = std::array<QString, 10>;

struct Visit {
    VisitIdentity identity;
    Header header;
    NoteLines noteLines;       // NOTE_LINE1..NOTE_LINE10
    NoteLines noteBoxes;       // the notes window's boxes TXTNT1..TXTNT10
    std::optional<NoteLines> savedNotes;   // DNOTE_PER's lines as read (none: no row)
    std::vector<PrintChoice> printChoices;
    std::vector<GridRow> rows; // grid rows 1..n (rows[0] is grid row 1); the last one is "END"
    QString curTestName;       // CUR_TEST_NAME after the load
    // The bill as the load read it (its header and test lines), and whether
    // a saved header (title, age, unit and sex) was put back over its header.
    results::BillAsShown billShown;
    bool savedHeaderPut = false;
    // The visit's saved result rows as the load read them (PER_DT's columns).
    std::vector<QVariantList> savedRows;
};

enum class Outcome {
    NotStarted,   // the reference number is not above 0: nothing is looked up
    NotFound,     // no bill line: nothing to show, no message
    Cancelled,    // "THIS BILL IS CANCELLED , YOU CAN NOT PRINT REPORT"
    Loaded,
    Failed        // the database could not be read: "ERROR " and the reason
};

struct LoadResult {
    Outcome outcome = Outcome::NotFound;
    QString error;   // Failed: why
    Visit visit;     // Loaded: the whole visit
};

inline const QString CANCELLED_MESSAGE = QStringLiteral("THIS BILL IS CANCELLED , YOU CAN NOT PRINT REPORT");

// Reads the visit the request names.
LoadResult readVisit(const Request &request);

// The dues of bill `billNo` as they stand now, read as the load reads them
// (its first line's DUE_AMT, which the dues collection rewrites, as a whole
// number): none when the bill has no line; unread when the read failed.
db::Lookup<qint64> duesNow(qint64 billNo);

// Results of visit `refNo` saved before results kept their bill line
// (PER_DT.LINE_ID blank) take in PER_DT the line each stands for on the
// result grid of bill `billNo` of `billDay` as stored now, by the rule every
// load follows (results::giveRowsTheirLines); read and written inside the
// caller's write transaction, false with `error` when it failed. A save over
// a stored bill asks it before the bill's lines change
// (billing::olderResultLines(), set to it where this is linked).
bool writeOlderResultLines(qint64 refNo, qint64 billNo, const QDate &billDay, QString *error);

// Writes the rows into the result grid in one batch: every row from 1 gets
// columns 1..14 from `rows` (empty text past them) and the value cell's look
// from its own flag; the grid grows when the rows need more than it has. The
// current cell becomes row 1, column 3.
void fillResultGrid(FlexGrid &grid, const std::vector<GridRow> &rows);

} // namespace visitload
