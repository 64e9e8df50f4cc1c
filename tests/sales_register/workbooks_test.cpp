/*
 * Checks the sales workbook exports and the workbook writer beneath them. Each export test runs
 * the bill-wise or bill-and-item export over the fixture's bills and builds the cells it expects
 * with Sheet. It then compares them with the one workbook the run opened, read back through
 * only(). SetUp turns every optional column switch off, so each test turns on just the switches it
 * covers before calling the export. The last tests write books directly in held and streamed modes
 * to check that both give the same cells and that a streamed book rejects rows written out of
 * order.
 */
#include "sales_fixture.h"

#include "dues/bill_dues.h"
#include "sales/sales_workbooks.h"

#include <QDir>

using namespace sales;

namespace {

// Cell builders: text or number, in a font.
struct Sheet {
    // Expected cells in the order they were added; the last field of each is false when added by
    // text and true when added by num.
    std::vector<ExpectedCell> cells;
    // The default font is "Arial" at 10, which headings and cells written without a font use,
    // while data rows pass lower-case "arial".
    void text(const QString &ref, const QString &t, const QString &font = "Arial", double size = 10, bool bold = false)
    {
        cells.push_back({ref, t, font, size, bold, false});
    }
    void num(const QString &ref, const QString &t, const QString &font = "Arial", double size = 10, bool bold = false)
    {
        cells.push_back({ref, t, font, size, bold, true});
    }
    // A row of data cells in arial 9 from column 1: "#" before a value makes it a number.
    void row(int r, const QStringList &values, int firstCol = 1, double size = 9, bool bold = false)
    {
        // A "~" writes no cell but still advances the column, so later values keep their places:
        // row(25, {"#2200.5", "~", "#37.5"}, 6) puts 2200.5 in F25, nothing in G25 and 37.5 in
        // H25.
        int c = firstCol;
        for (const QString &v : values) {
            if (v != "~") {
                // The "#" is dropped with mid(1), so "#100.5" becomes a number cell holding
                // "100.5".
                if (v.startsWith('#'))
                    num(cellRef(r, c), v.mid(1), "arial", size, bold);
                else
                    text(cellRef(r, c), v, "arial", size, bold);
            }
            ++c;
        }
    }
    void headings(const QStringList &captions)
    {
        // Headings go on row 4 from column A; an empty caption writes no cell but still takes its
        // column, as with column G in the bill-and-item sheets.
        int c = 1;
        for (const QString &h : captions) {
            if (!h.isEmpty())
                text(cellRef(4, c), h);
            ++c;
        }
    }
    void titles(const QString &title)
    {
        text("D1", "LAB", "arial", 14, true);
        text("C2", title + " 01/04/2024 TO 03/04/2024", "arial", 12, true);
    }
    // The dues collection block from its title row; cash is the paid total plus 250.
    void collections(int t, const QString &cash)
    {
        // With t as the title row, the three collection rows go on t+2 to t+4, the dues total on
        // t+6 and the cash total on t+8; collections(17, "1800") fills C17, rows 19 to 21, and
        // F23/I23 and F25/I25.
        text(cellRef(t, 3), "DUES COLLECTION FROM 01/04/2024 TO 03/04/2024", "arial", 12, true);
        const QStringList rows[] = {{"#1", "7", "02/04/2024", "OLD PATIENT", "#150"},
                                    {"#2", "3", "03/04/2024", "ESWAR", "#100"},
                                    {"#3", "2", "03/04/2024", "GANESH", "#0"}};
        int r = t + 2;
        for (const QStringList &v : rows) {
            num(cellRef(r, 1), v[0].mid(1), "arial", 10);
            text(cellRef(r, 2), v[1], "arial", 10);
            text(cellRef(r, 3), v[2], "arial", 10);
            text(cellRef(r, 4), v[3], "arial", 10);
            num(cellRef(r, 9), v[4].mid(1), "arial", 12);
            ++r;
        }
        text(cellRef(t + 6, 6), "TOTAL DUES COLLECTION", "arial", 10, true);
        // The collected amounts are 150 + 100 + 0 = 250.
        num(cellRef(t + 6, 9), "250", "arial", 12, true);
        text(cellRef(t + 8, 6), "TOTAL CASH(SALE+DUE COLLECTION)", "arial", 10, true);
        num(cellRef(t + 8, 9), cash, "arial", 12, true);
    }
    void emptyTotals(int r)
    {
        // Columns A to C of the grand total row are empty text at arial 12 and D holds the
        // caption; each caller adds the total amounts to the same row.
        for (int c = 1; c <= 3; ++c)
            text(cellRef(r, c), "", "arial", 12);
        text(cellRef(r, 4), "GRAND TOTAL", "arial", 12, true);
    }
};

} // namespace

class SalesWorkbookTest : public SalesTest {
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        // Loads the fixture's bills and collections, which are the bills the expected rows below
        // list.
        insertFixture();
        Settings &st = settings();
        // Every optional column starts off, so a test that turns some on sees only the columns it
        // asked for.
        st.D_AGE_SEX_SALE = st.D_OTH_FLD_RPT = st.D_RPT_OUT = st.D_DR_SALES_RPT = st.D_DISCOUNT_RPT = st.D_CASH_RPT =
            st.D_SALES_PER_RPT = st.D_MOB_RPT = 0;
    }
    XlsxSheet only()
    {
        // The workbook is read back from the last opened path; with none opened, an empty sheet is
        // returned so the cell comparison fails instead of reading an empty list.
        EXPECT_EQ(opened.size(), 1);
        expectOnlyWhereSaved();
        return opened.isEmpty() ? XlsxSheet{} : readXlsx(opened.last());
    }
};

TEST_F(SalesWorkbookTest, BillWiseWithEverySwitchOff)
{
    ASSERT_TRUE(BILL_WISE_EXCEL("01/04/2024", "03/04/2024", ""));
    Sheet s;
    s.titles("SALES REPORT FROM");
    s.headings({"SL", "BIL NO", "DATE", "PATIENT NAME", "AMOUNT"});
    // Bills in date order, then by reference value; the cancelled one adds nothing.
    s.row(6, {"#1", "1", " 01/04/2024", "ASHA", "#700"});
    s.row(7, {"#2", "2", " 01/04/2024", "BALA", "#100.5"});
    s.row(8, {"#3", "1", " 02/04/2024", "CHITRA", "#300"});
    s.row(9, {"#4", "2", " 02/04/2024", "DEV", "#0", "CANCELLED"});
    s.row(10, {"#5", "3", " 02/04/2024", "ESWAR", "#200"});
    s.row(11, {"#6", "1", " 03/04/2024", "FATIMA", "#300"});
    s.row(12, {"#7", "2", " 03/04/2024", "GANESH", "#500"});
    s.row(13, {"#8", "10", " 03/04/2024", "HARI", "#100"});
    s.emptyTotals(15);
    // 700 + 100.5 + 300 + 0 + 200 + 300 + 500 + 100 = 2200.5.
    s.num("E15", "2200.5", "arial", 12, true);
    expectCells(only(), s.cells);
    // The report range is also kept in dd-MMM-yyyy form.
    EXPECT_EQ(pv().RPT_FROM_DT, "01-Apr-2024");
    EXPECT_EQ(pv().RPT_TO_DT, "03-Apr-2024");
}

TEST_F(SalesWorkbookTest, BillWiseWithEverySwitchOn)
{
    Settings &st = settings();
    st.D_AGE_SEX_SALE = st.D_OTH_FLD_RPT = st.D_RPT_OUT = st.D_DR_SALES_RPT = st.D_DISCOUNT_RPT = st.D_CASH_RPT =
        st.D_SALES_PER_RPT = st.D_MOB_RPT = 1;
    // D_OTH_FLD gives the caption of the extra field's column, F here.
    st.D_OTH_FLD = "UHID";
    ASSERT_TRUE(BILL_WISE_EXCEL("01/04/2024", "03/04/2024", ""));
    Sheet s;
    s.titles("SALES REPORT FROM");
    s.headings({"SL", "BIL NO", "DATE", "PATIENT NAME", "AGE/SEX", "UHID", "AMOUNT", "TEST AMT_OUT", "DR. NAME",
                "DISCOUNT", "NET AMOUNT", "CASH REC.", "DUES", "SALES PERSON", "MOBILE NO"});
    // amount, outside, doctor, discount, net, paid, dues (net less paid and
    // every later collection of that bill number, to the paisa), sales person.
    const QStringList bills[] = {
        {"1", "1", "01/04/2024", "ASHA", "#700", "#500", "Dr. RAVI", "#12.5", "#687.5", "#600", "#87.5", "MEERA"},
        {"2", "2", "01/04/2024", "BALA", "#100.5", "#0", "Dr. SITA", "#0", "#100.5", "#100", "#0.5", " "},
        {"3", "1", "02/04/2024", "CHITRA", "#300", "#100", "Dr. RAVI", "#12.5", "#287.5", "#200", "#37.5", "GOPAL"},
        {"4", "2", "02/04/2024", "DEV", "#0", "#0", "Dr. SITA", "#0", "#0", "#0", "#0", "MEERA"},
        {"5", "3", "02/04/2024", "ESWAR", "#200", "#0", "Dr. RAVI", "#12.5", "#187.5", "#0", "#87.5", "MEERA"},
        {"6", "1", "03/04/2024", "FATIMA", "#300", "#0", "Dr. SITA", "#0", "#300", "#300", "#0", "GOPAL"},
        {"7", "2", "03/04/2024", "GANESH", "#500", "#500", "Dr. RAVI", "#0", "#500", "#250", "#250", " "},
        {"8", "10", "03/04/2024", "HARI", "#100", "#0", "Dr. SITA", "#0", "#100", "#100", "#0", "MEERA"},
    };
    int r = 6;
    for (const QStringList &b : bills) {
        s.row(r, {"#" + b[0], b[1], " " + b[2], b[3], "30 Yrs./F"});
        s.text(cellRef(r, 6), "U" + b[0]);   // written without a font
        QStringList rest = b.mid(4);
        // Mobile numbers come from the bill's SL: SL 1 gives "9800000011".
        rest << "98000000" + QString::number(10 + b[0].toInt());
        // Columns G to O hold amount, outside, doctor, discount, net, paid, dues, sales person and
        // mobile, so the cancelled mark lands in P.
        if (b[3] == "DEV")
            rest << "CANCELLED";
        s.row(r, rest, 7);
        ++r;
    }
    s.emptyTotals(15);
    // The age/sex column gets an empty arial 9 cell on the total row but no sum.
    s.text("E15", "", "arial", 9);
    // Sums of the rows above: outside 500 + 100 + 500 = 1100, discount 3 × 12.5 = 37.5, net 2200.5
    // − 37.5 = 2163, paid 1550, dues 87.5 + 0.5 + 37.5 + 87.5 + 250 = 463. For ESWAR the dues are
    // 187.5 net − 0 paid − 100 collected = 87.5.
    s.num("G15", "2200.5", "arial", 12, true);
    s.num("H15", "1100", "arial", 12, true);
    s.num("J15", "37.5", "arial", 12, true);
    s.num("K15", "2163", "arial", 12, true);
    s.num("L15", "1550", "arial", 12, true);
    s.num("M15", "463", "arial", 12, true);
    // Cash is 1550 paid plus the 250 collected, giving 1800.
    s.collections(17, "1800");
    expectCells(only(), s.cells);
}

TEST_F(SalesWorkbookTest, BillWiseOfOneUserListsEveryCollection)
{
    settings().D_DISCOUNT_RPT = 1;
    settings().D_CASH_RPT = 1;
    // Only ADMIN's four bills are listed, but the collection block still holds all three
    // collections, so cash is 1050 + 250 = 1300.
    ASSERT_TRUE(BILL_WISE_EXCEL("01/04/2024", "03/04/2024", "ADMIN"));
    Sheet s;
    s.titles("SALES REPORT FROM");
    s.text("H2", "USER NAME : ADMIN", "arial", 12, true);
    s.headings({"SL", "BIL NO", "DATE", "PATIENT NAME", "AMOUNT", "DISCOUNT", "NET AMOUNT", "CASH REC.", "DUES"});
    s.row(6, {"#1", "1", " 01/04/2024", "ASHA", "#700", "#12.5", "#687.5", "#600", "#87.5"});
    s.row(7, {"#2", "1", " 02/04/2024", "CHITRA", "#300", "#12.5", "#287.5", "#200", "#37.5"});
    s.row(8, {"#3", "3", " 02/04/2024", "ESWAR", "#200", "#12.5", "#187.5", "#0", "#87.5"});
    s.row(9, {"#4", "2", " 03/04/2024", "GANESH", "#500", "#0", "#500", "#250", "#250"});
    s.emptyTotals(11);
    s.num("E11", "1700", "arial", 12, true);
    s.num("F11", "37.5", "arial", 12, true);
    // Net is 1700 − 37.5 = 1662.5; dues drop to 462.5 because BALA's 0.5 is not in this user's
    // bills.
    s.num("G11", "1662.5", "arial", 12, true);
    s.num("H11", "1050", "arial", 12, true);
    s.num("I11", "462.5", "arial", 12, true);
    s.collections(13, "1300");
    expectCells(only(), s.cells);
}

TEST_F(SalesWorkbookTest, BillAndItemWithoutOutsideColumn)
{
    // A sales person of two spaces still lets all eight bills through.
    ASSERT_TRUE(BILL_ITEM_EXCEL("01/04/2024", "03/04/2024", "", "  "));
    Sheet s;
    s.titles("SALES REPORT BILL & ITEM WISE FROM");
    s.headings({"SL", "BIL NO", "DATE", "PATIENT NAME", "TEST NAME", "AMOUNT", "", "DISCOUNT", "NET AMOUNT",
                "CASH REC.", "DUES", "SALES PERSON"});
    // Item rows start on row 5. A bill's first line carries SL, reference, date and patient; each
    // further line fills only E and F, and a bold TOTAL row from E carries amount, doctor under
    // the blank G heading, discount, net, cash, dues and sales person.
    s.row(5, {"#1", "1", " 01/04/2024", "ASHA", "HAEMOGRAM", "#200"});
    s.row(6, {"LIPID PROFILE", "#500"}, 5);
    s.row(7, {"TOTAL", "#700", "Dr. RAVI", "#12.5", "#687.5", "#600", "#87.5", "MEERA"}, 5, 9, true);
    s.row(8, {"#2", "2", " 01/04/2024", "BALA", "GLUCOSE", "#100.5"});
    s.row(9, {"TOTAL", "#100.5", "Dr. SITA", "#0", "#100.5", "#100", "#0.5", " "}, 5, 9, true);
    s.row(10, {"#3", "1", " 02/04/2024", "CHITRA", "HAEMOGRAM", "#200"});
    s.row(11, {"GLUCOSE", "#100"}, 5);
    s.row(12, {"TOTAL", "#300", "Dr. RAVI", "#12.5", "#287.5", "#200", "#37.5", "GOPAL"}, 5, 9, true);
    s.row(13, {"#4", "2", " 02/04/2024", "DEV", "LIPID PROFILE", "#0"});
    s.row(14, {"TOTAL", "#0", "Dr. SITA", "#0", "#0", "#0", "#0", "MEERA", "CANCELLED"}, 5, 9, true);
    s.row(15, {"#5", "3", " 02/04/2024", "ESWAR", "HAEMOGRAM", "#200"});
    s.row(16, {"TOTAL", "#200", "Dr. RAVI", "#12.5", "#187.5", "#0", "#87.5", "MEERA"}, 5, 9, true);
    s.row(17, {"#6", "1", " 03/04/2024", "FATIMA", "HAEMOGRAM", "#200"});
    s.row(18, {"GLUCOSE", "#100"}, 5);
    s.row(19, {"TOTAL", "#300", "Dr. SITA", "#0", "#300", "#300", "#0", "GOPAL"}, 5, 9, true);
    s.row(20, {"#7", "2", " 03/04/2024", "GANESH", "LIPID PROFILE", "#500"});
    s.row(21, {"TOTAL", "#500", "Dr. RAVI", "#0", "#500", "#250", "#250", " "}, 5, 9, true);
    s.row(22, {"#8", "10", " 03/04/2024", "HARI", "GLUCOSE", "#100"});
    s.row(23, {"TOTAL", "#100", "Dr. SITA", "#0", "#100", "#100", "#0", "MEERA"}, 5, 9, true);
    s.emptyTotals(25);
    // G25, under the blank heading, gets no grand total.
    s.row(25, {"#2200.5", "~", "#37.5", "#2163", "#1550", "#463"}, 6, 12, true);
    s.collections(27, "1800");
    expectCells(only(), s.cells);
}

TEST_F(SalesWorkbookTest, BillAndItemOfOneDoctorAndSalesPersonWithOutsideColumn)
{
    settings().D_RPT_OUT = 1;
    ASSERT_TRUE(BILL_ITEM_EXCEL("01/04/2024", "03/04/2024", "Dr. RAVI", "MEERA"));
    Sheet s;
    s.titles("SALES REPORT BILL & ITEM WISE FROM");
    s.headings({"SL", "BIL NO", "DATE", "PATIENT NAME", "TEST NAME", "AMOUNT", "", "DISCOUNT", "NET AMOUNT",
                "TEST AMT OUT", "CASH REC.", "DUES", "SALES PERSON"});
    s.row(5, {"#1", "1", " 01/04/2024", "ASHA", "HAEMOGRAM", "#200"});
    // With D_RPT_OUT on, the outside line's amount also goes in J, the TEST AMT OUT column, on
    // that line's own row.
    s.row(6, {"LIPID PROFILE", "#500", "~", "~", "~", "#500"}, 5);
    s.row(7, {"TOTAL", "#700", "Dr. RAVI", "#12.5", "#687.5", "#500", "#600", "#87.5", "MEERA"}, 5, 9, true);
    s.row(8, {"#2", "3", " 02/04/2024", "ESWAR", "HAEMOGRAM", "#200"});
    s.row(9, {"TOTAL", "#200", "Dr. RAVI", "#12.5", "#187.5", "#0", "#0", "#87.5", "MEERA"}, 5, 9, true);
    s.emptyTotals(11);
    // 700 + 200 = 900, 12.5 × 2 = 25, 900 − 25 = 875, outside 500, cash 600 and dues 87.5 × 2 =
    // 175; cash with collections is 600 + 250 = 850.
    s.row(11, {"#900", "~", "#25", "#875", "#500", "#600", "#175"}, 6, 12, true);
    s.collections(13, "850");
    expectCells(only(), s.cells);
}

TEST_F(SalesWorkbookTest, BillAndItemFiltersAlone)
{
    struct Case {
        QString doctor, salesPerson;
        QStringList patients;
        QString grandAmount;
    };
    const Case cases[] = {
        {"Dr. SITA", "", {"BALA", "DEV", "FATIMA", "HARI"}, "500.5"},
        {"", "GOPAL", {"CHITRA", "FATIMA"}, "600"},
        {"Dr. O'BRIEN", "", {}, ""},   // a quote is a value like any other
    };
    for (const Case &c : cases) {
        // Clearing both lists each case lets only() and the message check see this case alone.
        opened.clear();
        responder.clear();
        const bool written = BILL_ITEM_EXCEL("01/04/2024", "03/04/2024", c.doctor, c.salesPerson);
        // A filter matching no bill must fail with the single "NO DATA FOUND" message and open no
        // workbook.
        if (c.patients.isEmpty()) {
            EXPECT_FALSE(written);
            EXPECT_EQ(responder.messages, QStringList{"NO DATA FOUND"});
            EXPECT_TRUE(opened.isEmpty());
            continue;
        }
        const XlsxSheet sheet = only();
        QStringList patients;
        int grandRow = 0;
        // Scans column D from row 5 until "GRAND TOTAL" or row 39, collecting patient names, which
        // appear only on each bill's first row.
        for (int r = 5; r < 40 && grandRow == 0; ++r) {
            if (sheet.text(cellRef(r, 4)) == "GRAND TOTAL")
                grandRow = r;
            else if (!sheet.text(cellRef(r, 4)).isEmpty())
                patients << sheet.text(cellRef(r, 4));
        }
        EXPECT_EQ(patients, c.patients) << c.doctor.toStdString();
        EXPECT_EQ(sheet.text(cellRef(grandRow, 6)), c.grandAmount);
    }
}

// Bills read without their lines carry the same heading values and sums as
// bills made from their lines (cancelled, outside and Null sales person).
TEST_F(SalesWorkbookTest, BillsWithoutLinesMatchBillsMadeFromLines)
{
    sales::LineFilter f;
    f.from = QDate(2024, 4, 1);
    f.to = QDate(2024, 4, 3);
    // Collects the bills forEachBill hands over, in the order it hands them, with lines either
    // kept or left out.
    auto read = [&](sales::BillLines lines) {
        std::vector<sales::Bill> bills;
        QString error;
        EXPECT_TRUE(sales::forEachBill(f, [&](const sales::Bill &b) { bills.push_back(b); }, &error, lines))
            << error.toStdString();
        return bills;
    };
    const std::vector<sales::Bill> kept = read(sales::BillLines::Kept), left = read(sales::BillLines::Left);
    ASSERT_EQ(kept.size(), fixtureBills().size());
    ASSERT_EQ(left.size(), kept.size());
    // Bills are compared by position, so both modes must give the bills in the same order.
    for (size_t i = 0; i < kept.size(); ++i) {
        const sales::Bill &a = kept[i], &b = left[i];
        SCOPED_TRACE(a.billNo);
        EXPECT_EQ(b.billNo, a.billNo);
        EXPECT_EQ(QStringList({b.dref, b.billDate, b.name, b.ageSex, b.mobile, b.uhid, b.doctor, b.salesPerson,
                               b.remark}),
                  QStringList({a.dref, a.billDate, a.name, a.ageSex, a.mobile, a.uhid, a.doctor, a.salesPerson,
                               a.remark}));
        EXPECT_EQ(b.cancelled, a.cancelled);
        EXPECT_EQ(std::vector<int64_t>({b.amount, b.outside, b.discount, b.payment}),
                  std::vector<int64_t>({a.amount, a.outside, a.discount, a.payment}));
        EXPECT_TRUE(b.lines.empty());
        EXPECT_FALSE(a.lines.empty());
    }
    // A Null sales person reads back as one space, the " " the sheets show.
    EXPECT_EQ(left[1].salesPerson, " ");     // Null
    EXPECT_EQ(left[0].ageSex, "30 Yrs./F");
    EXPECT_EQ(left[3].amount, 0);            // cancelled
    // Amounts are in paise: ASHA's 500 rupee outside line is 50000.
    EXPECT_EQ(left[0].outside, 50000);       // paise of the outside line
}

TEST_F(SalesWorkbookTest, EmptyRangeAndBadDatesWriteNothing)
{
    struct Case {
        QString from, to, message;
    };
    // 31/02/2024 is not a real date, and the second blank-mask case has an empty "to" date; both
    // give the date message before any data is read.
    const Case cases[] = {
        {"01/01/2023", "31/01/2023", "NO DATA FOUND"},
        {"31/02/2024", "03/04/2024", "DATE IS NOT CORRECT"},
        {"01/04/2024", "  /  /    ", "DATE IS NOT CORRECT"},
    };
    for (const Case &c : cases) {
        for (int which = 0; which < 2; ++which) {
            responder.clear();
            // Each case runs through both exports, clearing the messages before each run so
            // exactly one message is expected.
            const bool written = which == 0 ? BILL_WISE_EXCEL(c.from, c.to, "")
                                            : BILL_ITEM_EXCEL(c.from, c.to, "", "");
            EXPECT_FALSE(written);
            EXPECT_EQ(responder.messages, QStringList{c.message}) << c.from.toStdString();
        }
    }
    EXPECT_TRUE(opened.isEmpty());
    // No run wrote a workbook file into the output folder.
    EXPECT_TRUE(QDir(m_out.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(SalesWorkbookTest, ClearExcelSheetOpensABlankSheet)
{
    ASSERT_TRUE(CLEAR_EXCEL_SHEET());
    const XlsxSheet sheet = only();
    // A1 to F200 is 200 rows × 6 columns = 1200 cells, so G1 and A201 must be absent.
    EXPECT_EQ(sheet.cells.size(), 1200);
    for (const QString &ref : {QString("A1"), QString("F200"), QString("C100")}) {
        EXPECT_EQ(sheet.text(ref), "");
        EXPECT_EQ(sheet.cells.value(ref).fontName, "arial");
        EXPECT_EQ(sheet.cells.value(ref).fontSize, 10);
    }
    EXPECT_FALSE(sheet.has("G1"));
    EXPECT_FALSE(sheet.has("A201"));
}

TEST(SalesMoney, RoundingAndCut)
{
    EXPECT_EQ(dues::wholeRupees(3750), 38);    // 37.5 to even
    // Half-rupee amounts go to the even rupee: 36.5 gives 36, −87.5 gives −88 and 98.5 gives 98.
    EXPECT_EQ(dues::wholeRupees(3650), 36);
    EXPECT_EQ(dues::wholeRupees(-8750), -88);
    EXPECT_EQ(dues::wholeRupees(9850), 98);
    // 10 percent of 123400 paise is 12340 paise; 123400 − 12340 = 111060 paise prints as "1110.6",
    // with the trailing zero and a whole number's decimal point dropped.
    EXPECT_EQ(percentOf(123400, 10), 12340);
    EXPECT_EQ(generalNumber(fromPaise(123400 - 12340)), "1110.6");
    EXPECT_EQ(generalNumber(1500), "1500");
    EXPECT_EQ(generalNumber(12.5), "12.5");
}

TEST_F(SalesWorkbookTest, EmptyAmountsCountZeroAndNeverEmptyATotal)
{
    settings().D_DISCOUNT_RPT = 1;
    settings().D_CASH_RPT = 1;
    // A Double-typed QVariant with no value, written as a Null AMOUNT.
    const QVariant none(QMetaType(QMetaType::Double));
    for (const QVariantList &line : std::vector<QVariantList>{{20, 1, "UREA", 150.0}, {20, 2, "GLUCOSE", none}}) {
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, AMOUNT, DREF, DISCOUNT, PAYMENT) "
                             "VALUES (?, '2024-06-01', 'IVAN', ?, ?, ?, '1', NULL, NULL)",
                             line));
    }
    // A collection for bill 20 with no amount, which must still be listed and count as 0.
    receipt(20, "1", "2024-06-01", "IVAN", QVariant(QMetaType(QMetaType::Double)));
    ASSERT_TRUE(BILL_WISE_EXCEL("01/06/2024", "01/06/2024", ""));
    Sheet s;
    s.text("D1", "LAB", "arial", 14, true);
    s.text("C2", "SALES REPORT FROM 01/06/2024 TO 01/06/2024", "arial", 12, true);
    s.headings({"SL", "BIL NO", "DATE", "PATIENT NAME", "AMOUNT", "DISCOUNT", "NET AMOUNT", "CASH REC.", "DUES"});
    s.row(6, {"#1", "1", " 01/06/2024", "IVAN", "#150", "#0", "#150", "#0", "#150"});
    s.emptyTotals(8);
    s.row(8, {"#150", "#0", "#150", "#0", "#150"}, 5, 12, true);
    // Laid out as collections(10, …) would be, but with one row and zero totals, since that
    // helper's rows are fixed.
    s.text("C10", "DUES COLLECTION FROM 01/06/2024 TO 01/06/2024", "arial", 12, true);
    s.num("A12", "1", "arial", 10);
    s.text("B12", "1", "arial", 10);
    s.text("C12", "01/06/2024", "arial", 10);
    s.text("D12", "IVAN", "arial", 10);
    s.num("I12", "0", "arial", 12);
    s.text("F14", "TOTAL DUES COLLECTION", "arial", 10, true);
    s.num("I14", "0", "arial", 12, true);
    s.text("F16", "TOTAL CASH(SALE+DUE COLLECTION)", "arial", 10, true);
    s.num("I16", "0", "arial", 12, true);
    expectCells(only(), s.cells);
}

// Numbers and texts written straight to a streamed book give the cells the
// same values written as cells give, in a held book and in a streamed one;
// cells held for a row still come before the row's straight cells.
TEST_F(SalesWorkbookTest, CellsWrittenStraightMatchCellsWrittenAsValues)
{
    wb::Definition d;
    wb::defineTemplate("STRAIGHT.xlsx", d);
    const wb::CellFont small = wb::font("arial", 9, "normal");
    const wb::CellFont bold = wb::font("arial", 12, "BOLD");
    // A name with accented letters checks that non-ASCII text comes back unchanged in every mode.
    const QString name = QStringLiteral("S\u00C9NA R\u00C0O");   // not ASCII
    auto write = [&](wb::Workbook &book, bool straight) {
        const wb::Style data = book.style(small), heavy = book.style(bold);
        book.setCell(2, 3, "TITLE", bold);
        for (int r = 4; r <= 6; ++r) {
            if (straight) {
                book.setNumber(r, 1, r - 3, data);
                book.setText(r, 2, name, data);
                // An empty text still makes a cell: the book has 1 title + 3 rows × 4 cells + 1
                // total = 14.
                book.setText(r, 3, QString(), data);
                book.setNumber(r, 4, 1234.5 * r, heavy);
            } else {
                book.setCell(r, 1, r - 3, data);
                book.setCell(r, 2, name, data);
                book.setCell(r, 3, QString(), data);
                book.setCell(r, 4, 1234.5 * r, heavy);
            }
        }
        book.setCell(8, 4, "GRAND TOTAL", bold);
    };
    std::vector<XlsxSheet> sheets;
    // Sheet 0, held with setCell, is the baseline the other three are compared against.
    for (const auto &[mode, straight] : {std::pair{wb::Workbook::Held, false}, {wb::Workbook::Streamed, false},
                                         {wb::Workbook::Streamed, true}, {wb::Workbook::Held, true}}) {
        wb::Workbook book("STRAIGHT.xlsx", mode);
        write(book, straight);
        QString path, error;
        ASSERT_TRUE(book.save(&path, &error)) << error.toStdString();
        sheets.push_back(readXlsx(path));
        ASSERT_TRUE(sheets.back().ok) << sheets.back().error.toStdString();
    }
    EXPECT_EQ(sheets[0].text("B4"), name);
    // D5 is 1234.5 × 5 = 6172.5, stored as a number.
    EXPECT_EQ(sheets[0].text("D5"), "6172.5");
    EXPECT_TRUE(sheets[0].cells.value("D5").isNumber);
    EXPECT_EQ(sheets[0].cells.size(), 14);
    for (size_t i = 1; i < sheets.size(); ++i) {
        SCOPED_TRACE(i);
        // Every book must hold the same cell references; text, number flag, size and bold are
        // compared, but the font name is not.
        ASSERT_EQ(sheets[i].cells.keys(), sheets[0].cells.keys());
        for (const QString &ref : sheets[0].cells.keys()) {
            const XlsxCell a = sheets[0].cells.value(ref), b = sheets[i].cells.value(ref);
            EXPECT_EQ(b.text, a.text) << ref.toStdString();
            EXPECT_EQ(b.isNumber, a.isNumber) << ref.toStdString();
            EXPECT_EQ(b.fontSize, a.fontSize) << ref.toStdString();
            EXPECT_EQ(b.bold, a.bold) << ref.toStdString();
        }
    }
    {
        // Straight cells keep the order rule: an earlier row is a fault.
        wb::Workbook book("STRAIGHT.xlsx", wb::Workbook::Streamed);
        const wb::Style data = book.style(small);
        // The held row 3 cell comes before row 5 and is accepted; only the straight write to row 4
        // after row 5 fails.
        book.setCell(3, 1, "held");
        book.setNumber(5, 1, 1, data);
        book.setText(4, 1, u"late", data);
        QString path, error;
        EXPECT_FALSE(book.save(&path, &error));
        EXPECT_EQ(error, "ROW 4 WRITTEN AFTER ROW 5");
    }
}

TEST_F(SalesWorkbookTest, AStreamedBookWritesItsRowsInOrderOrFailsAndLeavesNoFileUnsaved)
{
    wb::Definition d;
    wb::defineTemplate("STREAM.xlsx", d);
    {
        wb::Workbook book("STREAM.xlsx", wb::Workbook::Streamed);
        const wb::Style bold = book.style(wb::font("arial", 12, "BOLD"));
        book.setCell(1, 2, "TITLE", bold);
        // cell() and lastRow() read back values already written to the streamed book.
        book.setCell(3, 1, 42);
        book.setCell(3, 3, "x");
        // setFont on a cell of the current row still changes it, so C3 is saved at size 9.
        book.setFont(3, 3, wb::font("arial", 9, "normal"));
        EXPECT_EQ(book.cell(3, 1).toInt(), 42);
        EXPECT_EQ(book.lastRow(), 3);
        QString path, error;
        ASSERT_TRUE(book.save(&path, &error)) << error.toStdString();
        const XlsxSheet sheet = readXlsx(path);
        EXPECT_EQ(sheet.text("B1"), "TITLE");
        EXPECT_TRUE(sheet.cells.value("B1").bold);
        EXPECT_EQ(sheet.cells.value("B1").fontSize, 12);
        EXPECT_EQ(sheet.text("A3"), "42");
        EXPECT_EQ(sheet.cells.value("C3").fontSize, 9);
        // Only B1, A3 and C3 were written, so nothing else appears in the sheet.
        EXPECT_EQ(sheet.cells.size(), 3);
    }
    {
        // A row written after a later one is a fault, told by save.
        wb::Workbook book("STREAM.xlsx", wb::Workbook::Streamed);
        book.setCell(5, 1, "later");
        book.setCell(6, 1, "row 5 is in the file");
        // The message names row 5, not row 6, though row 6 was written last.
        book.setCell(2, 1, "earlier");
        QString path, error;
        EXPECT_FALSE(book.save(&path, &error));
        EXPECT_EQ(error, "ROW 2 WRITTEN AFTER ROW 5");
    }
    {
        wb::Workbook book("STREAM.xlsx", wb::Workbook::Streamed);
        // The book goes out of scope without save.
        book.setCell(1, 1, "never saved");
    }
    // Only the first block's save may leave a STREAM file; the failed save and the unsaved book
    // must leave none.
    EXPECT_TRUE(QDir(m_out.path()).entryList(QDir::Files).filter("STREAM").size() == 1)
        << QDir(m_out.path()).entryList(QDir::Files).join(' ').toStdString();
}
