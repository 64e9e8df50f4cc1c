// The signatories sign the page that holds the results: however many result
// rows a report has, with or without a long smear, at every type size, with
// and without the method column and on every layout kind, the signatory block
// prints on the page of the last result row, below it, and nowhere else.
// Positions are read back from the printed PDF.
#include "lab_fixture.h"

#include <gtest/gtest.h>

using namespace reportprint;

namespace {

const QString SMEAR = QStringLiteral(
    "RBCs are normocytic normochromic with mild anisocytosis. WBCs are adequate in number with normal "
    "morphology; no immature cells are seen. Platelets are adequate. No haemoparasites are seen. "
    "Impression: normocytic normochromic blood picture.");

// `count` result lines named LINE1.., the last of them the long smear when asked.
rpt::RowSet resultRows(int count, bool smear)
{
    std::vector<ResultLine> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back({QStringLiteral("LINE%1").arg(i), QStringLiteral("%1.5").arg(i), "1-99", "Auto"});
    if (smear)
        lines.back() = {QStringLiteral("LINE%1").arg(count), SMEAR + QStringLiteral(" END%1").arg(count), "", "Microscopy"};
    return printRows(lines);
}

std::vector<const PdfWord *> wordsOf(const std::vector<PdfWord> &words, const QString &text)
{
    std::vector<const PdfWord *> out;
    for (const PdfWord &w : words)
        if (w.text == text)
            out.push_back(&w);
    return out;
}

} // namespace

TEST_F(LabReportTest, SignatoriesPrintOnThePageOfTheLastResult)
{
    context.notes[0] = "Values checked twice.";
    const char *kinds[] = {"HAEMOGLOBIN", "CULTURE", "BIOCHEM", "URINE"};
    int twoPages = 0;
    for (int size : {10, 11, 12})
        for (int method : {1, 0})
            for (bool smear : {false, true})
                for (int count = 20; count <= 40; ++count) {
                    // The general layout at every count, the other kinds at a few.
                    for (const char *kind : kinds) {
                        if (QLatin1String(kind) != QLatin1String("HAEMOGLOBIN") && count % 8 != 4)
                            continue;
                        SCOPED_TRACE(QStringLiteral("%1 size %2 method %3 smear %4 rows %5")
                                         .arg(kind)
                                         .arg(size)
                                         .arg(method)
                                         .arg(smear)
                                         .arg(count)
                                         .toStdString());
                        set("D_FT_SZ", size);
                        set("D_MTHD_SHOW", method);
                        context.testName = kind;
                        rpt::setPrintToPdfFolder(m_pdf.path());
                        ASSERT_EQ(printLabReportAsSet(resultRows(count, smear), header, context), Outcome::Done);
                        ASSERT_EQ(files().size(), 1);
                        const auto words = pdfWords(files()[0]);
                        QFile::remove(files()[0]);

                        const auto signatory = wordsOf(words, "MEERA");
                        ASSERT_EQ(signatory.size(), 1u) << "the signatories print once";
                        const auto last = wordsOf(words, QStringLiteral("LINE%1").arg(count));
                        ASSERT_EQ(last.size(), 1u);
                        EXPECT_EQ(signatory[0]->page, last[0]->page) << "signed on the page of the last result";
                        EXPECT_GT(signatory[0]->yMin, last[0]->yMax) << "below it";
                        if (smear) {
                            const auto smearEnd = wordsOf(words, QStringLiteral("END%1.").arg(count));
                            const auto smearEndPlain = wordsOf(words, QStringLiteral("END%1").arg(count));
                            const PdfWord *end = !smearEnd.empty() ? smearEnd[0]
                                                                   : !smearEndPlain.empty() ? smearEndPlain[0] : nullptr;
                            ASSERT_NE(end, nullptr) << "the smear printed whole";
                            EXPECT_EQ(end->page, signatory[0]->page);
                            EXPECT_GT(signatory[0]->yMin, end->yMax);
                        }
                        const auto endLine = wordsOf(words, "......End");
                        ASSERT_EQ(endLine.size(), 1u);
                        EXPECT_EQ(endLine[0]->page, signatory[0]->page);
                        // Every page before the signed one holds results.
                        for (int page = 1; page < signatory[0]->page; ++page) {
                            bool results = false;
                            for (const PdfWord &w : words)
                                results = results || (w.page == page && w.text.startsWith("LINE"));
                            EXPECT_TRUE(results) << "page " << page;
                        }
                        twoPages += signatory[0]->page > 1;
                    }
                }
    EXPECT_GT(twoPages, 0) << "some of these reports run onto a second page";
}
