#pragma once
// The report engine: banded layouts dressed by code, bound to rows and sent to
// a preview window, a printer or a PDF file.
//
// A layout is a data file (layouts/<NAME>.json, compiled in as a resource):
// a width, a preview caption, a report font, four margins and five sections
// by position - 1 report header, 2 page header (top of every page), 3 detail
// (once per bound row), 4 page footer (foot of every page), 5 report footer
// (once after the last row). Sections hold named controls: labels, text boxes
// bound to a column, horizontal lines, pictures (stretched) and boxes, placed
// in twips from the section's top-left corner.
//
// Typical print routine:
//
//     auto rep = rpt::Report::load("RPTCU_B");          // a fresh instance
//     if (!rep) { ... }                                  // unknown layout
//     rep->bind(rpt::RowSet::select(db::File::Data,
//               "SELECT * FROM TEMP_DT_PRINT ORDER BY S_CODE"));
//     rep->setMargins(top, left, right, bottom);         // twips
//     rep->control(2, "lblhd1").setCaption(name).setVisible(true).setAlignment(2);
//     rep->control(5, "image1").setBox(l, t, w, h).setVisible(true).setPicture(file);
//     const QString printer = printers::reportPrinter();  // common/printers.h
//     if (preview)
//         rpt::showPreview(std::move(rep), printer);    // modeless, owns it
//     else if (!rep->print(printer, &error))            // no dialog, all pages
//         msg(error);                                   // e.g. no printer installed
//
// Other pieces: rpt::labLayoutName / rpt::layoutForReportName
// (layouts/report_names.h) name the layout to load; rpt::formatValue
// (layouts/display_format.h) is the text-box formatting; toPdf() and
// pageImage() give the same pages as a file or a picture.
//
// Control names match without regard to letter case. A name the section lacks
// gives an empty ControlRef: every setter on it does nothing and the miss is
// logged with qWarning, so a dressing sequence never stops half-way.
#include "common/progress.h"
#include "data/db.h"

#include <QColor>
#include <QImage>
#include <QPageSize>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QWidget;

namespace rpt {

enum class ControlKind { Label, Text, Line, Picture, Box };

// Alignment codes as the print code passes them: 0 left, 1 right, 2 centre.
enum class Align { Left = 0, Right = 1, Centre = 2 };

// Labels drawn as a barcode of their caption (the barcode font's stand-in).
enum class BarcodeKind { None, Code128, QR };

struct FontSpec {
    QString face = QStringLiteral("Arial");   // a Windows face; mapped when drawn
    double size = 8.25;                       // points
    int weight = 400;                         // 300 light, 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
};

struct Control {
    ControlKind kind = ControlKind::Label;
    QString name;
    int left = 0, top = 0, width = 0, height = 0;   // twips
    std::optional<FontSpec> font;                   // none: the report font
    Align align = Align::Left;
    bool canGrow = false;
    bool visible = true;
    QString caption;      // label text
    QString field;        // text box: bound column (case-insensitive)
    QString format;       // text box: display format ("0", "0.00", "#,##0.00", "dd. MM. yy" ...)
    BarcodeKind barcode = BarcodeKind::None;
    QImage picture;       // picture control; empty draws nothing
    // Text box: on rows whose `markField` reads 1 the text prints bold in
    // `markColour` (empty field: no mark).
    QString markField;
    QColor markColour;
};

struct Section {
    QString name;         // design name (Section4, Section2 ...)
    int height = 0;       // twips; the band grows with growing controls
    bool visible = true;
    std::vector<Control> controls;
};

struct Margins {
    int top = 0, bottom = 0, left = 0, right = 0;   // twips
};

// Rows for the detail band: column names and values, read once.
struct RowSet {
    QStringList columns;
    std::vector<std::vector<QVariant>> rows;

    int column(const QString &name) const;   // case-insensitive; -1 when absent
    QVariant value(int row, const QString &column) const;
    void addRow(const std::vector<QVariant> &values) { rows.push_back(values); }
    int size() const { return static_cast<int>(rows.size()); }

    // Reads every remaining row of an active query.
    static RowSet fromQuery(QSqlQuery &query);
    // Runs a statement with bound values on a database file and reads it.
    static RowSet select(db::File f, const QString &sql, const QVariantList &binds = {},
                         QString *error = nullptr);
};

// A control found by section and name, or nothing. Setters chain.
class ControlRef {
public:
    ControlRef() = default;
    explicit ControlRef(Control *c) : m_control(c) {}

    explicit operator bool() const { return m_control != nullptr; }
    Control *get() const { return m_control; }

    ControlRef &setCaption(const QString &text);
    ControlRef &setVisible(bool on);
    ControlRef &setLeft(int twips);
    ControlRef &setTop(int twips);
    ControlRef &setWidth(int twips);
    ControlRef &setHeight(int twips);
    ControlRef &setBox(int left, int top, int width, int height);
    ControlRef &setAlignment(int code);        // 0 left, 1 right, 2 centre; others ignored
    ControlRef &setAlignment(Align a);
    ControlRef &setBold(bool on);
    ControlRef &setFontSize(double points);     // ignored when not above 0
    // A text box's rows whose `field` reads 1 print bold in `colour`.
    ControlRef &setRowMark(const QString &field, const QColor &colour);
    ControlRef &setImage(const QImage &image);
    // Loads one of the laboratory's pictures by its name, found where the
    // laboratory keeps them (laboratoryPicturePath; "\" or "/" separators).
    // A file that is missing or unreadable hides the control; returns
    // whether the picture loaded.
    bool setPicture(const QString &relativeFile);

    QString caption() const { return m_control ? m_control->caption : QString(); }
    bool visible() const { return m_control && m_control->visible; }

private:
    Control *m_control = nullptr;
};

class Report {
public:
    Report() = default;
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // A fresh instance of a layout compiled into the program (name matched
    // without regard to case). nullptr and `error` when there is none.
    static std::unique_ptr<Report> load(const QString &layoutName, QString *error = nullptr);
    // A layout from a JSON text (its "base", if any, is looked up among the
    // compiled-in layouts).
    static std::unique_ptr<Report> fromJson(const QByteArray &json, QString *error = nullptr);
    // Names of every compiled-in layout, sorted.
    static QStringList layoutNames();

    QString name() const { return m_name; }
    QString caption() const { return m_caption; }          // preview window title
    void setCaption(const QString &c) { m_caption = c; }
    // The name of the printed document (print job, PDF title): the title set,
    // else the caption, else the layout's name.
    QString documentTitle() const
    {
        return !m_title.isEmpty() ? m_title : !m_caption.isEmpty() ? m_caption : m_name;
    }
    void setDocumentTitle(const QString &t) { m_title = t; }
    int width() const { return m_width; }
    FontSpec reportFont() const { return m_font; }
    int previewWidth() const { return m_previewWidth; }    // twips, 0 when not given
    int previewHeight() const { return m_previewHeight; }

    Margins margins() const { return m_margins; }
    // In the order the print code sets them.
    void setMargins(int top, int left, int right, int bottom);
    void setTopMargin(int t) { m_margins.top = t; }
    void setLeftMargin(int l) { m_margins.left = l; }
    void setRightMargin(int r) { m_margins.right = r; }
    void setBottomMargin(int b) { m_margins.bottom = b; }

    // Paper size; A4 unless set (printing then uses the printer's own paper).
    void setPageSize(const QPageSize &size);
    QPageSize pageSize() const { return m_pageSize; }
    // The paper a print on that printer uses: the size set above, else the
    // printer's own paper, else A4.
    QPageSize pageSizeOn(const QString &printerName) const;

    // Empty when the layout's width plus its left and right margins fits
    // the paper's width; else a message that says by how much it is wider
    // (the right side of the page is then cut).
    QString widthProblem(const QPageSize &paper) const;

    // Section by position 1..5; nullptr outside that range.
    Section *section(int position);
    const Section *section(int position) const;
    // The control of that name in the section at that position.
    ControlRef control(int sectionPosition, const QString &name);
    // The first control of that name in any section.
    ControlRef find(const QString &name);

    // Rows of the detail band, in their order.
    void bind(RowSet rows);
    bool bind(QSqlQuery &query);
    const RowSet &rows() const { return m_rows; }
    // The rows from `firstRow` to the last print on the page of the report
    // footer: when they do not fit with it below the rows before them, the
    // page breaks before them (before the fewest of them that a page holds
    // with the footer, when a page cannot hold them all). -1: the footer
    // follows wherever the rows end. Kept over later binds.
    void keepWithReportFooter(int firstRow) { m_keepWithFooter = firstRow; }
    int keptWithReportFooter() const { return m_keepWithFooter; }

    // Output. One paint path serves all three. `progress`, when given, hears
    // how far the pages are (rows measured, then pages drawn); when it says
    // stop the output ends there, false with `error` left as it was: no
    // file is left and no job is sent.
    int pageCount() const;
    bool toPdf(const QString &path, QString *error = nullptr, const ProgressFn &progress = {}) const;
    // Prints every page on the installed printer of that device name (exact
    // match, common/printers.h), without a dialog, as one job; an empty name
    // means the system default printer. A printer that is not installed, no
    // printer at all, or a job the print system refused is reported in
    // `error` and nothing prints. `jobId` gets the print system's job id.
    bool print(const QString &printerName, QString *error = nullptr, int *jobId = nullptr,
               const ProgressFn &progress = {}) const;
    // Renders onto any paged device whose origin is the paper's corner.
    bool render(QPagedPaintDevice &device, QString *error = nullptr, const ProgressFn &progress = {}) const;
    // One page as a picture (for looking at a layout).
    QImage pageImage(int page, int dpi = 96) const;

private:
    friend class LayoutReader;
    bool writePdf(const QString &path, const QPageSize &paper, QString *error, const ProgressFn &progress) const;
    QString m_name;
    QString m_caption;
    QString m_title;
    int m_width = 0;
    FontSpec m_font;
    Margins m_margins;
    int m_previewWidth = 0;
    int m_previewHeight = 0;
    QPageSize m_pageSize{QPageSize::A4};
    bool m_pageSizeSet = false;
    std::vector<Section> m_sections;   // always five
    RowSet m_rows;
    int m_keepWithFooter = -1;
};

// Opens the modeless preview window (title = the layout's caption) that owns
// the report; its Print button prints with the usual print dialog, starting
// from `printerName`. A printer named there that cannot take the job is told
// by name as `failureHeading` + "ERROR " + why, and nothing prints; only with
// no printer named does Print start from the system default (else the first
// installed printer). Returns the window. A long report's pages are laid
// out reporting to `progress`; when it stops them no window opens (null).
QWidget *showPreview(std::unique_ptr<Report> report, const QString &printerName = {},
                     const QString &failureHeading = {}, const ProgressFn &progress = {});

// Preview windows shown one after another stand in front in turn: closing
// the one in front brings the one under it forward. `then` runs once the
// last open preview has closed (at once when none is open), unless
// `context` is gone by then.
bool previewsOpen();
void whenPreviewsClosed(QObject *context, std::function<void()> then);

// The name a printed report goes out under (preview window, print job, PDF
// title): the report's kind, then the patient's name when there is one.
QString jobTitle(const QString &kind, const QString &patient);

// What the screen that printed says of the laboratory's picture `what`
// ("LOGO", "SIGNATURE") named `name` that did not load on page `page`.
QString pictureNotLoadedText(const QString &what, const QString &name, const QString &page);


} // namespace rpt
