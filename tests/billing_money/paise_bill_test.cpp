// A test priced in paise, billed by keys: the bill's total is the sum of its
// lines to the paisa, and its net and due follow from it on the screen, the
// patient's message, the printed bill, the stored bill, the dues list and
// the bill-wise workbook; bill modify keeps it so.
#include "billing_save/billing_fixture.h"

#include "billing/bill_entry.h"
#include "billing/bill_modify.h"
#include "common/flex_grid.h"
#include "dues/dues_list_compute.h"
#include "sales/sales_workbooks.h"
#include "support/bill_by_keys.h"
#include "support/keys.h"
#include "support/workbook_capture.h"
#include "support/xlsx_reader.h"

#include <QPlainTextEdit>
#include <QTextEdit>

using namespace billing;

namespace {

class PaiseBill : public BillPdfTest {
protected:
    void SetUp() override
    {
        BillPdfTest::SetUp();
        if (HasFatalFailure())
            return;
        settings().D_DIS_PER = 0;   // discounts in rupees
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM BNMK"));
        // HAEMOGLOBIN: 100 GENERAL, 95.50 CGS; LIPID PROFILE 400 for both.
        ASSERT_TRUE(addListTest({"HAEMOGLOBIN", "HB01", 100, 95.5, 90, "1", "1", "Single", 1, 1, "HAEMATOLOGY",
                                 "HAEM", "1", "HB", "IN SIDE"}));
        ASSERT_TRUE(addListTest({"LIPID PROFILE", "LP01", 400, 400, 400, "6", "2", "Single", 6, 1, "BIOCHEMISTRY",
                                 "BIO", "2", "LIP", "IN SIDE"}));
    }

    // A CGS bill typed by keys up to PRINT PREVIEW: the tests, F2, no
    // discount, Enter through the collection charge, `paid` typed.
    FRMBILL *typeCgsBill(const QString &name, const QStringList &tests, const QString &paid)
    {
        FRMBILL *s = openScreen<FRMBILL>();
        s->TXTSAMP->setText("CGS");
        s->txtname->setText(name);
        typeTests(s, tests);
        pressF(s->grid->MF2, 2);
        EXPECT_EQ(focused(), s->txtdisp);
        enterOnFocus();   // no discount
        EXPECT_EQ(focused(), s->TXTCOL_CH);
        enterOnFocus();   // no charge: the amount sentence
        EXPECT_EQ(focused(), s->txtpay);
        s->txtpay->clear();
        typeIntoFocus(paid);
        enterOnFocus();
        EXPECT_EQ(focused(), s->Command6);
        return s;
    }

    static std::vector<db::Row> stored(const char *sql, const QString &name)
    {
        return readBack::rows(db::File::Data, sql, {name});
    }
};

} // namespace

TEST_F(PaiseBill, CgsBillOfHaemoglobinPaidInFullIsBilled9550)
{
    setSetting("D_BILL_NETWORK", 1);   // the printed copy carries the amount in words
    FRMBILL *s = typeCgsBill("MEENA", {"haemoglobin"}, "95.50");
    FlexGrid *g = s->grid->MF2;
    EXPECT_EQ(g->textMatrix(1, 3), "95.5");
    EXPECT_EQ(g->textMatrix(1, 4), "95.5");
    EXPECT_EQ(s->LBLTOT->text(), "95.50");
    EXPECT_EQ(s->LBLDISTOT->text(), "95.50");
    EXPECT_EQ(s->lbldue->text(), "");
    EXPECT_EQ(s->lblrefund->text(), "");
    EXPECT_TRUE(s->TXT_MSG->toPlainText().endsWith(" RS. 95.50 You will get a message when the report is ready"))
        << s->TXT_MSG->toPlainText().toStdString();

    responder.answer({true});   // PRINT BILL: Yes
    s->Command6->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    const auto dsale =
        stored("SELECT GROSS, DISCOUNT, NET_AMOUNT, PAYMENT, DUES, amt_refund FROM DSALE WHERE NAME = ?", "MEENA");
    ASSERT_EQ(dsale.size(), 1u);
    EXPECT_DOUBLE_EQ(dsale[0][0].toDouble(), 95.5);
    EXPECT_DOUBLE_EQ(dsale[0][1].toDouble(), 0);
    EXPECT_DOUBLE_EQ(dsale[0][2].toDouble(), 95.5);
    EXPECT_DOUBLE_EQ(dsale[0][3].toDouble(), 95.5);
    EXPECT_DOUBLE_EQ(dsale[0][4].toDouble(), 0);
    EXPECT_DOUBLE_EQ(dsale[0][5].toDouble(), 0);
    const auto sales = stored("SELECT RATE, AMOUNT, TOT_AMT, DUE_AMT, PAYMENT FROM SALES WHERE WT_NAME = ?", "MEENA");
    ASSERT_EQ(sales.size(), 1u);
    for (int c : {0, 1, 2, 4})
        EXPECT_DOUBLE_EQ(sales[0][c].toDouble(), 95.5) << c;
    EXPECT_DOUBLE_EQ(sales[0][3].toDouble(), 0);

    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    const QString bill = pdfText(rpt::printedPdfFiles()[0]);
    EXPECT_TRUE(bill.contains("HAEMOGLOBIN")) << bill.toStdString();
    EXPECT_GE(bill.count("95.50"), 2) << bill.toStdString();   // the total and the net
    EXPECT_TRUE(bill.contains("Rupees Ninety Five and Fifty Paise Only.")) << bill.toStdString();
    EXPECT_FALSE(bill.contains("96.00")) << bill.toStdString();
}

// Nothing paid: the due is the whole 95.50 on the dues list and in the
// bill-wise workbook.
TEST_F(PaiseBill, AnUnpaidPaiseBillIsDue9550Everywhere)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QStringList opened;
    captureWorkbooks(out.path(), &opened);
    FRMBILL *s = typeCgsBill("NIKHIL", {"haemoglobin", "lipid profile"}, "0");
    EXPECT_EQ(s->LBLTOT->text(), "495.50");
    EXPECT_EQ(s->lbldue->text(), "495.50");
    responder.answer({false});   // PRINT BILL: No
    s->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    s->closeScreen();
    flushEvents();

    const auto dsale = stored("SELECT GROSS, NET_AMOUNT, DUES FROM DSALE WHERE NAME = ?", "NIKHIL");
    ASSERT_EQ(dsale.size(), 1u);
    for (int c : {0, 1, 2})
        EXPECT_DOUBLE_EQ(dsale[0][c].toDouble(), 495.5) << c;

    QString error;
    const auto summaries = dues::readBillSummaries(QDate::currentDate(), QDate::currentDate(), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_DOUBLE_EQ(dues::plainText(summaries[0].GROSS).toDouble(), 495.5);
    EXPECT_DOUBLE_EQ(dues::plainText(summaries[0].NET_AMOUNT).toDouble(), 495.5);
    EXPECT_EQ(summaries[0].dueExact(), 49550);

    const QString day = QDate::currentDate().toString("dd/MM/yyyy");
    ASSERT_TRUE(sales::BILL_WISE_EXCEL(day, day, ""));
    ASSERT_EQ(opened.size(), 1);
    const XlsxSheet sheet = readXlsx(opened.last());
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    auto ref = [](int r, int c) { return QString(QChar('A' + c - 1)) + QString::number(r); };
    std::map<QString, int> col;
    for (int c = 1; c <= 20; ++c)
        col[sheet.text(ref(4, c))] = c;
    for (const char *h : {"NET AMOUNT", "DUES"}) {
        ASSERT_TRUE(col.count(h)) << h;
        EXPECT_DOUBLE_EQ(sheet.text(ref(6, col[h])).toDouble(), 495.5) << h;
    }
    releaseWorkbooks();
}

// Bill modify: LIPID PROFILE 400 paid 400, HAEMOGLOBIN 95.50 added by keys,
// 50 off: 495.50, net 445.50, 45.50 due, on the screen and stored.
TEST_F(PaiseBill, ModifyAddsAPaiseLineToThePaisa)
{
    FRMBILL *b = typeCgsBill("OMKAR", {"lipid profile"}, "400");
    responder.answer({false});   // PRINT BILL: No
    b->Command3->click();
    flushEvents();
    const QString ref = db::text(readBack::scalar(db::File::Data, "SELECT DREF FROM DSALE WHERE NAME = 'OMKAR'"));
    ASSERT_FALSE(ref.isEmpty());
    b->closeScreen();
    flushEvents();

    FRMBILLE *s = openScreen<FRMBILLE>();
    s->TXTREF->setFocus();
    typeText(s->TXTREF, ref);
    pressEnter(s->TXTREF);
    ASSERT_TRUE(s->hasBill());
    FlexGrid *g = s->grid->MF2;
    ASSERT_EQ(g->textMatrix(1, 1), "LIPID PROFILE");
    g->setFocus();
    g->setCurrentCell(2, 1);
    typeTest(s, "haemoglobin");
    ASSERT_EQ(g->textMatrix(2, 1), "HAEMOGLOBIN");
    EXPECT_EQ(g->textMatrix(2, 4), "95.5");   // the bill's CGS price
    EXPECT_EQ(s->LBLTOT->text(), "495.50");
    // The total box, left by Enter, keeps the paise.
    s->LBLTOT->setFocus();
    pressEnter(s->LBLTOT);
    EXPECT_EQ(s->LBLTOT->text(), "495.50");
    ASSERT_EQ(focused(), s->txtdisp);
    s->txtdisp->clear();
    typeIntoFocus("50");
    enterOnFocus();
    ASSERT_EQ(focused(), s->txtpay);
    EXPECT_EQ(s->lbldisamt->text(), "50.00");
    EXPECT_EQ(s->LBLDISTOT->text(), "445.50");
    enterOnFocus();
    ASSERT_EQ(focused(), s->Command6);
    EXPECT_EQ(s->lbldue->text(), "45.50");
    responder.clear();
    responder.answer({false});   // PRINT BILL: No
    enterOnFocus();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    const auto dsale = stored("SELECT GROSS, NET_AMOUNT, PAYMENT, DUES FROM DSALE WHERE NAME = ?", "OMKAR");
    ASSERT_EQ(dsale.size(), 1u);
    EXPECT_DOUBLE_EQ(dsale[0][0].toDouble(), 495.5);
    EXPECT_DOUBLE_EQ(dsale[0][1].toDouble(), 445.5);
    EXPECT_DOUBLE_EQ(dsale[0][2].toDouble(), 400);
    EXPECT_DOUBLE_EQ(dsale[0][3].toDouble(), 45.5);
    const auto sales = stored("SELECT ITEM, AMOUNT, TOT_AMT, DUE_AMT, DISCOUNT FROM SALES WHERE WT_NAME = ? ORDER BY SL",
                              "OMKAR");
    ASSERT_EQ(sales.size(), 2u);
    EXPECT_DOUBLE_EQ(sales[1][1].toDouble(), 95.5);
    for (const auto &r : sales) {
        EXPECT_DOUBLE_EQ(r[2].toDouble(), 495.5);
        EXPECT_DOUBLE_EQ(r[3].toDouble(), 45.5);
        EXPECT_DOUBLE_EQ(r[4].toDouble(), 50);
    }

    // Shown again as stored.
    FRMBILLE *again = openScreen<FRMBILLE>();
    again->TXTREF->setFocus();
    again->TXTREF->setText(ref);
    pressEnter(again->TXTREF);
    ASSERT_TRUE(again->hasBill());
    EXPECT_EQ(again->LBLTOT->text(), "495.50");
    EXPECT_EQ(again->LBLDISTOT->text(), "445.50");
    EXPECT_EQ(again->lbldue->text(), "45.50");
}
