// A bill kept on the new-bill screen after its print failed, while another
// counter cancels it or collects on it: the screen's next save never brings
// a cancelled bill's money back, and keeps what was collected in the due.
#include "billing_edit/two_counters_fixture.h"

#include "billing/bill_as_loaded.h"
#include "billing/bill_entry.h"
#include "dues/dues_list_compute.h"
#include "sales/sales_workbooks.h"
#include "support/bill_by_keys.h"
#include "support/workbook_capture.h"
#include "support/xlsx_reader.h"

using namespace billing;

namespace {

const QString CANCELLED_HERE = QStringLiteral("THIS BILL IS CANCELLED: IT CANNOT BE SAVED AGAIN");

class NewBillKept : public TwoCounters {
protected:
    void SetUp() override
    {
        TwoCounters::SetUp();
        if (HasFatalFailure())
            return;
        setSetting("D_BILL_PP", 0);   // a print goes straight out
        ASSERT_TRUE(m_books.isValid());
        captureWorkbooks(m_books.path(), &opened);
    }
    void TearDown() override
    {
        releaseWorkbooks();
        TwoCounters::TearDown();
    }

    // Bill 1 of RAVI KUMAR typed on the new-bill screen: QUARTZ PROFILE 100,
    // nothing paid. PRINT finds no printer installed: the bill is saved and
    // stays on the screen.
    FRMBILL *keptAfterAFailedPrint()
    {
        FRMBILL *s = openScreen<FRMBILL>();
        typeOneTestBill(s, KeyedBill{"Mr. ", "RAVI KUMAR", "42", "Yrs./M", {}, {}, "GENERAL", {}}, "QUARTZ PROFILE");
        printBy([s] { s->Command3->click(); }, false);
        EXPECT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"});
        EXPECT_EQ(s->txtkot->text(), "1");
        EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 1"), 1);
        EXPECT_EQ(s->lbldue->text(), "100.00");
        return s;
    }

    // The day's money reports leave bill 1 out: the dues list shows it
    // CANCELLED and sums nothing of it, the bill-wise workbook totals 0.
    void expectCountedNowhere()
    {
        const QDate day = QDate::currentDate();
        const dues::DuesList list = dues::computeDuesList(day, day);
        ASSERT_TRUE(list.ok()) << list.error.toStdString();
        ASSERT_EQ(list.billCount, 1);
        for (size_t i = 0; i < list.rows.size(); ++i)
            if (list.rows[i].row <= list.billCount)
                EXPECT_EQ(list.text(i, dues::COL_DUES), "CANCELLED");
        EXPECT_EQ(list.duesExact, 0);
        opened.clear();
        ASSERT_TRUE(sales::BILL_WISE_EXCEL(today(), today(), ""));
        ASSERT_EQ(opened.size(), 1);
        const XlsxSheet sheet = readXlsx(opened.last());
        EXPECT_EQ(numberAt(sheet, rowOf(sheet, 4, "GRAND TOTAL"), 5), 0);
    }

    QTemporaryDir m_books;
    QStringList opened;
};

// Cancelled on another counter (as the cancel screen does, amounts kept, or
// as bill edit does, amounts 0): the next save here is refused and told, the
// screen shows the bill cancelled, and no print key after it writes the bill
// or asks to print it. It stays CANCELLED and counts in no money report.
TEST_F(NewBillKept, BillCancelledOnAnotherCounterIsNeverSavedAgain)
{
    for (const bool keepAmounts : {true, false}) {
        SCOPED_TRACE(keepAmounts ? "amounts kept" : "amounts 0");
        FRMBILL *s = keptAfterAFailedPrint();
        {
            OtherConnection o = other();
            ASSERT_TRUE(o.exec(keepAmounts ? "UPDATE SALES SET RPT_REM = 'CANCELLED' WHERE BILL_NO = 1"
                                           : "UPDATE SALES SET AMOUNT = 0, RPT_REM = 'CANCELLED' WHERE BILL_NO = 1"));
        }
        const QStringList stored = dump(1);
        const qsizetype printed = rpt::printedPdfFiles().size();

        printBy([s] { s->Command6->click(); }, true);
        EXPECT_EQ(responder.messages, QStringList{"THIS BILL WAS CANCELLED ON ANOTHER COUNTER: NOTHING IS SAVED"});
        EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
        // The bill as stored, shown cancelled: its amounts 0, its lines closed.
        EXPECT_EQ(s->txtname->text(), "RAVI KUMAR");
        EXPECT_EQ(s->txtkot->text(), "1");
        EXPECT_EQ(s->grid->MF2->textMatrix(1, COL_TEST_NAME), "QUARTZ PROFILE");
        EXPECT_EQ(s->grid->MF2->textMatrix(1, COL_AMOUNT), "0");
        EXPECT_FALSE(s->grid->MF2->isEnabled());

        const struct {
            const char *key;
            std::function<void()> press;
        } roads[] = {
            {"PRINT PREVIEW", [s] { s->Command6->click(); }},
            {"PRINT", [s] { s->Command3->click(); }},
            {"Enter in the collection centre",
             [s] {
                 s->TXT_SALES_PER->setFocus();
                 pressEnter(s->TXT_SALES_PER);
             }},
            {"F2 in the collection centre",
             [s] {
                 s->TXT_SALES_PER->setFocus();
                 pressF(s->TXT_SALES_PER, 2);
             }},
            {"F2 in the discount",
             [s] {
                 s->txtdisp->setFocus();
                 pressF(s->txtdisp, 2);
             }},
            {"PRINT PREVIEW once more", [s] { s->Command6->click(); }},
        };
        for (const auto &road : roads) {
            SCOPED_TRACE(road.key);
            printBy(road.press, true);
            EXPECT_EQ(responder.messages, QStringList{CANCELLED_HERE});
            EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
            EXPECT_EQ(dump(1), stored);
            EXPECT_EQ(s->txtname->text(), "RAVI KUMAR");
        }
        EXPECT_EQ(rpt::printedPdfFiles().size(), printed);
        EXPECT_EQ(storedRows("SELECT DISTINCT RPT_REM FROM SALES WHERE BILL_NO = 1"), QStringList{"CANCELLED"});
        expectCountedNowhere();

        // The operator leaves the screen as ever.
        responder.answer({true});   // DO WANT TO QUIT
        s->Command6->setFocus();
        pressEsc(s->Command6);
        flushEvents();
        EXPECT_FALSE(s->isVisible());
        closeScreens();
        for (const char *table : {"SALES", "DSALE"})
            ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(table)));
        responder.clear();
    }
}

// B collects 40 of the 100 on DUES COLLECTION: A's next save is refused and
// shows the due after it, 60.00; saved then, every SALES line and the
// print database's copy store the due 60 (net - paid - collected), DSALE its
// due at billing, and the printed bill reads 60.00 due.
TEST_F(NewBillKept, CollectionOnAnotherCounterStaysInTheDue)
{
    setSetting("D_BILL_NETWORK", 1);   // PRINT PREVIEW prints through the print database
    FRMBILL *s = keptAfterAFailedPrint();
    collectElsewhere(1, 40, 60);
    printBy([s] { s->Command6->click(); }, false);
    EXPECT_EQ(responder.messages,
              QStringList{"WHAT WAS COLLECTED ON THIS BILL CHANGED ON ANOTHER COUNTER SINCE IT WAS SAVED HERE "
                          "(COLLECTED THEN .00, NOW 40.00): NOTHING IS SAVED. THE BILL IS SHOWN AS NOW STORED"});
    EXPECT_EQ(s->lbldue->text(), "60.00");

    printBy([s] { s->Command6->click(); }, true);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(storedRows("SELECT DUE_AMT FROM SALES WHERE BILL_NO = 1"), QStringList{"60"});
    EXPECT_EQ(storedRows("SELECT NET_AMOUNT, PAYMENT, DUES FROM DSALE WHERE BILL_NO = 1"), QStringList{"100|0|100"});
    EXPECT_EQ(count("SELECT SUM(DUES_RECE) FROM RECEIVE WHERE DREC_NO = 1"), 40);
    EXPECT_EQ(storedRows("SELECT DUE_AMT FROM SALES", db::File::Print), QStringList{"60"});
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    EXPECT_TRUE(pdfText(rpt::printedPdfFiles().front()).contains("60.00"));
    EXPECT_EQ(s->txtname->text(), "");   // the next bill
}

} // namespace
