#include "render_pdf.h"

#include <QProcess>

PdfText pdfText(const QString &pdfPath, bool layout)
{
    PdfText t;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << pdfPath << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        t.error = QStringLiteral("pdftotext failed: %1").arg(QString::fromUtf8(p.readAllStandardError()));
        return t;
    }
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext ends every page with a form feed.
    if (text.endsWith(QChar('\f')))
        text.chop(1);
    QStringList pages = text.split(QChar('\f'));
    t.pages = pages;
    return t;
}
