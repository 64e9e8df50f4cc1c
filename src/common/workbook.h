#pragma once
// Workbooks written in place of filling a spreadsheet template.
//
// The template's name ("ASPR.xlsx", "AS29.xlsx" ...) picks a workbook
// definition of ours: sheet name, column widths, the default font of the
// cells the template leaves as it has them, and the heading cells the template
// holds. The caller then writes cells by row and column (from 1, as a
// spreadsheet counts them), each with its own font where the screen gives one,
// and saves: the file goes to "<documents>/VARNOLAB/<template>-<timestamp>.xlsx"
// and is opened with the desktop's spreadsheet program.
#include "common/progress.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace wb {

// The text shown when a workbook would have no rows.
inline const QString NO_DATA_FOUND = QStringLiteral("NO DATA FOUND");

struct CellFont {
    QString name;        // empty: the definition's default
    double size = 0;     // 0: the definition's default
    bool bold = false;
    bool italic = false;
    bool operator==(const CellFont &o) const = default;
};

// Font from the spreadsheet style words: FontStyle "BOLD", "ITALIC", "BOLD ITALIC", "REGULAR".
CellFont font(const QString &name, double size, const QString &style);

class Workbook;

struct Definition {
    QString sheetName = QStringLiteral("Sheet1");
    CellFont defaultFont{QStringLiteral("Arial"), 10, false, false};
    std::vector<std::pair<int, double>> columnWidths;   // column (from 1), width in characters
    std::function<void(Workbook &)> headings;           // the cells the template holds
};

// Registers (or replaces) the definition of a template name.
void defineTemplate(const QString &templateName, const Definition &definition);
bool hasTemplate(const QString &templateName);

// A font of one workbook, looked up once: cells written with it take its
// format without a search.
struct Style {
    int id = -1;
};

class Workbook {
public:
    // Streamed: every cell goes to the file as its row is left (the
    // program's own writer, compressing as it goes), so a year's rows are
    // never held; rows must then be written in ascending order (a cell of a
    // row already left is a fault that save() reports), and cell() sees only
    // the current row. The file takes its name when saved.
    enum Mode { Held, Streamed };
    // An unknown template gives a plain sheet; ok() then is false.
    explicit Workbook(const QString &templateName, Mode mode = Held);
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    bool ok() const { return m_known; }
    QString templateName() const { return m_template; }

    // Cells from row 1, column 1. A value of a number type is written as a number.
    void setCell(int row, int col, const QVariant &value);
    void setCell(int row, int col, const QVariant &value, const CellFont &font);
    void setFont(int row, int col, const CellFont &font);
    Style style(const CellFont &font);
    void setCell(int row, int col, const QVariant &value, Style style);
    // A number or a text in a style: a streamed book writes it straight to
    // the file (nothing held, the cell then is final), a held one keeps it
    // as setCell() does. An empty text is an empty cell in that style.
    void setNumber(int row, int col, double value, Style style);
    void setText(int row, int col, QStringView text, Style style);
    QVariant cell(int row, int col) const;
    int lastRow() const;

    // Writes the file; `path` gets where. False with `error` set on failure.
    // A save stopped by the progress callback leaves no file and gives
    // false with `error` empty.
    bool save(QString *path, QString *error);
    // Told while a streamed book's file is put together on save (how much
    // is left is not known); the windows keep painting meanwhile.
    void setProgress(ProgressFn progress) { m_progress = std::move(progress); }

    struct Stream;

private:
    struct Cell {
        QVariant value;
        std::optional<CellFont> font;
        int style = -1;   // streamed: the format looked up once
    };
    QString m_template;
    Definition m_definition;
    bool m_known = false;
    std::map<std::pair<int, int>, Cell> m_cells;   // held; the current row when streamed
    std::vector<CellFont> m_styles;
    int m_lastRow = 0;
    std::unique_ptr<Stream> m_stream;
    ProgressFn m_progress;
    void leaveRowsBefore(int row);
    Cell *cellAt(int row, int col);
    // Streamed: the file takes row `row` now (earlier cells of it and of
    // rows before it written first); null when it cannot.
    Stream *straightTo(int row, int col, Style style);
    bool known(Style style) const;
};

// Where workbooks are saved: "<documents>/VARNOLAB" unless set (tests).
QString outputFolder();
void setOutputFolder(const QString &folder);   // empty: back to the default

// Opens a written workbook with the desktop's spreadsheet program. Tests
// replace the opener; an empty opener restores the desktop one.
bool openWorkbook(const QString &path);
void setOpener(std::function<bool(const QString &)> opener);

// Saves and opens; shows "ERROR " and the reason when either fails (a save
// the operator stopped says nothing and gives false).
bool saveAndOpen(Workbook &book, QString *path = nullptr);
// The same, and once it opened tells where the file is: `saidAs` followed by
// the file's path ("THE WORKBOOK WAS SAVED AS /home/.../AS29-....xlsx").
bool saveOpenAndTell(Workbook &book, QString *path = nullptr,
                     const QString &saidAs = QStringLiteral("THE WORKBOOK WAS SAVED AS "));

} // namespace wb
