#pragma once
// The one output path of bills and reports: a dressed layout goes to the PDF
// folder (when one is set), to the preview window, or at once to a printer.
#include "layouts/report.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace rpt {

enum class PrintOutcome {
    Done,       // went to the printer, the preview window or a PDF
    Nothing,    // nothing to print
    Failed      // refused or failed; the operator was told why
};

// Sends a dressed layout out: to the PDF folder when one is set, else to the
// preview window (modeless) or without a dialog to `printer`. A failure is
// told as `failureHeading` + "ERROR " + the reason.
PrintOutcome sendOut(std::unique_ptr<Report> rep, bool preview, const QString &printer,
                     const QString &failureHeading = {});

// Where printed layouts go. Empty (the default): as the caller says - the
// printer at once or the preview window. A folder: each layout run is written
// there as a PDF named "<LAYOUT>-<n>.pdf" (tests, and machines without a printer).
void setPrintToPdfFolder(const QString &folder);
QString printToPdfFolder();
// PDF files written since the folder was set, in order.
QStringList printedPdfFiles();

} // namespace rpt
