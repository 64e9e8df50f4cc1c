/*
 * Builds one-sheet workbooks from registered template definitions and saves them under the output
 * folder in one of two ways. A held book keeps every cell in a map ordered by row then column and,
 * on save, writes them all through libxlsxwriter, loaded on first use. A streamed book passes
 * cells to an XlsxStream once a later row is touched, holding only the current row. Both write to
 * a hidden ".<name>.part" file marked as under way and rename it to a fresh time-stamped name at
 * the end. The definitions, the output folder and the opener are process-wide statics that tests
 * may replace.
 */
#include "common/workbook.h"

#include "common/dialogs.h"
#include "common/file_sync.h"
#include "common/xlsx_stream.h"
#include "data/lazy_library.h"
#include "data/own_files.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QUrl>

#include <xlsxwriter.h>

#include <cstring>


namespace wb {
namespace {

// Keyed by key(), so defineTemplate of an existing name replaces its definition.
QHash<QString, Definition> &definitions()
{
    static QHash<QString, Definition> d;
    return d;
}

// Empty means the default folder under the documents location.
QString &folderOverride()
{
    static QString f;
    return f;
}

// An empty function means the desktop's own opener.
std::function<bool(const QString &)> &opener()
{
    static std::function<bool(const QString &)> o;
    return o;
}

// " ASPR.xlsx" and "aspr.XLSX" both give "aspr.xlsx", so lookups ignore case and outer blanks.
QString key(const QString &templateName) { return templateName.trimmed().toLower(); }

// Decided by the exact stored type: a numeric string such as "12" stays text, and types not listed
// (bool, char) are written as text too.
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
    // Words are matched as substrings of the upper-cased style: "Bold Italic" sets both flags,
    // "REGULAR" neither; a size of 0 is filled in later by resolved().
    const QString s = style.toUpper();
    return CellFont{name, size, s.contains("BOLD"), s.contains("ITALIC")};
}

void defineTemplate(const QString &templateName, const Definition &definition)
{
    definitions().insert(key(templateName), definition);
}

bool hasTemplate(const QString &templateName) { return definitions().contains(key(templateName)); }

namespace {

// A new file name under the output folder; empty with `error` when the
// folder cannot be made.
QString newFile(const QString &templateName, QString *error)
{
    const QString folder = outputFolder();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("CANNOT CREATE FOLDER %1").arg(QDir::toNativeSeparators(folder));
        return {};
    }
    // "AS29.xlsx" gives "AS29" (completeBaseName drops only the last suffix); a name with no base
    // gives "WORKBOOK".
    const QString base = QFileInfo(templateName).completeBaseName().isEmpty()
                             ? QStringLiteral("WORKBOOK")
                             : QFileInfo(templateName).completeBaseName();
    // The stamp has one-second resolution, so two books started in the same second get "-2", "-3"
    // and so on.
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    QString file = QDir(folder).filePath(QStringLiteral("%1-%2.xlsx").arg(base, stamp));
    // The name is only checked, not reserved; save() therefore picks a name again just before
    // renaming.
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = QDir(folder).filePath(QStringLiteral("%1-%2-%3.xlsx").arg(base, stamp).arg(n));
    return file;
}

// A font with the definition's name and size where it gives none.
CellFont resolved(const std::optional<CellFont> &given, const Definition &def)
{
    // Given {"", 0, bold} with a default of {"Arial", 10}, the result is Arial 10 bold; with no
    // font given the default is taken whole.
    CellFont f = given.value_or(def.defaultFont);
    if (f.name.isEmpty())
        f.name = def.defaultFont.name;
    if (f.size <= 0)
        f.size = def.defaultFont.size;
    return f;
}

// A link at a workbook's part-written name, refused.
QString partLinkText(const QString &part)
{
    return db::linkRefusedText(part, QStringLiteral("A WORKBOOK WHILE IT IS WRITTEN"), QStringLiteral("TRY AGAIN"));
}

// The unfinished file of a book: hidden beside the file it becomes.
QString partFile(const QString &file)
{
    const QFileInfo info(file);
    // "/out/AS29-s.xlsx" becomes "/out/.AS29-s.xlsx.part", the pattern removeLeftoverParts looks
    // for.
    return info.dir().filePath(QStringLiteral(".%1.part").arg(info.fileName()));
}

// What a book cut off by a crash or a power cut left in the output folder;
// a book another window or program is still writing keeps its mark.
void removeLeftoverParts()
{
    const QDir dir(outputFolder());
    // Only files whose part is no longer marked as under way are removed, so this process's own
    // open parts survive.
    for (const QString &name : dir.entryList({QStringLiteral(".*.xlsx.part")}, QDir::Files | QDir::Hidden)) {
        const QString path = dir.filePath(name);
        if (!markedAsUnderWay(path))
            QFile::remove(path);
    }
}

// The finished book takes its name, on its disk first.
QString takeName(const QString &part, const QString &file)
{
    int err = 0;
    // Empty on success; on failure the part is removed and the message carries the system error
    // text for `err`.
    if (renameToStay(part, file, &err))
        return {};
    QFile::remove(part);
    return QStringLiteral("CANNOT WRITE %1: %2")
        .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(std::strerror(err)).toUpper());
}

// libxlsxwriter's functions, the library opened on the first workbook.
struct Xlsx {
    // Each pointer takes the type of the libxlsxwriter declaration it is bound to, so every call
    // through it is type-checked.
    decltype(workbook_new_opt) *newOpt = nullptr;
    decltype(workbook_add_worksheet) *addWorksheet = nullptr;
    decltype(workbook_add_format) *addFormat = nullptr;
    decltype(workbook_close) *close = nullptr;
    decltype(lxw_workbook_free) *freeBook = nullptr;
    decltype(worksheet_set_column) *setColumn = nullptr;
    decltype(worksheet_write_blank) *writeBlank = nullptr;
    decltype(worksheet_write_number) *writeNumber = nullptr;
    decltype(worksheet_write_string) *writeString = nullptr;
    decltype(format_set_font_name) *setFontName = nullptr;
    decltype(format_set_font_size) *setFontSize = nullptr;
    decltype(format_set_bold) *setBold = nullptr;
    decltype(format_set_italic) *setItalic = nullptr;
    decltype(lxw_strerror) *strerror = nullptr;
    // Checked by Sheet::open and cannotOpen before any pointer is used; `error` is the text shown
    // when the library is not available.
    bool ready = false;
    QString error;
};

const Xlsx &xlsx()
{
    // The library is opened by its soname and all listed symbols are bound in one call.
    return lazyApi<Xlsx>(XLSXWRITER_SONAME, [](LazyLibrary &l, Xlsx &f) {
        return l.bindAll(f.newOpt, "workbook_new_opt",
                         f.addWorksheet, "workbook_add_worksheet",
                         f.addFormat, "workbook_add_format",
                         f.close, "workbook_close",
                         f.freeBook, "lxw_workbook_free",
                         f.setColumn, "worksheet_set_column",
                         f.writeBlank, "worksheet_write_blank",
                         f.writeNumber, "worksheet_write_number",
                         f.writeString, "worksheet_write_string",
                         f.setFontName, "format_set_font_name",
                         f.setFontSize, "format_set_font_size",
                         f.setBold, "format_set_bold",
                         f.setItalic, "format_set_italic",
                         f.strerror, "lxw_strerror");
    });
}

// The open file: its workbook, sheet and one format per font.
struct Sheet {
    lxw_workbook *book = nullptr;
    lxw_worksheet *sheet = nullptr;
    std::vector<std::pair<CellFont, lxw_format *>> formats;
    std::vector<QByteArray> names;   // kept alive until the workbook closes

    bool open(const QString &file, const Definition &def)
    {
        // Without the library nothing is created and the caller reports cannotOpen().
        if (!xlsx().ready)
            return false;
        const QByteArray fileName = file.toUtf8();
        lxw_workbook_options options{};
        book = xlsx().newOpt(fileName.constData(), &options);
        if (!book)
            return false;
        // Spreadsheet sheet names hold at most 31 characters; an empty name passes nullptr so the
        // library picks its default.
        const QByteArray sheetName = def.sheetName.left(31).toUtf8();
        sheet = xlsx().addWorksheet(book, sheetName.isEmpty() ? nullptr : sheetName.constData());
        // Widths given from column 1 are converted to the library's 0-based columns; a column
        // below 1 is skipped.
        for (const auto &[col, width] : def.columnWidths) {
            if (col >= 1)
                xlsx().setColumn(sheet, lxw_col_t(col - 1), lxw_col_t(col - 1), width, nullptr);
        }
        return sheet != nullptr;
    }

    lxw_format *format(const std::optional<CellFont> &given, const Definition &def)
    {
        // One format per distinct resolved font: cells whose fonts resolve equally share it, found
        // by a linear search.
        const CellFont f = resolved(given, def);
        for (const auto &[known, fmt] : formats) {
            if (known == f)
                return fmt;
        }
        lxw_format *fmt = xlsx().addFormat(book);
        names.push_back(f.name.toUtf8());
        xlsx().setFontName(fmt, names.back().constData());
        if (f.size > 0)
            xlsx().setFontSize(fmt, f.size);
        if (f.bold)
            xlsx().setBold(fmt);
        if (f.italic)
            xlsx().setItalic(fmt);
        formats.emplace_back(f, fmt);
        return fmt;
    }

    lxw_error write(int row, int col, const QVariant &value, lxw_format *fmt)
    {
        // Rows and columns arrive from 1 and are converted to the library's 0-based indices.
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t c = lxw_col_t(col - 1);
        if (value.isNull() || !value.isValid())
            return xlsx().writeBlank(sheet, r, c, fmt);
        if (isNumber(value))
            return xlsx().writeNumber(sheet, r, c, value.toDouble(), fmt);
        const QByteArray text = value.toString().toUtf8();
        // A value whose text is empty is written as a blank cell that still carries the format.
        return text.isEmpty() ? xlsx().writeBlank(sheet, r, c, fmt)
                              : xlsx().writeString(sheet, r, c, text.constData(), fmt);
    }
};

// A workbook that could not be started: the file, or the library that is missing.
QString cannotOpen(const QString &file)
{
    // The library's reason is added only when it could not be loaded; otherwise the message names
    // just the file.
    const QString why = xlsx().ready ? QString() : QStringLiteral(": THE WORKBOOK LIBRARY CANNOT BE OPENED (%1)").arg(xlsx().error);
    return QStringLiteral("CANNOT WRITE %1").arg(QDir::toNativeSeparators(file)) + why;
}

QString writeError(const QString &file, lxw_error status)
{
    // The reason is lxw_strerror's text for the first failing status.
    return QStringLiteral("CANNOT WRITE %1: %2")
        .arg(QDir::toNativeSeparators(file), QString::fromUtf8(xlsx().strerror(status)));
}

} // namespace

struct Workbook::Stream {
    QString file;                        // the file it is to become
    XlsxStream out;
    std::unique_ptr<UnderWayMark> mark;  // on the unfinished file while it is written
    QString error;
    int openRow = 0;                     // the file's open row: the rows before it are closed
    // Entry i is the XlsxStream format of m_styles[i], pushed in style() so the two indices always
    // match.
    std::vector<int> styleFormats;
    // Set by the first save, so a second one reports ALREADY SAVED.
    bool closed = false;

    // False when opening failed, a cell fault was recorded or the compressing thread failed; cells
    // are then dropped while row order is still checked.
    bool writing() const { return out.ok(); }

    // A held cell's value, as setCell() gave it.
    void write(int row, int col, const QVariant &value, int format)
    {
        if (value.isNull() || !value.isValid())
            out.blank(row, col, format);
        else if (isNumber(value))
            out.number(row, col, value.toDouble(), format);
        else
            out.text(row, col, value.toString(), format);
    }
};

Workbook::Workbook(const QString &templateName, Mode mode) : m_template(templateName)
{
    // An unknown template keeps the default Definition with m_known false.
    auto it = definitions().constFind(key(templateName));
    if (it != definitions().constEnd()) {
        m_definition = it.value();
        m_known = true;
    }
    if (mode == Streamed) {
        // Rows go to the file as they are left; it takes its name on save.
        m_stream = std::make_unique<Stream>();
        Stream &st = *m_stream;
        // This first name is for the part file; save() chooses the final name afresh.
        st.file = newFile(m_template, &st.error);
        // A link left at the part-written name is not written through.
        if (!st.file.isEmpty() && db::isLink(partFile(st.file)))
            st.error = partLinkText(partFile(st.file));
        else if (!st.file.isEmpty() &&
            !st.out.open(partFile(st.file), m_definition.sheetName, resolved(std::nullopt, m_definition),
                         m_definition.columnWidths))
            st.error = QStringLiteral("CANNOT WRITE %1: %2").arg(QDir::toNativeSeparators(st.file), st.out.error());
        else if (!st.file.isEmpty())
            st.mark = std::make_unique<UnderWayMark>(partFile(st.file));
    }
    // Headings go through the same setters after the stream is ready, so in a streamed book they
    // must be in ascending rows and come before any body row.
    if (m_definition.headings)
        m_definition.headings(*this);
}

// A streamed book's unfinished file goes with it.
Workbook::~Workbook() = default;

void Workbook::leaveRowsBefore(int row)
{
    Stream &st = *m_stream;
    // The map is ordered by (row, column): holding (4,2), (4,5), (6,1) with row 6 writes (4,2)
    // then (4,5), leaves openRow 4 and keeps (6,1).
    while (!m_cells.empty() && m_cells.begin()->first.first < row) {
        const auto &[at, c] = *m_cells.begin();
        if (st.writing()) {
            // A style id selects its format directly; otherwise the cell's font is resolved and
            // looked up in the stream's font list.
            const int fmt = c.style >= 0 ? st.styleFormats[size_t(c.style)] : st.out.format(resolved(c.font, m_definition));
            st.write(at.first, at.second, c.value, fmt);
        }
        // openRow advances even when nothing is written, so the order check keeps working after a
        // fault.
        st.openRow = std::max(st.openRow, at.first);
        m_cells.erase(m_cells.begin());
    }
}

Workbook::Cell *Workbook::cellAt(int row, int col)
{
    // Rows and columns below 1 are ignored silently; the map creates a missing cell, so setFont
    // alone makes a blank cell with a font.
    if (row < 1 || col < 1)
        return nullptr;
    if (m_stream) {
        // With openRow 5, a cell of row 3 records "ROW 3 WRITTEN AFTER ROW 5"; only the first such
        // fault is kept.
        if (row < m_stream->openRow) {
            if (m_stream->error.isEmpty())
                m_stream->error = QStringLiteral("ROW %1 WRITTEN AFTER ROW %2").arg(row).arg(m_stream->openRow);
            return nullptr;
        }
        // Cells of rows before this one are written to the stream before this cell is taken.
        leaveRowsBefore(row);
    }
    // Counts every touched row, font-only cells included; save() flushes up to it.
    m_lastRow = std::max(m_lastRow, row);
    return &m_cells[{row, col}];
}

void Workbook::setCell(int row, int col, const QVariant &value)
{
    if (Cell *c = cellAt(row, col))
        c->value = value;
}

void Workbook::setCell(int row, int col, const QVariant &value, const CellFont &f)
{
    // Value first, then font, each through cellAt.
    setCell(row, col, value);
    setFont(row, col, f);
}

void Workbook::setFont(int row, int col, const CellFont &f)
{
    if (Cell *c = cellAt(row, col)) {
        c->font = f;
        // The explicit font replaces any style the cell had.
        c->style = -1;
    }
}

Style Workbook::style(const CellFont &f)
{
    // Asking twice for the same font gives the same id, so each font gets one format.
    for (size_t i = 0; i < m_styles.size(); ++i) {
        if (m_styles[i] == f)
            return Style{int(i)};
    }
    m_styles.push_back(f);
    if (m_stream)
        m_stream->styleFormats.push_back(m_stream->out.format(resolved(f, m_definition)));
    return Style{int(m_styles.size() - 1)};
}

void Workbook::setCell(int row, int col, const QVariant &value, Style s)
{
    // An unknown id falls back to a plain setCell, and the cell keeps any font it had.
    if (s.id < 0 || size_t(s.id) >= m_styles.size()) {
        setCell(row, col, value);
        return;
    }
    if (Cell *c = cellAt(row, col)) {
        c->value = value;
        // Streamed, the style's format stands for the font.
        if (m_stream)
            c->font.reset();
        else
            c->font = m_styles[size_t(s.id)];
        c->style = m_stream ? s.id : -1;
    }
}

Workbook::Stream *Workbook::straightTo(int row, int col, Style s)
{
    // Only a streamed book with a known style writes straight; the callers fall back to held cells
    // otherwise.
    if (!m_stream || row < 1 || col < 1 || !known(s))
        return nullptr;
    Stream &st = *m_stream;
    if (row < st.openRow) {
        if (st.error.isEmpty())
            st.error = QStringLiteral("ROW %1 WRITTEN AFTER ROW %2").arg(row).arg(st.openRow);
        return nullptr;
    }
    // Cells held for this row or earlier ones go first, in their order.
    if (!m_cells.empty() && m_cells.begin()->first.first <= row)
        leaveRowsBefore(row + 1);
    m_lastRow = std::max(m_lastRow, row);
    // From here any cell of an earlier row is refused.
    st.openRow = row;
    // Null when the stream is no longer writing: nothing goes to the file, but the order check
    // still applied.
    return st.writing() ? &st : nullptr;
}

bool Workbook::known(Style s) const { return s.id >= 0 && size_t(s.id) < m_styles.size(); }

void Workbook::setNumber(int row, int col, double value, Style s)
{
    // Held books, and styles this book never gave out, go through setCell with that style, which
    // falls back once more to no style.
    if (!m_stream || !known(s)) {
        setCell(row, col, QVariant(value), s);
        return;
    }
    if (Stream *st = straightTo(row, col, s))
        st->out.number(row, col, value, st->styleFormats[size_t(s.id)]);
}

void Workbook::setText(int row, int col, QStringView text, Style s)
{
    if (!m_stream || !known(s)) {
        setCell(row, col, QVariant(text.toString()), s);
        return;
    }
    if (Stream *st = straightTo(row, col, s))
        st->out.text(row, col, text, st->styleFormats[size_t(s.id)]);
}

QVariant Workbook::cell(int row, int col) const
{
    // In a streamed book only the cells still held, the current row's, are found; anything else
    // gives an invalid QVariant.
    auto it = m_cells.find({row, col});
    return it == m_cells.end() ? QVariant() : it->second.value;
}

// The highest row any setter has touched.
int Workbook::lastRow() const { return m_lastRow; }

bool Workbook::save(QString *path, QString *error)
{
    // Parts that other runs left behind are removed first; this book's own part keeps its mark and
    // stays.
    removeLeftoverParts();
    if (m_stream) {
        Stream &st = *m_stream;
        if (st.closed) {
            if (error)
                *error = QStringLiteral("ALREADY SAVED");
            return false;
        }
        st.closed = true;
        // Every held cell is written before the file is finished; after a fault they are not.
        if (st.error.isEmpty())
            leaveRowsBefore(m_lastRow + 1);
        bool stopped = false;
        bool written = false;
        if (st.error.isEmpty()) {
            const ProgressFn &progress = m_progress;
            // The amount left is unknown, so progress is told (0, 0) and a false from it stops the
            // finish.
            written = st.out.finish(progress ? std::function<bool()>([&] { return progress(0, 0); })
                                             : std::function<bool()>(),
                                    &stopped);
        }
        // A stopped finish has already discarded the part file; false comes back with an empty
        // error.
        if (stopped) {
            if (error)
                error->clear();
            return false;
        }
        QString fault = st.error;
        if (fault.isEmpty() && !written)
            fault = QStringLiteral("CANNOT WRITE %1: %2").arg(QDir::toNativeSeparators(st.file), st.out.error());
        if (fault.isEmpty()) {
            // The finished file takes a name no other file has by now.
            const QString part = partFile(st.file);
            // A fresh name is picked now, since the one chosen at construction may have been taken
            // since; if the folder cannot be made the part is removed.
            st.file = newFile(m_template, &fault);
            if (!st.file.isEmpty())
                fault = takeName(part, st.file);
            else
                QFile::remove(part);
        }
        goOn(m_progress, 1, 1);   // written, or told why not
        if (!fault.isEmpty()) {
            // On any fault the stream's part file is removed.
            st.out.discard();
            if (error)
                *error = fault;
            return false;
        }
        if (path)
            *path = st.file;
        return true;
    }

    QString fault;
    // Held book: the name is chosen here and only written to at the end.
    const QString file = newFile(m_template, &fault);
    if (file.isEmpty()) {
        if (error)
            *error = fault;
        return false;
    }
    // Written under a hidden name, marked as under way, until it is whole.
    const QString part = partFile(file);
    // The mark lives until save returns, covering the write and the rename.
    const UnderWayMark mark(part);
    // A link left at that name is not written through.
    if (!mark.held() && db::isLink(part)) {
        if (error)
            *error = partLinkText(part);
        return false;
    }
    Sheet out;
    // On failure the part is removed, and the message names the missing library when that is the
    // cause.
    if (!out.open(part, m_definition)) {
        QFile::remove(part);
        if (error)
            *error = cannotOpen(file);
        return false;
    }
    lxw_error status = LXW_NO_ERROR;
    // Cells are written in map order, row then column, each with its own font or the default; the
    // first error is kept and writing goes on.
    for (const auto &[at, c] : m_cells) {
        const lxw_error e = out.write(at.first, at.second, c.value, out.format(c.font, m_definition));
        if (e != LXW_NO_ERROR && status == LXW_NO_ERROR)
            status = e;
    }
    // The workbook is closed even after a write error; close's status counts only when every write
    // succeeded.
    const lxw_error closed = xlsx().close(out.book);
    if (status == LXW_NO_ERROR)
        status = closed;
    if (status != LXW_NO_ERROR) {
        QFile::remove(part);
        if (error)
            *error = writeError(file, status);
        return false;
    }
    if (const QString fault = takeName(part, file); !fault.isEmpty()) {
        if (error)
            *error = fault;
        return false;
    }
    if (path)
        *path = file;
    return true;
}

QString outputFolder()
{
    // A set folder wins; otherwise the documents location, or the home folder when that is empty,
    // with a fixed subfolder name.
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
    // A test opener is used when set; otherwise the file is opened as a local-file URL.
    if (opener())
        return opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setOpener(std::function<bool(const QString &)> o) { opener() = std::move(o); }

bool saveAndOpen(Workbook &book, QString *path)
{
    QString file, error;
    // An empty error means the save was stopped through the progress callback, so nothing is
    // shown.
    if (!book.save(&file, &error)) {
        if (!error.isEmpty())
            msg("ERROR " + error);
        return false;
    }
    if (path)
        *path = file;
    // The workbook is already saved here, so the message names its path even though opening
    // failed.
    if (!openWorkbook(file)) {
        msg("ERROR THE WORKBOOK WAS SAVED AS " + QDir::toNativeSeparators(file) +
            " BUT NO SPREADSHEET PROGRAM COULD OPEN IT");
        return false;
    }
    return true;
}

bool saveOpenAndTell(Workbook &book, QString *path, const QString &saidAs)
{
    QString file;
    // `path` gets the saved file even when opening failed, and stays empty when the save failed.
    const bool opened = saveAndOpen(book, &file);
    if (path)
        *path = file;
    // A failed save or open has said so.
    if (opened)
        msg(saidAs + QDir::toNativeSeparators(file));
    return opened;
}

} // namespace wb
