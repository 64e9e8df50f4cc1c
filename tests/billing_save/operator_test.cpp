#include "billing_fixture.h"

#include "billing/bill_entry.h"
#include "common/screens.h"
#include "support/keys.h"

#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

using namespace billing;

namespace {

QString pdfText(const QString &file)
{
    QProcess p;
    p.start("pdftotext", {"-layout", file, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfImages(const QString &file)
{
    QProcess p;
    p.start("pdfimages", {"-list", file});
    p.waitForFinished(30000);
    return std::max(0, static_cast<int>(QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size()) - 2);
}

class BillOperatorTest : public BillingTest {
protected:
    void SetUp() override
    {
        BillingTest::SetUp();
        ASSERT_TRUE(m_pdf.isValid());
        rpt::setPrintToPdfFolder(m_pdf.path());
        const char *ins = "INSERT INTO BNMK (TEST_NAME, TEST_CODE, PRICE, PRICE_CGS, PRICE_LAB, TS_CODE, GS_CODE, "
                          "TS_TYPE, T_CODE, DLINE, TEST_HEADING, TEST_GROUP, TEST_GROUP_CODE, DSHORT_DES, "
                          "TEST_PLACE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
        for (const QVariantList &v :
             {QVariantList{"QUARTZ PROFILE", "QZ01", 100, 90, 80, "5", "1", "Single", 5, 2, "BIOCHEMISTRY", "BIO", "3",
                           "QZ", "IN SIDE"},
              QVariantList{"VITAMIN D", "99901", 1200, 1000, 900, "9", "3", "Single", 9, 1, "SPECIAL", "SPL", "4",
                           "VITD", "OUTSIDE"}})
            ASSERT_TRUE(db::exec(db::File::Data, ins, v));
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('RAMESH', 'Dr.', 10)"));
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO GN_MAST (GN_CODE, GN_NAME, GN_SL) VALUES ('F', 'Mrs. ', 1)"));
        setSetting("D_REQ_P", 1);
        setSetting("D_BARCODE_EN", 1);
        setSetting("D_OTH_FLD_RPT", 1);
    }
    QTemporaryDir m_pdf;
};

// The front desk bills a visit, prints the bill and the long slip, and the
// screen is ready for the next patient.
TEST_F(BillOperatorTest, BillEntryToPrintedBill)
{
    FRMBILL *s = openScreen<FRMBILL>();
    ASSERT_EQ(s->txtkot->text(), "1");
    FlexGrid *g = s->grid->MF2;

    pressEnter(s->TXTRDT);
    ASSERT_EQ(focused(), s->TXTREF);
    pressEnter(s->TXTREF);
    ASSERT_EQ(focused(), s->txtmob);
    EXPECT_TRUE(s->TXTUHID->text().startsWith("1" + today().left(2) + today().mid(3, 2) + today().right(4) + "1"));
    typeText(s->txtmob, "9876543210");
    pressEnter(s->txtmob);
    pressEnter(s->TXTSAMP);
    ASSERT_EQ(s->TXTSAMP->text(), "GENERAL");
    s->txtmr->setText("Mrs. ");
    s->txtname->setFocus();
    typeText(s->txtname, "SITA DEVI");
    pressEnter(s->txtname);
    typeText(s->txtage, "34");
    s->txtyfm->setText("Yrs./F");
    s->TXTINV->setFocus();
    typeText(s->TXTINV, "ram");
    pressEnter(s->TXTINV);
    ASSERT_EQ(s->TXTINV->text(), "Dr. RAMESH");

    typeText(g, "q");
    typeText(s->grid->TEXT2, "uartz");
    pressEnter(s->grid->TEXT2);
    pressKey(g, Qt::Key_Down);
    typeText(g, "9");
    typeText(s->grid->TEXT2, "9901");
    pressEnter(s->grid->TEXT2);
    ASSERT_EQ(s->LBLTOT->text(), "1300.00");

    pressF(g, 2);
    ASSERT_EQ(focused(), s->txtdisp);
    pressEnter(s->txtdisp);
    pressEnter(s->TXTCOL_CH);
    s->txtpay->clear();
    typeText(s->txtpay, "1000");
    pressEnter(s->txtpay);
    ASSERT_EQ(s->lbldue->text(), "300.00");

    responder.answer({true, true, true});   // PRINT BILL, slip, long slip
    s->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.unexpected.isEmpty());
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    // Stored.
    const auto lines = db::rows(db::File::Data, "SELECT SL, ITEM, AMOUNT, WT_NAME, DR_NAME, DMBN, DUHID, USER_PASS "
                                                "FROM SALES WHERE BILL_NO = 1 ORDER BY SL");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(db::text(lines[0][1]), "QUARTZ PROFILE");
    EXPECT_EQ(db::text(lines[1][1]), "VITAMIN D");
    EXPECT_EQ(lines[1][2].toDouble(), 1200);
    EXPECT_EQ(db::text(lines[0][3]), "SITA DEVI");
    EXPECT_EQ(db::text(lines[0][4]), "Dr. RAMESH");
    EXPECT_EQ(db::text(lines[0][5]), "9876543210");
    const QString uhid = db::text(lines[0][6]);
    EXPECT_FALSE(uhid.trimmed().isEmpty());
    EXPECT_EQ(db::text(lines[0][7]), "");
    const auto sum = db::rows(db::File::Data, "SELECT NET_AMOUNT, PAYMENT, DUES, D_OUT_AMT FROM DSALE WHERE BILL_NO = 1");
    ASSERT_EQ(sum.size(), 1u);
    EXPECT_EQ(sum[0][0].toInt(), 1300);
    EXPECT_EQ(sum[0][1].toInt(), 1000);
    EXPECT_EQ(sum[0][2].toDouble(), 300);
    EXPECT_EQ(sum[0][3].toDouble(), 1200);

    // Printed: the bill and the long slip.
    const QStringList files = rpt::printedPdfFiles();
    ASSERT_EQ(files.size(), 2);
    const QString bill = pdfText(files[0]);
    for (const char *expected : {"SITA DEVI", "Dr. RAMESH", "QUARTZ PROFILE", "VITAMIN D", "1300.00", "1000",
                                 "Amount Due", "300.00"})
        EXPECT_TRUE(bill.contains(expected)) << expected << "\n" << bill.toStdString();
    EXPECT_EQ(pdfImages(files[0]), 1);   // the UHID barcode
    const QString slip = pdfText(files[1]);
    EXPECT_TRUE(slip.contains("Test Description"));
    EXPECT_TRUE(slip.contains("Mrs. SITA DEVI"));
    EXPECT_TRUE(slip.contains("VITAMIN D"));

    // Ready for the next bill.
    EXPECT_EQ(s->txtkot->text(), "2");
    EXPECT_EQ(s->TXTREF->text(), "2");
    EXPECT_EQ(s->txtname->text(), "");
    EXPECT_EQ(g->textMatrix(1, 1), "");
    EXPECT_TRUE(g->isEnabled());
}

// PRINT PREVIEW on the print-database route prints the copy with the amount in words.
TEST_F(BillOperatorTest, PreviewThroughThePrintDatabase)
{
    setSetting("D_BILL_NETWORK", 1);
    FRMBILL *s = openScreen<FRMBILL>();
    s->txtname->setText("ANU");
    s->TXTSAMP->setText("GENERAL");
    FlexGrid *g = s->grid->MF2;
    g->setFocus();
    g->setCurrentCell(1, 1);
    typeText(g, "q");
    typeText(s->grid->TEXT2, "uartz");
    pressEnter(s->grid->TEXT2);
    ASSERT_EQ(s->LBLTOT->text(), "100.00");
    responder.answer({true});
    s->Command6->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(db::text(db::scalar(db::File::Print, "SELECT AMT_WORDS FROM SALES")), "Rupees One Hundred Only.");
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    EXPECT_TRUE(pdfText(rpt::printedPdfFiles()[0]).contains("Rupees One Hundred Only."));
    EXPECT_EQ(s->txtkot->text(), "2");
}

} // namespace
