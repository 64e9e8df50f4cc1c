// The print run's plain functions: print rows of the ticked tests, the end
// row, the report names of the print-database route, the printed marks.
#include "data/db.h"
#include "data/settings.h"
#include "layouts/report_names.h"
#include "results/print_dispatch.h"
#include "results/result_tables.h"
#include "support/fixture.h"

namespace {

using namespace results;

// Working rows: (test code, description, SL/S_CODE, group order).
rpt::RowSet working(const std::vector<std::tuple<QString, QString, int, int>> &lines, const QString &dref = "12")
{
    // Every cell starts as a single space, and only the six columns named below take values from
    // the tuple. S_CODE and SL both get the same number, so a row's print position and its line
    // number agree.
    rpt::RowSet rows;
    rows.columns = TEMP_DT_COLUMNS();
    for (const auto &[code, desc, sl, group] : lines) {
        // Each row is sized to the TEMP_DT_COLUMNS list, so rows.column(name) gives the index into
        // it.
        std::vector<QVariant> r(rows.columns.size(), QStringLiteral(" "));
        r[rows.column("TS_CODE")] = code;
        r[rows.column("DESCRIPTION")] = desc;
        r[rows.column("S_CODE")] = sl;
        r[rows.column("SL")] = sl;
        r[rows.column("TEST_GROUP_SL")] = group;
        // The default "12" matches the in.DREF the tests set. A row whose DREF differs from
        // in.DREF is left out, as RowsOfAnotherReferenceAreNotPrinted shows with "12" against
        // "13".
        r[rows.column("DREF")] = dref;
        rows.rows.push_back(r);
    }
    return rows;
}

// Reads the DESCRIPTION of each row in order, so comparing the list checks both which rows were
// copied and their order.
QStringList descriptions(const rpt::RowSet &rows)
{
    QStringList out;
    for (int i = 0; i < rows.size(); ++i)
        out << rows.value(i, "DESCRIPTION").toString();
    return out;
}

TEST(PrintRows, TickedTestsGiveTheirRowsOnceInPrintOrderWithTheirNames)
{
    // Tests are ticked lipid first, yet HAEMOGLOBIN prints first, so rows follow the working set's
    // order and not the ticked order. Code "234" does not come with "1234": codes match whole.
    PrintRowsInput in;
    in.working = working({{"1", "HAEMOGLOBIN", 1, 1}, {"6", "LIPID PROFILE", 2, 2}, {"6", "TOTAL CHOLESTEROL", 3, 2},
                          {"234", "SHORT CODE", 4, 3}, {"1234", "LONG CODE", 5, 3}});
    in.DREF = "12";
    // Ticked in list order; the lipid profile twice; a code without rows.
    in.ticked = {{"LIPID PROFILE ", "6"}, {"HAEMOGLOBIN ", "1"}, {"LIPID PROFILE ", "6"}, {"ESR ", "9"},
                 {"LONG ", "1234"}};
    const PrintRows out = buildPrintRows(in);
    // The lipid profile, though ticked twice, gives its two rows once.
    EXPECT_EQ(descriptions(out.rows),
              (QStringList{"HAEMOGLOBIN", "LIPID PROFILE", "TOTAL CHOLESTEROL", "LONG CODE"}));
    // The investigation text joins every ticked name with commas, duplicates and ESR included, and
    // keeps each name's trailing space.
    EXPECT_EQ(out.investigation, "LIPID PROFILE ,HAEMOGLOBIN ,LIPID PROFILE ,ESR ,LONG ");
    // Printed lines list each code that gave rows once, in ticked order and not print order.
    EXPECT_EQ(out.printedLines, (std::vector<PrintLine>{{"6", 0}, {"1", 0}, {"1234", 0}}));   // ESR gave no rows
    // Every copied row carries the same investigation text in D_INVESTI.
    for (int i = 0; i < out.rows.size(); ++i)
        EXPECT_EQ(out.rows.value(i, "D_INVESTI").toString(), out.investigation);
    // The output keeps the working set's column list.
    EXPECT_EQ(out.rows.columns, TEMP_DT_COLUMNS());
}

TEST(PrintRows, RowsOfAnotherReferenceAreNotPrinted)
{
    PrintRowsInput in;
    in.working = working({{"1", "HAEMOGLOBIN", 1, 1}}, "12");
    in.DREF = "13";
    in.ticked = {{"HAEMOGLOBIN ", "1"}};
    EXPECT_EQ(buildPrintRows(in).rows.size(), 0);
}

TEST(PrintRows, EndRowFollowsTheCopiedRows)
{
    std::vector<std::tuple<QString, QString, int, int>> lines;
    for (int i = 1; i <= 10; ++i)
        lines.push_back({"6", QStringLiteral("LINE %1").arg(i), i, i <= 5 ? 2 : 4});
    PrintRowsInput in;
    in.working = working(lines);
    in.DREF = "12";
    in.ticked = {{"LIPID PROFILE ", "6"}};
    in.endRow = true;
    in.header.patientName = "Mr. RAVI D'SOUZA";
    in.header.reportingDate = "06/03/2024";
    in.header.visitDate = "05/03/2024";
    PrintRows out = buildPrintRows(in);
    // Ten copied rows plus the end row.
    ASSERT_EQ(out.rows.size(), 11);
    const int e = 10;
    EXPECT_EQ(out.rows.value(e, "TEST_V").toString(), "------End of Report------");
    // S_CODE of the end row is one past the sum of the copied SLs: 1+2+…+10 = 55, plus 1 gives 56.
    EXPECT_EQ(out.rows.value(e, "S_CODE").toLongLong(), 56);
    EXPECT_EQ(out.rows.value(e, "SL").toLongLong(), 56);
    // With groups 2 and 4 among the copied rows, the end row takes group 5, one past the highest.
    EXPECT_EQ(out.rows.value(e, "TEST_GROUP_SL").toLongLong(), 5);
    EXPECT_EQ(out.rows.value(e, "PAT_NAME").toString(), "Mr. RAVI D'SOUZA");
    EXPECT_EQ(out.rows.value(e, "REC_DT").toString(), "06/03/2024");   // the reporting date here
    EXPECT_EQ(out.rows.value(e, "COL_DT").toString(), "05/03/2024");
    EXPECT_EQ(out.rows.value(e, "D_INVESTI").toString(), "LIPID PROFILE ");

    // Sums past 16 bits stay whole.
    in.working = working({{"6", "A", 30000, 1}, {"6", "B", 30000, 1}});
    out = buildPrintRows(in);
    EXPECT_EQ(out.rows.value(2, "S_CODE").toLongLong(), 60001);

    // Nothing ticked: only the end row.
    in.ticked.clear();
    out = buildPrintRows(in);
    ASSERT_EQ(out.rows.size(), 1);
    // With no rows copied the sum is 0, so the end row's S_CODE is 1.
    EXPECT_EQ(out.rows.value(0, "S_CODE").toLongLong(), 1);
    EXPECT_EQ(out.investigation, "");
}

TEST(PrintRows, EntryNameIsTheTextBeforeItsColon)
{
    // The name keeps its trailing space; everything from the first colon on is dropped, as "A:B :
    // C" giving "A" shows, and a text with no colon comes back whole.
    EXPECT_EQ(choiceName("HAEMOGLOBIN :   1 1"), "HAEMOGLOBIN ");
    EXPECT_EQ(choiceName("A:B : C"), "A");
    EXPECT_EQ(choiceName("NO COLON"), "NO COLON");
}

// Report names of the print-database route.
TEST(PrintRoute, ReportNamesFollowTheSettingsAndAnswers)
{
    // colour is stored inverted in RouteSettings, as its fifth member. In the expected names, _BG
    // precedes _C, and _DES appears only when desP and rptDes are both set.
    struct Case {
        int rptTy, mthd, bg;
        bool colour, desP;
        int rptDes;
        const char *ok;
    };
    const Case cases[] = {
        {0, 0, 0, true, false, 0, "REPORT15_C"},
        {0, 0, 0, true, true, 1, "REPORT15_C_DES"},
        {0, 0, 0, false, false, 0, "REPORT15"},
        {0, 0, 0, false, true, 1, "REPORT15_DES"},
        {0, 0, 0, true, true, 0, "REPORT15_C"},   // D_RPT_DES off
        {0, 0, 1, false, false, 0, "REPORT15_BG"},
        {0, 0, 1, true, false, 0, "REPORT15_BG_C"},
        {0, 0, 1, true, true, 1, "REPORT15_BG_C_DES"},
        {0, 0, 1, false, true, 1, "REPORT15_BG_DES"},
        {1, 0, 1, true, false, 0, "REPORT6_BG"},
        {1, 0, 1, false, true, 1, "REPORT6_BG_DES"},
        {1, 0, 0, true, false, 0, "REPORT6"},
        {1, 0, 0, true, true, 1, "REPORT6_DES"},
        {1, 1, 0, true, false, 0, "REPORT6_M"},
        {0, 1, 1, false, false, 0, "REPORT15_M"},
        {0, 1, 0, true, true, 1, ""},   // no method-column descriptive report
    };
    for (const Case &c : cases) {
        // rptTy 1 gives REPORT6 with no _C even in colour, mthd 1 gives an _M name, and mthd with
        // a descriptive report gives an empty name.
        RouteSettings s{c.rptTy, c.mthd, c.bg, c.rptDes, !c.colour, c.desP};
        EXPECT_EQ(okRunReportName(s), QString::fromLatin1(c.ok))
            << c.rptTy << c.mthd << c.bg << c.colour << c.desP << c.rptDes;
    }

    struct DesCase {
        int rptTy, mthd, bg, rptDes;
        bool black;
        const char *name;
    };
    // Only with rptTy, mthd and bg all 0 does the name take _B or _C by black. Otherwise the given
    // name comes back unchanged, trailing spaces included, or empty when mthd and rptDes are both
    // set.
    const DesCase des[] = {
        {0, 0, 0, 0, true, "HBA1C_B"},
        {0, 0, 0, 0, false, "HBA1C_C"},
        {0, 0, 1, 0, true, "HBA1C  "},   // as stored
        {1, 0, 0, 0, true, "HBA1C  "},
        {0, 1, 0, 0, true, "HBA1C  "},
        {0, 1, 0, 1, true, ""},
    };
    for (const DesCase &c : des) {
        RouteSettings s{c.rptTy, c.mthd, c.bg, c.rptDes, c.black, true};
        EXPECT_EQ(descriptiveReportName(s, "HBA1C  "), QString::fromLatin1(c.name));
    }
    // The leading space is dropped and _C appended.
    EXPECT_EQ(secondReportName(" HBA1C"), "HBA1C_C");

    // The name picks the layout that prints it.
    struct LayoutCase {
        const char *report, *test;
        int size;
        bool method;
        const char *layout;
    };
    const LayoutCase layouts[] = {
        {"REPORT15_C", "HAEMOGLOBIN", 10, false, "RPTID_WM"},
        {"REPORT6_M", "HAEMOGLOBIN", 10, true, "RPTID"},
        {"REPORT15_BG_C_DES", "BIOCHEM", 12, false, "RPTBIO_B_WM"},
        {"HBA1C_B", "HAEMOGLOBIN", 11, false, "RPTID_M_WM"},
        {"HBA1C  ", "CULTURE", 10, true, "RPTCU"},
    };
    // The layout depends on the report name, the test, the font size and the method flag together.
    for (const LayoutCase &c : layouts)
        EXPECT_EQ(rpt::layoutForReportName(c.report, c.test, c.size, c.method), QString::fromLatin1(c.layout))
            << c.report;
}

class PrintedMarks : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        loadSettings();
    }
    void TearDown() override
    {
        // Settings are reset after each test so the loaded settings of one do not carry into the
        // next.
        resetSettings();
        AppFolderTest::TearDown();
    }
    // A bill line, numbered after the bill's lines before it.
    void line(qint64 bill, const QString &day, const QString &ref, const QString &code)
    {
        // SL counts the bill's lines already stored, so the third line of bill 1 gets SL 3. Lines
        // of other bills do not affect it.
        QString err;
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO SALES (BILL_NO, BILL_DT, TS_CODE, DREF, RPT_REM, SL) VALUES (?,?,?,?,' ',"
                             "(SELECT COUNT(*) + 1 FROM SALES WHERE BILL_NO = ?))",
                             {bill, day, code, ref, bill}, &err))
            << err.toStdString();
    }
    // The visit of bill `billNo` as its load found it.
    static LoadedVisit visit(qint64 billNo, qint64 refNo, const QDate &day, qint64 billId = 0)
    {
        // billId defaults to 0 when a case does not give the DSALE row of the bill.
        LoadedVisit v;
        v.billNo = billNo;
        v.refNo = refNo;
        v.billDate = day;
        v.billId = billId;
        return v;
    }
    QStringList marks()
    {
        // Rows are read in insertion order, each as "bill/code", with " printed" added only when
        // RPT_REM equals PRINTED_MARK.
        QStringList out;
        for (const auto &r : readBack::rows(db::File::Data, "SELECT BILL_NO, TS_CODE, RPT_REM FROM SALES ORDER BY rowid"))
            out << r[0].toString() + "/" + r[1].toString() + (r[2].toString() == PRINTED_MARK ? " printed" : "");
        return out;
    }
};

TEST_F(PrintedMarks, OnlyTheVisitsOwnLinesOfThePrintedCodesAreMarked)
{
    line(1, "2024-03-05", "12", "1");
    line(1, "2024-03-05", "12", "6");
    line(1, "2024-03-05", "12", "234");
    line(2, "2024-03-06", "12", "1");      // same reference, next day
    line(3, "2024-03-06", "13", "1234");
    line(2, "2024-03-06", "12", "1234");
    line(4, "2024-03-06", "12", "1");      // another bill under the reference that day
    QString err;
    // Marking codes 1 and 1234 for bill 2, reference 12, 6 March touches only bill 2's lines. Bill
    // 1 has the same reference on the day before, bill 3 has another reference, and bill 4 shares
    // reference and day, so their lines stay as they were.
    ASSERT_EQ(markPrinted({{"1", 1}, {"1234", 2}}, visit(2, 12, QDate(2024, 3, 6)), &err), VisitBillNow::Stands)
        << err.toStdString();
    EXPECT_EQ(marks(), (QStringList{"1/1", "1/6", "1/234", "2/1 printed", "3/1234", "2/1234 printed", "4/1"}));
    // An empty code list leaves every line unmarked, and the bill still stands.
    ASSERT_EQ(markPrinted({}, visit(1, 12, QDate(2024, 3, 5)), &err), VisitBillNow::Stands);
    EXPECT_EQ(marks()[0], "1/1");
}

// The lines are marked only while the visit's bill stands under the number,
// reference and day the visit was loaded with, and is not cancelled: a bill
// changed or deleted on another counter, and the bill billed next under the
// reference it gave up, keep their lines as they are.
TEST_F(PrintedMarks, MarkedOnlyWhileTheVisitsBillStandsAsLoaded)
{
    const char *NOTHING_MARKED = "THE BILL OF THIS VISIT WAS CHANGED ON ANOTHER COUNTER (ITS REF NO, BILL NO OR DATE) "
                                 "OR DELETED: NO BILL LINE IS MARKED PRINTED. LOAD THE VISIT AGAIN";
    // Each case starts from the same three lines and DSALE row 7. The SQL in changed then alters
    // bill 1 before marking.
    const struct {
        const char *what;
        QStringList changed;   // SQL changing bill 1 (reference 12, 5 March) meanwhile
        VisitBillNow now;
        const char *told;
    } cases[] = {
        {"as loaded", {}, VisitBillNow::Stands, ""},
        {"its reference moved, another bill under it",
         {"UPDATE SALES SET DREF = '71' WHERE BILL_NO = 1",
          "INSERT INTO SALES (BILL_NO, BILL_DT, TS_CODE, DREF, RPT_REM) VALUES (2, '2024-03-05', '1', '12', ' ')"},
         VisitBillNow::Moved, NOTHING_MARKED},
        {"renumbered", {"UPDATE SALES SET BILL_NO = 90 WHERE BILL_NO = 1"}, VisitBillNow::Moved, NOTHING_MARKED},
        {"moved to the next day", {"UPDATE SALES SET BILL_DT = '2024-03-06' WHERE BILL_NO = 1"}, VisitBillNow::Moved,
         NOTHING_MARKED},
        {"deleted, the next patient's bill given its number and reference",
         {"DELETE FROM SALES WHERE BILL_NO = 1", "DELETE FROM DSALE WHERE BILL_NO = 1",
          "INSERT INTO DSALE (rowid, BILL_NO, BILL_DT, DREF) VALUES (100, 1, '2024-03-05', '12')",
          "INSERT INTO SALES (BILL_NO, BILL_DT, TS_CODE, DREF, RPT_REM) VALUES (1, '2024-03-05', '1', '12', ' ')"},
         VisitBillNow::Moved, NOTHING_MARKED},
        {"deleted", {"DELETE FROM SALES WHERE BILL_NO = 1"}, VisitBillNow::Moved, NOTHING_MARKED},
        {"cancelled", {"UPDATE SALES SET RPT_REM = 'CANCELLED' WHERE BILL_NO = 1"}, VisitBillNow::Cancelled,
         "THIS BILL IS CANCELLED , YOU CAN NOT PRINT REPORT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM SALES"));
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DSALE"));
        line(1, "2024-03-05", "12", "1");
        line(1, "2024-03-05", "12", "6");
        line(3, "2024-03-05", "13", "1");
        // rowid 7 is the billId passed to visit() below, so a bill deleted and stored again under
        // a new DSALE row no longer matches.
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO DSALE (rowid, BILL_NO, BILL_DT, DREF) VALUES (7, 1, '2024-03-05', '12')"));
        for (const QString &sql : c.changed)
            ASSERT_TRUE(db::exec(db::File::Data, sql)) << sql.toStdString();
        const QStringList before = marks();
        QString err;
        // Only code 1 is marked, so on success bill 1's code 6 line and bill 3's line stay
        // unmarked.
        const VisitBillNow now = markPrinted({{"1", 1}}, visit(1, 12, QDate(2024, 3, 5), 7), &err);
        EXPECT_EQ(now, c.now) << err.toStdString();
        // The refusal text is empty when the bill stands, the cancelled text when cancelled, and
        // the reload text when moved.
        EXPECT_EQ(visitBillRefusal(now, err, VisitAct::MarkPrinted), QString::fromLatin1(c.told));
        if (c.now == VisitBillNow::Stands)
            EXPECT_EQ(marks(), (QStringList{"1/1 printed", "1/6", "3/1"}));
        else
            EXPECT_EQ(marks(), before);
    }
}

// A cancelled bill's lines are never marked printed, whichever of its lines
// carries the cancelled mark: nothing is written and the caller is told.
TEST_F(PrintedMarks, ACancelledBillsLinesAreNeverMarked)
{
    const struct {
        const char *what;
        QStringList marked;   // SQL marking bill 1's lines
        // The cases put the cancelled mark on every line, on the first line only, or on the last
        // line only with the first already printed. Each must still refuse.
        bool oneLine = false;   // bill 1 holds its first test only
    } cases[] = {
        {"every line", {"UPDATE SALES SET RPT_REM = 'CANCELLED' WHERE BILL_NO = 1"}},
        {"the first line only", {"UPDATE SALES SET RPT_REM = 'CANCELLED' WHERE BILL_NO = 1 AND TS_CODE = '1'"}},
        {"the last line only, the first printed",
         {"UPDATE SALES SET RPT_REM = 'CANCELLED' WHERE BILL_NO = 1 AND TS_CODE = '6'",
          "UPDATE SALES SET RPT_REM = ' (------ PRINTED ------) ' WHERE BILL_NO = 1 AND TS_CODE = '1'"}},
        {"a bill of one line", {"UPDATE SALES SET RPT_REM = 'CANCELLED' WHERE BILL_NO = 1"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM SALES"));
        line(1, "2024-03-05", "12", "1");
        if (!c.oneLine)
            line(1, "2024-03-05", "12", "6");
        line(2, "2024-03-05", "13", "1");
        for (const QString &sql : c.marked)
            ASSERT_TRUE(db::exec(db::File::Data, sql));
        // The whole SALES table is compared, so no line of either bill may change.
        const QStringList before = storedRows("SELECT BILL_NO, TS_CODE, RPT_REM FROM SALES ORDER BY rowid");
        QString err;
        EXPECT_EQ(markPrinted({{"1", 1}, {"6", 2}}, visit(1, 12, QDate(2024, 3, 5)), &err), VisitBillNow::Cancelled);
        EXPECT_EQ(storedRows("SELECT BILL_NO, TS_CODE, RPT_REM FROM SALES ORDER BY rowid"), before);
        EXPECT_EQ(visitBillNow(visit(1, 12, QDate(2024, 3, 5)), &err), VisitBillNow::Cancelled);
        // The other visit's bill still stands and is marked.
        EXPECT_EQ(visitBillNow(visit(2, 13, QDate(2024, 3, 5)), &err), VisitBillNow::Stands);
        EXPECT_EQ(markPrinted({{"1", 1}}, visit(2, 13, QDate(2024, 3, 5)), &err), VisitBillNow::Stands)
            << err.toStdString();
        EXPECT_EQ(marks().last(), "2/1 printed");
    }
}

TEST_F(PrintedMarks, PrintTableIsRewrittenWholeOrNotAtAll)
{
    PrintRowsInput in;
    // The apostrophes check that the description is written and read back exactly as typed.
    in.working = working({{"1", "HAEMOGLOBIN", 1, 1}, {"1", "D'SOUZA'S LINE", 2, 1}});
    in.DREF = "12";
    in.ticked = {{"HAEMOGLOBIN ", "1"}};
    const PrintRows out = buildPrintRows(in);
    QString err;
    ASSERT_TRUE(writePrintTable(out.rows, &err)) << err.toStdString();
    // One table row per copied row, and no end row here since endRow is not set.
    EXPECT_EQ(readBack::scalar(db::File::Print, "SELECT COUNT(*) FROM TEMP_DT_PRINT").toInt(), 2);
    EXPECT_EQ(readBack::scalar(db::File::Print, "SELECT DESCRIPTION FROM TEMP_DT_PRINT WHERE S_CODE = 2").toString(),
              "D'SOUZA'S LINE");

    // A refused second row leaves the earlier table as it was.
    ASSERT_TRUE(db::exec(db::File::Print, "CREATE TRIGGER refuse BEFORE INSERT ON TEMP_DT_PRINT "
                                          "WHEN NEW.S_CODE = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    in.working = working({{"1", "OTHER", 1, 1}, {"1", "OTHER 2", 2, 1}});
    EXPECT_FALSE(writePrintTable(buildPrintRows(in).rows, &err));
    EXPECT_TRUE(err.contains("refused"));
    EXPECT_EQ(readBack::scalar(db::File::Print, "SELECT DESCRIPTION FROM TEMP_DT_PRINT WHERE S_CODE = 1").toString(),
              "HAEMOGLOBIN");
}

} // namespace

// A range written for both sexes prints as the patient's range; any other
// range prints as it is.
TEST(PrintRows, RangeForBothSexesPrintsThePatientsRange)
{
    const struct {
        const char *range;
        const char *male, *female;
    } cases[] = {
        {"13-17M12-15F", "13-17", "12-15"},
        {"13.0 - 17.0 M 12.0 - 15.5 F", "13.0 - 17.0", "12.0 - 15.5"},
        {"70-110", "70-110", "70-110"},
        {"Male: 13-17 Female: 12-15", "Male: 13-17 Female: 12-15", "Male: 13-17 Female: 12-15"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        for (const bool female : {false, true}) {
            SCOPED_TRACE(std::string(c.range) + (female ? " F" : " M"));
            PrintRowsInput in;
            in.working = working({{"1", "HAEMOGLOBIN", 1, 1}});
            // The range goes into the one row's n_v column, which buildPrintRows rewrites by
            // in.female.
            in.working.rows[0][in.working.column("n_v")] = QString(c.range);
            in.DREF = "12";
            in.ticked = {{"HAEMOGLOBIN ", "1"}};
            in.female = female;
            const PrintRows out = buildPrintRows(in);
            ASSERT_EQ(out.rows.size(), 1);
            EXPECT_EQ(out.rows.value(0, "n_v").toString(), female ? c.female : c.male);
        }
    }
}
