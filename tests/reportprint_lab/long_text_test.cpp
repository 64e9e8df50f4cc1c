// Long texts on the printed laboratory report, read back from the PDF with
// their positions: a result, a method or a description longer than its
// column stays inside that column (it wraps, or its type shrinks), whatever
// the layout kind, the type size and the method column.
#include "lab_fixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace reportprint;

namespace {

const QString SMEAR = QStringLiteral("TLC within normal limit. No immature cell seen");
const QString RBC = QStringLiteral("Normocytic normochromic, anisocytosis present");
const QString LONG_DESCRIPTION = QStringLiteral("Total Leucocyte Count by automated haematology analyser");

const std::vector<ResultLine> SMEAR_LINES{
    {"HAEMOGLOBIN", "11.95 g/dl", "12-15", "Cyanmethaemoglobin"},
    {"WBC", SMEAR, "4000-11000", "Microscopy"},
    {"RBC", RBC, "4.5-5.5", "Microscopy"},
    {LONG_DESCRIPTION, "7,500", "4000-11000", "Impedance"},
};

const PdfWord *wordOf(const std::vector<PdfWord> &ws, const QString &text)
{
    for (const PdfWord &w : ws)
        if (w.text == text)
            return &w;
    return nullptr;
}

} // namespace

TEST_F(LabReportTest, LongTextsStayInsideTheirColumns)
{
    const char *tests[] = {"HAEMOGLOBIN", "CULTURE", "BIOCHEM", "URINE"};
    for (int size : {10, 11, 12})
        for (int method : {1, 0})
            for (const char *testName : tests) {
                SCOPED_TRACE(QStringLiteral("%1 size %2 method %3").arg(testName).arg(size).arg(method).toStdString());
                set("D_FT_SZ", size);
                set("D_MTHD_SHOW", method);
                context.testName = testName;
                rpt::setPrintToPdfFolder(m_pdf.path());
                ASSERT_EQ(printLabReportAsSet(printRows(SMEAR_LINES), header, context), Outcome::Done);
                ASSERT_EQ(files().size(), 1);
                const auto words = pdfWords(files()[0]);
                QFile::remove(files()[0]);

                // Column edges as printed: where the range, the value and the method start.
                const PdfWord *range = wordOf(words, "12-15");
                const PdfWord *value = wordOf(words, "11.95");
                ASSERT_TRUE(range && value);
                const PdfWord *method1 = method ? wordOf(words, "Cyanmethaemoglobin") : nullptr;
                if (method) {
                    ASSERT_NE(method1, nullptr) << "the method printed whole";
                    EXPECT_LE(method1->xMax, value->xMin) << "the method ends before the value column";
                }
                const double descriptionEnd = method ? method1->xMin : value->xMin;

                // Every word of the long results lies between the value and the range columns.
                for (const QString &text : {SMEAR, RBC}) {
                    for (const QString &part : text.split(' ')) {
                        const PdfWord *w = wordOf(words, part);
                        ASSERT_NE(w, nullptr) << part.toStdString();
                        EXPECT_GE(w->xMin, value->xMin - 0.5) << part.toStdString();
                        EXPECT_LE(w->xMax, range->xMin) << part.toStdString() << " runs into the range column";
                    }
                }
                for (const QString &part : LONG_DESCRIPTION.split(' ')) {
                    const PdfWord *w = wordOf(words, part);
                    ASSERT_NE(w, nullptr) << part.toStdString();
                    EXPECT_LE(w->xMax, descriptionEnd) << part.toStdString() << " runs into the next column";
                }
                // The rows below a wrapped result are pushed down, not printed over.
                const PdfWord *seen = wordOf(words, "seen");
                const PdfWord *rbc = wordOf(words, "RBC");
                ASSERT_TRUE(seen && rbc);
                EXPECT_GE(rbc->yMin, seen->yMax - 0.5);
            }
}
