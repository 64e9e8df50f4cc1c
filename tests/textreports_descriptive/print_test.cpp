// The printed descriptive report read back from the PDF folder: the layout's
// captions, the patient block and the letterhead as the descriptive report
// prints them, apart from the laboratory report.
#include "desc_fixture.h"
#include "support/render_pdf.h"
#include "support/text_order.h"
#include "textreports/descriptive_print.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace textreports;

namespace {

// Builds one report whose two dates differ (12/03 and 13/03), so a test can tell which date prints
// under which caption. The title keeps its trailing space so that title plus name reads "Mr. RAVI
// D'SOUZA".
DescReport sample()
{
    DescReport r;
    r.refNo = "45";
    r.recDate = "12/03/2024";
    r.receivedDate = "13/03/2024";
    r.title = "Mr. ";
    r.name = "RAVI D'SOUZA";
    r.age = "40";
    r.unitSex = "Yrs./M";
    r.specimen = "PUS";
    r.inv = "FINE NEEDLE ASPIRATION CYTOLOGY";
    r.doctor = "Dr. ANAND RAO";
    r.heading = "FINDINGS:";
    r.testName = "FNAC";
    // The last row's description is "END"; the print test below expects "------End of
    // Report------" after the findings and before the signatories.
    r.lines = {{"CYTOLOGY", "Reactive"}, {"IMPRESSION", "Benign"}, {"END", ""}};
    r.sig1 = {"Dr. FIRST", "MD PATH", "REG 1", ""};
    r.sig2 = {"Dr. SECOND", "DCP", "", ""};
    return r;
}

} // namespace

// Sets a letterhead, margins and footer, then puts different patient and signatory values in pv().
// The report must print its own values and show none of the pv() ones.
TEST_F(DescTest, ThePrintedReportShowsTheLayoutsCaptionsAndItsOwnPatientBlock)
{
    Settings &s = settings();
    s.D_COMP_NAME = "VARNO PATHOLOGY LABORATORY";
    s.D_COMP_AD1 = "12 MAIN ROAD";
    s.D_COMP_AD2 = "BENGALURU";
    s.D_COMP_AD3 = "PHONE 080 1234";
    // A fourth address line is given only so the test can check that it is left off the
    // letterhead.
    s.D_COMP_AD4 = "FOURTH ADDRESS LINE";
    s.D_TM_SHOW = 1;   // the laboratory report's times; not on this report
    s.D_LN1_SHOW = 0;
    s.D_LN4_SHOW = 1;
    // These margin settings are not what the dressed layout uses: further down its margins are
    // compared with the layout loaded straight from RPTGN.
    s.DTPM = 2000;
    s.DlFM = 1500;
    s.DrTM = 1500;
    s.DftM = 2000;
    s.D_FOOTER_PRINT = 1;
    s.D_FT_ST1 = "NOT VALID FOR MEDICO LEGAL PURPOSE";
    s.D_FT_ST2 = "SECOND STATEMENT";
    // A footer statement of a single space; only the first two statements are looked for in the
    // printed text.
    s.D_FT_ST3 = " ";
    // COMPD is left with exactly one row with RPT_TYPE 0. In the route test, paper type 0 is the
    // case where the company name prints.
    exec("DELETE FROM COMPD");
    exec("INSERT INTO COMPD (RPT_TYPE) VALUES (0)");
    // The patient block and the signatories are the report's own, whatever
    // another screen left here.
    pv().CUR_PAT_TITLE = "Mrs. ";
    // Each of these holds "OTHER" or a different title or sex. The check that "OTHER" is absent
    // from the text catches any of them leaking in.
    pv().CUR_PAT_UNIT_SEX = "Yrs./F";
    pv().SIG1_LINE1 = "Dr. OTHER";
    pv().SIG1_LINE2 = "OTHER DEGREE";
    pv().SIG2_LINE1 = "Dr. OTHER SECOND";

    const DescReport r = sample();
    // The rows are saved with SAVE before PRT1 prints them. With a PDF folder set, the print lands
    // as exactly one file in pdfs().
    const rpt::RowSet rows = buildPrintRows(r, 1);
    QString error;
    ASSERT_TRUE(SAVE(rows, &error)) << error.toStdString();
    ASSERT_EQ(PRT1(r, rows, false), rpt::PrintOutcome::Done);
    ASSERT_EQ(pdfs().size(), 1);
    const PdfText pdf = pdfText(pdfs()[0]);
    ASSERT_TRUE(pdf.error.isEmpty()) << pdf.error.toStdString();
    const QString text = pdf.all();
    expectInOrder(text, {"VARNO PATHOLOGY LABORATORY", "12 MAIN ROAD", "BENGALURU", "PHONE 080 1234",
                         "LABORATORY INVESTIGATION REPORT"});
    EXPECT_FALSE(text.contains("FOURTH ADDRESS LINE"));   // four letterhead lines
    for (const char *caption : {"Patient Name", "Age/Sex :", "Date of Collection :", "Date of Reporting :", "Ref No.",
                                "Referred by", "Specimen", "Investigation", "Test Description", "Results/ Unit"})
        EXPECT_TRUE(text.contains(caption)) << caption;
    // No caption over what the report does not hold: no UHID, method or range.
    for (const char *caption : {"UHID", "Method", "Ref Range"})
        EXPECT_FALSE(text.contains(caption)) << caption;
    EXPECT_TRUE(text.contains("Mr. RAVI D'SOUZA"));
    EXPECT_TRUE(text.contains("40 Yrs./M"));
    EXPECT_TRUE(text.contains("Dr. ANAND RAO"));
    EXPECT_TRUE(text.contains("FINE NEEDLE ASPIRATION CYTOLOGY"));
    EXPECT_TRUE(text.contains("PUS"));
    // The reference alone, the dates without times.
    const QString layoutText = pdfText(pdfs()[0], true).all();
    EXPECT_TRUE(QRegularExpression("Patient Name\\s+:\\s+Mr\\. RAVI D'SOUZA").match(layoutText).hasMatch())
        << layoutText.toStdString();
    // The reference must end its line; the check that "45/" is absent also rules out anything
    // joined to the number.
    EXPECT_TRUE(QRegularExpression("Ref No\\.\\s+45\\s*\\n").match(layoutText).hasMatch()) << layoutText.toStdString();
    EXPECT_FALSE(layoutText.contains("45/"));
    // The receiving date under "Date of Collection :", the reporting date
    // under "Date of Reporting :".
    EXPECT_TRUE(QRegularExpression("Date of Collection :\\s+13/03/2024\\s*\\n").match(layoutText).hasMatch());
    // recDate, 12/03/2024, prints under "Date of Reporting :", while receivedDate prints under
    // "Date of Collection :", with no time after either date.
    EXPECT_TRUE(QRegularExpression("Date of Reporting :\\s+12/03/2024\\s*\\n").match(layoutText).hasMatch());
    // The order of the whole body: heading, each description and value, the end marker, the first
    // signatory, then the footer statements.
    expectInOrder(layoutText, {"FINDINGS:", "CYTOLOGY", "Reactive", "IMPRESSION", "Benign", "------End of Report------",
                         "Dr. FIRST", "MD PATH", "NOT VALID FOR MEDICO LEGAL PURPOSE", "SECOND STATEMENT"});
    EXPECT_TRUE(text.contains("Dr. SECOND"));
    EXPECT_FALSE(text.contains("OTHER")) << text.toStdString();
    // This short report fits on a single page.
    EXPECT_EQ(pdf.pageCount(), 1);

    // The dressed layout: its own margins, LINE1 shown and LINE4 hidden
    // whatever the rule settings, the colon after the name kept.
    auto rep = dressDescReport(r, rows, &error);
    ASSERT_TRUE(rep) << error.toStdString();
    // RPTGN is loaded fresh to get the layout's own margins, which the dressed report must keep
    // whatever DTPM, DlFM, DrTM and DftM hold.
    const auto own = rpt::Report::load("RPTGN")->margins();
    EXPECT_EQ(rep->margins().top, own.top);
    EXPECT_EQ(rep->margins().left, own.left);
    // LINE1 is visible although D_LN1_SHOW is 0, and LINE4 is hidden although D_LN4_SHOW is 1; the
    // layout decides, not the settings.
    EXPECT_TRUE(rep->control(2, "LINE1").visible());
    EXPECT_FALSE(rep->control(5, "LINE4").visible());
    EXPECT_EQ(rep->control(2, "LBLTC").caption(), ":");
    EXPECT_EQ(rep->control(2, "lblr").caption(), "Ref No.");

    // No receiving date typed: the collection line stays empty and the
    // reporting date still prints under its caption.
    DescReport notReceived = r;
    // An empty receiving date must still leave the collection caption in place with nothing after
    // it on its line.
    notReceived.receivedDate = "";
    rep = dressDescReport(notReceived, rows, &error);
    ASSERT_TRUE(rep) << error.toStdString();
    const QString notReceivedText = renderPdfText(*rep, true).all();
    EXPECT_TRUE(QRegularExpression("Date of Collection :\\s*\\n").match(notReceivedText).hasMatch())
        << notReceivedText.toStdString();
    EXPECT_TRUE(QRegularExpression("Date of Reporting :\\s+12/03/2024\\s*\\n").match(notReceivedText).hasMatch())
        << notReceivedText.toStdString();

    // A blank reference and doctor print neither caption.
    DescReport blank = r;
    // Whitespace-only values count as blank: the reference's two captions and the doctor's two
    // captions all come out empty.
    blank.refNo = "   ";
    blank.doctor = "  ";
    rep = dressDescReport(blank, rows, &error);
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->control(2, "lblr").caption(), "");
    EXPECT_EQ(rep->control(2, "lblref").caption(), "");
    EXPECT_EQ(rep->control(2, "lblto").caption(), "");
    EXPECT_EQ(rep->control(2, "lbldr").caption(), "");
    const QString blankText = renderPdfText(*rep).all();
    EXPECT_FALSE(blankText.contains("Ref No."));
    EXPECT_FALSE(blankText.contains("Referred by"));
    // Nothing at all was reported to the operator during the whole test.
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

TEST_F(DescTest, ALongDescriptionNeverPrintsOverItsValue)
{
    auto layout = rpt::Report::load("RPTGN");
    ASSERT_TRUE(layout);
    const rpt::Control *description = layout->control(3, "Text1").get();
    const rpt::Control *value = layout->control(3, "Text2").get();
    ASSERT_TRUE(description && value);
    // The geometry rule itself: the description box ends at or before the value box begins, in
    // section 3 of RPTGN.
    EXPECT_LE(description->left + description->width, value->left);

    DescReport r = sample();
    // The description is longer than a single box line can show. Every word must still print, and
    // the value must still follow it.
    r.lines = {{"MICROSCOPY SHOWS SHEETS OF REACTIVE LYMPHOID CELLS WITH TINGIBLE BODY MACROPHAGES", "5.2 mg/dl"},
               {"END", ""}};
    const rpt::RowSet rows = buildPrintRows(r, 1);
    QString error;
    ASSERT_TRUE(SAVE(rows, &error)) << error.toStdString();
    ASSERT_EQ(PRT1(r, rows, false), rpt::PrintOutcome::Done);
    ASSERT_EQ(pdfs().size(), 1);
    const QString text = pdfText(pdfs()[0], true).all();
    for (const char *word : {"MICROSCOPY", "REACTIVE", "LYMPHOID", "TINGIBLE", "MACROPHAGES"})
        EXPECT_TRUE(text.contains(word)) << word;
    EXPECT_TRUE(QRegularExpression("MICROSCOPY[^\\n]*\\s+5\\.2 mg/dl").match(text).hasMatch()) << text.toStdString();
}

// The logo names a file that does not exist, and the digital signature is switched on with no file
// name. Printing must still finish.
TEST_F(DescTest, APictureThatDoesNotLoadIsToldAndTheRestPrints)
{
    settings().D_LOGO_FL = "no-logo.jpg";
    settings().D_LOGO_PRINT = 1;
    settings().D_DIGT_SIG = 1;
    settings().D_DIGIT_SIG_FL = "";
    const DescReport r = sample();
    const rpt::RowSet rows = buildPrintRows(r, 1);
    ASSERT_EQ(PRT1(r, rows, false), rpt::PrintOutcome::Done);
    // Exactly two messages, the logo's first and the signature's second. The logo message names
    // the missing file.
    ASSERT_EQ(responder.messages.size(), 2);
    EXPECT_TRUE(responder.messages[0].contains("no-logo.jpg"));
    EXPECT_TRUE(responder.messages[1].startsWith("THE SIGNATURE PICTURE"));
    ASSERT_EQ(pdfs().size(), 1);
    const QString text = pdfText(pdfs()[0]).all();
    EXPECT_TRUE(text.contains("LABORATORY INVESTIGATION REPORT"));
    EXPECT_TRUE(text.contains("Benign"));
    QString error;
    auto rep = dressDescReport(r, rows, &error);
    ASSERT_TRUE(rep);
    // Both picture controls end up hidden: the logo in section 2 and the signature picture in
    // section 5.
    EXPECT_FALSE(rep->control(2, "IMG3").visible());
    EXPECT_FALSE(rep->control(5, "Image1").visible());
}

// After SAVE, a second connection overwrites TEMPG_DT in the same print database. PRT1 must still
// print the report's own rows and patient.
TEST_F(DescTest, AnotherWorkstationRewritingThePrintTableChangesNothingPrinted)
{
    const DescReport r = sample();
    const rpt::RowSet rows = buildPrintRows(r, 1);
    QString error;
    ASSERT_TRUE(SAVE(rows, &error)) << error.toStdString();
    ASSERT_FALSE(db::printPath().isEmpty());
    {
        // Its own connection to the shared print database.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-desk"));
        other.setDatabaseName(db::printPath());
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("DELETE FROM TEMPG_DT")) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec("INSERT INTO TEMPG_DT (TEST_NAME, TEST_V, S_CODE, PAT_NAME) "
                           "VALUES ('OTHER DESK FINDING', 'x', 1, 'OTHER DESK PATIENT')"));
        other.close();
    }
    // The connection is removed only after the block has destroyed `other`, because Qt's
    // removeDatabase expects no live QSqlDatabase to refer to the connection.
    QSqlDatabase::removeDatabase(QStringLiteral("other-desk"));
    pv().CUR_PAT_TITLE = "Mr. ";
    ASSERT_EQ(PRT1(r, rows, false), rpt::PrintOutcome::Done);
    ASSERT_EQ(pdfs().size(), 1);
    const QString text = pdfText(pdfs()[0]).all();
    EXPECT_TRUE(text.contains("Mr. RAVI D'SOUZA"));
    EXPECT_TRUE(text.contains("Reactive"));
    // Neither the other desk's finding nor its patient name reaches the printed text.
    EXPECT_FALSE(text.contains("OTHER DESK"));
}
