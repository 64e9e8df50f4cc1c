#include "sales/sale_listing.h"

#include <cmath>

namespace sales {
namespace {

QStringList emptyRow() { return QStringList(10, QString()); }

void put(GridRows &rows, int row, int col, const QString &text)
{
    auto it = rows.find(row);
    if (it == rows.end())
        it = rows.emplace(row, emptyRow()).first;
    it->second[col] = text;
}

} // namespace

bool listingLines(const DateRange &range, const QString &doctorBox, std::vector<SaleLine> &lines, QString *error)
{
    LineFilter f;
    f.from = range.from;
    f.to = range.to;
    f.order = LineFilter::ByBillNumber;
    if (!doctorBox.isEmpty())
        f.trimmedDoctor = doctorBox.trimmed();
    return fetchLines(f, lines, error);
}

GridRows listingRows(const std::vector<SaleLine> &lines, const QString &doctorBox)
{
    GridRows rows;
    int next = 1;
    int64_t subTotal = 0;
    int cutPercent = 0;
    if (!lines.empty()) {
        put(rows, 1, 3, doctorBox);
        next = 3;
        for (const SaleLine &l : lines) {
            const int64_t amount = l.cancelled() ? 0 : l.amount;
            cutPercent = l.cper;
            QStringList r = emptyRow();
            r[1] = l.dref;
            r[2] = shownDate(l.billDate);
            r[3] = l.name;
            r[4] = QString::number(l.sl);
            r[5] = l.item;
            r[6] = generalNumber(l.qty);
            r[7] = QString::number(qlonglong(std::nearbyint(l.rate)));
            r[8] = generalNumber(fromPaise(amount));
            r[9] = l.remark.isEmpty() ? QStringLiteral(" ") : l.remark;
            rows[next++] = r;
            subTotal += amount;
        }
    }
    int64_t cut = 0;
    const int64_t total = subTotal;
    if (subTotal > 0) {
        ++next;
        put(rows, next, 7, QStringLiteral("Sub Total"));
        put(rows, next, 8, generalNumber(fromPaise(subTotal)));
        ++next;
        cut = percentOf(subTotal, cutPercent);
        put(rows, next, 7, QStringLiteral("Cut %  ") + QString::number(cutPercent));
        put(rows, next, 8, generalNumber(fromPaise(cut)));
        ++next;
    }
    put(rows, next + 2, 7, QStringLiteral("TOTAL"));
    put(rows, next + 2, 8, generalNumber(fromPaise(total - cut)));
    put(rows, next + 3, 1, QStringLiteral("END"));
    return rows;
}

} // namespace sales
