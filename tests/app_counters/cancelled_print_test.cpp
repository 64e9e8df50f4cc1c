// Two counters on one application folder: the bench has a visit open on the
// result screen while the desk cancels its bill through its own connection.
// The report is then refused by every road that prints and marks it; the
// bill keeps its cancelled mark and its money counts nowhere.
#include "results_screen/result_keys.h"

#include "billing/bill_cancelled.h"
#include "billing/bill_edit_store.h"
#include "common/printers.h"
#include "dues/dues_collection.h"
#include "dues/dues_list_compute.h"
#include "dues/dues_list_workbooks.h"
#include "results/visitload/visit_load.h"
#include "sales/purchase_workbooks.h"
#include "sales/referral_workbooks.h"
#include "sales/sale_listing.h"
#include "sales/sales_workbooks.h"
#include "support/other_connection.h"
#include "support/print_dialog.h"
#include "support/workbook_capture.h"
#include "support/xlsx_reader.h"

namespace {

QString col(int c) { return QString(QChar('A' + c - 1)); }

class CancelledPrint : public ResultKeys {
protected:
    void SetUp() override
    {
        ResultKeys::SetUp();
        settings().D_COMP_NAME = "LAB";
        ASSERT_TRUE(m_books.isValid());
        captureWorkbooks(m_books.path(), &opened);
    }
    void TearDown() override
    {
        FRMRP::afterPrintTableWritten = nullptr;
        releaseWorkbooks();
        ResultKeys::TearDown();
    }

    static QString today() { return QDate::currentDate().toString("dd/MM/yyyy"); }

    // The desk cancels bill `billNo` through the other program's connection,
    // as BILL EDIT does (amounts to 0) or as the cancel screen does (amounts
    // kept).
    static void cancelElsewhere(qint64 billNo, bool keepAmounts)
    {
        OtherConnection desk(db::dataPath(), 5000);
        const char *sql = keepAmounts ? "UPDATE SALES SET RPT_REM = 'CANCELLED' WHERE BILL_NO = %1"
                                      : "UPDATE SALES SET AMOUNT = 0, RPT_REM = 'CANCELLED' WHERE BILL_NO = %1";
        ASSERT_TRUE(desk.exec(QString::fromLatin1(sql).arg(billNo)));
    }

    static QStringList remarks(qint64 billNo)
    {
        return storedRows(QStringLiteral("SELECT DISTINCT RPT_REM FROM SALES WHERE BILL_NO = %1").arg(billNo));
    }

    XlsxSheet workbook()
    {
        EXPECT_FALSE(opened.isEmpty());
        return opened.isEmpty() ? XlsxSheet{} : readXlsx(opened.last());
    }

    // Every bill of the day is cancelled: the dues list, the sale register's
    // listing, both bill workbooks, the dues list's workbook, the doctor's
    // commission workbook and PROFIT & LOSS count nothing; the dues
    // collection refuses the bill.
    void expectLeftOut(qint64 billNo)
    {
        const QDate day = QDate::currentDate();
        const dues::DuesList list = dues::computeDuesList(day, day);
        ASSERT_TRUE(list.ok()) << list.error.toStdString();
        for (size_t i = 0; i < list.rows.size(); ++i)
            if (list.rows[i].row <= list.billCount)
                EXPECT_EQ(list.text(i, dues::COL_DUES), "CANCELLED") << list.text(i, dues::COL_REF).toStdString();
        EXPECT_EQ(list.duesExact, 0);

        QString error;
        sales::SaleListing listing;
        ASSERT_TRUE(listing.read(*sales::readRange(today(), today()), "Dr. RAVI", &error)) << error.toStdString();
        QStringList totals;
        for (int r = 1; r < 40; ++r)
            if (listing.text(r, 7) == "TOTAL")
                totals << listing.text(r, 8);
        EXPECT_EQ(totals, QStringList{"0"});

        opened.clear();
        ASSERT_TRUE(sales::BILL_WISE_EXCEL(today(), today(), ""));
        {
            const XlsxSheet s = workbook();
            EXPECT_EQ(numberAt(s, rowOf(s, 4, "GRAND TOTAL"), 5), 0);
        }
        opened.clear();
        ASSERT_TRUE(sales::BILL_ITEM_EXCEL(today(), today(), "", ""));
        {
            const XlsxSheet s = workbook();
            for (int r = 5; r < 60; ++r)
                EXPECT_EQ(numberAt(s, r, 6), 0) << r;
        }
        opened.clear();
        ASSERT_TRUE(dues::billWiseDuesWorkbook(day, day));
        {
            const XlsxSheet s = workbook();
            EXPECT_EQ(numberAt(s, rowOf(s, 4, "GRAND TOTAL"), 5), 0);
        }
        opened.clear();
        ASSERT_TRUE(sales::DR_SALE(today(), today(), "Dr. RAVI", "", 10));
        {
            const XlsxSheet s = workbook();
            EXPECT_EQ(numberAt(s, rowOf(s, 4, "GRAND TOTAL"), 6), 0);
        }
        opened.clear();
        ASSERT_TRUE(sales::PROFIT_AND_LOSS(today(), today()));
        EXPECT_EQ(numberAt(workbook(), 10, 5), 0);

        const dues::CollectResult c = dues::collectDue(billing::loadBillByNumber(billNo).bill, "1", today());
        EXPECT_EQ(c.status, dues::CollectStatus::Refused) << c.message.toStdString();
        EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM RECEIVE").toInt(), 0);
        responder.clear();
    }

    QTemporaryDir m_books;
    QStringList opened;
};

} // namespace

// The visit open on the bench, its bill cancelled at the desk: before F10,
// after the print choice opened (Enter in the ticked list runs DESCRIPTIVE),
// with the report's preview open (its Print, and a print from it that went
// out), and while the report went out. The report is refused as the load
// refuses a cancelled bill; SALES keeps CANCELLED on every line.
TEST_F(CancelledPrint, AReportOfABillCancelledOnAnotherCounterIsRefusedAndTheBillStaysCancelled)
{
    enum When { BeforeF10, ChoiceOpen, PreviewOpen, GoingOut };
    const struct {
        const char *what;
        When when;
        bool keepAmounts;
        bool oneLine = false;   // a bill of HAEMOGLOBIN alone
    } roads[] = {
        {"F10 after the cancel", BeforeF10, false},
        {"F10, the cancel, Enter (DESCRIPTIVE)", ChoiceOpen, true},
        {"F11, DESCRIPTIVE, the cancel, Print in the preview", PreviewOpen, true},
        {"F10, Enter, the cancel while the report goes out", GoingOut, false},
        {"F10 after the cancel of a one-line bill", BeforeF10, true, true},
        {"F10, the cancel of a one-line bill, Enter", ChoiceOpen, true, true},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.what);
        descriptiveToPdf();
        if (road.when == PreviewOpen)
            rpt::setPrintToPdfFolder(QString());   // the preview stays open
        const int printedBefore = int(rpt::printedPdfFiles().size());

        const QString ref = road.oneLine ? billWoman({"HAEMOGLOBIN"}) : billVisit();
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET DR_NAME = 'Dr. RAVI', CPER = 10 WHERE DREF = ?",
                             {ref}));
        FRMRP *s = loadByKeys(ref);
        const qint64 billNo = s->visit.billNo;
        ASSERT_GT(billNo, 0);
        typeValue(s->MF3, resultRow(s->MF3, "NHB"), "14");
        responder.clear();

        const QStringList refused{visitload::CANCELLED_MESSAGE};
        switch (road.when) {
        case BeforeF10:
            cancelElsewhere(billNo, road.keepAmounts);
            s->MF3->setFocus();
            key(Qt::Key_F10);
            EXPECT_EQ(responder.messages, refused);
            EXPECT_NE(focused(), s->RLIST);   // the print choice is not offered
            break;
        case ChoiceOpen:
            ASSERT_NO_FATAL_FAILURE(choiceByF10(s, everyTest));
            cancelElsewhere(billNo, road.keepAmounts);
            key(Qt::Key_Return);
            EXPECT_EQ(responder.messages, refused);
            break;
        case PreviewOpen: {
            rpt::ReportPreview *preview = previewByF11(s, everyTest);
            ASSERT_TRUE(preview);
            cancelElsewhere(billNo, road.keepAmounts);
            auto *print = preview->findChild<QPushButton *>("PRINT");
            ASSERT_TRUE(print);
            printRefusedBeforeAnyDialog(print);
            EXPECT_EQ(responder.messages, refused);
            // A print from the window that went out all the same marks nothing.
            responder.clear();
            emit preview->printed();
            EXPECT_EQ(responder.messages, refused);
            preview->close();
            flushEvents();
            break;
        }
        case GoingOut:
            FRMRP::afterPrintTableWritten = [billNo, &road] { cancelElsewhere(billNo, road.keepAmounts); };
            ASSERT_NO_FATAL_FAILURE(choiceByF10(s, everyTest));
            key(Qt::Key_Return);
            FRMRP::afterPrintTableWritten = nullptr;
            EXPECT_EQ(int(rpt::printedPdfFiles().size()), printedBefore + 1);   // it went out before the cancel was seen
            EXPECT_EQ(responder.messages, refused);
            break;
        }
        if (road.when != GoingOut)
            EXPECT_EQ(int(rpt::printedPdfFiles().size()), printedBefore);
        EXPECT_EQ(remarks(billNo), QStringList{"CANCELLED"});
        EXPECT_TRUE(billing::loadBillByNumber(billNo).bill.cancelled);
        responder.clear();
        closeScreens();
        expectLeftOut(billNo);
    }
}
