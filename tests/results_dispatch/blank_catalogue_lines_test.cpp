// A test whose catalogue lines an older test save stored with the blank rows
// of its whole grid: the result screen and the report show its lines only.
#include "common/flex_grid.h"
#include "data/db.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "results/result_entry.h"
#include "support/blank_test_lines.h"
#include "support/bill_by_keys.h"
#include "support/fixture.h"
#include "support/grid_keys.h"
#include "support/keys.h"
#include "support/pdf_fixture.h"
#include "support/render_pdf.h"
#include "support/result_screen.h"

#include <QGroupBox>
#include <QPushButton>

namespace {

class BlankCatalogueLines : public AdminPdfTest {
protected:
    void SetUp() override
    {
        AdminPdfTest::SetUp();
        adminAtResults();
        Settings &s = settings();
        s.D_PRINT_MOD = "D";
        s.D_FT_SZ = 10;
        s.D_VL_UN = 0;
    }

    // HAEMOGLOBIN billed by keys for a man; the visit's reference.
    QString billHaemoglobin()
    {
        const QString ref = billByKeys(responder, {.title = "Mr. ",
                                                   .name = "RAVI",
                                                   .age = "45",
                                                   .unit = "Yrs./M",
                                                   .tests = {"HAEMOGLOBIN"}});
        responder.clear();
        return ref;
    }

    // PRINT PREVIEW, SELECT ALL, DESCRIPTIVE: the report printed to the PDF
    // folder.
    static void previewAll(FRMRP *s)
    {
        s->Command6->click();
        flushEvents();
        ASSERT_TRUE(s->Frame1->isVisible());
        s->XMD_SEL->click();
        EXPECT_EQ(s->CMD_R_C_Click(), rpt::PrintOutcome::Done);
        flushEvents();
    }

    // Columns 1..8 of the result grid's rows down to its "END" row.
    static QStringList gridLines(FlexGrid *g)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 8; ++c)
                cells << g->textMatrix(r, c);
            out << cells.join('|');
            if (g->textMatrix(r, 1) == "END")
                break;
        }
        return out;
    }
};

TEST_F(BlankCatalogueLines, BlankRowsBelowTheLastLineAreNoResultLines)
{
    // HAEMOGLOBIN as the editor stored it without an END line.
    ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM TSDT WHERE TEST_NAME = 'HAEMOGLOBIN' AND DESCRIPTION = 'END'"));
    const QString ref = billHaemoglobin();
    const QDate today = QDate::currentDate();
    FRMRP *s = loadVisitByRef(responder, ref, today);
    const QStringList lines = gridLines(s->MF3);
    ASSERT_GT(resultRow(s->MF3, "NHB"), 0);
    s->closeScreen();
    flushEvents();

    // ... and with the blank rows an older save wrote for the rest of its grid.
    ASSERT_TRUE(storeOlderBlankLines("HAEMOGLOBIN", "1"));
    s = loadVisitByRef(responder, ref, today);
    FlexGrid *g = s->MF3;
    EXPECT_EQ(gridLines(g), lines);
    const int hb = resultRow(g, "NHB");
    ASSERT_GT(hb, 0);
    typeValue(g, hb, "14.2");

    // PRINT PREVIEW, SELECT ALL, DESCRIPTIVE: one page with the result.
    ASSERT_NO_FATAL_FAILURE(previewAll(s));
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    const PdfText text = pdfText(rpt::printedPdfFiles().last());
    ASSERT_TRUE(text.error.isEmpty()) << text.error.toStdString();
    EXPECT_EQ(text.pageCount(), 1);
    EXPECT_TRUE(text.all().contains("14.2")) << text.all().toStdString();
    EXPECT_EQ(text.count("......End of Report......."), 1);
}

// A value an older fault stored on a blank catalogue line below the test's
// last line (a key typed past it): loaded again, the line is not on the
// screen and the value is not printed.
TEST_F(BlankCatalogueLines, ValueStoredOnABlankLineIsNotPrintedAfterReload)
{
    // HAEMOGLOBIN as an older save stored it: no END line, blank lines below.
    ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM TSDT WHERE TEST_NAME = 'HAEMOGLOBIN' AND DESCRIPTION = 'END'"));
    ASSERT_TRUE(storeOlderBlankLines("HAEMOGLOBIN", "1"));
    const QString ref = billHaemoglobin();
    const QDate today = QDate::currentDate();
    FRMRP *s = loadVisitByRef(responder, ref, today);
    typeValue(s->MF3, resultRow(s->MF3, "NHB"), "14.2");
    s->Command6->click();
    flushEvents();
    ASSERT_TRUE(s->Frame1->isVisible()) << responder.messages.join('|').toStdString();
    s->closeScreen();
    flushEvents();
    // The saved row of line 2 as the fault wrote it: no test name, a value.
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO PER_DT SELECT REF_NO, REC_DT, P_NAME, SPECI, INV, DR_NAME, ' ', '77', SL + 1, "
                         "PAD, DR_PICK, AGE, S_NAME, L_AGE, ' ', ' ', 2, ' ', ' ', TS_CODE, TEST_GROUP_CODE, TS_TYPE, "
                         "USER_NAME, USER_PASS, USER_TYPE, TIME, DCARD, COL_DT, ' ', BILL_NO, '0', LINE_ID FROM PER_DT "
                         "WHERE REF_NO = ? AND T_CODE = 1",
                         {ref}));
    ASSERT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM PER_DT WHERE REF_NO = ? AND TEST_V = '77'", {ref})
                  .toInt(),
              1);

    s = loadVisitByRef(responder, ref, today);
    FlexGrid *g = s->MF3;
    for (int r = 1; r < g->rows(); ++r)
        EXPECT_NE(g->textMatrix(r, 3).trimmed(), "77") << r << " " << gridLines(g).join("\n").toStdString();
    EXPECT_EQ(g->textMatrix(resultRow(g, "NHB"), 3), "14.2");
    ASSERT_NO_FATAL_FAILURE(previewAll(s));
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    const PdfText text = pdfText(rpt::printedPdfFiles().last());
    ASSERT_TRUE(text.error.isEmpty()) << text.error.toStdString();
    EXPECT_TRUE(text.all().contains("14.2")) << text.all().toStdString();
    EXPECT_FALSE(text.all().contains("77")) << text.all().toStdString();
}

} // namespace
