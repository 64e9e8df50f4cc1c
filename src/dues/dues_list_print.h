#pragma once
// Printing the dues list: PRINT puts the grid's rows on RPTSLR, PRINT PREVIEW
// shows the range's bill summaries on RPTDULIST with their totals.
#include "layouts/report.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace dues {


// PRINT's eight fields, filled from grid columns 1 to 8.
QStringList listPrintFields();

// The print rows from grid rows (each the texts of columns 0..11, from row 1
// down to the list's final TOTAL row). A cell reading exactly "END" ends the
// rows: its row keeps the fields before that cell.
rpt::RowSet listPrintRows(const std::vector<QStringList> &gridRows);

// RPTSLR dressed with the letterhead and "DUES LIST FROM <from> TO <to>".
std::unique_ptr<rpt::Report> duesListReport(rpt::RowSet rows, const QString &fromText, const QString &toText,
                                            QString *error);

// PRINT: prints on the report printer; a failure is told to the operator.
// `progress` hears how far the pages are; when it says stop nothing is sent
// and nothing is said (false).
bool printDuesList(const std::vector<QStringList> &gridRows, const QString &fromText, const QString &toText,
                   const ProgressFn &progress = {});

// PRINT PREVIEW's rows and totals: every bill summary of the range by bill
// number with reference, date, name, gross, discount, net, paid, due and
// refund; the discount in rupees, the net (worked out for a bill kept
// without one), paid and due to the paisa as the bill screens show them. Cancelled bills show "CANCELLED" as their due and count
// in no total. The totals are in paise and print to the paisa.
struct DuesPreview {
    rpt::RowSet rows;
    long long gross = 0, discount = 0, net = 0, paid = 0, due = 0, refund = 0;
    QString error;
};
DuesPreview duesPreview(const QDate &from, const QDate &to);

// RPTDULIST dressed: "DUES LIST FROM <from> TO <to>" and the six totals.
std::unique_ptr<rpt::Report> duesPreviewReport(const DuesPreview &preview, const QString &fromText,
                                               const QString &toText, QString *error);

// PRINT PREVIEW: the preview window (a failed read is told as "ERROR " and why).
bool previewDuesList(const QDate &from, const QDate &to, const QString &fromText, const QString &toText);

} // namespace dues
