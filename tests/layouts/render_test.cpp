// Layouts rendered to PDF and read back.
#include "layouts/report.h"
#include "layouts/report_paint.h"
#include "support/render_pdf.h"
#include "layout_helpers.h"
#include "sample_rows.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using rpt::Report;

namespace {

// The line index of the first line holding `needle`, or -1.
int lineOf(const QStringList &lines, const QString &needle, int from = 0)
{
    // `from` lets a search start after an earlier hit. The result is -1 when no line from there on
    // holds the needle.
    for (int i = from; i < lines.size(); ++i)
        if (lines[i].contains(needle))
            return i;
    return -1;
}

} // namespace

// Runs over every layout `Report` can name, so a new layout is covered without changing this test.
TEST(Render, EveryLayoutPrintsItsCaptionsAndBoundValues)
{
    for (const QString &name : Report::layoutNames()) {
        SCOPED_TRACE(name.toStdString());
        auto r = must(name);
        ASSERT_TRUE(r);
        r->bind(sampleRows(*r, 3, [](const QString &col, int i) {
            // Values such as "descriptionx2" differ for every column and row, so each bound value
            // can be found on its own.
            return QVariant(QStringLiteral("%1x%2").arg(col.toLower()).arg(i));
        }));
        const PdfText pdf = renderPdfText(*r);
        ASSERT_TRUE(pdf.error.isEmpty()) << pdf.error.toStdString();
        ASSERT_GE(pdf.pageCount(), 1);
        // The page count read back from the PDF must equal the count the report itself gives.
        EXPECT_EQ(pdf.pageCount(), r->pageCount());
        const QString text = squeeze(pdf.all());
        for (int s = 1; s <= 5; ++s)
            for (const auto &c : r->section(s)->controls) {
                // Only plain labels are compared as text. Other controls and barcode labels are
                // skipped.
                if (c.kind != rpt::ControlKind::Label || c.barcode != rpt::BarcodeKind::None)
                    continue;
                const QString caption = squeeze(c.caption);
                if (caption.isEmpty())
                    continue;
                if (c.visible)
                    EXPECT_TRUE(text.contains(caption)) << c.name.toStdString();
                else if (caption.size() > 3)
                    EXPECT_FALSE(text.contains(caption)) << c.name.toStdString();
            }
        // Every bound column must print its value for each of the three rows.
        for (const QString &col : r->rows().columns)
            for (int i = 1; i <= 3; ++i)
                EXPECT_TRUE(text.contains(QStringLiteral("%1x%2").arg(col.toLower()).arg(i)))
                    << col.toStdString() << i;
    }
}

TEST(Render, DressedLabelsPrintAndHiddenOnesDoNot)
{
    auto r = must("RPTUS_M");
    ASSERT_TRUE(r);
    r->bind(sampleRows(*r, 2));
    r->control(2, "LBLHD1").setCaption("CITY PATHOLOGY LAB").setVisible(true);
    r->control(2, "lblUHID").setCaption("UH000777");
    r->control(2, "lbln").setCaption("Mr. RAVI KUMAR");
    // With lblDg2 hidden, the test expects no "Signature" in the printout below.
    r->control(5, "lblDg2").setVisible(false);
    r->control(5, "lbl_FT2").setCaption("Not for medico-legal use").setVisible(true);
    const QString text = renderPdfText(*r).all();
    EXPECT_TRUE(text.contains("CITY PATHOLOGY LAB"));
    EXPECT_TRUE(text.contains("UH000777"));      // shown on the urine-and-stool layouts
    EXPECT_TRUE(text.contains("Reg. No."));
    EXPECT_TRUE(text.contains("Mr. RAVI KUMAR"));
    EXPECT_FALSE(text.contains("Signature"));
    EXPECT_TRUE(text.contains("Not for medico-legal use"));
    EXPECT_FALSE(text.contains("LABORATORY INVESTIGATION REPORT"));

    // The same UHID caption set on a culture layout must not print, and neither must its "Reg.
    // No." heading.
    auto cu = must("RPTCU");
    ASSERT_TRUE(cu);
    cu->bind(sampleRows(*cu, 1));
    cu->control(2, "lblUHID").setCaption("UH000777");
    const QString cuText = renderPdfText(*cu).all();
    EXPECT_FALSE(cuText.contains("UH000777"));
    EXPECT_FALSE(cuText.contains("Reg. No."));
}

TEST(Render, SixtyRowsPaginateWithHeaderOnEveryPageAndFooterOnce)
{
    auto r = must("RPTCU");
    ASSERT_TRUE(r);
    r->setMargins(700, 400, 400, 700);
    r->bind(sampleRows(*r, 60, [](const QString &col, int i) {
        // Zero padding gives "D001" to "D060", so the three-digit pattern matches each row exactly
        // once and "D1" is never read as part of "D10".
        return col == "DESCRIPTION" ? QVariant(QStringLiteral("D%1").arg(i, 3, 10, QChar('0'))) : QVariant("v");
    }));
    r->control(2, "lblhd1").setCaption("CITY PATHOLOGY LAB").setVisible(true);
    r->control(5, "LBL_FT1").setCaption("FOOTER LINE ONE").setVisible(true);
    r->control(5, "LINE4").setVisible(true);

    const PdfText pdf = renderPdfText(*r);
    ASSERT_TRUE(pdf.error.isEmpty()) << pdf.error.toStdString();
    ASSERT_GE(pdf.pageCount(), 2);
    EXPECT_EQ(pdf.pageCount(), r->pageCount());
    // The page header, with letterhead, patient block and column headings, must repeat on every
    // page.
    for (const QString &page : pdf.pages) {
        EXPECT_TRUE(page.contains("CITY PATHOLOGY LAB"));
        EXPECT_TRUE(page.contains("Test Description"));
        EXPECT_TRUE(page.contains("Patient Name"));
    }
    // The report footer prints once, on the last page only.
    EXPECT_EQ(pdf.count("FOOTER LINE ONE"), 1);
    EXPECT_TRUE(pdf.pages.last().contains("FOOTER LINE ONE"));
    // Every row once, in order, none lost at a page break.
    const QRegularExpression rowRe("D(\\d{3})");
    QList<int> seen;
    // `globalMatch` yields matches in text order, so `seen` lists rows in the order they were
    // printed.
    for (auto it = rowRe.globalMatch(pdf.all()); it.hasNext();)
        seen << it.next().captured(1).toInt();
    ASSERT_EQ(seen.size(), 60);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(seen[i], i + 1);
    EXPECT_TRUE(pdf.pages[0].contains("D001"));
    // The first row is not repeated after the page break.
    EXPECT_FALSE(pdf.pages[1].contains("D001"));
}

// A stop asked after every row is measured, while the rows are placed on
// their pages, is heard: no pages come back and the stop is told.
TEST(Render, AStopWhileTheRowsArePlacedIsHeard)
{
    auto r = must("RPTCU");
    ASSERT_TRUE(r);
    const int rowCount = 60;
    r->bind(sampleRows(*r, rowCount));
    const QSizeF paper = rpt::paint::paperTwips(r->pageSize());
    // Starting at true proves that the run without a callback writes false into it.
    bool stopped = true;
    // Sixty rows fill at least two pages when nothing stops the run.
    ASSERT_GE(rpt::paint::paginate(*r, paper, {}, &stopped).size(), 2u);
    EXPECT_FALSE(stopped);

    // The callback answers true while fewer than 60 rows are done and false once all are. The
    // false answer is the stop, so it comes only after measuring, while the rows are being placed.
    const auto stopOnceMeasured = [&](qint64 done, qint64) { return done < rowCount; };
    const auto pages = rpt::paint::paginate(*r, paper, stopOnceMeasured, &stopped);
    EXPECT_TRUE(pages.empty());
    EXPECT_TRUE(stopped);
}

TEST(Render, ReportFooterFollowsTheLastRowOnTheSamePageWhenItFits)
{
    auto r = must("RPTBILL");
    ASSERT_TRUE(r);
    r->bind(rpt::RowSet{{"SL", "ITEM", "QTY", "RATE", "AMOUNT"},
                        {{1, "CBC", 1.0, 250.0, 250.0}, {2, "ESR", 2.0, 60.5, 121.0}}});
    r->control(5, "LBLAMT").setCaption("371.00");
    r->control(5, "LBLFOR").setCaption("For CITY LAB");
    // Layout-preserving text keeps each printed row on its own line, which `lineOf` relies on.
    const PdfText pdf = renderPdfText(*r, true);
    ASSERT_EQ(pdf.pageCount(), 1);
    const QStringList lines = pdf.all().split('\n');
    const int esr = lineOf(lines, "ESR");
    const int total = lineOf(lines, "TOTAL");
    ASSERT_GE(esr, 0);
    ASSERT_GT(total, esr);
    // Amounts print with two decimals: 121.0 reads "121.00" and 60.5 reads "60.50".
    EXPECT_TRUE(lines[esr].contains("121.00"));
    EXPECT_TRUE(lines[esr].contains("60.50"));
    EXPECT_TRUE(lines[lineOf(lines, "CBC")].contains("250.00"));
    EXPECT_TRUE(lines[total].contains("371.00"));
    EXPECT_TRUE(pdf.all().contains("For CITY LAB"));
    // Either spacing is accepted for the bill heading.
    EXPECT_TRUE(pdf.all().contains("PATHOLOGY BILL /  RECEIPT") || pdf.all().contains("PATHOLOGY BILL / RECEIPT"));
}

TEST(Render, GrowingBoxesWrapAndPushTheNextRowDown)
{
    auto r = must("RPTCU_B");
    ASSERT_TRUE(r);
    const QString longText =
        "Alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november oscar papa";
    // The second row, "NEXTROW", shows whether the first row's band grew with its wrapped text.
    r->bind(rpt::RowSet{{"DESCRIPTION", "TEST_V", "n_v", "DMETHOD"},
                        {{longText, "12.5 g/dl", "11-16", "AUTO"}, {"NEXTROW", "", "", ""}}});
    const PdfText pdf = renderPdfText(*r, true);
    const QStringList lines = pdf.all().split('\n');
    const int first = lineOf(lines, "Alpha");
    const int last = lineOf(lines, "papa");
    const int next = lineOf(lines, "NEXTROW");
    ASSERT_GE(first, 0);
    // A gap of two line indexes means the text spans three lines or more.
    EXPECT_GE(last - first, 2);   // wrapped over at least three lines
    EXPECT_GT(next, last);        // the band grew: nothing overprinted
    for (const QString &word : longText.split(' '))
        EXPECT_TRUE(pdf.all().contains(word)) << word.toStdString();
    // The other columns of the grown row stay on its first line.
    EXPECT_TRUE(lines[first].contains("12.5 g/dl"));
}

TEST(Render, GrowingLabelInThePageHeader)
{
    auto r = must("RPTSALES");
    ASSERT_TRUE(r);
    r->bind(rpt::RowSet{{"ITEM"}, {{"CBC"}}});
    // The name is long enough to need more than one line in the page header.
    r->control(2, "lbln").setCaption("Mr. VENKATA SATYANARAYANA MURTHY RAMACHANDRA");
    const PdfText pdf = renderPdfText(*r, true);
    const QStringList lines = pdf.all().split('\n');
    const int name = lineOf(lines, "VENKATA");
    const int last = lineOf(lines, "RAMACHANDRA");
    const int date = lineOf(lines, "Date");
    ASSERT_GE(name, 0);
    EXPECT_GT(last, name);
    // The rows below the name moved down instead of being overprinted.
    EXPECT_GT(date, last);
    EXPECT_TRUE(lines[date].contains("Time"));
    EXPECT_GT(lineOf(lines, "Test Description"), date);
    EXPECT_GT(lineOf(lines, "CBC"), date);
}

TEST(Render, LabelThatDoesNotGrowCutsItsText)
{
    auto r = must("RPTSALES2");
    ASSERT_TRUE(r);
    r->bind(rpt::RowSet{{"ITEM"}, {{"CBC"}}});
    QString tests;
    // Thirty entries make a caption far longer than the label can show.
    for (int i = 1; i <= 30; ++i)
        tests += QStringLiteral("TEST%1,").arg(i);
    r->control(2, "LBL_TEST_D").setCaption(tests);
    const QString text = renderPdfText(*r).all();
    EXPECT_TRUE(text.contains("TEST1,"));
    EXPECT_FALSE(text.contains("TEST30,"));
    // U+2026 is the ellipsis that marks where the text was cut.
    EXPECT_TRUE(text.contains(QStringLiteral("\u2026")));   // the cut is shown
}

TEST(Render, NoRowsStillPrintsHeaderAndFooter)
{
    auto r = must("RPTBILL");
    ASSERT_TRUE(r);
    const PdfText pdf = renderPdfText(*r);
    // With no rows bound, the bill still prints one page with its headings and footer.
    EXPECT_EQ(pdf.pageCount(), 1);
    EXPECT_TRUE(pdf.all().contains("Description"));
    EXPECT_TRUE(pdf.all().contains("Amount Paid"));
}

TEST(Render, PageImageShowsThePage)
{
    auto r = must("RPTID");
    ASSERT_TRUE(r);
    r->bind(sampleRows(*r, 5));
    const QImage img = r->pageImage(0, 50);
    ASSERT_FALSE(img.isNull());
    // The test expects the second argument to act as dots per inch: A4's 8.27 in at 50 gives about
    // 413 pixels.
    EXPECT_NEAR(img.width(), 8.27 * 50, 2);
    bool ink = false;
    // Any pixel darker than middle lightness counts as ink. The loops stop at the first one.
    for (int y = 0; y < img.height() && !ink; ++y)
        for (int x = 0; x < img.width() && !ink; ++x)
            ink = img.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(ink);
    // The test expects five rows to fit well within five pages, so asking for the sixth page gives
    // a null image.
    EXPECT_TRUE(r->pageImage(5).isNull());
}
