// Print in a preview window when the printer chosen on the printer setup for
// that output was taken out of the print system afterwards (a cupsd of the
// test's own, a second queue left and no default printer): the printer is
// named, no dialog opens and no queue gets a job.
#include "billing/bill_entry.h"
#include "billing/bill_modify.h"
#include "common/printers.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "layouts/report_preview.h"
#include "reportprint_lab/lab_fixture.h"
#include "support/bill_by_keys.h"
#include "support/change_setting.h"
#include "support/fixture.h"
#include "support/print_dialog.h"
#include "support/print_queue.h"
#include "support/previews.h"

#include <QPointer>
#include <QPushButton>
#include <functional>

namespace {

const QString KEPT = QStringLiteral("LABPDF");   // still installed, first in the list
const QString GONE = QStringLiteral("LABPDF2");  // stored on the printer setup, then removed

class GonePrinterPreview : public AdminFolderTest {
protected:
    static void SetUpTestSuite() { queue = std::make_unique<PrintQueue>(KEPT, false); }
    static void TearDownTestSuite() { queue.reset(); }
    void SetUp() override
    {
        if (!queue->ok())
            GTEST_SKIP() << "no print queue here: " << queue->why().toStdString();
        AdminFolderTest::SetUp();
        rpt::setPrintToPdfFolder({});
        changeSetting("D_BILL_PP", 1);     // bills show before they print
        changeSetting("D_BILL_IMG", 0);
        changeSetting("D_REQ_P", 0);
        settings().d_kot_printer = settings().d_bill_printer = " ";
    }
    void TearDown() override
    {
        closePreviews();
        flushEvents();
        pv().PREVIEW_FLAG = false;
        AdminFolderTest::TearDown();
    }

    // The bill screen with a patient and one test typed.
    FRMBILL *billOnScreen()
    {
        FRMBILL *s = openScreen<FRMBILL>();
        typeOneTestBill(s, KeyedBill{"Mr. ", "RAVI KUMAR", "42", "Yrs./M"}, "HAEMOGLOBIN");
        flushEvents();
        return s;
    }

    static inline std::unique_ptr<PrintQueue> queue;
};

} // namespace

// Each road that shows a preview before it prints: the bill (PRINT, Yes), the
// requisition slip, the older bill (BILL EDIT/ MODIFY's PRINT PREVIEW) and the
// laboratory report. Print in the preview names the missing printer and sends
// the operator to the printer setup; nothing is printed anywhere.
TEST_F(GonePrinterPreview, PrintNamesTheRemovedPrinterAndNoQueueGetsAJob)
{
    const QString gone = QStringLiteral("ERROR The printer \"LABPDF2\" is not installed. "
                                        "CHOOSE ONE ON THE PRINTER SETUP SCREEN.");
    const struct Road {
        const char *what;
        QString Settings::*stored;
        QString heading;
        const char *layout;
        std::function<void()> preview;
    } roads[] = {
        {"bill: PRINT, Yes", &Settings::d_bill_printer, "BILL IS NOT PRINTED. ", "RPTBILL",
         [this] {
             FRMBILL *s = billOnScreen();
             responder.answer({true});   // PRINT BILL
             s->Command3->click();
         }},
        {"requisition slip", &Settings::d_bill_printer, "BILL IS NOT PRINTED. ", "RPTSALES2",
         [this] {
             changeSetting("D_REQ_P", 1);
             FRMBILL *s = billOnScreen();
             responder.answer({false, true, false});   // PRINT BILL, PRINT Requisition Slip, LONG REQUISITION
             s->Command3->click();
         }},
        {"older bill: BILL EDIT/ MODIFY, PRINT PREVIEW", &Settings::d_bill_printer, "BILL IS NOT PRINTED. ",
         "RPTBILL",
         [this] {
             const QString ref =
                 billByKeys(responder, KeyedBill{"Mr. ", "RAVI KUMAR", "42", "Yrs./M", {}, {}, "GENERAL",
                                                   {"HAEMOGLOBIN"}});
             FRMBILLE *s = openOnBill<FRMBILLE>(ref);
             s->printCommand(billing::PrintCommand::Preview);
         }},
        {"laboratory report", &Settings::d_kot_printer, "REPORT IS NOT PRINTED. ", nullptr,
         [] {
             reportprint::PrintContext context;
             context.preview = true;
             reportprint::ReportHeader header;
             header.TXTREF = "17";
             header.txtname = "RAVI KUMAR";
             EXPECT_EQ(reportprint::PRT1(numberedRows(2), header, context), reportprint::Outcome::Done);
         }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.what);
        // Chosen on the printer setup while it was there, then removed.
        ASSERT_TRUE(queue->addQueue(GONE));
        ASSERT_TRUE(printers::isInstalled(GONE));
        settings().*road.stored = GONE;
        ASSERT_TRUE(queue->removeQueue(GONE));
        ASSERT_FALSE(printers::isInstalled(GONE));
        ASSERT_EQ(printers::installed(), QStringList{KEPT});
        ASSERT_EQ(printers::systemDefault(), "");

        responder.clear();
        road.preview();
        flushEvents();
        QPointer<rpt::ReportPreview> preview = qobject_cast<rpt::ReportPreview *>(rpt::lastPreviewWindow());
        ASSERT_TRUE(preview) << responder.messages.join('|').toStdString();
        if (road.layout)
            EXPECT_EQ(preview->objectName(), road.layout);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_TRUE(responder.unexpected.isEmpty()) << responder.unexpected.join('|').toStdString();

        responder.clear();
        int printed = 0;
        QObject::connect(preview.data(), &rpt::ReportPreview::printed, [&printed] { ++printed; });
        {
            const NoModalDialog noDialog;
            auto *print = preview->findChild<QPushButton *>("PRINT");
            ASSERT_TRUE(print);
            print->click();
            flushEvents();
            EXPECT_TRUE(noDialog.opened.isEmpty()) << noDialog.opened.join('|').toStdString();
        }
        EXPECT_EQ(responder.messages, QStringList{road.heading + gone});
        EXPECT_EQ(printed, 0);
        EXPECT_EQ(queue->allJobTitles(), QStringList{});   // nothing on LABPDF nor anywhere else
        if (preview)
            preview->close();
        flushEvents();
        closeScreens();
        settings().*road.stored = " ";
        changeSetting("D_REQ_P", 0);
    }
}
