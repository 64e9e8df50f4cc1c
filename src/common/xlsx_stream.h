#pragma once
// A one-sheet .xlsx written as its rows come: each row's XML goes to a
// buffer that a second thread compresses (deflate, fast level) into the zip
// file, so the rows are never held and the file is done soon after the last
// row. The fonts' formats are told as they are met and written at the end.
#include "common/workbook.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace wb {

class XlsxStream {
public:
    XlsxStream();
    ~XlsxStream();   // an unfinished file is removed
    XlsxStream(const XlsxStream &) = delete;
    XlsxStream &operator=(const XlsxStream &) = delete;

    // Creates `path` and starts the package. The font is the book's
    // default; widths are in characters, by column from 1.
    bool open(const QString &path, const QString &sheetName, const CellFont &defaultFont,
              const std::vector<std::pair<int, double>> &columnWidths);

    // The cell format of a font (name and size given): 0 is the default's.
    int format(const CellFont &font);

    // Cells from row 1, column 1; rows in ascending order (an earlier row is
    // a fault). Within a row any column order; the last write of a cell wins.
    void number(int row, int col, double value, int format);
    void text(int row, int col, QStringView text, int format);   // empty: blank
    void blank(int row, int col, int format);

    // Ends the sheet and closes the file. `goOn` is asked at least once while
    // the last rows are compressed; false stops: the file is removed and
    // `*stopped` set.
    bool finish(const std::function<bool()> &goOn, bool *stopped);
    // Drops the file, finished or not.
    void discard();

    bool ok() const;
    // Why the file could not be written (empty while it can).
    QString error() const;

    // A number as the sheet holds it: whole numbers without a point, others
    // in the fewest digits that read back the same.
    static size_t formatNumber(double value, char *out);   // out: 32 bytes at least

    struct Zip;

private:
    std::unique_ptr<Zip> m_zip;
    std::vector<CellFont> m_fonts;   // 0: the default
    std::vector<char> m_buf;         // rows not yet handed to the compressing thread
    size_t m_used = 0;
    int m_row = 0;                   // the open row (0: none yet)
    int m_lastCol = 0;
    bool m_sorted = true;
    size_t m_rowCells = 0;           // where the open row's cells begin in m_buf
    std::vector<std::pair<int, std::pair<size_t, size_t>>> m_cells;   // open row: column, bytes
    char m_rowDigits[12] = {};
    size_t m_rowLen = 0;
    QString m_fault;                 // a fault of the caller's (order, limits)

    char *room(size_t bytes);
    bool startCell(int row, int col);
    void cellHead(char *&p, int col, int format);
    void endCell(int col, size_t start);
    void closeRow();
    void ship(bool last);
};

} // namespace wb
