// A laboratory report sent to the report printer that never becomes a print
// job: the print system refuses the job when it is handed over, or the
// temporary PDF the job is made of cannot be written. Either is told as not
// printed, and no line of the visit is marked printed; the bill printed at
// the front desk the same way stays on its screen.
#include "billing/bill_entry.h"
#include "common/printers.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "results/print_dispatch.h"
#include "results/result_entry.h"
#include "support/bill_by_keys.h"
#include "support/change_setting.h"
#include "support/grid_keys.h"
#include "support/pdf_fixture.h"
#include "support/result_screen.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <functional>

namespace {

class PrintRefused : public AdminPdfTest {
protected:
    void SetUp() override
    {
        AdminPdfTest::SetUp();
        adminAtResults();
        Settings &s = settings();
        s.D_DUE_RPT = 1;
        s.D_PRINT_MOD = "D";
        ASSERT_TRUE(m_gone.isValid());
    }
    void TearDown() override
    {
        printers::useFixedPrinters(std::nullopt);
        AdminPdfTest::TearDown();
    }

    QStringList printedMarks()
    {
        QStringList out;
        for (const auto &r : readBack::rows(db::File::Data, "SELECT ITEM, RPT_REM FROM SALES ORDER BY rowid"))
            out << r[0].toString() + (r[1].toString() == results::PRINTED_MARK ? " printed" : "");
        return out;
    }

    // What keeps the job from the printer "Lab Laser", the one printer here,
    // while `run` sends it.
    struct Refusal {
        const char *what;
        std::function<void()> begin, end;
        const char *told;   // the error text after "ERROR " starts so
    };
    std::vector<Refusal> refusals()
    {
        const QByteArray socket = QFile::encodeName(m_gone.filePath("cups.sock"));
        const QByteArray notAFolder = QFile::encodeName(m_gone.filePath("tmp"));
        return {
            {"the print system refuses the job",
             [socket] { cupsSetServer(socket.constData()); },
             [] { cupsSetServer(nullptr); },
             "The printer \"Lab Laser\" took no job: "},
            {"the temporary PDF cannot be written",
             [notAFolder] {
                 QFile file(QFile::decodeName(notAFolder));
                 ASSERT_TRUE(file.open(QIODevice::WriteOnly));   // a file where the folder should be
                 qputenv("TMPDIR", notAFolder);
             },
             [] { qunsetenv("TMPDIR"); },
             "No temporary folder for the print job"},
        };
    }

    void toTheReportPrinter()
    {
        rpt::setPrintToPdfFolder({});
        printers::useFixedPrinters(QStringList{"Lab Laser"}, "Lab Laser");
        settings().d_kot_printer = "Lab Laser";
        settings().d_bill_printer = "Lab Laser";
    }

    QTemporaryDir m_gone;   // holds no print system and no folder
};

TEST_F(PrintRefused, AReportThatBecomesNoJobIsNotPrintedAndMarksNothing)
{
    const QString ref = billByKeys(responder, {.title = "Mr. ",
                                               .name = "RAVI D'SOUZA",
                                               .age = "45",
                                               .unit = "Yrs./M",
                                               .tests = {"HAEMOGLOBIN"}});
    responder.clear();
    FRMRP *s = loadVisitByRef(responder, ref, QDate::currentDate());
    typeValue(s->MF3, resultRow(s->MF3, "NHB"), "14");
    s->Command1->click();   // PRINT: the print choice goes to the printer
    flushEvents();
    ASSERT_TRUE(s->Frame1->isVisible());
    s->RLIST->item(0)->setCheckState(Qt::Checked);
    toTheReportPrinter();

    for (const Refusal &r : refusals()) {
        SCOPED_TRACE(r.what);
        for (const bool descriptive : {false, true}) {
            SCOPED_TRACE(descriptive ? "DESCRIPTIVE" : "OK");
            responder.clear();
            r.begin();
            const rpt::PrintOutcome out = descriptive ? s->CMD_R_C_Click() : s->CMDOK_Click();
            r.end();
            flushEvents();
            EXPECT_EQ(out, rpt::PrintOutcome::Failed);
            ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
            EXPECT_TRUE(responder.messages[0].startsWith(QStringLiteral("REPORT IS NOT PRINTED. ERROR ") + r.told))
                << responder.messages[0].toStdString();
            EXPECT_EQ(printedMarks(), QStringList{"HAEMOGLOBIN"});
            EXPECT_TRUE(s->Frame1->isVisible());
        }
    }
    closeScreens();
}

TEST_F(PrintRefused, ABillThatBecomesNoJobIsNotPrintedAndStaysOnTheScreen)
{
    changeSetting("D_BILL_PP", 0);    // print at once, no preview
    changeSetting("D_BILL_IMG", 0);   // the letterhead bill
    changeSetting("D_REQ_P", 0);      // no requisition slip
    toTheReportPrinter();
    for (const Refusal &r : refusals()) {
        SCOPED_TRACE(r.what);
        FRMBILL *s = openScreen<FRMBILL>();
        typeOneTestBill(s, KeyedBill{"Mr. ", "RAVI D'SOUZA", "45", "Yrs./M", {}, {}, "GENERAL", {}}, "HAEMOGLOBIN");
        responder.clear();
        responder.answer({true});   // PRINT BILL
        r.begin();
        s->Command3->click();
        flushEvents();
        r.end();
        ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
        EXPECT_TRUE(responder.messages[0].startsWith(QStringLiteral("BILL IS NOT PRINTED. ERROR ") + r.told))
            << responder.messages[0].toStdString();
        EXPECT_EQ(s->txtname->text(), "RAVI D'SOUZA");   // kept on the screen
        closeScreens();
    }
}

} // namespace
