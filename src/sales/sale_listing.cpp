/*
 * Holds a sale listing as a compact in-memory grid for display. Each SALES line of a date range,
 * optionally narrowed to one doctor, becomes a row, followed by sub-total, cut, total and END
 * rows. Lines enter through add, either from read, which streams them inside one read transaction,
 * or from setLines. finish must run after the last add to lay out the closing rows and the row
 * count. Repeated texts such as dates, items and remarks are stored once in a word table, per-line
 * texts share one character pool, and text(r, c) rebuilds each cell on demand.
 */
#include "sales/sale_listing.h"

#include "billing/bill_cancelled.h"
#include "data/db.h"
#include "data/row_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace sales {

QStringList SaleListing::headings()
{
    return {QString(),       QStringLiteral("Ref No."), QStringLiteral("Date"), QStringLiteral("Patient Name"),
            QStringLiteral("SL."), QStringLiteral("Description"), QStringLiteral("Qty"), QStringLiteral("Rate"),
            QStringLiteral("Amount"), QString()};
}

QString listingStatement(const QDate &from, const QDate &to, const std::optional<DoctorMatch> &doctor,
                         QVariantList *binds)
{
    // CANCELLED_MARK is bound first because the cancelled test sits in the SELECT list, ahead of
    // the WHERE placeholders; the doctor value, if any, comes last.
    QVariantList b{billing::CANCELLED_MARK, db::isoDate(from), db::isoDate(to)};
    if (doctor)
        b << doctor->value;
    if (binds)
        *binds = b;
    return QStringLiteral("SELECT DREF, BILL_DT, WT_NAME, SL, ITEM, QTY, RATE, AMOUNT, RPT_REM, CPER, %1, BILL_NO FROM SALES "
                          "WHERE BILL_DT BETWEEN ? AND ?")
               .arg(billing::billCancelledSql())
           + (doctor ? doctor->condition : QString()) + QStringLiteral(" ORDER BY BILL_NO, SL, rowid");
}

void SaleListing::clear()
{
    m_lines.clear();
    m_pool.clear();
    m_words.clear();
    m_wordIndex.clear();
    m_dateIndex.clear();
    m_lastDate.clear();
    m_lastDateWord = 0;
    m_extra.clear();
    m_subTotal = m_cut = 0;
    m_cutPercent = m_lastCper = 0;
    // The row count falls back to the minimum until finish sets it.
    m_rows = m_minRows;
    m_endRow = 0;
    word(QString());   // word 0: the empty text
}

// Entries sharing the hash are walked and compared by content, so a hash collision still gets its
// own index, and a repeated text gets back the index it was first given.
uint32_t SaleListing::word(QStringView w)
{
    const size_t h = qHash(w);
    for (auto it = m_wordIndex.constFind(h); it != m_wordIndex.constEnd() && it.key() == h; ++it) {
        if (m_words[it.value()] == w)
            return it.value();
    }
    const auto n = uint32_t(m_words.size());
    m_words.push_back(w.toString());
    m_wordIndex.insert(h, n);
    return n;
}

void SaleListing::add(QStringView dref, QStringView storedDate, QStringView name, int sl, QStringView item,
                      double qty, double rate, int64_t amount, QStringView remark, bool cancelled, int cper)
{
    Line l;
    // Reference and name go to the shared pool as an offset and a length; a text longer than 65535
    // characters is cut to fit the 16-bit length.
    l.drefAt = uint32_t(m_pool.size());
    l.drefLen = uint16_t(std::min<qsizetype>(dref.size(), 0xffff));
    m_pool.append(dref.left(l.drefLen));
    l.nameAt = uint32_t(m_pool.size());
    l.nameLen = uint16_t(std::min<qsizetype>(name.size(), 0xffff));
    m_pool.append(name.left(l.nameLen));
    // Lines come a day at a time: the last date is looked up once.
    if (m_lastDate.isNull() || storedDate != m_lastDate) {
        m_lastDate = storedDate.toString();
        auto d = m_dateIndex.constFind(m_lastDate);
        if (d == m_dateIndex.constEnd())
            d = m_dateIndex.insert(m_lastDate, word(shownDate(m_lastDate)));
        m_lastDateWord = d.value();
    }
    l.date = m_lastDateWord;
    l.item = word(item);
    // Every line of a cancelled bill shows the mark and counts nothing.
    l.remark = word(cancelled ? QStringView(CANCELLED_MARK) : remark.isEmpty() ? QStringView(u" ") : remark);
    l.sl = sl;
    l.qty = qty;
    // Rounded to a whole number for display, e.g. 99.6 becomes 100.
    l.rate = int32_t(std::nearbyint(rate));
    l.amount = cancelled ? 0 : amount;
    m_subTotal += l.amount;
    // Only the last line's CPER is kept; finish uses it as the cut percent.
    m_lastCper = cper;
    m_lines.push_back(l);
}

void SaleListing::put(int r, int c, const QString &t) { m_extra[r][size_t(c)] = t; }

// Row 0 holds the headings, row 1 the doctor box and the lines start at row 3. Example with two
// lines and a positive sum: lines on rows 3 and 4, row 5 blank, Sub Total on row 6, Cut on row 7,
// TOTAL on row 10, END on row 11, and at least 12 rows. With no lines, TOTAL is on row 3 and END
// on row 4.
void SaleListing::finish(const QString &doctorBox)
{
    int next = 1;
    if (!m_lines.empty()) {
        put(1, 3, doctorBox);
        next = 3 + int(m_lines.size());
    }
    // The referrer's cut belongs to a chosen doctor or company: a listing of
    // every doctor's lines takes none.
    m_cutPercent = doctorBox.trimmed().isEmpty() ? 0 : m_lastCper;
    // A zero sub total, as in a listing of only cancelled bills, writes no Sub Total or Cut rows
    // and leaves the cut at 0.
    if (m_subTotal > 0) {
        ++next;
        put(next, 7, QStringLiteral("Sub Total"));
        put(next, 8, generalNumber(fromPaise(m_subTotal)));
        ++next;
        m_cut = percentOf(m_subTotal, m_cutPercent);
        put(next, 7, QStringLiteral("Cut %  ") + QString::number(m_cutPercent));
        put(next, 8, generalNumber(fromPaise(m_cut)));
        ++next;
    }
    put(next + 2, 7, QStringLiteral("TOTAL"));
    put(next + 2, 8, generalNumber(fromPaise(m_subTotal - m_cut)));
    m_endRow = next + 3;
    put(m_endRow, 1, QStringLiteral("END"));
    m_rows = std::max(m_minRows, m_endRow + 1);
}

void SaleListing::setLines(const std::vector<SaleLine> &lines, const QString &doctorBox)
{
    clear();
    for (const SaleLine &l : lines)
        add(l.dref, l.billDate, l.name, l.sl, l.item, l.qty, l.rate, l.amount, l.remark, l.cancelled(), l.cper);
    finish(doctorBox);
}

bool SaleListing::read(const DateRange &range, const QString &doctorBox, QString *error, const ProgressFn &progress)
{
    clear();
    const std::optional<DoctorMatch> doctor = doctorMatch(doctorBox);
    QVariantList binds;
    const QString sql = listingStatement(range.from, range.to, doctor, &binds);
    // One state of the data, in bill-number order as the statement gives it.
    db::ReadTransaction one(db::File::Data);
    db::RowReader q(db::File::Data, sql, binds);
    // Even on failure the grid is finished, so it still shows its TOTAL and END rows.
    if (!q.ok()) {
        if (error)
            *error = q.error();
        finish(doctorBox);
        return false;
    }
    // How far it is, told every so many lines.
    DayProgress days(range, progress);
    constexpr int EVERY = 512;
    // Starting at EVERY makes the first row report at once, then every 512th row after it.
    int sinceTold = EVERY;
    while (q.next()) {
        if (progress && ++sinceTold >= EVERY) {
            sinceTold = 0;
            // A stop discards the lines read so far and leaves `error` untouched, so it comes back
            // as false with no error text.
            if (!days.at(q.textView(1).toString())) {
                clear();
                finish(doctorBox);
                return false;
            }
        }
        // Column 10 is the cancelled test from listingStatement and column 9 is CPER rounded to a
        // whole percent; a Null AMOUNT counts as 0.
        add(q.textView(0), q.textView(1), q.textView(2), int(q.whole(3)), q.textView(4), q.number(5), q.number(6),
            q.isNull(7) ? 0 : toPaise(q.number(7)), q.textView(8), q.whole(10) != 0, int(std::nearbyint(q.number(9))));
    }
    if (!q.ok()) {
        if (error)
            *error = q.error();
        clear();
        finish(doctorBox);
        return false;
    }
    finish(doctorBox);
    return true;
}

QString SaleListing::text(int r, int c) const
{
    // Anything outside the grid reads as empty text.
    if (r < 0 || r >= m_rows || c < 0 || c >= GRID_COLS)
        return {};
    if (r == 0) {
        static const QStringList heads = headings();
        return heads[c];
    }
    // Column 0 shows the row number on every row except the heading row.
    if (c == 0)
        return QString::number(r);
    // Line rows start at grid row 3. Rows 1 and 2 and the rows after the lines come from m_extra,
    // and any cell never put there reads as empty.
    const int i = r - 3;
    if (i >= 0 && i < int(m_lines.size())) {
        const Line &l = m_lines[size_t(i)];
        switch (c) {
        case 1: return QString(m_pool.constData() + l.drefAt, l.drefLen);
        case 2: return m_words[l.date];
        case 3: return QString(m_pool.constData() + l.nameAt, l.nameLen);
        case 4: return QString::number(l.sl);
        case 5: return m_words[l.item];
        case 6: return generalNumber(l.qty);
        case 7: return QString::number(l.rate);
        case 8: return generalNumber(fromPaise(l.amount));
        case 9: return m_words[l.remark];
        default: return {};
        }
    }
    const auto it = m_extra.find(r);
    return it == m_extra.end() ? QString() : it->second[size_t(c)];
}

} // namespace sales
