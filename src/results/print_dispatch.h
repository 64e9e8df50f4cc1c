#pragma once
// The print run of the result screen's print choice, as plain functions: the
// ticked bill lines' working rows become the print rows (with the end row and
// the investigation text), the print table is rewritten, the report name of
// the print-database route is chosen, and the printed bill lines are marked
// once the output went out.
#include "layouts/report.h"
#include "layouts/report_preview.h"
#include "results/result_tables.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace results {

// The mark a printed bill line carries in RPT_REM.
inline const QString PRINTED_MARK = QStringLiteral(" (------ PRINTED ------) ");
inline const QString END_ROW_TEXT = QStringLiteral("------End of Report------");
inline const QString DUES_STOP = QStringLiteral("YOUR REPORT IS PENDING CLEAR DUES  Rs./ ");

// A ticked entry of the print list, one bill line of the visit: the name is
// the entry's text before its first ":" (the blank before the colon kept);
// the code and the line are the test code and the bill line (its identity
// on the bill) the entry carries as item data.
struct PrintChoice {
    QString name;
    QString code;
    qint64 lineId = 0;
    PrintLine line() const { return {code, lineId}; }
};
QString choiceName(const QString &entryText);

// What the end row carries besides its order values.
struct EndRowHeader {
    QString SPECI, patientName, patientAge, reportingDate, DREF, visitDate, doctor, mobile;
    std::array<QString, 3> SIG1;
    QString SIG2;
    std::array<QString, 3> footer;
    std::array<QString, 6> company;
};

struct WorkingHeader;
// The end row's header from the header the working rows were written with:
// the patient's name and age lines, the reporting date (the collection-date
// box) and the visit date (the reporting-date box) as the working rows have them.
EndRowHeader endRowHeader(const WorkingHeader &working);

struct PrintRowsInput {
    std::vector<PrintChoice> ticked;
    rpt::RowSet working;   // the rows SAVE left (TEMP_DT's columns)
    std::vector<qint64> workingLineIds;   // the bill line of each working row ([i]: row i)
    QString DREF;          // the reference number the working rows carry
    bool endRow = false;   // OK run with D_END_RPT above 0
    bool female = false;   // a range written for both sexes prints the patient's
    EndRowHeader header;
};

struct PrintRows {
    rpt::RowSet rows;           // TEMP_DT's columns, in S_CODE order
    QString investigation;      // the ticked names joined by ","
    std::vector<PrintLine> printedLines;   // bill lines that gave rows, in ticking order
};

// The print rows of one run: the working rows of each ticked bill line
// (ofPrintLine), never those of another line of its test. A line ticked
// twice gives its rows once; a range written for both sexes becomes the
// patient's (printedRange); the end row's order is the sum of the copied SL
// plus 1 (64-bit), its group order the highest copied group order plus 1.
PrintRows buildPrintRows(const PrintRowsInput &in);

// Empties TEMP_DT_PRINT of the print database and writes `rows`, in one
// transaction.
bool writePrintTable(const rpt::RowSet &rows, QString *error);

// The bill of a visit as stored now, for a print of the visit: it still
// stands under the number, reference and day the visit was loaded with, as
// the same bill (visitBillStands), and is not cancelled
// (billing::billCancelled), or why not. Failed: it could not be read
// (`error` says why).
// Changed: it stands, but its header or its test lines are no longer those
// the load took (visit.shown); `change` says how.
enum class VisitBillNow { Stands, Moved, Cancelled, Failed, Changed };
VisitBillNow visitBillNow(const LoadedVisit &visit, QString *error, BillChange *change = nullptr);
// What the operator is told of a visit's bill that does not stand for `act`
// (empty for Stands): visitMovedMessage(act), the cancelled bill's message,
// or "ERROR " and `error`.
QString visitBillRefusal(VisitBillNow now, const QString &error, VisitAct act, const BillChange &change = {});

// Marks printed the lines of the visit's bill (by its number) that are one
// of `lines` (ofPrintLine: by their identity, never another line of the same
// test), in one transaction that first finds the bill still standing as
// loaded and not cancelled (visitBillNow under the write lock). Anything
// else writes nothing and returns its state (Failed, with `error`, when a
// read or a write failed). No line: nothing is asked or written.
VisitBillNow markPrinted(const std::vector<PrintLine> &lines, const LoadedVisit &visit, QString *error,
                         BillChange *change = nullptr);

// The visit's saved results as a page of them shows them, read again at its
// preview's Print: `paged` the visit as its print saved it (its lines and
// notes as stored then), `lines` the bill lines the page prints. Their
// result lines, the header boxes and the note lines as the page has them,
// else what changed since `since` (rpt::printsAsPaged).
rpt::RecordNow resultsAtPrint(const LoadedVisit &paged, const std::vector<PrintLine> &lines,
                              const QString &since = rpt::SINCE_PREVIEW);
inline const QString SINCE_SAVED_FOR_PRINT = QStringLiteral("SINCE THEY WERE SAVED FOR THIS PRINT");

// ---- the print-database route
struct RouteSettings {
    int D_RPT_TY = 0;
    int D_MTHD_SHOW = 0;
    int D_BG = 0;
    int D_RPT_DES = 0;
    bool RPT_BLACK = true;   // not a colour print
    bool RPT_DES_P = false;  // a DESCRIPTIVE run happened on the screen
};
// The report name of the OK run ("REPORT15_C", "REPORT6_BG_DES" ...); empty
// where no report is named (method column with the descriptive variant).
QString okRunReportName(const RouteSettings &s);
// The report name of the DESCRIPTIVE run from ACC_RPT_NAME; empty where none.
QString descriptiveReportName(const RouteSettings &s, const QString &ACC_RPT_NAME);
// The second report of the DESCRIPTIVE run (DBRPT above 0).
QString secondReportName(const QString &ACC_RPT_NAME);

struct Margins {
    int top = 0, left = 0, right = 0, bottom = 0;
    bool keepRight = false;   // the report's right margin stays as dressed
};
// Plain paper (D_RPT_TY 0 or below, or the second report): D_TOP_MRJ_WHD,
// D_BOTT_MRJ_WHD, D_LEFT_MRJ_WHD, right as the report has it; pre-printed
// paper: DTPM, DftM, DlFM, DrTM.
Margins routeMargins(bool plainPaper);

} // namespace results
