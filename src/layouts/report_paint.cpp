/*
 * Lays out and draws a report's pages in twips. paginate measures every detail row's band, then
 * stacks header, detail and footer bands down the pages. paintPage draws one page's bands, reusing
 * the heights, offsets and fits that measure worked out. measure cuts each text control's width
 * against its neighbours on the same line, shrinks or wraps its type, and lets growing controls
 * push down what lies below them. Fonts and metrics come from a per-thread cache; render,
 * pageImage and pageCount each paginate again from scratch.
 */
#include "layouts/report_paint.h"

#include "common/barcode.h"
#include "layouts/display_format.h"
#include "layouts/fonts.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <optional>
#include <cmath>

namespace rpt::paint {

namespace {

// In twips, because every painter here is scaled so that one unit is one twip.
constexpr double LINE_PEN = 15.0;   // one pixel at 96 dpi

constexpr double COLUMN_GAP = 60.0;   // kept free before the next column's text
constexpr double MIN_SCALE = 0.6;     // type shrinks to this part of its size at most
constexpr double SIZE_STEP = 0.25;    // points

// Wraps at words unless breakWords asks to break anywhere; the text is always top-aligned, and the
// horizontal alignment comes from the control.
int textFlags(const Control &c, bool breakWords = false)
{
    int flags = Qt::AlignTop | (breakWords ? Qt::TextWrapAnywhere : Qt::TextWordWrap);
    switch (c.align) {
    case Align::Left: flags |= Qt::AlignLeft; break;
    case Align::Right: flags |= Qt::AlignRight; break;
    case Align::Centre: flags |= Qt::AlignHCenter; break;
    }
    return flags;
}

// Barcode labels are drawn as images, so they take no part in text fitting or in cutting
// neighbours' widths.
bool drawsText(const Control &c)
{
    return (c.kind == ControlKind::Label || c.kind == ControlKind::Text) && c.barcode == BarcodeKind::None;
}

// A size of 0 keeps the font's own size; a control without its own font starts from a default
// FontSpec. A marked row forces bold.
FontSpec specAt(const Control &c, double size, bool marked = false)
{
    FontSpec f = c.font.value_or(FontSpec{});
    if (size > 0)
        f.size = size;
    if (marked)
        f.weight = 700;
    return f;
}

// Fonts and their metrics by face, size and style, made once: a report
// measures every text of every row.
struct FontEntry {
    QFont font;
    QFontMetricsF metrics;
};

// Looks entries up linearly by all five spec fields; a miss builds the font through layoutFont and
// appends it. Entries sit behind unique_ptr so returned references survive vector growth. The
// cache is per thread and never shrinks.
const FontEntry &fontEntry(const FontSpec &f)
{
    struct Cached {
        FontSpec spec;
        std::unique_ptr<FontEntry> entry;
    };
    thread_local std::vector<Cached> cache;   // a report uses a handful of fonts
    for (const Cached &c : cache)
        if (c.spec.size == f.size && c.spec.weight == f.weight && c.spec.italic == f.italic
            && c.spec.underline == f.underline && c.spec.face == f.face)
            return *c.entry;
    const QFont font = layoutFont(f);
    cache.push_back({f, std::make_unique<FontEntry>(FontEntry{font, QFontMetricsF(font)})});
    return *cache.back().entry;
}

// The row is clamped the same way as in controlText, so header and footer bands measured for row 0
// or the last row read a real row. The value must trim to exactly "1".
bool rowMarked(const Control &c, const RowSet &rows, int row)
{
    if (c.kind != ControlKind::Text || c.markField.isEmpty() || rows.size() == 0)
        return false;
    const QVariant v = rows.value(std::clamp(row, 0, rows.size() - 1), c.markField);
    return v.toString().trimmed() == QLatin1String("1");
}

// Gives the wrapped height at the fit's size, width and wrap mode, measured in a practically
// unbounded rectangle; 0 for empty text or no width.
double textHeight(const Control &c, const QString &text, const TextFit &fit)
{
    if (text.isEmpty() || fit.width <= 0)
        return 0;
    const QFontMetricsF &fm = fontEntry(specAt(c, fit.size, fit.marked)).metrics;
    return fm.boundingRect(QRectF(0, 0, fit.width, 1e9), textFlags(c, fit.breakWords), text).height();
}

double oneLine(const Control &c, double size = 0)
{
    return fontEntry(specAt(c, size)).metrics.height();
}

// Finds the widest run between whitespace. Runs of spaces give empty words, which the i > start
// test skips.
double longestWord(const FontSpec &spec, const QString &text)
{
    const QFontMetricsF &fm = fontEntry(spec).metrics;
    double longest = 0;
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i].isSpace()) {
            if (i > start)
                longest = std::max(longest, fm.horizontalAdvance(text.mid(start, i - start)));
            start = i + 1;
        }
    }
    return longest;
}

// The width a control's text may take in this band: its own, cut short of the
// nearest text control to its right on the same line that shows text here, so
// that no two columns print over one another. `*room` gets how far a word too
// long for that may reach: up to the next column on its line (a left-aligned
// box that is not cut), else the width itself.
double availableWidth(const Report &r, const Section &s, size_t i, const std::vector<QString> &texts, double *room)
{
    const Control &c = s.controls[i];
    const double own = c.left + c.width;
    double right = own;
    // A long word may reach at most the report width less the gap, but never less than the
    // control's own right edge.
    double next = std::max<double>(own, r.width() - COLUMN_GAP);
    for (size_t j = 0; j < s.controls.size(); ++j) {
        const Control &d = s.controls[j];
        // Only visible text controls starting further right matter; one at or left of this
        // control's left edge never cuts it.
        if (j == i || !d.visible || !drawsText(d) || d.left <= c.left)
            continue;
        // Design boxes overlap vertically; a height of 0 counts as 1 twip so that flat controls
        // still meet.
        const bool sameLine = d.top < c.top + std::max(c.height, 1) && c.top < d.top + std::max(d.height, 1);
        if (!sameLine)
            continue;
        // A neighbour starting inside this box cuts it only when that neighbour has text in this
        // band, leaving at least 1 twip. Example: left 1000, width 2000, neighbour at 2500 gives
        // right 2440, a width of 1440. A neighbour past the box only bounds `next`.
        if (d.left < own) {
            if (!texts[j].isEmpty())
                right = std::min(right, std::max<double>(c.left + 1, d.left - COLUMN_GAP));
        } else {
            next = std::min(next, std::max<double>(own, d.left - COLUMN_GAP));
        }
    }
    *room = right < own || c.align != Align::Left ? right - c.left : next - c.left;
    return right - c.left;
}

// Wraps at words in the available width; a word wider than that takes the
// room up to the next column, then shrinks the type until it fits; a box
// that does not grow shrinks its type until its text fits the box. Below the
// smallest size a word breaks anywhere.
TextFit fitText(const Control &c, const QString &text, double width, double room, bool marked)
{
    TextFit fit;
    fit.width = width;
    fit.marked = marked;
    if (text.isEmpty() || width <= 0)
        return fit;
    // The control's own size, or the default FontSpec size when it has none.
    const double size = c.font.value_or(FontSpec{}).size;
    const double smallest = size * MIN_SCALE;
    fit.size = size;
    // The common case: the text is one line that fits.
    if (!text.contains(QLatin1Char('\n'))
        && fontEntry(specAt(c, size, marked)).metrics.horizontalAdvance(text) <= width)
        return fit;
    const double word = longestWord(specAt(c, size, marked), text);
    if (word > width)
        fit.width = width = std::max(width, std::min(room, std::ceil(word)));
    // A growing box has no height limit; a fixed box may use its height, but at least one line.
    const double boxRoom = c.canGrow ? 0.0 : std::max<double>(c.height, oneLine(c, size));
    // The text fits at a size when its longest word fits the width and, in a fixed box, its
    // wrapped text fits boxRoom.
    auto fits = [&](double points) {
        if (longestWord(specAt(c, points, marked), text) > width)
            return false;
        if (c.canGrow)
            return true;
        TextFit trial = fit;
        trial.size = points;
        return textHeight(c, text, trial) <= boxRoom;
    };
    if (!fits(size)) {
        // The largest size, in steps down to the smallest, at which it fits.
        int low = 0;                                                    // steps below `size` known not to fit
        // Example: size 8.25 has a smallest size of 4.95; (8.25 - 4.95) / 0.25 = 13.2 floors to 13
        // steps, so the smallest size tried is 5.0.
        int high = std::max(1, int(std::floor((size - smallest) / SIZE_STEP)));   // the smallest size
        // The binary search keeps `low` failing and `high` fitting, and runs only when the
        // smallest size fits. Otherwise the smallest size is kept anyway and words may break
        // anywhere.
        if (fits(size - high * SIZE_STEP)) {
            while (high - low > 1) {
                const int mid = (low + high) / 2;
                (fits(size - mid * SIZE_STEP) ? high : low) = mid;
            }
        }
        fit.size = size - high * SIZE_STEP;
        // A word can still be wider than the width at the chosen size; wrapping then breaks inside
        // words.
        fit.breakWords = longestWord(specAt(c, fit.size, marked), text) > width;
    }
    // A room above 0 tells drawFitted to clip to the box and elide.
    if (!c.canGrow)
        fit.room = boxRoom;
    return fit;
}

// Draws the text as fitted. A box that does not grow and still cannot hold its
// text shows the lines that fit, the last of them ending in "…".
void drawFitted(QPainter &p, const Control &c, const QString &text, const QRectF &area, const TextFit &fit)
{
    const int flags = textFlags(c, fit.breakWords);
    // Growing boxes (room 0) and text that fits draw in one call. The area is stretched downward
    // so the painter never drops lines for lack of height.
    if (fit.room <= 0 || textHeight(c, text, fit) <= fit.room) {
        p.drawText(area.adjusted(0, 0, 0, 1e6), flags, text);
        return;
    }
    const FontEntry &entry = fontEntry(specAt(c, fit.size, fit.marked));
    const QFont &font = entry.font;
    const QFontMetricsF &fm = entry.metrics;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(fit.breakWords ? QTextOption::WrapAnywhere : QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    double used = 0;
    // The first line is always kept. Once another line would pass the room, the rest of the text
    // joins the last kept line and is elided to the width.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(fit.width);
        if (!lines.isEmpty() && used + fm.height() > fit.room) {
            lines.back() = fm.elidedText(lines.back() + text.mid(line.textStart()), Qt::ElideRight, fit.width);
            break;
        }
        used += fm.height();
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // A single unbreakable line wider than the width is elided as well.
    if (lines.size() == 1 && fm.horizontalAdvance(text) > fit.width)
        lines.back() = fm.elidedText(text, Qt::ElideRight, fit.width);
    double y = area.top();
    for (const QString &l : lines) {
        // Each kept line is drawn without wrapping in its own one-line rectangle, keeping the
        // alignment.
        p.drawText(QRectF(area.left(), y, area.width(), fm.height()), flags & ~Qt::TextWordWrap & ~Qt::TextWrapAnywhere, l);
        y += fm.height();
    }
}

// A control that grows pushes down everything that starts below its design
// bottom; side-by-side growers push by the larger amount. The band grows with
// what it holds.
PlacedBand measure(const Report &r, int position, int row)
{
    PlacedBand b;
    b.section = position;
    b.row = row;
    const Section *s = r.section(position);
    const size_t n = s->controls.size();
    std::vector<double> grow(n, 0.0);
    b.heights.assign(n, 0.0);
    b.offsets.assign(n, 0.0);
    b.fits.assign(n, TextFit{});
    std::vector<QString> texts(n);
    // All texts are found first, because availableWidth needs the neighbours' texts to decide
    // whether they cut.
    for (size_t i = 0; i < n; ++i)
        if (s->controls[i].visible && drawsText(s->controls[i]))
            texts[i] = controlText(s->controls[i], r.rows(), row);
    for (size_t i = 0; i < n; ++i) {
        const Control &c = s->controls[i];
        b.heights[i] = c.height;
        // Controls with empty text keep their design height and a default fit; lines, pictures,
        // boxes and barcodes fall here too.
        if (texts[i].isEmpty())
            continue;
        double room = 0;
        const double width = availableWidth(r, *s, i, texts, &room);
        b.fits[i] = fitText(c, texts[i], width, room, rowMarked(c, r.rows(), row));
        // Only growing controls can pass their design height; fixed boxes have already shrunk
        // their type in fitText.
        if (c.canGrow) {
            const double h = textHeight(c, texts[i], b.fits[i]);
            if (h > c.height) {
                b.heights[i] = h;
                grow[i] = h - c.height;
            }
        }
    }
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    // Controls are visited top-down, with ties kept in order, so every grower above has its offset
    // settled before the controls it pushes.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t c) { return s->controls[a].top < s->controls[c].top; });
    double shifted = 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = order[k];
        const Control &c = s->controls[i];
        double off = 0;
        for (size_t j = 0; j < k; ++j) {
            const size_t g = order[j];
            const Control &above = s->controls[g];
            // A grower pushes a control only when its design bottom is at or above that control's
            // top, by its own offset plus its growth, so pushes chain. Example: A (top 0, height
            // 300) grows 200; B (top 300, height 300) gets offset 200 and grows 100; C at top 600
            // gets 300.
            if (grow[g] > 0 && above.top + above.height <= c.top)
                off = std::max(off, b.offsets[g] + grow[g]);
        }
        b.offsets[i] = off;
        shifted = std::max(shifted, off);
    }
    // The band adds the largest push, then stretches to cover any grower's shifted bottom.
    b.height = s->height + shifted;
    for (size_t i = 0; i < n; ++i)
        if (grow[i] > 0)
            b.height = std::max(b.height, s->controls[i].top + b.offsets[i] + b.heights[i]);
    return b;
}

// An invisible section takes no space; a visible one counts when it has height or any visible
// control.
bool hasContent(const Section *s)
{
    if (!s || !s->visible)
        return false;
    if (s->height > 0)
        return true;
    return std::any_of(s->controls.begin(), s->controls.end(), [](const Control &c) { return c.visible; });
}

} // namespace

// Labels give their caption, and text boxes give the clamped row's bound column through
// formatValue. Other kinds, and text boxes with no rows, give empty text.
QString controlText(const Control &c, const RowSet &rows, int row)
{
    if (c.kind == ControlKind::Label)
        return c.caption;
    if (c.kind == ControlKind::Text) {
        if (rows.size() == 0)
            return {};
        const int r = std::clamp(row, 0, rows.size() - 1);
        return formatValue(rows.value(r, c.field), c.format);
    }
    return {};
}

// 20 twips per point: a width of 595 points becomes 11900 twips.
QSizeF paperTwips(const QPageSize &size)
{
    const QSizeF pt = size.size(QPageSize::Point);
    return QSizeF(pt.width() * 20.0, pt.height() * 20.0);
}

// Returns pages whose bands carry y in twips from the paper's top. When progress asks to stop, it
// returns an empty vector and sets *stopped.
std::vector<Page> paginate(const Report &r, const QSizeF &paper, const ProgressFn &progress, bool *stopped)
{
    if (stopped)
        *stopped = false;
    const Margins m = r.margins();
    const Section *pageFooter = r.section(4);
    // Body room is reserved for the page footer's design height only.
    const double footerHeight = hasContent(pageFooter) ? pageFooter->height : 0;
    const double top = m.top;
    // The lowest y a body band may reach; it stays at least 1 twip below the top margin.
    const double limit = std::max(top + 1, paper.height() - m.bottom - footerHeight);
    // Page and report footers are measured against the last row, or row 0 when there are none.
    const int lastRow = std::max(0, r.rows().size() - 1);

    std::vector<Page> pages;
    Page cur;
    double y = top;
    bool bodyOnPage = false;

    auto place = [&](PlacedBand b) {
        b.y = y;
        y += b.height;
        cur.bands.push_back(std::move(b));
    };
    // The page footer is pinned to the bottom margin by its measured height, wherever the bands
    // ended.
    auto finishPage = [&]() {
        if (hasContent(pageFooter)) {
            PlacedBand f = measure(r, 4, lastRow);
            f.y = paper.height() - m.bottom - f.height;
            cur.bands.push_back(std::move(f));
        }
        pages.push_back(std::move(cur));
        cur = Page{};
    };
    // The report header goes only on the first page; the page header goes on every page. Both are
    // measured for row 0.
    auto startPage = [&](bool first) {
        y = top;
        bodyOnPage = false;
        if (first && hasContent(r.section(1)))
            place(measure(r, 1, 0));
        if (hasContent(r.section(2)))
            place(measure(r, 2, 0));
    };
    auto placeBody = [&](PlacedBand b) {
        // An overflowing band starts a new page only if the page already holds body. An oversized
        // band is otherwise placed anyway, so pagination always moves on.
        if (bodyOnPage && y + b.height > limit) {
            finishPage();
            startPage(false);
        }
        place(std::move(b));
        bodyOnPage = true;
    };

    // An invisible or empty detail section prints no rows.
    const int rowCount = hasContent(r.section(3)) ? r.rows().size() : 0;
    std::vector<PlacedBand> body;
    body.reserve(static_cast<size_t>(rowCount));
    for (int i = 0; i < rowCount; ++i) {
        // Measuring fills the first half of 2 × rowCount progress steps.
        if (!goOn(progress, i, qint64(rowCount) * 2)) {
            if (stopped)
                *stopped = true;
            return {};
        }
        body.push_back(measure(r, 3, i));
    }
    std::optional<PlacedBand> footer;
    if (hasContent(r.section(5)))
        footer = measure(r, 5, lastRow);

    // The rows kept with the report footer: from the first of the asked ones
    // that a page holds, with all the rows after it and the footer.
    int keepFrom = -1;
    double keptHeight = 0;   // those rows and the footer
    if (footer && rowCount > 0 && r.keptWithReportFooter() >= 0) {
        // The room a fresh page gives the kept rows: its body area less the page header.
        const double pageHeader = hasContent(r.section(2)) ? measure(r, 2, 0).height : 0;
        const double room = limit - top - pageHeader;
        // below[i] is the height of rows i onward plus the footer. Example: footer 500 and three
        // rows of 300 give 1400, 1100, 800, 500.
        std::vector<double> below(static_cast<size_t>(rowCount) + 1, footer->height);
        for (int i = rowCount - 1; i >= 0; --i)
            below[size_t(i)] = below[size_t(i) + 1] + body[size_t(i)].height;
        // From the asked row, capped to the last row, the first row whose tail fits one page is
        // kept. If none fits, keepFrom stays -1 and nothing is kept.
        for (int i = std::min(r.keptWithReportFooter(), rowCount - 1); i < rowCount; ++i)
            if (below[size_t(i)] <= room) {
                keepFrom = i;
                keptHeight = below[size_t(i)];
                break;
            }
    }

    // Placing a long report's rows takes a while too: the windows paint and
    // CANCEL is heard through it.
    startPage(true);
    for (int i = 0; i < rowCount; ++i) {
        if (!goOn(progress, rowCount, qint64(rowCount) * 2)) {
            if (stopped)
                *stopped = true;
            return {};
        }
        // The page breaks before the kept rows only when it already holds body and the whole kept
        // block would cross the limit.
        if (i == keepFrom && bodyOnPage && y + keptHeight > limit) {
            finishPage();
            startPage(false);
        }
        placeBody(std::move(body[size_t(i)]));
    }
    if (footer) {
        // The report footer moves to a new page when it does not fit below the last row.
        if (bodyOnPage && y + footer->height > limit) {
            finishPage();
            startPage(false);
        }
        place(std::move(*footer));
    }
    // Always finishes the last page, so even a report with no rows yields one page.
    finishPage();
    return pages;
}

// Draws each band at its placed y, shifting every control by the left margin and its push offset.
// Heights and fits come from measure; the painter must already be scaled to twips.
void paintPage(QPainter &p, const Report &r, const Page &page)
{
    const double left = r.margins().left;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const PlacedBand &b : page.bands) {
        const Section *s = r.section(b.section);
        for (size_t i = 0; i < s->controls.size(); ++i) {
            const Control &c = s->controls[i];
            if (!c.visible)
                continue;
            const double h = i < b.heights.size() ? b.heights[i] : c.height;
            const double off = i < b.offsets.size() ? b.offsets[i] : 0.0;
            const QRectF box(left + c.left, b.y + c.top + off, c.width, h);
            switch (c.kind) {
            case ControlKind::Line:
                p.setPen(QPen(Qt::black, LINE_PEN));
                // A line runs horizontally along its top edge for its width; its height is not
                // used.
                p.drawLine(QPointF(box.left(), box.top()), QPointF(box.left() + c.width, box.top()));
                break;
            case ControlKind::Box:
                p.setPen(QPen(Qt::black, LINE_PEN));
                p.setBrush(Qt::NoBrush);
                p.drawRect(box);
                break;
            case ControlKind::Picture:
                if (!c.picture.isNull() && c.width > 0 && c.height > 0)
                    p.drawImage(box, c.picture);
                break;
            case ControlKind::Label:
            case ControlKind::Text: {
                const QString text = controlText(c, r.rows(), b.row);
                if (text.isEmpty())
                    break;
                if (c.barcode != BarcodeKind::None) {
                    // Barcodes are built from the trimmed text and stretched to fill the box.
                    const QImage img = c.barcode == BarcodeKind::Code128 ? barcode::code128(text.trimmed())
                                                                         : barcode::qr(text.trimmed());
                    if (!img.isNull())
                        p.drawImage(box, img);
                    break;
                }
                // A band without a fit for this control falls back to one built from the control's
                // width.
                const TextFit fit = i < b.fits.size() && b.fits[i].width > 0
                                        ? b.fits[i]
                                        : TextFit{double(c.width), 0, false, false, 0};
                // The fitted width may be narrower than the control (cut) or wider (a spilling
                // word).
                const QRectF area(box.left(), box.top(), fit.width, box.height());
                p.save();
                // A box shows at least its first line even when drawn lower than it.
                p.setClipRect(QRectF(area.left(), area.top(), area.width(), std::max(h, oneLine(c, fit.size))));
                p.setFont(fontEntry(specAt(c, fit.size, fit.marked)).font);
                // Marked rows print in the mark colour only when that colour is valid, otherwise
                // in black; they are bold either way through specAt.
                p.setPen(fit.marked && c.markColour.isValid() ? c.markColour : QColor(Qt::black));
                drawFitted(p, c, text, area, fit);
                p.restore();
                break;
            }
            }
        }
    }
    p.restore();
}

} // namespace rpt::paint

namespace rpt {

// Paginates on the set page size rather than a printer's paper, without progress.
int Report::pageCount() const
{
    return static_cast<int>(paint::paginate(*this, paint::paperTwips(m_pageSize)).size());
}

bool Report::render(QPagedPaintDevice &device, QString *error, const ProgressFn &progress) const
{
    const QPageLayout layout = device.pageLayout();
    // Paginates on the device's own paper, so page breaks follow the real output size.
    const QSizeF paper = paint::paperTwips(layout.pageSize());
    bool stopped = false;
    const auto pages = paint::paginate(*this, paper, progress, &stopped);
    if (stopped)
        return false;
    // Measuring the rows was the first half of the work, drawing the pages
    // is the second.
    const qint64 rowCount = std::max(1, m_rows.size());
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("The report \"%1\" could not be started on its output.").arg(m_caption);
        return false;
    }
    // Scales twips to device pixels: at 600 dpi one twip is 600 / 1440 ≈ 0.417 pixels.
    const double sx = device.logicalDpiX() / 1440.0;
    const double sy = device.logicalDpiY() / 1440.0;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!goOn(progress, rowCount + qint64(i) * rowCount / qint64(pages.size()), rowCount * 2)) {
            painter.end();
            return false;
        }
        // The device begins on its first page; each later page needs newPage.
        if (i > 0 && !device.newPage()) {
            painter.end();
            if (error)
                *error = QStringLiteral("The report \"%1\" could not start a new page.").arg(m_caption);
            return false;
        }
        painter.save();
        painter.scale(sx, sy);
        paint::paintPage(painter, *this, pages[i]);
        painter.restore();
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("The report \"%1\" could not be finished.").arg(m_caption);
        return false;
    }
    return true;
}

// Paginates again on the set page size each call; a page out of range gives a null image.
QImage Report::pageImage(int page, int dpi) const
{
    const QSizeF paper = paint::paperTwips(m_pageSize);
    const auto pages = paint::paginate(*this, paper);
    if (page < 0 || page >= static_cast<int>(pages.size()))
        return {};
    const double s = dpi / 1440.0;
    // Rounds the paper to whole pixels: A4 at 96 dpi comes to about 794 × 1123.
    QImage img(QSize(int(paper.width() * s + 0.5), int(paper.height() * s + 0.5)), QImage::Format_RGB32);
    // Dots per metre from dpi: 96 / 0.0254 ≈ 3779.
    img.setDotsPerMeterX(int(dpi / 0.0254));
    img.setDotsPerMeterY(int(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(s, s);
    paint::paintPage(p, *this, pages[static_cast<size_t>(page)]);
    return img;
}

} // namespace rpt
