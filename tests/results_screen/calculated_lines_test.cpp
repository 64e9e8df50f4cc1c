// Every calculated figure on the signed report is worked from values on its
// own page: a cleared leucocyte count gives no absolute count, a second visit
// on the same screen gets its own counts, a differential that no longer adds
// up to 100 is told before the save, a line typed by hand is kept (and the
// lines worked from it follow it), and eGFR follows a header corrected
// before the save.
#include "result_keys.h"
#include "support/render_pdf.h"

#include <QRegularExpression>

namespace {

class CalculatedLines : public ResultKeys {
protected:
    void SetUp() override
    {
        ResultKeys::SetUp();
        descriptiveToPdf();
        if (HasFatalFailure())
            return;
        Settings &s = settings();
        s.D_VL_UN = 1;   // values printed with their units ("4500 cells/cumm")
        s.D_LIPID_CAL = 3;
        s.D_EGFR = 3;
        // The count with its differential, its check row and absolute counts.
        relineTest("TOTAL AND DIFFERENTIAL COUNT",
                   {{"TOTAL W.B.C. COUNT", "4000-11000", "cells/cumm", "N"},
                    {"DIFFERENTIAL COUNT", " ", " ", "Y"},
                    {" ", " ", " ", "SP"},
                    {" ", " ", " ", "Y*"},
                    {"NEUTROPHILS", "40-75", "%", "N"},
                    {"LYMPHOCYTES", "20-45", "%", "N"},
                    {"EOSINOPHILS", "1-6", "%", "N"},
                    {"MONOCYTES", "2-10", "%", "N"},
                    {"BASOPHILS", "0-1", "%", "N"},
                    {" ", " ", " ", "*"},
                    {"ABSOLUTE NEUTROPHIL COUNT", "2000-7000", "cells/cumm", "Ndfv1"},
                    {"ABSOLUTE LYMPHOCYTE COUNT", "1000-3000", "cells/cumm", "Ndfv2"},
                    {"ABSOLUTE EOSINOPHIL COUNT", "20-500", "cells/cumm", "Ndfv3"},
                    {"ABSOLUTE MONOCYTE COUNT", "200-1000", "cells/cumm", "Ndfv4"},
                    {"ABSOLUTE BASOPHIL COUNT", "20-100", "cells/cumm", "Ndfv5"}});
        relineTest("SERUM CREATININE", {{"AGE", " ", "Yrs", "NGAG"},
                                        {"BODY WEIGHT", " ", "kg", "NGWT"},
                                        {"SERUM CREATININE", "0.6-1.1", "mg/dl", "NGC"},
                                        {"eGFR", "90-120", "ml/min", "NGGFR"}});
    }

    // Another visit typed into REF NO of the open screen.
    void loadOnThisScreen(FRMRP *s, const QString &ref)
    {
        typeReference(s, ref);
        ASSERT_TRUE(s->visit.loaded()) << responder.messages.join('|').toStdString();
        ASSERT_EQ(s->visit.refNo, ref.toLongLong());
    }

    // `value` typed on the line coded `code`, taken by Enter.
    static void typeOn(FRMRP *s, const QString &code, const QString &value)
    {
        s->MF3->setCurrentCell(resultRow(s->MF3, code), 3);
        s->MF3->setFocus();
        typeIntoFocus(value);
        enterOnFocus();
    }

    // The haemogram typed by keys: the count, the five percents, then Enter
    // on the check row and down the five absolute counts.
    static void typeHaemogram(FRMRP *s, const QString &count, const QStringList &percents)
    {
        FlexGrid *g = s->MF3;
        g->setCurrentCell(resultRow(g, "N"), 3);
        g->setFocus();
        typeIntoFocus(count);
        enterOnFocus();
        for (const QString &p : percents) {
            typeIntoFocus(p);   // the key goes on to the next line that takes a value
            enterOnFocus();
        }
        ASSERT_EQ(g->row(), resultRow(g, "*"));
        for (int k = 0; k < 6; ++k)
            enterOnFocus();
    }

    // The grid row of the line described `description`; -1 when there is none.
    static int lineRow(FlexGrid *g, const QString &description)
    {
        for (int r = 1; r < g->rows(); ++r)
            if (g->textMatrix(r, 1).trimmed() == description)
                return r;
        return -1;
    }

    // `typed` taken by Enter on the line described `description`: refused
    // aloud, the editor kept open with it; then `retyped` over it is taken.
    void refusedThenRetyped(FRMRP *s, const QString &description, const QString &typed, const QString &retyped)
    {
        FlexGrid *g = s->MF3;
        const int row = lineRow(g, description);
        ASSERT_GT(row, 0) << description.toStdString();
        g->setCurrentCell(row, 3);
        g->setFocus();
        responder.clear();
        typeIntoFocus(typed);
        enterOnFocus();
        ASSERT_EQ(responder.messages.size(), 1) << description.toStdString();
        EXPECT_TRUE(responder.messages[0].startsWith("\"" + typed + "\" IS NOT A NUMBER: "))
            << responder.messages[0].toStdString();
        ASSERT_TRUE(g->editorOpen());
        EXPECT_EQ(g->editorRow(), row);
        EXPECT_EQ(g->editorText(), typed);
        EXPECT_EQ(focused(), g->editor());
        EXPECT_EQ(g->textMatrix(row, 3).trimmed(), "");
        responder.clear();
        g->editor()->selectAll();
        typeIntoFocus(retyped);
        enterOnFocus();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_FALSE(g->editorOpen());
        EXPECT_EQ(g->textMatrix(row, 3), retyped);
    }

    static QStringList counts(FlexGrid *g)
    {
        QStringList out;
        for (int k = 1; k <= 5; ++k)
            out << g->textMatrix(resultRow(g, QString("Ndfv%1").arg(k)), 3).trimmed();
        return out;
    }

    // The saved results of a visit as "DESCRIPTION|TEST_V", blank values too.
    static QStringList saved(const QString &ref, const QString &like)
    {
        QStringList out;
        for (const auto &r : readBack::rows(db::File::Data,
                                      "SELECT DESCRIPTION, TEST_V FROM PER_DT WHERE REF_NO = ? AND DESCRIPTION LIKE ? "
                                      "ORDER BY SL",
                                      {ref, like}))
            out << r[0].toString().trimmed() + "|" + r[1].toString().trimmed();
        return out;
    }

    // The printed lines of the last report that name an absolute count.
    QStringList printedCountLines()
    {
        EXPECT_FALSE(rpt::printedPdfFiles().isEmpty());
        if (rpt::printedPdfFiles().isEmpty())
            return {};
        QStringList out;
        for (const QString &line : pdfText(rpt::printedPdfFiles().last(), true).all().split('\n'))
            if (line.contains("ABSOLUTE"))
                out << line.simplified();
        return out;
    }
};

} // namespace

// TLC 7500, differential 60/30/5/4/1, the absolute counts filled; the TLC
// then emptied (F9): every absolute count is emptied, stored blank and
// printed without a figure, never "0 cells/cumm".
TEST_F(CalculatedLines, ClearedCountLeavesNoAbsoluteCount)
{
    const QString ref = billWoman({"TOTAL AND DIFFERENTIAL COUNT"});
    FRMRP *s = loadByKeys(ref);
    FlexGrid *g = s->MF3;
    typeHaemogram(s, "7500", {"60", "30", "5", "4", "1"});
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(counts(g), (QStringList{"4500", "2250", "375", "300", "75"}));

    g->setCurrentCell(resultRow(g, "N"), 3);
    g->setFocus();
    key(Qt::Key_F9);
    EXPECT_EQ(counts(g), (QStringList{"", "", "", "", ""}));

    printAll(s);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    for (const QString &row : saved(ref, "ABSOLUTE%"))
        EXPECT_TRUE(row.endsWith('|')) << row.toStdString();
    static const QRegularExpression zero("(^|\\s)0(\\s|$)");
    for (const QString &line : printedCountLines())
        EXPECT_FALSE(line.contains(zero)) << line.toStdString();
    const QString printed = pdfText(rpt::printedPdfFiles().last(), true).all();
    EXPECT_TRUE(printed.contains("NEUTROPHILS")) << printed.toStdString();
    for (const char *stale : {"4500", "2250", "375"})
        EXPECT_FALSE(printed.contains(stale)) << stale;
}

// One visit's differential checked on the screen, the next visit loaded on
// the same screen: its absolute counts are its own (3300/2100/360/180/60),
// stored and printed, never the first visit's.
TEST_F(CalculatedLines, SecondVisitGetsItsOwnCounts)
{
    const QString first = billWoman({"TOTAL AND DIFFERENTIAL COUNT"});
    const QString second = billWoman({"TOTAL AND DIFFERENTIAL COUNT"});
    FRMRP *s = loadByKeys(first);
    typeHaemogram(s, "7500", {"60", "30", "5", "4", "1"});
    ASSERT_EQ(counts(s->MF3), (QStringList{"4500", "2250", "375", "300", "75"}));

    loadOnThisScreen(s, second);
    EXPECT_EQ(counts(s->MF3), (QStringList{"", "", "", "", ""}));
    typeHaemogram(s, "6000", {"55", "35", "6", "3", "1"});
    EXPECT_EQ(counts(s->MF3), (QStringList{"3300", "2100", "360", "180", "60"}));
    printAll(s);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(saved(second, "ABSOLUTE%"),
              (QStringList{"ABSOLUTE NEUTROPHIL COUNT|3300", "ABSOLUTE LYMPHOCYTE COUNT|2100",
                           "ABSOLUTE EOSINOPHIL COUNT|360", "ABSOLUTE MONOCYTE COUNT|180",
                           "ABSOLUTE BASOPHIL COUNT|60"}));
    const QStringList lines = printedCountLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].contains("3300 cells/cumm")) << lines[0].toStdString();
    for (const QString &line : lines)
        for (const char *stale : {"4500", "2250", "375", "300", "75"})
            EXPECT_FALSE(line.split(' ').contains(stale)) << line.toStdString();
}

// Neutrophils corrected 60 -> 62 after the check: F10 tells the total and
// saves nothing; lymphocytes corrected to 28, the visit saves with the counts
// of the corrected percents.
TEST_F(CalculatedLines, DifferentialNotAddingUpIsToldBeforeTheSave)
{
    const QString ref = billWoman({"TOTAL AND DIFFERENTIAL COUNT"});
    FRMRP *s = loadByKeys(ref);
    FlexGrid *g = s->MF3;
    typeHaemogram(s, "7500", {"60", "30", "5", "4", "1"});
    const int neutrophils = resultRow(g, "*") - 5;
    g->setCurrentCell(neutrophils, 3);
    g->setFocus();
    typeIntoFocus("62");
    enterOnFocus();
    EXPECT_EQ(counts(g)[0], "4650");

    responder.clear();
    g->setCurrentCell(resultRow(g, "Ndfv5"), 3);
    key(Qt::Key_F10);
    EXPECT_EQ(responder.messages, QStringList{"Your Differenetial Count must be 100, not 102"});
    EXPECT_EQ(focused(), g);            // the print choice is not shown
    EXPECT_EQ(g->row(), neutrophils);   // back to the first differential line
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM PER_DT WHERE REF_NO = ?", {ref}).toInt(), 0);
    EXPECT_TRUE(rpt::printedPdfFiles().isEmpty());

    responder.clear();
    g->setCurrentCell(neutrophils + 1, 3);
    typeIntoFocus("28");
    enterOnFocus();
    printAll(s);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    const QStringList rows = saved(ref, "ABSOLUTE%");
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], "ABSOLUTE NEUTROPHIL COUNT|4650");
    EXPECT_EQ(rows[1], "ABSOLUTE LYMPHOCYTE COUNT|2100");
}

// Lipid profile: HDL "4..5" refused aloud; LDL typed 135 over the worked 147
// gives LDL/HDL 3; the triglycerides corrected later keep the LDL typed and
// say so; saved and printed as the page shows.
TEST_F(CalculatedLines, LdlTypedByHandIsKept)
{
    const QString ref = billWoman({"LIPID PROFILE"});
    FRMRP *s = loadByKeys(ref);
    FlexGrid *g = s->MF3;
    const auto row = [&g](const char *code) { return resultRow(g, code); };
    typeOn(s, "NTO", "220");
    typeOn(s, "NT", "140");
    g->setCurrentCell(row("NH"), 3);
    typeIntoFocus("4..5");
    enterOnFocus();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("\"4..5\" IS NOT A NUMBER")) << responder.messages[0].toStdString();
    ASSERT_TRUE(g->editorOpen());
    EXPECT_EQ(g->row(), row("NH"));
    g->editor()->selectAll();
    typeIntoFocus("45");
    enterOnFocus();
    ASSERT_EQ(g->row(), row("NL"));
    enterOnFocus();   // Enter on LDL works it out
    EXPECT_EQ(g->textMatrix(row("NL"), 3), "147");
    EXPECT_EQ(g->textMatrix(row("NLDHD"), 3), "3.3");

    responder.clear();
    typeOn(s, "NL", "135");
    EXPECT_EQ(g->textMatrix(row("NL"), 3), "135");
    EXPECT_EQ(g->textMatrix(row("NLDHD"), 3), "3");   // 135 / 45
    // Enter walking over LDL keeps it.
    g->setCurrentCell(row("NL"), 3);
    key(Qt::Key_Return);
    EXPECT_EQ(g->textMatrix(row("NL"), 3), "135");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    typeOn(s, "NT", "150");
    EXPECT_EQ(g->textMatrix(row("NL"), 3), "135");
    EXPECT_EQ(g->textMatrix(row("NV"), 3), "30");
    EXPECT_EQ(g->textMatrix(row("NLDHD"), 3), "3");
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_EQ(responder.messages[0], FRMRP::KEPT_AS_TYPED.arg("LDL CHOLESTEROL", "135", "145", "LDL CHOLESTEROL"));

    responder.clear();
    printAll(s);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(saved(ref, "LDL%"), (QStringList{"LDL CHOLESTEROL|135", "LDL / HDL RATIO|3"}));
    const QString printed = pdfText(rpt::printedPdfFiles().last(), true).all();
    EXPECT_TRUE(printed.contains("135")) << printed.toStdString();
    for (const char *stale : {"147", "145", "3.3"})
        EXPECT_FALSE(printed.contains(stale)) << stale;
}

// TC 220, TG 140, HDL 45 and a measured LDL of 135 typed before Enter ever
// worked the LDL out: Enter on LDL keeps 135 (not 147) and works LDL/HDL
// from it.
TEST_F(CalculatedLines, MeasuredLdlTypedBeforeItsLineWasWorkedOutIsKept)
{
    const QString ref = billWoman({"LIPID PROFILE"});
    FRMRP *s = loadByKeys(ref);
    FlexGrid *g = s->MF3;
    const auto row = [&g](const char *code) { return resultRow(g, code); };
    typeOn(s, "NTO", "220");
    typeOn(s, "NT", "140");
    typeOn(s, "NH", "45");
    typeOn(s, "NL", "135");
    EXPECT_EQ(g->textMatrix(row("NLDHD"), 3).trimmed(), "");   // nothing worked out yet
    g->setCurrentCell(row("NL"), 3);
    g->setFocus();
    key(Qt::Key_Return);   // Enter on LDL
    EXPECT_EQ(g->textMatrix(row("NL"), 3), "135");
    EXPECT_EQ(g->textMatrix(row("NV"), 3), "28");
    EXPECT_EQ(g->textMatrix(row("NTCH"), 3), "4.9");
    EXPECT_EQ(g->textMatrix(row("NLDHD"), 3), "3");   // 135 / 45
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    printAll(s);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(saved(ref, "LDL%"), (QStringList{"LDL CHOLESTEROL|135", "LDL / HDL RATIO|3"}));
}

// A number typed as "4e1" on a line with a range (BLOOD UREA 15-40) and on
// BODY WEIGHT (an input of eGFR) is refused and retyped; a remark with "1,2"
// in it is taken as typed. What is stored and printed is what was retyped
// and typed.
TEST_F(CalculatedLines, NumberInAnotherNotationIsRefusedAndARemarkTakesCommas)
{
    relineTest("SERUM CREATININE", {{"AGE", " ", "Yrs", "NGAG"},
                                    {"BODY WEIGHT", " ", "kg", "NGWT"},
                                    {"SERUM CREATININE", "0.6-1.1", "mg/dl", "NGC"},
                                    {"eGFR", "90-120", "ml/min", "NGGFR"},
                                    {"REMARKS", " ", " ", "N"}});
    const QString ref = billWoman({"BLOOD UREA", "SERUM CREATININE"});
    FRMRP *s = loadByKeys(ref);
    FlexGrid *g = s->MF3;
    const QString remark = "Few epithelial cells seen, 1,2 per hpf";

    refusedThenRetyped(s, "BLOOD UREA", "4e1", "28");
    EXPECT_EQ(g->textMatrix(lineRow(g, "BLOOD UREA"), 13), "0");   // 28 lies within 15-40
    refusedThenRetyped(s, "BODY WEIGHT", "4e1", "60");
    typeOn(s, "NGC", "0.9");
    enterOnFocus();   // Enter on eGFR
    EXPECT_EQ(g->textMatrix(resultRow(g, "NGGFR"), 3), "85.0");   // 108 x 60 / 64.8 x 0.85

    g->setCurrentCell(lineRow(g, "REMARKS"), 3);
    g->setFocus();
    responder.clear();
    typeIntoFocus(remark);
    enterOnFocus();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(g->textMatrix(lineRow(g, "REMARKS"), 3), remark);
    EXPECT_EQ(g->textMatrix(lineRow(g, "REMARKS"), 13), "0");

    printAll(s);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(saved(ref, "BLOOD UREA"), QStringList{"BLOOD UREA|28"});
    EXPECT_EQ(saved(ref, "BODY WEIGHT"), QStringList{"BODY WEIGHT|60"});
    EXPECT_EQ(saved(ref, "REMARKS"), QStringList{"REMARKS|" + remark});
    ASSERT_FALSE(rpt::printedPdfFiles().isEmpty());
    const QString printed = pdfText(rpt::printedPdfFiles().last(), true).all();
    QString urea, weight;
    for (const QString &line : printed.split('\n')) {
        if (line.contains("BLOOD UREA"))
            urea = line.simplified();
        if (line.contains("BODY WEIGHT"))
            weight = line.simplified();
    }
    EXPECT_TRUE(urea.contains("28 mg/dl")) << printed.toStdString();
    EXPECT_TRUE(weight.contains("60 kg")) << printed.toStdString();
    EXPECT_TRUE(printed.simplified().contains(remark)) << printed.toStdString();
    EXPECT_FALSE(printed.contains("4e1")) << printed.toStdString();
}

// eGFR worked out for a woman of 32; the age corrected to 52 and the sex to
// male in the header: the grid shows the age, the eGFR and the mark of a
// range written for both sexes reworked at once, before any save.
TEST_F(CalculatedLines, HeaderCorrectionReworksTheGridAtOnce)
{
    relineTest("SERUM CREATININE", {{"AGE", " ", "Yrs", "NGAG"},
                                    {"BODY WEIGHT", " ", "kg", "NGWT"},
                                    {"SERUM CREATININE", "0.7-1.3M0.6-1.1F", "mg/dl", "NGC"},
                                    {"eGFR", "90-120", "ml/min", "NGGFR"}});
    const QString ref = billWoman({"SERUM CREATININE"});
    FRMRP *s = loadByKeys(ref);
    FlexGrid *g = s->MF3;
    const int creatinine = resultRow(g, "NGC");
    typeOn(s, "NGWT", "60");
    typeOn(s, "NGC", "0.65");
    enterOnFocus();   // Enter on eGFR
    EXPECT_EQ(g->textMatrix(resultRow(g, "NGGFR"), 3), "117.7");   // 108 x 60 / 46.8 x 0.85
    EXPECT_EQ(g->textMatrix(resultRow(g, "NGAG"), 3), "32");
    EXPECT_EQ(g->textMatrix(creatinine, 13), "0");   // within the female range

    s->txtage->setFocus();
    s->txtage->selectAll();
    typeText(s->txtage, "52");
    key(Qt::Key_Return);   // on to the unit-and-sex box
    ASSERT_EQ(focused(), s->txtyfm);
    EXPECT_EQ(g->textMatrix(resultRow(g, "NGAG"), 3), "52");
    EXPECT_EQ(g->textMatrix(resultRow(g, "NGGFR"), 3), "95.9");   // 88 x 60 / 46.8 x 0.85

    typeIntoFocus("Y");
    ASSERT_EQ(focused(), s->List2);
    EXPECT_EQ(s->List2->currentItem()->text(), "Yrs.");   // the visit's unit
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), s->List3);
    EXPECT_EQ(s->List3->currentItem()->text(), "/F");   // the visit's sex
    key(Qt::Key_Home);                                   // "/M" chosen
    key(Qt::Key_Return);
    ASSERT_EQ(s->txtyfm->text(), "Yrs./M");
    EXPECT_EQ(g->textMatrix(resultRow(g, "NGGFR"), 3), "112.8");   // 88 x 60 / 46.8
    EXPECT_EQ(g->textMatrix(creatinine, 13), "1");                  // below the male 0.7
    EXPECT_TRUE(g->cellBold(creatinine, 3));
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

// eGFR worked out for a woman of 32; the age in the header corrected to 52
// and the sex to male before PRINT PREVIEW: the saved eGFR and age follow.
TEST_F(CalculatedLines, EgfrFollowsTheHeaderCorrectedBeforeTheSave)
{
    const QString ref = billWoman({"SERUM CREATININE"});
    FRMRP *s = loadByKeys(ref);
    FlexGrid *g = s->MF3;
    typeOn(s, "NGWT", "60");
    typeOn(s, "NGC", "0.9");
    ASSERT_EQ(g->row(), resultRow(g, "NGGFR"));
    enterOnFocus();
    EXPECT_EQ(g->textMatrix(resultRow(g, "NGGFR"), 3), "85.0");   // 108 x 60 / 64.8 x 0.85
    EXPECT_EQ(g->textMatrix(resultRow(g, "NGAG"), 3), "32");

    s->txtage->setFocus();
    s->txtage->selectAll();
    typeText(s->txtage, "52");
    // The sex from its lists: "Yrs." kept, then "/M".
    s->txtyfm->setFocus();
    typeIntoFocus("Y");
    ASSERT_EQ(focused(), s->List2);
    EXPECT_EQ(s->List2->currentItem()->text(), "Yrs.");   // the visit's unit
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), s->List3);
    EXPECT_EQ(s->List3->currentItem()->text(), "/F");   // the visit's sex
    key(Qt::Key_Home);                                   // "/M" chosen
    key(Qt::Key_Return);
    ASSERT_EQ(s->txtyfm->text(), "Yrs./M");
    s->MF3->setFocus();
    key(Qt::Key_F11);
    key(Qt::Key_Return);   // PRINT PREVIEW saves
    EXPECT_TRUE(s->Frame1->isVisible()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(saved(ref, "eGFR"), QStringList{"eGFR|81.5"});   // 88 x 60 / 64.8
    EXPECT_EQ(saved(ref, "AGE"), QStringList{"AGE|52"});
}
