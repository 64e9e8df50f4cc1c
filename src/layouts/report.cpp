/*
 * Holds a layout's data and the edits callers make at print time. RowSet keeps query rows and
 * finds columns by name regardless of case. ControlRef is a nullable handle whose setters do
 * nothing when it is empty and return itself for chaining. Report finds sections by 1-based
 * position and controls by case-insensitive name, checks width against paper, and writes pages
 * through render into a PDF. Printing hands that PDF to the print system as one job. The page size
 * is the one set by setPageSize, else the printer's default, else the report's own.
 */
#include "layouts/report.h"

#include "common/printers.h"
#include "data/settings.h"

#include <QDebug>
#include <cmath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace rpt {

// ---- rows ----

int RowSet::column(const QString &name) const
{
    // The first column whose name matches regardless of case wins; -1 means none does.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RowSet::value(int row, const QString &name) const
{
    const int c = column(name);
    // An unknown column, a row out of range or a row shorter than the column list gives an invalid
    // QVariant, which formatValue prints empty.
    if (c < 0 || row < 0 || row >= size())
        return {};
    const auto &r = rows[static_cast<size_t>(row)];
    return c < static_cast<int>(r.size()) ? r[static_cast<size_t>(c)] : QVariant();
}

// Column names come from the record; rows are read forward from the query's current position until
// next() fails.
RowSet RowSet::fromQuery(QSqlQuery &query)
{
    RowSet set;
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i)
        set.columns << rec.fieldName(i);
    while (query.next()) {
        std::vector<QVariant> row;
        row.reserve(static_cast<size_t>(rec.count()));
        for (int i = 0; i < rec.count(); ++i)
            row.push_back(query.value(i));
        set.rows.push_back(std::move(row));
    }
    return set;
}

RowSet RowSet::select(db::File f, const QString &sql, const QVariantList &binds, QString *error)
{
    QSqlQuery q = db::run(f, sql, binds, error);
    // An inactive query gives an empty set with no columns.
    if (!q.isActive())
        return {};
    return fromQuery(q);
}

// ---- controls ----

ControlRef &ControlRef::setCaption(const QString &text)
{
    if (m_control)
        m_control->caption = text;
    return *this;
}

ControlRef &ControlRef::setVisible(bool on)
{
    if (m_control)
        m_control->visible = on;
    return *this;
}

ControlRef &ControlRef::setLeft(int twips)
{
    if (m_control)
        m_control->left = twips;
    return *this;
}

ControlRef &ControlRef::setTop(int twips)
{
    if (m_control)
        m_control->top = twips;
    return *this;
}

ControlRef &ControlRef::setWidth(int twips)
{
    // Negative widths are ignored, and so are negative heights in setHeight.
    if (m_control && twips >= 0)
        m_control->width = twips;
    return *this;
}

ControlRef &ControlRef::setHeight(int twips)
{
    if (m_control && twips >= 0)
        m_control->height = twips;
    return *this;
}

ControlRef &ControlRef::setBox(int left, int top, int width, int height)
{
    return setTop(top).setLeft(left).setWidth(width).setHeight(height);
}

ControlRef &ControlRef::setAlignment(int code)
{
    // Codes outside 0 to 2 are ignored.
    if (m_control && code >= 0 && code <= 2)
        m_control->align = static_cast<Align>(code);
    return *this;
}

ControlRef &ControlRef::setAlignment(Align a) { return setAlignment(static_cast<int>(a)); }

ControlRef &ControlRef::setBold(bool on)
{
    if (m_control && m_control->kind != ControlKind::Line && m_control->kind != ControlKind::Picture) {
        if (!m_control->font)
            m_control->font = FontSpec{};   // replaced by the report font below
        m_control->font->weight = on ? 700 : 400;
    }
    return *this;
}

ControlRef &ControlRef::setFontSize(double points)
{
    // The size changes only when the control already has a font.
    if (m_control && points > 0 && m_control->font)
        m_control->font->size = points;
    return *this;
}

ControlRef &ControlRef::setRowMark(const QString &field, const QColor &colour)
{
    // Row marks apply only to text boxes; other kinds are left unchanged.
    if (m_control && m_control->kind == ControlKind::Text) {
        m_control->markField = field;
        m_control->markColour = colour;
    }
    return *this;
}

ControlRef &ControlRef::setImage(const QImage &image)
{
    if (m_control)
        m_control->picture = image;
    return *this;
}

// On a missing or unreadable file the control's picture is cleared and the control is hidden, a
// warning is logged, and false is returned.
bool ControlRef::setPicture(const QString &relativeFile)
{
    if (!m_control)
        return false;
    const QString path = laboratoryPicturePath(relativeFile);
    QImage image;
    if (!path.isEmpty() && QFileInfo(path).isFile())
        image = QImageReader(path).read();
    if (image.isNull()) {
        qWarning().noquote() << "report picture not loaded:" << path;
        m_control->picture = QImage();
        m_control->visible = false;
        return false;
    }
    m_control->picture = image;
    return true;
}

QString pictureNotLoadedText(const QString &what, const QString &name, const QString &page)
{
    // An empty name gets its own message, since there is no path to name.
    if (name.trimmed().isEmpty())
        return QStringLiteral("THE %1 PICTURE IS SWITCHED ON BUT NO PICTURE FILE IS NAMED; THE %2 PRINTS WITHOUT IT.")
            .arg(what, page);
    return QStringLiteral("THE %1 PICTURE \"%2\" COULD NOT BE LOADED FROM %3; THE %4 PRINTS WITHOUT IT. THE "
                          "LABORATORY'S PICTURES LIE IN %5, THE FOLDER OF ITS DATA FILE.")
        .arg(what, name.trimmed(), QDir::toNativeSeparators(laboratoryPicturePath(name)), page,
             QDir::toNativeSeparators(laboratoryFolder()));
}

// ---- report ----

void Report::setMargins(int top, int left, int right, int bottom)
{
    m_margins.top = top;
    m_margins.left = left;
    m_margins.right = right;
    m_margins.bottom = bottom;
}

void Report::setPageSize(const QPageSize &size)
{
    m_pageSize = size;
    m_pageSizeSet = true;
}

QString Report::widthProblem(const QPageSize &paper) const
{
    // Millimetres convert to twips at 1440 per inch: 210 mm gives lround(11905.5) = 11906, so an
    // 11834-twip report with zero margins fits.
    const int paperWidth = static_cast<int>(std::lround(paper.size(QPageSize::Millimeter).width() * 1440.0 / 25.4));
    const int needed = m_width + m_margins.left + m_margins.right;
    if (needed <= paperWidth)
        return {};
    return QStringLiteral("THE REPORT %1 IS WIDER THAN THE PAPER: %2 TWIPS WIDE WITH LEFT MARGIN %3 AND RIGHT "
                          "MARGIN %4, THE PAPER IS %5. THE RIGHT SIDE IS CUT BY %6 TWIPS; REDUCE THE MARGINS.")
        .arg(m_name)
        .arg(m_width)
        .arg(m_margins.left)
        .arg(m_margins.right)
        .arg(paperWidth)
        .arg(needed - paperWidth);
}

Section *Report::section(int position)
{
    // Positions are 1-based: 0 or 6 gives null for the five sections.
    if (position < 1 || position > static_cast<int>(m_sections.size()))
        return nullptr;
    return &m_sections[static_cast<size_t>(position - 1)];
}

const Section *Report::section(int position) const
{
    // Reuses the non-const lookup, which changes nothing.
    return const_cast<Report *>(this)->section(position);
}

ControlRef Report::control(int sectionPosition, const QString &name)
{
    if (Section *s = section(sectionPosition)) {
        for (Control &c : s->controls)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return ControlRef(&c);
    }
    // Unlike find(), a miss here is logged with the section position.
    qWarning().noquote() << QStringLiteral("layout %1: no control \"%2\" in section %3")
                                .arg(m_name, name).arg(sectionPosition);
    return ControlRef();
}

ControlRef Report::find(const QString &name)
{
    for (Section &s : m_sections)
        for (Control &c : s.controls)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return ControlRef(&c);
    return ControlRef();
}

void Report::bind(RowSet rows)
{
    m_rows = std::move(rows);
}

bool Report::bind(QSqlQuery &query)
{
    if (!query.isActive())
        return false;
    m_rows = RowSet::fromQuery(query);
    return true;
}

bool Report::toPdf(const QString &path, QString *error, const ProgressFn &progress) const
{
    return writePdf(path, m_pageSize, error, progress);
}

bool Report::writePdf(const QString &path, const QPageSize &paper, QString *error, const ProgressFn &progress) const
{
    bool stopped = false;
    const ProgressFn heard = [&](qint64 done, qint64 total) {
        stopped = !progress(done, total);
        return !stopped;
    };
    bool written = false;
    {
        QPdfWriter writer(path);
        // The page layout has zero margins.
        if (!writer.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)))) {
            if (error)
                *error = QStringLiteral("The page size cannot be set for \"%1\".").arg(path);
            return false;
        }
        writer.setResolution(1200);
        writer.setTitle(documentTitle());
        writer.setCreator(QStringLiteral("VARNOLAB"));
        written = render(writer, error, progress ? heard : ProgressFn());
    }
    // Stopped half-way: no part of the file stays.
    if (stopped)
        QFile::remove(path);
    return written;
}

QPageSize Report::pageSizeOn(const QString &printerName) const
{
    // A size set through setPageSize takes precedence over the printer's default.
    if (m_pageSizeSet)
        return m_pageSize;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (!info.isNull() && info.defaultPageSize().isValid())
        return info.defaultPageSize();
    return m_pageSize;
}

bool Report::print(const QString &printerName, QString *error, int *jobId, const ProgressFn &progress) const
{
    if (jobId)
        *jobId = 0;
    // An empty name means the system default printer.
    const QString name = printerName.isEmpty() ? printers::systemDefault() : printerName;
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("No printer is installed.");
        return false;
    }
    if (!printers::isInstalled(name)) {
        if (error)
            *error = printers::notInstalledMessage(name);
        return false;
    }
    // The pages go to the print system as one PDF job, so its answer (the
    // job, or why there is none) is known here.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        if (error)
            *error = QStringLiteral("No temporary folder for the print job: %1").arg(dir.errorString());
        return false;
    }
    const QString path = dir.filePath(QStringLiteral("job.pdf"));
    if (!writePdf(path, pageSizeOn(name), error, progress))
        return false;
    const int job = printers::submitPdf(name, path, documentTitle(), error);
    if (jobId)
        *jobId = job;
    // A job number above zero counts as success; *jobId receives it either way.
    return job > 0;
}

QString jobTitle(const QString &kind, const QString &patient)
{
    // simplified() collapses spaces, so a blank patient gives the kind alone and "  A   B " gives
    // "<kind> - A B".
    const QString name = patient.simplified();
    return name.isEmpty() ? kind : kind + QStringLiteral(" - ") + name;
}

} // namespace rpt
