#pragma once
// Printing a descriptive report on RPTGN: the rows its own save built, the
// letterhead, logo, patient block, signatories and footers of the settings,
// to the preview window, the report printer or the PDF folder.
#include "layouts/output.h"
#include "layouts/report.h"
#include "reportprint/lab_report.h"
#include "textreports/descriptive_report.h"

#include <memory>

namespace textreports {

// RPTGN's differences from the laboratory report's dressing: four letterhead
// lines, LINE1 always shown and LINE4 hidden, "Ref No." before the reference
// alone, LBLTC always empty, no times, the layout's own margins.
reportprint::DressOptions descriptiveDressing();

// The paper type of COMPD into D_RPT_TY (a missing row keeps it). False with
// `error` when the read failed.
bool takePaperType(QString *error);

// A fresh RPTGN dressed for the report, bound to `rows` and a blank row.
// Nothing (and `error`) when the layout cannot be loaded.
std::unique_ptr<rpt::Report> dressDescReport(const DescReport &report, const rpt::RowSet &rows, QString *error);

// PRT1: the dressed layout previewed (`preview`) or printed on the report
// printer; the layout's own margins.
rpt::PrintOutcome PRT1(const DescReport &report, const rpt::RowSet &rows, bool preview);

// The print-database route: the report named by D_RPT_TY and D_BG (its
// layout by rpt::layoutForReportName), with the report margins, printed
// without preview on d_kot_printer. A d_kot_printer that names no installed
// printer is told and prints nothing.
rpt::PrintOutcome printThroughPrintDatabase(const DescReport &report, const rpt::RowSet &rows);

// What PRINT PREVIEW does for a print mode: the preview only for exactly "D".
bool previewsOnLayout(const QString &D_PRINT_MOD);

} // namespace textreports
