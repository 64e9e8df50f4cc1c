// PRINT PREVIEW on the descriptive screen by print mode, paper type and
// background switch: the preview window of RPTGN for exactly "D", else the
// print database's report printed at once; no printer: the operator is told.
#include "desc_fixture.h"
#include "layouts/report_preview.h"
#include "support/render_pdf.h"
#include "support/previews.h"

#include <QApplication>
#include <tuple>

namespace {

class DescRoute : public DescTest {
protected:
    void TearDown() override
    {
        closePreviews();
        flushEvents();
        DescTest::TearDown();
    }
    FRMGN *withReport()
    {
        FRMGN *s = openOnVisit();
        s->MF3->setTextMatrix(1, 2, "Seen");
        return s;
    }
};

} // namespace

TEST_F(DescRoute, PreviewOrPrintByModePaperAndBackground)
{
    settings().D_COMP_NAME = "VARNO LABORATORY";
    settings().d_kot_printer = "NO SUCH PRINTER";
    FRMGN *s = withReport();
    for (const char *mode : {"D", "d", "D "}) {
        for (int paper : {0, 1}) {
            for (int bg : {0, 1}) {
                SCOPED_TRACE(QStringLiteral("mode '%1' paper %2 bg %3").arg(mode).arg(paper).arg(bg).toStdString());
                settings().D_PRINT_MOD = mode;
                settings().D_RPT_TY = static_cast<int16_t>(paper);
                settings().D_BG = static_cast<int16_t>(bg);
                exec("DELETE FROM COMPD");
                exec("INSERT INTO COMPD (RPT_TYPE) VALUES (?)", {paper});
                responder.clear();

                // The PDF folder: which layout goes out, and its letterhead.
                rpt::setPrintToPdfFolder(m_pdf.path());
                present(s);
                s->Command6->click();
                flushEvents();
                ASSERT_EQ(pdfs().size(), 1);
                EXPECT_TRUE(pdfs()[0].contains("RPTGN"));
                const QString text = pdfText(pdfs()[0]).all();
                EXPECT_EQ(text.contains("VARNO LABORATORY"), paper == 0);
                EXPECT_TRUE(text.contains("Seen"));
                EXPECT_EQ(focused(), QString(mode) == "D" ? s->Command1 : s->Command3);
                for (const QString &f : pdfs())
                    QFile::remove(f);

                // No PDF folder: the preview window, or the report printer,
                // which is not there.
                rpt::setPrintToPdfFolder({});
                s->Command6->click();
                flushEvents();
                if (QString(mode) == "D") {
                    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
                    ASSERT_EQ(shownPreviews().size(), 1u);
                    EXPECT_EQ(shownPreviews()[0]->report().name(), "RPTGN");
                } else {
                    EXPECT_TRUE(shownPreviews().empty());
                    ASSERT_EQ(responder.messages.size(), 1);
                    EXPECT_TRUE(responder.messages[0].startsWith("REPORT IS NOT PRINTED. ERROR "));
                    EXPECT_TRUE(responder.messages[0].contains("NO SUCH PRINTER"));
                }
                closePreviews();
                flushEvents();
            }
        }
    }
    // The saved report is there whatever the route.
    EXPECT_EQ(db::text(rows_("SELECT TEST_V FROM PERG_DT WHERE S_CODE = 1")[0][0]), "Seen");
}
