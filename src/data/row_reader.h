#pragma once
// Reading many rows without a QVariant per value: the lists that can hold a
// year of rows step through their statement with a RowReader and take each
// value in the form they keep. On a SQLite connection the values come from
// the statement itself; on any other driver through a forward-only query.
// A long read of a range of days reads inside a db::ReadTransaction, so that
// all its statements read one state of the data.
#include "data/db.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariantList>
#include <functional>
#include <memory>

namespace db {

// For tests: run once, on the thread that reads, as the next RowReader has
// stepped to its first row (another counter's save landing in a long read).
void setFirstRowHook(std::function<void()> hook);

class RowReader {
public:
    // Prepares and runs the statement; ok() false with error() when it fails.
    RowReader(File f, const QString &sql, const QVariantList &binds = {});
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    bool ok() const;
    QString error() const;
    // The next row; false at the end or on a failed step (then error() says why).
    bool next();

    // The statement's columns.
    int columns() const;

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
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db
