#pragma once
// A test's catalogue lines (TSDT) past its last line holding any text are the
// empty grid rows an older test save stored: they are no result lines.
#include <QVariant>
#include <cstddef>
#include <initializer_list>

namespace visitload {

// True when every text of a catalogue line is empty or blanks.
inline bool catalogueLineBlank(std::initializer_list<QVariant> texts)
{
    for (const QVariant &v : texts) {
        if (!v.toString().trimmed().isEmpty())
            return false;
    }
    return true;
}

// How many of `rows` are result lines: up to the last one `blank` calls not blank.
template <class Rows, class Blank>
std::size_t linesUpToLastFilled(const Rows &rows, Blank blank)
{
    std::size_t n = rows.size();
    while (n > 0 && blank(rows[n - 1]))
        --n;
    return n;
}

} // namespace visitload
