/*
 * Works out the grid's derived result lines. Each calculation scans the rows of its trigger's own
 * test from a window start downwards, picks up inputs from the value column as it passes them, and
 * writes the figures it can derive through CalcGrid::write. Writes are queued in the grid and
 * CalcGrid::text returns the latest one for a row, so a line filled earlier in a scan feeds the
 * lines after it, and a kept line refuses writes. An input is therefore used only by lines below
 * it. Each calculation returns a row number chosen in its own way: the scan start, a row after one
 * of its lines, a start-plus-three fallback or the last row.
 */
#include "results/calculations.h"

#include "common/numbers.h"
#include "common/patient_header.h"

#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace results {

namespace {

using Input = std::optional<float>;

// An empty or non-numeric value gives no input, so a calculation needing it skips its line rather
// than using zero.
Input readInput(const CalcGrid &g, int row)
{
    const auto v = calculationNumber(g.text(row, COL_VALUE));
    if (!v)
        return std::nullopt;
    return static_cast<float>(*v);
}

// Absent, zero and negative inputs all fail, which keeps divisions by zero out of the calculations
// that test with this.
bool positive(const Input &v) { return v && *v > 0; }

// The rows of one scan: from the window start (never above row 1) to the last
// row, only those of the trigger's own test.
struct Scan {
    int start;
    std::vector<int> rows;
};

// Rows of other tests are dropped even inside the window. For example, trigger 10 with lookBack 4
// starts at row 6, and trigger 2 starts at row 1. Every row down to the end of the grid is
// scanned.
Scan window(const CalcGrid &g, int trigger, int lookBack)
{
    Scan s;
    s.start = std::max(1, trigger - lookBack);
    const QString test = g.text(trigger, COL_TEST).trimmed();
    for (int r = s.start; r <= g.lastRow(); ++r)
        if (g.text(r, COL_TEST).trimmed() == test)
            s.rows.push_back(r);
    return s;
}

// Matches only the all-upper or all-lower spelling, so a mixed-case "Nhb" does not match.
bool is(const QString &code, const char *upper)
{
    return code == QLatin1String(upper) || code == QString::fromLatin1(upper).toLower();
}

// Turns a formatted figure back into a float so the grouping commas do not stop toFloat, which
// would give 0 on failure.
float readBack(const QString &formatted)
{
    QString t = formatted;
    t.remove(QLatin1Char(','));
    return t.toFloat();
}

} // namespace

// A haemoglobin line that already carries its percent ("12  gm/dl    82.19 %") reads as the value
// before "gm/dl". Any other text is parsed as a whole.
std::optional<double> calculationNumber(const QString &text)
{
    static const QRegularExpression withPercent(QStringLiteral("^(.*)  gm/dl    (\\S+) %$"));
    const auto m = withPercent.match(text);
    return num::wholeResultNumber(m.hasMatch() ? m.captured(1) : text);
}

// Only the value column sees pending writes, newest first, so a row written twice reads its last
// value. Without a read callback every cell is empty.
QString CalcGrid::text(int row, int col) const
{
    if (col == COL_VALUE) {
        for (auto it = m_writes.rbegin(); it != m_writes.rend(); ++it)
            if (it->row == row)
                return it->value;
    }
    return m_read ? m_read(row, col) : QString();
}

// A kept row silently ignores the write, which is how operator-typed lines survive every
// calculation.
void CalcGrid::write(int row, const QString &value, bool mark)
{
    if (!kept(row))
        m_writes.push_back({row, value, mark});
}

// Uses 7 significant digits with no trailing zeros, e.g. 2.50 gives "2.5". The equality also
// catches -0, which prints as "0".
QString shortestText(float v)
{
    if (v == 0)
        return QStringLiteral("0");
    return QString::number(static_cast<double>(v), 'g', 7);
}

// Rounds through the format pattern and then prints the rounded float in shortest form, so a whole
// result loses its decimal part.
QString oneDecimalText(float v) { return shortestText(readBack(num::formatNumber(v, QStringLiteral("####.0")))); }

QString twoDecimalText(float v)
{
    return shortestText(readBack(num::formatNumber(v, QStringLiteral("#,##,###.00"))));
}

// Appends the percent to the haemoglobin line just above `row` when both settings allow it. For
// example, 12 with conversion 14.6 gives 12/14.6*100 ≈ 82.19, written as "12  gm/dl    82.19 %",
// which calculationNumber still reads as 12. The grid goes on from the next row either way.
int callHB(CalcGrid &g, int row, float D_HB_P, float D_HB_CNVF)
{
    const int above = row - 1;
    if (above >= 1 && is(g.code(above), "NHB") && D_HB_P > 0 && D_HB_CNVF != 0) {
        const QString t = g.text(above, COL_VALUE);
        // Only a plain value: a line already carrying its percent is left alone.
        if (const auto hb = num::wholeResultNumber(t)) {
            float p = static_cast<float>(*hb) / D_HB_CNVF * 100.0f;
            p = readBack(num::formatNumber(p, QStringLiteral("#,##.00")));
            // This write passes false for the flag that the derived-line calculations pass as
            // true.
            g.write(above, t + QStringLiteral("  gm/dl") + QStringLiteral("    ") + shortestText(p)
                               + QStringLiteral(" %"),
                    false);
        }
    }
    return row + 1;
}

// The hba1c value picks a table entry by its whole part, then scales it. For example, 6.5 uses
// entry 2: 135*6.5/7 ≈ 125.36. Values below 4 or from 13 up give nothing.
std::optional<double> estimatedAverageGlucose(double hba1c)
{
    static const double factor[] = {68, 100, 135, 170, 208, 240, 275, 310, 345};
    const int whole = static_cast<int>(std::floor(hba1c));
    if (whole < 4 || whole > 12)
        return std::nullopt;
    return factor[whole - 4] * hba1c / (whole + 1);
}

// Each "GHA" line uses the nearest "GHP" above it. A "GHA" with no readable "GHP" before it is
// skipped. The linear form gives 28.7*6-46.7 = 125.5 for an input of 6.
static int glycated(CalcGrid &g, int row, int lookBack, bool byTable)
{
    const Scan s = window(g, row, lookBack);
    Input h;
    std::optional<double> result;
    for (int r : s.rows) {
        const QString code = g.code(r);
        if (code == QLatin1String("GHP")) {
            h = readInput(g, r);
        } else if (code == QLatin1String("GHA")) {
            if (!h)
                continue;
            if (byTable) {
                if (const auto e = estimatedAverageGlucose(static_cast<double>(*h)))
                    result = e;
            } else {
                const float product = 28.7f * *h;
                result = static_cast<float>(product - 46.7f);
            }
            if (result)
                g.write(r, num::formatNumber(*result, QStringLiteral("#.##")), false);
        }
    }
    return s.start;
}

int GLCH(CalcGrid &g, int row, int lookBack) { return glycated(g, row, lookBack, true); }
int GLCHN(CalcGrid &g, int row, int lookBack) { return glycated(g, row, lookBack, false); }

// The line is (NBIR + 100) / NBFR. For example, 20 and 4 give 30.0. It is not written when either
// input is missing or NBFR is zero.
int callblsch(CalcGrid &g, int row, int lookBack)
{
    const Scan s = window(g, row, lookBack);
    Input a, b;
    for (int r : s.rows) {
        const QString code = g.code(r);
        if (code == QLatin1String("NBIR"))
            a = readInput(g, r);
        else if (code == QLatin1String("NBFR"))
            b = readInput(g, r);
        else if (code == QLatin1String("NBLSCH") && a && b && *b != 0)
            g.write(r, num::formatNumber((static_cast<double>(*a) + 100.0) / *b, QStringLiteral("####.0")), true);
    }
    return s.start;
}

// With pcv 45, rbc 5 and hb 15, the lines are 45/5*10 = 90, 15/5*10 = 30 and 15*100/45 ≈ 33.33.
// After "NMCHC" it returns the row after "NMCH", or the scan start if no "NMCH" came first.
// Without "NMCHC" it returns the last row.
int CALLHEAM(CalcGrid &g, int row, int lookBack)
{
    const Scan s = window(g, row, lookBack);
    Input rbc, hb, pcv;
    int next = s.start;
    for (int r : s.rows) {
        const QString code = g.code(r);
        if (is(code, "NRBC")) {
            rbc = readInput(g, r);
        } else if (is(code, "NHB")) {
            hb = readInput(g, r);
        } else if (is(code, "NPCV")) {
            pcv = readInput(g, r);
        } else if (is(code, "NMCV")) {
            if (positive(pcv) && positive(rbc))
                g.write(r, twoDecimalText(*pcv / *rbc * 10), true);
        } else if (is(code, "NMCH")) {
            next = r + 1;
            if (positive(hb) && positive(rbc))
                g.write(r, twoDecimalText(static_cast<float>(double(*hb) / *rbc * 10)), true);
        } else if (is(code, "NMCHC")) {
            if (positive(hb) && positive(pcv))
                g.write(r, twoDecimalText(static_cast<float>(double(*hb) * 100 / *pcv)), true);
            return next;
        }
    }
    return g.lastRow();
}

int callipd(CalcGrid &g, int row, int lookBack)
{
    const Scan s = window(g, row, lookBack);
    Input tcl, tgl, hdl;
    std::optional<float> ldl;
    for (int r : s.rows) {
        const QString code = g.code(r);
        if (code == QLatin1String("NTO")) {
            tcl = readInput(g, r);
        } else if (code == QLatin1String("NT")) {
            tgl = readInput(g, r);
        } else if (code == QLatin1String("NH")) {
            hdl = readInput(g, r);
        } else if (code == QLatin1String("NL")) {
            // A kept LDL line is not rewritten, but its typed figure still feeds the LDL/HDL ratio
            // below it.
            if (g.kept(r)) {
                ldl = readInput(g, r);   // the LDL typed (a measured one)
            } else if (positive(tcl) && positive(hdl) && tgl && *tgl >= 0) {
                ldl = *tcl - (*hdl + *tgl / 5);
                g.write(r, shortestText(*ldl), true);
            }
        } else if (code == QLatin1String("NV")) {
            if (positive(tgl))
                g.write(r, shortestText(*tgl / 5), true);
        } else if (code == QLatin1String("NTCH")) {
            if (positive(tcl) && positive(hdl))
                g.write(r, oneDecimalText(*tcl / *hdl), true);
        } else if (code == QLatin1String("NLDHD")) {
            // A zero or negative LDL, worked out or typed, leaves the ratio unwritten. For
            // example, 120/50 gives 2.4.
            if (ldl && *ldl > 0 && positive(hdl))
                g.write(r, oneDecimalText(*ldl / *hdl), true);
            return r + 1;
        }
    }
    return g.lastRow();
}

int CALLBILLRU(CalcGrid &g, int row, int lookBack)
{
    const Scan s = window(g, row, lookBack);
    Input total, direct;
    for (int r : s.rows) {
        const QString code = g.code(r);
        if (is(code, "NTB")) {
            total = readInput(g, r);
        } else if (is(code, "NDB")) {
            direct = readInput(g, r);
        } else if (is(code, "NINDB")) {
            // A missing direct value, or a total that is zero or below, stops the calculation and
            // returns three rows past the scan start.
            if (positive(total) && direct) {
                g.write(r, oneDecimalText(*total - *direct), true);
                return r + 1;
            }
            return s.start + 3;
        }
    }
    return g.lastRow();
}

int CALLGLUB(CalcGrid &g, int row, int lookBack)
{
    const Scan s = window(g, row, lookBack);
    Input protein, albumin;
    std::optional<float> globulin;
    int next = s.start;
    for (int r : s.rows) {
        const QString code = g.code(r);
        if (is(code, "NTP")) {
            protein = readInput(g, r);
        } else if (is(code, "NALB")) {
            albumin = readInput(g, r);
        } else if (is(code, "NGLB")) {
            if (g.kept(r)) {
                globulin = readInput(g, r);   // the globulin typed
                next = r + 1;
            } else if (positive(protein) && albumin) {
                globulin = *protein - *albumin;
                g.write(r, oneDecimalText(*globulin), true);
                next = r + 1;
            } else {
                // "next" is still the scan start here, so this returns start plus three.
                return next + 3;
            }
        } else if (is(code, "NAGR")) {
            if (positive(albumin) && globulin && *globulin > 0) {
                g.write(r, oneDecimalText(*albumin / *globulin), true);
                return r + 1;
            }
            // Once "NGLB" has set "next", this returns four rows past that line.
            return next + 3;
        }
    }
    return g.lastRow();
}

// Converts months, days and hours to years with a 365-day year, e.g. 6 months gives 0.5. An
// unrecognised unit gives nothing.
std::optional<double> ageInYears(const QString &ageText, const QString &unitSexText)
{
    const auto age = num::wholeResultNumber(ageText);
    if (!age)
        return std::nullopt;
    switch (patient::ageUnitOf(patient::unitOf(unitSexText))) {
    case patient::AgeUnit::Years:
        return *age;
    case patient::AgeUnit::Months:
        return *age / 12.0;
    case patient::AgeUnit::Days:
        return *age / 365.0;
    case patient::AgeUnit::Hours:
        return *age / (365.0 * 24.0);
    case patient::AgeUnit::Other:
        break;
    }
    return std::nullopt;
}

std::optional<QString> ageInYearsText(const QString &ageText, const QString &unitSexText)
{
    const auto years = ageInYears(ageText, unitSexText);
    if (!years)
        return std::nullopt;
    // Keeps two decimals, or enough for two significant digits below one year. For example, 10
    // days ≈ 0.0274 years gives floor(log10) = -2, so three decimals and "0.027". For 30 years,
    // "30.00" has its zeros trimmed to "30".
    int decimals = 2;
    if (*years > 0 && *years < 1)
        decimals = 1 - static_cast<int>(std::floor(std::log10(*years)));
    QString t = QString::number(*years, 'f', decimals);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

int callgfr(CalcGrid &g, int row, int lookBack, const QString &ageText, const QString &unitSexText,
            bool female)
{
    const Scan s = window(g, row, lookBack);
    const auto shown = ageInYearsText(ageText, unitSexText);
    // The figure is taken from the rounded text, so the eGFR line agrees with the age shown on the
    // "NGAG" line.
    const std::optional<double> years = shown ? std::optional<double>(shown->toDouble()) : std::nullopt;
    std::optional<double> weight, creatinine;
    for (int r : s.rows) {
        const QString code = g.code(r);
        if (code == QLatin1String("NGAG")) {
            // The age line is filled only when its own unit column reads as years. It passes the
            // same false flag as the haemoglobin percent.
            if (shown && patient::ageUnitOf(g.text(r, COL_UNIT)) == patient::AgeUnit::Years)
                g.write(r, *shown, false);
        } else if (code == QLatin1String("NGWT")) {
            weight = calculationNumber(g.text(r, COL_VALUE));
        } else if (code == QLatin1String("NGC")) {
            creatinine = calculationNumber(g.text(r, COL_VALUE));
        } else if (code == QLatin1String("NGGFR")) {
            // For example, 40 years, weight 70 and creatinine 1.0 give 100*70/72 ≈ 97.2, or about
            // 82.6 when female. Ages of 140 and above give nothing.
            if (years && *years < 140 && weight && *weight > 0 && creatinine && *creatinine > 0) {
                double gfr = (140.0 - *years) * *weight / (72.0 * *creatinine);
                if (female)
                    gfr *= 0.85;
                g.write(r, num::formatNumber(gfr, QStringLiteral("####.0")), true);
            }
        }
    }
    return s.start;
}

// An unreadable percent counts as 0 in both the total and its absolute count. The check passes
// only within 0.01 of 100, so 99.5 fails and the message shows "99.5".
Differential checkDifferential(const std::array<QString, 5> &percents, float tlc)
{
    Differential d;
    for (int k = 0; k < 5; ++k) {
        const float p = static_cast<float>(calculationNumber(percents[k]).value_or(0));
        d.total = d.total + p;
        d.absolute[k] = tlc / 100 * p;
    }
    d.passes = std::fabs(d.total - 100.0f) < 0.01f;
    if (!d.passes)
        d.message = QStringLiteral("Your Differenetial Count must be 100, not ") + shortestText(d.total);
    return d;
}

// For example, a count of 8000 at 60 percent gives 4800. Either text failing to parse gives an
// empty result rather than a zero.
QString absoluteCount(const QString &tlc, const QString &percent)
{
    const auto count = calculationNumber(tlc);
    const auto p = calculationNumber(percent);
    if (!count || !p)
        return {};
    return shortestText(static_cast<float>(*count) / 100 * static_cast<float>(*p));
}

} // namespace results
