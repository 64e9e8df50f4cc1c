/*
 * Walks the bill lines of one visit in order and builds the Visit's grid rows, print-choice list
 * and note sets. A test with catalogue rows by its code writes either a single-test block (spacer,
 * two heading rows, then the catalogue lines found by test name) or the multi-test lines matching
 * the bill line's T_CODE plus its sub-group. When the next line starts another multi test, a lead
 * row and two heading rows go in before it. m_counter is the shared cursor on the grid row being
 * written, and the heading text, test name and kept report name carry from one line to the next.
 * After the last line an END row goes in, and then saved values, methods and flags are laid over
 * the rows by line identity.
 */
#include "results/visitload/visit_walk.h"

#include "common/numbers.h"
#include "common/text.h"
#include "results/result_save.h"
#include "results/result_tables.h"
#include "results/visitload/catalogue_lines.h"

namespace visitload::detail {
namespace {

const QString SP = QStringLiteral("SP");
const QString BLANK = QStringLiteral(" ");
const QString SINGLE = QStringLiteral("Single");
const QString DAYS_SINGLE = QStringLiteral(" Single");

// A Null column of these gives one blank.
QString orBlank(const QVariant &v) { return v.isNull() || !v.isValid() ? BLANK : cellText(v); }

// Leading blanks are ignored, and only these three spellings count, so "eNd" is an ordinary
// description.
bool isEndDescription(const QString &d)
{
    const QString rest = txt::trimLeft(d);
    return rest == QLatin1String("END") || rest == QLatin1String("End") || rest == QLatin1String("end");
}

// One catalogue line ready for its grid row.
struct RowBuffer {
    // Index 0 is unused: 1 description, 2 value, 3 range, 4..10 the type and code columns, 11
    // method; writeRow maps them to grid columns.
    std::array<QString, 12> slot;   // 1..11
    std::optional<double> tCode;
    QString reportName;
    // fill never sets this, so rows written from the catalogue get an empty flag and a normal look
    // until putSavedLinesBack lays saved flags over them.
    std::optional<int> flag;        // saved out-of-range flag; none without a saved result
};

class Walk {
public:
    Walk(Reader &reader, Visit &visit, bool daysCopy) : m_reader(reader), m_visit(visit), m_daysCopy(daysCopy) {}

    void run(const std::vector<BillLine> &lines, const QString &curTestName);

private:
    // The line's values
    struct Line {
        const BillLine *bill = nullptr;
        QString testCode;
        QString groupCode;
        qint64 dline = 0;
        QString type;   // TS_TYPE as the walk reads it
        qint64 id = 0;  // the line's identity on the bill
    };
    Line take(const BillLine &l) const;
    QString typeOf(const BillLine &l) const;

    void loadNotes(const Line &line);
    void addPrintChoice(const Line &line);
    void singleTest(const Line &line);
    void multiTest(const Line &line);
    void headingBlock(const Line &finished, const Line &next);
    void endRow();

    bool known(const QString &code) { return !m_reader.rowsOfCode(code).empty(); }
    void takeTestName(const QString &code);
    void headingFull();
    void headingPlain();

    RowBuffer fill(const CatalogueRow &c) const;
    void writeRow(const RowBuffer &b, const Line &line, bool singleTest);
    void putSavedLinesBack();

    GridRow &row(int r);
    void put(int r, int c, const QString &text) { row(r).cells[size_t(c)] = text; }

    Reader &m_reader;
    Visit &m_visit;
    const bool m_daysCopy;
    int m_counter = 1;                  // the next grid row
    // Starts as one blank, so the first multi line's code differs from it and multiTest writes
    // that line's heading row.
    QString m_headingCode = BLANK;      // TS_CODE of the multi test whose heading stands
    QString m_headingText;              // what a heading row shows
    QString m_headerDescription;        // a multi line's own first description
    QString m_keptReportName;
    QString m_curTestName;
    std::optional<NoteLines> m_savedNotes;
};

QString Walk::typeOf(const BillLine &l) const
{
    // Example: in the day's copy "single" or "SINGLE" becomes " Single"; elsewhere the text is
    // returned as stored, and run treats only the exact "Single" as a single test.
    const QString t = cellText(l.TS_TYPE);
    // The day's copy of the bills marks single tests with a leading blank;
    // the copy's update compared without regard to case.
    if (m_daysCopy && !l.TS_TYPE.isNull() && t.compare(SINGLE, Qt::CaseInsensitive) == 0)
        return DAYS_SINGLE;
    return t;
}

Walk::Line Walk::take(const BillLine &l) const
{
    Line line;
    line.bill = &l;
    line.testCode = cellText(l.TS_CODE);
    line.groupCode = cellText(l.TEST_GROUP_CODE);
    // A DLINE or LINE_ID that is no number becomes 0; a 0 id later leaves the grid's line id cell
    // empty.
    line.dline = wholeNumber(l.DLINE).value_or(0);
    line.type = typeOf(l);
    line.id = wholeNumber(l.LINE_ID).value_or(0);
    return line;
}

GridRow &Walk::row(int r)
{
    // Row numbers below 1 write row 1; a higher number grows the vector, leaving the rows in
    // between empty.
    if (r < 1)
        r = 1;
    if (m_visit.rows.size() < size_t(r))
        m_visit.rows.resize(size_t(r));
    return m_visit.rows[size_t(r - 1)];
}

void Walk::run(const std::vector<BillLine> &lines, const QString &curTestName)
{
    m_curTestName = curTestName.trimmed();
    // Saved notes and saved results are read before the loop, since loadNotes and singleTest use
    // them on every line.
    m_savedNotes = m_reader.savedNotes(m_visit.identity.billNo);
    m_visit.savedNotes = m_savedNotes;
    m_reader.readSavedResults(m_visit.identity.refNo, m_visit.identity.billDate, m_visit.identity.billNo);

    // The loop stops at the first failed read; the caller learns of it through the Reader.
    for (size_t i = 0; i < lines.size() && !m_reader.failed(); ++i) {
        const Line line = take(lines[i]);
        loadNotes(line);
        const bool isKnown = known(line.testCode);
        if (isKnown)
            takeTestName(line.testCode);
        addPrintChoice(line);
        // A code without catalogue lines writes no rows.
        if (isKnown) {
            headingFull();
            if (line.type == SINGLE || line.type == DAYS_SINGLE)
                singleTest(line);
            else
                multiTest(line);
            // Only single tests of the day's copy get this marker, one row past the closing row,
            // with DLINE in the TS_TYPE column.
            if (line.type == DAYS_SINGLE) {
                // End-of-test marker row.
                ++m_counter;
                put(m_counter, COL_T_CODE, QStringLiteral("END"));
                put(m_counter, COL_TS_TYPE, QString::number(line.dline));
            }
        }
        if (i + 1 >= lines.size())
            break;
        const Line next = take(lines[i + 1]);
        // Consecutive lines of one test share the heading already written. m_headingCode is
        // updated even when the next line is single or has no catalogue rows, so a line after it
        // is compared with that code.
        if (next.testCode == m_headingCode)
            continue;
        m_headingCode = next.testCode;
        if (next.type == SINGLE || next.type == DAYS_SINGLE)
            continue;
        if (known(next.testCode))
            headingBlock(line, next);
    }
    // END goes one row past the cursor.
    endRow();
    if (!m_reader.failed())
        putSavedLinesBack();
    // Copied even after a failure, when it holds whatever the reads returned.
    m_visit.savedRows = m_reader.savedRows();
    m_visit.curTestName = m_curTestName;
}

void Walk::loadNotes(const Line &line)
{
    // Saved notes of the bill stand for every line; else the test's own.
    if (m_savedNotes) {
        m_visit.noteLines = *m_savedNotes;
        m_visit.noteBoxes = *m_savedNotes;
        return;
    }
    if (const auto notes = m_reader.defaultNotes(line.testCode)) {
        m_visit.noteLines = *notes;
        m_visit.noteBoxes = *notes;
    } else {
        m_visit.noteLines = NoteLines{};
    }
}

void Walk::addPrintChoice(const Line &line)
{
    // Every line gets an entry, known test or not. Example: ITEM "X", RPT_REM "Y", group "G", code
    // "C" give "X : Y G C".
    PrintChoice c;
    c.text = cellText(line.bill->ITEM) + QStringLiteral(" : ") + cellText(line.bill->RPT_REM) + BLANK + line.groupCode
             + BLANK + line.testCode;
    c.testCode = line.testCode;
    c.groupCode = line.groupCode;
    c.lineId = line.id;
    m_visit.printChoices.push_back(c);
}

void Walk::takeTestName(const QString &code)
{
    // m_curTestName, taken from the first catalogue row, is the name headings and singleTest use
    // afterwards.
    const auto &rows = m_reader.rowsOfCode(code);
    if (!rows.empty())
        m_curTestName = cellText(rows.front().TEST_NAME);
}

// A test master row sets the heading text; a print value equal to the one held
// is not repeated.
void Walk::headingFull()
{
    // Not found leaves the heading text as it was. Example: two tests printing the same PV in a
    // row: the second heading shows one blank.
    const PrintValue p = m_reader.printValue(m_curTestName);
    if (!p.found)
        return;
    if (!p.PV || *p.PV == m_headingText)
        m_headingText = BLANK;
    else
        m_headingText = *p.PV;
}

void Walk::headingPlain()
{
    // Unlike headingFull there is no repeat check: a found row always sets PV or one blank.
    const PrintValue p = m_reader.printValue(m_curTestName);
    if (p.found)
        m_headingText = p.PV.value_or(BLANK);
}

RowBuffer Walk::fill(const CatalogueRow &c) const
{
    RowBuffer b;
    // Description, value and range become empty text when Null; the type, code and method columns
    // and the report name become one blank.
    b.slot[1] = cellText(c.DESCRIPTION);
    b.slot[2] = cellText(c.TEST_V);
    b.slot[3] = cellText(c.NORMAL_R);
    b.slot[4] = orBlank(c.T_TYPE);
    b.slot[5] = orBlank(c.F_TYPE);
    b.slot[6] = orBlank(c.S_TYPE);
    b.slot[7] = orBlank(c.TS_CODE);
    b.slot[8] = orBlank(c.TEST_GROUP_CODE);
    b.slot[9] = orBlank(c.T_CODE);
    b.slot[10] = orBlank(c.TS_TYPE);
    b.slot[11] = orBlank(c.DMETHOD);
    b.tCode = storedNumber(c.T_CODE);
    b.reportName = orBlank(c.RPT_NM);
    return b;
}

// The saved value, method and out-of-range flag of each line, when saved:
// found by the line's one identity (its test code, line number and bill
// line), so a test on two lines of the visit shows each line's own.
void Walk::putSavedLinesBack()
{
    // Each row is copied into a GridLine with its bill line id as text, empty for 0, so
    // visitLinesOf derives the same keys a save uses; key.sl is the grid row number.
    std::vector<results::GridLine> grid;
    grid.reserve(m_visit.rows.size());
    for (const GridRow &g : m_visit.rows) {
        results::GridLine l;
        for (int c = 1; c < GRID_COLS; ++c)
            l[size_t(c)] = g.cells[size_t(c)];
        l[results::GRID_LINE_ID] = g.lineId > 0 ? QString::number(g.lineId) : QString();
        grid.push_back(l);
    }
    const std::vector<results::VisitLine> lines = results::visitLinesOf(grid);
    m_reader.giveSavedRowsTheirLines(lines);
    for (const results::VisitLine &l : lines) {
        GridRow &g = row(l.key.sl);
        // A catalogue line without a number has no saved line.
        if (g.cells[COL_T_CODE].trimmed().isEmpty())
            continue;
        const auto s = m_reader.savedLine(l.key);
        if (!s)
            continue;
        // A Null saved value or method keeps the catalogue's text in that cell.
        if (!s->TEST_V.isNull())
            g.cells[COL_VALUE] = cellText(s->TEST_V);
        if (!s->DMETHOD.isNull())
            g.cells[COL_METHOD] = cellText(s->DMETHOD);
        // Null counts as 0. The flag is the saved text read with Val and rounded half to even, so
        // "1" gives 1, shown red and bold, and "0" gives a normal cell.
        const int flag = s->D_BL_YN.isNull() ? 0 : int(num::roundHalfEven(num::Val(cellText(s->D_BL_YN))));
        g.cells[COL_FLAG] = QString::number(flag);
        g.outOfRange = flag > 0;
    }
}

void Walk::writeRow(const RowBuffer &b, const Line &line, bool singleTest)
{
    const int r = m_counter;
    // A single test's catalogue line reading END keeps its description cell empty.
    if (!(singleTest && isEndDescription(b.slot[1])))
        put(r, COL_DESCRIPTION, b.slot[1]);
    put(r, COL_METHOD, b.slot[11]);
    put(r, COL_VALUE, b.slot[2]);
    // Grid columns 4..11 take slots 3..10: range, then T_TYPE through TS_TYPE.
    for (int c = COL_RANGE; c <= COL_TS_TYPE; ++c)
        put(r, c, b.slot[size_t(c - 1)]);
    // Only single tests put DLINE in its column; a multi test's rows leave it empty.
    if (singleTest)
        put(r, COL_DLINE, QString::number(line.dline));
    put(r, COL_FLAG, b.flag ? QString::number(*b.flag) : QString());
    put(r, COL_RPT_NM, b.reportName);
    row(r).outOfRange = b.flag && *b.flag > 0;
    row(r).lineId = line.id;
    // Each written catalogue line takes one row.
    ++m_counter;
}

void Walk::singleTest(const Line &line)
{
    // Rows come by the test name takeTestName set, not by the line's code.
    const auto &rows = m_reader.rowsOfName(m_curTestName);
    if (!rows.empty()) {
        if (const SavedHeader *h = m_reader.savedHeader(line.testCode)) {
            Header &hd = m_visit.header;
            // The flag is kept across tests and set when any saved name, age or unit is present;
            // SPECI alone does not set it.
            m_visit.savedHeaderPut = m_visit.savedHeaderPut || !h->S_NAME.isNull() || !h->AGE.isNull()
                                     || !h->L_AGE.isNull();
            if (!h->SPECI.isNull())
                hd.TXTSPECI = cellText(h->SPECI);
            if (!h->S_NAME.isNull())
                hd.txtmr = cellText(h->S_NAME);
            if (!h->AGE.isNull())
                hd.txtage = cellText(h->AGE);
            if (!h->L_AGE.isNull())
                hd.txtyfm = cellText(h->L_AGE);
        }
        const QString dline = QString::number(line.dline);
        // No spacer at the top of the grid; otherwise the cursor row, such as the previous single
        // test's closing row, becomes the spacer.
        if (m_counter > 1) {   // spacer row
            put(m_counter, COL_S_TYPE, SP);
            put(m_counter, COL_GROUP_CODE, line.groupCode);
            ++m_counter;
        }
        put(m_counter, COL_DESCRIPTION, m_headingText);
        // The heading row and the blank row under it both carry SP, the group code and DLINE in
        // the TS_TYPE column.
        for (int r : {m_counter, m_counter + 1}) {
            put(r, COL_S_TYPE, SP);
            put(r, COL_GROUP_CODE, line.groupCode);
            put(r, COL_TS_TYPE, dline);
        }
        m_counter += 2;
        // Only the first `lines` catalogue rows are written; the predicate judges eight columns
        // and leaves TS_CODE, T_CODE and RPT_NM out.
        const std::size_t lines = linesUpToLastFilled(rows, [](const CatalogueRow &c) {
            return catalogueLineBlank(
                {c.DESCRIPTION, c.TEST_V, c.NORMAL_R, c.T_TYPE, c.F_TYPE, c.S_TYPE, c.DMETHOD, c.GS_CODE});
        });
        for (std::size_t i = 0; i < lines; ++i) {
            const CatalogueRow &c = rows[i];
            RowBuffer b = fill(c);
            m_keptReportName = b.reportName;
            writeRow(b, line, true);
        }
    }
    // Closing row; the counter stays on it.
    put(m_counter, COL_S_TYPE, SP);
    put(m_counter, COL_GROUP_CODE, line.groupCode);
}

void Walk::multiTest(const Line &line)
{
    if (line.testCode != m_headingCode) {
        // A multi test first in the walk: one heading row.
        headingPlain();
        m_headingCode = line.testCode;
        put(m_counter, COL_DESCRIPTION, m_headingText);
        put(m_counter, COL_S_TYPE, SP);
        put(m_counter, COL_GROUP_CODE, line.groupCode);
        ++m_counter;
    }
    // A bill T_CODE that is no number writes no line and no sub-group.
    const auto lineNo = wholeNumber(line.bill->T_CODE);
    if (!lineNo)
        return;
    const auto &rows = m_reader.rowsOfCode(line.testCode);
    bool first = true;
    for (const CatalogueRow &c : rows) {
        const auto t = storedNumber(c.T_CODE);
        // Matched as numbers, so a catalogue T_CODE of 3.0 matches a bill T_CODE of "3".
        if (!t || *t != double(*lineNo))
            continue;
        // With no match, m_headerDescription keeps the previous line's description for the
        // sub-group filter below.
        if (first)
            m_headerDescription = cellText(c.DESCRIPTION);
        first = false;
        RowBuffer b = fill(c);
        m_keptReportName = b.reportName;
        writeRow(b, line, false);
    }
    if (cellText(line.bill->GS_CODE).trimmed().isEmpty())
        return;
    // The line's sub-group: lines of the test whose sub-group code is this
    // line's number, its own description left out.
    const QString member = QString::number(*lineNo);
    for (const CatalogueRow &c : rows) {
        if (c.DESCRIPTION.isNull() || cellText(c.GS_CODE).trimmed() != member
            || cellText(c.DESCRIPTION).compare(m_headerDescription, Qt::CaseInsensitive) == 0)
            continue;
        RowBuffer b = fill(c);
        m_keptReportName = b.reportName;
        writeRow(b, line, false);
    }
}

// Lead row and two heading rows of the next multi test.
void Walk::headingBlock(const Line &finished, const Line &next)
{
    const QString dline = QString::number(finished.dline);
    // Starting one past the cursor leaves the cursor row, a closing row or the row after a multi
    // test's lines, as written. Example: cursor 7 gives lead 8, headings 9 and 10, cursor 11.
    const int lead = m_counter + 1;
    put(lead, COL_GROUP_CODE, next.groupCode);
    put(lead, COL_TS_TYPE, dline);
    // The next test's name is taken first so the heading shows that test's print value.
    takeTestName(next.testCode);
    headingPlain();
    const int first = lead + 1;
    put(first, COL_DESCRIPTION, m_headingText);
    for (int r : {first, first + 1}) {
        put(r, COL_S_TYPE, SP);
        put(r, COL_GROUP_CODE, next.groupCode);
        put(r, COL_TS_TYPE, dline);
    }
    // The second heading row carries the report name of the last catalogue line written before it.
    put(first + 1, COL_RPT_NM, m_keptReportName);
    m_counter = first + 2;
}

void Walk::endRow()
{
    ++m_counter;
    put(m_counter, COL_DESCRIPTION, QStringLiteral("END"));
}

} // namespace

void walkLines(Reader &reader, const std::vector<BillLine> &lines, bool daysCopy, const QString &curTestName,
               Visit &visit)
{
    // A fresh Walk per call, so the cursor and heading state start anew while the Reader's caches
    // carry over.
    Walk(reader, visit, daysCopy).run(lines, curTestName);
}

} // namespace visitload::detail
