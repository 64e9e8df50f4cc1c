// The first report of a new installation, as its seeded settings print it.
#include "lab_fixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace reportprint;

TEST_F(LabReportTest, OneTestWithItsNoteFitsOnePageWithTheSignatories)
{
    context.testName = "HAEMOGLOBIN";
    // The first note becomes a comment line under a COMMENTS heading, so the note and the
    // signatories must share the one page.
    context.notes[0] = "Haemoglobin estimated on an automated analyser.";
    // Type sizes 10, 11 and 12, with the method column shown (1) and hidden (0), make six prints
    // that must each stay on one page.
    for (int size : {10, 11, 12})
        for (int method : {1, 0}) {
            SCOPED_TRACE(QStringLiteral("size %1 method %2").arg(size).arg(method).toStdString());
            set("D_FT_SZ", size);
            set("D_MTHD_SHOW", method);
            rpt::setPrintToPdfFolder(m_pdf.path());
            // A description-only row comes first, so the single result is the second printed line.
            ASSERT_EQ(printLabReportAsSet(printRows({{"HAEMATOLOGY", "", "", ""},
                                                     {"HAEMOGLOBIN", "9.2 gm/dl", "13-17M12-15F", "Cyanmethaemoglobin"}}),
                                          header, context),
                      Outcome::Done);
            ASSERT_EQ(files().size(), 1);
            const PdfText pdf = pdfText(files()[0]);
            // Removing the PDF before the next pass keeps files() at exactly one entry for every
            // combination.
            QFile::remove(files()[0]);
            EXPECT_EQ(pdf.pageCount(), 1);
            // SetUp sets SIG1_LINE1 and turns D_PATH_DET on, so the first signatory must print on
            // that page.
            EXPECT_TRUE(pdf.pages.value(0).contains("Dr. MEERA IYER"));
            EXPECT_TRUE(pdf.pages.value(0).contains("Haemoglobin estimated on an automated analyser."));
            EXPECT_TRUE(pdf.pages.value(0).contains("9.2 gm/dl"));
        }
}

TEST_F(LabReportTest, ThePageFillNeverCarriesTheSignatoriesOntoAPageOfTheirOwn)
{
    context.notes[0] = "Fasting sample.";
    // With 3 and 12 lines the report fits one page; 40 lines overflow it, and the signatories must
    // follow the last lines rather than sit alone.
    for (int lines : {3, 12, 40}) {
        SCOPED_TRACE(lines);
        rpt::setPrintToPdfFolder(m_pdf.path());
        ASSERT_EQ(PRT1(numberedRows(lines), header, context), Outcome::Done);
        ASSERT_EQ(files().size(), 1);
        const PdfText pdf = pdfText(files()[0]);
        QFile::remove(files()[0]);
        // Every result line printed, and the last page holds more than the signatories.
        EXPECT_TRUE(pdf.all().contains(QStringLiteral("TEST %1\n").arg(lines)) || pdf.all().contains(QStringLiteral("TEST %1 ").arg(lines)));
        EXPECT_TRUE(pdf.pages.last().contains("Dr. MEERA IYER"));
        EXPECT_TRUE(pdf.pages.last().contains("......End of Report......."));
        // Example: 40 lines give two pages, and the last page still holds the end line and the
        // signatory.
        EXPECT_EQ(pdf.pageCount(), lines < 40 ? 1 : 2);
    }
}

TEST_F(LabReportTest, ANewInstallationPrintsUnitsAndItsStarterLinesAsALaboratoryWrites)
{
    // A setting of at least 1 is what makes the seeded settings print units after results.
    EXPECT_GE(settings().D_VL_UN, 1) << "results print with their units";
    const auto basophils = readBack::rows(db::File::Data, "SELECT TEST_V, NORMAL_R FROM TSDT WHERE DESCRIPTION = 'BASOPHILS'");
    ASSERT_EQ(basophils.size(), 1u);
    // A seeded count test has no stored value, while its normal range comes preset.
    EXPECT_EQ(db::text(basophils[0][0]).trimmed(), "");   // nothing preset before a count is typed
    EXPECT_EQ(db::text(basophils[0][1]), "0-1");
}

// A report prints the notes of the tests it prints: the default note of a
// test of the visit that is not printed is left out; a typed note stays.
TEST_F(LabReportTest, NotesOfTestsNotPrintedAreLeftOut)
{
    // DNOTE is emptied so that only the two notes inserted below can be default notes.
    ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DNOTE"));
    for (const auto &[code, note] : {std::pair{"1", "Haemoglobin estimated on an automated analyser."},
                                     std::pair{"4", "Fasting sample collected after 8 to 10 hours of fasting."}})
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNOTE (TS_CODE, DNT1) VALUES (?, ?)", {code, note}));
    // notes[0] matches the default note of code 4 only; notes[1] matches no default note, so it
    // counts as typed.
    context.notes[0] = "Fasting sample collected after 8 to 10 hours of fasting.";
    context.notes[1] = "Sample lipaemic.";
    const struct {
        const char *code;
        bool fastingNote;
    } cases[] = {{"1", false}, {"4", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        rpt::RowSet rows = printRows({{"HAEMOGLOBIN", "9.2 gm/dl", "13-17", "Cyanmethaemoglobin"}});
        // printRows leaves TS_CODE empty, so the test code is written in here; with "1" the
        // fasting note belongs to an unprinted test and is dropped, with "4" it stays.
        rows.rows[0][static_cast<size_t>(rows.column("TS_CODE"))] = QString(c.code);
        rpt::setPrintToPdfFolder(m_pdf.path());
        ASSERT_EQ(PRT1(rows, header, context), Outcome::Done);
        ASSERT_EQ(files().size(), 1);
        // simplified() merges line breaks and runs of spaces, so a note wrapped across lines still
        // matches.
        const QString text = pdfText(files()[0]).all().simplified();
        QFile::remove(files()[0]);
        EXPECT_EQ(text.contains("Fasting sample collected"), c.fastingNote);
        EXPECT_TRUE(text.contains("Sample lipaemic."));
    }
}
