/*
 * Turns a copy of the result grid and a header into two row shapes: working rows in TEMP_DT's
 * column order and saved rows laid out at the SavedAt places. Both builders walk the grid from the
 * top and stop at the first END row, letting column 7's line code decide each row. A heading code
 * is held until a valued line follows it, a valued line is written, and any other row is skipped.
 * Working rows are numbered as they are added, while a saved row's SL is its grid position. No
 * state outlives a call.
 */
#include "results/result_save.h"

#include "common/numbers.h"
#include "common/text.h"
#include "results/result_tables.h"

namespace results {

namespace {

// The description as printed: a numbered line ("1. Haemoglobin", "10 mg")
// indented by DTCU blanks; a bare number or a plain text unchanged.
QString printedDescription(const QString &text, int indent)
{
    // An empty text and a lone blank both become a single blank.
    if (text.isEmpty() || text == QLatin1String(" "))
        return QStringLiteral(" ");
    const double v = num::Val(text);
    // The indent applies only when num::Val reads 1 or more and the trimmed text is not a whole
    // number. With indent 4, "2. Glucose" becomes "    2. Glucose", while "12" is returned
    // untouched.
    if (v >= 1) {
        const QString t = text.trimmed();
        bool plain = false;
        t.toDouble(&plain);
        if (!plain)
            return QString(std::max(0, indent), QLatin1Char(' ')) + t;
    }
    return text;
}

int groupCode(const QString &text)
{
    const double v = num::Val(text);
    // Negative codes become 0 and fractions are truncated, so "3.7" gives 3.
    return v < 0 ? 0 : static_cast<int>(v);
}

// Only a value of exactly 1 marks the line; 2 or -1 give 0.
int markOf(const QString &text) { return num::Val(text) == 1 ? 1 : 0; }

bool codeIs(const QString &code, std::initializer_list<const char *> list)
{
    for (const char *c : list)
        if (code == QLatin1String(c))
            return true;
    return false;
}

} // namespace

QString nameLine(const QString &title, const QString &name) { return title.trimmed() + ' ' + name.trimmed(); }
QString ageLine(const QString &age, const QString &unitSex) { return age.trimmed() + ' ' + unitSex.trimmed(); }

bool isEndRow(const GridLine &line)
{
    const QString d = line[1].trimmed();
    // Only these three spellings end the walk, so "eND" does not.
    return d == QLatin1String("END") || d == QLatin1String("End") || d == QLatin1String("end");
}

bool holdsNoLine(const GridLine &line)
{
    // The value in column 3 is not looked at, so a row with only a value still holds no line.
    if (!line[7].trimmed().isEmpty())
        return false;
    for (int c : {1, 4, 6})
        if (!line[size_t(c)].trimmed().isEmpty())
            return false;
    return true;
}

bool takesValue(const GridLine &line)
{
    const QString &code = line[7];
    if (code.trimmed().isEmpty())
        return !holdsNoLine(line);
    // "Y*" is refused on its fully trimmed text; the other codes are matched after trimming the
    // left side only.
    static const QStringList skipped{QStringLiteral("Y"), QStringLiteral("y"), QStringLiteral("SP"),
                                     QStringLiteral("sp"), QStringLiteral("Y*"), QStringLiteral("*")};
    return code.trimmed() != QLatin1String("Y*") && !skipped.contains(txt::trimLeft(code));
}

WorkingRows buildWorkingRows(const std::vector<GridLine> &grid, const WorkingHeader &h)
{
    WorkingRows out;
    out.rows.columns = TEMP_DT_COLUMNS();
    const QString nLine = nameLine(h.title, h.name);
    const QString aLine = ageLine(h.age, h.unitSex);
    // lineNo counts the rows written, not the grid rows, so skipped rows leave no gaps.
    int lineNo = 1;
    bool pending = false;
    QString pendingDesc, pendingCode;
    qint64 lineId = 0;   // the bill line of the grid row being read

    // One row; the line columns given, the header ones filled here.
    auto add = [&](const QString &desc, const QString &value, const QString &range, const QString &unit,
                   const QString &method, const QString &testCode, int group, int mark, const QString &code,
                   const QString &reportName) {
        // The order must match TEMP_DT_COLUMNS. lineNo fills two places, group fills two, and one
        // place is always empty.
        std::vector<QVariant> v{
            h.SPECI,   desc,      value,      lineNo,          range,         unit,        nLine,
            aLine,     lineNo,    h.card,     h.reportDate,    method,        testCode,    h.DREF,
            group,     mark,      code,       QString(),       h.collectionDate, h.investigation, h.SIG1[0],
            h.SIG1[1], h.SIG1[2], h.SIG2,     h.doctor,        h.footer[0],   h.footer[1], h.footer[2],
            txt::trimSpaceLeft(h.company[0]), h.company[1], h.company[2], h.company[3], h.company[4], h.company[5],
            QStringLiteral(" "), group, h.mobile, reportName, h.qrImage, h.salesPerson};
        out.rows.addRow(v);
        // lineIds stays index-aligned with rows. A held heading is written just before its valued
        // line, so it takes that line's id.
        out.lineIds.push_back(lineId);
        ++lineNo;
    };

    for (const GridLine &g : grid) {
        if (isEndRow(g)) {
            out.endFound = true;
            break;
        }
        lineId = g[GRID_LINE_ID].trimmed().toLongLong();
        const QString desc = printedDescription(g[1], h.DTCU);
        const QString method = txt::orBlank(g[2]);
        const QString value = txt::orBlank(g[3]);
        const QString range = txt::orBlank(g[4]);
        // A missing unit becomes five blanks rather than being passed to txt::orBlank.
        const QString unit = g[6].isEmpty() ? QStringLiteral("     ") : g[6];
        const QString code = txt::orBlank(g[7]);
        const QString testCode = g[8].trimmed();
        const int group = groupCode(g[9]);
        const int mark = markOf(g[13]);
        const QString reportName = g[14].trimmed().isEmpty() ? QStringLiteral(" ") : txt::trimSpaceLeft(g[14]);
        const QString c = code.trimmed();

        auto resultValue = [&](const QString &v) {
            const QString t = txt::trimSpaceRight(v);
            // With units on, "12.5" with unit "g/dL" becomes "12.5 g/dL". The absence words are
            // left bare.
            if (!h.valueWithUnit)
                return t;
            if (codeIs(t, {"ABSENT", "Absent", "NIL", "NILL", "NOT PRESENT", "Not Present"}))
                return t;
            return t + ' ' + txt::trimSpaceRight(unit);
        };

        // A heading writes nothing yet. It waits for the next N line that has a value, and a later
        // heading replaces it.
        if (codeIs(c, {"Y", "y", "Y*"})) {
            pending = true;
            pendingDesc = desc;
            pendingCode = code;
        } else if (codeIs(c, {"sp", "SP", "#"})) {
            add(desc, value, range, QStringLiteral(" "), QStringLiteral(" "), testCode, group, mark, code,
                reportName);
            pending = false;
        } else if (c.startsWith('N') || c.startsWith('n')) {
            // A valueless N line is skipped but leaves the held heading waiting for the next one.
            if (txt::trimSpaceRight(value).isEmpty())
                continue;
            // Unlike the saved rows, this heading is written whatever the valued line's test code.
            if (pending) {
                add(pendingDesc, QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                    QStringLiteral(" "), testCode, group, mark, pendingCode, reportName);
                add(desc, resultValue(value), range, unit, method, testCode, group, mark, code, reportName);
                pending = false;
            } else {
                // A lone "$" is written as a blank value, but only on this branch; it is kept as
                // typed right after a heading.
                const QString v = value.trimmed() == QLatin1String("$") ? QStringLiteral(" ") : value;
                add(desc, resultValue(v), range, unit, method, testCode, group, mark, code, reportName);
            }
        } else {
            const QString lead = txt::trimSpaceLeft(code);
            // Numeric codes other than 0 are never written, for example "2".
            if (!(lead.isEmpty() || num::Val(lead) == 0))
                continue;
            if (value == QLatin1String(" ") || holdsNoLine(g))
                continue;
            const QString v = value.trimmed() == QLatin1String("$") ? QStringLiteral(" ") : value;
            add(desc, resultValue(v), range, unit, method, testCode, group, mark, code, reportName);
        }
    }
    return out;
}

namespace {

// One saved row: the header's values and the grid line's.
QVariantList savedRow(const SavedHeader &h, int sl, const QString &desc, const QString &value, const GridLine &g,
                      qint64 tCode, const QString &method)
{
    // Each position here is a SavedAt place, such as the value at 7, the code at 16 and the line
    // id at 31. A grid row with no line id stores a null there.
    return QVariantList{h.refNo,           h.reportDate,      h.name,          h.SPECI,
                        h.investigation,   h.doctor,          desc,            value,
                        sl,                h.testName,        h.pickedDoctor,  h.age,
                        h.title,           h.unitSex,         txt::orBlank(g[4]), txt::orBlank(g[5]),
                        tCode,             txt::orBlank(g[6]), txt::orBlank(g[7]), txt::orBlank(g[8]),
                        txt::orBlank(g[9]), txt::orBlank(g[11]), h.userName,    QString(),
                        h.userType,        h.time,            h.card,          h.collectionDate,
                        method,            h.billNo,          QString::number(markOf(g[13])),
                        g[GRID_LINE_ID].trimmed().isEmpty() ? QVariant() : QVariant(g[GRID_LINE_ID].trimmed().toLongLong())};
}

} // namespace

QVariantList headingRowBefore(const QVariantList &line, int sl, const QString &description)
{
    QVariantList heading = line;
    heading[AT_SL] = sl;
    heading[AT_DESCRIPTION] = description;
    heading[AT_TEST_V] = QStringLiteral(" ");
    // The code comes from the line's own code less one, so 105 gives a heading coded 104.
    heading[AT_T_CODE] = qint64(num::Val(line.value(AT_T_CODE).toString())) - 1;
    heading[AT_DMETHOD] = QStringLiteral(" ");
    return heading;
}

// This relies on result lines never storing a value that is a single blank, which buildSavedRows
// ensures by skipping them.
bool isSavedHeading(const QVariantList &row) { return row.value(AT_TEST_V).toString() == QLatin1String(" "); }

QVariantList savedHeaderRow(const SavedHeader &header)
{
    // An empty GridLine gives the blanked line columns, a 0 code and a null line id.
    return savedRow(header, 0, QStringLiteral(" "), QStringLiteral(" "), GridLine{}, 0, QStringLiteral(" "));
}

std::vector<QVariantList> buildSavedRows(const std::vector<GridLine> &grid, const SavedHeader &h)
{
    std::vector<QVariantList> out;
    bool pending = false;
    int pendingRow = 0;
    QString pendingDesc, pendingTest;
    auto row = [&h](int sl, const QString &desc, const QString &value, const GridLine &g, qint64 tCode,
                    const QString &method) { return savedRow(h, sl, desc, value, g, tCode, method); };

    for (int i = 0; i < int(grid.size()); ++i) {
        const GridLine &g = grid[i];
        // SL is the grid position, so the numbers have gaps wherever rows were skipped.
        const int sl = i + 1;
        if (isEndRow(g))
            break;
        const QString desc = txt::orBlank(g[1]);
        const QString method = txt::orBlank(g[2]);
        const QString value = txt::orBlank(g[3]);
        // An empty column 10 saves code 0.
        const qint64 tCode = g[10].isEmpty() ? 0 : qint64(num::Val(g[10]));
        const QString c = g[7].trimmed();
        const QString testCode = txt::orBlank(g[8]);
        // Only "Y" holds a heading here; "Y*" falls to the last branch.
        if (c == QLatin1String("Y") || c == QLatin1String("y")) {
            pending = true;
            pendingRow = sl;
            pendingDesc = desc;
            pendingTest = testCode;
        } else if (c.startsWith('N') || c.startsWith('n')) {
            if (value == QLatin1String(" "))
                continue;
            // A heading is saved only before a line of its own test.
            const QVariantList line = row(sl, desc, value, g, tCode, method);
            // A heading of another test is dropped. Any valued N line ends the wait, whether or
            // not the heading was written.
            if (pending && pendingTest == testCode)
                out.push_back(headingRowBefore(line, pendingRow, pendingDesc));
            pending = false;
            out.push_back(line);
        } else if (num::Val(c) == 0 && value != QLatin1String(" ") && !holdsNoLine(g)) {
            // Rows whose code num::Val reads as 0 are saved unless the value is a single blank or
            // the row holds no line.
            out.push_back(row(sl, desc, value, g, tCode, method));
        }
    }
    return out;
}

} // namespace results
