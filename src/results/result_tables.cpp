/*
 * Reads, merges and rewrites a visit's saved result rows (PER_DT) and note lines (DNOTE_PER),
 * fills the print working table (TEMP_DT), and keeps the word lists (MWI). A save compares four
 * versions of each result line, header box and note line: as the screen loaded it, as stored at
 * the load, as typed now, and as stored now. lineUpByKey pairs these by line key, layOverStored
 * decides which one stands, and a non-empty message refuses the whole save. replaceSavedResults
 * runs those checks inside one data transaction, then deletes and reinserts the visit's rows and
 * notes. The column lists fix how many values each positional INSERT binds.
 */
#include "results/result_tables.h"

#include "common/changed_meanwhile.h"
#include "common/numbers.h"
#include "data/db.h"
#include "results/result_save.h"
#include "results/visitload/visit_reader.h"
#include "settings/list_grid.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QHash>
#include <algorithm>

namespace results {

namespace {

// Builds the bind list for a positional INSERT, one "?" per column joined by commas: 3 gives
// "?,?,?", 0 gives an empty string.
QString placeholders(int n)
{
    QStringList q;
    for (int i = 0; i < n; ++i)
        q << QStringLiteral("?");
    return q.join(',');
}

// Copies the values in order into the list form that db::exec binds.
QVariantList toBinds(const std::vector<QVariant> &values)
{
    QVariantList out;
    for (const QVariant &v : values)
        out << v;
    return out;
}

// Heading rows carry S_TYPE "Y" or "SP", in either case; writeWorkingRows uses this to mirror in
// memory the D_BL_YN mark its UPDATE sets in the table.
bool isHeadingCode(const QString &code)
{
    return code.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0
        || code.compare(QLatin1String("SP"), Qt::CaseInsensitive) == 0;
}

// Every comparison here goes through this, so surrounding spaces never count as a change.
QString storedText(const QVariant &v) { return visitload::detail::cellText(v).trimmed(); }

// Each result line of the rows (heading rows are none): its key, what is
// compared, and its row's place among `rows`.
struct RowLines {
    // One entry per distinct line key; keys and rowAt run parallel to it, so index i in all three
    // describes the same line.
    std::vector<KeyedLine> lines;
    std::vector<ResultLineKey> keys;
    // Index into the `rows` passed to resultLines, used to copy back the whole saved row for a
    // line.
    std::vector<size_t> rowAt;
    // Linear search on the key text; -1 when no line has it. Callers call it once per line, so
    // matching two sets is quadratic in their size.
    int find(const QString &key) const
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].key == key)
                return int(i);
        return -1;
    }
};
// Key text of test code, T_CODE and line id, e.g. "CBC", 12 and 345 give "CBC|12#345"; 'g' with 15
// digits prints 12.0 as "12". SL is left out, so a line keeps its key when it moves.
QString keyText(const ResultLineKey &k)
{
    return k.testCode + QLatin1Char('|') + QString::number(k.tCode, 'g', 15) + QLatin1Char('#')
           + QString::number(k.lineId);
}

// Rows are taken in order, so when a key repeats the first row wins and rowAt points at it.
RowLines resultLines(const std::vector<QVariantList> &rows)
{
    RowLines out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QVariantList &r = rows[i];
        if (isSavedHeading(r))
            continue;
        const ResultLineKey k = resultLineKey(r);
        // One row stands for a line: a second row of it (a file written by
        // hand) is not the line's.
        if (out.find(keyText(k)) >= 0)
            continue;
        const QString value = storedText(r.value(AT_TEST_V));
        // The mark is "1" only when D_BL_YN reads as exactly 1; blank, 0 or any other number all
        // give "0".
        const QString mark = num::Val(storedText(r.value(AT_D_BL_YN))) == 1 ? QStringLiteral("1") : QStringLiteral("0");
        // The line's caption is its description; its compared fields are the value, the method and
        // the mark.
        out.lines.push_back({keyText(k), storedText(r.value(AT_DESCRIPTION)),
                             QStringList{value, storedText(r.value(AT_DMETHOD)), mark}, value});
        out.keys.push_back(k);
        out.rowAt.push_back(i);
    }
    return out;
}

// SL as a number; it orders result lines and places headings.
double placeOf(const QVariantList &row) { return num::Val(storedText(row.value(AT_SL))); }

// The result lines (in place order) with the heading rows the save writes
// before them: a heading stands before the first line below it whose code
// starts with "N", when that line is of its test and no other heading lies
// between. `headings` are the rows' headings as each counter saved them.
std::vector<QVariantList> withHeadings(const std::vector<QVariantList> &lines,
                                       const std::vector<QVariantList> &headings)
{
    // Headings deduplicated by place, keeping the first seen, so when the caller lists one
    // counter's headings first, that counter's heading wins a shared place.
    std::vector<const QVariantList *> byPlace;
    for (const QVariantList &h : headings) {
        const bool seen = std::any_of(byPlace.begin(), byPlace.end(), [&h](const QVariantList *o) {
            return placeOf(*o) == placeOf(h);
        });
        if (!seen)
            byPlace.push_back(&h);
    }
    // Sorted by place; a stable sort so equal places keep their listed order. `lines` must already
    // be in place order for the walk below.
    std::stable_sort(byPlace.begin(), byPlace.end(),
                     [](const QVariantList *a, const QVariantList *b) { return placeOf(*a) < placeOf(*b); });
    std::vector<QVariantList> out;
    const QVariantList *pending = nullptr;
    size_t next = 0;
    // Walks lines and headings together: `next` only moves forward, and `pending` is the last
    // heading whose place is strictly below the line's. A heading at the same place as a line is
    // not yet pending for it.
    for (const QVariantList &line : lines) {
        for (; next < byPlace.size() && placeOf(*byPlace[next]) < placeOf(line); ++next)
            pending = byPlace[next];
        // Only an "N" line can take a heading, and it clears `pending` whether or not one was
        // written, so a heading goes before at most one line. Other lines leave `pending` as it
        // is.
        if (storedText(line.value(AT_S_TYPE)).startsWith(QLatin1Char('N'), Qt::CaseInsensitive)) {
            // Example: headings at 3 (test A) and 7 (test A); an N line of test A at 4 gets the
            // heading of place 3; an N line of test B at 8 finds place 7 pending, gets no heading,
            // and clears it.
            if (pending && storedText(pending->value(AT_TS_CODE)) == storedText(line.value(AT_TS_CODE)))
                out.push_back(headingRowBefore(line, int(placeOf(*pending)),
                                               visitload::detail::cellText(pending->value(AT_DESCRIPTION))));
            pending = nullptr;
        }
        out.push_back(line);
    }
    return out;
}

// The header boxes every saved row carries, by their place; the doctor's
// pick goes with his name. The one list a save lays over, a preview's Print
// compares and a reload shows as stored; a box every print writes itself
// (the investigation: the tests ticked) is compared only when typed here.
struct HeaderBox {
    // Column index of the box in a saved row.
    int at;
    const char *caption;
    // Set for a box each print fills in itself; such a box is skipped when comparing a printed
    // page with the stored rows.
    bool writtenAtPrint = false;
};
// Nine boxes, only INVESTIGATION written at print. layResultLinesOverStored keeps laidAt parallel
// to this array, so the entry order must not change between its two loops.
constexpr HeaderBox HEADER_BOXES[] = {
    {AT_S_NAME, "TITLE"},        {AT_P_NAME, "NAME"},  {AT_AGE, "AGE"},     {AT_L_AGE, "AGE UNIT / SEX"},
    {AT_SPECI, "SPECIMEN"},      {AT_INV, "INVESTIGATION", true}, {AT_DR_NAME, "DOCTOR (TO)"},
    {AT_DCARD, "UHID NO"},       {AT_COL_DT, "REPORTING DATE"}};

} // namespace

// Test code is trimmed and upper-cased, so rows differing only in case or spaces give the same
// key; the number columns are read as text and then as numbers.
ResultLineKey resultLineKey(const QVariantList &row)
{
    ResultLineKey k;
    k.testCode = storedText(row.value(AT_TS_CODE)).toUpper();
    k.tCode = num::Val(storedText(row.value(AT_T_CODE)));
    k.lineId = qint64(num::Val(storedText(row.value(AT_LINE_ID))));
    k.sl = int(num::Val(storedText(row.value(AT_SL))));
    return k;
}

// A print line matches a row by line id and by test code compared trimmed and case-insensitively.
bool ofPrintLine(const PrintLine &line, const QString &rowCode, qint64 rowLineId)
{
    return rowLineId == line.lineId && rowCode.trimmed().compare(line.code.trimmed(), Qt::CaseInsensitive) == 0;
}

// Grid rows up to the first end row; rows without a positive line id or a test code in column 8
// are skipped but still use up a number, as sl is the grid index plus one.
std::vector<VisitLine> visitLinesOf(const std::vector<GridLine> &grid)
{
    std::vector<VisitLine> out;
    for (size_t i = 0; i < grid.size(); ++i) {
        const GridLine &g = grid[i];
        if (isEndRow(g))
            break;
        const qint64 lineId = g[GRID_LINE_ID].trimmed().toLongLong();
        const QString code = g[8].trimmed().toUpper();
        if (lineId <= 0 || code.isEmpty())
            continue;
        // T_CODE from column 10 is cut to a whole number (e.g. "12.7" gives 12), and a blank one
        // gives 0, so it compares with saved T_CODE values read as numbers.
        out.push_back({ResultLineKey{code, g[10].isEmpty() ? 0 : double(qint64(num::Val(g[10]))), lineId,
                                     int(i) + 1}});
    }
    return out;
}

// Returns the 1-based grid row of the first line matching the key; 0 means none, as grid rows
// start at 1.
int rowOfLine(const std::vector<VisitLine> &lines, const ResultLineKey &key)
{
    for (const VisitLine &l : lines)
        if (l.key.sameLine(key))
            return l.key.sl;
    return 0;
}

// Gives each saved row that has no line id the id of a grid line. First, every line already
// claimed by a row with a positive id is marked taken, so an id is never handed out twice.
void giveRowsTheirLines(std::vector<QVariantList> &rows, const std::vector<VisitLine> &lines)
{
    std::vector<bool> taken(lines.size(), false);
    // Same test code and T_CODE; both sides are already upper-cased by resultLineKey and
    // visitLinesOf.
    auto sameNumber = [](const VisitLine &l, const ResultLineKey &k) {
        return l.key.testCode == k.testCode && l.key.tCode == k.tCode;
    };
    std::vector<size_t> without;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (isSavedHeading(rows[i]))
            continue;
        const ResultLineKey k = resultLineKey(rows[i]);
        if (k.lineId <= 0) {
            without.push_back(i);
            continue;
        }
        for (size_t j = 0; j < lines.size(); ++j)
            if (lines[j].key.sameLine(k))
                taken[j] = true;
    }
    // Rows without an id are served in their saved order: an untaken line of the same number and
    // the same place is preferred, then the first untaken line of that number. E.g. two rows of
    // one test at places 4 and 5 with grid lines at 5 and 6: the row at 5 takes the line at 5, the
    // row at 4 the line at 6.
    for (const size_t i : without) {
        const ResultLineKey k = resultLineKey(rows[i]);
        std::optional<size_t> at;
        for (size_t j = 0; j < lines.size() && !at; ++j)
            if (!taken[j] && sameNumber(lines[j], k) && lines[j].key.sl == k.sl)
                at = j;
        for (size_t j = 0; j < lines.size() && !at; ++j)
            if (!taken[j] && sameNumber(lines[j], k))
                at = j;
        // No free line of its number: the row keeps its missing id.
        if (!at)
            continue;
        taken[*at] = true;
        // Short rows are padded with Null cells up to the line id column before it is written.
        while (rows[i].size() <= AT_LINE_ID)
            rows[i] << QVariant();
        rows[i][AT_LINE_ID] = lines[*at].key.lineId;
    }
    // A heading saved before such a line goes with it.
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        if (!isSavedHeading(rows[i]) || resultLineKey(rows[i]).lineId > 0)
            continue;
        for (size_t j = i + 1; j < rows.size(); ++j) {
            if (isSavedHeading(rows[j]))
                continue;
            while (rows[i].size() <= AT_LINE_ID)
                rows[i] << QVariant();
            rows[i][AT_LINE_ID] = rows[j].value(AT_LINE_ID);
            break;
        }
    }
}

// Empty text for a place that is not a header box.
QString savedHeaderCaption(int at)
{
    for (const HeaderBox &b : HEADER_BOXES)
        if (b.at == at)
            return QString::fromLatin1(b.caption);
    return {};
}

// True only for a box marked written at print; any other place, box or not, gives false.
bool writtenAtPrint(int at)
{
    return std::any_of(std::begin(HEADER_BOXES), std::end(HEADER_BOXES),
                       [at](const HeaderBox &b) { return b.at == at && b.writtenAtPrint; });
}

// Places in table order.
std::vector<int> savedHeaderPlaces()
{
    std::vector<int> out;
    for (const HeaderBox &b : HEADER_BOXES)
        out.push_back(b.at);
    return out;
}

ResultLinesLaid layResultLinesOverStored(const std::vector<QVariantList> &shown,
                                         const std::vector<QVariantList> &storedAsRead,
                                         const std::vector<QVariantList> &mine,
                                         const std::vector<QVariantList> &stored, const QVariantList &headerShown,
                                         const QVariantList &headerMine, const std::vector<int> *printBoxesTyped)
{
    ResultLinesLaid out;
    const RowLines mineLines = resultLines(mine);
    const RowLines storedLines = resultLines(stored);
    LinedUp lined = lineUpByKey(resultLines(shown).lines, resultLines(storedAsRead).lines, mineLines.lines,
                                storedLines.lines);
    // The header's boxes go through the same rule, after the lines: each as
    // the first row stored carries it. No row stored at the load: as the
    // screen showed it; none stored now, or a Null: as it was read.
    const bool header = !headerShown.isEmpty() && !headerMine.isEmpty();
    auto boxOf = [](const std::vector<QVariantList> &rows, int at) {
        return rows.empty() || rows.front().value(at).isNull() ? QVariant()
                                                               : QVariant(storedText(rows.front().value(at)));
    };
    // Each box laid over: its place in lined.values (none: a box the print
    // writes, not typed here, written as the screen holds it).
    std::vector<std::optional<size_t>> laidAt;
    if (header) {
        for (const HeaderBox &b : HEADER_BOXES) {
            // With no list of typed boxes, a box written at print is compared like any other; with
            // a list, it is compared only when the list holds its place.
            if (b.writtenAtPrint && printBoxesTyped
                && std::find(printBoxesTyped->begin(), printBoxesTyped->end(), b.at) == printBoxesTyped->end()) {
                laidAt.push_back(std::nullopt);
                continue;
            }
            laidAt.push_back(lined.values.size());
            ValueVersions v;
            v.caption = QString::fromLatin1(b.caption);
            v.read = storedText(headerShown.value(b.at));
            // storedAsRead stays unset when nothing was stored at the load, so the fallback below
            // ends at the screen's value. E.g. nothing stored then or now: stored equals read,
            // only mine differs, and mine stands.
            if (!storedAsRead.empty())
                v.storedAsRead = boxOf(storedAsRead, b.at);
            v.mine = storedText(headerMine.value(b.at));
            v.stored = boxOf(stored, b.at);
            if (!v.stored.isValid())
                v.stored = v.storedAsRead.value_or(v.read);
            v.storedText = v.stored.toString();
            lined.values.push_back(v);
        }
    }
    const LaidOver laid = layOverStored(lined.values);
    out.message = laid.message;
    out.storedNow = stored;
    std::vector<QVariantList> lines;
    // Per line: when the outcome equals mine's content, or mine has no such line and the outcome
    // is no line, mine's row stands (or nothing is written).
    for (int i = 0; i < lined.keys.size(); ++i) {
        const int m = mineLines.find(lined.keys[i]);
        const int n = storedLines.find(lined.keys[i]);
        const QVariant &kept = laid.values[size_t(i)];
        const bool mineKept = m >= 0 ? kept == mineLines.lines[size_t(m)].content : !kept.isValid();
        if (mineKept) {
            if (m >= 0)
                lines.push_back(mine[mineLines.rowAt[size_t(m)]]);
            continue;
        }
        // What another counter stored stands: kept as it is stored.
        std::optional<QVariantList> row;
        // Otherwise the stored row is written when the stored version stands; an invalid outcome
        // writes no row, and takenOver records the line with no row.
        if (n >= 0 && kept.isValid()) {
            row = stored[storedLines.rowAt[size_t(n)]];
            lines.push_back(*row);
        }
        out.takenOver.emplace_back(n >= 0 ? storedLines.keys[size_t(n)] : mineLines.keys[size_t(m)], row);
    }
    // Rows from mine and stored are merged, so they are reordered by place before headings are
    // placed.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const QVariantList &a, const QVariantList &b) { return placeOf(a) < placeOf(b); });
    std::vector<QVariantList> headings;
    // Mine's headings are listed before stored's, so withHeadings keeps mine's at a shared place.
    for (const auto *rows : {&mine, &stored})
        for (const QVariantList &r : *rows)
            if (isSavedHeading(r))
                headings.push_back(r);
    out.rows = withHeadings(lines, headings);
    if (header) {
        // Every row written carries the header as laid: each box the
        // screen's where it is kept, else as stored now.
        out.header = headerMine;
        for (size_t j = 0; j < std::size(HEADER_BOXES); ++j) {
            const int at = HEADER_BOXES[j].at;
            // A skipped box keeps the typed value from headerMine.
            if (!laidAt[j])
                continue;
            const QVariant &kept = laid.values[*laidAt[j]];
            // A box where mine stands, or whose outcome is no value, keeps the typed value;
            // otherwise the first stored row's value is taken.
            if (kept == lined.values[*laidAt[j]].mine || !kept.isValid())
                continue;
            out.header[at] = stored.front().value(at);
            if (at == AT_DR_NAME)
                out.header[AT_DR_PICK] = stored.front().value(AT_DR_PICK);
        }
        // Each written row is overwritten with the laid header so all rows of the visit agree on
        // it.
        for (QVariantList &r : out.rows)
            for (const HeaderBox &b : HEADER_BOXES) {
                r[b.at] = out.header.value(b.at);
                if (b.at == AT_DR_NAME)
                    r[AT_DR_PICK] = out.header.value(AT_DR_PICK);
            }
    }
    return out;
}

// Lays the ten note lines over the stored ones like result lines. `message` must not be null and
// receives the refusal text, empty when the lines may be saved.
QStringList layNoteLinesOverStored(const QStringList &shown, const std::optional<QStringList> &storedAsRead,
                                   const QStringList &mine, const std::optional<QStringList> &stored,
                                   QString *message)
{
    // No row stored stands for the lines the screen showed (the test's own
    // notes): a counter storing those changed nothing.
    const QStringList &asRead = storedAsRead ? *storedAsRead : shown;
    const QStringList &now = stored ? *stored : asRead;
    std::vector<ValueVersions> values;
    // Always ten lines; a missing line reads as empty text, so shorter lists compare as blanks.
    for (int k = 0; k < 10; ++k)
        values.push_back({QStringLiteral("NOTE LINE %1").arg(k + 1), shown.value(k).trimmed(),
                          mine.value(k).trimmed(), now.value(k).trimmed(), now.value(k).trimmed(), false,
                          QVariant(asRead.value(k).trimmed())});
    const LaidOver laid = layOverStored(values);
    *message = laid.message;
    QStringList out;
    for (int k = 0; k < 10; ++k)
        out << (laid.values[size_t(k)] == values[size_t(k)].mine ? mine.value(k) : now.value(k));
    return out;
}

// Keys of lines added or changed in `mine` against `shown`, followed by keys of lines `mine`
// dropped; heading rows never count.
std::vector<ResultLineKey> changedResultLines(const std::vector<QVariantList> &shown,
                                              const std::vector<QVariantList> &mine)
{
    std::vector<ResultLineKey> out;
    const RowLines s = resultLines(shown), m = resultLines(mine);
    for (size_t i = 0; i < m.lines.size(); ++i)
        if (const int at = s.find(m.lines[i].key); at < 0 || s.lines[size_t(at)].content != m.lines[i].content)
            out.push_back(m.keys[i]);
    for (size_t i = 0; i < s.lines.size(); ++i)
        if (m.find(s.lines[i].key) < 0)
            out.push_back(s.keys[i]);
    return out;
}

// Swaps in `earlier`'s rows for the listed lines: each listed line is removed from `rows` and
// `earlier`'s row for it appended at the end, not at its place.
std::vector<QVariantList> withLinesOf(const std::vector<QVariantList> &rows, const std::vector<QVariantList> &earlier,
                                      const std::vector<ResultLineKey> &keys)
{
    auto listed = [&keys](const ResultLineKey &k) {
        return std::any_of(keys.begin(), keys.end(), [&k](const ResultLineKey &o) { return o.sameLine(k); });
    };
    std::vector<QVariantList> out = rows;
    const RowLines now = resultLines(rows), before = resultLines(earlier);
    // Erased from the back, so the rowAt indices of lines still to visit stay valid.
    for (size_t i = now.lines.size(); i-- > 0;)
        if (listed(now.keys[i]))
            out.erase(out.begin() + std::ptrdiff_t(now.rowAt[i]));
    for (size_t i = 0; i < before.lines.size(); ++i)
        if (listed(before.keys[i]))
            out.push_back(earlier[before.rowAt[i]]);
    return out;
}

// Reads the visit's first note row by rowid. On success `notes` is empty when no row exists, or
// holds the ten lines; on a query error it is left as it was and false returned. DREF is bound as
// text.
bool readSavedNotes(qint64 refNo, qint64 billNo, std::optional<QStringList> *notes, QString *error)
{
    error->clear();
    const auto found = db::rows(db::File::Data,
                                QStringLiteral("SELECT DNT1, DNT2, DNT3, DNT4, DNT5, DNT6, DNT7, DNT8, DNT9, "
                                               "DNT10 FROM DNOTE_PER WHERE DREF = ? AND BILL_NO = ? "
                                               "ORDER BY rowid LIMIT 1"),
                                {QString::number(refNo), billNo}, error);
    if (!error->isEmpty())
        return false;
    notes->reset();
    if (!found.empty()) {
        *notes = QStringList();
        for (const QVariant &v : found.front())
            **notes << db::text(v);
    }
    return true;
}

// Captions of what differs between the rows a page was printed from and those stored now: lines on
// the page that changed or vanished, lines on the page that appeared, and header boxes that differ
// in the first row.
QStringList resultsChangedSince(const std::vector<QVariantList> &paged, const std::vector<QVariantList> &now,
                                const std::vector<PrintLine> &lines)
{
    QStringList out;
    const RowLines was = resultLines(paged), is = resultLines(now);
    auto onPage = [&lines](const ResultLineKey &k) {
        return std::any_of(lines.begin(), lines.end(),
                           [&k](const PrintLine &l) { return ofPrintLine(l, k.testCode, k.lineId); });
    };
    for (size_t i = 0; i < was.lines.size(); ++i) {
        if (!onPage(was.keys[i]))
            continue;
        const int at = is.find(was.lines[i].key);
        if (at < 0 || is.lines[size_t(at)].content != was.lines[i].content)
            out << was.lines[i].caption;
    }
    for (size_t i = 0; i < is.lines.size(); ++i)
        if (onPage(is.keys[i]) && was.find(is.lines[i].key) < 0)
            out << is.lines[i].caption;
    // The header boxes every row carries, as the first row has them; not
    // a box every print writes (a page prints its own ticked tests there).
    auto box = [](const std::vector<QVariantList> &rows, int at) {
        return rows.empty() ? QString() : storedText(rows.front().value(at));
    };
    for (const HeaderBox &b : HEADER_BOXES)
        if (!b.writtenAtPrint && box(paged, b.at) != box(now, b.at))
            out << QString::fromLatin1(b.caption);
    // Several lines may share a description, so a caption is listed only once.
    out.removeDuplicates();
    return out;
}

// The visit's rows in insertion order with columns in PER_DT_COLUMNS order; on an error `rows` is
// left as it was.
bool readSavedRows(qint64 refNo, qint64 billNo, std::vector<QVariantList> *rows, QString *error)
{
    error->clear();
    const auto found = db::rows(db::File::Data,
                                QStringLiteral("SELECT ") + PER_DT_COLUMNS().join(QStringLiteral(", "))
                                    + QStringLiteral(" FROM PER_DT WHERE REF_NO = ? AND BILL_NO = ? ORDER BY rowid"),
                                {refNo, billNo}, error);
    if (!error->isEmpty())
        return false;
    rows->clear();
    for (const auto &r : found) {
        QVariantList l;
        for (const QVariant &v : r)
            l << v;
        rows->push_back(l);
    }
    return true;
}

// Forty columns, the count that writeWorkingRows binds and that printTablesReady checks against
// the table.
const QStringList &TEMP_DT_COLUMNS()
{
    static const QStringList cols{
        "SPECI",    "DESCRIPTION", "TEST_V",   "S_CODE",   "n_v",      "F_TYPE",   "PAT_NAME",
        "PAT_AGE",  "SL",          "DCARD",    "REC_DT",   "DMETHOD",  "TS_CODE",  "DREF",
        "TEST_GROUP_SL", "D_BL_YN", "S_TYPE",  "D_SPARE",  "COL_DT",   "D_INVESTI", "SIG1_L1",
        "SIG1_L2",  "SIG1_L3",     "SIG2_L1",  "DR_NAME",  "FT_ST1",   "FT_ST2",   "FT_ST3",
        "COMP_NAME", "COMP_AD1",   "COMP_AD2", "COMP_AD3", "COMP_AD4", "COMP_AD5", "TEST_GROUP",
        "TEST_GROUP_CODE", "DMBN",  "RPT_NM",  "D_QR_IMG", "D_SALES_PER"};
    return cols;
}

// Thirty-two columns, in the order readSavedRows selects them and replaceSavedResults inserts
// them.
const QStringList &PER_DT_COLUMNS()
{
    static const QStringList cols{
        "REF_NO",   "REC_DT",   "P_NAME",   "SPECI",     "INV",      "DR_NAME",  "DESCRIPTION",
        "TEST_V",   "SL",       "PAD",      "DR_PICK",   "AGE",      "S_NAME",   "L_AGE",
        "NORMAL_R", "T_TYPE",   "T_CODE",   "F_TYPE",    "S_TYPE",   "TS_CODE",  "TEST_GROUP_CODE",
        "TS_TYPE",  "USER_NAME", "USER_PASS", "USER_TYPE", "TIME",   "DCARD",    "COL_DT",
        "DMETHOD",  "BILL_NO",  "D_BL_YN",  "LINE_ID"};
    return cols;
}

// Twelve columns: ten note lines, then DREF and BILL_NO, the shape replaceSavedResults requires of
// a notes row before laying it over the stored one.
const QStringList &DNOTE_PER_COLUMNS()
{
    static const QStringList cols{"DNT1", "DNT2", "DNT3", "DNT4", "DNT5",  "DNT6",
                                  "DNT7", "DNT8", "DNT9", "DNT10", "DREF", "BILL_NO"};
    return cols;
}

// Points the print connection at the database named in settings, then checks that it opens and
// that TEMP_DT has exactly as many columns as TEMP_DT_COLUMNS; names are not compared.
bool printTablesReady(QString *why)
{
    if (!db::usePrintDatabaseFromSettings(why))
        return false;
    QString err;
    QSqlDatabase database = db::conn(db::File::Print, &err);
    if (!database.isOpen()) {
        *why = err;
        return false;
    }
    if (database.record(QStringLiteral("TEMP_DT")).count() != TEMP_DT_COLUMNS().size()) {
        *why = QStringLiteral("THE PRINT DATABASE HAS NO WORKING RESULT TABLE");
        return false;
    }
    return true;
}

// Replaces the whole working table with `rows` in one print transaction: clear, insert each row by
// position, and optionally mark heading rows. Any failure returns false with the error set.
bool writeWorkingRows(rpt::RowSet &rows, bool markHeadings, QString *error)
{
    const QString insert = QStringLiteral("INSERT INTO TEMP_DT VALUES(%1)").arg(placeholders(40));
    db::Transaction t(db::File::Print);
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    if (!db::exec(db::File::Print, QStringLiteral("DELETE FROM TEMP_DT"), {}, error))
        return false;
    for (const auto &row : rows.rows)
        if (!db::exec(db::File::Print, insert, toBinds(row), error))
            return false;
    if (markHeadings) {
        for (const char *code : {"Y", "SP"})
            if (!db::exec(db::File::Print, QStringLiteral("UPDATE TEMP_DT SET D_BL_YN = 1 WHERE S_TYPE = ?"),
                          {QString::fromLatin1(code)}, error))
                return false;
    }
    if (!t.commit(error))
        return false;
    // The in-memory mark is set only after the commit, so `rows` changes only when the table did.
    if (markHeadings) {
        const int sType = rows.column(QStringLiteral("S_TYPE"));
        const int mark = rows.column(QStringLiteral("D_BL_YN"));
        for (auto &row : rows.rows)
            if (isHeadingCode(row[sType].toString()))
                row[mark] = 1;
    }
    return true;
}

// Reads every group's print name and order from the data database, writes them into TEMP_DT in one
// print transaction, then repeats the same change on `rows` so both agree.
bool applyGroupPrintNames(rpt::RowSet &rows, QString *error)
{
    error->clear();
    const auto groups = db::rows(db::File::Data,
                                 QStringLiteral("SELECT TEST_GROUP_CODE, TEST_GROUP_PRINT_NAME, TEST_GROUP_SL "
                                                "FROM TMGP ORDER BY TEST_GROUP_CODE"),
                                 {}, error);
    if (!error->isEmpty())
        return false;
    db::Transaction t(db::File::Print);
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    for (const auto &g : groups) {
        if (g[0].isNull())
            continue;
        if (!db::exec(db::File::Print,
                      QStringLiteral("UPDATE TEMP_DT SET TEST_GROUP = ?, TEST_GROUP_SL = ? WHERE TEST_GROUP_CODE = ?"),
                      {db::text(g[1]), qint64(db::number(g[2])), qint64(db::number(g[0]))}, error))
            return false;
    }
    if (!t.commit(error))
        return false;
    const int code = rows.column(QStringLiteral("TEST_GROUP_CODE"));
    const int name = rows.column(QStringLiteral("TEST_GROUP"));
    const int order = rows.column(QStringLiteral("TEST_GROUP_SL"));
    for (const auto &g : groups) {
        if (g[0].isNull())
            continue;
        const qint64 c = qint64(db::number(g[0]));
        for (auto &row : rows.rows) {
            if (row[code].toLongLong() == c) {
                row[name] = db::text(g[1]);
                row[order] = qint64(db::number(g[2]));
            }
        }
    }
    return true;
}

// Saves a visit's results and notes in one data transaction: the bill must still stand and be
// unchanged, the merges must raise no refusal, and only then are the old rows and notes deleted
// and the new ones inserted. Any failure returns false with `error` set and commits nothing.
bool replaceSavedResults(qint64 refNo, qint64 billNo, const std::vector<QVariantList> &perRows,
                         const QVariantList &notesRow, QString *error, const std::optional<QDate> &billDay,
                         qint64 billId, const BillAsShown &shown, const ResultLinesRead &read)
{
    db::Transaction t(db::File::Data);
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    // The bill checks run only when the bill's day is given; a failed check without its own error
    // text is reported as VISIT_MOVED.
    if (billDay && !visitBillStands(billNo, refNo, *billDay, error, billId)) {
        if (error->isEmpty())
            *error = VISIT_MOVED;
        return false;
    }
    if (billDay && shown.known) {
        const auto now = billAsItStands(billNo, error, shown.onlyCode);
        if (!now)
            return false;
        if (const BillChange change = billChange(shown, *now); change.any()) {
            *error = billChangedMessage(change, VisitAct::Save);
            return false;
        }
    }
    std::vector<QVariantList> laidRows;
    const std::vector<QVariantList> *toWrite = &perRows;
    QVariantList laidNotes;
    const QVariantList *notesToWrite = &notesRow;
    QString notesRefused;
    // Notes are merged only when both earlier versions were read and the row has all twelve
    // fields; otherwise notesRow is written as given.
    if (read.notesShown && read.notesStoredAsRead && notesRow.size() == 12) {
        // The note lines another counter stored since the load stay too.
        std::optional<QStringList> now;
        if (!readSavedNotes(refNo, billNo, &now, error))
            return false;
        QStringList mine;
        for (int k = 0; k < 10; ++k)
            mine << notesRow.value(k).toString();
        const QStringList notes =
            layNoteLinesOverStored(*read.notesShown, *read.notesStoredAsRead, mine, now, &notesRefused);
        for (const QString &line : notes)
            laidNotes << line;
        // DREF and BILL_NO are kept from notesRow after the ten laid lines.
        laidNotes << notesRow.value(10) << notesRow.value(11);
        notesToWrite = &laidNotes;
        // Stored in read.laid first, because a row merge below replaces read.laid and copies the
        // notes back from it.
        if (read.laid) {
            read.laid->notes = notes;
            read.laid->notesStoredNow = now;
        }
    }
    if (read.shown && read.storedAsRead) {
        // The lines another counter stored since the load stay; the same
        // line changed on both refuses the save.
        std::vector<QVariantList> now;
        if (!readSavedRows(refNo, billNo, &now, error))
            return false;
        if (read.lines)
            giveRowsTheirLines(now, *read.lines);
        ResultLinesLaid laid = layResultLinesOverStored(
            *read.shown, *read.storedAsRead, perRows, now, read.headerShown ? *read.headerShown : QVariantList(),
            read.headerMine ? *read.headerMine : QVariantList(), read.printBoxesTyped);
        if (read.laid) {
            laid.notes = read.laid->notes;
            laid.notesStoredNow = read.laid->notesStoredNow;
        }
        // The note refusals are appended without their first line, so the combined message keeps a
        // single opening line.
        if (!notesRefused.isEmpty())
            laid.message = laid.message.isEmpty() ? notesRefused
                                                  : laid.message + notesRefused.section(QLatin1Char('\n'), 1);
        if (!laid.message.isEmpty()) {
            *error = laid.message;
            if (read.laid)
                *read.laid = std::move(laid);
            return false;
        }
        laidRows = laid.rows;
        toWrite = &laidRows;
        if (read.laid)
            *read.laid = std::move(laid);
    } else if (!notesRefused.isEmpty()) {
        *error = notesRefused;
        if (read.laid)
            read.laid->message = notesRefused;
        return false;
    }
    // All of the visit's rows and notes are deleted before the laid versions are inserted, within
    // the same transaction.
    if (!db::exec(db::File::Data, QStringLiteral("DELETE FROM PER_DT WHERE REF_NO = ? AND BILL_NO = ?"),
                  {refNo, billNo}, error)
        || !db::exec(db::File::Data, QStringLiteral("DELETE FROM DNOTE_PER WHERE DREF = ? AND BILL_NO = ?"),
                     {QString::number(refNo), billNo}, error))
        return false;
    const QString insert = QStringLiteral("INSERT INTO PER_DT VALUES(%1)").arg(placeholders(32));
    for (const QVariantList &row : *toWrite)
        if (!db::exec(db::File::Data, insert, row, error))
            return false;
    if (!notesToWrite->isEmpty()
        && !db::exec(db::File::Data, QStringLiteral("INSERT INTO DNOTE_PER VALUES(%1)").arg(placeholders(12)),
                     *notesToWrite, error))
        return false;
    return t.commit(error);
}

// True when SALES has the bill with this number, ref and date; a billId of 0 skips the further
// need for a DSALE row at that rowid with the same bill number. `error` may be null; a query error
// gives false.
bool visitBillStands(qint64 billNo, qint64 refNo, const QDate &billDay, QString *error, qint64 billId)
{
    QString err;
    const QVariant stands =
        db::scalar(db::File::Data,
                   QStringLiteral("SELECT 1 FROM SALES WHERE BILL_NO = ? AND CAST(DREF AS INTEGER) = ? AND BILL_DT = ? "
                                  "AND (? = 0 OR EXISTS (SELECT 1 FROM DSALE WHERE DSALE.rowid = ? AND "
                                  "DSALE.BILL_NO = SALES.BILL_NO)) LIMIT 1"),
                   {billNo, refNo, db::isoDate(billDay), billId, billId}, &err);
    if (error)
        *error = err;
    return err.isEmpty() && stands.isValid();
}

// Only the words, in the order wordRows returns them.
QStringList wordList(const QString &desc, QString *error)
{
    QStringList out;
    for (const auto &r : wordRows(desc, error))
        out << r.second;
    return out;
}

// Every (DESC, D_VALUE) pair for the description, in D_VALUE order, with Null words left out.
std::vector<std::pair<QString, QString>> wordRows(const QString &desc, QString *error)
{
    error->clear();
    std::vector<std::pair<QString, QString>> out;
    const auto rows = db::rows(db::File::Data,
                               QStringLiteral("SELECT \"DESC\", D_VALUE FROM MWI WHERE \"DESC\" = ? "
                                              "AND D_VALUE IS NOT NULL ORDER BY D_VALUE"),
                               {desc}, error);
    for (const auto &r : rows)
        out.emplace_back(db::text(r[0]), db::text(r[1]));
    return out;
}

// A word already listed for the description is not inserted again, so adding a duplicate does
// nothing and still commits.
bool addWord(const QString &desc, const QString &word, QString *error)
{
    error->clear();
    db::Transaction t(db::File::Data);
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    const auto found = db::rows(db::File::Data,
                                QStringLiteral("SELECT 1 FROM MWI WHERE \"DESC\" = ? AND D_VALUE = ?"),
                                {desc, word}, error);
    if (!error->isEmpty())
        return false;
    if (found.empty()
        && !db::exec(db::File::Data, QStringLiteral("INSERT INTO MWI (\"DESC\", D_VALUE) VALUES (?, ?)"),
                     {desc, word}, error))
        return false;
    return t.commit(error);
}

// Three-way merge of a word list: `asRead` is the list as the screen opened it, `lines` the grid
// now (an empty line keeps its place as an empty row), and the stored list is reread inside the
// transaction.
bool saveWordList(const QString &desc, const std::vector<std::pair<QString, QString>> &asRead,
                  const std::vector<WordLine> &lines, QString *error)
{
    auto row = [](const QString &code, const QString &word) { return ListRow(QVariantList{code, word}); };
    std::vector<ListRow> base, grid, current;
    for (const auto &r : asRead)
        base.push_back(row(r.first, r.second));
    for (const WordLine &l : lines)
        grid.push_back(l ? row(l->first, l->second) : ListRow());
    db::Transaction t(db::File::Data);
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    const auto now = wordRows(desc, error);
    if (!error->isEmpty())
        return false;
    for (const auto &r : now)
        current.push_back(row(r.first, r.second));
    const ListMerge m = mergeListRows(base, grid, current);
    if (!m.conflicts.empty()) {
        QString told = QStringLiteral("NOTHING WAS SAVED: ANOTHER COUNTER CHANGED WHAT YOU CHANGED SINCE THIS SCREEN "
                                      "WAS OPENED:\n");
        for (size_t k = 0; k < m.conflicts.size(); ++k) {
            const int at = m.conflictNow[k];
            told += QStringLiteral("LINE %1: ").arg(m.conflicts[k] + 1)
                    + (at >= 0 ? QStringLiteral("STORED NOW \"%1\"\n").arg(now[size_t(at)].second)
                               : QStringLiteral("CHANGED OR REMOVED BY ANOTHER COUNTER\n"));
        }
        *error = told;
        return false;
    }
    std::vector<std::pair<QString, QString>> out;
    auto put = [&out](const ListRow &r) {
        if (r)
            out.emplace_back(r->value(0).toString(), r->value(1).toString());
    };
    // The result keeps the stored order, each stored row replaced by its grid row where merged,
    // then the grid's added rows; empty rows are dropped by `put`.
    for (size_t j = 0; j < current.size(); ++j)
        put(m.replacedBy[j] >= 0 ? grid[size_t(m.replacedBy[j])] : current[j]);
    for (const int i : m.added)
        put(grid[size_t(i)]);
    // The description's words are all deleted and rewritten in that order within the same
    // transaction.
    if (!db::exec(db::File::Data, QStringLiteral("DELETE FROM MWI WHERE \"DESC\" = ?"), {desc}, error))
        return false;
    for (const auto &r : out)
        if (!db::exec(db::File::Data, QStringLiteral("INSERT INTO MWI (\"DESC\", D_VALUE) VALUES (?, ?)"),
                      {r.first, r.second}, error))
            return false;
    return t.commit(error);
}

} // namespace results
