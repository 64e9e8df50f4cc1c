// The receipt of a dues collection, read back from its PDF.
#include "billing_save/billing_fixture.h"

#include "common/printers.h"
#include "dues/dues_collection.h"
#include "support/keys.h"
#include "support/render_pdf.h"

#include <QDir>

using namespace billing;

namespace {

class ReceiptTest : public BillingTest {
protected:
    void SetUp() override
    {
        BillingTest::SetUp();
        ASSERT_TRUE(m_pdf.isValid());
        rpt::setPrintToPdfFolder(m_pdf.path());
        settings().D_COMP_NAME = "CITY LAB";
    }
    void TearDown() override
    {
        printers::useFixedPrinters(std::nullopt);
        BillingTest::TearDown();
    }
    // Net 690, paid 400 at billing: 290 due.
    FRMDUECOL *billLoaded()
    {
        BillDraft d = newBill("RAVI KUMAR");
        d.txtkot = "7";
        d.TXTREF = "7";
        d.TXTRDT = m_billDay.toString("dd/MM/yyyy");
        withLipidProfile(d);
        EXPECT_EQ(SAVE(d).status, SaveStatus::Saved);
        FRMDUECOL *s = openScreen<FRMDUECOL>();
        s->TXTREF->setFocus();
        s->TXTREF->setText("7");
        pressEnter(s->TXTREF);
        flushEvents();
        return s;
    }
    void collect(FRMDUECOL *s, const QString &amount, const QDate &day)
    {
        s->TXTAMT->setFocus();
        typeText(s->TXTAMT, amount);
        pressEnter(s->TXTAMT);
        s->TXTRECDT->setDate(day);
        pressEnter(s->TXTRECDT);
        pressKey(focused(), Qt::Key_Space);   // SAVE
        flushEvents();
    }
    QStringList printedLines() const
    {
        QStringList out;
        const QStringList files = rpt::printedPdfFiles();
        if (files.size() != 1)
            return {QStringLiteral("%1 PDF FILES").arg(files.size())};
        for (QString l : pdfText(files[0], true).all().split('\n')) {
            l = l.simplified();
            if (!l.isEmpty())
                out << l;
        }
        return out;
    }
    QTemporaryDir m_pdf;
    const QDate m_billDay = QDate::currentDate().addDays(-10);
};

QString dmy(const QDate &d) { return d.toString("dd/MM/yyyy"); }

} // namespace

TEST_F(ReceiptTest, TheReceiptShowsTheBillEveryCollectionThisOneAndTheDueLeft)
{
    FRMDUECOL *s = billLoaded();
    ASSERT_TRUE(s->hasBill());
    const QDate first = m_billDay.addDays(3), second = m_billDay.addDays(7);
    collect(s, "100", first);
    collect(s, "50.50", second);
    EXPECT_EQ(responder.messages.last(), "AMOUNT RECEIVED IS SAVED. DUE NOW 139.50");
    // After the save the focus waits on PRINT RECEIPT.
    ASSERT_EQ(focused(), s->CMDPRINT);
    pressKey(focused(), Qt::Key_Space);
    flushEvents();
    const QStringList got = printedLines();
    const QString all = got.join('\n');
    for (const QString &line :
         {QStringLiteral("CITY LAB"), QStringLiteral("DUES RECEIPT"),
          "Bill No. 7 Ref No. 7 Bill Date " + dmy(m_billDay), QStringLiteral("Name RAVI KUMAR"),
          QStringLiteral("Bill Amount 690.00 Paid at Billing 400.00"), QStringLiteral("Collected On Amount"),
          dmy(first) + " 100.00", dmy(second) + " 50.50", QStringLiteral("Collected in All 150.50"),
          "This Collection 50.50 " + dmy(second), QStringLiteral("Due Left 139.50")})
        EXPECT_TRUE(got.contains(line)) << line.toStdString() << "\n" << all.toStdString();
    EXPECT_LT(got.indexOf(dmy(first) + " 100.00"), got.indexOf(dmy(second) + " 50.50"));
}

TEST_F(ReceiptTest, EnterAfterTheReceiptPrintedPrintsNoSecondReceipt)
{
    FRMDUECOL *s = billLoaded();
    collect(s, "100", QDate::currentDate());
    ASSERT_EQ(focused(), s->CMDPRINT);
    pressEnter(focused());
    flushEvents();
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    // The next bill starts at the date; Enter there prints nothing.
    EXPECT_EQ(focused(), s->TXTRDT);
    pressEnter(focused());
    flushEvents();
    EXPECT_EQ(rpt::printedPdfFiles().size(), 1);
}

TEST_F(ReceiptTest, ARefusedPrintIsToldAndABillWithoutCollectionsHasNoReceipt)
{
    FRMDUECOL *s = billLoaded();
    responder.clear();
    s->CMDPREVIEW->click();
    EXPECT_EQ(responder.messages, QStringList{"NO COLLECTION IS RECORDED FOR THIS BILL: NO RECEIPT TO PRINT"});
    EXPECT_TRUE(rpt::printedPdfFiles().isEmpty());

    collect(s, "90", QDate::currentDate());
    rpt::setPrintToPdfFolder({});
    printers::useFixedPrinters(QStringList{});
    responder.clear();
    s->CMDPRINT->click();
    flushEvents();
    EXPECT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"});
}
