// The value on the signed report is the value typed for its line: a
// correction after a refused value reaches the refused line however the
// editor was left, a key past the last result line stores nothing, derived
// lines follow a corrected input, and a print run with a refused value open
// prints nothing.
#include "result_keys.h"
#include "support/modal_keys.h"
#include "support/render_pdf.h"

#include <functional>

namespace {

class SignedValue : public ResultKeys {
protected:
    void SetUp() override
    {
        ResultKeys::SetUp();
        settings().D_VL_UN = 0;
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DOCTOR1"));
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DOCTOR1 (FIELD1, FIELD2) VALUES (?, ?)",
                             {"Dr. MEERA IYER", "MD (Pathology)"}));
        descriptiveToPdf();
    }

    // The grid row whose DESCRIPTION reads `description`.
    static int lineRow(FlexGrid *g, const QString &description)
    {
        for (int r = 1; r < g->rows(); ++r)
            if (g->textMatrix(r, 1).trimmed() == description)
                return r;
        return -1;
    }

    // A left click on a cell of the grid.
    static void clickCell(FlexGrid *g, int row, int col)
    {
        const QRect cell = g->cellRect(row, col).translated(-g->viewport()->pos());
        ASSERT_TRUE(cell.isValid());
        clickAt(g->viewport(), QRectF(cell).center());
        flushEvents();
    }

    // The focus once the message box has closed: the widget the main window
    // gives it when it is active again. (A box answered at once can leave
    // the offscreen platform with no active window, where a window manager
    // would activate the main window again.)
    QWidget *focusAfterTheBox()
    {
        for (int round = 0; round < 2 && !focused(); ++round) {
            if (round == 1)
                m_main.activateWindow();
            for (int i = 0; i < 50 && !focused(); ++i) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                flushEvents();
            }
        }
        return focused();
    }

    // The saved results as "DESCRIPTION|TEST_V", blank values left out.
    static QStringList savedValues()
    {
        return storedRows("SELECT DESCRIPTION, TEST_V FROM PER_DT WHERE TRIM(TEST_V) <> '' ORDER BY SL");
    }

};

} // namespace

// A woman's sodium 138, potassium typed "4,9" and the editor left: the
// message answered by Enter, "4.9" and Enter go to POTASSIUM, whatever way
// the editor was left; no other line changes, on the screen or saved.
TEST_F(SignedValue, CorrectionAfterARefusalReachesTheRefusedLine)
{
    const QString ref = billWoman({"SERUM SODIUM", "SERUM POTASSIUM", "SERUM CREATININE"});
    struct Way {
        const char *name;
        std::function<void(FRMRP *, int sodium, int creatinine)> leave;
    };
    const Way ways[] = {
        {"click on the sodium line's DESCRIPTION", [](FRMRP *s, int na, int) { clickCell(s->MF3, na, 1); }},
        {"click on the sodium line's VALUE", [](FRMRP *s, int na, int) { clickCell(s->MF3, na, 3); }},
        {"click on the creatinine line's VALUE", [](FRMRP *s, int, int cr) { clickCell(s->MF3, cr, 3); }},
        {"Enter", [](FRMRP *, int, int) { key(Qt::Key_Return); }},
        {"Tab", [](FRMRP *, int, int) { key(Qt::Key_Tab); }},
        {"Shift+Tab", [](FRMRP *, int, int) { key(Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"F10", [](FRMRP *, int, int) { key(Qt::Key_F10); }},
        {"F11", [](FRMRP *, int, int) { key(Qt::Key_F11); }},
        {"PRINT PREVIEW clicked",
         [](FRMRP *s, int, int) {
             s->Command6->setFocus(Qt::MouseFocusReason);
             click(s->Command6);
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        FRMRP *s = loadByKeys(ref);
        FlexGrid *g = s->MF3;
        const int na = lineRow(g, "SERUM SODIUM");
        const int k = lineRow(g, "SERUM POTASSIUM");
        const int cr = lineRow(g, "SERUM CREATININE");
        ASSERT_GT(na, 0);
        ASSERT_EQ(k, na + 1);
        ASSERT_GT(cr, k);
        ASSERT_EQ(focused(), g);
        ASSERT_EQ(g->row(), na);
        typeIntoFocus("138");
        enterOnFocus();
        ASSERT_EQ(g->row(), k);
        typeIntoFocus("4,9");
        ASSERT_TRUE(g->editorOpen());
        {
            ModalKeys boxes;   // the message answered by Enter
            way.leave(s, na, cr);
            flushEvents();
            ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join('|').toStdString();
            EXPECT_TRUE(boxes.texts[0].startsWith("\"4,9\" IS NOT A NUMBER")) << boxes.texts[0].toStdString();
            EXPECT_EQ(g->row(), k) << "the refused line stays the current cell";
            ASSERT_EQ(focusAfterTheBox(), g->editor())
                << (focused() ? focused()->objectName().toStdString() : "none");
            typeIntoFocus("4.9");
            enterOnFocus();
            flushEvents();
            EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join('|').toStdString();
        }
        EXPECT_FALSE(g->editorOpen());
        EXPECT_EQ(g->textMatrix(na, 3), "138");
        EXPECT_EQ(g->textMatrix(k, 3), "4.9");
        EXPECT_EQ(g->textMatrix(k, 13), "0");   // inside 3.5-5.1
        EXPECT_EQ(g->textMatrix(cr, 3).trimmed(), "");

        responder.clear();
        g->setFocus();
        key(Qt::Key_F11);
        key(Qt::Key_Return);   // PRINT PREVIEW saves
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(savedValues(), (QStringList{"SERUM SODIUM|138", "SERUM POTASSIUM|4.9"}));
        closeScreens();
    }
}

// One value too many after the last result line: refused aloud, nothing
// stored or printed without a test name, on a short visit and on a long one
// whose signatories stay on the page of its last result.
TEST_F(SignedValue, KeyPastTheLastLineStoresNothing)
{
    struct Visit {
        const char *name;
        QStringList tests;
    };
    const Visit visits[] = {
        {"short", {"SERUM SODIUM", "SERUM POTASSIUM"}},
        {"long",
         {"HAEMOGLOBIN", "TOTAL AND DIFFERENTIAL COUNT", "E.S.R.", "BLOOD SUGAR FASTING", "BLOOD SUGAR PP",
          "LIPID PROFILE", "SERUM CREATININE", "BLOOD UREA", "SGPT", "SERUM BILIRUBIN", "SERUM SODIUM",
          "SERUM POTASSIUM", "SERUM CHLORIDE"}},
    };
    for (const Visit &v : visits) {
        SCOPED_TRACE(v.name);
        const QString ref = billWoman(v.tests);
        FRMRP *s = loadByKeys(ref);
        FlexGrid *g = s->MF3;
        // Every result line typed by keys, one after the other.
        QStringList lines;
        int last = -1;
        for (int guard = 0; guard < 60; ++guard) {
            const int r = s->valueRowFrom(g->row());
            if (r < 0)
                break;
            last = r;
            lines << g->textMatrix(r, 1).trimmed();
            typeIntoFocus(QString::number(4 + guard % 3) + ".4");
            enterOnFocus();
            ASSERT_EQ(g->textMatrix(r, 3), QString::number(4 + guard % 3) + ".4") << lines.last().toStdString();
        }
        ASSERT_GT(last, 0);
        if (QString(v.name) == "long")
            ASSERT_GE(lines.size(), 26);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

        // One more: said, not taken.
        const int past = g->row();
        ASSERT_GT(past, last);
        typeIntoFocus("5");
        EXPECT_EQ(responder.messages, QStringList{FRMRP::NO_LINE_TO_TYPE});
        EXPECT_FALSE(g->editorOpen());
        enterOnFocus();
        for (int r = last + 1; r < g->rows(); ++r)
            EXPECT_EQ(g->textMatrix(r, 3).trimmed(), "") << r;
        responder.clear();

        printAll(s);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        // No value without a test name, saved or printed.
        EXPECT_TRUE(storedRows("SELECT TEST_V FROM PER_DT WHERE TRIM(DESCRIPTION) = '' AND TRIM(TEST_V) <> ''")
                        .isEmpty());
        EXPECT_TRUE(storedRows("SELECT TEST_V FROM TEMP_DT WHERE TRIM(DESCRIPTION) = '' AND TRIM(TEST_V) <> ''",
                               db::File::Print)
                        .isEmpty());
        EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM PER_DT WHERE REF_NO = ? AND TRIM(TEST_V) <> ''",
                             {ref})
                      .toInt(),
                  lines.size());
        ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
        const QString pdf = rpt::printedPdfFiles().last();
        const std::vector<PdfWord> words = pdfWords(pdf);
        int lastResultPage = 0, signedPage = 0;
        for (const PdfWord &w : words) {
            EXPECT_NE(w.text, "5") << "a bare value on page " << w.page;
            if (w.text == lines.last().split(' ').last())
                lastResultPage = std::max(lastResultPage, w.page);
            if (w.text == "IYER")
                signedPage = w.page;
        }
        EXPECT_GT(lastResultPage, 0);
        EXPECT_EQ(signedPage, lastResultPage) << "signed on the page of the last result";
        closeScreens();
        rpt::setPrintToPdfFolder(m_pdf.path());   // the next visit's print counted alone
    }
}

// Lipid profile by keys: LDL and the ratios filled by Enter on LDL, total
// cholesterol then corrected; the saved and printed figures follow it. A
// visit loaded again with its saved figures follows a correction too.
TEST_F(SignedValue, DerivedLinesFollowACorrectedInput)
{
    settings().D_LIPID_CAL = 3;
    settings().D_BILRU_CAL = 2;
    const QString ref = billWoman({"LIPID PROFILE", "SERUM BILIRUBIN"});
    FRMRP *s = loadByKeys(ref);
    FlexGrid *g = s->MF3;
    const auto row = [&g](const char *code) { return resultRow(g, code); };
    for (const auto &[code, value] :
         std::vector<std::pair<const char *, const char *>>{{"NTO", "186"}, {"NT", "140"}, {"NH", "45"}}) {
        g->setCurrentCell(row(code), 3);
        typeIntoFocus(value);
        enterOnFocus();
    }
    ASSERT_EQ(g->row(), row("NL"));
    enterOnFocus();   // Enter on LDL fills it
    EXPECT_EQ(g->textMatrix(row("NL"), 3), "113");
    EXPECT_EQ(g->textMatrix(row("NV"), 3), "28");
    EXPECT_EQ(g->textMatrix(row("NTCH"), 3), "4.1");
    EXPECT_EQ(g->textMatrix(row("NLDHD"), 3), "2.5");
    for (const auto &[code, value] : std::vector<std::pair<const char *, const char *>>{{"NTB", "1.2"}, {"NDB", "0.3"}}) {
        g->setCurrentCell(row(code), 3);
        typeIntoFocus(value);
        enterOnFocus();
    }
    ASSERT_EQ(g->row(), row("NINDB"));
    enterOnFocus();
    EXPECT_EQ(g->textMatrix(row("NINDB"), 3), "0.9");

    // Corrected: total cholesterol 220, total bilirubin 2.0.
    g->setCurrentCell(row("NTO"), 3);
    typeIntoFocus("220");
    enterOnFocus();
    EXPECT_EQ(g->textMatrix(row("NL"), 3), "147");
    EXPECT_EQ(g->textMatrix(row("NTCH"), 3), "4.9");
    EXPECT_EQ(g->textMatrix(row("NLDHD"), 3), "3.3");
    EXPECT_EQ(g->textMatrix(row("NL"), 13), "1");   // above 100
    g->setCurrentCell(row("NTB"), 3);
    typeIntoFocus("2.0");
    enterOnFocus();
    EXPECT_EQ(g->textMatrix(row("NINDB"), 3), "1.7");

    printAll(s);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    const QStringList saved = savedValues();
    for (const char *line : {"TOTAL CHOLESTEROL|220", "LDL CHOLESTEROL|147", "VLDL CHOLESTEROL|28",
                             "TOTAL CHOLESTEROL / HDL RATIO|4.9", "LDL / HDL RATIO|3.3", "TOTAL BILIRUBIN|2.0",
                             "INDIRECT BILIRUBIN|1.7"})
        EXPECT_TRUE(saved.contains(line)) << line << " in " << saved.join(' ').toStdString();
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    const QString printed = pdfText(rpt::printedPdfFiles().last(), true).all();
    for (const char *figure : {"147", "4.9", "3.3", "1.7"})
        EXPECT_TRUE(printed.contains(figure)) << figure;
    for (const char *stale : {"113", "4.1", "2.5"})
        EXPECT_FALSE(printed.contains(stale)) << stale;
    closeScreens();

    // Loaded again: HDL corrected to 55 in this sitting; saved at PRINT.
    s = loadByKeys(ref);
    g = s->MF3;
    EXPECT_EQ(g->textMatrix(row("NL"), 3), "147");
    g->setCurrentCell(row("NH"), 3);
    typeIntoFocus("55");
    enterOnFocus();
    EXPECT_EQ(g->textMatrix(row("NL"), 3), "137");   // 220 - 55 - 28
    key(Qt::Key_F11);
    key(Qt::Key_Return);
    EXPECT_TRUE(savedValues().contains("LDL CHOLESTEROL|137"));
    EXPECT_TRUE(savedValues().contains("TOTAL CHOLESTEROL / HDL RATIO|4"));
    EXPECT_TRUE(savedValues().contains("LDL / HDL RATIO|2.5"));
}

// OK and DESCRIPTIVE pressed with a refused value open: the message, nothing
// printed; corrected, the print holds every value the screen shows, saved
// first.
TEST_F(SignedValue, PrintWithARefusedValueOpenPrintsNothing)
{
    const QString ref = billWoman({"SERUM SODIUM", "SERUM POTASSIUM"});
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "DESCRIPTIVE");
        FRMRP *s = loadByKeys(ref);
        FlexGrid *g = s->MF3;
        const int na = lineRow(g, "SERUM SODIUM");
        const int k = lineRow(g, "SERUM POTASSIUM");
        typeIntoFocus("140");
        enterOnFocus();
        key(Qt::Key_F10);   // saved: sodium 140; the choice opens
        ASSERT_TRUE(s->Frame1->isVisible());
        for (int i = 0; i < s->RLIST->count(); ++i)
            s->RLIST->item(i)->setCheckState(Qt::Checked);
        s->CMDOK->setVisible(ok);

        // Back to the grid: sodium corrected to 138, potassium "4,9" left open.
        g->setCurrentCell(na, 3);
        g->setFocus();
        typeIntoFocus("138");
        enterOnFocus();
        ASSERT_EQ(g->row(), k);
        typeIntoFocus("4,9");
        ASSERT_TRUE(g->editorOpen());
        QPushButton *run = ok ? s->CMDOK : s->CMD_R_C;
        responder.clear();
        run->setFocus(Qt::MouseFocusReason);   // the press takes the focus, then the click acts
        click(run);
        flushEvents();
        ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
        EXPECT_TRUE(responder.messages[0].startsWith("\"4,9\" IS NOT A NUMBER"));
        EXPECT_TRUE(rpt::printedPdfFiles().isEmpty());
        EXPECT_TRUE(g->editorOpen());
        EXPECT_EQ(g->editorRow(), k);

        // Corrected: the print holds both values as the screen shows them.
        typeIntoFocus("4.9");
        enterOnFocus();
        responder.clear();
        run->setFocus(Qt::MouseFocusReason);
        click(run);
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
        const QString printed = pdfText(rpt::printedPdfFiles().last(), true).all();
        EXPECT_TRUE(printed.contains("138")) << printed.toStdString();
        EXPECT_TRUE(printed.contains("4.9")) << printed.toStdString();
        EXPECT_FALSE(printed.contains("140")) << printed.toStdString();
        EXPECT_EQ(savedValues(), (QStringList{"SERUM SODIUM|138", "SERUM POTASSIUM|4.9"}));
        closeScreens();
        rpt::setPrintToPdfFolder(m_pdf.path());   // the next visit's print counted alone
    }
}
