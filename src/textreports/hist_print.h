#pragma once
// Printing a histopathology report on the RPTHS layout: the screen's header,
// the title by the department, and one detail line per printed line.
#include "layouts/output.h"
#include "textreports/hist_report.h"

#include <QDate>
#include <memory>

namespace rpt {
class Report;
}

namespace textreports {

// The title line: the department's print value for "HISTOPATH", fixed
// titles for "CULTURE" and "GENERAL", else "REPORT ON EXAMINATION OF" and
// the specimen.
QString histTitle(const QString &testName, const QString &printValue, const QString &specimen);

// A fresh RPTHS dressed with the header and bound to `rows`; nullptr (and
// `error`) when the layout cannot be loaded.
std::unique_ptr<rpt::Report> dressHistReport(const HistReport &report, const QString &printValue,
                                             const std::vector<HistRow> &rows, const QDate &today,
                                             QString *error = nullptr);

// Dresses and sends the report out: the preview window or, without a
// dialog, the report printer (the PDF folder when one is set). Nothing to
// print when there are no rows.
rpt::PrintOutcome printHistReport(const HistReport &report, const QString &printValue,
                                  const std::vector<HistRow> &rows, bool preview);

} // namespace textreports
