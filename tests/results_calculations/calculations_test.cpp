// Range reading, digit grouping and the derived results, as case tables over
// grid texts.
#include "common/numbers.h"
#include "results/calculations.h"
#include "results/range_check.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace results;

namespace {

struct RangeCase {
    const char *value;
    const char *range;
    bool female;
    int expected;   // 1 outside, 0 inside, -1 no mark
};

// A small grid: rows of (value, code, test code, unit); row numbers from 1.
struct Rows {
    std::vector<std::array<QString, 4>> rows;
    CalcGrid grid()
    {
        return CalcGrid(500, [this](int r, int c) -> QString {
            if (r < 1 || r > int(rows.size()))
                return {};
            if (c == COL_VALUE)
                return rows[r - 1][0];
            if (c == COL_CODE)
                return rows[r - 1][1];
            if (c == COL_TEST)
                return rows[r - 1][2];
            if (c == COL_UNIT)
                return rows[r - 1][3];
            return {};
        });
    }
};

QMap<int, QString> written(const CalcGrid &g)
{
    QMap<int, QString> out;
    for (const auto &w : g.writes())
        out[w.row] = w.value;
    return out;
}

} // namespace

TEST(RangeReader, Cases)
{
    const RangeCase cases[] = {
        {"95", "70-110", false, 0},
        {"110", "70-110", false, 0},
        {"110.5", "70-110", false, 1},
        {"250", "70-110", false, 1},
        {"69", "70 - 110 mg/dl", false, 1},
        {"250", "Upto 200", false, 1},
        {"0", "Upto 200", false, 0},
        {"30", "< 40", false, 0},
        {"12.5", "13.0-17.0M12.0-15.5F", false, 1},
        {"12.5", "13.0-17.0M12.0-15.5F", true, 0},
        {"12.5", "13.0 - 17.0 M 12.0 - 15.5 F", true, 0},
        {"15", "70-110", true, 1},             // no M: one range for both
        {"16", "13-17M12-15F 2", true, 1},     // the female range ends at F
        {"150000", "100000-400000", false, 0},
        {"1,50,000", "100000-400000", false, 0},
        {"4", "-5", false, 0},
        {"10", "1 0", false, 0},
        // Mended: no mark when the value or the range cannot be read.
        {"", "70-110", false, -1},
        {"NIL", "70-110", false, -1},
        {"12 mg", "70-110", false, -1},
        {"5", "", false, -1},
        {"5", "NIL", false, -1},
        {"5", "Negative", false, -1},
        // Mended: "> n" is a lower bound only.
        {"30", "> 40", false, 1},
        {"50", "> 40", false, 0},
        {"5000", "> 40", false, 0},
        {"10", "5-", false, 0},
        {"4", "5-", false, 1},
    };
    for (const auto &c : cases) {
        const auto r = outsideRange(c.value, c.range, c.female);
        const int got = r ? int(*r) : -1;
        EXPECT_EQ(got, c.expected) << c.value << " in " << c.range << (c.female ? " female" : "");
    }
}

TEST(RangeReader, TypedValuesByWhatTheyMean)
{
    struct Case {
        const char *value, *range;
        int refusedMarkedUnchecked;   // 100 refused, 10 marked, 1 unchecked
    };
    const Case cases[] = {
        {"4,9", "3.5-5.1", 111},        {"1,40", "135-145", 111},     {"0,9", "0.6-1.1", 111},
        {"7,500", "4000-11000", 0},     {"1,25,000", "150000-450000", 10}, {"1,500,000", "0-2000000", 0},
        {"<0.5", "0.6-1.1", 10},        {"< 0.5", "0-6", 0},          {"<=0.6", "0.6-1.1", 0 + 11},
        {"<0.6", "0.6-1.1", 10},        {"<5", "2-10", 11},           {">200", "0-200", 10},
        {">= 200", "0-200", 11},        {">100", "0-200", 11},        {">50", "> 40", 0},
        {"12a", "12-15", 11},           {"NIL", "70-110", 11},        {"12 mg", "70-110", 11},
        {"", "70-110", 0},              {"Reactive", "Negative", 0},  {"5", "", 0},
        {"Few cells, no casts", "0-5", 11},   {"95", "70-110", 0},    {"110.5", "70-110", 10},
        // Counts written as a range: inside only when both ends are.
        {"2-3", "0-5", 0},              {"0-1", "0-5", 0},            {"0 - 1", "0-5 /hpf", 0},
        {"4-5", "0-5", 0},              {"3-2", "0-5", 0},            {"4-6", "0-5", 10},
        {"6-8", "0-5", 10},             {"2-3", "3-10", 10},          {"10-12", "Upto 5", 10},
        {"1.5-2.5", "1-3", 0},
        // Words against a readable range are left to the operator, marked.
        {"Nil", "0-5", 11},             {"Occasional", "0-2", 11},    {"Plenty", "0-5", 11},
        {"Nil", " ", 0},                {"Absent", "Negative", 0},
        // A number in another notation is no number on a line with a range.
        {"4e1", "135-145", 111},        {"1E3", "0-2000", 111},       {"4e-1", "0-1", 111},
        {"0x10", "0-20", 111},          {"inf", "0-20", 111},         {"4..5", "3.5-5.1", 111},
        // A line without a range stores its words, commas and all, unmarked.
        {"Few epithelial cells seen, 1,2 per hpf", " ", 0},           {"1:80,1:160", " ", 0},
        {"4e1", " ", 0},
    };
    for (const auto &c : cases) {
        const ResultCheck r = checkResult(c.value, c.range, false);
        const int got = (r.refusal.isEmpty() ? 0 : 100) + (r.marked ? 10 : 0) + (r.unchecked ? 1 : 0);
        EXPECT_EQ(got, c.refusedMarkedUnchecked) << c.value << " in " << c.range;
    }
}

TEST(ResultNumbers, CommasGroupDigitsOnly)
{
    for (const char *ok : {"7,500", "1,25,000", "12,34,567", "1,500,000", "1,500.25", "Few cells, no casts", "95", ""})
        EXPECT_TRUE(num::commasGroupDigits(ok)) << ok;
    for (const char *bad : {"4,9", "1,40", "0,9", "0,900", "1,2345", "1,234,56", "123,45,678", "1.5,6", "3,4 pus cells"})
        EXPECT_FALSE(num::commasGroupDigits(bad)) << bad;
    EXPECT_FALSE(num::wholeResultNumber("4,9").has_value());
    EXPECT_FALSE(num::wholeResultNumber("1,40").has_value());
    EXPECT_EQ(*num::wholeResultNumber("1,25,000"), 125000);
    EXPECT_EQ(num::resultNumber("4,9"), 4);        // the comma ends the number
    EXPECT_EQ(num::resultNumber("1,40 mmol"), 1);
    EXPECT_EQ(num::resultNumber("1,25,000 /cumm"), 125000);
    EXPECT_EQ(num::resultNumber("7,500.5"), 7500.5);
    EXPECT_FALSE(resultRefusal("4,9", true).isEmpty());
    EXPECT_TRUE(resultRefusal("7,500", true).isEmpty());
    // A line of words takes a comma between digits as typed.
    EXPECT_TRUE(resultRefusal("Few epithelial cells seen, 1,2 per hpf", false).isEmpty());
    EXPECT_TRUE(resultRefusal("1:80,1:160", false).isEmpty());
}

// The one rule of a line that holds a number: a number in digits (one point
// at most, commas that group digits) or words; what is neither is refused.
TEST(ResultNumbers, FaultOfATextOnANumberLine)
{
    using num::NumberFault;
    const std::pair<const char *, NumberFault> cases[] = {
        {"12.5", NumberFault::None},        {"-3", NumberFault::None},          {"+.5", NumberFault::None},
        {"45.", NumberFault::None},         {"7,500", NumberFault::None},       {"1,25,000", NumberFault::None},
        {"1.020", NumberFault::None},       {"NIL", NumberFault::None},         {"POSITIVE", NumberFault::None},
        {"+++", NumberFault::None},         {"1:320", NumberFault::None},       {"<0.5", NumberFault::None},
        {">1000", NumberFault::None},       {">= 200", NumberFault::None},      {"2-3", NumberFault::None},
        {"12a", NumberFault::None},         {"12 mg", NumberFault::None},       {"12e", NumberFault::None},
        {"Nil seen", NumberFault::None},    {"", NumberFault::None},            {"Infected", NumberFault::None},
        {"4,9", NumberFault::Comma},        {"1:80,1:160", NumberFault::Comma},
        {"Few epithelial cells seen, 1,2 per hpf", NumberFault::Comma},
        {"4..5", NumberFault::Points},      {"12..5", NumberFault::Points},     {"4.9.1", NumberFault::Points},
        {" 4e1 ", NumberFault::Notation},   {"1E3", NumberFault::Notation},     {"4e-1", NumberFault::Notation},
        {"2.5E+2", NumberFault::Notation},  {"-4e1", NumberFault::Notation},    {"<4e1", NumberFault::Notation},
        {"0x10", NumberFault::Notation},    {"0XFF", NumberFault::Notation},    {"inf", NumberFault::Notation},
        {"-Infinity", NumberFault::Notation}, {"nan", NumberFault::Notation},   {"NaN", NumberFault::Notation},
    };
    for (const auto &[text, fault] : cases) {
        EXPECT_EQ(num::resultNumberFault(text), fault) << text;
        // What is taken as a number is read whole; what is refused never is.
        if (fault != NumberFault::None)
            EXPECT_FALSE(num::wholeResultNumber(text).has_value()) << text;
    }
}

TEST(RangeReader, FemaleFlagReadsTheTrimmedSexBox)
{
    EXPECT_TRUE(femaleFromSexBox("Yrs./F"));
    EXPECT_TRUE(femaleFromSexBox("  Yrs./F"));
    EXPECT_FALSE(femaleFromSexBox("Yrs./M"));
    EXPECT_FALSE(femaleFromSexBox(""));
    EXPECT_TRUE(femaleFromSexBox("/F"));
}

TEST(ResultNumbers, LeadingNumberTakesDigitGroupCommas)
{
    EXPECT_EQ(num::resultNumber("7,500"), 7500);
    EXPECT_EQ(num::resultNumber("1,50,000"), 150000);
    EXPECT_EQ(num::resultNumber("12.5 mg/dl"), 12.5);
    EXPECT_EQ(num::resultNumber(" 6.5 %"), 6.5);
    EXPECT_EQ(num::resultNumber("NIL"), 0);
    EXPECT_EQ(num::resultNumber("1e3"), 1000);
    EXPECT_EQ(num::resultNumber("5,"), 5);
    EXPECT_FALSE(num::leadingResultNumber("").has_value());
    EXPECT_FALSE(num::wholeResultNumber("12 mg").has_value());
    EXPECT_EQ(*num::wholeResultNumber(" 1,500 "), 1500);
    // Read whole: digits, one point and a sign only; an exponent is no number.
    for (const char *none : {"4e1", "1E3", "2.5e-1", "1e", "+", ".", "-.", "4.5.6"})
        EXPECT_FALSE(num::wholeResultNumber(none).has_value()) << none;
    EXPECT_EQ(*num::wholeResultNumber("-2.5"), -2.5);
    EXPECT_EQ(*num::wholeResultNumber("+.5"), 0.5);
    EXPECT_EQ(*num::wholeResultNumber("45."), 45);
}

TEST(Grouping, Bands)
{
    const std::pair<const char *, const char *> cases[] = {
        {"999", "999"},           {"1000", "1,000"},        {"99999", "99,999"},
        {"100000", "1,00,000"},   {"999999", "9,99,999"},   {"1000000", "10,00,000"},
        {"9999999", "99,99,999"}, {"10000000", "1,00,00,000"}, {"99999999", "9,99,99,999"},
        {"100000000", "100000000"}, {"12345", "12,345"},      {"250000", "2,50,000"},
        {"12345678", "1,23,45,678"}, {"250", "250"},          {"9.5", "9.5"},
        {"-5000", "-5000"},       {"NIL", "NIL"},           {"1,500", "1,500"},
        {"", ""},
        // Mended: only plain whole numbers are rewritten.
        {"12345.6", "12345.6"},   {"250000.5", "250000.5"}, {"1500 mg", "1500 mg"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(groupedResultText(c.first), QString(c.second)) << c.first;
}

TEST(Calculations, Lipid)
{
    Rows rows{{{{"200", "NTO", "5"}, {"150", "NT", "5"}, {"50", "NH", "5"}, {"", "NL", "5"}, {"", "NV", "5"},
                {"", "NTCH", "5"}, {"", "NLDHD", "5"}, {"", "N", "5"}}}};
    CalcGrid g = rows.grid();
    EXPECT_EQ(callipd(g, 4, 3), 8);
    const auto w = written(g);
    EXPECT_EQ(w.value(4), "120");
    EXPECT_EQ(w.value(5), "30");
    EXPECT_EQ(w.value(6), "4");
    EXPECT_EQ(w.value(7), "2.4");
    for (const auto &x : g.writes())
        EXPECT_TRUE(x.mark);

    // Triglycerides 123: VLDL 24.6, LDL 125.4.
    rows.rows[1][0] = "123";
    CalcGrid g2 = rows.grid();
    callipd(g2, 4, 3);
    EXPECT_EQ(written(g2).value(4), "125.4");
    EXPECT_EQ(written(g2).value(5), "24.6");

    // A missing input writes nothing that needs it; no earlier values are used.
    rows.rows[2][0] = "";
    CalcGrid g3 = rows.grid();
    callipd(g3, 4, 3);
    EXPECT_FALSE(written(g3).contains(4));
    EXPECT_FALSE(written(g3).contains(6));
    EXPECT_FALSE(written(g3).contains(7));
    EXPECT_EQ(written(g3).value(5), "24.6");

    // A look-back larger than the row starts at row 1, not before it.
    rows.rows[1][0] = "150";
    rows.rows[2][0] = "50";
    CalcGrid g4 = rows.grid();
    callipd(g4, 4, 30);
    EXPECT_EQ(written(g4).value(4), "120");
}

TEST(Calculations, ScanWritesOnlyTheTriggersOwnTest)
{
    Rows rows{{{{"200", "NTO", "5"}, {"150", "NT", "5"}, {"50", "NH", "5"}, {"", "NL", "5"}, {"", "NLDHD", "5"},
                {"", "NL", "9"}, {"", "GHA", "9"}}}};
    CalcGrid g = rows.grid();
    callipd(g, 4, 3);
    EXPECT_FALSE(written(g).contains(6));
}

TEST(Calculations, HaemoglobinPercentOnce)
{
    Rows rows{{{{"12.5", "NHB", "1"}, {"", "HBC", "1"}}}};
    CalcGrid g = rows.grid();
    EXPECT_EQ(callHB(g, 2, 1, 14.5f), 3);
    EXPECT_EQ(written(g).value(1), "12.5  gm/dl    86.21 %");
    // Pressed again on a line that carries its percent: nothing is appended.
    rows.rows[0][0] = "12.5  gm/dl    86.21 %";
    CalcGrid again = rows.grid();
    callHB(again, 2, 1, 14.5f);
    EXPECT_TRUE(again.writes().empty());
    // D_HB_P 0: nothing.
    rows.rows[0][0] = "14.8";
    CalcGrid off = rows.grid();
    callHB(off, 2, 0, 14.8f);
    EXPECT_TRUE(off.writes().empty());
    CalcGrid full = rows.grid();
    callHB(full, 2, 1, 14.8f);
    EXPECT_EQ(written(full).value(1), "14.8  gm/dl    100 %");
}

TEST(Calculations, RedCellIndices)
{
    Rows rows{{{{"4.5", "NRBC", "2"}, {"13.5", "NHB", "2"}, {"40", "NPCV", "2"}, {"", "NMCV", "2"},
                {"", "NMCH", "2"}, {"", "NMCHC", "2"}}}};
    CalcGrid g = rows.grid();
    EXPECT_EQ(CALLHEAM(g, 4, 3), 6);
    EXPECT_EQ(written(g).value(4), "88.89");
    EXPECT_EQ(written(g).value(5), "30");
    EXPECT_EQ(written(g).value(6), "33.75");
    rows.rows[0][0] = "";
    CalcGrid missing = rows.grid();
    CALLHEAM(missing, 4, 3);
    EXPECT_FALSE(written(missing).contains(4));
    EXPECT_FALSE(written(missing).contains(5));
    EXPECT_EQ(written(missing).value(6), "33.75");
}

TEST(Calculations, BilirubinProteinGlobulin)
{
    Rows bil{{{{"1.2", "NTB", "3"}, {"0.4", "NDB", "3"}, {"", "NINDB", "3"}}}};
    CalcGrid g = bil.grid();
    EXPECT_EQ(CALLBILLRU(g, 3, 2), 4);
    EXPECT_EQ(written(g).value(3), "0.8");
    bil.rows[0][0] = "";
    CalcGrid empty = bil.grid();
    EXPECT_EQ(CALLBILLRU(empty, 3, 2), 4);   // window start + 3
    EXPECT_TRUE(empty.writes().empty());

    Rows pro{{{{"7.2", "NTP", "4"}, {"4.1", "NALB", "4"}, {"", "NGLB", "4"}, {"", "NAGR", "4"}}}};
    CalcGrid p = pro.grid();
    EXPECT_EQ(CALLGLUB(p, 3, 2), 5);
    EXPECT_EQ(written(p).value(3), "3.1");
    EXPECT_EQ(written(p).value(4), "1.3");
}

TEST(Calculations, GlycatedHaemoglobinAndRatio)
{
    const std::pair<const char *, const char *> table[] = {
        {"4.0", "54.4"}, {"6.5", "125.36"}, {"12.9", "342.35"}, {"5.0", "83.33"}};
    for (const auto &c : table) {
        Rows r{{{{c.first, "GHP", "6"}, {"", "GHA", "6"}, {"", "GHC", "6"}}}};
        CalcGrid g = r.grid();
        EXPECT_EQ(GLCH(g, 3, 2), 1);
        EXPECT_EQ(written(g).value(2), c.second) << c.first;
    }
    const std::pair<const char *, const char *> formula[] = {
        {"4.0", "68.1"}, {"6.5", "139.85"}, {"7.0", "154.2"}, {"10.0", "240.3"}};
    for (const auto &c : formula) {
        Rows r{{{{c.first, "GHP", "6"}, {"", "GHA", "6"}, {"", "GHCN", "6"}}}};
        CalcGrid g = r.grid();
        GLCHN(g, 3, 2);
        EXPECT_EQ(written(g).value(2), c.second) << c.first;
    }
    // No HbA1c value: nothing, never -46.7.
    Rows none{{{{"", "GHA", "6"}, {"", "GHCN", "6"}}}};
    CalcGrid n = none.grid();
    GLCHN(n, 2, 1);
    EXPECT_TRUE(n.writes().empty());

    Rows ratio{{{{"20", "NBIR", "7"}, {"2", "NBFR", "7"}, {"", "NBLSCH", "7"}}}};
    CalcGrid g = ratio.grid();
    EXPECT_EQ(callblsch(g, 3, 2), 1);
    EXPECT_EQ(written(g).value(3), "60.0");
    ratio.rows[1][0] = "0";
    CalcGrid zero = ratio.grid();
    callblsch(zero, 3, 2);
    EXPECT_TRUE(zero.writes().empty());
}

// eGFR is worked from the age in years the AGE line shows, so the page's
// AGE, weight and creatinine give its eGFR.
TEST(Calculations, Egfr)
{
    struct Case {
        const char *age, *unitSex, *weight, *creatinine;
        bool female;
        const char *expected;   // "" nothing written
        const char *ageLine;    // the AGE line; "" nothing written
        const char *ageLineUnit = "Yrs";
    };
    const Case cases[] = {
        {"45", "Yrs./M", "70", "1.2", false, "77.0", "45"},
        {"45", "Yrs./F", "70", "1.2", true, "65.4", "45"},
        {"6", "Months/M", "7", "0.5", false, "27.1", "0.5"},     // 139.5 x 7 / 36
        {"6", "Months/F", "7", "0.3", true, "38.4", "0.5"},      // 139.5 x 7 / 21.6 x 0.85; from 6 it is 36.9
        {"10", "Day/M", "3.5", "0.4", false, "17.0", "0.027"},   // (140 - 0.027) x 3.5 / 28.8, not 130 x ...
        {"10", "Days/F", "3.5", "0.4", true, "14.5", "0.027"},   // x 0.85
        {"10", "Day/M", "3", "0.4", false, "14.6", "0.027"},     // a ten-year-old's would be 13.5
        {"6", "Hours/M", "3", "0.8", false, "7.3", "0.00068"},   // (140 - 6/8760) x 3 / 57.6, not 134 x ...
        {"12", "Hours/F", "3", "0.4", true, "12.4", "0.0014"},
        {"45", "Yrs./M", "", "1.2", false, "", "45"},
        {"45", "Yrs./M", "70", "0", false, "", "45"},
        {"", "Yrs./M", "70", "1.2", false, "", ""},
        // An age in a unit that counts in none of years, months, days or
        // hours: no age in years, so no eGFR.
        {"6", "Wks/M", "7", "0.3", false, "", ""},
        // An AGE line in another unit never shows a figure in years.
        {"6", "Months/F", "7", "0.3", true, "38.4", "", "Months"},
        {"45", "Yrs./M", "70", "1.2", false, "77.0", "", "Days"},
        {"45", "Yrs./M", "70", "1.2", false, "77.0", "45", " "},   // a line without a unit takes years
    };
    for (const auto &c : cases) {
        Rows r{{{{"", "NGAG", "8", c.ageLineUnit},
                 {c.weight, "NGWT", "8", "kg"},
                 {c.creatinine, "NGC", "8", "mg/dl"},
                 {"", "NGGFR", "8", "ml/min"}}}};
        CalcGrid g = r.grid();
        EXPECT_EQ(callgfr(g, 4, 3, c.age, c.unitSex, c.female), 1);
        EXPECT_EQ(written(g).value(4), QString(c.expected)) << c.age << c.unitSex;
        EXPECT_EQ(written(g).value(1), QString(c.ageLine)) << c.age << c.unitSex << " line in " << c.ageLineUnit;
    }
}

// The age the calculations read is counted in years whatever its unit.
TEST(Calculations, AgeInYears)
{
    const std::tuple<const char *, const char *, double> cases[] = {
        {"45", "Yrs./M", 45},        {"45", " /F", 45},        {"45", "", 45},
        {"6", "Months/M", 0.5},      {"18", "Months", 1.5},    {"73", "Day/F", 0.2},
        {"146", "Days/M", 0.4},      {"876", "Hours/M", 0.1},  {"12", "hours/F", 12.0 / 8760},
    };
    for (const auto &[age, unit, years] : cases) {
        const auto got = ageInYears(age, unit);
        ASSERT_TRUE(got.has_value()) << age << unit;
        EXPECT_DOUBLE_EQ(*got, years) << age << " " << unit;
    }
    EXPECT_FALSE(ageInYears("", "Yrs./M").has_value());
    EXPECT_FALSE(ageInYears("4e1", "Yrs./M").has_value());
    EXPECT_FALSE(ageInYears("6", "Wks/M").has_value());
}

// The age in years as the AGE line shows it: two decimals at most from a
// year on, two significant digits below, never the age in another unit.
TEST(Calculations, AgeInYearsAsShown)
{
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"45", "Yrs./M", "45"},     {"45.5", "Yrs./F", "45.5"},  {"45", "/F", "45"},
        {"18", "Months/F", "1.5"},  {"28", "Months/M", "2.33"},  {"6", "Months/F", "0.5"},
        {"10", "Months/M", "0.83"}, {"10", "Day/F", "0.027"},    {"364", "Day/M", "1"},
        {"12", "Hours/M", "0.0014"}, {"0", "Day/M", "0"},
    };
    for (const auto &[age, unit, shown] : cases) {
        const auto got = ageInYearsText(age, unit);
        ASSERT_TRUE(got.has_value()) << age << unit;
        EXPECT_EQ(*got, QString(shown)) << age << " " << unit;
    }
    EXPECT_FALSE(ageInYearsText("", "Day/M").has_value());
    EXPECT_FALSE(ageInYearsText("6", "Wks/M").has_value());
}

TEST(Calculations, Differential)
{
    auto check = [](std::array<QString, 5> p) { return checkDifferential(p, 7500); };
    EXPECT_TRUE(check({"60", "30", "5", "4", "1"}).passes);
    const auto refused = check({"60", "30", "5", "4", "0"});
    EXPECT_FALSE(refused.passes);
    // Mended: the 100 it must add up to and its total read apart, not "must be 99".
    EXPECT_EQ(refused.message, "Your Differenetial Count must be 100, not 99");
    // Mended: compared within 0.01.
    EXPECT_TRUE(check({"62.5", "30.1", "5.2", "2.2", "0"}).passes);
    EXPECT_FLOAT_EQ(check({"62", "30", "5", "2", "1"}).absolute[0], 4650);
}
