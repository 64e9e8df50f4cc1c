/*
 * Reads the first row of DOCTOR1 into the `first` strings and the first row of DOCTOR2 into the
 * `second` strings. A shared helper copies the fields by position and decides whether a Null field
 * overwrites its string.
 */
#include "textreports/signatories.h"

#include "data/db.h"

namespace textreports {

namespace {

// Copies the fields of the front row only, in the order of `values`, so `values` may hold at most
// the four selected columns. With no row, every string keeps its value.
void take(const std::vector<db::Row> &rows, std::initializer_list<QString *> values, bool nullKeepsValue)
{
    if (rows.empty())
        return;
    size_t i = 0;
    for (QString *v : values) {
        const QVariant &f = rows.front()[i++];
        if (!f.isNull() || !nullKeepsValue)
            *v = db::text(f);
    }
}

} // namespace

bool readSignatories(std::initializer_list<QString *> first, std::initializer_list<QString *> second,
                     bool nullKeepsValue, QString *error)
{
    // Both tables are read before either is applied, and the two reads report into the same error
    // string. True is returned only when that string stays empty.
    QString err;
    const auto one = db::rows(db::File::Data, QStringLiteral("SELECT FIELD1, FIELD2, FIELD3, FIELD4 FROM DOCTOR1"), {},
                              &err);
    const auto two = db::rows(db::File::Data, QStringLiteral("SELECT FIELD1, FIELD2, FIELD3, FIELD4 FROM DOCTOR2"), {},
                              &err);
    take(one, first, nullKeepsValue);
    take(two, second, nullKeepsValue);
    if (error)
        *error = err;
    return err.isEmpty();
}

} // namespace textreports
