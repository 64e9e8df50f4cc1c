#pragma once
// The sale register listing of the grid MF3: every bill line of a range
// (optionally of one doctor or company) in bill-number order, then the sub
// total, the referrer's cut, the total after the cut and "END".
//
// The listing is the grid's source: it keeps the lines as read, compactly
// (names and reference numbers in one text pool, each test name, remark and
// date text once), and makes a cell's text only when the grid asks for it.
// The grid keeps its heading row and its row numbers.
#include "common/flex_grid.h"
#include "sales/sales_data.h"

#include <QHash>
#include <QStringList>
#include <array>
#include <map>
#include <vector>

namespace sales {

// What the sale register says when CANCEL stopped its listing.
inline const QString LISTING_STOPPED = QStringLiteral("THE LISTING WAS STOPPED: NOTHING IS LISTED");

class SaleListing : public FlexGridSource {
public:
    // The grid's rows when the listing is shorter.
    static constexpr int GRID_ROWS = 6000;
    static constexpr int GRID_COLS = 10;
    // Headings of columns 0 to 9.
    static QStringList headings();

    // Reads the lines of the range (of the doctor box's doctor by
    // doctorMatch(), when it holds one) and lays the listing out. False with `error` when they cannot be
    // read; the listing is then empty. `progress` hears how many of the
    // range's days are read; when it gives false the read stops, false with
    // `error` empty, and the listing is empty.
    bool read(const DateRange &range, const QString &doctorBox, QString *error, const ProgressFn &progress = {});
    // Lays the listing out from lines already fetched.
    void setLines(const std::vector<SaleLine> &lines, const QString &doctorBox);
    // The grid keeps at least this many rows (6000 unless set; set before
    // read() or setLines()).
    void setMinimumRows(int n) { m_minRows = std::max(GRID_ROWS, n); }

    int rows() const override { return m_rows; }
    QString text(int r, int c) const override;

    int lineCount() const { return int(m_lines.size()); }
    // The last row written (the "END" row).
    int lastRow() const { return m_endRow; }
    // The sub total, the cut and the total after it, in paise.
    int64_t subTotal() const { return m_subTotal; }
    int64_t cut() const { return m_cut; }
    int cutPercent() const { return m_cutPercent; }

private:
    struct Line {
        uint32_t nameAt = 0, drefAt = 0;
        uint16_t nameLen = 0, drefLen = 0;
        uint32_t date = 0, item = 0, remark = 0;   // words
        int32_t sl = 0;
        int32_t rate = 0;
        double qty = 0;
        int64_t amount = 0;   // paise, 0 for a line of a cancelled bill
    };
    void clear();
    void add(QStringView dref, QStringView storedDate, QStringView name, int sl, QStringView item, double qty,
             double rate, int64_t amount, QStringView remark, bool cancelled, int cper);
    void finish(const QString &doctorBox);
    uint32_t word(QStringView w);
    void put(int r, int c, const QString &t);

    std::vector<Line> m_lines;
    QString m_pool;
    std::vector<QString> m_words;
    QMultiHash<size_t, uint32_t> m_wordIndex;   // by the text's hash
    QHash<QString, uint32_t> m_dateIndex;       // stored date -> word of its shown text
    QString m_lastDate;                         // the last line's stored date and its word
    uint32_t m_lastDateWord = 0;
    std::map<int, std::array<QString, GRID_COLS>> m_extra;   // rows around the lines
    int64_t m_subTotal = 0, m_cut = 0;
    int m_cutPercent = 0;
    int m_lastCper = 0;
    int m_rows = GRID_ROWS;
    int m_minRows = GRID_ROWS;
    int m_endRow = 0;
};

// The lines of the listing (for the tests and the benchmark): the statement
// the listing runs and its values. Its columns: DREF, BILL_DT, WT_NAME, SL,
// ITEM, QTY, RATE, AMOUNT, RPT_REM, CPER and whether the line's bill is
// cancelled (1 or 0), BILL_NO.
QString listingStatement(const QDate &from, const QDate &to, const std::optional<DoctorMatch> &doctor,
                         QVariantList *binds);

} // namespace sales
