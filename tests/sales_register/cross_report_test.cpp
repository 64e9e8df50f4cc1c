// One month of four bills read by every report that shows money: the two
// sales workbooks, the doctor-wise workbook, the dues list (computed, printed
// and previewed) and the item-wise summary. Where two reports show the same
// figure, they show the same value.
#include "report_text.h"
#include "sales_fixture.h"

#include "dues/dues_list_compute.h"
#include "dues/dues_list_print.h"
#include "sales/item_reports.h"
#include "sales/referral_workbooks.h"
#include "sales/sales_workbooks.h"
#include "support/render_pdf.h"

#include <QRegularExpression>

namespace {

// Columns of a sheet by their heading in row 4.
QMap<QString, QString> columnsByHeading(const XlsxSheet &s)
{
    QMap<QString, QString> out;
    for (int c = 1; c <= 20; ++c) {
        const QString ref = cellRef(4, c);
        if (s.has(ref) && !s.text(ref).isEmpty())
            out.insert(s.text(ref), QString(QChar('A' + c - 1)));
    }
    return out;
}

// The first row whose cell in `col` reads `text`.
int rowWith(const XlsxSheet &s, const QString &col, const QString &text)
{
    for (int r = 1; r < 200; ++r) {
        if (s.text(col + QString::number(r)) == text)
            return r;
    }
    return -1;
}

double number(const XlsxSheet &s, const QString &col, int row) { return s.text(col + QString::number(row)).toDouble(); }

} // namespace

class CrossReportTest : public SalesTest {
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        const QString in = "IN SIDE";
        // ASHA owes 355 and paid 40.50 later; BALA's discount is 12.5; DEV's
        // bill is cancelled after 25 was collected on it.
        const std::vector<FixtureBill> bills = {
            {1, "2024-04-01", "1", "ASHA", "ADMIN", "Dr. RAVI", "MEERA",
             {{"HAEMOGRAM", 200, in}, {"GLUCOSE", 155, in}}, 0, 0, " ", 10},
            {2, "2024-04-01", "2", "BALA", "ADMIN", "Dr. RAVI", "MEERA", {{"LIPID PROFILE", 500, in}}, 12.5, 300, " ",
             10},
            {3, "2024-04-02", "1", "CHITRA", "ADMIN", "SELF", "MEERA", {{"GLUCOSE", 155, in}}, 0, 155, " ", 0},
            {4, "2024-04-02", "2", "DEV", "ADMIN", "Dr. RAVI", "MEERA", {{"HAEMOGRAM", 200, in}}, 0, 200, "CANCELLED",
             10},
        };
        for (const FixtureBill &b : bills) {
            insertBill(b);
            double gross = 0;
            for (const FixtureLine &l : b.lines)
                gross += l.amount;
            QString error;
            ASSERT_TRUE(db::exec(db::File::Data,
                                 "INSERT INTO DSALE (BILL_NO, BILL_DT, TIME, NAME, GROSS, DISCOUNT, NET_AMOUNT, PAYMENT, "
                                 "DUES, amt_refund, DREF) VALUES (?, ?, '10:00:00', ?, ?, ?, ?, ?, ?, 0, ?)",
                                 {b.billNo, b.date, b.name, gross, b.discount, gross - b.discount, b.payment,
                                  gross - b.discount - b.payment, b.dref},
                                 &error))
                << error.toStdString();
        }
        receipt(1, "1", "2024-04-02", "ASHA", 40.5);
        receipt(4, "2", "2024-04-02", "DEV", 25);
        QString error;
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM BNMK", {}, &error));
        for (const auto &[name, price] :
             std::vector<std::pair<QString, double>>{{"HAEMOGRAM", 200}, {"GLUCOSE", 155}, {"LIPID PROFILE", 500}})
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO BNMK (TEST_NAME, PRICE) VALUES (?, ?)", {name, price},
                                 &error));
        Settings &s = settings();
        s.D_DISCOUNT_RPT = 1;
        s.D_CASH_RPT = 1;
        s.D_RPT_OUT = 0;
        s.D_AGE_SEX_SALE = s.D_OTH_FLD_RPT = s.D_DR_SALES_RPT = s.D_SALES_PER_RPT = s.D_MOB_RPT = 0;
    }
    XlsxSheet last()
    {
        expectOnlyWhereSaved();
        return opened.isEmpty() ? XlsxSheet{} : readXlsx(opened.last());
    }
    const QString from = "01/04/2024", to = "02/04/2024";
};

TEST_F(CrossReportTest, EveryReportGivesABillAndTheMonthTheSameFigures)
{
    // The figures every report must agree with: gross 1010, discount 12.5,
    // net 997.5, paid at billing 455, dues 314 + 188 + 0 = 502, collected
    // 40.50 (the cancelled bill counts nothing, nor does what was collected
    // on it before it was cancelled). A due keeps its paise: ASHA owes 355 - 40.50 =
    // 314.50, BALA 487.50 - 300 = 187.50.
    const double gross = 1010, paid = 455, due = 502;

    ASSERT_TRUE(sales::BILL_WISE_EXCEL(from, to, ""));
    const XlsxSheet billWise = last();
    auto bw = columnsByHeading(billWise);
    const int bwTotal = rowWith(billWise, "D", "GRAND TOTAL");
    ASSERT_GT(bwTotal, 0);
    EXPECT_EQ(number(billWise, bw["AMOUNT"], bwTotal), gross);
    EXPECT_EQ(number(billWise, bw["DISCOUNT"], bwTotal), 12.5);
    EXPECT_EQ(number(billWise, bw["NET AMOUNT"], bwTotal), 997.5);
    EXPECT_EQ(number(billWise, bw["CASH REC."], bwTotal), paid);
    EXPECT_EQ(number(billWise, bw["DUES"], bwTotal), due);
    EXPECT_EQ(number(billWise, bw["DUES"], rowWith(billWise, "D", "ASHA")), 314.5);
    EXPECT_EQ(number(billWise, bw["DUES"], rowWith(billWise, "D", "BALA")), 187.5);
    const int collected = rowWith(billWise, "F", "TOTAL DUES COLLECTION");
    EXPECT_EQ(number(billWise, "I", collected), 40.5);

    ASSERT_TRUE(sales::BILL_ITEM_EXCEL(from, to, "", ""));
    const XlsxSheet billItem = last();
    auto bi = columnsByHeading(billItem);
    const int biTotal = rowWith(billItem, "D", "GRAND TOTAL");
    ASSERT_GT(biTotal, 0);
    EXPECT_EQ(number(billItem, bi["AMOUNT"], biTotal), gross);
    EXPECT_EQ(number(billItem, bi["DISCOUNT"], biTotal), 12.5);
    EXPECT_EQ(number(billItem, bi["NET AMOUNT"], biTotal), 997.5);
    EXPECT_EQ(number(billItem, bi["CASH REC."], biTotal), paid);
    EXPECT_EQ(number(billItem, bi["DUES"], biTotal), due);
    // ASHA's closing row follows her two lines.
    EXPECT_EQ(billItem.text("D5"), "ASHA");
    EXPECT_EQ(billItem.text("E7"), "TOTAL");
    EXPECT_EQ(number(billItem, bi["DUES"], 7), 314.5);

    // Dr. RAVI's bills: the doctor-wise workbook's amounts are their nets.
    ASSERT_TRUE(sales::BILL_ITEM_EXCEL(from, to, "Dr. RAVI", ""));
    const XlsxSheet ravi = last();
    const int raviTotal = rowWith(ravi, "D", "GRAND TOTAL");
    EXPECT_EQ(number(ravi, "I", raviTotal), 842.5);
    ASSERT_TRUE(sales::DR_SALE(from, to, "Dr. RAVI", "", 10));
    const XlsxSheet doctor = last();
    EXPECT_EQ(number(doctor, "F", rowWith(doctor, "D", "GRAND TOTAL")), 842.5);

    // The dues list as computed.
    const dues::DuesList list = dues::computeDuesList(QDate(2024, 4, 1), QDate(2024, 4, 2));
    ASSERT_TRUE(list.ok()) << list.error.toStdString();
    EXPECT_EQ(list.billCount, 4);
    EXPECT_EQ(list.saleExact, paid * 100);
    EXPECT_EQ(list.duesExact, due * 100);
    EXPECT_EQ(list.receivedExact, 4050);
    std::map<QString, QString> duesByName;
    for (size_t i = 0; i < list.rows.size(); ++i) {
        if (list.rows[i].row <= list.billCount)
            duesByName[list.text(i, dues::COL_NAME)] = list.text(i, dues::COL_DUES);
    }
    EXPECT_EQ(duesByName["ASHA"], "314.5");
    EXPECT_EQ(duesByName["BALA"], "187.5");
    EXPECT_EQ(duesByName["CHITRA"], "0");
    EXPECT_EQ(duesByName["DEV"], "CANCELLED");

    // ... printed from its rows.
    const QString printedText = printedDuesList(list, from, to);
    ASSERT_FALSE(printedText.isEmpty());
    QString error;
    // The printed list carries paise: payment and dues to the paisa.
    EXPECT_TRUE(printedText.contains("ASHA 355 0 355 40.50 314.50")) << printedText.toStdString();
    EXPECT_TRUE(printedText.contains("BALA 500 12.5 487.5 300.00 187.50")) << printedText.toStdString();
    EXPECT_FALSE(printedText.contains("65.50")) << printedText.toStdString();   // 40.50 with DEV's 25

    // ... and previewed.
    const dues::DuesPreview preview = dues::duesPreview(QDate(2024, 4, 1), QDate(2024, 4, 2));
    ASSERT_TRUE(preview.error.isEmpty()) << preview.error.toStdString();
    // ... to the paisa.
    EXPECT_EQ(preview.gross, 101000);
    EXPECT_EQ(preview.discount, 1250);
    EXPECT_EQ(preview.net, 99750);
    EXPECT_EQ(preview.due, 50200);        // 314.50 + 187.50
    EXPECT_EQ(preview.paid, 49550);       // paid at billing and collected
    auto previewed = dues::duesPreviewReport(preview, from, to, &error);
    ASSERT_TRUE(previewed) << error.toStdString();
    const QString previewText = squeeze(renderPdfText(*previewed, true).all());
    for (const char *total : {"1010", "12.50", "997.50", "495.50", "502"})
        EXPECT_TRUE(previewText.contains(total)) << total;

    // The item-wise summary: the gross of the bills not cancelled.
    std::unique_ptr<rpt::Report> summary;
    sales::ITCAL(from, to, &summary);
    ASSERT_TRUE(summary);
    const QString summaryText = squeeze(renderPdfText(*summary, true).all());
    EXPECT_TRUE(summaryText.endsWith("TOTAL 1010")) << summaryText.toStdString();
}
