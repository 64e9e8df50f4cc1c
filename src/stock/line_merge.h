#pragma once
// The lines of a purchase bill or a formulation saved over what another
// counter stored since the screen read them, line by line (mergeListRows):
// a line left as read keeps what is stored now, a line changed, added or
// deleted only here is written so, and a line both counters changed (or
// both added under one name) refuses the save. A line is found by its name
// (its first value): the grid's F7 moves the lines below it up.
#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

namespace stock {

struct LineMerge {
    // No conflict: the lines the save writes, in order, and per line whether
    // it is the operator's (changed or added here).
    std::vector<QVariantList> written;
    std::vector<bool> fromHere;
    // The lines both changed, in words, one a line (empty: none).
    QString conflicts;
    // What the screen shows after a refusal: the lines as stored now with
    // the operator's other changes laid over them (with no conflict, the
    // lines written).
    std::vector<QVariantList> shown;
};

// `read`: the lines as the screen read them; `mine`: as it holds them now;
// `now`: as stored now. `words` says a line as the operator reads it.
LineMerge mergeLines(const std::vector<QVariantList> &read, const std::vector<QVariantList> &mine,
                     const std::vector<QVariantList> &now, const std::function<QString(const QVariantList &)> &words);

// A line of name, quantity, rate and amount (a purchase bill's or a
// formulation's) as the operator reads it: "NAME 9 x 677 = 6093".
QString quantityLineWords(const QVariantList &v);

// The opening of a refusal: nothing saved, what was changed on both sides
// follows, one a line.
QString changedOnBothText();

} // namespace stock
