#include "results/calculation_refresh.h"

#include "common/numbers.h"

#include <QRegularExpression>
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
    std::function<void(CalcGrid &, int, const CalcSettings &)> run;
    bool usesHeader = false;   // eGFR reads the patient's age and sex
};

const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> k{
        {"GHC", {{"GHP"}}, {{"GHA"}}, {}, [](const CalcSettings &s) { return s.D_HBA1C; },
         [](CalcGrid &g, int r, const CalcSettings &s) { GLCH(g, r, s.D_HBA1C); }},
        {"GHCN", {{"GHP"}}, {{"GHA"}}, {}, [](const CalcSettings &s) { return s.D_HBA1C; },
         [](CalcGrid &g, int r, const CalcSettings &s) { GLCHN(g, r, s.D_HBA1C); }},
        {"NBLSCH", {{"NBIR", "NBFR"}}, {{"NBLSCH"}}, {}, [](const CalcSettings &s) { return s.D_BLD_SCH; },
         [](CalcGrid &g, int r, const CalcSettings &s) { callblsch(g, r, s.D_BLD_SCH); }},
        {"NMCV", {{"NRBC", "NHB", "NPCV"}, true}, {{"NMCV", "NMCH", "NMCHC"}, true}, QStringLiteral("NMCHC"),
         [](const CalcSettings &s) { return s.D_HEAMTA_CAL; },
         [](CalcGrid &g, int r, const CalcSettings &s) { CALLHEAM(g, r, s.D_HEAMTA_CAL); }},
        {"NL", {{"NTO", "NT", "NH"}}, {{"NL", "NV", "NTCH", "NLDHD"}}, QStringLiteral("NLDHD"),
         [](const CalcSettings &s) { return s.D_LIPID_CAL; },
         [](CalcGrid &g, int r, const CalcSettings &s) { callipd(g, r, s.D_LIPID_CAL); }},
        {"NINDB", {{"NTB", "NDB"}, true}, {{"NINDB"}, true}, QStringLiteral("NINDB"),
         [](const CalcSettings &s) { return s.D_BILRU_CAL; },
         [](CalcGrid &g, int r, const CalcSettings &s) { CALLBILLRU(g, r, s.D_BILRU_CAL); }},
        {"NGLB", {{"NTP", "NALB"}, true}, {{"NGLB", "NAGR"}, true}, QStringLiteral("NAGR"),
         [](const CalcSettings &s) { return s.D_GLALR_CAL; },
         [](CalcGrid &g, int r, const CalcSettings &s) { CALLGLUB(g, r, s.D_GLALR_CAL); }},
        {"NGGFR", {{"NGWT", "NGC"}}, {{"NGAG", "NGGFR"}}, {}, [](const CalcSettings &s) { return s.D_EGFR; },
         [](CalcGrid &g, int r, const CalcSettings &s) {
             callgfr(g, r, s.D_EGFR, s.age, s.unitSex, s.female);
         },
         true},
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

std::vector<int> outputRows(const CalcGrid &g, int trigger, const Kind &k, const CalcSettings &s)
{
    std::vector<int> out;
    for (int r : scanRows(g, trigger, k, s))
        if (k.outputs.has(g.code(r)))
            out.push_back(r);
    return out;
}

bool holdsValue(const CalcGrid &g, int row) { return !g.text(row, COL_VALUE).trimmed().isEmpty(); }

// The differential's five percent rows, its "Y*" row (0 when none) and the
// absolute-count rows below it that hold a value.
struct DifferentialRows {
    int tlcCapture = 0;
    std::vector<int> absolute;   // "Ndfv1".."Ndfv5" rows, each with its index 0..4
    std::vector<int> index;
};

DifferentialRows differentialRows(const CalcGrid &g, int star)
{
    DifferentialRows d;
    const QString test = testOf(g, star);
    for (int r = star - 1; r >= 1 && testOf(g, r) == test; --r) {
        if (g.code(r) == QLatin1String("Y*")) {
            d.tlcCapture = r;
            break;
        }
    }
    bool seen[5] = {};
    for (int r = star + 1; r <= g.lastRow() && testOf(g, r) == test; ++r) {
        const QString c = g.code(r);
        if (c == STAR)
            break;
        if (c.size() == 5 && c.startsWith(QLatin1String("Ndfv")) && c[4] >= '1' && c[4] <= '5') {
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

// The haemoglobin line as the percent calculation leaves it: the value as
// typed, "  gm/dl", four blanks, the percent and " %".
const QRegularExpression &withPercent()
{
    static const QRegularExpression re(QStringLiteral("^(.*)  gm/dl    (\\S+) %$"));
    return re;
}

void reworkHaemoglobinPercent(CalcGrid &g, const CalcSettings &s)
{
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
        const auto m = withPercent().match(text);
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

bool isCalculationTrigger(const QString &code) { return code == STAR || kindOf(code) != nullptr; }

Differential differentialAt(const CalcGrid &g, int starRow, float capturedTlc)
{
    const DifferentialRows d = differentialRows(g, starRow);
    float tlc = capturedTlc;
    if (d.tlcCapture > 3)
        tlc = static_cast<float>(num::resultNumber(g.text(d.tlcCapture - 3, COL_VALUE)));
    std::array<QString, 5> percents;
    for (int k = 0; k < 5; ++k)
        percents[size_t(k)] = starRow - 5 + k >= 1 ? g.text(starRow - 5 + k, COL_VALUE) : QString();
    return checkDifferential(percents, tlc);
}

QStringList calculationInputs(const CalcGrid &g, int trigger, const CalcSettings &s)
{
    QStringList in;
    const QString code = g.code(trigger);
    if (code == STAR) {
        const DifferentialRows d = differentialRows(g, trigger);
        in << (d.tlcCapture > 3 ? g.text(d.tlcCapture - 3, COL_VALUE) : QString::number(double(s.tlc)));
        for (int r = trigger - 5; r < trigger; ++r)
            in << (r >= 1 ? g.text(r, COL_VALUE) : QString());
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
        bool filled = false;
        if (code == STAR) {
            for (int a : differentialRows(g, r).absolute)
                filled = filled || holdsValue(g, a);
        } else if (const Kind *k = kindOf(code)) {
            if (code == QLatin1String("NMCV") && s.D_CBC_CAL_YN < 1)
                continue;
            for (int o : outputRows(g, r, *k, s))
                filled = filled || holdsValue(g, o);
        }
        if (filled)
            out.push_back({r, code, calculationInputs(g, r, s)});
    }
    return out;
}

void reworkCalculation(CalcGrid &g, int trigger, const CalcSettings &s)
{
    const QString code = g.code(trigger);
    if (code == STAR) {
        const DifferentialRows rows = differentialRows(g, trigger);
        const Differential d = differentialAt(g, trigger, s.tlc);
        for (size_t i = 0; i < rows.absolute.size(); ++i)
            if (holdsValue(g, rows.absolute[i]))
                g.write(rows.absolute[i], shortestText(d.absolute[size_t(rows.index[i])]), false);
        return;
    }
    const Kind *k = kindOf(code);
    if (!k || (code == QLatin1String("NMCV") && s.D_CBC_CAL_YN < 1))
        return;
    for (int r : outputRows(g, trigger, *k, s))
        g.write(r, QString(), true);
    k->run(g, trigger, s);
}

void reworkChanged(CalcGrid &g, std::vector<WorkedCalculation> &worked, const CalcSettings &s,
                   std::vector<int> *differentials)
{
    reworkHaemoglobinPercent(g, s);
    for (auto it = worked.begin(); it != worked.end();) {
        if (g.code(it->trigger) != it->code) {
            it = worked.erase(it);
            continue;
        }
        const QStringList now = calculationInputs(g, it->trigger, s);
        if (now != it->inputs) {
            reworkCalculation(g, it->trigger, s);
            it->inputs = calculationInputs(g, it->trigger, s);
            if (differentials && it->code == STAR)
                differentials->push_back(it->trigger);
        }
        ++it;
    }
}

} // namespace results
