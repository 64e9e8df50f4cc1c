/*
 * Sends a built report to one of three places, checked in this order: the PDF folder when one is
 * set, the preview window, or a printer whose queue has been checked. Process-wide state lives in
 * function-local statics. One holds the PDF folder with the files written, a file counter and the
 * layouts already warned about for width. The other is a guarded pointer to the last preview
 * window, which sendOut clears on entry. Failures are shown to the operator through msg with the
 * caller's heading. A progress callback that returns false ends output with Stopped.
 */
#include "layouts/output.h"

#include "common/dialogs.h"
#include "common/printers.h"
#include "data/read_fault.h"

#include <QDebug>
#include <QDir>
#include <QPointer>
#include <QWidget>
#include <QSet>

namespace rpt {
namespace {

// serial numbers the PDF files across calls; setPrintToPdfFolder resets all four fields.
struct PdfOutput {
    QString folder;
    QStringList written;
    int serial = 0;
    QSet<QString> toldTooWide;   // layouts whose width the operator was told of
};

PdfOutput &pdfOutput()
{
    static PdfOutput o;
    return o;
}

QPointer<QWidget> &lastPreview()
{
    // A QPointer turns null when its widget is destroyed, so lastPreviewWindow gives null once the
    // window has closed.
    static QPointer<QWidget> w;
    return w;
}

PrintOutcome failed(const QString &heading, const QString &error)
{
    msg(heading + db::errorMessage(error));
    return PrintOutcome::Failed;
}

} // namespace

QString whyNoJob(const QString &printer)
{
    if (printer.isEmpty())
        return printers::installed().isEmpty()
                   ? QStringLiteral("NO PRINTER IS INSTALLED")
                   : QStringLiteral("NO DEFAULT PRINTER IS SET. CHOOSE ONE ON THE PRINTER SETUP SCREEN.");
    const printers::QueueState q = printers::queueState(printer);
    if (!q.known || !printers::isInstalled(printer))
        return printers::notInstalledMessage(printer);
    if (!q.accepting)
        return QStringLiteral("The printer \"%1\" is not accepting jobs.").arg(printer)
               + (q.message.isEmpty() ? QString() : QLatin1Char(' ') + q.message);
    return {};
}

QString stoppedMessage(const QString &printer)
{
    return QStringLiteral("THE PRINTER \"%1\" IS STOPPED. THE PAGE WILL PRINT WHEN IT IS STARTED.").arg(printer);
}

PrintOutcome sendOut(std::unique_ptr<Report> rep, bool preview, const QString &printer,
                     const QString &failureHeading, const ProgressFn &progress)
{
    lastPreview() = nullptr;
    if (!rep)
        return PrintOutcome::Nothing;
    QString error;
    bool stopped = false;
    // Wraps the caller's callback to record a refusal, so a failed write caused by stopping gives
    // Stopped rather than an error message.
    const ProgressFn heard = [&](qint64 done, qint64 total) {
        stopped = !progress(done, total);
        return !stopped;
    };
    // With no progress callback an empty one is passed down.
    const ProgressFn pages = progress ? heard : ProgressFn();
    PdfOutput &o = pdfOutput();
    // Said once per layout: a page wider than the paper is cut on the right.
    const bool toPaper = o.folder.isEmpty() && !preview && !printer.isEmpty();
    const QString tooWide = rep->widthProblem(toPaper ? rep->pageSizeOn(printer) : rep->pageSize());
    // The key is upper-cased, so layout names that differ only in case are warned about once.
    if (!tooWide.isEmpty() && !o.toldTooWide.contains(rep->name().toUpper())) {
        o.toldTooWide.insert(rep->name().toUpper());
        qWarning().noquote() << tooWide;
        msg(tooWide);
    }
    if (!o.folder.isEmpty()) {
        QDir().mkpath(o.folder);
        const QString path =
            QDir(o.folder).filePath(QStringLiteral("%1-%2.pdf").arg(rep->name()).arg(++o.serial));
        if (!rep->toPdf(path, &error, pages))
            return stopped ? PrintOutcome::Stopped : failed(failureHeading, error);
        goOn(progress, 1, 1);
        o.written << path;
        return PrintOutcome::Done;
    }
    if (preview) {
        lastPreview() = showPreview(std::move(rep), printer, failureHeading, pages);
        if (stopped)
            return PrintOutcome::Stopped;
        return PrintOutcome::Done;
    }
    const QString why = whyNoJob(printer);
    // With no printer chosen, the reason is shown without the failure heading.
    if (printer.isEmpty()) {
        msg(why);
        return PrintOutcome::Failed;
    }
    if (!why.isEmpty())
        return failed(failureHeading, why);
    // The queue state is read before submitting, so the stopped notice follows the state at submit
    // time.
    const bool queueStopped = printers::queueState(printer).stopped;
    if (!rep->print(printer, &error, nullptr, pages))
        return stopped ? PrintOutcome::Stopped : failed(failureHeading, error);
    goOn(progress, 1, 1);
    if (queueStopped)
        msg(stoppedMessage(printer));
    return PrintOutcome::Done;
}

QWidget *lastPreviewWindow() { return lastPreview().data(); }

void setPrintToPdfFolder(const QString &folder)
{
    // A new folder also clears the written list, the counter and the set of width warnings.
    pdfOutput() = PdfOutput{folder, {}, 0, {}};
}
QString printToPdfFolder() { return pdfOutput().folder; }
QStringList printedPdfFiles() { return pdfOutput().written; }

} // namespace rpt
