/*
 * Checks the item-wise summary (ITCAL), the item details (ITCAL_D, itemDetailRows,
 * itemDetailReport) and the SaleListing grid. The fixture tests start from the shared sales
 * fixture with four company address lines set. Each report is rendered to PDF text, flattened with
 * squeeze and matched against expected strings in order. Messages raised during a run land in the
 * responder, which the tests clear before a call and compare after it.
 */
#include "report_text.h"
#include "sales_fixture.h"

#include "sales/item_reports.h"
#include "sales/sale_listing.h"
#include "support/render_pdf.h"
#include "support/text_order.h"

#include <QRegularExpression>

using namespace sales;

class ItemReportTest : public SalesTest {
protected:
    // The address lines are set after the fixture rows, and the details test relies on them: lines
    // two to four print, the first never does.
    void SetUp() override
    {
        SalesTest::SetUp();
        insertFixture();
        settings().D_COMP_AD1 = "FIRST LINE";
        settings().D_COMP_AD2 = "MAIN ROAD";
        settings().D_COMP_AD3 = "TOWN";
        settings().D_COMP_AD4 = "PH 123";
    }
};

TEST_F(ItemReportTest, SummaryCountsTestsAtCataloguePriceWithoutCancelledLines)
{
    std::unique_ptr<rpt::Report> rep;
    // The three-day range covers every fixture bill, so each catalogue test that sold appears.
    ITCAL("01/04/2024", "03/04/2024", &rep);
    ASSERT_TRUE(rep);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(rep->caption(), "ITEM WISE DETAILS");
    const PdfText pdf = renderPdfText(*rep, true);
    ASSERT_TRUE(pdf.error.isEmpty()) << pdf.error.toStdString();
    const QString text = squeeze(pdf.all());
    // The cancelled LIPID PROFILE line counts nothing; UREA did not sell.
    const QStringList expected = {"LAB",
                                  "ITEM WISE SALE DETAILS FROM 01/04/2024 TO 03/04/2024",
                                  "ITEM QTY RATE AMOUNT",
                                  "GLUCOSE 4.00 100.00 400.00",
                                  "HAEMOGRAM 4.00 200.00 800.00",
                                  "LIPID PROFILE 2.00 500.00 1,000.00",
                                  "------------ ----- ---- -----",
                                  "TOTAL ----- ---- 2,200.00",
                                  "TOTAL 2200"};
    // Each amount is quantity times catalogue rate, e.g. GLUCOSE 4 × 100.00 = 400.00; 400 + 800 +
    // 1,000 gives the grouped 2,200.00 and the plain TOTAL 2200 after it.
    expectEachInOrder(text, expected);
    EXPECT_FALSE(text.contains("UREA"));
    // The summary leaves its start date in pv() as dd-MMM-yyyy.
    EXPECT_EQ(pv().RPT_FROM_DT, "01-Apr-2024");
}

// A catalogue price may carry paise: each amount is the price times the
// quantity to the paisa, and the totals add them.
TEST_F(ItemReportTest, SummaryAmountsArePriceTimesQuantityToThePaisa)
{
    // 100.1 × 4 = 400.40, so both totals move by 0.40 to 2,200.40 with no rounding to whole
    // rupees.
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE BNMK SET PRICE = 100.1 WHERE TEST_NAME = 'GLUCOSE'"));
    std::unique_ptr<rpt::Report> rep;
    ITCAL("01/04/2024", "03/04/2024", &rep);
    ASSERT_TRUE(rep);
    const QString text = squeeze(renderPdfText(*rep, true).all());
    expectEachInOrder(text, {"GLUCOSE 4.00 100.10 400.40", "HAEMOGRAM 4.00 200.00 800.00",
                             "LIPID PROFILE 2.00 500.00 1,000.00", "TOTAL ----- ---- 2,200.40", "TOTAL 2200.40"});
}

TEST_F(ItemReportTest, SummaryAndDetailsMessages)
{
    struct Case {
        QString from, to;
        bool emptyCatalogue;
        QStringList messages;
        bool report;
    };
    // A range with no bills still yields a report with NO DATA FOUND; an impossible date (31
    // February) yields none; an empty catalogue adds TEST NOT FOUND before NO DATA FOUND.
    const Case cases[] = {
        {"01/01/2023", "31/01/2023", false, {"NO DATA FOUND"}, true},
        {"31/02/2024", "03/04/2024", false, {"DATE IS NOT CORRECT"}, false},
        {"01/04/2024", "03/04/2024", true, {"TEST NOT FOUND", "NO DATA FOUND"}, true},
    };
    for (const Case &c : cases) {
        // The deletion persists, which is why the empty-catalogue case comes last.
        if (c.emptyCatalogue)
            ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM BNMK"));
        responder.clear();
        std::unique_ptr<rpt::Report> rep;
        ITCAL(c.from, c.to, &rep);
        EXPECT_EQ(responder.messages, c.messages) << c.from.toStdString();
        EXPECT_EQ(bool(rep), c.report);
        if (rep)
            EXPECT_EQ(rep->control(5, "LBLTOT").caption(), "0");
        responder.clear();
        rep.reset();
        ITCAL_D(c.from, c.to, "", &rep);
        // ITCAL_D raises the same messages except TEST NOT FOUND, so mid(1) drops that first
        // message for the empty-catalogue case.
        EXPECT_EQ(responder.messages, c.messages.mid(c.emptyCatalogue ? 1 : 0));
        EXPECT_EQ(bool(rep), c.report);
    }
}

TEST_F(ItemReportTest, DetailsOfOneTestListEachLineUnderItsName)
{
    std::unique_ptr<rpt::Report> rep;
    ITCAL_D("01/04/2024", "03/04/2024", "LIPID PROFILE", &rep);
    ASSERT_TRUE(rep);
    EXPECT_TRUE(responder.messages.isEmpty());
    const PdfText pdf = renderPdfText(*rep, true);
    const QString text = squeeze(pdf.all());
    // Dates print as dd. MM. yy, and a cancelled bill's line shows CANCELLED after the doctor.
    const QStringList expected = {"LAB",
                                  "ITEM WISE SALE DETAILS FROM 01/04/2024 TO 03/04/2024",
                                  "MAIN ROAD", "TOWN", "PH 123",
                                  "REF. NO DATE PATIENT NAME DOCTOR NAME",
                                  "LIPID PROFILE",
                                  "1 01. 04. 24 ASHA Dr. RAVI",
                                  "2 02. 04. 24 DEV Dr. SITA CANCELLED",
                                  "2 03. 04. 24 GANESH Dr. RAVI"};
    expectEachInOrder(text, expected);
    EXPECT_FALSE(text.contains("FIRST LINE"));
    EXPECT_FALSE(text.contains("HAEMOGRAM"));
}

// Eleven LIPID PROFILE lines over two months: every sold line prints, under
// the one heading, in the details of that test.
TEST_F(ItemReportTest, DetailsOfATestPrintEverySoldLine)
{
    for (int i = 0; i < 11; ++i) {
        // Eleven bills five days apart from 1 May end on 20 June, so every one falls inside the
        // May-June range.
        const QDate day = QDate(2024, 5, 1).addDays(i * 5);
        insertBill({100 + i, db::isoDate(day), QString::number(i + 1), "PATIENT " + QString::number(i + 1), "ADMIN",
                    "Dr. RAVI", null(), {{"LIPID PROFILE", 500, "IN SIDE"}}, 0, 500, " ", 10});
    }
    std::unique_ptr<rpt::Report> rep;
    ITCAL_D("01/05/2024", "30/06/2024", "LIPID PROFILE", &rep);
    ASSERT_TRUE(rep);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    const QString text = squeeze(renderPdfText(*rep, true).all());
    // However many lines a test has, its name heads them only once.
    EXPECT_EQ(text.count("LIPID PROFILE"), 1) << text.toStdString();
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(text.contains(QString::number(i + 1) + " " + QDate(2024, 5, 1).addDays(i * 5).toString("dd. MM. yy")
                                  + " PATIENT " + QString::number(i + 1) + " Dr. RAVI"))
            << i << " " << text.toStdString();
}

TEST_F(ItemReportTest, DetailsOfEveryTestInNameOrder)
{
    std::vector<ItemDetailRow> rows;
    QString error;
    // An empty test name asks for the details of every test that sold on the day.
    ASSERT_TRUE(itemDetailRows(QDate(2024, 4, 2), QDate(2024, 4, 2), "", rows, &error)) << error.toStdString();
    const QString d10 = "----------", d50 = QString(50, '-');
    // Each test gives a heading row with its name, a dash row (10 and 50 dashes), its lines and a
    // closing dash row; a cancelled line's doctor gets two blanks and CANCELLED.
    const std::vector<QStringList> expected = {
        {"", "", "GLUCOSE", ""},          {d10, d10, d50, d50}, {"1", "2024-04-02", "CHITRA", "Dr. RAVI"},
        {d10, d10, d50, d50},             {"", "", "HAEMOGRAM", ""}, {d10, d10, d50, d50},
        {"1", "2024-04-02", "CHITRA", "Dr. RAVI"}, {"3", "2024-04-02", "ESWAR", "Dr. RAVI"}, {d10, d10, d50, d50},
        {"", "", "LIPID PROFILE", ""},    {d10, d10, d50, d50}, {"2", "2024-04-02", "DEV", "Dr. SITA  CANCELLED"},
        {d10, d10, d50, d50},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(QStringList({rows[i].refNo, rows[i].billDate, rows[i].name, rows[i].doctor}), expected[i]) << i;
}

TEST(SaleListing, RowsOfThreeLinesWithACut)
{
    std::vector<SaleLine> lines(3);
    const double amounts[] = {500, 300, 434};
    for (int i = 0; i < 3; ++i) {
        lines[i].dref = "5";
        lines[i].billDate = "2024-03-05";
        lines[i].name = "ASHA";
        lines[i].sl = i + 1;
        lines[i].item = "T" + QString::number(i);
        lines[i].qty = 1;
        // The grid shows rates as whole rupees: 150.5 as 150 and 151.5 as 152.
        lines[i].rate = i == 0 ? 150.5 : 151.5;
        lines[i].amount = toPaise(amounts[i]);
        lines[i].cper = 10;
    }
    SaleListing rows;
    rows.setLines(lines, " Dr. RAVI ");
    auto cell = [&](int r, int c) { return rows.text(r, c); };
    auto row = [&](int r) {
        QStringList out;
        for (int c = 0; c < 10; ++c)
            out << rows.text(r, c);
        return out;
    };
    // The doctor text is kept as passed, blanks included, at row 1 column 3.
    EXPECT_EQ(cell(1, 3), " Dr. RAVI ");
    EXPECT_EQ(row(3), QStringList({"3", "5", "05/03/2024", "ASHA", "1", "T0", "1", "150", "500", " "}));
    EXPECT_EQ(cell(4, 7), "152");
    // Lines fill rows 3 to 5; the sub total is 500 + 300 + 434 = 1234.
    EXPECT_EQ(cell(7, 7), "Sub Total");
    EXPECT_EQ(cell(7, 8), "1234");
    // The cut is each line's cper of 10 percent: 1234 × 0.10 = 123.4, so the TOTAL row holds 1234
    // − 123.4 = 1110.6 and END follows at row 12.
    EXPECT_EQ(cell(8, 7), "Cut %  10");
    EXPECT_EQ(cell(8, 8), "123.4");
    EXPECT_EQ(cell(11, 7), "TOTAL");
    EXPECT_EQ(cell(11, 8), "1110.6");
    EXPECT_EQ(cell(12, 1), "END");
    EXPECT_EQ(rows.lastRow(), 12);
    for (int r = 13; r < 20; ++r)
        EXPECT_EQ(row(r).mid(1), QStringList(9, QString())) << r;
    // The grid keeps its heading row and its row numbers.
    EXPECT_EQ(row(0), QStringList({"", "Ref No.", "Date", "Patient Name", "SL.", "Description", "Qty", "Rate",
                                   "Amount", ""}));
    // The grid always has 6000 rows, numbered in column 0, blank past lastRow.
    EXPECT_EQ(rows.rows(), 6000);
    EXPECT_EQ(cell(5999, 0), "5999");

    // No doctor chosen: the lines of every doctor take no referrer's cut.
    SaleListing all;
    // With no doctor chosen the cut is 0 % and the total equals the sub total, 1234.
    all.setLines(lines, "");
    EXPECT_EQ(all.text(8, 7), "Cut %  0");
    EXPECT_EQ(all.text(8, 8), "0");
    EXPECT_EQ(all.text(11, 8), "1234");

    // Every bill cancelled, its first line marked printed since: no sub
    // total and cut rows, every line shows the mark.
    for (SaleLine &l : lines) {
        l.remark = "CANCELLED";
        l.billCancelled = true;
    }
    // The first line's remark is the printed mark, yet billCancelled still shows it as CANCELLED.
    lines[0].remark = " (------ PRINTED ------) ";
    SaleListing cancelled;
    cancelled.setLines(lines, "");
    // Cancelled lines show amount 0, and without sub total and cut rows TOTAL comes straight at
    // row 8, END at 9.
    EXPECT_EQ(cancelled.text(3, 8), "0");
    EXPECT_EQ(cancelled.text(3, 9), "CANCELLED");
    EXPECT_EQ(cancelled.text(8, 7), "TOTAL");
    EXPECT_EQ(cancelled.text(8, 8), "0");
    EXPECT_EQ(cancelled.text(9, 1), "END");

    SaleListing none;
    // With no lines, TOTAL sits at row 3 and END at row 4, and the doctor cell stays empty.
    none.setLines({}, "");
    EXPECT_EQ(none.text(3, 7), "TOTAL");
    EXPECT_EQ(none.text(4, 1), "END");
    EXPECT_EQ(none.text(1, 3), "");
    EXPECT_EQ(none.lastRow(), 4);
}

// The rows are bound with the run told, so its CANCEL is heard there too:
// a stop asked there leaves no report.
TEST_F(ItemReportTest, DetailsBoundHearAStop)
{
    std::vector<ItemDetailRow> rows;
    QString error;
    ASSERT_TRUE(itemDetailRows(QDate(2024, 4, 2), QDate(2024, 4, 2), "", rows, &error)) << error.toStdString();
    // The range carries both the typed dates and the parsed ones, as the report heading needs the
    // text.
    const DateRange range{"02/04/2024", "02/04/2024", QDate(2024, 4, 2), QDate(2024, 4, 2)};
    int told = 0;
    // The progress callback returns false on its third call, which stops the build and yields no
    // report.
    auto rep = itemDetailReport(rows, range, [&](qint64, qint64) { return ++told < 3; });
    EXPECT_EQ(rep, nullptr);
    EXPECT_EQ(told, 3);
    // A callback that never stops gives a report with one grid row per detail row.
    rep = itemDetailReport(rows, range, [](qint64, qint64) { return true; });
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->rows().size(), int(rows.size()));
}
