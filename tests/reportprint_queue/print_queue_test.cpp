// Bills printed through a real print queue (a cupsd of the test's own with a
// cups-pdf queue): a finished job, a refusing queue, a stopped queue, a named
// printer that is not there, no default printer, and the bill printer chosen
// on the printer setup used after the program starts again.
#include "billing/bill_entry.h"
#include "common/flex_grid.h"
#include "common/printers.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "reportprint/lab_report.h"
#include "support/change_setting.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/print_queue.h"
#include "settings/printer_setup.h"

#include <QLineEdit>
#include <QProcess>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

struct PdfInfo {
    int pages = 0;
    QString pageSize;
};

PdfInfo pdfInfo(const QString &file)
{
    QProcess p;
    p.start("pdfinfo", {file});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    PdfInfo info;
    const auto pages = QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption).match(out);
    info.pages = pages.hasMatch() ? pages.captured(1).toInt() : 0;
    const auto size = QRegularExpression("^Page size:\\s+(.*)$", QRegularExpression::MultilineOption).match(out);
    info.pageSize = size.hasMatch() ? size.captured(1).trimmed() : QString();
    return info;
}

class BillPrinting : public AdminFolderTest {
protected:
    void SetUp() override
    {
        AdminFolderTest::SetUp();
        rpt::setPrintToPdfFolder({});
        set("D_BILL_PP", 0);     // print at once, no preview
        set("D_BILL_IMG", 0);    // the letterhead bill
        set("D_REQ_P", 0);       // no requisition slip
        settings().d_kot_printer = " ";
    }
    void TearDown() override
    {
        printers::useFixedPrinters(std::nullopt);
        AdminFolderTest::TearDown();
    }
    void set(const QString &column, const QVariant &value) { changeSetting(column, value); }

    // The bill screen with a patient and one test, ready to print.
    FRMBILL *billOnScreen(const QString &name)
    {
        FRMBILL *s = openScreen<FRMBILL>();
        s->txtname->setText(name);
        s->TXTSAMP->setText("GENERAL");
        FlexGrid *g = s->grid->MF2;
        g->setFocus();
        g->setCurrentCell(1, 1);
        typeText(g, "h");
        typeText(s->grid->TEXT2, "aemoglobin");
        pressEnter(s->grid->TEXT2);
        EXPECT_EQ(g->textMatrix(1, 1), "HAEMOGLOBIN");
        return s;
    }
    static int bills() { return readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM DSALE").toInt(); }
};

class QueuePrinting : public BillPrinting {
protected:
    static void SetUpTestSuite() { queue = std::make_unique<PrintQueue>(); }
    static void TearDownTestSuite() { queue.reset(); }
    void SetUp() override
    {
        if (!queue->ok())
            GTEST_SKIP() << "no print queue here: " << queue->why().toStdString();
        BillPrinting::SetUp();
        ASSERT_TRUE(queue->accept());
        ASSERT_TRUE(queue->start());
        ASSERT_TRUE(printers::isInstalled(queue->name()));
        ASSERT_EQ(printers::current(), queue->name());
    }
    static inline std::unique_ptr<PrintQueue> queue;
};

TEST_F(QueuePrinting, BillPrintedWithPrintIsOneA4PageFromTheQueue)
{
    const int before = queue->waitForOutput(0).size();
    FRMBILL *s = billOnScreen("RAVI D'SOUZA");
    responder.answer({true});   // PRINT BILL
    s->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(s->txtname->text(), "");   // printed: ready for the next bill
    const QStringList out = queue->waitForOutput(before + 1);
    ASSERT_EQ(out.size(), before + 1);
    EXPECT_EQ(queue->pendingJobs(), 0);
    const PdfInfo info = pdfInfo(out.last());
    EXPECT_EQ(info.pages, 1);
    EXPECT_TRUE(info.pageSize.contains("(A4)")) << info.pageSize.toStdString();
}

TEST_F(QueuePrinting, RefusingQueueIsOneErrorNamingThePrinterAndTheBillStays)
{
    const int done = queue->completedJobs();
    ASSERT_TRUE(queue->reject("Paper out"));
    FRMBILL *s = billOnScreen("ANU");
    responder.answer({true});
    s->Command3->click();
    flushEvents();
    ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
    EXPECT_TRUE(responder.messages[0].startsWith("BILL IS NOT PRINTED. ERROR "));
    EXPECT_TRUE(responder.messages[0].contains(queue->name()));
    EXPECT_TRUE(responder.messages[0].contains("not accepting jobs")) << responder.messages[0].toStdString();
    EXPECT_EQ(s->txtname->text(), "ANU");   // kept on screen
    EXPECT_EQ(queue->pendingJobs(), 0);
    EXPECT_EQ(queue->completedJobs(), done);
    EXPECT_EQ(bills(), 1);   // saved, not printed
}

TEST_F(QueuePrinting, StoppedQueueKeepsTheJobAndSaysSo)
{
    const int before = queue->waitForOutput(0).size();
    ASSERT_TRUE(queue->stop());
    FRMBILL *s = billOnScreen("ANU");
    responder.answer({true});
    s->Command3->click();
    flushEvents();
    ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
    EXPECT_TRUE(responder.messages[0].contains(queue->name()));
    EXPECT_TRUE(responder.messages[0].contains("IS STOPPED"));
    EXPECT_TRUE(responder.messages[0].contains("WHEN IT IS STARTED"));
    EXPECT_EQ(queue->pendingJobs(), 1);
    EXPECT_EQ(bills(), 1);
    // Started again, the page comes out.
    ASSERT_TRUE(queue->start());
    EXPECT_EQ(queue->waitForOutput(before + 1).size(), before + 1);
}

TEST_F(QueuePrinting, NamedPrinterThatIsNotInstalledIsReportedAndNothingPrintsElsewhere)
{
    const int done = queue->completedJobs();
    set("D_BILL_NETWORK", 1);   // PRINT PREVIEW goes through the print database on d_kot_printer
    settings().d_kot_printer = "Front Desk Laser";
    FRMBILL *s = billOnScreen("ANU");
    responder.answer({true});
    s->Command6->click();
    flushEvents();
    ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
    EXPECT_TRUE(responder.messages[0].contains("ERROR "));
    EXPECT_TRUE(responder.messages[0].contains("\"Front Desk Laser\""));
    EXPECT_EQ(queue->pendingJobs(), 0);
    EXPECT_EQ(queue->completedJobs(), done);
    EXPECT_EQ(s->txtname->text(), "ANU");
}

// The laboratory report takes the same path, on the report printer named in the settings.
TEST_F(QueuePrinting, LaboratoryReportPrintsOnTheNamedReportPrinter)
{
    const int before = queue->waitForOutput(0).size();
    settings().d_kot_printer = queue->name();
    reportprint::PrintContext context;
    context.testName = "HAEMOGLOBIN";
    rpt::RowSet rows;
    rows.columns = QStringList{"DESCRIPTION", "TEST_V", "n_v", "DMETHOD", "S_CODE"};
    rows.addRow({"HAEMOGLOBIN", "10.5 gm/dl", "13-17", "Cyanmeth", 1});
    reportprint::ReportHeader header;
    header.TXTREF = "17";
    header.TXTBILL = "204";
    header.txtname = "RAVI D'SOUZA";
    EXPECT_EQ(reportprint::PRT1(rows, header, context), reportprint::Outcome::Done);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    const QStringList out = queue->waitForOutput(before + 1);
    ASSERT_EQ(out.size(), before + 1);
    const PdfInfo info = pdfInfo(out.last());
    EXPECT_EQ(info.pages, 1);
    EXPECT_TRUE(info.pageSize.contains("(A4)")) << info.pageSize.toStdString();

    // Refusing: one message naming the printer, Failed, nothing printed.
    const int done = queue->completedJobs();
    ASSERT_TRUE(queue->reject());
    EXPECT_EQ(reportprint::PRT1(rows, header, context), reportprint::Outcome::Failed);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("REPORT IS NOT PRINTED. ERROR "));
    EXPECT_TRUE(responder.messages[0].contains(queue->name()));
    EXPECT_EQ(queue->completedJobs(), done);
}

// The print system has the one queue and no default printer.
class StoredBillPrinter : public BillPrinting {
protected:
    static void SetUpTestSuite() { queue = std::make_unique<PrintQueue>(QStringLiteral("FrontDeskBill"), false); }
    static void TearDownTestSuite() { queue.reset(); }
    void SetUp() override
    {
        if (!queue->ok())
            GTEST_SKIP() << "no print queue here: " << queue->why().toStdString();
        BillPrinting::SetUp();
        ASSERT_TRUE(printers::isInstalled(queue->name()));
        ASSERT_EQ(printers::systemDefault(), "");
    }
    static inline std::unique_ptr<PrintQueue> queue;
};

TEST_F(StoredBillPrinter, BillPrinterChosenOnPrinterSetupPrintsTheBillAfterTheProgramStartsAgain)
{
    // The bill prints at once, without its preview or a slip, from the stored settings.
    ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_BILL_PP = 0, D_BILL_IMG = 0, D_REQ_P = 0"));

    // PRINTER SETUP, by the super administrator: Shift+Tab to BILL, Space,
    // Tab back to the list, Enter on the printer, Tab to SAVE and Enter.
    logInAs("SUADM", "SYSADMIN");
    FRMPRINTER *setup = openScreen<FRMPRINTER>();
    auto *list = setup->findChild<QListWidget *>("List2");
    ASSERT_EQ(focused(), list);
    ASSERT_EQ(list->currentItem()->text(), queue->name());
    pressKey(list, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), setup->findChild<QRadioButton *>("Option2"));
    pressKey(focused(), Qt::Key_Space);
    pressTab(focused());
    ASSERT_EQ(focused(), list);
    pressEnter(list);
    EXPECT_EQ(setup->findChild<QLineEdit *>("TXT_BILL")->text(), queue->name());
    pressTab(list);
    ASSERT_EQ(focused(), setup->findChild<QPushButton *>("Command1"));
    pressEnter(focused());
    flushEvents();
    ASSERT_EQ(responder.messages, QStringList{"PRINTER SETUP UPDATED"});
    pressEsc(focused());
    flushEvents();
    ASSERT_FALSE(screens().isOpen<FRMPRINTER>());

    // The program starts again: nothing chosen in the last run is left but
    // what was stored.
    printers::useFixedPrinters(std::nullopt);
    resetSettings();
    ASSERT_TRUE(loadSettings().rowFound);
    ASSERT_EQ(printers::current(), "");

    logInAs("SADM", "ADMIN");
    responder.clear();
    const int before = queue->waitForOutput(0).size();
    FRMBILL *s = billOnScreen("MEERA NAIR");
    responder.answer({true});   // PRINT BILL
    s->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(queue->waitForOutput(before + 1).size(), before + 1);
    const QStringList titles = queue->jobTitles();
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.last(), "BILL - MEERA NAIR");
}

// A stored bill printer that is not installed any more is named, and the
// bill is not printed on another printer.
TEST_F(BillPrinting, StoredBillPrinterThatIsGoneIsToldByName)
{
    printers::useFixedPrinters(QStringList{"Laser A", "Thermal B"}, "Laser A");
    settings().d_bill_printer = "Front Desk Thermal";
    FRMBILL *s = billOnScreen("ANU");
    responder.answer({true});
    s->Command3->click();
    flushEvents();
    EXPECT_EQ(responder.messages,
              QStringList{"BILL IS NOT PRINTED. ERROR The printer \"Front Desk Thermal\" is not installed. "
                          "CHOOSE ONE ON THE PRINTER SETUP SCREEN."});
    EXPECT_EQ(s->txtname->text(), "ANU");
}

TEST_F(BillPrinting, PrintersButNoDefaultSendsTheOperatorToPrinterSetup)
{
    printers::useFixedPrinters(QStringList{"Laser A", "Thermal B"}, QString());
    FRMBILL *s = billOnScreen("ANU");
    responder.answer({true});
    s->Command3->click();
    flushEvents();
    EXPECT_EQ(responder.messages,
              QStringList{"NO DEFAULT PRINTER IS SET. CHOOSE ONE ON THE PRINTER SETUP SCREEN."});
    EXPECT_EQ(s->txtname->text(), "ANU");
    // A printer chosen on the printer setup screen is then the current one.
    ASSERT_TRUE(printers::select("Thermal B"));
    EXPECT_EQ(printers::current(), "Thermal B");
}

} // namespace
