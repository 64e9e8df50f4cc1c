#include "results/calculation_refresh.h"

#include "common/numbers.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace results {

namespace {

// Codes compared as the calculation compares them: exactly, or in capitals
// or small letters alike.
struct Codes {
    QStringList names;
    bool eitherCase = false;
    bool has(const QString &code) const
    {
        for (const QString &n : names)
            if (code == n || (eitherCase && code == n.toLower()))
                return true;
        return false;
    }
};

struct Kind {
    const char *trigger;
    Codes inputs;
    Codes outputs;
    QString last;   // the line the calculation stops at (empty: the end of the grid)
    std::function<int(const CalcSettings &)> lookBack;
    std::function<int(CalcGrid &, int, const CalcSettings &)> run;
    bool usesHeader = false;   // eGFR reads the patient's age and sex
    bool tracked = true;       // its lines are kept in step with its inputs
    Codes fromHeader = {};     // lines that show the header as the calculation read it: never kept as typed
    // The settings as such a line holding `shown` tells the header was read
    // (a visit saved earlier may hold an age the header no longer gives).
    std::function<CalcSettings(CalcSettings, const QString &shown)> headerAsShown = {};
};

// Every calculation of the grid, by the code of its trigger row.
const std::vector<Kind> &kinds()
{
    static const auto haemoglobinPercent = [](CalcGrid &g, int r, const CalcSettings &s) {
        return callHB(g, r, s.D_HB_P, s.D_HB_CNVF);
    };
    static const std::vector<Kind> k{
        {"HBC", {}, {}, {}, [](const CalcSettings &) { return 0; }, haemoglobinPercent, false, false},
        {"HBC#", {}, {}, {}, [](const CalcSettings &) { return 0; }, haemoglobinPercent, false, false},
        {"GHC", {{"GHP"}}, {{"GHA"}}, {}, [](const CalcSettings &s) { return s.D_HBA1C; },
         [](CalcGrid &g, int r, const CalcSettings &s) { return GLCH(g, r, s.D_HBA1C); }},
        {"GHCN", {{"GHP"}}, {{"GHA"}}, {}, [](const CalcSettings &s) { return s.D_HBA1C; },
         [](CalcGrid &g, int r, const CalcSettings &s) { return GLCHN(g, r, s.D_HBA1C); }},
        {"NBLSCH", {{"NBIR", "NBFR"}}, {{"NBLSCH"}}, {}, [](const CalcSettings &s) { return s.D_BLD_SCH; },
         [](CalcGrid &g, int r, const CalcSettings &s) { return callblsch(g, r, s.D_BLD_SCH); }},
        {"NMCV", {{"NRBC", "NHB", "NPCV"}, true}, {{"NMCV", "NMCH", "NMCHC"}, true}, QStringLiteral("NMCHC"),
         [](const CalcSettings &s) { return s.D_HEAMTA_CAL; },
         [](CalcGrid &g, int r, const CalcSettings &s) { return CALLHEAM(g, r, s.D_HEAMTA_CAL); }},
        {"NL", {{"NTO", "NT", "NH"}}, {{"NL", "NV", "NTCH", "NLDHD"}}, QStringLiteral("NLDHD"),
         [](const CalcSettings &s) { return s.D_LIPID_CAL; },
         [](CalcGrid &g, int r, const CalcSettings &s) { return callipd(g, r, s.D_LIPID_CAL); }},
        {"NINDB", {{"NTB", "NDB"}, true}, {{"NINDB"}, true}, QStringLiteral("NINDB"),
         [](const CalcSettings &s) { return s.D_BILRU_CAL; },
         [](CalcGrid &g, int r, const CalcSettings &s) { return CALLBILLRU(g, r, s.D_BILRU_CAL); }},
        {"NGLB", {{"NTP", "NALB"}, true}, {{"NGLB", "NAGR"}, true}, QStringLiteral("NAGR"),
         [](const CalcSettings &s) { return s.D_GLALR_CAL; },
         [](CalcGrid &g, int r, const CalcSettings &s) { return CALLGLUB(g, r, s.D_GLALR_CAL); }},
        {"NGGFR", {{"NGWT", "NGC"}}, {{"NGAG", "NGGFR"}}, {}, [](const CalcSettings &s) { return s.D_EGFR; },
         [](CalcGrid &g, int r, const CalcSettings &s) {
             return callgfr(g, r, s.D_EGFR, s.age, s.unitSex, s.female);
         },
         true, true, {{"NGAG"}},
         [](CalcSettings s, const QString &shown) {
             // The AGE line shows years.
             s.age = shown.trimmed();
             s.unitSex.clear();
             return s;
         }},
    };
    return k;
}

const QString STAR = QStringLiteral("*");

const Kind *kindOf(const QString &code)
{
    for (const Kind &k : kinds())
        if (code == QLatin1String(k.trigger))
            return &k;
    return nullptr;
}

bool cbcOff(const QString &code, const CalcSettings &s) { return code == QLatin1String("NMCV") && s.D_CBC_CAL_YN < 1; }

QString testOf(const CalcGrid &g, int row) { return g.text(row, COL_TEST).trimmed(); }

// The rows a calculation on `trigger` scans: from its look-back row (never
// above row 1) to the line it stops at, only those of its own test.
std::vector<int> scanRows(const CalcGrid &g, int trigger, const Kind &k, const CalcSettings &s)
{
    std::vector<int> rows;
    const QString test = testOf(g, trigger);
    for (int r = std::max(1, trigger - k.lookBack(s)); r <= g.lastRow(); ++r) {
        if (testOf(g, r) != test)
            continue;
        rows.push_back(r);
        if (!k.last.isEmpty() && Codes{{k.last}, k.outputs.eitherCase}.has(g.code(r)))
            break;
    }
    return rows;
}

bool holdsValue(const CalcGrid &g, int row) { return !g.text(row, COL_VALUE).trimmed().isEmpty(); }

// The line shows the header as the calculation on `trigger` read it (eGFR's
// age): it always follows the header, so the page's figures give the result.
bool showsHeader(const CalcGrid &g, int trigger, int row)
{
    const Kind *k = kindOf(g.code(trigger));
    return k && k->fromHeader.has(g.code(row));
}

bool isAbsoluteCount(const QString &c)
{
    return c.size() == 5 && c.startsWith(QLatin1String("Ndfv")) && c[4] >= '1' && c[4] <= '5';
}

// The differential's "Y*" row (0 when none) and its absolute-count rows below
// it, each with its index 0..4.
struct DifferentialRows {
    int tlcCapture = 0;
    std::vector<int> absolute;   // "Ndfv1".."Ndfv5" rows
    std::vector<int> index;
};

DifferentialRows differentialRows(const CalcGrid &g, int star)
{
    DifferentialRows d;
    // The nearest "Y*" row above, before any other differential's "*" row.
    for (int r = star - 1; r >= 1; --r) {
        const QString c = g.code(r);
        if (c == QLatin1String("Y*")) {
            d.tlcCapture = r;
            break;
        }
        if (c == STAR)
            break;
    }
    const QString test = testOf(g, star);
    bool seen[5] = {};
    for (int r = star + 1; r <= g.lastRow() && testOf(g, r) == test; ++r) {
        const QString c = g.code(r);
        if (c == STAR)
            break;
        if (isAbsoluteCount(c)) {
            const int k = c[4].digitValue() - 1;
            if (!seen[k]) {
                seen[k] = true;
                d.absolute.push_back(r);
                d.index.push_back(k);
            }
        }
    }
    return d;
}

QString tlcText(const CalcGrid &g, const DifferentialRows &d)
{
    return d.tlcCapture > 3 ? g.text(d.tlcCapture - 3, COL_VALUE) : QString();
}

QString percentText(const CalcGrid &g, int star, int k)
{
    const int r = star - 5 + k;
    return r >= 1 ? g.text(r, COL_VALUE) : QString();
}

// The lines a calculation fills, in the order it fills them.
std::vector<int> linesOf(const CalcGrid &g, int trigger, const CalcSettings &s)
{
    const QString code = g.code(trigger);
    if (code == STAR)
        return differentialRows(g, trigger).absolute;
    std::vector<int> out;
    if (const Kind *k = kindOf(code); k && k->tracked && !cbcOff(code, s))
        for (int r : scanRows(g, trigger, *k, s))
            if (k->outputs.has(g.code(r)))
                out.push_back(r);
    return out;
}

// Works the calculation on `trigger` out into `g` with the lines `kept` left
// as they are: its other lines are emptied, then written where the inputs
// give them. The differential writes only the absolute counts that hold a
// value, or all of them with `everyCount`. The row the grid goes on from.
int work(CalcGrid &g, int trigger, const CalcSettings &s, const std::set<int> &kept, bool everyCount = false)
{
    g.setKept(kept);
    const QString code = g.code(trigger);
    int next = trigger + 1;
    if (code == STAR) {
        for (int r : differentialRows(g, trigger).absolute)
            if (everyCount || holdsValue(g, r))
                g.write(r, absoluteCountAt(g, trigger, r), false);
    } else if (const Kind *k = kindOf(code)) {
        for (int r : linesOf(g, trigger, s))
            g.write(r, QString(), true);
        next = k->run(g, trigger, s);
    }
    g.setKept({});
    return next;
}

// The figure the calculation gives for `row` with the lines `kept` as they
// stand.
QString figureFor(const CalcGrid &g, int trigger, const CalcSettings &s, const std::set<int> &kept, int row)
{
    CalcGrid trial(g.lastRow(), [&g](int r, int c) { return g.text(r, c); });
    work(trial, trigger, s, kept, true);
    return trial.text(row, COL_VALUE);
}

// The settings as the lines that show the header read them (none when the
// calculation has no such line holding a value).
std::optional<CalcSettings> headerAsShown(const CalcGrid &g, int trigger, const CalcSettings &s)
{
    const Kind *k = kindOf(g.code(trigger));
    if (!k || !k->headerAsShown)
        return std::nullopt;
    for (int r : linesOf(g, trigger, s))
        if (showsHeader(g, trigger, r) && holdsValue(g, r))
            return k->headerAsShown(s, g.text(r, COL_VALUE));
    return std::nullopt;
}

// The lines holding other than the figure their inputs give: typed by hand.
// A line that holds the figure of the header as the grid shows it was
// worked out too (from an age the header no longer gives).
std::set<int> typedLines(const CalcGrid &g, int trigger, const CalcSettings &s)
{
    std::set<int> kept;
    if (g.code(trigger) == STAR)
        return kept;   // absolute counts are always worked out
    const std::optional<CalcSettings> shown = headerAsShown(g, trigger, s);
    for (int r : linesOf(g, trigger, s))
        if (holdsValue(g, r) && !showsHeader(g, trigger, r)
            && figureFor(g, trigger, s, kept, r) != g.text(r, COL_VALUE)
            && (!shown || figureFor(g, trigger, *shown, kept, r) != g.text(r, COL_VALUE)))
            kept.insert(r);
    return kept;
}

std::map<int, QString> lineTexts(const CalcGrid &g, int trigger, const CalcSettings &s)
{
    std::map<int, QString> out;
    for (int r : linesOf(g, trigger, s))
        out[r] = g.text(r, COL_VALUE);
    return out;
}

// The lines whose text is no longer what the calculation left.
std::set<int> changedLines(const CalcGrid &g, const WorkedCalculation &w, const CalcSettings &s)
{
    std::set<int> out;
    for (int r : linesOf(g, w.trigger, s)) {
        const auto it = w.lines.find(r);
        if (g.text(r, COL_VALUE) != (it == w.lines.end() ? QString() : it->second))
            out.insert(r);
    }
    return out;
}

// Kept lines holding a value that the changed inputs would have replaced.
void tellKept(const CalcGrid &g, int trigger, const CalcSettings &s, const std::set<int> &kept,
              std::vector<KeptLine> *told)
{
    if (!told)
        return;
    for (int r : kept) {
        if (!holdsValue(g, r))
            continue;
        std::set<int> others = kept;
        others.erase(r);
        const QString figure = figureFor(g, trigger, s, others, r);
        if (figure != g.text(r, COL_VALUE))
            told->push_back({r, trigger, figure});
    }
}

// Works `w` out again with `kept`, and remembers what it left.
int rework(CalcGrid &g, WorkedCalculation &w, const CalcSettings &s, std::set<int> kept,
           std::vector<KeptLine> *told)
{
    std::erase_if(kept, [&](int r) { return showsHeader(g, w.trigger, r); });
    if (told && calculationInputs(g, w.trigger, s) != w.inputs)
        tellKept(g, w.trigger, s, kept, told);
    const int next = work(g, w.trigger, s, kept);
    w.inputs = calculationInputs(g, w.trigger, s);
    w.lines = lineTexts(g, w.trigger, s);
    w.kept = kept;
    return next;
}

// The absolute counts that hold a value are this visit's figures, always: a
// count that reads otherwise (its inputs changed, typed over, or saved so) is
// worked out again; one typed over is told as replaced.
void reworkCounts(CalcGrid &g, WorkedCalculation &w, const CalcSettings &s, const std::set<int> &changed,
                  std::vector<KeptLine> *told)
{
    bool differs = false;
    for (int r : linesOf(g, w.trigger, s)) {
        if (!holdsValue(g, r))
            continue;
        const QString figure = absoluteCountAt(g, w.trigger, r);
        if (figure == g.text(r, COL_VALUE))
            continue;
        differs = true;
        if (told && changed.count(r))
            told->push_back({r, w.trigger, figure, true, g.text(r, COL_VALUE)});
    }
    if (differs || calculationInputs(g, w.trigger, s) != w.inputs)
        rework(g, w, s, {}, nullptr);
    else
        w.lines = lineTexts(g, w.trigger, s);
}

void reworkHaemoglobinPercent(CalcGrid &g, const CalcSettings &s)
{
    static const QRegularExpression withPercent(QStringLiteral("^(.*)  gm/dl    (\\S+) %$"));
    if (s.D_HB_P <= 0 || s.D_HB_CNVF == 0)
        return;
    for (int r = 2; r <= g.lastRow(); ++r) {
        const QString code = g.code(r);
        if (code != QLatin1String("HBC") && code != QLatin1String("HBC#"))
            continue;
        const int above = r - 1;
        const QString c = g.code(above);
        if (c != QLatin1String("NHB") && c != QLatin1String("nhb"))
            continue;
        const QString text = g.text(above, COL_VALUE);
        const auto m = withPercent.match(text);
        if (!m.hasMatch())
            continue;
        CalcGrid plain(g.lastRow(), [&](int row, int col) {
            return row == above && col == COL_VALUE ? m.captured(1) : g.text(row, col);
        });
        callHB(plain, r, s.D_HB_P, s.D_HB_CNVF);
        for (const auto &w : plain.writes())
            if (w.row == above && w.value != text)
                g.write(above, w.value, false);
    }
}

} // namespace

QStringList calculationTriggers()
{
    QStringList out;
    for (const Kind &k : kinds())
        out << QString::fromLatin1(k.trigger);
    out << STAR;
    return out;
}

bool isCalculationTrigger(const QString &code)
{
    const Kind *k = kindOf(code);
    return code == STAR || (k && k->tracked);
}

std::optional<int> runCalculationAt(CalcGrid &g, int row, const CalcSettings &s)
{
    const QString code = g.code(row);
    const Kind *k = kindOf(code);
    if (!k)
        return std::nullopt;
    if (cbcOff(code, s))
        return row;
    return k->run(g, row, s);
}

bool holdsCalculationNumber(const CalcGrid &g, int row)
{
    const QString code = g.code(row);
    for (const Kind &k : kinds())
        if (k.inputs.has(code) || k.outputs.has(code))
            return true;
    if (isAbsoluteCount(code))
        return true;
    // A differential's percents and the leucocyte count three rows above its
    // "Y*" row.
    for (int r = row + 1; r <= std::min(g.lastRow(), row + 5); ++r)
        if (g.code(r) == STAR)
            return true;
    return row + 3 <= g.lastRow() && g.code(row + 3) == QLatin1String("Y*");
}

Differential differentialAt(const CalcGrid &g, int starRow)
{
    const DifferentialRows d = differentialRows(g, starRow);
    std::array<QString, 5> percents;
    for (int k = 0; k < 5; ++k)
        percents[size_t(k)] = percentText(g, starRow, k);
    return checkDifferential(percents, static_cast<float>(calculationNumber(tlcText(g, d)).value_or(0)));
}

std::optional<int> differentialOf(const CalcGrid &g, int row)
{
    if (!isAbsoluteCount(g.code(row)))
        return std::nullopt;
    const QString test = testOf(g, row);
    for (int r = row - 1; r >= 1 && testOf(g, r) == test; --r)
        if (g.code(r) == STAR)
            return r;
    return std::nullopt;
}

QString absoluteCountAt(const CalcGrid &g, int star, int row)
{
    const QString c = g.code(row);
    if (!isAbsoluteCount(c))
        return {};
    return absoluteCount(tlcText(g, differentialRows(g, star)), percentText(g, star, c[4].digitValue() - 1));
}

QStringList calculationInputs(const CalcGrid &g, int trigger, const CalcSettings &s)
{
    QStringList in;
    const QString code = g.code(trigger);
    if (code == STAR) {
        in << tlcText(g, differentialRows(g, trigger));
        for (int k = 0; k < 5; ++k)
            in << percentText(g, trigger, k);
        return in;
    }
    const Kind *k = kindOf(code);
    if (!k)
        return in;
    for (int r : scanRows(g, trigger, *k, s))
        if (k->inputs.has(g.code(r)))
            in << QString::number(r) + QLatin1Char(':') + g.text(r, COL_VALUE);
    if (k->usesHeader)
        in << s.age << s.unitSex << QString::number(int(s.female));
    return in;
}

std::vector<WorkedCalculation> workedCalculations(const CalcGrid &g, const CalcSettings &s)
{
    std::vector<WorkedCalculation> out;
    for (int r = 1; r <= g.lastRow(); ++r) {
        const QString code = g.code(r);
        if (!isCalculationTrigger(code))
            continue;
        bool filled = false;
        for (int o : linesOf(g, r, s))
            filled = filled || holdsValue(g, o);
        if (filled)
            out.push_back({r, code, calculationInputs(g, r, s), lineTexts(g, r, s), typedLines(g, r, s)});
    }
    return out;
}

std::vector<WorkedCalculation> loadedCalculations(CalcGrid &g, const CalcSettings &s)
{
    std::vector<WorkedCalculation> worked = workedCalculations(g, s);
    for (WorkedCalculation &w : worked) {
        bool follows = true;
        for (int r : linesOf(g, w.trigger, s))
            if (showsHeader(g, w.trigger, r))
                follows = follows && figureFor(g, w.trigger, s, w.kept, r) == g.text(r, COL_VALUE);
        if (!follows)
            rework(g, w, s, w.kept, nullptr);
    }
    return worked;
}

std::optional<int> enterCalculation(CalcGrid &g, std::vector<WorkedCalculation> &worked, int trigger,
                                    const CalcSettings &s, std::vector<KeptLine> *told)
{
    const QString code = g.code(trigger);
    if (!isCalculationTrigger(code) || cbcOff(code, s))
        return runCalculationAt(g, trigger, s);
    auto it = std::find_if(worked.begin(), worked.end(),
                           [trigger](const WorkedCalculation &w) { return w.trigger == trigger; });
    std::set<int> kept;
    if (it != worked.end() && it->code == code) {
        kept = it->kept;
        kept.merge(changedLines(g, *it, s));
    } else {
        if (it != worked.end())
            worked.erase(it);
        kept = typedLines(g, trigger, s);
        worked.push_back({trigger, code, calculationInputs(g, trigger, s), lineTexts(g, trigger, s), {}});
        it = worked.end() - 1;
    }
    // Enter works an emptied line out again; absolute counts are always
    // worked out.
    std::erase_if(kept, [&g](int r) { return !holdsValue(g, r); });
    if (code == STAR)
        kept.clear();
    const int next = rework(g, *it, s, kept, told);
    if (code == STAR)
        return std::nullopt;
    return next;
}

void enterAbsoluteCount(CalcGrid &g, std::vector<WorkedCalculation> &worked, int row, const CalcSettings &s,
                        std::vector<KeptLine> *told)
{
    const auto star = differentialOf(g, row);
    if (!star)
        return;
    enterCalculation(g, worked, *star, s, told);
    auto it = std::find_if(worked.begin(), worked.end(),
                           [&star](const WorkedCalculation &w) { return w.trigger == *star; });
    if (it == worked.end() || it->kept.count(row))
        return;
    const QString count = absoluteCountAt(g, *star, row);
    g.write(row, count, false);
    it->lines[row] = count;
}

void reworkChanged(CalcGrid &g, std::vector<WorkedCalculation> &worked, const CalcSettings &s,
                   std::vector<int> *differentials, std::vector<KeptLine> *told)
{
    reworkHaemoglobinPercent(g, s);
    for (auto it = worked.begin(); it != worked.end();) {
        if (g.code(it->trigger) != it->code) {
            it = worked.erase(it);
            continue;
        }
        std::set<int> changed = changedLines(g, *it, s);
        if (it->code == STAR) {
            reworkCounts(g, *it, s, changed, told);
            if (differentials)
                differentials->push_back(it->trigger);
            ++it;
            continue;
        }
        if (calculationInputs(g, it->trigger, s) != it->inputs || !changed.empty()) {
            // A line typed over or emptied by hand is kept as the operator left it.
            std::set<int> kept = it->kept;
            kept.merge(changed);
            rework(g, *it, s, kept, told);
        }
        ++it;
    }
}

} // namespace results
