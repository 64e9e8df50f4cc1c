#pragma once
// Reading many rows without a QVariant per value: the lists that can hold a
// year of rows step through their statement with a RowReader and take each
// value in the form they keep. On a SQLite connection the values come from
// the statement itself; on any other driver through a forward-only query.
#include "data/db.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariantList>
#include <functional>
#include <memory>

namespace db {

// A read of a range of days taken in short pieces: in the data file's
// rollback journal a read under way keeps every other counter's save from
// its commit, so a long read ends its read every so often (a piece of whole
// days, about PIECE_MS of stepping) and goes on with the next days, and a
// save waiting meanwhile gets in between. The statement's range is two of
// its binds (`fromBind` and the next), as "BILL_DT BETWEEN ? AND ?" (with
// `ranges` above 1, as many such pairs one after the other, all of the one
// range); rows of one piece come in the statement's order, pieces in date
// order.
// With `onceColumn` set (a bill number) a row whose value was met in an
// earlier piece is left out: a bill moved to a later day meanwhile is read
// once.
struct DayPieces {
    int fromBind = -1;
    QDate from, to;
    int onceColumn = -1;
    int ranges = 1;
};
inline constexpr int PIECE_MS = 60;

class RowReader {
public:
    // Prepares and runs the statement; ok() false with error() when it fails.
    RowReader(File f, const QString &sql, const QVariantList &binds = {});
    // The same, read in pieces of days (see DayPieces).
    RowReader(File f, const QString &sql, const QVariantList &binds, const DayPieces &pieces);
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    bool ok() const;
    QString error() const;
    // The next row; false at the end or on a failed step (then error() says why).
    bool next();

    enum class Type { Null, Whole, Real, Text };
    // The kind of value the column holds in this row (a blob counts as text).
    Type type(int col) const;
    bool isNull(int col) const;
    // The value as the driver would give it (whole number, number, text or Null).
    QVariant value(int col) const;
    // Null gives the empty text / 0; a text that is no number reads as 0.
    QString text(int col) const;
    // The text without a copy, valid until the next row (or the next read of
    // that column).
    QStringView textView(int col) const;
    // The text as UTF-8 bytes without a copy, valid as textView() is. Use one
    // of the two views per column and row.
    QByteArrayView utf8View(int col) const;
    double number(int col) const;
    long long whole(int col) const;

private:
    bool nextPiece();
    bool nextRow();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db
