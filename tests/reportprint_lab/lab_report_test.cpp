// The laboratory report: rows completed, the layout by kind, size and method
// column, the patient block, the footer, stored rows and failures.
#include "lab_fixture.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>

using namespace reportprint;

namespace {

// Drops every whitespace character, so a text the PDF extraction splits with spaces or line breaks
// still matches as one word.
QString squeeze(QString s)
{
    s.remove(QRegularExpression("\\s"));
    return s;
}

// Reads a cell by row index and column name; a null cell comes back as "".
QString cell(const rpt::RowSet &rows, int row, const char *column)
{
    return rows.value(row, column).toString();
}

// One completeRows scenario: rows is the starting line count, DBDL the page's line count, expected
// the row total after completion.
struct RowCase {
    const char *name;
    int rows;
    std::array<QString, 10> notes;
    QString testName;
    int DBDL;
    int expected;
};

} // namespace

TEST(LabRows, CompletionAddsCommentsEndLineAndPageFill)
{
    // Without notes, completion appends a blank, the end line and a blank. For example, 27 rows
    // make 30, which already reaches DBDL 30, so no fill follows; 26 rows make 29 and are filled
    // to 31. An exact "LIPID PROFILE" fills to 12 unless 11 rows are already reached, while "
    // LIPID PROFILE" with a leading blank uses DBDL like any other test.
    const RowCase cases[] = {
        {"no notes", 10, {}, "HAEMOGLOBIN", 30, 31},
        {"note lines 1 and 2", 10, {"Fasting sample.", "Repeat in a week."}, "HAEMOGLOBIN", 30, 33},
        {"lipid profile", 5, {}, "LIPID PROFILE", 30, 12},
        {"lipid profile, 7 rows", 7, {}, "LIPID PROFILE", 30, 12},
        {"lipid profile, 8 rows: full", 8, {}, "LIPID PROFILE", 30, 11},
        {"lipid profile with a blank: page lines", 5, {}, " LIPID PROFILE", 30, 31},
        {"note 1 blank, note 2 filled: no comments", 10, {"   ", "Seen."}, "HAEMOGLOBIN", 30, 31},
        {"26 rows", 26, {}, "CULTURE", 30, 31},
        {"27 rows: no fill", 27, {}, "CULTURE", 30, 30},
        {"line position equal to the page: no fill", 26, {}, "X", 29, 29},
        {"DBDL 0: no fill", 3, {}, "X", 0, 6},
        {"DBDL 32767 ends", 10, {}, "X", 32767, 32768},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.name);
        rpt::RowSet rows = numberedRows(c.rows);
        // The returned index is that of the first appended row, which equals the starting row
        // count.
        const int first = completeRows(rows, c.notes, c.testName, c.DBDL);
        EXPECT_EQ(first, c.rows);
        EXPECT_EQ(rows.size(), c.expected);
        // Comments appear only when the first note is non-blank; a filled second note alone adds
        // nothing.
        const bool comments = !c.notes[0].trimmed().isEmpty();
        EXPECT_EQ(cell(rows, first + 1, "DESCRIPTION"), comments ? "COMMENTS :-" : "");
        // With comments, the end line follows a blank, the heading, one row per non-blank note and
        // another blank. For example, 10 rows with two notes put the end line at 10 + 3 + 2 = 15;
        // without comments it sits at first + 1.
        const int end = comments ? first + 3 + static_cast<int>(std::count_if(c.notes.begin(), c.notes.end(),
                                                                              [](const QString &n) {
                                                                                  return !n.trimmed().isEmpty();
                                                                              }))
                                 : first + 1;
        EXPECT_EQ(cell(rows, end, "TEST_V"), "......End of Report.......");
        // Every row after the end line, whether the trailing blank or page fill, must be empty in
        // both columns.
        for (int i = end + 1; i < rows.size(); ++i) {
            EXPECT_EQ(cell(rows, i, "DESCRIPTION"), "");
            EXPECT_EQ(cell(rows, i, "TEST_V"), "");
        }
        // The original rows keep their places ahead of the appended ones.
        EXPECT_EQ(cell(rows, c.rows - 1, "DESCRIPTION"), QStringLiteral("TEST %1").arg(c.rows));
    }
}

TEST(LabRows, NoteLinesPrintAsTypedInOrderSkippingBlankOnes)
{
    rpt::RowSet rows = numberedRows(2);
    // The empty second note is skipped, while the leading spaces of the first are kept as typed.
    completeRows(rows, {"  Fasting.", "", "Lipaemic sample."}, "X", 30);
    QStringList appended;
    for (int i = 2; i < 9; ++i)
        appended << cell(rows, i, "DESCRIPTION") + "|" + cell(rows, i, "TEST_V");
    // Index 2 is the blank after the two data rows, followed by the heading, the two non-blank
    // notes, a blank, the end line in TEST_V and a trailing blank.
    EXPECT_EQ(appended, (QStringList{"|", "COMMENTS :-|", "  Fasting.|", "Lipaemic sample.|", "|",
                                     "|......End of Report.......", "|"}));
}

// D_FT_SZ x D_MTHD_SHOW x kind: the layout, the method column, one page.
TEST_F(LabReportTest, SizeMethodAndKindChooseTheLayout)
{
    // Each test name selects a layout base name.
    const std::pair<const char *, const char *> kinds[] = {
        {"CULTURE", "RPTCU"}, {"BIOCHEM", "RPTBIO"}, {"URINE", "RPTUS"}, {"LIPID PROFILE", "RPTID"}};
    // Size 11 adds "_M" and size 12 adds "_B"; size 9 also maps to "_M", and 10 takes the plain
    // name.
    const std::pair<int, const char *> sizes[] = {{10, ""}, {11, "_M"}, {12, "_B"}, {9, "_M"}};
    set("DBDL", 20);   // the lines a page of type size 12 holds
    for (const auto &[size, suffix] : sizes)
        for (int method : {0, 1})
            for (const auto &[testName, layout] : kinds) {
                // A hidden method column adds "_WM"; e.g. CULTURE, size 12, method 0 expects
                // "RPTCU_B_WM".
                const QString expected = QString(layout) + suffix + (method ? "" : "_WM");
                SCOPED_TRACE(expected.toStdString());
                set("D_FT_SZ", size);
                set("D_MTHD_SHOW", method);
                context.testName = testName;
                rpt::setPrintToPdfFolder(m_pdf.path());
                // Clearing the responder leaves only the messages of this one print, which must be
                // none.
                responder.clear();
                ASSERT_EQ(printLabReportAsSet(printRows({{"TOTAL CHOLESTEROL", "180 mg/dl", "<200", "CHOD"}}),
                                              header, context),
                          Outcome::Done);
                EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
                ASSERT_EQ(files().size(), 1);
                // The PDF's file name begins with the chosen layout name and a dash, which is how
                // the layout choice is checked.
                EXPECT_TRUE(QFileInfo(files()[0]).fileName().startsWith(expected + "-"));
                const PdfText pdf = pdfText(files()[0]);
                EXPECT_EQ(pdf.pageCount(), 1);
                EXPECT_EQ(pdf.all().contains("Method"), method == 1);
                // Squeezing the whitespace finds the method even if extraction breaks it up.
                EXPECT_EQ(squeeze(pdf.all()).contains("CHOD"), method == 1);
                EXPECT_TRUE(pdf.all().contains("Mr. RAVI D'SOUZA"));
                EXPECT_TRUE(pdf.all().contains("180 mg/dl"));
            }
}

// Expected captions of the patient block controls in section 2 for one header and time setting.
struct BlockCase {
    const char *name;
    const char *testName;
    int timeShow;
    QString ref, doctor, title;
    QString lbldt, lblrec, lblref, lblr, lblto, lbldr, lbltC, lbln;
};

TEST_F(LabReportTest, PatientBlockFollowsTheHeaderAndTheTimeSetting)
{
    // A fixed time replaces the clock, and the expected reporting time uses the same locale's
    // short format.
    const QTime at(14, 5);
    const QString now = QLocale().toString(at, QLocale::ShortFormat);
    const QString refCaption = "Ref No.               :";
    // Worked cases: reference "17" and bill "204" give "17/204"; a blank-only reference empties
    // both the value and its caption; " 17  " keeps only its leading blank. With times on, the
    // collection date gains CTM and the general reporting date gains the given time, while culture
    // keeps the reporting date alone.
    const BlockCase cases[] = {
        {"general, no times", "HAEMOGLOBIN", 0, "17", "Dr. ASHA", "Mr. ", "05/03/2024", "06/03/2024", "17/204",
         refCaption, "Referred by", "Dr. ASHA", ":", "Mr. RAVI D'SOUZA"},
        {"general, times", "HAEMOGLOBIN", 1, "17", "Dr. ASHA", "Mr. ", "05/03/2024 10:15:00", "06/03/2024 " + now,
         "17/204", refCaption, "Referred by", "Dr. ASHA", ":", "Mr. RAVI D'SOUZA"},
        {"culture, times: reporting date alone", "CULTURE", 1, "17", "Dr. ASHA", "Mr. ", "05/03/2024 10:15:00",
         "06/03/2024", "17/204", refCaption, "Referred by", "Dr. ASHA", "", "Mr. RAVI D'SOUZA"},
        {"culture, no times", "CULTURE", 0, "17", "Dr. ASHA", "Mr. ", "05/03/2024", "06/03/2024", "17/204",
         refCaption, "Referred by", "Dr. ASHA", "", "Mr. RAVI D'SOUZA"},
        {"no reference number", "HAEMOGLOBIN", 0, "   ", "Dr. ASHA", "Mr. ", "05/03/2024", "06/03/2024", "", "",
         "Referred by", "Dr. ASHA", ":", "Mr. RAVI D'SOUZA"},
        {"reference with blanks", "HAEMOGLOBIN", 0, " 17  ", "Dr. ASHA", "Mr. ", "05/03/2024", "06/03/2024",
         " 17/204", refCaption, "Referred by", "Dr. ASHA", ":", "Mr. RAVI D'SOUZA"},
        {"no doctor", "HAEMOGLOBIN", 0, "17", "  ", "Mr. ", "05/03/2024", "06/03/2024", "17/204", refCaption, "", "",
         "", "Mr. RAVI D'SOUZA"},
        {"no title", "URINE", 0, "17", "Dr. ASHA", "", "05/03/2024", "06/03/2024", "17/204", refCaption,
         "Referred by", "Dr. ASHA", ":", " RAVI D'SOUZA"},
    };
    for (const BlockCase &c : cases) {
        SCOPED_TRACE(c.name);
        set("D_TM_SHOW", c.timeShow);
        ReportHeader h = header;
        h.title = c.title;
        h.TXTREF = c.ref;
        h.TXTDR = c.doctor;
        // The layout is loaded and dressed directly at size 10 with the method column, without
        // printing, so captions can be read back.
        auto rep = rpt::Report::load(rpt::labLayoutName(c.testName, 10, true));
        ASSERT_TRUE(rep);
        setPatientBlock(*rep, rpt::labKind(c.testName), h, at);
        auto caption = [&rep](const char *name) { return rep->control(2, name).caption(); };
        EXPECT_EQ(caption("lbldt"), c.lbldt);
        EXPECT_EQ(caption("lblrec"), c.lblrec);
        EXPECT_EQ(caption("lblref"), c.lblref);
        EXPECT_EQ(caption("lblr"), c.lblr);
        EXPECT_EQ(caption("lblto"), c.lblto);
        EXPECT_EQ(caption("lbldr"), c.lbldr);
        EXPECT_EQ(caption("lbltC"), c.lbltC);
        EXPECT_EQ(caption("lbln"), c.lbln);
        EXPECT_EQ(caption("RPTAGE"), "42 Yrs./M");
        EXPECT_EQ(caption("lblsp"), "BLOOD");
        EXPECT_EQ(caption("lblUHID"), "UH000777");
        EXPECT_EQ(caption("lblinv"), "HAEMOGLOBIN,LIPID PROFILE,");
    }
}

// After NEXT no visit is loaded: no earlier visit's time follows the date.
TEST_F(LabReportTest, NoLoadedVisitPrintsTheCollectionDateAlone)
{
    set("D_TM_SHOW", 1);
    // An empty CTM stands for no loaded visit; the regex then requires the line to end right after
    // the date.
    header.CTM.clear();
    ASSERT_EQ(PRT1(numberedRows(2), header, context), Outcome::Done);
    const QString text = pdfText(files()[0], true).all();
    EXPECT_TRUE(text.contains(QRegularExpression("Date of Collection :\\s+05/03/2024\\s*\\n")))
        << text.toStdString();
}

TEST_F(LabReportTest, LetterheadSignatoriesAndFootersFollowTheSettings)
{
    set("D_RPT_TY", 0);
    set("D_FT_ST1", "Results relate only to the sample tested.");
    set("D_FT_ST2", "Not valid for medico-legal purpose.");
    // Plain paper (D_RPT_TY 0) prints the letterhead lines, both signatories and the two footers.
    ASSERT_EQ(PRT1(numberedRows(3), header, context), Outcome::Done);
    QString text = pdfText(files().last()).all();
    for (const char *expected : {"SAMPLE PATHOLOGY LABORATORY", "CHENNAI - 600020", "Dr. MEERA IYER",
                                 "MD (Pathology)", "Dr. K. RAO", "Results relate only to the sample tested.",
                                 "Not valid for medico-legal purpose.", "Referred by"})
        EXPECT_TRUE(text.contains(expected)) << expected;
    // With signatory details printed, the "Signature" caption stays hidden.
    EXPECT_FALSE(text.contains("Signature"));

    // Pre-printed paper, no signatory details, no footers.
    set("D_RPT_TY", 1);
    set("D_PATH_DET", 0);
    set("D_FOOTER_PRINT", 0);
    ASSERT_EQ(PRT1(numberedRows(3), header, context), Outcome::Done);
    text = pdfText(files().last()).all();
    for (const char *absent : {"SAMPLE PATHOLOGY LABORATORY", "Dr. MEERA IYER", "MD (Pathology)",
                               "Results relate only"})
        EXPECT_FALSE(text.contains(absent)) << absent;
    EXPECT_TRUE(text.contains("Signature"));
    EXPECT_TRUE(text.contains("Dr. K. RAO"));   // the second signatory always prints
}

// Plain paper: the five lines with the settings' texts, centred or right-
// justified; the general layout's first line keeps its bold face.
TEST_F(LabReportTest, LetterheadLinesTakeTheSettingsAlignment)
{
    // 1 centres the five letterhead lines and 0 right-justifies them.
    for (int align : {0, 1}) {
        set("D_HD_ALIN", align);
        auto rep = rpt::Report::load("RPTID");
        ASSERT_TRUE(rep);
        setLetterhead(*rep);
        for (int i = 1; i <= 5; ++i) {
            const rpt::Control *c = rep->control(2, QStringLiteral("LBLHD%1").arg(i)).get();
            ASSERT_TRUE(c);
            EXPECT_TRUE(c->visible);
            EXPECT_EQ(c->align, align ? rpt::Align::Centre : rpt::Align::Right);
        }
        EXPECT_EQ(rep->control(2, "LBLHD1").caption(), "SAMPLE PATHOLOGY LABORATORY");
        EXPECT_EQ(rep->control(2, "LBLHD5").caption(), "lab@example.com");
        EXPECT_EQ(rep->control(2, "LBLHD1").get()->font->weight, 700);
    }
}

TEST_F(LabReportTest, AddedRowsAreStoredInThePrintTable)
{
    context.notes[0] = "Fasting sample.";
    ASSERT_EQ(PRT_M(numberedRows(10), header, context), Outcome::Done);
    // The added rows are read back from the print database's TEMP_DT_PRINT table.
    const auto stored = readBack::rows(db::File::Print, "SELECT DESCRIPTION, TEST_V FROM TEMP_DT_PRINT");
    // Blank, comments, note, blank, end line, blank; the line count 14 is filled to DBDL 25.
    ASSERT_EQ(stored.size(), 6u + 12u);
    EXPECT_EQ(db::text(stored[1][0]), "COMMENTS :-");
    EXPECT_EQ(db::text(stored[2][0]), "Fasting sample.");
    EXPECT_EQ(db::text(stored[4][1]), "......End of Report.......");
}

TEST_F(LabReportTest, NoRowsEndQuietly)
{
    // An empty row set returns Nothing with no message, no PDF and no stored rows.
    EXPECT_EQ(PRT_B(printRows({}), header, context), Outcome::Nothing);
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(readBack::printCount("SELECT COUNT(*) FROM TEMP_DT_PRINT"), 0);
}

TEST_F(LabReportTest, FailuresAreToldOnceAndReturnFailed)
{
    // A PDF folder that cannot be made.
    QFile blocker(folder() + "/not-a-folder");
    // A plain file at this path makes creating a folder beneath it fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    rpt::setPrintToPdfFolder(folder() + "/not-a-folder/pdf");
    EXPECT_EQ(PRT1(numberedRows(2), header, context), Outcome::Failed);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("ERROR ")) << responder.messages[0].toStdString();

    // The report printer named in the settings is not installed.
    responder.clear();
    // An empty folder turns PDF output off, so the print goes to the printer named in the
    // settings.
    rpt::setPrintToPdfFolder({});
    // Only "Front Desk" is installed, so a report printer named "Lab Laser" cannot be found and
    // must be named in the single error.
    printers::useFixedPrinters(QStringList{"Front Desk"}, "Front Desk");
    settings().d_kot_printer = "Lab Laser";
    EXPECT_EQ(PRT1(numberedRows(2), header, context), Outcome::Failed);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("ERROR "));
    EXPECT_TRUE(responder.messages[0].contains("\"Lab Laser\""));

    // No printer at all: told; the preview still opens.
    responder.clear();
    printers::useFixedPrinters(QStringList{});
    // A blank printer name with no printers installed gives its own message instead of the general
    // error.
    settings().d_kot_printer = " ";
    EXPECT_EQ(PRT1(numberedRows(2), header, context), Outcome::Failed);
    EXPECT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"});
    responder.clear();
    // A preview needs no printer, so the same print succeeds silently.
    context.preview = true;
    EXPECT_EQ(PRT1(numberedRows(2), header, context), Outcome::Done);
    EXPECT_TRUE(responder.messages.isEmpty());
    context.preview = false;
    // Closes the preview screen left open by the successful preview.
    closeScreens();
}

// A logo that went missing after a run prints no logo: every run dresses a
// fresh layout, and the screen that printed says which picture is missing
// and where the laboratory's pictures lie.
TEST_F(LabReportTest, RemovedLogoFilePrintsNoLogo)
{
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(folder() + "/logo.png"));
    QImage sign(60, 20, QImage::Format_RGB32);
    sign.fill(Qt::black);
    ASSERT_TRUE(sign.save(folder() + "/sign.png"));
    set("D_LOGO_PRINT", 1);
    set("D_LOGO_FL", "logo.png");
    set("D_DIGT_SIG", 1);
    set("D_DIGIT_SIG_FL", "sign.png");
    ASSERT_EQ(PRT1(numberedRows(2), header, context), Outcome::Done);
    // The first print embeds the logo and the signature: two pictures.
    EXPECT_EQ(pdfImages(files().last()), 2);
    ASSERT_TRUE(QFile::remove(folder() + "/logo.png"));
    ASSERT_TRUE(QFile::remove(folder() + "/sign.png"));
    // Deleting the files raises nothing; the warnings come from the next print, one for each
    // missing picture.
    EXPECT_TRUE(responder.messages.isEmpty());
    ASSERT_EQ(PRT1(numberedRows(2), header, context), Outcome::Done);
    EXPECT_EQ(pdfImages(files().last()), 0);
    ASSERT_EQ(responder.messages.size(), 2) << responder.messages.join('|').toStdString();
    EXPECT_TRUE(responder.messages[0].startsWith("THE LOGO PICTURE \"logo.png\" COULD NOT BE LOADED FROM "
                                                 + folder() + "/logo.png"))
        << responder.messages[0].toStdString();
    EXPECT_TRUE(responder.messages[1].startsWith("THE SIGNATURE PICTURE \"sign.png\""))
        << responder.messages[1].toStdString();
    EXPECT_TRUE(responder.messages[1].contains("THE REPORT PRINTS WITHOUT IT")) << responder.messages[1].toStdString();
}

// An emptied reference caption or a hidden "Signature" never reaches a later report.
TEST_F(LabReportTest, NothingOfAnEarlierRunReachesTheNext)
{
    // The first run blanks the reference and doctor captions on the URINE layout; the second run
    // must show them restored.
    header.TXTREF = "";
    header.TXTDR = "";
    context.testName = "URINE";
    ASSERT_EQ(PRT1(numberedRows(2), header, context), Outcome::Done);
    header.TXTREF = "17";
    header.TXTDR = "Dr. ASHA";
    set("D_PATH_DET", 0);
    ASSERT_EQ(PRT1(numberedRows(2), header, context), Outcome::Done);
    const QString text = pdfText(files().last(), true).all();
    EXPECT_TRUE(text.contains(QRegularExpression("Ref No\\.\\s+:\\s+17/204"))) << text.toStdString();
    // D_PATH_DET 0 brings back the "Signature" caption, as on pre-printed paper.
    EXPECT_TRUE(text.contains("Signature"));
    EXPECT_TRUE(text.contains(QRegularExpression("Patient Name\\s+:\\s+Mr\\. RAVI D'SOUZA"))) << text.toStdString();
}
