// The road of a visit, as the laboratory walks it: billed at the front desk,
// loaded on the result screen, results typed, PRINT PREVIEW, and the rows it
// saved printed as the laboratory report.
#include "billing/bill_entry.h"
#include "billing/bill_grid.h"
#include "common/flex_grid.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "reportprint/lab_report.h"
#include "results/result_entry.h"
#include "results/visitload/visit_load.h"
#include "support/bill_by_keys.h"
#include "support/fixture.h"
#include "support/grid_keys.h"
#include "support/keys.h"
#include "support/pdf_fixture.h"
#include "support/render_pdf.h"
#include "support/result_screen.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class ReportRoad : public AdminPdfTest {
protected:
    void SetUp() override
    {
        AdminPdfTest::SetUp();
        adminAtResults();
        settings().D_PATH_DET = 1;
        settings().D_FOOTER_PRINT = 1;
        settings().D_FT_ST1 = "Results relate only to the sample tested.";
        settings().D_FT_ST2 = "Please correlate clinically.";
        // The signatories as the pathologist-details screen stores them; the
        // result screen reads them when it opens.
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DOCTOR1"));
        // DOCTOR1 is emptied first so this is its only row; FIELD1 and FIELD2 are the name and
        // degree the first test looks for in the report text, and the other two fields hold a
        // single space.
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DOCTOR1 (FIELD1, FIELD2, FIELD3, FIELD4) VALUES (?, ?, ?, ?)",
                             {"Dr. MEERA IYER", "MD (Pathology)", " ", " "}));
    }
    QString billVisit()
    {
        // Returns the reference of a visit billed by keys with two tests; the check run on the
        // bill grid expects LIPID PROFILE on row 2, below HAEMOGLOBIN on row 1.
        return billByKeys(responder,
                          {.title = "Mr. ",
                           .name = "RAVI D'SOUZA",
                           .age = "45",
                           .unit = "Yrs./M",
                           .tests = {"HAEMOGLOBIN", "LIPID PROFILE"}},
                          [](FlexGrid *g) { EXPECT_EQ(g->textMatrix(2, 1), "LIPID PROFILE"); });
    }

    // The loaded visit written into the result screen, as its load does.
    void showVisit(FRMRP *screen, const visitload::Visit &v)
    {
        // The header fields are copied one by one onto the screen's boxes, the identity onto
        // screen->visit, and the grid is filled from the loaded rows last.
        const visitload::Header &h = v.header;
        screen->TXTREF->setText(h.TXTREF);
        screen->TXTBILL->setText(h.TXTBILL);
        screen->TXTCARD->setText(h.TXTCARD);
        screen->txtmr->setText(h.txtmr);
        screen->txtname->setText(h.txtname);
        screen->txtage->setText(h.txtage);
        screen->txtyfm->setText(h.txtyfm);
        screen->TXTDR->setText(h.TXTDR);
        screen->TXTINV->setText(h.TXTINV);
        screen->TXTRDT->setDate(v.identity.billDate);
        // A visit with no reference number is stored as 0.
        screen->visit.refNo = v.identity.refNo.value_or(0);
        screen->visit.billNo = v.identity.billNo;
        screen->visit.billDate = v.identity.billDate;
        screen->visit.card = v.identity.card;
        screen->visit.CTM = h.CTM;
        screen->context.testName = v.curTestName;
        visitload::fillResultGrid(*screen->MF3, v.rows);
    }

    // The result line of that description: the one with a reference range
    // (a heading of the same name has none).
    int rowOf(FlexGrid *grid, const QString &description)
    {
        // Row 0 is skipped; a row matches only when column 1 equals the description and column 4
        // is not blank after trimming, so a same-named heading with an empty column 4 is passed
        // over.
        for (int r = 1; r < grid->rows(); ++r)
            if (grid->textMatrix(r, 1) == description && !grid->textMatrix(r, 4).trimmed().isEmpty())
                return r;
        // No matching line gives -1, and enterValue then fails the test instead of typing into row
        // -1.
        return -1;
    }

    void enterValue(FlexGrid *grid, int row, const QString &text)
    {
        ASSERT_GT(row, 0);
        typeValue(grid, row, text);
    }
};

TEST_F(ReportRoad, BilledVisitWithResultsPrintsItsReport)
{
    // The visit is billed at the front desk first; its reference is what the result screen loads
    // by.
    const QString ref = billVisit();
    const QDate today = QDate::currentDate();
    visitload::Request request;
    request.refText = ref;
    // The report date is today in dd/MM/yyyy form.
    request.reportDate = today.toString("dd/MM/yyyy");
    const visitload::LoadResult loaded = visitload::readVisit(request);
    ASSERT_EQ(loaded.outcome, visitload::Outcome::Loaded) << loaded.error.toStdString();

    FRMRP *screen = openScreen<FRMRP>();
    showVisit(screen, loaded.visit);
    FlexGrid *grid = screen->MF3;
    for (const auto &[line, value] : std::vector<std::pair<QString, QString>>{
             {"HAEMOGLOBIN", "10.5"},   // below 13-17: out of range
             {"TOTAL CHOLESTEROL", "190"}, {"TRIGLYCERIDES", "140"}, {"HDL CHOLESTEROL", "45"}})
        enterValue(grid, rowOf(grid, line), value);
    // Cleared so the check after PRINT PREVIEW counts only the messages that click raises.
    responder.clear();
    screen->Command6->click();   // PRINT PREVIEW: saves and shows the print choice
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    // workingRows is filled by the save behind PRINT PREVIEW, and these are the rows handed to
    // PRT_WM below.
    ASSERT_GT(screen->workingRows.size(), 0);

    const reportprint::ReportHeader header = screen->printHeader();
    // The notes and test name come from the screen's context, which showVisit set from the loaded
    // visit.
    ASSERT_EQ(reportprint::PRT_WM(screen->workingRows, header, {screen->context.notes, screen->context.testName}),
              reportprint::Outcome::Done);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    const QStringList files = rpt::printedPdfFiles();
    ASSERT_EQ(files.size(), 1);
    // The printed file's name must end in _WM-1.pdf.
    EXPECT_TRUE(QFileInfo(files[0]).fileName().endsWith("_WM-1.pdf")) << files[0].toStdString();
    const PdfText pdf = pdfText(files[0]);
    const QString text = pdf.all();
    for (const char *expected : {"Mr. RAVI D'SOUZA", "10.5", "Dr. MEERA IYER", "MD (Pathology)",
                                 "Results relate only to the sample tested.", "Please correlate clinically.",
                                 "......End of Report.......", "190"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Method"));
    // Both tests, the footer lines and the signatories must all fit on a single page.
    EXPECT_EQ(pdf.pageCount(), 1);
}

// SGPT given no charge on the catalogue and billed by keys beside
// HAEMOGLOBIN: PRINT PREVIEW stores both lines, SGPT at 0, and the printed
// bill, the visit's investigations, its result lines and its report carry it.
TEST_F(ReportRoad, TestAtNoChargeStaysOnTheVisit)
{
    // SGPT's catalogue price is set to 0 before the bill screen opens.
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE BNMK SET PRICE = 0 WHERE TEST_NAME = 'SGPT'"));
    FRMBILL *s = openScreen<FRMBILL>();
    // The reference shown on the new bill is kept; the result screen loads the visit by it later.
    const QString ref = s->TXTREF->text();
    typePatient(s, {.title = "Mr. ", .name = "ANAND", .age = "50", .unit = "Yrs./M"});
    FlexGrid *g = s->grid->MF2;
    g->setFocus();
    // The cursor starts on row 1, column 1; Key_Down after HAEMOGLOBIN moves it to row 2 for SGPT.
    g->setCurrentCell(1, 1);
    typeTest(s, "HAEMOGLOBIN");
    pressKey(g, Qt::Key_Down);
    typeTest(s, "SGPT");
    ASSERT_EQ(g->textMatrix(2, 1), "SGPT");
    EXPECT_EQ(g->textMatrix(2, 3), "0");
    // The total is HAEMOGLOBIN's charge alone, since SGPT adds 0.
    EXPECT_EQ(s->LBLTOT->text(), "100.00");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    // The answer is queued before the click so the PRINT BILL question is answered Yes.
    responder.answer({true});   // PRINT BILL
    s->Command6->click();        // PRINT PREVIEW
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(responder.questions, QStringList{"PRINT BILL"});
    // Columns read back: 0 SL, 1 ITEM, 2 RATE, 3 AMOUNT, 4 DINV; ordered by SL so HAEMOGLOBIN
    // comes first.
    const auto lines = readBack::rows(db::File::Data, "SELECT SL, ITEM, RATE, AMOUNT, DINV FROM SALES ORDER BY SL");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(db::text(lines[0][1]), "HAEMOGLOBIN");
    EXPECT_EQ(lines[0][3].toDouble(), 100);
    EXPECT_EQ(lines[1][0].toInt(), 2);
    EXPECT_EQ(db::text(lines[1][1]), "SGPT");
    EXPECT_EQ(lines[1][2].toDouble(), 0);
    EXPECT_EQ(lines[1][3].toDouble(), 0);
    EXPECT_TRUE(db::text(lines[1][4]).contains("SGPT")) << db::text(lines[1][4]).toStdString();
    // Gross is 100 + 0 = 100: the free line is stored but adds nothing.
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT GROSS FROM DSALE").toDouble(), 100);
    // The bill printed once; its PDF is kept so it can be told apart from the report later.
    const QStringList bills = rpt::printedPdfFiles();
    ASSERT_EQ(bills.size(), 1);
    const QString bill = pdfText(bills[0]).all();
    EXPECT_TRUE(bill.contains("HAEMOGLOBIN")) << bill.toStdString();
    EXPECT_TRUE(bill.contains("SGPT")) << bill.toStdString();
    // The bill screen is closed and events flushed before the result screen opens.
    s->closeScreen();
    flushEvents();

    // The visit on the result screen: both tests, SGPT's result line typed
    // and printed on the report.
    visitload::Request request;
    request.refText = ref;
    request.reportDate = QDate::currentDate().toString("dd/MM/yyyy");
    const visitload::LoadResult loaded = visitload::readVisit(request);
    ASSERT_EQ(loaded.outcome, visitload::Outcome::Loaded) << loaded.error.toStdString();
    // The visit's investigations must name SGPT although it was billed at no charge.
    EXPECT_TRUE(loaded.visit.header.TXTINV.contains("SGPT")) << loaded.visit.header.TXTINV.toStdString();
    FRMRP *screen = openScreen<FRMRP>();
    showVisit(screen, loaded.visit);
    FlexGrid *grid = screen->MF3;
    enterValue(grid, rowOf(grid, "HAEMOGLOBIN"), "14.2");
    // On the result screen the line is named SGPT (ALT), not the billed name SGPT.
    enterValue(grid, rowOf(grid, "SGPT (ALT)"), "33");
    responder.clear();
    screen->Command6->click();   // PRINT PREVIEW: saves and shows the print choice
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    // The header is built by hand from the screen's boxes and visit, in place of printHeader used
    // in the first test.
    reportprint::ReportHeader header;
    header.TXTREF = screen->TXTREF->text();
    header.TXTBILL = screen->TXTBILL->text();
    header.TXTRDT = screen->TXTRDT->text();
    header.title = screen->txtmr->text();
    header.txtname = screen->txtname->text();
    header.txtage = screen->txtage->text();
    header.TXTINV = screen->TXTINV->text();
    header.CTM = screen->visit.CTM;
    ASSERT_EQ(reportprint::PRT_WM(screen->workingRows, header, {screen->context.notes, screen->context.testName}),
              reportprint::Outcome::Done);
    QStringList files = rpt::printedPdfFiles();
    // The bill's PDF is taken out of the list so the one file left is the report.
    files.removeAll(bills[0]);
    ASSERT_EQ(files.size(), 1);
    const QString report = pdfText(files[0]).all();
    for (const char *expected : {"HAEMOGLOBIN", "14.2", "SGPT (ALT)", "33"})
        EXPECT_TRUE(report.contains(expected)) << expected << "\n" << report.toStdString();
}

} // namespace
