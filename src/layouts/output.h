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
    Failed,     // refused or failed; the operator was told why
    Stopped     // the operator stopped it on the way: no file, no job, nothing said
};

// Sends a dressed layout out: to the PDF folder when one is set, else to the
// preview window (modeless) or without a dialog to `printer`. Before a job is
// sent the queue must exist and accept jobs; a failure is told as
// `failureHeading` + "ERROR " + the reason (naming the printer) and gives
// Failed. A stopped queue keeps the job: the operator is told it prints when
// the printer is started, and the outcome is Done. A layout whose width and
// margins are wider than the paper is said once per layout (it still prints).
// `progress` hears how far the pages are on their way to the printer or the
// PDF folder (the preview draws its pages as they are looked at).
PrintOutcome sendOut(std::unique_ptr<Report> rep, bool preview, const QString &printer,
                     const QString &failureHeading = {}, const ProgressFn &progress = {});

// The preview window the last sendOut opened (a ReportPreview, whose
// printed() says when the report went out from it); null when that call
// opened none or the window is closed.
QWidget *lastPreviewWindow();

// Why `printer` cannot take a job now (no printer chosen, not installed, not
// accepting jobs); empty when it can.
QString whyNoJob(const QString &printer);
// What the operator is told when a job waits in a stopped queue.
QString stoppedMessage(const QString &printer);

// Where printed layouts go. Empty (the default): as the caller says - the
// printer at once or the preview window. A folder: each layout run is written
// there as a PDF named "<LAYOUT>-<n>.pdf" (tests, and machines without a printer).
void setPrintToPdfFolder(const QString &folder);
QString printToPdfFolder();
// Setting it also starts afresh what was said once.
// PDF files written since the folder was set, in order.
QStringList printedPdfFiles();

} // namespace rpt
