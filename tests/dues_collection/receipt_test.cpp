// The receipt of a dues collection, read back from its PDF.
#include "billing_save/billing_fixture.h"

#include "common/printers.h"
#include "dues/dues_collection.h"
#include "support/keys.h"
#include "support/other_connection.h"
#include "support/render_pdf.h"

#include <QDir>

using namespace billing;

namespace {

// Fixture for the dues collection receipt: each test saves bill 7, loads it on the FRMDUECOL
// screen, records collections and reads the printed PDF back as text lines.
class ReceiptTest : public BillingTest {
protected:
    void SetUp() override
    {
        BillingTest::SetUp();
        ASSERT_TRUE(m_pdf.isValid());
        // Printing goes to PDF files in the temporary folder, which printedPdfFiles lists for the
        // checks below.
        rpt::setPrintToPdfFolder(m_pdf.path());
        settings().D_COMP_NAME = "CITY LAB";
    }
    void TearDown() override
    {
        // Restores the printer list, which the refused-print test sets to empty, so later tests
        // still see printers.
        printers::useFixedPrinters(std::nullopt);
        BillingTest::TearDown();
    }
    // Net 690, paid 400 at billing: 290 due.
    FRMDUECOL *billLoaded()
    {
        BillDraft d = newBill("RAVI KUMAR");
        // Reference 7 is the number typed into TXTREF to load this bill on the dues screen.
        d.txtkot = "7";
        d.TXTREF = "7";
        d.TXTRDT = m_billDay.toString("dd/MM/yyyy");
        withLipidProfile(d);
        EXPECT_EQ(SAVE(d).status, SaveStatus::Saved);
        // The bill is found by Enter on TXTREF; flushEvents lets the queued handlers finish before
        // the test inspects the screen.
        FRMDUECOL *s = openScreen<FRMDUECOL>();
        s->TXTREF->setFocus();
        s->TXTREF->setText("7");
        pressEnter(s->TXTREF);
        flushEvents();
        return s;
    }
    // Each Enter moves the focus on, so the final Space presses whatever holds focus after the
    // date, which is expected to be SAVE.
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
        // Anything other than exactly one PDF yields a single line naming the count, so every
        // later contains check fails and the failure output shows why.
        if (files.size() != 1)
            return {QStringLiteral("%1 PDF FILES").arg(files.size())};
        for (QString l : pdfText(files[0], true).all().split('\n')) {
            // Whitespace is collapsed and blank lines dropped, so expected lines are written with
            // single spaces between fields.
            l = l.simplified();
            if (!l.isEmpty())
                out << l;
        }
        return out;
    }
    QTemporaryDir m_pdf;
    // Ten days back leaves room for collection dates after the bill day but not in the future.
    const QDate m_billDay = QDate::currentDate().addDays(-10);
};

// Dates are compared in the same dd/MM/yyyy form the receipt prints.
QString dmy(const QDate &d) { return d.toString("dd/MM/yyyy"); }

} // namespace

TEST_F(ReceiptTest, TheReceiptShowsTheBillEveryCollectionThisOneAndTheDueLeft)
{
    FRMDUECOL *s = billLoaded();
    ASSERT_TRUE(s->hasBill());
    const QDate first = m_billDay.addDays(3), second = m_billDay.addDays(7);
    // 290 due, less 100 and 50.50, leaves 139.50, with 150.50 collected in all.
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
    // Collections must be listed oldest first.
    EXPECT_LT(got.indexOf(dmy(first) + " 100.00"), got.indexOf(dmy(second) + " 50.50"));
}

// PRINT RECEIPT on a bill loaded fresh, its collections saved earlier: the
// receipt's own collection is the latest stored.
TEST_F(ReceiptTest, ABillLoadedFreshPrintsItsLatestCollection)
{
    // With 0 days between them both collections share a date, and the receipt must still pick
    // 50.50, saved last, as this collection.
    for (const int daysBetween : {4, 0}) {
        SCOPED_TRACE(daysBetween ? "on two days" : "on one day");
        const QDate first = m_billDay.addDays(3), second = first.addDays(daysBetween);
        FRMDUECOL *s = billLoaded();
        collect(s, "100", first);
        collect(s, "50.50", second);
        ASSERT_EQ(responder.messages.last(), "AMOUNT RECEIVED IS SAVED. DUE NOW 139.50");
        // Closing and reopening makes the screen read the bill from storage, with no memory of the
        // collection just saved.
        closeScreens();
        s = openScreen<FRMDUECOL>();
        s->TXTREF->setFocus();
        s->TXTREF->setText("7");
        pressEnter(s->TXTREF);
        flushEvents();
        ASSERT_TRUE(s->hasBill());
        responder.clear();
        s->CMDPRINT->click();
        flushEvents();
        // A freshly loaded bill with stored collections must print without any message.
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        const QStringList got = printedLines();
        for (const QString &line : {"This Collection 50.50 " + dmy(second), QStringLiteral("Collected in All 150.50"),
                                    QStringLiteral("Due Left 139.50")})
            EXPECT_TRUE(got.contains(line)) << line.toStdString() << "\n" << got.join('\n').toStdString();
        closeScreens();
        // Emptying the tables lets the next round save bill 7 afresh, and removing the PDFs keeps
        // printedLines at exactly one file.
        for (const char *table : {"SALES", "DSALE", "RECEIVE"})
            ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        for (const QString &file : rpt::printedPdfFiles())
            QFile::remove(file);
        rpt::setPrintToPdfFolder(m_pdf.path());
    }
}

// After a receipt prints, the screen moves to the next bill's date field; Enter there must not
// print the previous receipt again.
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
    // With nothing collected yet, preview is refused with a message and no PDF is written.
    s->CMDPREVIEW->click();
    EXPECT_EQ(responder.messages, QStringList{"NO COLLECTION IS RECORDED FOR THIS BILL: NO RECEIPT TO PRINT"});
    EXPECT_TRUE(rpt::printedPdfFiles().isEmpty());

    collect(s, "90", QDate::currentDate());
    // No PDF folder and an empty fixed printer list leave printing nowhere to go, so PRINT must
    // report that no printer is installed.
    rpt::setPrintToPdfFolder({});
    printers::useFixedPrinters(QStringList{});
    responder.clear();
    s->CMDPRINT->click();
    flushEvents();
    EXPECT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"});
}

// A collection saved here, then the bill changed on another counter before
// PRINT RECEIPT: no receipt of the bill as shown is printed; the change is
// told, the bill shown again as stored, and the receipt printed next is of
// the bill as stored, found by its identity: never another patient's bill
// that took its number.
TEST_F(ReceiptTest, AReceiptOfABillChangedMeanwhileIsOfTheBillAsStored)
{
    const QDate day = QDate::currentDate();
    // Each case gives the SQL run on another connection, the message expected on the first PRINT
    // and the lines expected on the receipt printed by the second.
    const struct {
        const char *name;
        QStringList there;
        const char *told;
        QStringList receipt;
    } cases[] = {
        {"the name corrected",
         {"UPDATE SALES SET WT_NAME = 'RAVI KUMAR SINGH' WHERE BILL_NO = 7",
          "UPDATE DSALE SET NAME = 'RAVI KUMAR SINGH' WHERE BILL_NO = 7"},
         "THIS BILL WAS CHANGED ON ANOTHER COUNTER MEANWHILE: NOTHING IS PRINTED. IT IS SHOWN AGAIN AS NOW STORED "
         "(DUE NOW 190.00)",
         {"Name RAVI KUMAR SINGH", "Due Left 190.00"}},
        {"collected there",
         {"INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) SELECT BILL_NO, DREF, BILL_DT, "
          "BILL_DT, WT_NAME, 50 FROM SALES WHERE BILL_NO = 7 LIMIT 1",
          "UPDATE SALES SET DUE_AMT = 140 WHERE BILL_NO = 7"},
         "THIS BILL WAS COLLECTED ON ANOTHER COUNTER MEANWHILE: NOTHING IS PRINTED. IT IS SHOWN AGAIN AS NOW STORED "
         "(DUE NOW 140.00)",
         {"Name RAVI KUMAR", "Collected in All 150.00", "This Collection 100.00 " + dmy(day), "Due Left 140.00"}},
        {"renumbered, its number another patient's",
         {"UPDATE SALES SET BILL_NO = 70 WHERE BILL_NO = 7", "UPDATE DSALE SET BILL_NO = 70 WHERE BILL_NO = 7",
          "UPDATE RECEIVE SET DREC_NO = 70 WHERE DREC_NO = 7",
          "INSERT INTO SALES (BILL_NO, BILL_DT, DREF, WT_NAME, ITEM, AMOUNT, TOT_AMT) VALUES (7, '2026-01-05', '9', "
          "'SITA DEVI', 'CBC', 250, 250)",
          "INSERT INTO DSALE (BILL_NO, BILL_DT, NAME, GROSS, DISCOUNT, NET_AMOUNT, PAYMENT, DREF) VALUES (7, "
          "'2026-01-05', 'SITA DEVI', 250, 0, 250, 0, '9')",
          "INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) VALUES (7, '9', '2026-01-06', "
          "'2026-01-05', 'SITA DEVI', 250)"},
         "THIS BILL WAS CHANGED ON ANOTHER COUNTER MEANWHILE: NOTHING IS PRINTED. IT IS SHOWN AGAIN AS NOW STORED "
         "(DUE NOW 190.00)",
         {"Bill No. 70 Ref No. 7 Bill Date " + dmy(m_billDay), "Name RAVI KUMAR", "Due Left 190.00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FRMDUECOL *s = billLoaded();
        // 290 due less 100 collected here leaves 190, the due every case starts from.
        collect(s, "100", day);
        ASSERT_EQ(responder.messages.last(), "AMOUNT RECEIVED IS SAVED. DUE NOW 190.00");
        {
            // The inner block limits the other connection's lifetime to the changes it makes.
            OtherConnection o(db::dataPath(), 5000);
            for (const QString &sql : c.there)
                ASSERT_TRUE(o.exec(sql)) << sql.toStdString();
        }
        responder.clear();
        // The first PRINT must detect the change, print nothing and show the bill again as stored.
        s->CMDPRINT->click();
        flushEvents();
        EXPECT_EQ(responder.messages, QStringList{c.told});
        EXPECT_TRUE(rpt::printedPdfFiles().isEmpty()) << "no receipt of the bill as shown";
        responder.clear();
        // The second PRINT is of the reloaded bill; in the collected-there case the extra 50 is
        // dated on the bill day, so today's 100 remains the latest collection and the due is 140.
        s->CMDPRINT->click();
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        const QStringList got = printedLines();
        for (const QString &line : c.receipt)
            EXPECT_TRUE(got.contains(line)) << line.toStdString() << "\n" << got.join('\n').toStdString();
        // No line of the receipt may come from the patient who took number 7.
        EXPECT_FALSE(got.join('\n').contains("SITA DEVI"));
        closeScreens();
        for (const char *table : {"SALES", "DSALE", "RECEIVE"})
            ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        for (const QString &file : rpt::printedPdfFiles())
            QFile::remove(file);
        rpt::setPrintToPdfFolder(m_pdf.path());
    }
}
