// The "COLOUR PRINT" answer on one visit holding values outside their ranges:
// the print-database route prints its colour report with those values in red
// and bold, its black report without colour; the direct route's print is the
// same for both answers.
#include "common/flex_grid.h"
#include "common/printers.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "results/result_entry.h"
#include "support/fixture.h"
#include "support/grid_keys.h"
#include "support/keys.h"
#include "support/pdf_fixture.h"
#include "support/render_pdf.h"
#include "support/result_screen.h"

#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class ColourPrint : public AdminPdfTest {
protected:
    void SetUp() override
    {
        AdminPdfTest::SetUp();
        pv().RDT_PREFILL = true;
        Settings &s = settings();
        s.D_RPT_TY_RNTM = 0;
        s.D_BL_CL = 1;   // the question is asked
        s.D_DUE_RPT = 1;
        s.D_RPT_TY = 0;
        s.D_BG = 0;
        s.D_MTHD_SHOW = 0;
        s.DBRPT = 0;
        s.D_TM_SHOW = 0;
    }
    // The visit billed (HAEMOGLOBIN, LIPID PROFILE), loaded by its reference
    // and typed: haemoglobin 11.95 (13-17) and the lipid values whose LDL
    // works out at 130 (up to 100).
    FRMRP *typedVisit()
    {
        const QDate day(2024, 3, 5);
        for (const auto &[code, item] : {std::pair<QString, QString>{"1", "HAEMOGLOBIN"}, {"6", "LIPID PROFILE"}}) {
            QString err;
            EXPECT_TRUE(db::exec(db::File::Data,
                                 "INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, QTY, RATE, AMOUNT, TS_CODE, "
                                 "TS_TYPE, RPT_REM, T_CODE, TIME, DREF, S_NAME, AGE, SEX, DUE_AMT, DLINE, "
                                 "TEST_GROUP_CODE, DINV, DUHID, DMBN, DR_NAME, GS_CODE) VALUES "
                                 "(1,?,?,1,?,1,100,100,?,'Single',' ',?,'10:00:00','41','Mr. ','45','Yrs./M',0,1,1,"
                                 "'HB','UH9','9876543210','Dr. ASHA',' ')",
                                 {db::isoDate(day), "RAVI D'SOUZA", item, code, code.toInt()}, &err))
                << err.toStdString();
        }
        FRMRP *s = loadVisitByRef(responder, "41", day);
        FlexGrid *g = s->MF3;
        typeValue(g, rowOf(g, "NHB"), "11.95");
        typeValue(g, rowOf(g, "NTO"), "210");
        typeValue(g, rowOf(g, "NT"), "150");
        typeValue(g, rowOf(g, "NH"), "50");
        g->setCurrentCell(rowOf(g, "NL"), 3);
        pressEnter(g);
        EXPECT_EQ(g->textMatrix(rowOf(g, "NL"), 3), "130");
        EXPECT_EQ(g->textMatrix(rowOf(g, "NHB"), 13), "1");
        EXPECT_EQ(g->textMatrix(rowOf(g, "NL"), 13), "1");
        return s;
    }

    static int rowOf(FlexGrid *g, const QString &code)
    {
        const int r = resultRow(g, code);
        if (r > 0)
            return r;
        ADD_FAILURE() << "no line coded " << code.toStdString();
        return 1;
    }

    // PRINT PREVIEW, both tests ticked, OK with the colour answer; the PDF written.
    QString printWithColourAnswer(FRMRP *s, bool colour)
    {
        const int before = rpt::printedPdfFiles().size();
        s->Command6->click();
        flushEvents();
        for (int i = 0; i < s->RLIST->count(); ++i)
            s->RLIST->item(i)->setCheckState(Qt::Checked);
        responder.clear();
        responder.answer({colour});
        s->CMDOK_Click();
        flushEvents();
        EXPECT_EQ(responder.questions, QStringList{"COLOUR PRINT"});
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        const QStringList files = rpt::printedPdfFiles();
        EXPECT_EQ(files.size(), before + 1);
        return files.value(files.size() - 1);
    }

    // Page 1 of the PDF as an image of `dpi` dots per inch.
    static QImage pageOne(const QString &pdf, int dpi)
    {
        QTemporaryDir dir;
        QProcess p;
        p.start("pdftoppm",
                {"-r", QString::number(dpi), "-png", "-f", "1", "-l", "1", "-singlefile", pdf, dir.filePath("p")});
        p.waitForFinished(60000);
        return QImage(dir.filePath("p.png"));
    }

    static bool plainlyRed(const QColor &c) { return c.red() > 180 && c.green() < 120 && c.blue() < 120; }

    // Pixels of page 1 that are plainly red.
    static int redPixels(const QString &pdf)
    {
        const QImage img = pageOne(pdf, 60);
        EXPECT_FALSE(img.isNull());
        int red = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (plainlyRed(img.pixelColor(x, y)))
                    ++red;
        return red;
    }

    // The words of page 1 with red in their box, top to bottom.
    static QStringList redWords(const QString &pdf)
    {
        const QImage img = pageOne(pdf, 72);
        QStringList out;
        for (const PdfWord &w : pdfWords(pdf)) {
            if (w.page != 1)
                continue;
            bool red = false;
            for (int y = int(w.yMin); y <= int(w.yMax) && !red; ++y)
                for (int x = int(w.xMin); x <= int(w.xMax) && !red; ++x)
                    red = plainlyRed(img.pixelColor(x, y));
            if (red)
                out << w.text;
        }
        return out;
    }
};

} // namespace

TEST_F(ColourPrint, PrintDatabaseRoutePrintsFlaggedValuesInRedOnlyInColour)
{
    settings().D_PRINT_MOD = "A";   // not exactly "D": the print-database route
    FRMRP *s = typedVisit();
    const QString colour = printWithColourAnswer(s, true);
    const QString black = printWithColourAnswer(s, false);
    // The three values outside their ranges (11.95, 210, 130) and nothing else.
    EXPECT_GT(redPixels(colour), 20);
    EXPECT_EQ(redPixels(black), 0);
    EXPECT_EQ(redWords(colour), (QStringList{"11.95", "gm/dl", "210", "mg/dl", "130", "mg/dl"}));
    // The same words either way.
    EXPECT_EQ(pdfText(colour).all(), pdfText(black).all());
    EXPECT_TRUE(pdfText(colour).all().contains("11.95"));
    closeScreens();
}

TEST_F(ColourPrint, DirectRoutePrintIsTheSameForBothAnswers)
{
    settings().D_PRINT_MOD = "D";
    FRMRP *s = typedVisit();
    const QString colour = printWithColourAnswer(s, true);
    const QString black = printWithColourAnswer(s, false);
    EXPECT_EQ(redPixels(colour), 0);
    EXPECT_EQ(redPixels(black), 0);
    EXPECT_EQ(pdfText(colour, true).all(), pdfText(black, true).all());
    closeScreens();
}
