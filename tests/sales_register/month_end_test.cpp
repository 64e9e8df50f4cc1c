// Month-end money: bills made through the bill screen's money rule and saved
// by the bill save (amount and percent discounts, a collection charge,
// paise, a collection, an older collection, a cancelled bill, two bills
// kept by the earlier version - one with its net in whole rupees, one with no
// net stored and a collection charge - two users, two doctors), then read by
// the bill
// edit and dues collection screens, the dues list (computed, printed,
// previewed), both sales workbooks (whole range, one user, one doctor), the
// doctor-wise and the profit and loss workbooks. Each bill has one discount,
// one net and one due wherever they show.
#include "billing_save/billing_fixture.h"
#include "report_text.h"

#include "billing/bill_edit.h"
#include "billing/bill_edit_store.h"
#include "dues/dues_collection.h"
#include "dues/dues_list_compute.h"
#include "dues/dues_list_print.h"
#include "sales/purchase_workbooks.h"
#include "sales/referral_workbooks.h"
#include "sales/sale_listing.h"
#include "sales/sales_workbooks.h"
#include "support/keys.h"
#include "support/render_pdf.h"
#include "support/workbook_capture.h"
#include "support/xlsx_reader.h"

#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <map>

using namespace billing;

namespace {

QString col(int c) { return QString(QChar('A' + c - 1)); }

// What every reader must show for a bill, in rupees, and the captions the
// dues collection screen shows for it.
struct Expected {
    double gross, discount, net, paid, collected, due;
    const char *netText, *discountText, *collectedText, *dueText, *paidCaption;
};

class MonthEnd : public BillingTest {
protected:
    void SetUp() override
    {
        BillingTest::SetUp();
        settings().D_COMP_NAME = "LAB";
        settings().D_DISCOUNT_RPT = 1;
        settings().D_CASH_RPT = 1;
        settings().D_RPT_OUT = 0;
        settings().D_AGE_SEX_SALE = settings().D_OTH_FLD_RPT = settings().D_DR_SALES_RPT = 0;
        settings().D_SALES_PER_RPT = settings().D_MOB_RPT = 0;
        ASSERT_TRUE(m_out.isValid());
        captureWorkbooks(m_out.path(), &opened);

        // ASHA: 250 less 12.50, charge 50: net 287.50, nothing paid; 37.50
        // collected later leaves 250.
        billed["ASHA"] = save("ASHA", "ADMIN", "Dr. RAVI", {{"HAEMOGRAM", "150"}, {"GLUCOSE", "100"}}, "12.50", false,
                              "50", "0");
        // BALA: 12.5 % off 750 is 93.75: net 656.25, 600 paid, 56.25 due.
        billed["BALA"] = save("BALA", "CLERK", "Dr. SITA", {{"LIPID PROFILE", "750"}}, "12.5", true, "0", "600");
        // CHITRA: 500, 0.25 paid; 100 collected in the older dues table.
        billed["CHITRA"] = save("CHITRA", "CLERK", "Dr. RAVI", {{"HAEMOGRAM", "500"}}, "0", false, "0", ".25");
        // DEV: cancelled.
        billed["DEV"] = save("DEV", "ADMIN", "Dr. SITA", {{"GLUCOSE", "200"}}, "0", false, "0", "200");
        // ESWAR: 12.5 % off 500, kept as the earlier version kept it: the net
        // in whole rupees (438 for 437.50), 219 paid and due.
        billed["ESWAR"] = save("ESWAR", "ADMIN", "Dr. RAVI", {{"HAEMOGRAM", "500"}}, "12.5", true, "0", "219");
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE DSALE SET NET_AMOUNT = 438, DUES = 219 WHERE BILL_NO = ?",
                             {billed["ESWAR"]}));
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET DUE_AMT = 219 WHERE BILL_NO = ?", {billed["ESWAR"]}));
        // FARID: 400 and a charge of 30, 100 paid, kept by the earlier
        // version without a net: its net is 430 and 330 is due.
        billed["FARID"] = save("FARID", "CLERK", "Dr. RAVI", {{"HAEMOGRAM", "300"}, {"GLUCOSE", "100"}}, "0", false,
                               "30", "100");
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE DSALE SET NET_AMOUNT = NULL WHERE BILL_NO = ?",
                             {billed["FARID"]}));

        const LoadResult asha = loadBillByNumber(billed["ASHA"]);
        ASSERT_EQ(asha.status, LoadStatus::Found);
        const dues::CollectResult c = dues::collectDue(asha.bill, "37.50", today());
        ASSERT_EQ(c.status, dues::CollectStatus::Saved) << c.message.toStdString();
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO DUES_REC (BILL_NO, BILL_DT, NAME, GROSS, DISCOUNT, NET_AMOUNT, PAYMENT, DREF) "
                             "SELECT BILL_NO, BILL_DT, NAME, GROSS, DISCOUNT, NET_AMOUNT, 100, DREF FROM DSALE "
                             "WHERE BILL_NO = ?",
                             {billed["CHITRA"]}));
        const LoadResult dev = loadBillByNumber(billed["DEV"]);
        QString error;
        ASSERT_EQ(cancelBill(dev.bill, &error), 1) << error.toStdString();
        responder.clear();
    }
    void TearDown() override
    {
        releaseWorkbooks();
        BillingTest::TearDown();
    }

    // A bill as the bill screen makes it: its lines, then the money boxes
    // through the screen's money rule, saved by the bill save.
    qint64 save(const QString &name, const QString &user, const QString &doctor,
                const std::vector<std::pair<QString, QString>> &tests, const QString &discount, bool percent,
                const QString &charge, const QString &paid)
    {
        pv().CUR_USER_NAME = user;
        BillDraft d = newBill(name);
        d.TXTINV = doctor;
        d.lines.clear();
        int total = 0;
        for (const auto &[test, rate] : tests) {
            d.lines.push_back(line(test, rate, test.left(3)));
            total += rate.toInt();
        }
        while (d.lines.size() < 20)
            d.lines.push_back(line("", ""));
        d.LBLTOT = QString::number(total) + ".00";
        d.txtdisp = discount;
        d.TXTCOL_CH = charge;
        d.txtpay = paid;
        d.OUT_AMT = 0;
        EXPECT_EQ(applyMoney(d, percent).refused, DiscountRefusal::None);
        const SaveResult r = SAVE(d);
        EXPECT_EQ(r.status, SaveStatus::Saved) << r.error.toStdString();
        pv().CUR_USER_NAME = "ADMIN";
        return r.billNo;
    }

    XlsxSheet workbook()
    {
        EXPECT_FALSE(opened.isEmpty());
        return opened.isEmpty() ? XlsxSheet{} : readXlsx(opened.last());
    }

    // Columns of a sheet by their heading in row 4.
    static std::map<QString, int> headings(const XlsxSheet &s)
    {
        std::map<QString, int> out;
        for (int c = 1; c <= 20; ++c)
            if (!s.text(col(c) + "4").isEmpty())
                out[s.text(col(c) + "4")] = c;
        return out;
    }

    std::map<QString, qint64> billed;
    const std::map<QString, Expected> expected = {
        {"ASHA", {250, 12.5, 287.5, 0, 37.5, 250, "287.50", "12.50", "37.50", "250.00",
                  "TOTAL AMOUNT PAID  Rs.37.50/="}},
        {"BALA", {750, 93.75, 656.25, 600, 0, 56.25, "656.25", "93.75", ".00", "56.25",
                  "TOTAL AMOUNT PAID  Rs.600/="}},
        {"CHITRA", {500, 0, 500, 0.25, 100, 399.75, "500.00", "", "100.00", "399.75",
                    "TOTAL AMOUNT PAID  Rs.100.25/="}},
        {"ESWAR", {500, 62, 438, 219, 0, 219, "438.00", "62.00", ".00", "219.00", "TOTAL AMOUNT PAID  Rs.219/="}},
        {"FARID", {400, 0, 430, 100, 0, 330, "430.00", "", ".00", "330.00", "TOTAL AMOUNT PAID  Rs.100/="}},
    };
    QTemporaryDir m_out;
    QStringList opened;
};

TEST_F(MonthEnd, EveryScreenReportAndWorkbookShowsABillsMoneyAlike)
{
    const QDate day = QDate::currentDate();
    const QString from = today(), to = today();

    // The stored rows hold the discount as typed beside the net to the paisa.
    EXPECT_DOUBLE_EQ(readBack::scalar(db::File::Data, "SELECT DISCOUNT FROM DSALE WHERE BILL_NO = ?", {billed["BALA"]})
                         .toDouble(),
                     12.5);
    EXPECT_DOUBLE_EQ(readBack::scalar(db::File::Data, "SELECT NET_AMOUNT FROM DSALE WHERE BILL_NO = ?", {billed["BALA"]})
                         .toDouble(),
                     656.25);

    // The bill edit and dues collection screens.
    for (const auto &[name, e] : expected) {
        settings().D_DIS_PER = (name == "BALA" || name == "ESWAR") ? 1 : 0;
        const QString ref = db::text(readBack::scalar(db::File::Data, "SELECT DREF FROM DSALE WHERE BILL_NO = ?",
                                                {billed[name]}));
        FRMDUECOL *c = openScreen<FRMDUECOL>();
        c->TXTREF->setFocus();
        c->TXTREF->setText(ref);
        pressEnter(c->TXTREF);
        flushEvents();
        ASSERT_TRUE(c->hasBill()) << name.toStdString();
        EXPECT_EQ(c->LBLDISTOT->text(), e.netText) << name.toStdString();
        EXPECT_EQ(c->lbldisamt->text(), e.discountText) << name.toStdString();
        EXPECT_EQ(c->LBL_COLLECTED->text(), e.collectedText) << name.toStdString();
        EXPECT_EQ(c->LBL_DUE_NOW->text(), e.dueText) << name.toStdString();
        EXPECT_EQ(c->LBL_TOT_AMT_PAID->text(), e.paidCaption) << name.toStdString();
        c->closeScreen();
        flushEvents();
        if (name == "ESWAR")
            continue;   // the bill edit screen works a bill out again from its boxes
        FRMBILLed *b = openScreen<FRMBILLed>();
        b->TXTREF->setFocus();
        b->TXTREF->setText(ref);
        pressEnter(b->TXTREF);
        flushEvents();
        EXPECT_EQ(b->LBLDISTOT->text(), e.netText) << name.toStdString();
        EXPECT_EQ(b->lbldue->text(), e.dueText) << name.toStdString();
        b->closeScreen();
        flushEvents();
    }
    EXPECT_EQ(paidSoFarCaption(78750), "TOTAL AMOUNT PAID  Rs.787.50/=");
    EXPECT_EQ(paidSoFarCaption(78800), "TOTAL AMOUNT PAID  Rs.788/=");

    // The dues list as computed: discount in rupees, the net, the dues to
    // the paisa.
    const dues::DuesList list = dues::computeDuesList(day, day);
    ASSERT_TRUE(list.ok()) << list.error.toStdString();
    auto rows = duesBillRowsByName(list);
    for (const auto &[name, e] : expected) {
        EXPECT_EQ(rows[name][dues::COL_DISCOUNT].toDouble(), e.discount) << name.toStdString();
        EXPECT_EQ(rows[name][dues::COL_NET].toDouble(), e.net) << name.toStdString();
        EXPECT_EQ(rows[name][dues::COL_DUES].toDouble(), e.due) << name.toStdString();
    }
    EXPECT_EQ(rows["DEV"][dues::COL_DUES], dues::CANCELLED);
    EXPECT_EQ(list.duesExact, 125500);
    EXPECT_EQ(list.collectionCount, 2);   // ASHA's collection and CHITRA's older one, once each

    // ... printed: the payment and dues to the paisa.
    const QString printedText = printedDuesList(list, from, to);
    ASSERT_FALSE(printedText.isEmpty());
    QString error;
    for (const char *line : {"ASHA 250 12.5 287.5 37.50 250.00", "BALA 750 93.75 656.25 600.00 56.25",
                             "CHITRA 500 0 500 100.25 399.75", "ESWAR 500 62 438 219.00 219.00",
                             "FARID 400 0 430 100.00 330.00", "TOTAL 1,255.00"})
        EXPECT_TRUE(printedText.contains(line)) << line << "\n" << printedText.toStdString();

    // ... previewed: rows and totals to the paisa.
    const dues::DuesPreview preview = dues::duesPreview(day, day);
    ASSERT_TRUE(preview.error.isEmpty()) << preview.error.toStdString();
    EXPECT_EQ(preview.discount, 16825);
    EXPECT_EQ(preview.net, 231175);
    EXPECT_EQ(preview.due, 125500);
    auto previewed = dues::duesPreviewReport(preview, from, to, &error);
    ASSERT_TRUE(previewed) << error.toStdString();
    const QString previewText = squeeze(renderPdfText(*previewed, true).all());
    for (const char *text : {"BALA 750.00 93.75 656.25 600.00 56.25", "ESWAR 500.00 62.00 438.00 219.00 219.00",
                             "FARID 400.00 0.00 430.00 100.00 330.00", "TOTAL 2400 168.25 2311.75 1056.75 1255 0"})
        EXPECT_TRUE(previewText.contains(text)) << text << "\n" << previewText.toStdString();

    // The bill-wise workbook, whole range and one user.
    for (const QString user : {QString(), QString("ADMIN")}) {
        opened.clear();
        ASSERT_TRUE(sales::BILL_WISE_EXCEL(from, to, user));
        const XlsxSheet s = workbook();
        auto h = headings(s);
        int listed = 0;
        for (const auto &[name, e] : expected) {
            const int r = rowOf(s, 4, name);
            const bool shown = user.isEmpty() || name == "ASHA" || name == "ESWAR";
            EXPECT_EQ(r > 0, shown) << name.toStdString();
            if (r < 0)
                continue;
            ++listed;
            EXPECT_EQ(numberAt(s, r, h["AMOUNT"]), e.gross) << name.toStdString();
            EXPECT_EQ(numberAt(s, r, h["DISCOUNT"]), e.discount) << name.toStdString();
            EXPECT_EQ(numberAt(s, r, h["NET AMOUNT"]), e.net) << name.toStdString();
            EXPECT_EQ(numberAt(s, r, h["CASH REC."]), e.paid) << name.toStdString();
            EXPECT_EQ(numberAt(s, r, h["DUES"]), e.due) << name.toStdString();
        }
        EXPECT_EQ(listed, user.isEmpty() ? 5 : 2);
        if (user.isEmpty()) {
            const int total = rowOf(s, 4, "GRAND TOTAL");
            EXPECT_EQ(numberAt(s, total, h["AMOUNT"]), 2400);
            EXPECT_EQ(numberAt(s, total, h["DUES"]), 1255);
        } else {
            EXPECT_EQ(s.text("H2"), "USER NAME : ADMIN");
        }
    }
    EXPECT_EQ(responder.messages.size(), 2);
    for (const QString &m : responder.messages)
        EXPECT_TRUE(m.startsWith("THE WORKBOOK WAS SAVED AS ")) << m.toStdString();

    // The bill-and-item workbook of one doctor: each bill's closing row.
    opened.clear();
    ASSERT_TRUE(sales::BILL_ITEM_EXCEL(from, to, "Dr. RAVI", ""));
    {
        const XlsxSheet s = workbook();
        for (const auto &[name, e] : expected) {
            const int first = rowOf(s, 4, name);
            EXPECT_EQ(first > 0, name != "BALA") << name.toStdString();
            if (first < 0)
                continue;
            int close = first;
            while (close < first + 10 && s.text("E" + QString::number(close)) != "TOTAL")
                ++close;
            ASSERT_LT(close, first + 10) << name.toStdString();
            EXPECT_EQ(numberAt(s, close, 6), e.gross) << name.toStdString();
            EXPECT_EQ(numberAt(s, close, 8), e.discount) << name.toStdString();
            EXPECT_EQ(numberAt(s, close, 9), e.net) << name.toStdString();
            EXPECT_EQ(numberAt(s, close, 10), e.paid) << name.toStdString();
            EXPECT_EQ(numberAt(s, close, 11), e.due) << name.toStdString();
        }
    }

    // The doctor-wise workbook: the amount after the discount, without the
    // collection charge.
    opened.clear();
    ASSERT_TRUE(sales::DR_SALE(from, to, "Dr. RAVI", "", 10));
    {
        const XlsxSheet s = workbook();
        EXPECT_EQ(numberAt(s, rowOf(s, 4, "ASHA"), 6), 237.5);
        EXPECT_EQ(numberAt(s, rowOf(s, 4, "CHITRA"), 6), 500);
        EXPECT_EQ(numberAt(s, rowOf(s, 4, "ESWAR"), 6), 438);
        EXPECT_EQ(numberAt(s, rowOf(s, 4, "FARID"), 6), 400);
        EXPECT_EQ(numberAt(s, rowOf(s, 4, "GRAND TOTAL"), 6), 1575.5);
    }

    // Profit and loss: the sales of the range are the lines' amounts, as the
    // bill-wise workbook's AMOUNT total.
    opened.clear();
    ASSERT_TRUE(sales::PROFIT_AND_LOSS(from, to));
    EXPECT_EQ(numberAt(workbook(), 10, 5), 2400);
}

} // namespace

namespace {

// The cell of row `r` under a heading of row 4.
double cellUnder(const XlsxSheet &s, int r, const QString &heading)
{
    for (int c = 1; c <= 20; ++c)
        if (s.text(col(c) + "4") == heading)
            return s.text(col(c) + QString::number(r)).toDouble();
    ADD_FAILURE() << "no heading " << heading.toStdString();
    return 0;
}

long long inPaise(double rupees) { return std::llround(rupees * 100); }

} // namespace

// Every grand total is its cells' sum to the paisa, and each bill's dues keep
// their paise (BALA owes 56.25, CHITRA 399.75).
TEST_F(MonthEnd, WorkbookGrandTotalsAreTheirCellsToThePaisa)
{
    const QString day = today();
    // The sums of the bills' figures above: discount, net, paid at billing, dues.
    const double discount = 12.5 + 93.75 + 0 + 62 + 0, net = 287.5 + 656.25 + 500 + 438 + 430;
    const double paid = 0 + 600 + 0.25 + 219 + 100, due = 250 + 56.25 + 399.75 + 219 + 330;
    ASSERT_DOUBLE_EQ(discount, 168.25);
    ASSERT_DOUBLE_EQ(net, 2311.75);

    struct Book {
        const char *name;
        std::function<bool()> write;
        // Where a bill's figures stand: the bill's own row or its closing row.
        std::function<int(const XlsxSheet &, int)> figuresRow;
    };
    const Book books[] = {
        {"bill-wise", [&] { return sales::BILL_WISE_EXCEL(day, day, ""); },
         [](const XlsxSheet &, int r) { return r; }},
        {"bill and item", [&] { return sales::BILL_ITEM_EXCEL(day, day, "", ""); },
         [](const XlsxSheet &s, int r) {
             while (r < 300 && s.text("E" + QString::number(r)) != "TOTAL")
                 ++r;
             return r;
         }},
    };
    for (const Book &b : books) {
        SCOPED_TRACE(b.name);
        opened.clear();
        ASSERT_TRUE(b.write());
        const XlsxSheet s = workbook();
        ASSERT_TRUE(s.ok) << s.error.toStdString();
        long long cells[4] = {0, 0, 0, 0};
        const QString headingsOfFigures[4] = {"DISCOUNT", "NET AMOUNT", "CASH REC.", "DUES"};
        for (const auto &[name, e] : expected) {
            const int r = b.figuresRow(s, rowOf(s, 4, name));
            ASSERT_GT(r, 0) << name.toStdString();
            EXPECT_EQ(cellUnder(s, r, "DUES"), e.due) << name.toStdString();
            EXPECT_EQ(cellUnder(s, r, "DISCOUNT"), e.discount) << name.toStdString();
            for (int i = 0; i < 4; ++i)
                cells[i] += inPaise(cellUnder(s, r, headingsOfFigures[i]));
        }
        const int total = rowOf(s, 4, "GRAND TOTAL");
        ASSERT_GT(total, 0);
        EXPECT_EQ(cellUnder(s, total, "DISCOUNT"), discount);
        EXPECT_EQ(cellUnder(s, total, "NET AMOUNT"), net);
        EXPECT_EQ(cellUnder(s, total, "CASH REC."), paid);
        EXPECT_EQ(cellUnder(s, total, "DUES"), due);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(inPaise(cellUnder(s, total, headingsOfFigures[i])), cells[i]) << headingsOfFigures[i].toStdString();
    }
}

// The dues list's screen shows what was paid and is due to the paisa, and
// the TOTAL rows add those figures; a cancelled bill that still owes counts
// in no total, on the screen and on paper.
TEST_F(MonthEnd, TheDuesListShowsAndAddsEveryPaisa)
{
    // IVAN: 200, nothing paid, then cancelled: its 200 is due in no total.
    const qint64 ivan = save("IVAN", "ADMIN", "Dr. RAVI", {{"GLUCOSE", "200"}}, "0", false, "0", "0");
    {
        const LoadResult found = loadBillByNumber(ivan);
        ASSERT_EQ(found.status, LoadStatus::Found);
        QString error;
        ASSERT_EQ(cancelBill(found.bill, &error), 1) << error.toStdString();
    }
    const QDate day = QDate::currentDate();
    const dues::DuesList list = dues::computeDuesList(day, day);
    ASSERT_TRUE(list.ok()) << list.error.toStdString();
    struct Shown {
        const char *name, *payment, *dues, *sale;
    };
    const Shown shown[] = {
        {"ASHA", "37.5", "250", "0"},          {"BALA", "600", "56.25", "600"},
        {"CHITRA", "100.25", "399.75", "0.25"}, {"ESWAR", "219", "219", "219"},
        {"FARID", "100", "330", "100"},         {"IVAN", "0", "CANCELLED", "0"},
    };
    std::map<QString, QStringList> rows;
    QStringList saleTotal, finalTotal;
    for (size_t i = 0; i < list.rows.size(); ++i) {
        if (list.rows[i].row <= list.billCount)
            rows[list.text(i, dues::COL_NAME)] = list.cells(i);
        else if (list.rows[i].kind == dues::DuesListRow::Kind::SaleTotal)
            saleTotal = list.cells(i);
        else if (list.rows[i].kind == dues::DuesListRow::Kind::Total)
            finalTotal = list.cells(i);
    }
    for (const Shown &e : shown) {
        SCOPED_TRACE(e.name);
        ASSERT_EQ(rows.count(e.name), 1u);
        EXPECT_EQ(rows[e.name][dues::COL_PAYMENT], e.payment);
        EXPECT_EQ(rows[e.name][dues::COL_DUES], e.dues);
        EXPECT_EQ(rows[e.name][dues::COL_SALE], e.sale);
    }
    // Paid at billing, 0 + 600 + 0.25 + 219 + 100; due, 250 + 56.25 +
    // 399.75 + 219 + 330; collected in the range, 37.50 and the older 100.
    ASSERT_FALSE(saleTotal.isEmpty());
    EXPECT_EQ(saleTotal[dues::COL_SALE], "919.25");
    ASSERT_FALSE(finalTotal.isEmpty());
    EXPECT_EQ(finalTotal[dues::COL_DUES], "1255");
    EXPECT_EQ(finalTotal[dues::COL_DUES_REC], "137.5");
    EXPECT_EQ(finalTotal[dues::COL_REFUND], "1056.75");

    const QString printedText = printedDuesList(list, today(), today());
    EXPECT_TRUE(printedText.contains("IVAN")) << printedText.toStdString();
    EXPECT_TRUE(printedText.contains("TOTAL 1,255.00")) << printedText.toStdString();
    EXPECT_FALSE(printedText.contains("1,455")) << printedText.toStdString();
}

// SELF as the bill screen keeps it (" SELF") and as other bills hold it
// ("SELF"): the listing and every workbook of that doctor list both bills,
// whatever the box's blanks and letter case.
TEST_F(MonthEnd, EveryReportOfADoctorFindsTheBillsTheListingShows)
{
    const qint64 jaya = save("JAYA", "ADMIN", " SELF", {{"GLUCOSE", "100"}}, "0", false, "0", "100");
    const qint64 kiran = save("KIRAN", "CLERK", "SELF", {{"HAEMOGRAM", "150.50"}}, "0", false, "0", "150.50");
    ASSERT_EQ(db::text(readBack::scalar(db::File::Data, "SELECT DISTINCT DR_NAME FROM SALES WHERE BILL_NO = ?", {jaya})),
              " SELF");
    ASSERT_EQ(db::text(readBack::scalar(db::File::Data, "SELECT DISTINCT DR_NAME FROM SALES WHERE BILL_NO = ?", {kiran})),
              "SELF");
    const QString day = today();
    const auto range = sales::readRange(day, day);
    ASSERT_TRUE(range);
    for (const QString box : {QString("SELF"), QString(" SELF"), QString("self  ")}) {
        SCOPED_TRACE(box.toStdString());
        sales::SaleListing listing;
        QString error;
        ASSERT_TRUE(listing.read(*range, box, &error)) << error.toStdString();
        QStringList listed;
        for (int r = 3; r < 3 + listing.lineCount(); ++r)
            listed << listing.text(r, 3);
        EXPECT_EQ(listed, (QStringList{"JAYA", "KIRAN"}));

        struct Book {
            const char *name;
            std::function<bool()> write;
        };
        const Book books[] = {
            {"doctor-wise", [&] { return sales::DR_SALE(day, day, box, "", 0); }},
            {"bill and item", [&] { return sales::BILL_ITEM_EXCEL(day, day, box, ""); }},
        };
        for (const Book &b : books) {
            SCOPED_TRACE(b.name);
            opened.clear();
            responder.clear();
            ASSERT_TRUE(b.write()) << responder.messages.join('|').toStdString();
            const XlsxSheet s = workbook();
            ASSERT_TRUE(s.ok) << s.error.toStdString();
            EXPECT_GT(rowOf(s, 4, "JAYA"), 0);
            EXPECT_GT(rowOf(s, 4, "KIRAN"), 0);
            EXPECT_LT(rowOf(s, 4, "BALA"), 0);
        }
    }
}
