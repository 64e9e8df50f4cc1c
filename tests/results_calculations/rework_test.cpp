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
    const char *trigger;
    std::vector<Correction> before;             // derived lines as Enter on the trigger fills them
    std::vector<Correction> corrections;        // inputs corrected afterwards
    std::vector<Correction> after;              // derived lines as the corrected inputs give them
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
    s.age = "45";
    s.unitSex = "Yrs./M";
    return s;
}

// Enter on the trigger: the calculation as the grid's Enter rule runs it.
void enterOn(Page &p, const QString &trigger, const CalcSettings &s)
{
    CalcGrid g = p.grid();
    const int r = p.row(trigger);
    if (trigger == "NL")
        callipd(g, r, s.D_LIPID_CAL);
    else if (trigger == "NMCV")
        CALLHEAM(g, r, s.D_HEAMTA_CAL);
    else if (trigger == "NINDB")
        CALLBILLRU(g, r, s.D_BILRU_CAL);
    else if (trigger == "NGLB")
        CALLGLUB(g, r, s.D_GLALR_CAL);
    else if (trigger == "NGGFR")
        callgfr(g, r, s.D_EGFR, s.age, s.unitSex, s.female);
    else if (trigger == "GHC")
        GLCH(g, r, s.D_HBA1C);
    else if (trigger == "GHCN")
        GLCHN(g, r, s.D_HBA1C);
    else if (trigger == "NBLSCH")
        callblsch(g, r, s.D_BLD_SCH);
    p.apply(g);
}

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
         "NL",
         {{"NL", "113"}, {"NV", "28"}, {"NTCH", "4.1"}, {"NLDHD", "2.5"}},
         {{"NTO", "220"}},
         {{"NL", "147"}, {"NV", "28"}, {"NTCH", "4.9"}, {"NLDHD", "3.3"}}},
        {"lipid profile, HDL taken away",
         {{"186", "NTO"}, {"140", "NT"}, {"45", "NH"}, {"", "NL"}, {"", "NV"}, {"", "NTCH"}, {"", "NLDHD"}},
         "NL",
         {{"NL", "113"}},
         {{"NH", ""}},
         {{"NL", ""}, {"NV", "28"}, {"NTCH", ""}, {"NLDHD", ""}}},
        {"red-cell indices",
         {{"4.5", "NRBC"}, {"13.5", "NHB"}, {"40", "NPCV"}, {"", "NMCV"}, {"", "NMCH"}, {"", "NMCHC"}},
         "NMCV",
         {{"NMCV", "88.89"}, {"NMCH", "30"}, {"NMCHC", "33.75"}},
         {{"NPCV", "45"}},
         {{"NMCV", "100"}, {"NMCH", "30"}, {"NMCHC", "30"}}},
        {"bilirubin",
         {{"1.2", "NTB"}, {"0.3", "NDB"}, {"", "NINDB"}},
         "NINDB",
         {{"NINDB", "0.9"}},
         {{"NTB", "2.0"}},
         {{"NINDB", "1.7"}}},
        {"globulin and A/G ratio",
         {{"7.0", "NTP"}, {"4.0", "NALB"}, {"", "NGLB"}, {"", "NAGR"}},
         "NGLB",
         {{"NGLB", "3"}, {"NAGR", "1.3"}},
         {{"NALB", "3.5"}},
         {{"NGLB", "3.5"}, {"NAGR", "1"}}},
        {"eGFR",
         {{"", "NGAG"}, {"70", "NGWT"}, {"1.2", "NGC"}, {"", "NGGFR"}},
         "NGGFR",
         {{"NGAG", "45"}, {"NGGFR", "77.0"}},
         {{"NGC", "1.4"}},
         {{"NGAG", "45"}, {"NGGFR", "66.0"}}},
        {"HbA1c by table",
         {{"6.5", "GHP"}, {"", "GHC"}, {"", "GHA"}},
         "GHC",
         {{"GHA", "125.36"}},
         {{"GHP", "8.0"}},
         {{"GHA", "184.89"}}},
        {"HbA1c by formula",
         {{"6.5", "GHP"}, {"", "GHCN"}, {"", "GHA"}},
         "GHCN",
         {{"GHA", "139.85"}},
         {{"GHP", "7.0"}},
         {{"GHA", "154.2"}}},
        {"ratio row",
         {{"20", "NBIR"}, {"2", "NBFR"}, {"", "NBLSCH"}},
         "NBLSCH",
         {{"NBLSCH", "60.0"}},
         {{"NBFR", "4"}},
         {{"NBLSCH", "30.0"}}},
    };
    const CalcSettings s = lookBacks();
    for (const ReworkCase &c : cases) {
        SCOPED_TRACE(c.name);
        Page p{c.rows};
        enterOn(p, c.trigger, s);
        for (const Correction &b : c.before)
            EXPECT_EQ(p.value(b.code), b.value) << b.code;
        std::vector<WorkedCalculation> worked{{p.row(c.trigger), c.trigger, {}}};
        worked[0].inputs = calculationInputs(p.grid(), p.row(c.trigger), s);

        // Nothing changed: nothing is rewritten.
        CalcGrid same = p.grid();
        reworkChanged(same, worked, s);
        EXPECT_TRUE(same.writes().empty());

        for (const Correction &k : c.corrections)
            p.set(k.code, k.value);
        CalcGrid g = p.grid();
        reworkChanged(g, worked, s);
        p.apply(g);
        for (const Correction &a : c.after)
            EXPECT_EQ(p.value(a.code), a.value) << a.code;
        // Worked out from the corrected inputs, they are not worked out again.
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
    enterOn(p, "NGGFR", s);
    ASSERT_EQ(p.value("NGGFR"), "77.0");
    std::vector<WorkedCalculation> worked{{4, "NGGFR", calculationInputs(p.grid(), 4, s)}};
    s.unitSex = "Yrs./F";
    s.female = true;
    s.age = "60";
    CalcGrid g = p.grid();
    reworkChanged(g, worked, s);
    p.apply(g);
    EXPECT_EQ(p.value("NGAG"), "60");
    EXPECT_EQ(p.value("NGGFR"), "55.1");   // 80 x 70 / 86.4 x 0.85
}

// A derived line typed over by hand stays while its inputs stand; a visit
// loaded with its derived lines filled keeps them until an input changes.
TEST(Rework, TypedDerivedLineStaysUntilAnInputChanges)
{
    const CalcSettings s = lookBacks();
    Page p{{{"186", "NTO"}, {"140", "NT"}, {"45", "NH"}, {"113", "NL"}, {"28", "NV"}, {"", "NTCH"}, {"", "NLDHD"},
            {"", "N"}}};
    std::vector<WorkedCalculation> worked = workedCalculations(p.grid(), s);
    ASSERT_EQ(worked.size(), 1u);
    EXPECT_EQ(worked[0].trigger, 4);
    p.set("NL", "110");   // typed by hand
    CalcGrid g = p.grid();
    reworkChanged(g, worked, s);
    EXPECT_TRUE(g.writes().empty());

    p.set("NT", "150");
    CalcGrid g2 = p.grid();
    reworkChanged(g2, worked, s);
    p.apply(g2);
    EXPECT_EQ(p.value("NL"), "111");
    EXPECT_EQ(p.value("NV"), "30");
    EXPECT_EQ(p.value("NTCH"), "4.1");
    EXPECT_EQ(p.value("NLDHD"), "2.5");

    // Nothing filled: nothing kept.
    Page empty{{{"186", "NTO"}, {"", "NL"}, {"", "NV"}}};
    EXPECT_TRUE(workedCalculations(empty.grid(), s).empty());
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
    const Differential d = differentialAt(p.grid(), 10, 0);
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
