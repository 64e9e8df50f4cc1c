#pragma once
// The laboratory report: one print routine for the type sizes 10, 11 and 12,
// with or without the method column. It completes the print rows (comments,
// end line, page fill), stores the rows it added in the print database's
// TEMP_DT_PRINT, dresses a fresh layout of the report's kind and size and
// previews or prints it.
#include "layouts/output.h"
#include "layouts/report.h"
#include "layouts/report_names.h"

#include <QString>
#include <QStringList>
#include <QTime>
#include <array>

namespace reportprint {

using Outcome = rpt::PrintOutcome;

// The printing screen's patient-header boxes as they stand at print time,
// the loaded visit's billing time (empty when no visit is loaded) and the
// signatories that screen loaded. Nothing of the page is read from values
// another open screen may write.
struct ReportHeader {
    QString TXTREF;     // reference number
    QString TXTBILL;    // bill number
    QString TXTRDT;     // visit (collection) date
    QString txtcdt;     // reporting date
    QString TXTDR;      // referring doctor
    QString title;      // txtmr ("Mrs. ")
    QString txtname;
    QString txtage;
    QString unitSex;    // txtyfm ("Yrs./F")
    QString TXTSPECI;   // specimen
    QString TXTCARD;    // UHID
    QString TXTINV;     // investigations
    QString CTM;        // billing time of the loaded visit
    QString SIG1_LINE1, SIG1_LINE2;   // the pathologist: name and degree
    QString SIG2_LINE1;               // the laboratory in-charge
};

// What the print run takes from the printing screen besides its header: the
// visit's note lines, its test (the layout and the page fill follow it) and
// whether the report is previewed or sent out.
struct PrintContext {
    std::array<QString, 10> notes;
    QString testName;
    bool preview = false;
};

inline const QString END_OF_REPORT = QStringLiteral("......End of Report.......");
inline const QString COMMENTS_HEADING = QStringLiteral("COMMENTS :-");

// The note lines a report of the tests `printedCodes` prints: a line that is
// another test's default note (DNOTE) and none of a printed test's is left
// out, and the lines kept close up; lines typed for the report stay. With
// nothing left out, no test code, or when the default notes cannot be read,
// the notes stay as they are.
std::array<QString, 10> notesOfPrintedTests(const std::array<QString, 10> &notes, const QStringList &printedCodes);

// Appends the closing rows to `rows` (TEMP_DT's columns): two blank rows, the
// comment block with the non-blank note lines when note line 1 is not blank,
// the end line in TEST_V, a blank row, then blank rows that fill the page to
// `DBDL` lines (to 21 for exactly "LIPID PROFILE"). Returns the index of the
// first appended row; `fillFrom` gets the index of the first fill row. The
// fill always ends, whatever DBDL or the row count.
int completeRows(rpt::RowSet &rows, const std::array<QString, 10> &notes, const QString &testName, int DBDL,
                 int *fillFrom = nullptr);

// The page fill only fills pages: fill rows (from `fillFrom` of the bound
// rows) that would carry the report footer onto a further page are left out
// of the printed report (the print table keeps them).
void trimPageFill(rpt::Report &rep, int fillFrom);

// The signatories stand on the page of the last result: the report footer
// keeps with it the last row before `resultsEnd` that prints a description
// or a value, and every row after it (comments, end line).
void keepSignatoriesWithResults(rpt::Report &rep, int resultsEnd);

// What another report layout's dressing does apart from the laboratory
// report's; the defaults dress the laboratory report layouts.
struct DressOptions {
    int letterheadLines = 5;              // LBLHD1.. from the name and address lines
    bool letterheadKeepsAlignment = false;   // D_HD_ALIN below 1 leaves the layout's alignment
    bool layoutMargins = false;           // the layout keeps its own margins
    bool settingRules = true;             // LINE1..LINE4 by D_LN1_SHOW..; else LINE1 shown, LINE4 hidden
    bool times = true;                    // D_TM_SHOW puts times after the dates
    bool billNoAfterRef = true;           // lblref "reference/bill"; else lblr "Ref No." and the reference
};

// The dressing steps, in the order a print run takes them. Each works on the
// layout of the run; `kind` picks the few differences of the culture layout.
void setMarginsLogoAndRules(rpt::Report &rep, const DressOptions &options = {});
void setLetterhead(rpt::Report &rep, const DressOptions &options = {});
void setPatientBlock(rpt::Report &rep, rpt::LabKind kind, const ReportHeader &header, const QTime &printedAt,
                     const DressOptions &options = {});
void setSignatoriesAndFooters(rpt::Report &rep, const ReportHeader &header);
// All four, in order.
void dressLabReport(rpt::Report &rep, rpt::LabKind kind, const ReportHeader &header, const QTime &printedAt,
                    const DressOptions &options = {});

// The colour print of the laboratory report: result values outside their
// range (D_BL_YN 1 on a result line: one with a range, not a heading) print
// bold in red.
inline const QColor FLAGGED_VALUE_COLOUR{255, 0, 0};
void markFlaggedValues(rpt::Report &rep);

// The print run. `rows` are the print rows of the ticked tests (TEMP_DT's
// columns, in S_CODE order). Nothing: no rows (ends quietly). Failed: the
// added rows could not be stored, or the output failed (the operator was
// told). Done: previewed (`context.preview`), printed on the report printer,
// or written to the PDF folder.
Outcome printLabReport(int typeSize, bool methodColumn, rpt::RowSet rows, const ReportHeader &header,
                       const PrintContext &context);

// The entry points by type size and method column.
inline Outcome PRT1(rpt::RowSet rows, const ReportHeader &h, const PrintContext &c)
{
    return printLabReport(10, true, std::move(rows), h, c);
}
inline Outcome PRT_WM(rpt::RowSet rows, const ReportHeader &h, const PrintContext &c)
{
    return printLabReport(10, false, std::move(rows), h, c);
}
inline Outcome PRT_M(rpt::RowSet rows, const ReportHeader &h, const PrintContext &c)
{
    return printLabReport(11, true, std::move(rows), h, c);
}
inline Outcome PRT_M_WM(rpt::RowSet rows, const ReportHeader &h, const PrintContext &c)
{
    return printLabReport(11, false, std::move(rows), h, c);
}
inline Outcome PRT_B(rpt::RowSet rows, const ReportHeader &h, const PrintContext &c)
{
    return printLabReport(12, true, std::move(rows), h, c);
}
inline Outcome PRT_B_WM(rpt::RowSet rows, const ReportHeader &h, const PrintContext &c)
{
    return printLabReport(12, false, std::move(rows), h, c);
}

// The routine the settings choose: D_FT_SZ and D_MTHD_SHOW.
Outcome printLabReportAsSet(rpt::RowSet rows, const ReportHeader &header, const PrintContext &context);

} // namespace reportprint
