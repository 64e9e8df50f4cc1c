// A printed text report goes out under its kind and its patient's name, in
// the PDF's title and as the print job's name in the queue, so that reports
// of several patients can be told apart there.
#include "desc_fixture.h"
#include "common/printers.h"
#include "support/print_queue.h"
#include "textreports/blood_report.h"
#include "textreports/descriptive_print.h"
#include "textreports/hist_print.h"

#include <QProcess>
#include <QRegularExpression>

using namespace textreports;

namespace {

// Runs pdfinfo on the file, waiting up to 30 seconds, and returns the trimmed text after "Title:";
// an empty string comes back when no such line is printed.
QString pdfTitle(const QString &file)
{
    QProcess p;
    p.start("pdfinfo", {file});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const auto m = QRegularExpression("^Title:\\s+(.*)$", QRegularExpression::MultilineOption).match(out);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// A minimal descriptive report on reference 45 with one finding, CYTOLOGY, followed by an END
// line.
DescReport descriptive(const QString &name)
{
    DescReport r;
    r.refNo = "45";
    r.recDate = "12/03/2024";
    r.name = name;
    r.age = "40";
    r.testName = "FNAC";
    r.lines = {{"CYTOLOGY", "Reactive"}, {"END", ""}};
    return r;
}

// Reference 46 with no findings of its own; printEach passes its single FINDINGS line to
// printHistReport separately.
HistReport histopathology(const QString &name)
{
    HistReport r;
    r.refNo = "46";
    r.recDate = "12/03/2024";
    r.name = name;
    r.testName = "HISTOPATH";
    return r;
}

class JobTitle : public DescTest {
protected:
    // COMPD is emptied first so that it holds exactly one row, with RPT_TYPE 0, when the print
    // code reads it.
    void SetUp() override
    {
        DescTest::SetUp();
        exec("DELETE FROM COMPD");
        exec("INSERT INTO COMPD (RPT_TYPE) VALUES (0)");
    }
    // Prints each kind once for `name`, to whatever output is set.
    static void printEach(const QString &name)
    {
        // Each call prints two reports in a fixed order, descriptive first and histopathology
        // second, so two calls yield four outputs.
        const DescReport d = descriptive(name);
        ASSERT_EQ(PRT1(d, buildPrintRows(d, 1), false), rpt::PrintOutcome::Done);
        ASSERT_EQ(printHistReport(histopathology(name), "HISTOPATH", {{"FINDINGS", 1}}, false),
                  rpt::PrintOutcome::Done);
    }
};

} // namespace

TEST_F(JobTitle, ThePdfIsTitledWithTheReportAndThePatient)
{
    printEach("RAVI D'SOUZA");
    printEach("  ");   // no name: the kind alone
    const QStringList files = rpt::printedPdfFiles();
    // Four files from two printEach calls; the titles are compared in print order, and a blank
    // name leaves the kind alone with no " - " suffix.
    ASSERT_EQ(files.size(), 4);
    QStringList titles;
    for (const QString &f : files)
        titles << pdfTitle(f);
    EXPECT_EQ(titles, (QStringList{"DESCRIPTIVE REPORT - RAVI D'SOUZA", "HISTOPATHOLOGY REPORT - RAVI D'SOUZA",
                                   "DESCRIPTIVE REPORT", "HISTOPATHOLOGY REPORT"}));

    // The blood report is written with toPdf straight to a path in the fixture's PDF folder, so it
    // is checked apart from the four files above.
    BloodHeader h;
    h.name = "SITA DEVI";
    QString error;
    auto blood = dressBloodReport(h, {{"BLOOD", "HB", "12.5", 2}}, QDate(2024, 3, 12), &error);
    ASSERT_NE(blood, nullptr) << error.toStdString();
    const QString path = m_pdf.filePath("blood.pdf");
    ASSERT_TRUE(blood->toPdf(path, &error)) << error.toStdString();
    EXPECT_EQ(pdfTitle(path), "BLOOD REPORT - SITA DEVI");
}

TEST_F(JobTitle, TheQueueShowsEachJobUnderItsReportAndPatient)
{
    PrintQueue queue;
    if (!queue.ok())
        GTEST_SKIP() << "no print queue here: " << queue.why().toStdString();
    // With the PDF folder emptied, the four prints are expected at the queue named next, not as
    // files.
    rpt::setPrintToPdfFolder({});
    settings().d_kot_printer = queue.name();
    printEach("RAVI D'SOUZA");
    printEach("ANU");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    // Waits for four jobs to arrive before their titles are read, in the order they were sent.
    EXPECT_EQ(queue.waitForOutput(4).size(), 4);
    EXPECT_EQ(queue.jobTitles(), (QStringList{"DESCRIPTIVE REPORT - RAVI D'SOUZA", "HISTOPATHOLOGY REPORT - RAVI D'SOUZA",
                                              "DESCRIPTIVE REPORT - ANU", "HISTOPATHOLOGY REPORT - ANU"}));
    settings().d_kot_printer.clear();
}
