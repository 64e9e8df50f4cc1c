/*
 * Merges three versions of a list of lines: as read, as on the screen, and as stored now. Each
 * read line is paired with its screen line, mergeListRows decides line by line, and the result is
 * put either into words for a refusal or into the lines to write. The pairing builds `grid` with
 * one slot per read line (empty when deleted here), followed by the new lines. An index at or past
 * read.size() therefore marks a line added here.
 */
#include "stock/line_merge.h"

#include "settings/list_grid.h"
#include "stock/master_store.h"

namespace stock {

QString changedOnBothText()
{
    return QStringLiteral("NOTHING WAS SAVED: ANOTHER COUNTER CHANGED WHAT YOU CHANGED SINCE THIS SCREEN WAS OPENED:\n");
}

QString quantityLineWords(const QVariantList &v)
{
    return QStringLiteral("%1 %2 x %3 = %4")
        .arg(v[0].toString().trimmed(), singleText(v[1].toDouble()), singleText(v[2].toDouble()),
             singleText(v[3].toDouble()));
}

LineMerge mergeLines(const std::vector<QVariantList> &read, const std::vector<QVariantList> &mine,
                     const std::vector<QVariantList> &now, const std::function<QString(const QVariantList &)> &words)
{
    const auto nameOf = [](const QVariantList &v) { return v.isEmpty() ? QString() : v.front().toString(); };
    const auto key = [&](const QVariantList &v) { return listNameKey(nameOf(v)); };

    // Each line read finds its line on the screen: the same line first, else
    // one of its name; a line read with none was deleted here, a line on the
    // screen found by none is new.
    std::vector<ListRow> grid(read.size());
    std::vector<bool> used(mine.size(), false);
    // Exact matches are paired first so a name match cannot take a line that is unchanged. Read A
    // 2, A 3 and screen A 3, A 5 pair A 3 with A 3, then A 2 with A 5.
    for (const bool exact : {true, false})
        for (size_t i = 0; i < read.size(); ++i) {
            if (grid[i])
                continue;
            for (size_t j = 0; j < mine.size(); ++j)
                if (!used[j] && (exact ? mine[j] == read[i] : key(mine[j]) == key(read[i]))) {
                    used[j] = true;
                    grid[i] = mine[j];
                    break;
                }
        }
    for (size_t j = 0; j < mine.size(); ++j)
        if (!used[j])
            grid.push_back(mine[j]);
    const std::vector<ListRow> base(read.begin(), read.end());
    const std::vector<ListRow> current(now.begin(), now.end());
    ListMerge m = mergeListRows(base, grid, current, nameOf);

    QString lines;
    const auto storedNamed = [&](const QVariantList &v) {
        for (const QVariantList &n : now)
            if (key(n) == key(v))
                return words(n);
        return QString();
    };
    for (size_t k = 0; k < m.conflicts.size(); ++k) {
        const size_t i = size_t(m.conflicts[k]);
        const int j = m.conflictNow[k];
        const bool isNew = i >= base.size();
        QString line = isNew ? QStringLiteral("ADDED BY YOU: %1").arg(words(*grid[i]))
                             : QStringLiteral("%1 AS OPENED, %2")
                                   .arg(words(read[i]), grid[i] ? QStringLiteral("YOURS: ") + words(*grid[i])
                                                                : QStringLiteral("DELETED BY YOU"));
        // When mergeListRows gives no stored counterpart, the stored line is looked up by name. If
        // none is found, the line reads as deleted by another counter.
        const QString stored = j >= 0 ? words(now[size_t(j)]) : storedNamed(isNew || !grid[i] ? read[i] : *grid[i]);
        line += stored.isEmpty() ? QStringLiteral(", DELETED BY ANOTHER COUNTER")
                                 : QStringLiteral(", STORED NOW: ") + stored;
        lines += line + QLatin1Char('\n');
    }
    // A line added here under a name another counter added meanwhile is
    // both counters' line: a conflict, not a silent replace.
    for (size_t j = 0; j < now.size(); ++j) {
        const int i = m.replacedBy[size_t(j)];
        // Skipped when there is no line from here, the line from here was paired with a read line,
        // or it equals what the other counter added.
        if (i < 0 || size_t(i) < base.size() || grid[size_t(i)] == current[j])
            continue;
        // Cleared so the shown lines keep the stored line.
        m.replacedBy[j] = -1;
        lines += QStringLiteral("ADDED BY YOU: %1, ADDED BY ANOTHER COUNTER: %2\n")
                     .arg(words(*grid[size_t(i)]), words(now[j]));
    }

    LineMerge out;
    std::vector<QVariantList> &into = out.shown;
    // The shown lines follow the stored order with this counter's lines in place and drop the
    // lines deleted here; the lines added here are appended after them.
    for (size_t j = 0; j < now.size(); ++j) {
        const int i = m.replacedBy[j];
        const ListRow line = i >= 0 ? grid[size_t(i)] : current[j];
        if (!line)
            continue;   // deleted here
        into.push_back(*line);
        out.fromHere.push_back(i >= 0);
    }
    for (int i : m.added) {
        into.push_back(*grid[size_t(i)]);
        out.fromHere.push_back(true);
    }
    out.conflicts = lines;
    // With any conflict, `written` stays empty.
    if (lines.isEmpty())
        out.written = out.shown;
    return out;
}

} // namespace stock
