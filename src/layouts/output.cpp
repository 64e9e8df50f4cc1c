#include "layouts/output.h"

#include "common/dialogs.h"

#include <QDir>

namespace rpt {
namespace {

struct PdfOutput {
    QString folder;
    QStringList written;
    int serial = 0;
};

PdfOutput &pdfOutput()
{
    static PdfOutput o;
    return o;
}

PrintOutcome failed(const QString &heading, const QString &error)
{
    msg(heading + QStringLiteral("ERROR ") + error);
    return PrintOutcome::Failed;
}

} // namespace

PrintOutcome sendOut(std::unique_ptr<Report> rep, bool preview, const QString &printer,
                     const QString &failureHeading)
{
    if (!rep)
        return PrintOutcome::Nothing;
    QString error;
    PdfOutput &o = pdfOutput();
    if (!o.folder.isEmpty()) {
        QDir().mkpath(o.folder);
        const QString path =
            QDir(o.folder).filePath(QStringLiteral("%1-%2.pdf").arg(rep->name()).arg(++o.serial));
        if (!rep->toPdf(path, &error))
            return failed(failureHeading, error);
        o.written << path;
        return PrintOutcome::Done;
    }
    if (preview) {
        showPreview(std::move(rep), printer);
        return PrintOutcome::Done;
    }
    if (printer.isEmpty()) {
        msg(QStringLiteral("NO PRINTER IS INSTALLED"));
        return PrintOutcome::Failed;
    }
    if (!rep->print(printer, &error))
        return failed(failureHeading, error);
    return PrintOutcome::Done;
}

void setPrintToPdfFolder(const QString &folder)
{
    pdfOutput() = PdfOutput{folder, {}, 0};
}
QString printToPdfFolder() { return pdfOutput().folder; }
QStringList printedPdfFiles() { return pdfOutput().written; }

} // namespace rpt
