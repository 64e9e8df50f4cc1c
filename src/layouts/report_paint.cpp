#include "layouts/report_paint.h"

#include "common/barcode.h"
#include "layouts/display_format.h"
#include "layouts/fonts.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace rpt::paint {

namespace {

constexpr double LINE_PEN = 15.0;   // one pixel at 96 dpi

int textFlags(const Control &c)
{
    int flags = Qt::AlignTop | Qt::TextWordWrap;
    switch (c.align) {
    case Align::Left: flags |= Qt::AlignLeft; break;
    case Align::Right: flags |= Qt::AlignRight; break;
    case Align::Centre: flags |= Qt::AlignHCenter; break;
    }
    return flags;
}

bool drawsText(const Control &c)
{
    return (c.kind == ControlKind::Label || c.kind == ControlKind::Text) && c.barcode == BarcodeKind::None;
}

double textHeight(const Control &c, const QString &text)
{
    if (text.isEmpty() || c.width <= 0)
        return 0;
    const QFontMetricsF fm(layoutFont(c.font.value_or(FontSpec{})));
    return fm.boundingRect(QRectF(0, 0, c.width, 1e9), textFlags(c), text).height();
}

double oneLine(const Control &c)
{
    return QFontMetricsF(layoutFont(c.font.value_or(FontSpec{}))).height();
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
    for (size_t i = 0; i < n; ++i) {
        const Control &c = s->controls[i];
        b.heights[i] = c.height;
        if (c.visible && c.canGrow && drawsText(c)) {
            const double h = textHeight(c, controlText(c, r.rows(), row));
            if (h > c.height) {
                b.heights[i] = h;
                grow[i] = h - c.height;
            }
        }
    }
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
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
            if (grow[g] > 0 && above.top + above.height <= c.top)
                off = std::max(off, b.offsets[g] + grow[g]);
        }
        b.offsets[i] = off;
        shifted = std::max(shifted, off);
    }
    b.height = s->height + shifted;
    for (size_t i = 0; i < n; ++i)
        if (grow[i] > 0)
            b.height = std::max(b.height, s->controls[i].top + b.offsets[i] + b.heights[i]);
    return b;
}

bool hasContent(const Section *s)
{
    if (!s || !s->visible)
        return false;
    if (s->height > 0)
        return true;
    return std::any_of(s->controls.begin(), s->controls.end(), [](const Control &c) { return c.visible; });
}

} // namespace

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

QSizeF paperTwips(const QPageSize &size)
{
    const QSizeF pt = size.size(QPageSize::Point);
    return QSizeF(pt.width() * 20.0, pt.height() * 20.0);
}

std::vector<Page> paginate(const Report &r, const QSizeF &paper)
{
    const Margins m = r.margins();
    const Section *pageFooter = r.section(4);
    const double footerHeight = hasContent(pageFooter) ? pageFooter->height : 0;
    const double top = m.top;
    const double limit = std::max(top + 1, paper.height() - m.bottom - footerHeight);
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
    auto finishPage = [&]() {
        if (hasContent(pageFooter)) {
            PlacedBand f = measure(r, 4, lastRow);
            f.y = paper.height() - m.bottom - f.height;
            cur.bands.push_back(std::move(f));
        }
        pages.push_back(std::move(cur));
        cur = Page{};
    };
    auto startPage = [&](bool first) {
        y = top;
        bodyOnPage = false;
        if (first && hasContent(r.section(1)))
            place(measure(r, 1, 0));
        if (hasContent(r.section(2)))
            place(measure(r, 2, 0));
    };
    auto placeBody = [&](PlacedBand b) {
        if (bodyOnPage && y + b.height > limit) {
            finishPage();
            startPage(false);
        }
        place(std::move(b));
        bodyOnPage = true;
    };

    startPage(true);
    if (hasContent(r.section(3))) {
        for (int i = 0; i < r.rows().size(); ++i)
            placeBody(measure(r, 3, i));
    }
    if (hasContent(r.section(5))) {
        PlacedBand f = measure(r, 5, lastRow);
        if (bodyOnPage && y + f.height > limit) {
            finishPage();
            startPage(false);
        }
        place(std::move(f));
    }
    finishPage();
    return pages;
}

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
                    const QImage img = c.barcode == BarcodeKind::Code128 ? barcode::code128(text.trimmed())
                                                                         : barcode::qr(text.trimmed());
                    if (!img.isNull())
                        p.drawImage(box, img);
                    break;
                }
                p.save();
                // A box shows at least its first line even when drawn lower than it.
                p.setClipRect(QRectF(box.left(), box.top(), box.width(), std::max(h, oneLine(c))));
                p.setFont(layoutFont(c.font.value_or(FontSpec{})));
                p.setPen(Qt::black);
                p.drawText(box.adjusted(0, 0, 0, 1e6), textFlags(c), text);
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

int Report::pageCount() const
{
    return static_cast<int>(paint::paginate(*this, paint::paperTwips(m_pageSize)).size());
}

bool Report::render(QPagedPaintDevice &device, QString *error) const
{
    const QPageLayout layout = device.pageLayout();
    const QSizeF paper = paint::paperTwips(layout.pageSize());
    const auto pages = paint::paginate(*this, paper);
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("The report \"%1\" could not be started on its output.").arg(m_caption);
        return false;
    }
    const double sx = device.logicalDpiX() / 1440.0;
    const double sy = device.logicalDpiY() / 1440.0;
    for (size_t i = 0; i < pages.size(); ++i) {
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

QImage Report::pageImage(int page, int dpi) const
{
    const QSizeF paper = paint::paperTwips(m_pageSize);
    const auto pages = paint::paginate(*this, paper);
    if (page < 0 || page >= static_cast<int>(pages.size()))
        return {};
    const double s = dpi / 1440.0;
    QImage img(QSize(int(paper.width() * s + 0.5), int(paper.height() * s + 0.5)), QImage::Format_RGB32);
    img.setDotsPerMeterX(int(dpi / 0.0254));
    img.setDotsPerMeterY(int(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(s, s);
    paint::paintPage(p, *this, pages[static_cast<size_t>(page)]);
    return img;
}

} // namespace rpt
