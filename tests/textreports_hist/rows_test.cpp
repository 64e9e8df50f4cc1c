// The printed lines of a histopathology report and the save's refusals.
#include "textreports/hist_report.h"

#include <gtest/gtest.h>

using namespace textreports;

namespace {

// Builds a report whose reference, date, name and specimen all pass the save's checks, so only the
// three boxes (the narratives) and the grid lines differ from case to case.
HistReport report(std::array<QString, 3> boxes, std::vector<HistLine> lines)
{
    HistReport r;
    r.refNo = "12";
    r.recDate = "07/03/2026";
    r.name = "MEERA";
    r.specimen = "TISSUE";
    r.narratives = std::move(boxes);
    r.lines = std::move(lines);
    return r;
}

// Turns text and code pairs into the expected HistRow values, reading each text as UTF-8.
std::vector<HistRow> rows(std::initializer_list<std::pair<const char *, int>> list)
{
    std::vector<HistRow> out;
    for (const auto &[t, c] : list)
        out.push_back({QString::fromUtf8(t), c});
    return out;
}

} // namespace

TEST(HistRows, NumberingOfBoxesHeadingsAndLines)
{
    // In the first case the boxes take codes 1 and 5 and the grid lines take 7 to 10, one code per
    // line. B's blank value leaves 9 unused, and D after END is never written.
    struct Case {
        const char *what;
        HistReport in;
        std::vector<HistRow> out;
    };
    // A kind of Y, of either case and with blanks around it, marks a heading. It is written only
    // just before the first line with a value that follows it. N or a blank kind writes the value,
    // and kinds such as YES or X write nothing. END is matched in either case.
    const std::vector<Case> cases = {
        {"boxes 1 and 3, heading before its first valued line, END stops",
         report({"history", "", "diagnosis"},
                {{"NODES", "x", "Y"}, {"A", "2 of 5", "N"}, {"B", " ", "N"}, {"C", "free", " "}, {"END", "", " "},
                 {"D", "after end", " "}}),
         rows({{"history", 1}, {"diagnosis", 5}, {"NODES", 7}, {"2 of 5", 8}, {"free", 10}})},
        {"no box with text: the grid follows code 1",
         report({"  ", "", ""}, {{"A", "v", " "}}), rows({{"v", 2}})},
        {"a heading followed only by blank values or blank kinds is never written",
         report({"", "", ""}, {{"H", "", "Y"}, {"A", "", "N"}, {"B", "v", " "}}), rows({{"v", 4}})},
        {"a second heading replaces the first",
         report({"", "", ""}, {{"H1", "", "Y"}, {"H2", "", "y"}, {"A", "v", "n"}}),
         rows({{"H2", 3}, {"v", 4}})},
        {"mark with blanks around; other kinds write nothing",
         report({"", "g", ""}, {{"H", "", " Y "}, {"A", "v", "N"}, {"B", "w", "YES"}, {"C", "z", "X"}}),
         rows({{"g", 3}, {"H", 5}, {"v", 6}})},
        {"END in the first line saves the boxes only",
         report({"a", "b", "c"}, {{"end", "", " "}, {"A", "v", " "}}), rows({{"a", 1}, {"b", 3}, {"c", 5}})},
        {"a box left with its heading is a row; quotes stay as typed",
         report({"SHORT HISTORY & CLINICAL FINDINGS", "", "D'SOUZA's node"}, {}),
         rows({{"SHORT HISTORY & CLINICAL FINDINGS", 1}, {"D'SOUZA's node", 5}})},
        {"codes past ten stay numeric",
         report({"", "", ""},
                {{"", "a", " "}, {"", "b", " "}, {"", "c", " "}, {"", "d", " "}, {"", "e", " "}, {"", "f", " "},
                 {"", "g", " "}, {"", "h", " "}, {"", "i", " "}, {"", "j", " "}}),
         rows({{"a", 2}, {"b", 3}, {"c", 4}, {"d", 5}, {"e", 6}, {"f", 7}, {"g", 8}, {"h", 9}, {"i", 10}, {"j", 11}})},
    };
    // The what text names the failing case in the test output.
    for (const Case &c : cases)
        EXPECT_EQ(buildHistRows(c.in), c.out) << c.what;
}

// A reference is accepted with blanks around it. Letters in it, text after a number, and an
// impossible date such as 31/02 all give the same reference and date message. The messages keep
// their double blank and trailing blank and are compared exactly.
TEST(HistRows, Refusals)
{
    struct Case {
        const char *ref;
        const char *date;
        const char *name;
        const char *specimen;
        const char *message;
    };
    const Case cases[] = {
        {"12", "07/03/2026", "MEERA", "TISSUE", ""},
        {" 12 ", "07/03/2026", "MEERA", "TISSUE", ""},
        {"", "07/03/2026", "MEERA", "TISSUE", "REFERENCE NO AND DATE  IS MUST FOR SAVE DATA"},
        {"12", "  ", "MEERA", "TISSUE", "REFERENCE NO AND DATE  IS MUST FOR SAVE DATA"},
        {"12A", "07/03/2026", "MEERA", "TISSUE", "REFERENCE NO AND DATE  IS MUST FOR SAVE DATA"},
        {"1; DELETE", "07/03/2026", "MEERA", "TISSUE", "REFERENCE NO AND DATE  IS MUST FOR SAVE DATA"},
        {"12", "31/02/2026", "MEERA", "TISSUE", "REFERENCE NO AND DATE  IS MUST FOR SAVE DATA"},
        {"12", "07/03/2026", "  ", "TISSUE", "NAME IS NOT MENTIONED "},
        {"12", "07/03/2026", "MEERA", "", "SPECIMEN IS NOT MENTIONED "},
    };
    for (const Case &c : cases) {
        // Each case starts with empty boxes and no lines, so only the four header fields decide
        // whether the save is refused.
        HistReport r = report({"", "", ""}, {});
        r.refNo = c.ref;
        r.recDate = c.date;
        r.name = c.name;
        r.specimen = c.specimen;
        EXPECT_EQ(refusalOf(r), QString::fromLatin1(c.message)) << c.ref << " " << c.date;
    }
}
