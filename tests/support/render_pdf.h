#pragma once
// Reading back what a report printed: render a layout to a PDF and extract
// its text with pdftotext, one entry per page.
#include "layouts/report.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

struct PdfText {
    QStringList pages;   // text of each page
    QString error;       // why nothing could be read

    int pageCount() const { return pages.size(); }
    QString all() const { return pages.join('\n'); }
    // How often `needle` occurs over every page.
    int count(const QString &needle) const { return all().count(needle); }
};

// Text of a PDF file. `layout` keeps the columns side by side (pdftotext
// -layout); without it each text run comes in reading order.
PdfText pdfText(const QString &pdfPath, bool layout = false);

// One word of a PDF with its box (pdftotext -bbox), in points from the
// top-left corner of its page; pages count from 1.
struct PdfWord {
    QString text;
    int page = 1;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// Every word of a PDF file (empty when it cannot be read).
std::vector<PdfWord> pdfWords(const QString &pdfPath);

// Renders the report to a temporary PDF and returns its words.
inline std::vector<PdfWord> renderPdfWords(const rpt::Report &report)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    if (!report.toPdf(path))
        return {};
    return pdfWords(path);
}

// Renders the report to a temporary PDF and returns its text. When `keepAs`
// is given the PDF is also copied there.
inline PdfText renderPdfText(const rpt::Report &report, bool layout = false, const QString &keepAs = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QString error;
    if (!report.toPdf(path, &error)) {
        PdfText t;
        t.error = error;
        return t;
    }
    if (!keepAs.isEmpty()) {
        QFile::remove(keepAs);
        QFile::copy(path, keepAs);
    }
    return pdfText(path, layout);
}
