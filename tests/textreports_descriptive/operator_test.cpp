// An operator writes a descriptive report from the keyboard, prints it, and
// reopens it by its reference number.
#include "desc_fixture.h"
#include "support/render_pdf.h"
#include "textreports/report_doctor_pick.h"

namespace {

// Positions of `parts` in `text`, each after the one before; -1 when missing.
bool inOrder(const QString &text, const QStringList &parts)
{
    int at = 0;
    for (const QString &p : parts) {
        const int i = text.indexOf(p, at);
        if (i < 0) {
            ADD_FAILURE() << "missing or out of order: " << p.toStdString();
            return false;
        }
        at = i + p.size();
    }
    return true;
}

} // namespace

TEST_F(DescTest, OperatorWritesPrintsAndReloadsAReport)
{
    FRMGN *s = open();
    EXPECT_EQ(s->windowTitle(), "REPRT - VARNOLAB");
    EXPECT_EQ(focused(), s->TXTRDT);
    EXPECT_EQ(s->TXTRDT->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(s->TXTINV->text(), "FINE NEEDLE ASPIRATION CYTOLOGY");
    EXPECT_EQ(s->MF3->textMatrix(0, 1), "DESCRIPTION");
    EXPECT_EQ(s->MF3->textMatrix(0, 2), "VALUE");
    EXPECT_EQ(s->MF3->textMatrix(2, 6), "GHP");
    EXPECT_EQ(s->MF3->textMatrix(24, 0), " 24");

    // Leaving the date lists the day's bills: the bill of two tests once.
    pressEnter(s->TXTRDT);
    flushEvents();
    EXPECT_TRUE(s->MF2->isVisible());
    EXPECT_EQ(focused(), s->MF2);
    EXPECT_EQ(s->MF2->textMatrix(0, 1), "REF. NO");
    EXPECT_EQ(s->MF2->textMatrix(1, 1), "45");
    EXPECT_EQ(s->MF2->textMatrix(1, 3), "RAVI D'SOUZA");
    EXPECT_EQ(s->MF2->textMatrix(2, 1), "");
    s->MF2->setCurrentCell(1, 3);
    pressEnter(s->MF2);
    EXPECT_EQ(s->TXTREF->text(), "45");
    EXPECT_EQ(focused(), s->TXTREF);
    pressEnter(s->TXTREF);
    flushEvents();
    EXPECT_EQ(s->txtname->text(), "RAVI D'SOUZA");
    EXPECT_EQ(s->txtage->text(), "40");
    EXPECT_EQ(s->txtyfm->text(), "Yrs./M");
    EXPECT_EQ(s->TXTDR->text(), "Dr. ANAND RAO");
    EXPECT_FALSE(s->MF2->isVisible());
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    // Back by the date to the same visit's reference and on: the day's bills
    // the date showed give way to the findings again.
    s->TXTRDT->setFocus();
    pressKey(s->TXTRDT, Qt::Key_Up);
    flushEvents();
    EXPECT_EQ(focused(), s->TXTREF);
    EXPECT_TRUE(s->MF2->isVisible());
    pressEnter(s->TXTREF);
    flushEvents();
    EXPECT_EQ(s->txtname->text(), "RAVI D'SOUZA");
    EXPECT_FALSE(s->MF2->isVisible());
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    // The title: its list, Mr.; the unit stays, only the sex marker follows.
    s->txtmr->setFocus();
    typeText(s->txtmr, "x");
    EXPECT_EQ(focused(), s->List1);
    pressKey(s->List1, Qt::Key_Down);
    pressEnter(s->List1);
    EXPECT_EQ(s->txtmr->text(), "Mr. ");
    EXPECT_EQ(s->txtyfm->text(), "Yrs./M");
    EXPECT_EQ(pv().CUR_PAT_TITLE, "");   // the screen's own: nothing handed over
    EXPECT_EQ(focused(), s->txtname);

    FlexGrid *g = s->MF3;
    typeCell(g, 1, 2, "Reactive lymph node");
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->col(), 3);
    // F4 opens a line before IMPRESSION, F9 takes it away again.
    g->setCurrentCell(4, 1);
    pressF(g, 4);
    EXPECT_EQ(g->textMatrix(5, 1), "IMPRESSION");
    typeCell(g, 4, 1, "Extra line");
    g->setCurrentCell(4, 1);
    pressF(g, 9);
    EXPECT_EQ(g->textMatrix(4, 1), "IMPRESSION");
    EXPECT_EQ(g->textMatrix(5, 1), "");
    EXPECT_EQ(g->row(), 4);
    EXPECT_EQ(g->col(), 2);
    // HbA1c, then Enter on the grid on its line fills the estimate.
    typeCell(g, 2, 2, "7.5");
    g->setCurrentCell(2, 1);
    pressEnter(g);
    EXPECT_EQ(g->textMatrix(3, 2), "159.38");
    EXPECT_EQ(g->row(), 2);
    EXPECT_EQ(g->col(), 2);
    typeCell(g, 4, 2, "Benign");
    typeCell(g, 6, 1, "END");
    pressF(g, 10);
    EXPECT_EQ(focused(), s->Command1);
    s->Command1->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    ASSERT_EQ(pdfs().size(), 1);
    EXPECT_TRUE(pdfs()[0].contains("RPTGN"));
    const PdfText first = pdfText(pdfs()[0], true);
    EXPECT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    const QString text = first.all();
    EXPECT_TRUE(text.contains("Mr. RAVI D'SOUZA")) << text.toStdString();
    inOrder(text, {"FINDINGS:", "CYTOLOGY", "Reactive lymph node", "HBA1C", "7.5 %", "ESTIMATED AVERAGE GLUCOSE",
                   "159.38 mg/dl", "IMPRESSION", "Benign", "------End of Report------", "Dr. FIRST", "MD PATH"});
    EXPECT_TRUE(text.contains("Dr. FIRST"));
    EXPECT_TRUE(text.contains("MD PATH"));
    EXPECT_TRUE(text.contains("Dr. SECOND"));
    EXPECT_TRUE(text.contains("Referred by"));
    EXPECT_TRUE(text.contains("Dr. ANAND RAO"));
    EXPECT_EQ(focused(), s->Command3);

    // Saved: five lines (line 5 blank) and the print table with heading and end line.
    const auto saved = rows("SELECT REF_NO, REC_DT, P_NAME, S_CODE, TEST_NAME, TEST_V, S_TYPE, PAD, DR_NAME, "
                            "S_NAME, L_AGE FROM PERG_DT ORDER BY S_CODE");
    ASSERT_EQ(saved.size(), 5u);
    EXPECT_EQ(saved[0][0].toLongLong(), 45);
    EXPECT_EQ(db::text(saved[0][1]), db::isoDate(QDate::currentDate()));
    EXPECT_EQ(db::text(saved[0][2]), "RAVI D'SOUZA");
    EXPECT_EQ(db::text(saved[0][5]), "Reactive lymph node");
    EXPECT_EQ(db::text(saved[1][6]), "GHP");
    EXPECT_EQ(db::text(saved[2][5]), "159.38");
    EXPECT_EQ(db::text(saved[2][6]), "GHA");
    EXPECT_EQ(db::text(saved[4][4]), " ");
    EXPECT_EQ(db::text(saved[4][5]), " ");
    EXPECT_EQ(db::text(saved[0][7]), "FNAC");
    EXPECT_EQ(db::text(saved[0][8]), "Dr. ANAND RAO");
    EXPECT_EQ(db::text(saved[0][9]), "Mr. ");
    const auto printed = rows("SELECT S_CODE, TEST_NAME, TEST_V, PAT_NAME, D_BL_YN FROM TEMPG_DT", db::File::Print);
    ASSERT_EQ(printed.size(), 7u);
    EXPECT_EQ(db::text(printed[0][1]), "FINDINGS:");
    EXPECT_EQ(db::text(printed[3][2]), "159.38 mg/dl");
    EXPECT_EQ(printed[6][0].toInt(), 6);
    EXPECT_EQ(db::text(printed[6][2]), "------End of Report------");
    EXPECT_EQ(db::text(printed[1][3]), "Mr. RAVI D'SOUZA");

    // QUIT, reopen, type the reference: the report and its markers come back.
    s->Command4->click();
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMGN>());
    s = open();
    s->TXTREF->setFocus();
    s->TXTREF->clear();
    typeText(s->TXTREF, "45");
    pressEnter(s->TXTREF);
    flushEvents();
    g = s->MF3;
    EXPECT_EQ(s->txtmr->text(), "Mr. ");
    EXPECT_EQ(g->textMatrix(1, 2), "Reactive lymph node");
    EXPECT_EQ(g->textMatrix(2, 2), "7.5");
    EXPECT_EQ(g->textMatrix(2, 6), "GHP");
    EXPECT_EQ(g->textMatrix(3, 6), "GHA");
    EXPECT_EQ(g->textMatrix(3, 2), "159.38");
    EXPECT_EQ(focused(), g);
    // Leaving the reference box again reloads nothing: typed text stays.
    typeCell(g, 4, 2, "Benign, kept");
    s->TXTREF->setFocus();
    g->setFocus();
    flushEvents();
    EXPECT_EQ(g->textMatrix(4, 2), "Benign, kept");
    typeCell(g, 4, 2, "Benign");
    typeCell(g, 6, 1, "END");
    s->Command1->click();
    flushEvents();
    ASSERT_EQ(pdfs().size(), 2);
    EXPECT_EQ(pdfText(pdfs()[1], true).all(), text);
    EXPECT_EQ(rows("SELECT * FROM PERG_DT").size(), 5u);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

TEST_F(DescTest, UnknownReferenceKeepsTheScreenAndWhatWasTyped)
{
    FRMGN *s = open();
    s->TXTSPECI->setText("PUS");
    s->TXTREF->setFocus();
    typeText(s->TXTREF, "99");
    pressEnter(s->TXTREF);
    flushEvents();
    EXPECT_EQ(responder.messages, QStringList{"TEST NOT FOUND FOR THIS ID"});
    EXPECT_TRUE(screens().isOpen<FRMGN>());
    EXPECT_EQ(s->TXTREF->text(), "99");
    EXPECT_EQ(s->TXTSPECI->text(), "PUS");
}

TEST_F(DescTest, KeysOfTheGridNeverStoreControlCharactersAndNeverDropALine)
{
    FRMGN *s = open();
    FlexGrid *g = s->MF3;
    g->setFocus();
    flushEvents();
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->col(), 2);   // the first focus: line 1's finding
    for (int r = 1; r <= 24; ++r)
        g->setTextMatrix(r, 1, QStringLiteral("LINE %1").arg(r));
    g->setCurrentCell(1, 1);
    pressF(g, 4);
    EXPECT_EQ(g->rows(), 26);   // the grid grows
    EXPECT_EQ(g->textMatrix(25, 1), "LINE 24");
    EXPECT_EQ(g->textMatrix(25, 0), " 25");
    g->setCurrentCell(25, 1);
    pressF(g, 9);
    EXPECT_EQ(g->textMatrix(25, 1), "");
    // Backspace and Esc typed on a cell add nothing to it.
    g->setCurrentCell(3, 2);
    g->setTextMatrix(3, 2, "AB");
    pressKey(g, Qt::Key_Escape);
    pressEnter(g->editor());
    EXPECT_EQ(g->textMatrix(3, 2), "AB");
    g->setCurrentCell(3, 2);
    pressKey(g, Qt::Key_Backspace);
    pressEnter(g->editor());
    EXPECT_EQ(g->textMatrix(3, 2), "A");
    // F6 empties a cell, F2 goes back to the investigation box without a doctor.
    g->setCurrentCell(2, 6);
    pressF(g, 6);
    EXPECT_EQ(g->textMatrix(2, 6), "");
    s->doctorPick->DR_TEXT = "Dr. X";
    pressF(g, 2);
    EXPECT_EQ(s->TXTDR->text(), "");
    EXPECT_EQ(focused(), s->TXTINV);
    EXPECT_TRUE(responder.messages.isEmpty());
}

TEST_F(DescTest, EscAsksAndNextClearsForTheNextVisit)
{
    FRMGN *s = open();
    pressEsc(s->TXTRDT);
    EXPECT_EQ(responder.questions, QStringList{"DO WANT TO QUIT "});
    EXPECT_TRUE(screens().isOpen<FRMGN>());
    s->MF3->setTextMatrix(1, 2, "x");
    s->TXTREF->setText("45");
    s->Command3->click();
    EXPECT_EQ(s->MF3->textMatrix(1, 1), "");
    EXPECT_EQ(s->MF3->textMatrix(1, 2), "");
    EXPECT_EQ(s->MF3->textMatrix(2, 6), "GHP");
    EXPECT_EQ(s->TXTREF->text(), "");
    responder.answer({true});
    pressEsc(s->TXTRDT);
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMGN>());
}

TEST_F(DescTest, SaveButtonSavesAndQOnItLeaves)
{
    FRMGN *s = openOnVisit();
    s->MF3->setTextMatrix(1, 2, "Seen");
    s->Command2->click();
    EXPECT_EQ(rows("SELECT * FROM PERG_DT").size(), 24u);
    EXPECT_TRUE(pdfs().isEmpty());
    s->Command2->setFocus();
    typeText(s->Command2, "q");
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMGN>());
}

// After the load the cursor stands on the first line's finding; Down and Up
// in the open editor take the finding and go on to the next or previous
// line; a finding left open by a click on SAVE is the one saved.
TEST_F(DescTest, FindingsTypedByKeysLineAfterLine)
{
    FRMGN *s = open();
    s->TXTREF->setFocus();
    s->TXTREF->setText("45");
    pressEnter(s->TXTREF);
    flushEvents();
    FlexGrid *g = s->MF3;
    ASSERT_EQ(focused(), g);
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->col(), 2);

    typeIntoFocus("Thyroid swelling");
    pressKey(focused(), Qt::Key_Down);
    typeIntoFocus("7.5");
    pressKey(focused(), Qt::Key_Down);
    pressKey(focused(), Qt::Key_Down);   // on the grid: past the estimate line
    typeIntoFocus("Colloid goitre");
    pressKey(focused(), Qt::Key_Up);
    EXPECT_FALSE(g->editorOpen());
    EXPECT_EQ(g->row(), 3);
    EXPECT_EQ(g->col(), 2);
    EXPECT_EQ(g->textMatrix(1, 1), "CYTOLOGY");
    EXPECT_EQ(g->textMatrix(1, 2), "Thyroid swelling");
    EXPECT_EQ(g->textMatrix(2, 2), "7.5");
    EXPECT_EQ(g->textMatrix(3, 2), "");
    EXPECT_EQ(g->textMatrix(4, 2), "Colloid goitre");

    g->setCurrentCell(4, 2);
    typeIntoFocus(" nodular");
    ASSERT_TRUE(g->editorOpen());
    s->Command2->setFocus(Qt::MouseFocusReason);   // the press on SAVE takes the focus
    s->Command2->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_FALSE(g->editorOpen());
    EXPECT_EQ(g->textMatrix(4, 2), "Colloid goitre nodular");
    const auto saved = rows("SELECT S_CODE, TEST_V FROM PERG_DT WHERE TRIM(TEST_V) <> '' ORDER BY S_CODE");
    QStringList values;
    for (const auto &r : saved)
        values << r[0].toString() + "|" + r[1].toString();
    EXPECT_EQ(values, (QStringList{"1|Thyroid swelling", "2|7.5", "4|Colloid goitre nodular"}));
}
