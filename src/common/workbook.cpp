#include "common/workbook.h"

#include "common/dialogs.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QUrl>

#include <xlsxwriter.h>

namespace wb {
namespace {

QHash<QString, Definition> &definitions()
{
    static QHash<QString, Definition> d;
    return d;
}

QString &folderOverride()
{
    static QString f;
    return f;
}

std::function<bool(const QString &)> &opener()
{
    static std::function<bool(const QString &)> o;
    return o;
}

QString key(const QString &templateName) { return templateName.trimmed().toLower(); }

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

CellFont font(const QString &name, double size, const QString &style)
{
    const QString s = style.toUpper();
    return CellFont{name, size, s.contains("BOLD"), s.contains("ITALIC")};
}

void defineTemplate(const QString &templateName, const Definition &definition)
{
    definitions().insert(key(templateName), definition);
}

bool hasTemplate(const QString &templateName) { return definitions().contains(key(templateName)); }

Workbook::Workbook(const QString &templateName) : m_template(templateName)
{
    auto it = definitions().constFind(key(templateName));
    if (it != definitions().constEnd()) {
        m_definition = it.value();
        m_known = true;
    }
    if (m_definition.headings)
        m_definition.headings(*this);
}

void Workbook::setCell(int row, int col, const QVariant &value)
{
    if (row < 1 || col < 1)
        return;
    m_cells[{row, col}].value = value;
}

void Workbook::setCell(int row, int col, const QVariant &value, const CellFont &f)
{
    setCell(row, col, value);
    setFont(row, col, f);
}

void Workbook::setFont(int row, int col, const CellFont &f)
{
    if (row < 1 || col < 1)
        return;
    m_cells[{row, col}].font = f;
}

QVariant Workbook::cell(int row, int col) const
{
    auto it = m_cells.find({row, col});
    return it == m_cells.end() ? QVariant() : it->second.value;
}

int Workbook::lastRow() const { return m_cells.empty() ? 0 : m_cells.rbegin()->first.first; }

bool Workbook::save(QString *path, QString *error)
{
    const QString folder = outputFolder();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("CANNOT CREATE FOLDER %1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QString base = QFileInfo(m_template).completeBaseName().isEmpty() ? QStringLiteral("WORKBOOK")
                                                                            : QFileInfo(m_template).completeBaseName();
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    QString file = QDir(folder).filePath(QStringLiteral("%1-%2.xlsx").arg(base, stamp));
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = QDir(folder).filePath(QStringLiteral("%1-%2-%3.xlsx").arg(base, stamp).arg(n));

    const QByteArray fileName = file.toUtf8();
    lxw_workbook *book = workbook_new(fileName.constData());
    if (!book) {
        if (error)
            *error = QStringLiteral("CANNOT WRITE %1").arg(QDir::toNativeSeparators(file));
        return false;
    }
    const QByteArray sheetName = m_definition.sheetName.left(31).toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName.isEmpty() ? nullptr : sheetName.constData());
    for (const auto &[col, width] : m_definition.columnWidths) {
        if (col >= 1)
            worksheet_set_column(sheet, lxw_col_t(col - 1), lxw_col_t(col - 1), width, nullptr);
    }

    // One format per distinct font.
    std::vector<std::pair<CellFont, lxw_format *>> formats;
    std::vector<QByteArray> names;   // kept alive until the workbook closes
    auto formatFor = [&](const std::optional<CellFont> &given) {
        CellFont f = given.value_or(m_definition.defaultFont);
        if (f.name.isEmpty())
            f.name = m_definition.defaultFont.name;
        if (f.size <= 0)
            f.size = m_definition.defaultFont.size;
        for (const auto &[known, fmt] : formats) {
            if (known == f)
                return fmt;
        }
        lxw_format *fmt = workbook_add_format(book);
        names.push_back(f.name.toUtf8());
        format_set_font_name(fmt, names.back().constData());
        if (f.size > 0)
            format_set_font_size(fmt, f.size);
        if (f.bold)
            format_set_bold(fmt);
        if (f.italic)
            format_set_italic(fmt);
        formats.emplace_back(f, fmt);
        return fmt;
    };

    lxw_error status = LXW_NO_ERROR;
    for (const auto &[at, c] : m_cells) {
        const lxw_row_t r = lxw_row_t(at.first - 1);
        const lxw_col_t col = lxw_col_t(at.second - 1);
        lxw_format *fmt = formatFor(c.font);
        lxw_error e = LXW_NO_ERROR;
        if (c.value.isNull() || !c.value.isValid()) {
            e = worksheet_write_blank(sheet, r, col, fmt);
        } else if (isNumber(c.value)) {
            e = worksheet_write_number(sheet, r, col, c.value.toDouble(), fmt);
        } else {
            const QByteArray text = c.value.toString().toUtf8();
            e = text.isEmpty() ? worksheet_write_blank(sheet, r, col, fmt)
                               : worksheet_write_string(sheet, r, col, text.constData(), fmt);
        }
        if (e != LXW_NO_ERROR && status == LXW_NO_ERROR)
            status = e;
    }
    const lxw_error closed = workbook_close(book);
    if (status == LXW_NO_ERROR)
        status = closed;
    if (status != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("CANNOT WRITE %1: %2")
                         .arg(QDir::toNativeSeparators(file), QString::fromUtf8(lxw_strerror(status)));
        return false;
    }
    if (path)
        *path = file;
    return true;
}

QString outputFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    return QDir(docs).filePath("VARNOLAB");
}

void setOutputFolder(const QString &folder) { folderOverride() = folder; }

bool openWorkbook(const QString &path)
{
    if (opener())
        return opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setOpener(std::function<bool(const QString &)> o) { opener() = std::move(o); }

bool saveAndOpen(Workbook &book, QString *path)
{
    QString file, error;
    if (!book.save(&file, &error)) {
        msg("ERROR " + error);
        return false;
    }
    if (path)
        *path = file;
    if (!openWorkbook(file)) {
        msg("ERROR THE WORKBOOK WAS SAVED AS " + QDir::toNativeSeparators(file) +
            " BUT NO SPREADSHEET PROGRAM COULD OPEN IT");
        return false;
    }
    return true;
}

} // namespace wb
