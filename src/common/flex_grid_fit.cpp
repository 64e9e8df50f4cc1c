// Column widths that follow the texts: a column widens so that its heading,
// or every text of a range of rows, reads whole.
#include "common/flex_grid.h"

#include <QFontMetrics>
#include <QStyle>
#include <algorithm>
#include <array>

namespace {

// The cell's text margins as the item views draw them.
int textMargin(const QWidget *w)
{
    return 2 * (w->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1) + 2;
}

// A text's width at least as its characters' advances add up: a long list
// is measured without laying each text out (the widest is laid out after).
class Advances {
public:
    explicit Advances(const QFont &f) : m_metrics(f) { m_ascii.fill(-1); }
    int of(const QString &text)
    {
        int w = 0;
        for (const QChar ch : text) {
            const ushort u = ch.unicode();
            if (u >= 128)
                return m_metrics.horizontalAdvance(text);
            int &a = m_ascii[u];
            if (a < 0)
                a = m_metrics.horizontalAdvance(ch);
            w += a;
        }
        return w;
    }
    int laidOut(const QString &text) const { return m_metrics.horizontalAdvance(text); }

private:
    QFontMetrics m_metrics;
    std::array<int, 128> m_ascii;
};

} // namespace

void FlexGrid::widenToHeadings(int r)
{
    if (r < 0 || r >= rows())
        return;
    for (int c = 0; c < cols(); ++c) {
        if (!isColumnHidden(c))
            widenToText(r, c);
    }
}

void FlexGrid::widenToText(int r, int c)
{
    const QString text = textMatrix(r, c).trimmed();
    if (text.isEmpty())
        return;
    QFont f = font();
    f.setBold(cellBold(r, c));
    const int need = QFontMetrics(f).horizontalAdvance(text) + textMargin(this);
    if (columnWidth(c) < need)
        setColumnWidth(c, need);
}

void FlexGrid::widenToTexts(int fromRow, int toRow, int firstCol, int lastCol)
{
    fromRow = std::max(0, fromRow);
    toRow = std::min(toRow, rows() - 1);
    if (lastCol < 0 || lastCol >= cols())
        lastCol = cols() - 1;
    QFont boldFont = font();
    boldFont.setBold(true);
    Advances plain(font()), bold(boldFont);
    const int margin = textMargin(this);
    for (int c = std::max(0, firstCol); c <= lastCol; ++c) {
        if (isColumnHidden(c))
            continue;
        int widest = 0;
        for (int r = fromRow; r <= toRow; ++r) {
            const QString text = textMatrix(r, c).trimmed();
            if (text.isEmpty())
                continue;
            Advances &a = cellBold(r, c) ? bold : plain;
            int w = a.of(text);
            if (w + margin > columnWidth(c) && w > widest)
                w = std::max(w, a.laidOut(text));
            widest = std::max(widest, w);
        }
        if (widest > 0 && columnWidth(c) < widest + margin)
            setColumnWidth(c, widest + margin);
    }
}
