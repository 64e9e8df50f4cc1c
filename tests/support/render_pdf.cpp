/*
 * Runs the pdftotext tool on a PDF and turns its standard output into page texts or word boxes.
 * pdfText splits the plain output on form feeds, while pdfWords scans the -bbox HTML with one
 * regular expression and counts page tags to give each word its page. Both wait up to 60 seconds.
 * A failed run gives an error text in pdfText and an empty list in pdfWords.
 */
#include "render_pdf.h"

#include <QProcess>
#include <QRegularExpression>

PdfText pdfText(const QString &pdfPath, bool layout)
{
    PdfText t;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << pdfPath << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    // A start that fails, a timeout, a crash and a nonzero exit all end here, with stderr as the
    // reason.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        t.error = QStringLiteral("pdftotext failed: %1").arg(QString::fromUtf8(p.readAllStandardError()));
        return t;
    }
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext ends every page with a form feed.
    if (text.endsWith(QChar('\f')))
        text.chop(1);
    // For example "a\fb\f" is chopped to "a\fb" and splits into two pages; empty output still
    // gives one empty page.
    QStringList pages = text.split(QChar('\f'));
    t.pages = pages;
    return t;
}

std::vector<PdfWord> pdfWords(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          pdfPath, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // The alternation matches either a page opening tag or a whole word element, capturing its
    // four coordinates and its raw text.
    static const QRegularExpression re(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> out;
    int page = 0;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        PdfWord w;
        w.text = m.captured(5);
        // A word met before any page tag still counts as page 1.
        w.page = std::max(page, 1);
        w.xMin = m.captured(1).toDouble();
        w.yMin = m.captured(2).toDouble();
        w.xMax = m.captured(3).toDouble();
        w.yMax = m.captured(4).toDouble();
        out.push_back(w);
    }
    return out;
}
