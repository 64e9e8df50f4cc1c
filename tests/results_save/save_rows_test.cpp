// Which grid rows the saves write, and how: working rows (headings,
// sub-headings, values with units, indented descriptions) and saved rows.
#include "results/result_save.h"

#include <gtest/gtest.h>

using namespace results;

namespace {

// description, method, value, range, unit, code, test code, group, order, mark
GridLine line(const char *desc, const char *value, const char *code, const char *unit = "",
              const char *order = "1", const char *test = "11", const char *mark = "0")
{
    // Fills the grid columns in the order the top comment gives: 1 description, 2 method, 3 value,
    // 4 range, 6 unit, 7 code, 8 test code, 9 group, 10 order, 13 mark; 5, 11 and 14 get fixed
    // text, and 0 and 12 keep their default.
    GridLine g;
    g[1] = desc;
    g[2] = "";
    g[3] = value;
    g[4] = "70-110";
    g[5] = " ";
    g[6] = unit;
    g[7] = code;
    g[8] = test;
    g[9] = "2";
    g[10] = order;
    g[11] = "Single";
    g[13] = mark;
    g[14] = "RPT";
    return g;
}

// An END line with an empty value and code stops the working rows; lines below it are not written.
GridLine endLine() { return line("END", "", ""); }

WorkingHeader header()
{
    WorkingHeader h;
    h.DREF = "145";
    h.title = "Mr. ";
    h.name = "RAVI D'SOUZA";
    h.age = "25";
    h.unitSex = "Yrs./M";
    // The first company line carries leading blanks, so COMP_NAME being "SAMPLE LAB" shows that it
    // is trimmed.
    h.company = {"  SAMPLE LAB", "A1", "A2", "A3", "A4", "A5"};
    return h;
}

QString cell(const WorkingRows &w, int row, const char *column) { return w.rows.value(row, column).toString(); }

} // namespace

TEST(WorkingRows, HeadingSubHeadingValuesAndEnd)
{
    const std::vector<GridLine> grid{line("GLUCOSE", "", "SP"), line("Blood sugar", "", "Y"),
                                     line("Fasting", "95", "N", "mg/dl"), line("PP", "140", "N", "mg/dl", "2", "11", "1"),
                                     line("Random", "", "N"), endLine(), line("Below", "1", "N")};
    // Seven lines give four rows: GLUCOSE (SP heading), Blood sugar (Y sub-heading), Fasting and
    // PP. Random has no value, and Below sits after END, so neither is written.
    const WorkingRows w = buildWorkingRows(grid, header());
    EXPECT_TRUE(w.endFound);
    ASSERT_EQ(w.rows.size(), 4);
    EXPECT_EQ(cell(w, 0, "DESCRIPTION"), "GLUCOSE");
    EXPECT_EQ(cell(w, 0, "S_TYPE"), "SP");
    // A heading's unit column is written as one blank, not the empty unit.
    EXPECT_EQ(cell(w, 0, "F_TYPE"), " ");
    EXPECT_EQ(cell(w, 1, "DESCRIPTION"), "Blood sugar");
    EXPECT_EQ(cell(w, 1, "TEST_V"), " ");
    EXPECT_EQ(cell(w, 1, "DMETHOD"), " ");
    EXPECT_EQ(cell(w, 1, "S_TYPE"), "Y");
    EXPECT_EQ(cell(w, 1, "TS_CODE"), "11");
    EXPECT_EQ(cell(w, 2, "TEST_V"), "95");
    EXPECT_EQ(cell(w, 2, "F_TYPE"), "mg/dl");
    // PP's mark "1" from grid column 13 becomes D_BL_YN.
    EXPECT_EQ(cell(w, 3, "D_BL_YN"), "1");
    // S_CODE and SL both count 1, 2, 3, … over the rows as written. The header fields are joined
    // onto every row: title plus name, age plus unit-and-sex.
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(w.rows.value(r, "S_CODE").toInt(), r + 1);
        EXPECT_EQ(w.rows.value(r, "SL").toInt(), r + 1);
        EXPECT_EQ(cell(w, r, "PAT_NAME"), "Mr. RAVI D'SOUZA");
        EXPECT_EQ(cell(w, r, "PAT_AGE"), "25 Yrs./M");
        EXPECT_EQ(cell(w, r, "COMP_NAME"), "SAMPLE LAB");
        EXPECT_EQ(cell(w, r, "TEST_GROUP"), " ");
        // TEST_GROUP stays a blank, while the group code comes from grid column 9.
        EXPECT_EQ(w.rows.value(r, "TEST_GROUP_CODE").toInt(), 2);
    }
}

TEST(WorkingRows, SubHeadingRules)
{
    // Two sub-headings in a row: only the second is written.
    const WorkingRows two = buildWorkingRows(
        {line("First", "", "Y"), line("Second", "", "Y"), line("Value", "5", "N"), endLine()}, header());
    // The first of two adjacent sub-headings is dropped, leaving Second and Value.
    ASSERT_EQ(two.rows.size(), 2);
    EXPECT_EQ(cell(two, 0, "DESCRIPTION"), "Second");
    // A sub-heading followed only by empty lines: nothing.
    const WorkingRows none = buildWorkingRows({line("Head", "", "Y"), line("Empty", "", "N"), endLine()}, header());
    EXPECT_EQ(none.rows.size(), 0);
    // "$": one blank on its own, kept after a sub-heading.
    const WorkingRows dollar =
        buildWorkingRows({line("A", "$", "N"), line("Head", "", "Y"), line("B", "$", "N"), endLine()}, header());
    // A, Head and B are all written. A lone "$" becomes an empty value, but after a sub-heading it
    // stays "$".
    ASSERT_EQ(dollar.rows.size(), 3);
    EXPECT_EQ(cell(dollar, 0, "TEST_V"), "");
    EXPECT_EQ(cell(dollar, 2, "TEST_V"), "$");
    // A heading row coded "#" is written with its own value and mark.
    const WorkingRows hash = buildWorkingRows({line("Note", "see below", "#", "", "1", "11", "1"), endLine()}, header());
    ASSERT_EQ(hash.rows.size(), 1);
    EXPECT_EQ(cell(hash, 0, "TEST_V"), "see below");
    EXPECT_EQ(cell(hash, 0, "D_BL_YN"), "1");
}

TEST(WorkingRows, OtherCodesAndValueForms)
{
    const std::vector<GridLine> grid{line("Code five", "7", "5"), line("HbA1c", "6.5", "GHP"),
                                     line("Blank code", "  ", ""), line("One blank", " ", ""), endLine()};
    const WorkingRows w = buildWorkingRows(grid, header());
    // Only two of the four lines are written, HbA1c and Blank code; code "5" and the single-blank
    // value are not. The two-blank value is written as empty.
    ASSERT_EQ(w.rows.size(), 2);
    EXPECT_EQ(cell(w, 0, "DESCRIPTION"), "HbA1c");
    EXPECT_EQ(cell(w, 1, "DESCRIPTION"), "Blank code");
    EXPECT_EQ(cell(w, 1, "TEST_V"), "");

    WorkingHeader h = header();
    h.valueWithUnit = true;
    // With values joined to units and DTCU 3, "2. Urea" is written with three leading blanks,
    // while "10" stays as it is.
    h.DTCU = 3;
    const WorkingRows units = buildWorkingRows({line("2. Urea", "12.5", "N", "mg/dl"), line("10", "Not Present", "N", "mg/dl"),
                                                line("Sugar", "not present", "N", "mg/dl"), line("X", "4", "N")},
                                               h);
    // With no END line, endFound stays false and every line is still written.
    EXPECT_FALSE(units.endFound);
    ASSERT_EQ(units.rows.size(), 4);
    EXPECT_EQ(cell(units, 0, "DESCRIPTION"), "   2. Urea");
    EXPECT_EQ(cell(units, 0, "TEST_V"), "12.5 mg/dl");
    EXPECT_EQ(cell(units, 1, "DESCRIPTION"), "10");
    EXPECT_EQ(cell(units, 1, "TEST_V"), "Not Present");
    // "Not Present" stays bare but "not present" gets its unit, so the match depends on case. The
    // empty unit leaves "4 " and a five-blank unit column.
    EXPECT_EQ(cell(units, 2, "TEST_V"), "not present mg/dl");
    EXPECT_EQ(cell(units, 3, "TEST_V"), "4 ");
    EXPECT_EQ(cell(units, 3, "F_TYPE"), "     ");
}

TEST(SavedRows, LinesWithValuesAndTheirHeadings)
{
    SavedHeader h;
    h.refNo = 145;
    h.billNo = 7;
    h.name = "RAVI D'SOUZA";
    const std::vector<GridLine> grid{
        line("GLUCOSE", "", "SP", "", "0"),            // 1: heading without value: not saved
        line("Blood sugar", "", "Y", "", "1"),         // 2: pending
        line("Marker", "x", "SP", "", "2"),            // 3: saved, the heading still pending
        line("Fasting", "95", "N", "mg/dl", "3"),      // 4: heading then line
        line("PP", "140", "N", "mg/dl", ""),           // 5: no heading; order 0
        line("Code two", "5", "2", "", "6"),           // 6: never
        line("Empty", "", "N", "", "7"),               // 7: skipped
        line("Other test head", "", "Y", "", "8", "12"),   // 8
        line("Other test line", "3", "N", "", "9", "13"),  // 9: a line of another test: no heading
        line("End", "", ""),                           // 10
        line("Below", "1", "N")};
    // Eleven lines give five saved rows. GLUCOSE has no value and is dropped. Blood sugar waits
    // until Fasting and is written just before it, after Marker. PP is written, while Code two,
    // Empty and the other test's heading are dropped. The other test's line is saved alone, and
    // nothing below End is saved.
    const auto rows = buildSavedRows(grid, h);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][6].toString(), "Marker");
    EXPECT_EQ(rows[1][6].toString(), "Blood sugar");
    EXPECT_EQ(rows[1][7].toString(), " ");
    // The heading keeps its own row number, 2, but its order is Fasting's 3 less 1.
    EXPECT_EQ(rows[1][8].toInt(), 2);    // its own row number
    EXPECT_EQ(rows[1][16].toInt(), 2);   // the line's order less 1
    EXPECT_EQ(rows[1][28].toString(), " ");
    EXPECT_EQ(rows[2][6].toString(), "Fasting");
    EXPECT_EQ(rows[2][8].toInt(), 4);
    // PP's empty order is saved as 0.
    EXPECT_EQ(rows[3][16].toInt(), 0);
    EXPECT_EQ(rows[4][6].toString(), "Other test line");
    for (const auto &r : rows) {
        // Every saved row has 32 values, with the reference at 0, the name at 2 and the bill at
        // 29.
        ASSERT_EQ(r.size(), 32);
        EXPECT_EQ(r[0].toLongLong(), 145);
        EXPECT_EQ(r[29].toLongLong(), 7);
        EXPECT_EQ(r[2].toString(), "RAVI D'SOUZA");
        EXPECT_EQ(r[23].toString(), "");   // USER_PASS
    }
}
