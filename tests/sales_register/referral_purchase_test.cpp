/*
 * Checks the doctor-wise, company-wise, purchase and profit-and-loss workbooks of the sales
 * register against the shared fixture, cell by cell, including font, size, weight and number type.
 * Each test calls a report function, then only() requires one captured workbook and the single
 * save message before reading it back. Tests that run a report twice clear opened in between.
 * Cells builds the expected table, and expectCells fails on any cell missing from the sheet or
 * absent from the table. Refusal cases check the message and that nothing reaches the output
 * folder, and the last test drives the FRMSLR screen by keys and clicks.
 */
#include "sales_fixture.h"

#include "common/quick_date.h"
#include "sales/purchase_workbooks.h"
#include "sales/referral_workbooks.h"
#include "sales/sale_register.h"
#include "support/keys.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace sales;

namespace {

// Rows of cells: "#" before a value makes it a number, "~" skips a column.
struct Cells {
    std::vector<ExpectedCell> cells;
    void add(const QString &ref, const QString &v, const QString &font, double size, bool bold)
    {
        // "#687.5" becomes the text "687.5" with number set, which expectCells then compares as a
        // double.
        if (v.startsWith('#'))
            cells.push_back({ref, v.mid(1), font, size, bold, true});
        else
            cells.push_back({ref, v, font, size, bold, false});
    }
    void row(int r, const QStringList &values, int firstCol = 1, double size = 9, bool bold = false,
             const QString &font = "arial")
    {
        int c = firstCol;
        for (const QString &v : values) {
            // "~" still advances c, so later values keep their columns; an empty string is not
            // skipped and expects a written empty cell.
            if (v != "~")
                add(cellRef(r, c), v, font, size, bold);
            ++c;
        }
    }
    // Header rows use "Arial" at 10 pt while data rows use "arial" at 9; expectCells compares the
    // name exactly, so the case matters.
    void plain(int r, const QStringList &values) { row(r, values, 1, 10, false, "Arial"); }
    void titles(const QString &title)
    {
        // D1 is the company name set in SalesTest::SetUp; C2 carries a fixed range, so every test
        // using titles must run 01/04/2024 to 03/04/2024.
        add("D1", "LAB", "arial", 14, true);
        add("C2", title + " 01/04/2024 TO 03/04/2024", "arial", 12, true);
    }
    void grandTotal(int r, int col, const QString &total)
    {
        // The report writes blank cells in columns 1 to 3, which would otherwise count as extra
        // cells.
        row(r, {"", "", ""}, 1, 12);
        add(cellRef(r, 4), "GRAND TOTAL", "arial", 12, true);
        add(cellRef(r, col), total, "arial", 12, true);
    }
};

} // namespace

class ReferralPurchaseTest : public SalesTest {
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        insertFixture();
        insertPurchases();
        // Set after the inserts; only the first test turns the outside column on.
        settings().D_RPT_OUT = 0;
    }
    XlsxSheet only()
    {
        // EXPECT rather than ASSERT, so with nothing opened a default sheet is still returned and
        // the cell mismatches get reported.
        EXPECT_EQ(opened.size(), 1);
        expectOnlyWhereSaved();
        return opened.isEmpty() ? XlsxSheet{} : readXlsx(opened.last());
    }
};

TEST_F(ReferralPurchaseTest, DoctorWiseWithOutsideColumnAndCut)
{
    // Adds column 8 per bill with the OUTSIDE part, for example ASHA's 500 LIPID PROFILE.
    settings().D_RPT_OUT = 1;
    ASSERT_TRUE(DR_SALE("01/04/2024", "03/04/2024", "Dr. RAVI", "", 10));
    Cells s;
    s.titles("DOCTOR WISE SALES REPORT FROM");
    s.add("C4", "DOCTOR NAME Dr. RAVI", "arial", 10, true);
    s.add("G4", "", "Arial", 10, false);
    s.plain(6, {"SL", "REF. NO", "DATE", "PAITENT NAME", "MOBILE NO", "AMOUNT", "TEST DETAILS"});
    // One row per bill: the two bills of reference 1 stay apart.
    s.row(8, {"#1", "1", " 01/04/2024", "ASHA", "9800000011", "#687.5", "TESTS 1", "#500"});
    // Amounts are after discount: ASHA 200 + 500 - 12.5 = 687.5, CHITRA 200 + 100 - 12.5 = 287.5.
    s.row(9, {"#2", "1", " 02/04/2024", "CHITRA", "9800000013", "#287.5", "TESTS 3", "#100"});
    s.row(10, {"#3", "3", " 02/04/2024", "ESWAR", "9800000015", "#187.5", "TESTS 5", "#0"});
    s.row(11, {"#4", "2", " 03/04/2024", "GANESH", "9800000017", "#500", "TESTS 7", "#500"});
    s.grandTotal(13, 6, "#1662.5");
    // The cut is the grand total times the percent passed to DR_SALE: 1662.5 * 10 / 100 = 166.25.
    s.row(15, {"CUT @ ", "10 % ", "166.25"}, 4, 12, true);
    expectCells(only(), s.cells);
    // The from date is also kept in the process values in dd-MMM-yyyy form.
    EXPECT_EQ(pv().RPT_FROM_DT, "01-Apr-2024");
}

TEST_F(ReferralPurchaseTest, DoctorWiseCancelledBillCountsNothing)
{
    ASSERT_TRUE(DR_SALE("01/04/2024", "03/04/2024", "Dr. SITA", "", 7.5));
    Cells s;
    s.titles("DOCTOR WISE SALES REPORT FROM");
    s.add("C4", "DOCTOR NAME Dr. SITA", "arial", 10, true);
    s.add("G4", "", "Arial", 10, false);
    s.plain(6, {"SL", "REF. NO", "DATE", "PAITENT NAME", "MOBILE NO", "AMOUNT", "TEST DETAILS"});
    s.row(8, {"#1", "2", " 01/04/2024", "BALA", "9800000012", "#100.5", "TESTS 2"});
    // With D_RPT_OUT at 0, column 8 holds the remark: DEV's cancelled 500 is shown as 0 and marked
    // CANCELLED.
    s.row(9, {"#2", "2", " 02/04/2024", "DEV", "9800000014", "#0", "TESTS 4", "CANCELLED"});
    s.row(10, {"#3", "1", " 03/04/2024", "FATIMA", "9800000016", "#300", "TESTS 6"});
    s.row(11, {"#4", "10", " 03/04/2024", "HARI", "9800000018", "#100", "TESTS 8"});
    s.grandTotal(13, 6, "#500.5");
    // 500.5 * 7.5 / 100 = 37.5375, written rounded to 37.54.
    s.row(15, {"CUT @ ", "7.5 % ", "37.54"}, 4, 12, true);
    expectCells(only(), s.cells);
}

TEST_F(ReferralPurchaseTest, DoctorWiseFilters)
{
    struct Case {
        QString doctor, sales;
        QStringList patients;
        QString total, marketedBy;
    };
    // MEERA alone gives 687.5 + 0 + 187.5 + 100 = 975; with Dr. RAVI as well, only ASHA and ESWAR
    // remain, for 875; blank boxes select all eight bills for 2163 while G4 keeps the blanks as
    // typed.
    const Case cases[] = {
        {"", "MEERA", {"ASHA", "DEV", "ESWAR", "HARI"}, "975", "MARKETED BY MEERA"},
        {"Dr. RAVI", "MEERA", {"ASHA", "ESWAR"}, "875", "MARKETED BY MEERA"},
        {"  ", "  ", {"ASHA", "BALA", "CHITRA", "DEV", "ESWAR", "FATIMA", "GANESH", "HARI"}, "2163",
         "MARKETED BY   "},
    };
    for (const Case &c : cases) {
        // Cleared so only() sees just this run's workbook.
        opened.clear();
        ASSERT_TRUE(DR_SALE("01/04/2024", "03/04/2024", c.doctor, c.sales, 0));
        const XlsxSheet sheet = only();
        QStringList patients;
        // Stops at the first empty name cell, the blank row before the grand total.
        for (int r = 8; !sheet.text(cellRef(r, 4)).isEmpty(); ++r)
            patients << sheet.text(cellRef(r, 4));
        EXPECT_EQ(patients, c.patients);
        const int n = int(patients.size());
        // Bills fill rows 8 to 7+n, then one blank row and the total at 9+n, with the cut line two
        // rows later at 11+n.
        EXPECT_EQ(sheet.text(cellRef(9 + n, 6)), c.total);
        EXPECT_EQ(sheet.text("G4"), c.marketedBy);
        EXPECT_EQ(sheet.text(cellRef(11 + n, 5)), "0 % ");
        EXPECT_EQ(sheet.text(cellRef(11 + n, 6)), "0");
    }
}

TEST_F(ReferralPurchaseTest, CompanyWiseProposals)
{
    ASSERT_TRUE(D_LIC_SALE("01/04/2024", "03/04/2024", "Dr. SITA", ""));
    Cells s;
    s.titles("COMPANY WISE SALES REPORT FROM");
    s.add("C4", "COMPANY NAME Dr. SITA", "arial", 10, true);
    s.add("G4", "", "Arial", 10, false);
    s.plain(6, {"SL", "APP. DATE", "MED. DATE", "CLIENT NAME", "PERPOSAL NO", "AMOUNT"});
    // Bill 2 has no M_DT, so its medical date cell holds a single blank; the proposal column shows
    // each bill's DMBN value.
    s.row(8, {"#1", " 01/04/2024", " ", "BALA", "9800000012", "#100.5"});   // no medical date
    s.row(9, {"#2", " 02/04/2024", " 02/04/2024", "DEV", "9800000014", "#0", "CANCELLED"});
    s.row(10, {"#3", " 03/04/2024", " 03/04/2024", "FATIMA", "9800000016", "#300"});
    s.row(11, {"#4", " 03/04/2024", " 03/04/2024", "HARI", "9800000018", "#100"});
    s.grandTotal(13, 6, "#500.5");
    expectCells(only(), s.cells);

    // An empty company box filters nothing: the party's bills of any doctor.
    opened.clear();
    // GOPAL's bills are CHITRA 287.5 and FATIMA 300, so the total is 587.5 at F11, row 9 + 2.
    ASSERT_TRUE(D_LIC_SALE("01/04/2024", "03/04/2024", "", "GOPAL"));
    const XlsxSheet party = only();
    EXPECT_EQ(party.text("G4"), "PARTY GOPAL");
    EXPECT_EQ(party.text("D8"), "CHITRA");
    EXPECT_EQ(party.text("D9"), "FATIMA");
    EXPECT_EQ(party.text("F11"), "587.5");
}

TEST_F(ReferralPurchaseTest, RefusalsWriteNothing)
{
    struct Case {
        bool company;
        QString from, doctor, sales, message;
    };
    const Case cases[] = {
        {false, "01/04/2024", "", "", "DOCTOR/COMPANY NOT SELECTED "},
        {true, "01/04/2024", "", "", "DOCTOR/COMPANY NOT SELECTED "},
        {false, "04/04/2024", "Dr. RAVI", "", " NO DATA FOUND"},
        {true, "04/04/2024", "Dr. RAVI", "", " NO DATA FOUND"},
        {false, "99/04/2024", "Dr. RAVI", "", "DATE IS NOT CORRECT"},
    };
    for (const Case &c : cases) {
        responder.clear();
        // The 04/04 cases run to 05/04, past every bill; only the doctor-wise call gets the
        // impossible day 99.
        const QString to = c.from == "04/04/2024" ? "05/04/2024" : "03/04/2024";
        const bool written = c.company ? D_LIC_SALE(c.from, to, c.doctor, c.sales)
                                       : DR_SALE(c.from, to, c.doctor, c.sales, 10);
        EXPECT_FALSE(written);
        EXPECT_EQ(responder.messages, QStringList{c.message});
    }
    EXPECT_TRUE(opened.isEmpty());
    // A refused run leaves no file in the output folder, not just no opened workbook.
    EXPECT_TRUE(QDir(m_out.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ReferralPurchaseTest, PurchaseByBill)
{
    ASSERT_TRUE(PURCHASE_BY_BILL("01/04/2024", "03/04/2024"));
    Cells s;
    s.titles("PURCHASE/EXPENSE REPORT FROM");
    s.plain(4, {"SL", "BIL NO", "DATE", "PARTY/EXEPENCE  NAME", "AMOUNT"});
    // Date and party of each bill's last line.
    s.row(6, {"#1", "#1", " 01/04/2024", "MEDI SUPPLY", "#1373.95"});
    // Bill 2's lines are 800 on 02/04 as ELECTRICITY and 200 on 03/04 as ELECTRICITY BOARD; this
    // row takes the second line's date and party.
    s.row(7, {"#2", "#2", " 03/04/2024", "ELECTRICITY BOARD", "#1000"});
    // Bill 3's TIPS line has no amount, so its total is the 99.99 of SLIDES alone; bill 4, dated
    // 10/04, falls outside the range.
    s.row(8, {"#3", "#3", " 03/04/2024", "LAB MART", "#99.99"});
    s.grandTotal(10, 5, "#2473.94");
    expectCells(only(), s.cells);
}

TEST_F(ReferralPurchaseTest, PurchaseByItemAgreesWithByBill)
{
    ASSERT_TRUE(PURCHASE_BY_ITEM("01/04/2024", "03/04/2024"));
    Cells s;
    s.titles("PURCHASE/EXPENSE REPORT BILL & ITEM WISE FROM");
    s.plain(4, {"SL", "BIL NO", "DATE", "PARTY/EXPENSE NAME", "ITEM/PRODUCT NAME", "AMOUNT"});
    // The bill row takes its first line's date and party, unlike the by-bill report; later lines
    // fill only columns E and F, followed by a bold TOTAL row.
    s.row(5, {"#1", "#1", " 01/04/2024", "MEDI SUPPLY", "REAGENT A", "#1250.5"});
    s.row(6, {"GLOVES", "#123.45"}, 5);
    s.row(7, {"TOTAL", "#1373.95"}, 5, 9, true);
    s.row(8, {"#2", "#2", " 02/04/2024", "ELECTRICITY", "POWER", "#800"});
    s.row(9, {"POWER", "#200"}, 5);
    s.row(10, {"TOTAL", "#1000"}, 5, 9, true);
    // The line without an amount is written as the number 0.
    s.row(11, {"#3", "#3", " 03/04/2024", "LAB MART", "TIPS", "#0"});
    s.row(12, {"SLIDES", "#99.99"}, 5);
    s.row(13, {"TOTAL", "#99.99"}, 5, 9, true);
    s.grandTotal(15, 6, "#2473.94");
    expectCells(only(), s.cells);
    // SUM skips the NULL line, so the database agrees with both workbooks; 2473.94 is compared as
    // 247394 whole paise rather than as a double.
    const QVariant dbSum = readBack::scalar(db::File::Data,
                                      "SELECT SUM(AMOUNT) FROM PUR WHERE BILL_DT BETWEEN '2024-04-01' AND '2024-04-03'");
    EXPECT_EQ(toPaise(dbSum.toDouble()), 247394);
}

TEST_F(ReferralPurchaseTest, ProfitAndLoss)
{
    ASSERT_TRUE(PROFIT_AND_LOSS("01/04/2024", "03/04/2024"));
    Cells s;
    s.titles("PROFIT & LOSS STATEMENT FROM");
    // The cancelled bill's 500 is no sale.
    s.row(10, {"TOTAL SALE ", "#2200.5"}, 4, 12, true);
    s.row(11, {"TOTAL PURCHASE ", "#2473.94"}, 4, 12, true);
    // Dashed rules of 42 and 19 characters in columns D and E, at 10 pt Arial, not bold.
    s.row(12, {QString(42, '-'), QString(19, '-')}, 4, 10, false, "Arial");
    // 2200.5 - 2473.94 = -273.44; 2200.5 is the line amounts of the seven kept bills, 37.5 more
    // than the discounted 2163 of the doctor-wise list.
    s.row(13, {"DIFFRENCE", "#-273.44"}, 4, 12, true);
    s.row(14, {QString(42, '-'), QString(19, '-')}, 4, 10, false, "Arial");
    expectCells(only(), s.cells);

    // An empty range writes zeros; the purchase workbooks say there is nothing.
    opened.clear();
    ASSERT_TRUE(PROFIT_AND_LOSS("01/01/2023", "31/01/2023"));
    const XlsxSheet empty = only();
    EXPECT_EQ(empty.text("E10"), "0");
    EXPECT_EQ(empty.text("E11"), "0");
    EXPECT_EQ(empty.text("E13"), "0");
    opened.clear();
    // Unlike the doctor-wise refusal, this message has no leading blank.
    EXPECT_FALSE(PURCHASE_BY_BILL("01/01/2023", "31/01/2023"));
    EXPECT_FALSE(PURCHASE_BY_ITEM("01/01/2023", "31/01/2023"));
    EXPECT_EQ(responder.messages, QStringList({"NO DATA FOUND", "NO DATA FOUND"}));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ReferralPurchaseTest, OperatorTakesADoctorFromTheListAndGetsItsCut)
{
    settings().D_SLREG_DR = 1;
    // pickState is shared, so it is reset before the screen opens.
    sales::pickState() = sales::PickState{};
    FRMSLR *s = openScreen<FRMSLR>();
    s->TXTDT1->setText("01/04/2024");
    s->TXTDT2->setText("03/04/2024");
    pressEnter(s->TXTDT2);
    typeText(s->TXTINV, "s");
    pressKey(s->TXTINV, Qt::Key_Down);   // the list: the entry after SELF
    ASSERT_EQ(focused(), s->DLIST);
    // The row is chosen directly; its text confirms the list's order.
    s->DLIST->setCurrentRow(4);
    EXPECT_EQ(s->DLIST->currentItem()->text(), "SITA");
    pressEnter(s->DLIST);
    // The pick adds the DNMK salutation "Dr." to the name and moves focus to Command6.
    EXPECT_EQ(s->TXTINV->text(), "Dr. SITA");
    EXPECT_EQ(focused(), s->Command6);
    EXPECT_FALSE(s->Option4->isChecked());
    s->Command6->click();
    const XlsxSheet sheet = only();
    EXPECT_EQ(sheet.text("C4"), "DOCTOR NAME Dr. SITA");
    // 7.5 matches Dr. SITA's CPER in DNMK, not the 7 stored on her bills, and no percent was
    // typed.
    EXPECT_EQ(sheet.text("E15"), "7.5 % ");
    EXPECT_EQ(sheet.text("F15"), "37.54");

    // With SALES PERSON chosen the same button writes the company-wise list.
    opened.clear();
    // Checking Option4 makes the same button run the company-wise report with the same name box.
    s->Option4->setChecked(true);
    s->Command6->click();
    EXPECT_EQ(only().text("C4"), "COMPANY NAME Dr. SITA");
}
