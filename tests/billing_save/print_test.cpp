/*
 * Tests that saved bills print to PDF as expected, on the direct route, through the print
 * database, and as requisition slips. Each test builds a draft with newBill, stores it with SAVE
 * or runPrintCommand, then prints it with PRT, PRTBL, prt2 or prt3. It then reads back the PDFs
 * that files() lists, checking their extracted text and picture counts. The scripted responder
 * answers the print questions in order and records each message shown, and setSetting switches the
 * printing options between runs. A bill must be stored before it prints: PRT on an unsaved draft
 * yields Nothing and writes no file.
 */
#include "billing_fixture.h"

#include "billing/bill_edit.h"
#include "billing/bill_print.h"
#include "common/printers.h"
#include "support/keys.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace billing;

namespace {

class BillPrintTest : public BillPdfTest {
protected:
    // The early return stops any further setup from running on a fixture whose base setup already
    // failed fatally.
    void SetUp() override
    {
        BillPdfTest::SetUp();
        if (HasFatalFailure())
            return;
    }
    // The list is read afresh on each call, so a size taken before printing can be compared with
    // one taken after.
    QStringList files() const { return rpt::printedPdfFiles(); }
};

TEST_F(BillPrintTest, BillPrintsFromStoredLinesAndScreenValues)
{
    BillDraft d = newBill();
    d.lines[1] = line("FREE TEST", "0", "FT");   // a test at no charge
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    ASSERT_EQ(PRT(d), PrintOutcome::Done);
    ASSERT_EQ(files().size(), 1);
    EXPECT_TRUE(files()[0].contains("RPTBILL-"));
    const QString text = pdfText(files()[0]);
    for (const char *expected :
         {"SAMPLE PATHOLOGY LABORATORY", "PATHOLOGY BILL /", "RAVI KUMAR", "AGE : 42 Yrs./M", "Dr. ASHA",
          "COMPLETE BLOOD COUNT", "ERYTHROCYTE SEDIMENTATION RATE", "250.00", "100.00", "350.00", "Disc.",
          "12.50", "387.50", "Amount Paid", "300", "Amount Due", "87.50", "Collection Charge",
          "For SAMPLE PATHOLOGY LABORATORY", "FREE TEST"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Refund"));
    EXPECT_EQ(pdfImages(files()[0]), 1);   // the UHID barcode
}

// A bill paid over its net prints what is to be refunded, on the direct
// route and through the print database (PRINT PREVIEW with D_BILL_NETWORK 1).
TEST_F(BillPrintTest, BillWithoutDiscountOrUhid)
{
    // Both routes run in one test, and files accumulate across the two passes.
    for (const bool printDatabase : {false, true}) {
        SCOPED_TRACE(printDatabase ? "print database" : "direct");
        setSetting("D_BILL_NETWORK", printDatabase ? 1 : 0);
        BillDraft d = newBill();
        // Worked refund: with no discount the net is 350 + 50 = 400, and 450 paid leaves 50.00 to
        // refund and nothing due.
        d.txtdisp = "0";
        d.DIS_AMT = 0;
        d.lbldisamt = ".00";
        d.LBLDISTOT = "400.00";
        d.txtpay = "450";
        d.lbldue = "";
        d.lblrefund = "50.00";
        d.TXTUHID = "";
        // The count is taken before printing because the first pass's PDF is still listed during
        // the second pass.
        const qsizetype printed = files().size();
        if (printDatabase) {
            responder.clear();
            // The print-database route asks PRINT BILL once, and this yes answers it.
            responder.answer({true});   // PRINT BILL
            const CommandResult r = runPrintCommand(PrintCommand::Preview, d);
            ASSERT_EQ(r.save.status, SaveStatus::Saved);
            EXPECT_TRUE(r.printed);
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('\n').toStdString();
        } else {
            ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
            ASSERT_EQ(PRT(d), PrintOutcome::Done);
        }
        ASSERT_EQ(files().size(), printed + 1);
        const QString text = pdfText(files().last());
        EXPECT_FALSE(text.contains("Disc.")) << text.toStdString();
        EXPECT_TRUE(text.contains("Amount to be Refund")) << text.toStdString();
        EXPECT_TRUE(text.contains("50.00"));
        EXPECT_FALSE(text.contains("Amount Due")) << text.toStdString();
        // The UHID is empty, so no barcode is drawn and the PDF holds no picture.
        EXPECT_EQ(pdfImages(files().last()), 0);
    }
}

// Pictures of the bill: a file name alone decides; a file that cannot be read
// leaves its place empty and is told. The image letterhead carries only the
// logo picture.
TEST_F(BillPrintTest, LogoSignatureAndBarcodePictures)
{
    // Both pictures are saved in the application folder, because the logo and signature settings
    // name files there, as the path in the missing-logo message shows.
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(QDir(db::appFolder()).filePath("logo.png")));
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(QDir(db::appFolder()).filePath("sign.png")));
    BillDraft d = newBill();
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);

    // A blank or empty name draws nothing, so the second case counts only the barcode. A missing
    // logo leaves the signature and barcode, 2 pictures, plus one message. The image letterhead
    // draws only the logo, giving 1, or 0 when the logo name is blank.
    const struct {
        bool imageLetterhead;
        const char *logo, *signature;
        int pictures;   // logo, signature and barcode drawn
    } cases[] = {
        {false, "logo.png", "sign.png", 3},
        {false, "  ", "", 1},
        {false, "missing.png", "sign.png", 2},
        {true, "logo.png", "sign.png", 1},
        {true, " ", "sign.png", 0},
    };
    for (const auto &c : cases) {
        setSetting("D_LOGO_FL", c.logo);
        setSetting("D_DIGIT_SIG_FL", c.signature);
        responder.clear();
        // PRTBL prints with the image letterhead and PRT with the text letterhead.
        ASSERT_EQ(c.imageLetterhead ? PRTBL(d) : PRT(d), PrintOutcome::Done);
        const bool missing = QLatin1String(c.logo) == QLatin1String("missing.png");
        EXPECT_EQ(responder.messages.size(), missing ? 1 : 0) << responder.messages.join('|').toStdString();
        // The emptiness guard means a missing message fails only the count check and never indexes
        // an empty list.
        if (missing && !responder.messages.isEmpty())
            EXPECT_TRUE(responder.messages[0].startsWith("THE LOGO PICTURE \"missing.png\" COULD NOT BE LOADED FROM "
                                                         + QDir(db::appFolder()).filePath("missing.png")))
                << responder.messages[0].toStdString();
        const QString file = files().last();
        EXPECT_EQ(pdfImages(file), c.pictures) << c.imageLetterhead << " " << c.logo << " " << c.signature;
        const QString text = pdfText(file);
        // The image letterhead leaves out the printed heading and address, and uses its own
        // bill-number caption.
        EXPECT_EQ(text.contains("PATHOLOGY BILL /"), !c.imageLetterhead);
        EXPECT_EQ(text.contains("HOSPITAL ROAD"), !c.imageLetterhead);
        EXPECT_TRUE(text.contains("For SAMPLE PATHOLOGY LABORATORY"));
        EXPECT_TRUE(text.contains(c.imageLetterhead ? "BILL NO." : "BILL No. :"));
    }
}

TEST_F(BillPrintTest, NothingStoredNothingPrinted)
{
    BillDraft d = newBill();
    EXPECT_EQ(PRT(d), PrintOutcome::Nothing);
    EXPECT_TRUE(files().isEmpty());
    // A bill number carrying SQL text also finds nothing stored and prints nothing.
    d.txtkot = "1 OR 1=1";
    EXPECT_EQ(PRT(d), PrintOutcome::Nothing);
}

TEST_F(BillPrintTest, RequisitionSlips)
{
    BillDraft d = newBill();
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    // prt2 writes the long slip, with full test names, and prt3 writes the short slip, with the
    // investigation codes only.
    ASSERT_EQ(prt2(d), PrintOutcome::Done);
    ASSERT_EQ(prt3(d), PrintOutcome::Done);
    ASSERT_EQ(files().size(), 2);
    const QString longSlip = pdfText(files()[0]);
    EXPECT_TRUE(longSlip.contains("Test Description")) << longSlip.toStdString();
    EXPECT_TRUE(longSlip.contains("Mr. RAVI KUMAR"));
    EXPECT_TRUE(longSlip.contains("COMPLETE BLOOD")) << longSlip.toStdString();
    EXPECT_TRUE(longSlip.contains("SEDIMENTATION RATE"));
    EXPECT_TRUE(longSlip.contains(today()));
    EXPECT_TRUE(longSlip.contains("Time :")) << longSlip.toStdString();   // the caption fits on its line
    const QString shortSlip = pdfText(files()[1]);
    EXPECT_TRUE(shortSlip.contains("CBC,ESR,"));
    EXPECT_FALSE(shortSlip.contains("COMPLETE BLOOD COUNT"));
}

TEST_F(BillPrintTest, PrintCommandAsksAndPrintsBillAndSlip)
{
    // With D_REQ_P set to 1, the command also asks about the slip and its length, consuming the
    // three answers in order.
    setSetting("D_REQ_P", 1);
    BillDraft d = newBill();
    responder.answer({true, true, true});
    const CommandResult r = runPrintCommand(PrintCommand::Print, d);
    EXPECT_EQ(r.save.status, SaveStatus::Saved);
    EXPECT_TRUE(r.clearScreen);
    EXPECT_EQ(responder.questions, (QStringList{"PRINT BILL", "PRINT Requisition Slip", "LONG REQUISITION"}));
    ASSERT_EQ(files().size(), 2);
    EXPECT_TRUE(files()[0].contains("RPTBILL-"));
    EXPECT_TRUE(files()[1].contains("RPTSALES-"));

    // No to the bill, yes to a short slip.
    responder.clear();
    BillDraft next = newBill("NEXT");
    // No to the bill, yes to a slip and no to LONG REQUISITION gives one short-slip file.
    responder.answer({false, true, false});
    EXPECT_TRUE(runPrintCommand(PrintCommand::Print, next).clearScreen);
    ASSERT_EQ(files().size(), 3);
    EXPECT_TRUE(files()[2].contains("RPTSALES2-"));

    // Preview never offers slips; the image letterhead is PRINT's only.
    responder.clear();
    // Preview still writes an RPTBILL file with D_BILL_IMG set, and asks only the bill question.
    setSetting("D_BILL_IMG", 1);
    BillDraft third = newBill("THIRD");
    responder.answer({true});
    EXPECT_TRUE(runPrintCommand(PrintCommand::Preview, third).clearScreen);
    EXPECT_EQ(responder.questions, QStringList{"PRINT BILL"});
    EXPECT_TRUE(files().last().contains("RPTBILL-"));
    EXPECT_TRUE(responder.unexpected.isEmpty());
}

TEST_F(BillPrintTest, RefusedSaveStopsTheCommand)
{
    // A default draft with an empty number is refused, so the command asks nothing and prints
    // nothing.
    BillDraft d;
    d.txtkot = "";
    d.TXTRDT = today();
    const CommandResult r = runPrintCommand(PrintCommand::Print, d);
    EXPECT_EQ(r.save.status, SaveStatus::Refused);
    EXPECT_FALSE(r.clearScreen);
    EXPECT_TRUE(responder.questions.isEmpty());
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(BillPrintTest, FailedPrintIsReportedAndKeepsTheScreen)
{
    // With no PDF folder and an empty printer list, the print has nowhere to go, so the save
    // succeeds and the print fails.
    rpt::setPrintToPdfFolder({});
    printers::useFixedPrinters(QStringList{});
    setSetting("D_BILL_PP", 0);
    BillDraft d = newBill();
    responder.answer({true});
    const CommandResult r = runPrintCommand(PrintCommand::Print, d);
    // The real printer list is restored straight after the command, so the rest of the test prints
    // normally.
    printers::useFixedPrinters(std::nullopt);
    EXPECT_EQ(r.save.status, SaveStatus::Saved);
    EXPECT_TRUE(r.printFailed);
    EXPECT_FALSE(r.clearScreen);
    EXPECT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"});

    // Printing again re-saves the same bill under its number.
    responder.clear();
    // The second run re-saves under the number the first run stored, so DSALE still holds one
    // bill.
    rpt::setPrintToPdfFolder(m_pdf.path());
    responder.answer({true});
    EXPECT_TRUE(runPrintCommand(PrintCommand::Print, d).clearScreen);
    EXPECT_FALSE(responder.messages.join(' ').contains("ANOTHER COUNTER"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), 1);
}

TEST_F(BillPrintTest, PrintDatabaseCopy)
{
    setSetting("D_BILL_NETWORK", 1);
    BillDraft d = newBill();
    responder.answer({true});
    const CommandResult r = runPrintCommand(PrintCommand::Preview, d);
    EXPECT_TRUE(r.clearScreen);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('\n').toStdString();

    // The print database's SALES copy holds one row per bill line, two here, each with 48 columns.
    const auto rows = readBack::rows(db::File::Print, "SELECT * FROM SALES ORDER BY SL");
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 48u);
    EXPECT_EQ(db::text(rows[0][2]), "RAVI KUMAR");
    EXPECT_EQ(db::text(rows[0][15]), "");
    EXPECT_EQ(db::text(rows[0][42]), "SAMPLE PATHOLOGY LABORATORY");
    // The copy's net is the stored net, to the paisa, and so are its words.
    EXPECT_DOUBLE_EQ(rows[0][46].toDouble(), 387.5);
    EXPECT_DOUBLE_EQ(rows[0][46].toDouble(),
                     readBack::scalar(db::File::Data, "SELECT NET_AMOUNT FROM DSALE WHERE BILL_NO = ?", {d.savedBillNo}).toDouble());
    EXPECT_EQ(db::text(rows[1][47]), "Rupees Three Hundred Eighty Seven and Fifty Paise Only.");
    EXPECT_EQ(d.AMT_WORDS, "Rupees Three Hundred Eighty Seven and Fifty Paise Only.");

    ASSERT_EQ(files().size(), 1);
    const QString text = pdfText(files()[0]);
    EXPECT_TRUE(text.contains("Rupees Three Hundred Eighty Seven and Fifty Paise Only.")) << text.toStdString();
    EXPECT_TRUE(text.contains("RAVI KUMAR"));
    EXPECT_TRUE(text.contains("COMPLETE BLOOD COUNT"));
    EXPECT_TRUE(text.contains("387.50")) << text.toStdString();
    EXPECT_TRUE(text.contains("87.50")) << text.toStdString();
    // The absence of 388 shows the net was not rounded to whole rupees.
    EXPECT_FALSE(text.contains("388")) << text.toStdString();

    // The next bill replaces the copy.
    responder.clear();
    BillDraft next = newBill("NEXT PATIENT");
    // The second bill has one line cleared, and the copy holds 1 row afterwards, so the first
    // bill's rows were replaced rather than added to.
    next.lines[2] = line("", "");
    responder.answer({true});
    runPrintCommand(PrintCommand::Preview, next);
    EXPECT_EQ(readBack::scalar(db::File::Print, "SELECT COUNT(*) FROM SALES").toInt(), 1);
    EXPECT_EQ(db::text(readBack::scalar(db::File::Print, "SELECT WT_NAME FROM SALES")), "NEXT PATIENT");
}

// Paid in full, then corrected on bill edit to a larger discount: the refund
// the screen shows, after what was collected, is the one the print database's
// copy prints.
TEST_F(BillPrintTest, PrintDatabaseCopyPrintsTheRefundAfterCollections)
{
    setSetting("D_BILL_NETWORK", 1);
    // Worked refund: 300 paid plus the 87.50 receipt makes 387.50 collected. A 62.5 discount makes
    // the net 350 + 50 - 62.5 = 337.50, leaving 50.00 to refund.
    BillDraft d = newBill();   // net 387.50, 300 paid: 87.50 due
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    // The dues receipt is written straight into RECEIVE, so the edit screen finds money collected
    // after the bill.
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, NAME, DUES_RECE) VALUES (?,?,?,?,?)",
                         {d.txtkot.toLongLong(), d.TXTREF, db::isoDate(QDate::currentDate()), d.txtname, 87.5}));
    // The edit screen loads the bill by its reference when Enter is pressed in the reference box.
    FRMBILLed *s = openScreen<FRMBILLed>();
    s->TXTREF->setFocus();
    s->TXTREF->setText(d.TXTREF);
    pressEnter(s->TXTREF);
    ASSERT_TRUE(s->hasBill());
    s->txtdisp->setText("62.5");   // net 337.50 against 387.50 paid in all
    responder.answer({true});
    s->printCommand(PrintCommand::Preview);
    // Queued events are processed before the responder and files are checked.
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('\n').toStdString();
    ASSERT_EQ(files().size(), 1);
    const QString text = pdfText(files()[0]);
    EXPECT_TRUE(text.contains("337.50")) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Amount to be Refund\\s+50\\.00"))) << text.toStdString();
}

TEST_F(BillPrintTest, PrintDatabaseRouteNeedsAPrintDatabase)
{
    setSetting("D_BILL_NETWORK", 1);
    // An empty path and the data database's own path are both refused as print databases. The bill
    // still saves, and one BILL IS NOT PRINTED message is shown.
    for (const QString &path : {QString(""), db::appDatabasePath()}) {
        responder.clear();
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE RPTSS SET D_PRINT_FL = ?", {path}));
        BillDraft d = newBill(path.isEmpty() ? "ONE" : "TWO");
        responder.answer({true});
        const CommandResult r = runPrintCommand(PrintCommand::Preview, d);
        EXPECT_EQ(r.save.status, SaveStatus::Saved);
        EXPECT_TRUE(r.printFailed);
        EXPECT_FALSE(r.clearScreen);
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_TRUE(responder.messages[0].startsWith("BILL IS NOT PRINTED. ")) << responder.messages[0].toStdString();
    }
    // The data database's bills are all still there.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), 2);
    // Neither failed route leaves a PDF behind.
    EXPECT_TRUE(files().isEmpty());
}

} // namespace
