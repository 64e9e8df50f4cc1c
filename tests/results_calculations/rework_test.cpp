// Derived lines follow their inputs: each calculation worked out, an input
// corrected, the derived lines worked out again from what the grid now holds.
#include "results/calculation_refresh.h"

#include <gtest/gtest.h>

using namespace results;

namespace {

// A grid of (value, line code) rows of one test; rows from 1. The writes of
// a calculation are applied to it, as the screen applies them.
struct Page {
    std::vector<std::array<QString, 2>> rows;
    CalcGrid grid() const
    {
        return CalcGrid(int(rows.size()), [this](int r, int c) -> QString {
            if (r < 1 || r > int(rows.size()))
                return {};
            if (c == COL_VALUE)
                return rows[size_t(r - 1)][0];
            if (c == COL_CODE)
                return rows[size_t(r - 1)][1];
            if (c == COL_TEST)
                return QStringLiteral("7");
            return {};
        });
    }
    void apply(const CalcGrid &g)
    {
        for (const auto &w : g.writes())
            rows[size_t(w.row - 1)][0] = w.value;
    }
    int row(const QString &code) const
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i][1] == code)
                return int(i) + 1;
        return -1;
    }
    QString value(const QString &code) const { return rows[size_t(row(code) - 1)][0]; }
    void set(const QString &code, const QString &v) { rows[size_t(row(code) - 1)][0] = v; }
};

struct Correction {
    const char *code;
    const char *value;
};

struct ReworkCase {
    const char *name;
    std::vector<std::array<QString, 2>> rows;   // inputs typed, derived lines empty
    std::vector<const char *> enter;            // Enter pressed on these lines, in turn
    std::vector<Correction> before;             // derived lines as Enter fills them
    std::vector<Correction> corrections;        // lines corrected afterwards, one after the other
    std::vector<Correction> after;              // derived lines as the corrected lines give them
    std::vector<const char *> told = {};        // lines kept as typed and told
};

CalcSettings lookBacks()
{
    CalcSettings s;
    s.D_HBA1C = 2;
    s.D_BLD_SCH = 2;
    s.D_HEAMTA_CAL = 3;
    s.D_LIPID_CAL = 3;
    s.D_BILRU_CAL = 2;
    s.D_GLALR_CAL = 2;
    s.D_EGFR = 3;
    s.D_CBC_CAL_YN = 1;
    s.D_HB_P = 1;
    s.D_HB_CNVF = 14.5f;
    s.age = "45";
    s.unitSex = "Yrs./M";
    return s;
}

// Enter on a line as the grid's Enter rules run it: a calculation's trigger,
// or an absolute count of the differential.
void enterOn(Page &p, std::vector<WorkedCalculation> &worked, const QString &code, const CalcSettings &s)
{
    CalcGrid g = p.grid();
    const int r = p.row(code);
    if (differentialOf(g, r))
        enterAbsoluteCount(g, worked, r, s);
    else
        ASSERT_TRUE(enterCalculation(g, worked, r, s) || code == "*") << code.toStdString();
    p.apply(g);
}

// A differential: leucocyte count, its "Y*" row, five percents, the check
// row and the five absolute counts.
std::vector<std::array<QString, 2>> haemogram(const char *tlc, std::array<const char *, 5> percents)
{
    std::vector<std::array<QString, 2>> rows{{tlc, "N"}, {"", "Y"}, {"", "N"}, {"", "Y*"}};
    for (int k = 0; k < 5; ++k)
        rows.push_back({percents[size_t(k)], QString("N%1").arg(k + 1)});
    rows.push_back({"", "*"});
    for (int k = 1; k <= 5; ++k)
        rows.push_back({"", QString("Ndfv%1").arg(k)});
    return rows;
}

const std::vector<const char *> COUNTS{"*", "Ndfv1", "Ndfv2", "Ndfv3", "Ndfv4", "Ndfv5"};

} // namespace

// Each calculation the grid runs: worked out, an input corrected, worked out
// again; the figures follow the corrected inputs (by the formulas: LDL = TC -
// HDL - TG/5, MCV = PCV/RBC x 10, MCH = Hb/RBC x 10, MCHC = Hb x 100/PCV,
// indirect = total - direct, globulin = protein - albumin, eGFR = (140 - age)
// x weight / (72 x creatinine), estimated glucose by the HbA1c table and by
// 28.7 x H - 46.7, ratio = (first + 100) / second).
TEST(Rework, EachCalculationFollowsItsCorrectedInputs)
{
    const ReworkCase cases[] = {
        {"lipid profile",
         {{"186", "NTO"}, {"140", "NT"}, {"45", "NH"}, {"", "NL"}, {"", "NV"}, {"", "NTCH"}, {"", "NLDHD"}},
         {"NL"},
         {{"NL", "113"}, {"NV", "28"}, {"NTCH", "4.1"}, {"NLDHD", "2.5"}},
         {{"NTO", "220"}},
         {{"NL", "147"}, {"NV", "28"}, {"NTCH", "4.9"}, {"NLDHD", "3.3"}}},
        {"lipid profile, HDL taken away",
         {{"186", "NTO"}, {"140", "NT"}, {"45", "NH"}, {"", "NL"}, {"", "NV"}, {"", "NTCH"}, {"", "NLDHD"}},
         {"NL"},
         {{"NL", "113"}},
         {{"NH", ""}},
         {{"NL", ""}, {"NV", "28"}, {"NTCH", ""}, {"NLDHD", ""}}},
        {"LDL typed over the calculated one: LDL/HDL from the LDL typed",
         {{"220", "NTO"}, {"140", "NT"}, {"45", "NH"}, {"", "NL"}, {"", "NV"}, {"", "NTCH"}, {"", "NLDHD"}},
         {"NL"},
         {{"NL", "147"}, {"NLDHD", "3.3"}},
         {{"NL", "135"}},
         {{"NL", "135"}, {"NV", "28"}, {"NTCH", "4.9"}, {"NLDHD", "3"}}},
        {"a measured LDL kept when the triglycerides are corrected, and told",
         {{"220", "NTO"}, {"140", "NT"}, {"45", "NH"}, {"", "NL"}, {"", "NV"}, {"", "NTCH"}, {"", "NLDHD"}},
         {"NL"},
         {{"NL", "147"}},
         {{"NL", "135"}, {"NT", "150"}},
         {{"NL", "135"}, {"NV", "30"}, {"NTCH", "4.9"}, {"NLDHD", "3"}},
         {"NL"}},
        {"a measured LDL typed before its line was ever worked out: kept, LDL/HDL from it",
         {{"220", "NTO"}, {"140", "NT"}, {"45", "NH"}, {"135", "NL"}, {"", "NV"}, {"", "NTCH"}, {"", "NLDHD"}},
         {"NL"},
         {{"NL", "135"}, {"NV", "28"}, {"NTCH", "4.9"}, {"NLDHD", "3"}},
         {{"NT", "150"}},
         {{"NL", "135"}, {"NV", "30"}, {"NTCH", "4.9"}, {"NLDHD", "3"}},
         {"NL"}},
        {"HDL typed \"4..5\": no figure from its leading 4",
         {{"186", "NTO"}, {"140", "NT"}, {"4..5", "NH"}, {"", "NL"}, {"", "NV"}, {"", "NTCH"}, {"", "NLDHD"}},
         {"NL"},
         {{"NL", ""}, {"NV", "28"}, {"NTCH", ""}, {"NLDHD", ""}},
         {{"NH", "45"}},
         {{"NL", "113"}, {"NV", "28"}, {"NTCH", "4.1"}, {"NLDHD", "2.5"}}},
        {"HDL typed \"4e1\": no figure from it read as 40",
         {{"186", "NTO"}, {"140", "NT"}, {"4e1", "NH"}, {"", "NL"}, {"", "NV"}, {"", "NTCH"}, {"", "NLDHD"}},
         {"NL"},
         {{"NL", ""}, {"NV", "28"}, {"NTCH", ""}, {"NLDHD", ""}},
         {{"NH", "45"}},
         {{"NL", "113"}, {"NV", "28"}, {"NTCH", "4.1"}, {"NLDHD", "2.5"}}},
        {"red-cell indices",
         {{"4.5", "NRBC"}, {"13.5", "NHB"}, {"40", "NPCV"}, {"", "NMCV"}, {"", "NMCH"}, {"", "NMCHC"}},
         {"NMCV"},
         {{"NMCV", "88.89"}, {"NMCH", "30"}, {"NMCHC", "33.75"}},
         {{"NPCV", "45"}},
         {{"NMCV", "100"}, {"NMCH", "30"}, {"NMCHC", "30"}}},
        {"haemoglobin typed \"12..5\": no MCH or MCHC from its leading 12",
         {{"4.1", "NRBC"}, {"12..5", "NHB"}, {"36", "NPCV"}, {"", "NMCV"}, {"", "NMCH"}, {"", "NMCHC"}},
         {"NMCV"},
         {{"NMCV", "87.8"}, {"NMCH", ""}, {"NMCHC", ""}},
         {{"NHB", "12.5"}},
         {{"NMCV", "87.8"}, {"NMCH", "30.49"}, {"NMCHC", "34.72"}}},
        {"bilirubin",
         {{"1.2", "NTB"}, {"0.3", "NDB"}, {"", "NINDB"}},
         {"NINDB"},
         {{"NINDB", "0.9"}},
         {{"NTB", "2.0"}},
         {{"NINDB", "1.7"}}},
        {"globulin and A/G ratio",
         {{"7.0", "NTP"}, {"4.0", "NALB"}, {"", "NGLB"}, {"", "NAGR"}},
         {"NGLB"},
         {{"NGLB", "3"}, {"NAGR", "1.3"}},
         {{"NALB", "3.5"}},
         {{"NGLB", "3.5"}, {"NAGR", "1"}}},
        {"globulin typed, then emptied: no A/G ratio from a globulin not on the page",
         {{"7.0", "NTP"}, {"4.0", "NALB"}, {"", "NGLB"}, {"", "NAGR"}},
         {"NGLB"},
         {{"NGLB", "3"}, {"NAGR", "1.3"}},
         {{"NGLB", "3.5"}, {"NGLB", ""}},
         {{"NGLB", ""}, {"NAGR", ""}}},
        {"eGFR",
         {{"", "NGAG"}, {"70", "NGWT"}, {"1.2", "NGC"}, {"", "NGGFR"}},
         {"NGGFR"},
         {{"NGAG", "45"}, {"NGGFR", "77.0"}},
         {{"NGC", "1.4"}},
         {{"NGAG", "45"}, {"NGGFR", "66.0"}}},
        {"HbA1c by table",
         {{"6.5", "GHP"}, {"", "GHC"}, {"", "GHA"}},
         {"GHC"},
         {{"GHA", "125.36"}},
         {{"GHP", "8.0"}},
         {{"GHA", "184.89"}}},
        {"HbA1c by formula",
         {{"6.5", "GHP"}, {"", "GHCN"}, {"", "GHA"}},
         {"GHCN"},
         {{"GHA", "139.85"}},
         {{"GHP", "7.0"}},
         {{"GHA", "154.2"}}},
        {"ratio row",
         {{"20", "NBIR"}, {"2", "NBFR"}, {"", "NBLSCH"}},
         {"NBLSCH"},
         {{"NBLSCH", "60.0"}},
         {{"NBFR", "4"}},
         {{"NBLSCH", "30.0"}}},
        {"haemoglobin percent",
         {{"13.5", "NHB"}, {"", "HBC"}},
         {"HBC"},
         {{"NHB", "13.5  gm/dl    93.1 %"}},
         {},
         {}},
        {"haemoglobin percent, second form",
         {{"13.5", "NHB"}, {"", "HBC#"}},
         {"HBC#"},
         {{"NHB", "13.5  gm/dl    93.1 %"}},
         {},
         {}},
        {"differential, its leucocyte count emptied: no absolute count, never 0",
         haemogram("7500", {"60", "30", "5", "4", "1"}),
         COUNTS,
         {{"Ndfv1", "4500"}, {"Ndfv2", "2250"}, {"Ndfv3", "375"}, {"Ndfv4", "300"}, {"Ndfv5", "75"}},
         {{"N", ""}},
         {{"Ndfv1", ""}, {"Ndfv2", ""}, {"Ndfv3", ""}, {"Ndfv4", ""}, {"Ndfv5", ""}}},
        {"differential of a second visit: its own counts",
         haemogram("6000", {"55", "35", "6", "3", "1"}),
         COUNTS,
         {{"Ndfv1", "3300"}, {"Ndfv2", "2100"}, {"Ndfv3", "360"}, {"Ndfv4", "180"}, {"Ndfv5", "60"}},
         {},
         {}},
        {"differential, a percent corrected after the check",
         haemogram("7500", {"60", "30", "5", "4", "1"}),
         COUNTS,
         {{"Ndfv1", "4500"}},
         {{"N1", "62"}},
         {{"Ndfv1", "4650"}, {"Ndfv2", "2250"}, {"Ndfv5", "75"}}},
        {"differential, an absolute count typed over: its figure again, and told",
         haemogram("7500", {"60", "30", "5", "4", "1"}),
         COUNTS,
         {{"Ndfv1", "4500"}},
         {{"Ndfv1", "5000"}},
         {{"Ndfv1", "4500"}, {"Ndfv2", "2250"}},
         {"Ndfv1"}},
    };
    const CalcSettings s = lookBacks();
    // Every calculation of the grid is in the table.
    QStringList covered;
    for (const ReworkCase &c : cases)
        for (const char *e : c.enter)
            covered << e;
    for (const QString &t : calculationTriggers())
        EXPECT_TRUE(covered.contains(t)) << t.toStdString();

    for (const ReworkCase &c : cases) {
        SCOPED_TRACE(c.name);
        Page p{c.rows};
        std::vector<WorkedCalculation> worked;
        for (const char *e : c.enter)
            enterOn(p, worked, e, s);
        for (const Correction &b : c.before)
            EXPECT_EQ(p.value(b.code), b.value) << b.code;

        // Nothing changed: nothing is rewritten.
        CalcGrid same = p.grid();
        reworkChanged(same, worked, s);
        EXPECT_TRUE(same.writes().empty());

        std::vector<KeptLine> told;
        for (const Correction &k : c.corrections) {
            p.set(k.code, k.value);
            CalcGrid g = p.grid();
            reworkChanged(g, worked, s, nullptr, &told);
            p.apply(g);
        }
        for (const Correction &a : c.after)
            EXPECT_EQ(p.value(a.code), a.value) << a.code;
        QStringList toldCodes, expectedTold;
        for (const KeptLine &k : told)
            toldCodes << p.rows[size_t(k.row - 1)][1];
        for (const char *t : c.told)
            expectedTold << t;
        EXPECT_EQ(toldCodes, expectedTold);
        // Worked out from the corrected lines, they are not worked out again.
        CalcGrid again = p.grid();
        reworkChanged(again, worked, s);
        EXPECT_TRUE(again.writes().empty());
    }
}

// eGFR follows the patient's sex and age in the header too.
TEST(Rework, EgfrFollowsTheHeader)
{
    CalcSettings s = lookBacks();
    Page p{{{"", "NGAG"}, {"70", "NGWT"}, {"1.2", "NGC"}, {"", "NGGFR"}}};
    std::vector<WorkedCalculation> worked;
    enterOn(p, worked, "NGGFR", s);
    ASSERT_EQ(p.value("NGGFR"), "77.0");
    s.unitSex = "Yrs./F";
    s.female = true;
    s.age = "60";
    CalcGrid g = p.grid();
    reworkChanged(g, worked, s);
    p.apply(g);
    EXPECT_EQ(p.value("NGAG"), "60");
    EXPECT_EQ(p.value("NGGFR"), "55.1");   // 80 x 70 / 86.4 x 0.85

    // A measured eGFR typed: the age corrected again keeps it, and says so.
    p.set("NGGFR", "70");
    CalcGrid typed = p.grid();
    reworkChanged(typed, worked, s);
    p.apply(typed);
    s.age = "65";
    std::vector<KeptLine> told;
    CalcGrid g2 = p.grid();
    reworkChanged(g2, worked, s, nullptr, &told);
    p.apply(g2);
    EXPECT_EQ(p.value("NGAG"), "65");
    EXPECT_EQ(p.value("NGGFR"), "70");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].figure, "51.6");   // 75 x 70 / 86.4 x 0.85
}

// An AGE line typed over by hand is the header's age, not a figure kept as
// typed: Enter on eGFR and a correction of an input work it again from the
// header (45 Yrs./M), and eGFR from that age, never from the typed 50
// ((140 - 50) x 70 / (72 x 1.2) would be 72.9).
TEST(Rework, TypedAgeLineIsWorkedAgainFromTheHeader)
{
    const CalcSettings s = lookBacks();
    Page p{{{"50", "NGAG"}, {"70", "NGWT"}, {"1.2", "NGC"}, {"", "NGGFR"}}};
    std::vector<WorkedCalculation> worked;
    enterOn(p, worked, "NGGFR", s);
    EXPECT_EQ(p.value("NGAG"), "45");
    EXPECT_EQ(p.value("NGGFR"), "77.0");   // 95 x 70 / 86.4

    // Typed over again, then the creatinine corrected.
    p.set("NGAG", "50");
    p.set("NGC", "1.4");
    std::vector<KeptLine> told;
    CalcGrid g = p.grid();
    reworkChanged(g, worked, s, nullptr, &told);
    p.apply(g);
    EXPECT_EQ(p.value("NGAG"), "45");
    EXPECT_EQ(p.value("NGGFR"), "66.0");   // 95 x 70 / 100.8
    EXPECT_TRUE(told.empty());

    // Typed over again, Enter on eGFR.
    p.set("NGAG", "50");
    enterOn(p, worked, "NGGFR", s);
    EXPECT_EQ(p.value("NGAG"), "45");
    EXPECT_EQ(p.value("NGGFR"), "66.0");
}

// A visit loaded with its derived lines filled: a line typed over by hand is
// kept, and the lines worked from it follow it; a later change of an input
// keeps it still (and says so) while the other lines follow the input.
TEST(Rework, TypedDerivedLineIsKept)
{
    const CalcSettings s = lookBacks();
    Page p{{{"186", "NTO"}, {"140", "NT"}, {"45", "NH"}, {"113", "NL"}, {"28", "NV"}, {"4.1", "NTCH"},
            {"2.5", "NLDHD"}, {"", "N"}}};
    std::vector<WorkedCalculation> worked = workedCalculations(p.grid(), s);
    ASSERT_EQ(worked.size(), 1u);
    EXPECT_EQ(worked[0].trigger, 4);
    EXPECT_TRUE(worked[0].kept.empty());
    p.set("NL", "110");   // typed by hand
    std::vector<KeptLine> told;
    CalcGrid g = p.grid();
    reworkChanged(g, worked, s, nullptr, &told);
    p.apply(g);
    EXPECT_EQ(p.value("NL"), "110");
    EXPECT_EQ(p.value("NLDHD"), "2.4");   // 110 / 45
    EXPECT_TRUE(told.empty());

    p.set("NT", "150");
    CalcGrid g2 = p.grid();
    reworkChanged(g2, worked, s, nullptr, &told);
    p.apply(g2);
    EXPECT_EQ(p.value("NL"), "110");
    EXPECT_EQ(p.value("NV"), "30");
    EXPECT_EQ(p.value("NTCH"), "4.1");
    EXPECT_EQ(p.value("NLDHD"), "2.4");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].row, 4);
    EXPECT_EQ(told[0].figure, "111");   // 186 - 45 - 30

    // Saved with a measured LDL: it is taken as typed when loaded again.
    Page measured{{{"220", "NTO"}, {"140", "NT"}, {"45", "NH"}, {"135", "NL"}, {"28", "NV"}, {"4.9", "NTCH"},
                   {"3", "NLDHD"}}};
    const auto loaded = workedCalculations(measured.grid(), s);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].kept, std::set<int>{4});

    // Nothing filled: nothing kept.
    Page empty{{{"186", "NTO"}, {"", "NL"}, {"", "NV"}}};
    EXPECT_TRUE(workedCalculations(empty.grid(), s).empty());
}

// A visit saved with absolute counts of another visit's figures: loaded, they
// are worked again from its own count and percents.
TEST(Rework, CountsOfAnotherVisitAreWorkedAgain)
{
    const CalcSettings s = lookBacks();
    Page p{haemogram("6000", {"55", "35", "6", "3", "1"})};
    for (auto [code, value] : {std::pair{"Ndfv1", "4500"}, {"Ndfv2", "2250"}, {"Ndfv3", "375"}})
        p.set(code, value);
    std::vector<WorkedCalculation> worked = workedCalculations(p.grid(), s);
    ASSERT_EQ(worked.size(), 1u);
    CalcGrid g = p.grid();
    reworkChanged(g, worked, s);
    p.apply(g);
    EXPECT_EQ(p.value("Ndfv1"), "3300");
    EXPECT_EQ(p.value("Ndfv2"), "2100");
    EXPECT_EQ(p.value("Ndfv3"), "360");
    EXPECT_EQ(p.value("Ndfv4"), "");   // never filled: left for its Enter
}

// The differential's absolute counts follow the leucocyte count and the
// percents; the haemoglobin percent follows the haemoglobin it was written
// after.
TEST(Rework, DifferentialAndHaemoglobinPercent)
{
    CalcSettings s = lookBacks();
    Page p{{{"8000", "N"},
            {"", "Y"},
            {"", "N"},
            {"", "Y*"},
            {"60", "N1"},
            {"30", "N2"},
            {"5", "N3"},
            {"4", "N4"},
            {"1", "N5"},
            {"", "*"},
            {"4800", "Ndfv1"},
            {"2400", "Ndfv2"},
            {"", "Ndfv3"}}};
    std::vector<WorkedCalculation> worked = workedCalculations(p.grid(), s);
    ASSERT_EQ(worked.size(), 1u);
    EXPECT_EQ(worked[0].trigger, 10);
    p.set("N1", "62");
    p.set("N2", "28");
    std::vector<int> stars;
    CalcGrid g = p.grid();
    reworkChanged(g, worked, s, &stars);
    p.apply(g);
    EXPECT_EQ(p.value("Ndfv1"), "4960");   // 8000 / 100 x 62
    EXPECT_EQ(p.value("Ndfv2"), "2240");
    EXPECT_EQ(p.value("Ndfv3"), "");       // not filled yet: left for its Enter
    EXPECT_EQ(stars, std::vector<int>{10});
    const Differential d = differentialAt(p.grid(), 10);
    EXPECT_TRUE(d.passes);
    EXPECT_FLOAT_EQ(d.absolute[0], 4960);

    s.D_HB_P = 1;
    s.D_HB_CNVF = 14.5f;
    Page hb{{{"13.5  gm/dl    86.21 %", "NHB"}, {"", "HBC"}}};
    std::vector<WorkedCalculation> none;
    CalcGrid h = hb.grid();
    reworkChanged(h, none, s);
    hb.apply(h);
    EXPECT_EQ(hb.value("NHB"), "13.5  gm/dl    93.1 %");   // 13.5 / 14.5 x 100
    CalcGrid h2 = hb.grid();
    reworkChanged(h2, none, s);
    EXPECT_TRUE(h2.writes().empty());
}
