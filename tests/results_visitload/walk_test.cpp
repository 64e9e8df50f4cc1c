// The rows a visit's bill lines give in the result grid: headings, spacer,
// closing, end-of-test marker, lead and "END" rows.
#include "visit_fixture.h"

using namespace visitload;

namespace {

// Column 1 and the marker columns of each row, as a compact picture:
// "desc/S_TYPE/group/T_CODE/TS_TYPE".
QStringList layout(const Visit &v)
{
    QStringList out;
    for (size_t i = 0; i < v.rows.size(); ++i) {
        const auto &c = v.rows[i].cells;
        out << QStringList{c[COL_DESCRIPTION], c[COL_S_TYPE], c[COL_GROUP_CODE], c[COL_T_CODE], c[COL_TS_TYPE]}.join('/');
    }
    return out;
}

} // namespace

TEST_F(VisitLoadTest, UsualVisitByReferenceNumber)
{
    Bill b;
    addBill(b, usualLines());
    const LoadResult r = byReference("12", b.date);
    ASSERT_EQ(r.outcome, Outcome::Loaded) << r.error.toStdString();
    const QStringList expected = {
        "HAEMOGLOBIN/SP/1//1",                 // 1 first heading
        "/SP/1//1",                            // 2 second heading
        "HAEMOGLOBIN/NHB/1/1/Single",          // 3
        "/ /1/2/Single",                       // 4 the catalogue's END line: no description
        "/SP/1//",                             // 5 closing row
        "///END/1",                            // 6 end-of-test marker
        "//2//1",                              // 7 lead row of the multi test
        "SERUM ELECTROLYTES/SP/2//1",          // 8
        "/SP/2//1",                            // 9
        "SERUM SODIUM/N/2/1/Multi",            // 10
        "SERUM POTASSIUM/N/2/2/Multi",         // 11
        "/SP/2//",                             // 12 spacer of the lipid profile
        "LIPID PROFILE/SP/2//1",               // 13
        "/SP/2//1",                            // 14
        "TOTAL CHOLESTEROL/NTO/2/1/Single",    // 15
        "TRIGLYCERIDES/NT/2/2/Single",
        "HDL CHOLESTEROL/NH/2/3/Single",
        "LDL CHOLESTEROL/NL/2/4/Single",
        "VLDL CHOLESTEROL/NV/2/5/Single",
        "TOTAL CHOLESTEROL / HDL RATIO/NTCH/2/6/Single",
        "LDL / HDL RATIO/NLDHD/2/7/Single",
        "/ /2/8/Single",                       // 22 END line
        "/SP/2//",                             // 23 closing row
        "///END/1",                            // 24 marker
        "END////",                             // 25 end row
    };
    EXPECT_EQ(layout(r.visit), expected);
    // Data rows carry the whole catalogue line and the bill line's DLINE.
    EXPECT_EQ(rowText(r.visit, 3), "HAEMOGLOBIN|Cyanmethaemoglobin| |13-17M12-15F| |gm/dl|NHB|1|1|1|Single|1||REPORT15");
    // The multi test's own rows leave column 12 alone; the heading carries the report name kept.
    EXPECT_EQ(rowText(r.visit, 10), "SERUM SODIUM|ISE Direct| |135-145| |mEq/L|N|11|2|1|Multi|||REPORT15");
    EXPECT_EQ(cell(r.visit, 9, COL_RPT_NM), "REPORT15");
    EXPECT_EQ(cell(r.visit, 15, COL_DLINE), "1");
    EXPECT_EQ(r.visit.curTestName, "LIPID PROFILE");
}

TEST_F(VisitLoadTest, SameVisitByCardHasNoMarkerRows)
{
    Bill b;
    addBill(b, usualLines());
    const LoadResult r = byCard("UH0001");
    ASSERT_EQ(r.outcome, Outcome::Loaded) << r.error.toStdString();
    const QStringList l = layout(r.visit);
    ASSERT_EQ(l.size(), 23);
    EXPECT_EQ(l[4], "/SP/1//");                     // 5 closing row of the haemoglobin
    EXPECT_EQ(l[5], "//2//1");                      // 6 lead row follows it at once
    EXPECT_EQ(l[6], "SERUM ELECTROLYTES/SP/2//1");  // 7
    EXPECT_EQ(l[8], "SERUM SODIUM/N/2/1/Multi");    // 9
    EXPECT_EQ(l[10], "/SP/2//");                    // 11 spacer of the lipid profile
    EXPECT_EQ(l[21], "/SP/2//");                    // 22 closing row
    EXPECT_EQ(l[22], "END////");                    // 23
    EXPECT_FALSE(l.contains("///END/1"));
}

TEST_F(VisitLoadTest, RowLayoutsOfTheWalk)
{
    // A second multi test of our own: lines 1-3, line 1 heading a sub-group of 2 and 3.
    for (const QVariantList &row : std::vector<QVariantList>{
             {"KIDNEY PANEL", "UREA", 1, "1", "N"},
             {"KIDNEY PANEL", "CREATININE", 2, "1", "N"},
             {"KIDNEY PANEL", "URIC ACID", 3, "1", "N"},
         }) {
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO TSDT (TEST_NAME, DESCRIPTION, T_CODE, GS_CODE, S_TYPE, TS_CODE, TS_TYPE, "
                             "TEST_GROUP_CODE, RPT_NM) VALUES (?,?,?,?,?,'50','Multi','2','REPORT15')",
                             row));
    }
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO TNMK (TEST_NAME, PV) VALUES ('KIDNEY PANEL', 'RENAL')"));

    struct Case {
        const char *name;
        std::vector<Line> lines;
        QStringList layout;   // by reference number
    };
    Line kidney = multi("50", 1, 2, "UREA");
    kidney.gsCode = "1";
    const std::vector<Case> cases = {
        {"multi test first",
         {multi(ELECTROLYTES, 1, 2, "SERUM SODIUM"), multi(ELECTROLYTES, 2, 2, "SERUM POTASSIUM")},
         {"SERUM ELECTROLYTES/SP/2//", "SERUM SODIUM/N/2/1/Multi", "SERUM POTASSIUM/N/2/2/Multi", "////",
          "END////"}},
        {"two multi tests; the second's sub-group follows its own line",
         {multi(ELECTROLYTES, 1, 2, "SERUM SODIUM"), kidney},
         {"SERUM ELECTROLYTES/SP/2//", "SERUM SODIUM/N/2/1/Multi", "////", "//2//1", "RENAL/SP/2//1",
          "/SP/2//1", "UREA/N/2/1/Multi", "CREATININE/N/2/2/Multi", "URIC ACID/N/2/3/Multi", "////", "END////"}},
        {"single then multi",
         {single(HB, 1, "HAEMOGLOBIN"), multi(ELECTROLYTES, 3, 2, "SERUM CHLORIDE")},
         {"HAEMOGLOBIN/SP/1//1", "/SP/1//1", "HAEMOGLOBIN/NHB/1/1/Single", "/ /1/2/Single", "/SP/1//",
          "///END/1", "//2//1", "SERUM ELECTROLYTES/SP/2//1", "/SP/2//1", "SERUM CHLORIDE/N/2/3/Multi", "////",
          "END////"}},
        {"a code without catalogue lines writes nothing",
         {single(HB, 1, "HAEMOGLOBIN"), Line{"999", "Single", 999, 1, "NO SUCH TEST"}},
         {"HAEMOGLOBIN/SP/1//1", "/SP/1//1", "HAEMOGLOBIN/NHB/1/1/Single", "/ /1/2/Single", "/SP/1//",
          "///END/1", "END////"}},
        {"a multi line of an unknown code writes no heading",
         {single(HB, 1, "HAEMOGLOBIN"), Line{"998", "Multi", 1, 2, "NO SUCH MULTI"}},
         {"HAEMOGLOBIN/SP/1//1", "/SP/1//1", "HAEMOGLOBIN/NHB/1/1/Single", "/ /1/2/Single", "/SP/1//",
          "///END/1", "END////"}},
    };
    qint64 billNo = 100;
    for (const Case &c : cases) {
        Bill b;
        b.billNo = ++billNo;
        b.ref = QString::number(billNo);
        addBill(b, c.lines);
        const LoadResult r = byReference(b.ref, b.date);
        ASSERT_EQ(r.outcome, Outcome::Loaded) << c.name;
        EXPECT_EQ(layout(r.visit), c.layout) << c.name;
    }
}

TEST_F(VisitLoadTest, PrintValuesAreNotRepeated)
{
    // Three single tests of one print value: the value, a blank, the value again.
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE TNMK SET PV = 'RENAL FUNCTION' WHERE TEST_NAME IN ('SERUM CREATININE', 'BLOOD UREA', 'SGPT')"));
    Bill b;
    addBill(b, {single("7", 2, "SERUM CREATININE"), single("8", 2, "BLOOD UREA"), single("9", 2, "SGPT")});
    const LoadResult r = byCard(b.card);
    ASSERT_EQ(r.outcome, Outcome::Loaded);
    // Each test: two heading rows, its line and END line, the closing row
    // (the next test's spacer).
    const QStringList headings{cell(r.visit, 1, COL_DESCRIPTION), cell(r.visit, 6, COL_DESCRIPTION),
                               cell(r.visit, 11, COL_DESCRIPTION)};
    EXPECT_EQ(headings, (QStringList{"RENAL FUNCTION", " ", "RENAL FUNCTION"}));
}

TEST_F(VisitLoadTest, NullColumnsGiveEmptyTextsNeverThePreviousRows)
{
    // Catalogue lines with Nulls after a complete line.
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO TSDT (TEST_NAME, DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, T_CODE, F_TYPE, S_TYPE, "
                         "TS_CODE, TS_TYPE, TEST_GROUP_CODE, DMETHOD, RPT_NM) VALUES "
                         "('NULL TEST', 'FIRST', '5', '1-10', 'T', 1, 'mg', 'N', '60', 'Single', '3', 'M1', 'R1'), "
                         "('NULL TEST', NULL, NULL, NULL, NULL, NULL, NULL, NULL, '60', NULL, NULL, NULL, NULL)"));
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO TNMK (TEST_NAME, PV) VALUES ('NULL TEST', NULL)"));
    Bill b;
    b.salesPerson = QVariant();
    b.dues = QVariant();
    Line l = single("60", 3, "NULL TEST");
    l.dline = QVariant();
    l.groupCode = QVariant();
    addBill(b, {l});
    // A saved result for line 1 only; the Null T_CODE line restores nothing.
    addSaved(12, b.date, b.billNo, "60", 1, "7", "SAVED METHOD", "1");
    const LoadResult r = byReference("12", b.date);
    ASSERT_EQ(r.outcome, Outcome::Loaded) << r.error.toStdString();
    EXPECT_EQ(cell(r.visit, 1, COL_DESCRIPTION), " ");   // Null print value
    // The Null line sorts first.
    EXPECT_EQ(rowText(r.visit, 3), "| ||| | | |60| | | |0|| ");
    EXPECT_FALSE(r.visit.rows[2].outOfRange);
    EXPECT_EQ(rowText(r.visit, 4), "FIRST|SAVED METHOD|7|1-10|T|mg|N|60|3|1|Single|0|1|R1");
    EXPECT_TRUE(r.visit.rows[3].outOfRange);
    EXPECT_EQ(cell(r.visit, 1, COL_GROUP_CODE), "");
    EXPECT_EQ(r.visit.header.TXT_SALES_PER, " ");
    EXPECT_EQ(r.visit.header.dues, 0);
}

TEST_F(VisitLoadTest, SubGroupMembersFollowTheirLineInLineOrder)
{
    // Line 1 heads a sub-group of lines 4 and 3 (stored out of order); a member
    // with the head's own description (other letter case) and one whose code
    // reads "01" are left out.
    for (const QVariantList &row : std::vector<QVariantList>{
             {"PANEL", "HEAD", 1, " 1 "},
             {"PANEL", "OTHER LINE", 2, " "},
             {"PANEL", "SECOND MEMBER", 4, "1"},
             {"PANEL", "FIRST MEMBER", 3, " 1"},
             {"PANEL", "head", 5, "1"},
             {"PANEL", "NOT A MEMBER", 6, "01"},
         }) {
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO TSDT (TEST_NAME, DESCRIPTION, T_CODE, GS_CODE, S_TYPE, TS_CODE, TS_TYPE) "
                             "VALUES (?,?,?,?,'N','70','Multi')",
                             row));
    }
    Bill b;
    Line l = multi("70", 1, 4, "PANEL HEAD");
    l.gsCode = "1";
    addBill(b, {l});
    addSaved(12, b.date, b.billNo, "70", 4, "99", QVariant(), "1");
    const LoadResult r = byReference("12", b.date);
    ASSERT_EQ(r.outcome, Outcome::Loaded);
    EXPECT_EQ(cell(r.visit, 2, COL_DESCRIPTION), "HEAD");
    EXPECT_EQ(cell(r.visit, 3, COL_DESCRIPTION), "FIRST MEMBER");
    EXPECT_EQ(cell(r.visit, 4, COL_DESCRIPTION), "SECOND MEMBER");
    EXPECT_EQ(cell(r.visit, 4, COL_VALUE), "99");
    EXPECT_EQ(cell(r.visit, 4, COL_FLAG), "1");
    EXPECT_TRUE(r.visit.rows[3].outOfRange);
    EXPECT_EQ(cell(r.visit, 3, COL_FLAG), "");
    EXPECT_FALSE(r.visit.rows[2].outOfRange);
    EXPECT_EQ(cell(r.visit, 6, COL_DESCRIPTION), "END");
}

TEST_F(VisitLoadTest, QuotesInNamesAndCodesLoad)
{
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO TSDT (TEST_NAME, DESCRIPTION, T_CODE, S_TYPE, TS_CODE, TS_TYPE, TEST_GROUP_CODE) "
                         "VALUES ('D''SOUZA''S TEST', 'O''BRIEN LINE', 1, 'N', 'Q''1', 'Single', '2')"));
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO TNMK (TEST_NAME, PV) VALUES ('D''SOUZA''S TEST', 'IT''S')"));
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNOTE (TS_CODE, DNT1) VALUES ('Q''1', 'DON''T FAST')"));
    Bill b;
    b.name = "D'SOUZA";
    b.card = "UH'1";
    addBill(b, {Line{"Q'1", "Single", 1, 2, "D'SOUZA'S TEST"}});
    addSaved(12, b.date, b.billNo, "Q'1", 1, "4'5", QVariant(), "0");
    for (const LoadResult &r : {byReference("12", b.date), byCard("UH'1")}) {
        ASSERT_EQ(r.outcome, Outcome::Loaded) << r.error.toStdString();
        EXPECT_EQ(cell(r.visit, 1, COL_DESCRIPTION), "IT'S");
        EXPECT_EQ(cell(r.visit, 3, COL_DESCRIPTION), "O'BRIEN LINE");
        EXPECT_EQ(cell(r.visit, 3, COL_VALUE), "4'5");
        EXPECT_EQ(r.visit.noteLines[0], "DON'T FAST");
        EXPECT_EQ(r.visit.header.txtname, "D'SOUZA");
    }
}
