// An operator writes a histopathology report from the keyboard, saves it,
// previews and prints it; the report list reopens it.
#include "hist_fixture.h"
#include "common/printers.h"
#include "results/word_picker.h"
#include "support/render_pdf.h"
#include "textreports/report_doctor_pick.h"

#include <QApplication>
#include <QThread>

namespace {

// Appends the current year to a "dd/MM" text: "07/03" becomes "07/03/" plus the year, the form the
// date box shows.
QString thisYear(const char *dayMonth) { return QStringLiteral("%1/%2").arg(dayMonth).arg(QDate::currentDate().year()); }

// writeReport() types the report that each test below then saves, prints, reopens or breaks.
class HistOperator : public HistScreenTest {
protected:
    // Types the whole report of MEERA D'SOUZA on the screen.
    FRMHIST *writeReport()
    {
        FRMHIST *s = open();
        EXPECT_EQ(focused(), s->TXTREF);
        typeText(s->TXTREF, "45");
        pressEnter(s->TXTREF);
        EXPECT_EQ(focused(), s->TXTRDT);
        // The first character typed into the date box hides it and shows the wide box, which
        // receives that "0"; with "7/03" it holds "07/03", and Enter writes that back with the
        // current year.
        typeText(s->TXTRDT, "0");
        EXPECT_TRUE(s->TXTRDTW->isVisible());
        EXPECT_FALSE(s->TXTRDT->isVisible());
        typeText(s->TXTRDTW, "7/03");
        pressEnter(s->TXTRDTW);
        EXPECT_EQ(s->TXTRDT->text(), thisYear("07/03"));
        EXPECT_EQ(focused(), s->txtname);
        // The date taken loads the visit: its bill's patient.
        EXPECT_EQ(s->txtname->text(), "MEERA D'SOUZA");
        // The age box joins the bill's AGE and SEX with one space: "34" and "Y/F" give "34 Y/F".
        pressEnter(s->txtname);
        EXPECT_EQ(s->txtage->text(), "34 Y/F");
        pressEnter(s->txtage);
        EXPECT_EQ(focused(), s->TXTSPECI);
        typeText(s->TXTSPECI, "BREAST LUMP");
        pressEnter(s->TXTSPECI);
        EXPECT_EQ(focused(), s->TXTINV);
        // Down arrow, not Enter, moves on from the investigation box to the doctor box.
        pressKey(s->TXTINV, Qt::Key_Down);
        EXPECT_EQ(focused(), s->TXTDR);
        // Typing "o" opens the list on the first match; Enter writes the name with a "Dr. " prefix
        // into the box, keeps the bare name in the pick, and moves on to the first narrative box.
        typeText(s->TXTDR, "o");
        EXPECT_TRUE(s->DLIST->isVisible());
        EXPECT_EQ(s->DLIST->currentItem()->text(), "O'NEIL");
        pressEnter(s->DLIST);
        EXPECT_EQ(s->TXTDR->text(), "Dr. O'NEIL");
        EXPECT_EQ(s->doctorPick->PICK_DR_NAME, "O'NEIL");
        EXPECT_FALSE(s->DLIST->isVisible());
        EXPECT_EQ(focused(), s->Text1);
        // Select-all replaces the caption the box opens with; F11 moves on, from Text1 to Text5 to
        // Text3 and then to the grid.
        s->Text1->selectAll();
        typeText(s->Text1, "Lump for 2 months");
        pressF(s->Text1, 11);
        EXPECT_EQ(focused(), s->Text5);
        s->Text5->selectAll();
        typeText(s->Text5, "Grey-white mass, 3 cm");
        pressF(s->Text5, 11);
        s->Text3->selectAll();
        typeText(s->Text3, "Ductal carcinoma; it's invasive");
        pressF(s->Text3, 11);
        FlexGrid *g = s->MF3;
        EXPECT_EQ(focused(), g);
        // The cursor starts on row 1 in the value column (column 2).
        EXPECT_EQ(g->row(), 1);
        EXPECT_EQ(g->col(), 2);
        // Row 1 is the "Y" heading line, so a key there only moves the cursor to row 2 and opens
        // no editor.
        typeText(g, "x");   // the heading line is skipped
        EXPECT_EQ(g->row(), 2);
        EXPECT_FALSE(g->editorOpen());
        // A digit opens the editor holding it; each Enter commits it and moves down, so two values
        // bring the cursor to row 4.
        typeText(g, "3");
        EXPECT_TRUE(g->editorOpen());
        pressEnter(g->editor());
        typeText(g, "1");
        pressEnter(g->editor());
        EXPECT_EQ(g->row(), 4);
        // On the MARGINS line a key opens the word picker on the first word starting with it, here
        // "Involved"; Enter in its text box puts the word into the cell.
        typeText(g, "i");   // the word list of MARGINS
        FRMWI *picker = screens().find<FRMWI>();
        EXPECT_TRUE(picker);
        if (picker) {
            present(picker);
            EXPECT_EQ(picker->LISTWI->currentItem()->text(), "Involved");
            pressEnter(picker->txtwis);
            flushEvents();
        }
        // The picker held the focus, so the screen is raised and the grid refocused before the
        // cell is checked.
        present(s);
        g->setFocus();
        flushEvents();
        EXPECT_EQ(g->textMatrix(4, 2), "Involved");
        pressEnter(g);
        EXPECT_EQ(g->row(), 5);
        // Esc on the RBC line, line type ESC, moves the cursor from row 5 to row 12; the saved
        // rows show that it also filled the RBC, WBC, PLATELETS and PARASITES values.
        pressEsc(g);   // the smear line
        EXPECT_EQ(g->row(), 12);
        // Row 6 is COMMENT: "s" opens the editor with that letter, and the rest completes "see
        // note".
        g->setCurrentCell(6, 2);
        typeText(g, "s");
        typeText(g->editor(), "ee note");
        pressEnter(g->editor());
        return s;
    }
};

} // namespace

// The name set in the process values is not shown, the signatories stay the screen's own, and the
// grid shows the catalogue's columns.
TEST_F(HistOperator, LoadShowsCatalogueDoctorsAndSignatories)
{
    pv().SIG2_LINE1 = "LAB SIGNATORY";
    pv().SIG1_LINE3 = "kept";
    pv().CUR_PAT_NAME = "LAST NAME";   // typed last on another screen
    FRMHIST *s = open();
    EXPECT_EQ(s->windowTitle(), "REPORT");
    EXPECT_EQ(s->TXTSPECI->text(), "");
    EXPECT_EQ(s->TXTINV->text(), "HISTOPATHOLOGICAL EXAMINATION");
    EXPECT_EQ(s->TXTRP->text(), "HISTOPATHOLOGY REPORT");
    EXPECT_EQ(s->txtname->text(), "");   // no visit yet: no patient
    EXPECT_EQ(s->TXTRDT->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(s->Text1->text(), "SHORT HISTORY & CLINICAL FINDINGS");
    EXPECT_EQ(s->Text5->text(), "GROSS APPEARANCE");
    EXPECT_EQ(s->Text3->text(), "MICROSCOPIC APPEARANCE & DIGONOSIS");
    // " SELF" keeps its leading space and comes first; the other doctors follow sorted, with
    // trailing spaces gone.
    EXPECT_EQ(s->doctorPick->entries(), (QStringList{" SELF", "ANAND RAO", "MOHAN", "O'NEIL"}));
    EXPECT_FALSE(s->DLIST->isVisible());
    EXPECT_FALSE(s->TXTRDTW->isVisible());
    // The signatories are the screen's own; what other screens read stays.
    EXPECT_EQ(s->context.sig1[0], "Dr. FIRST");
    EXPECT_EQ(s->context.sig1[2], "");          // Null
    EXPECT_EQ(s->context.sig2[0], "Dr. SECOND");
    EXPECT_EQ(s->context.sig2[2], "CONSULTANT");
    EXPECT_EQ(pv().SIG1_LINE1, "");
    EXPECT_EQ(pv().SIG1_LINE3, "kept");
    EXPECT_EQ(pv().SIG2_LINE1, "LAB SIGNATORY");
    FlexGrid *g = s->MF3;
    // Twenty rows (a header plus 19 numbered rows) and seven columns; column 0 holds the padded
    // row number, column 4 the line type and column 6 the kind.
    EXPECT_EQ(g->rows(), 20);
    EXPECT_EQ(g->cols(), 7);
    EXPECT_EQ(g->rowTexts(0).mid(1, 3), (QStringList{"DESCRIPTION", "VALUE", "NORMAL VALUE"}));
    EXPECT_EQ(g->textMatrix(19, 0), " 19");
    EXPECT_EQ(g->textMatrix(4, 4), "MARGINS");
    EXPECT_EQ(g->textMatrix(1, 6), "Y");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    s->closeScreen();
    flushEvents();
    // BIOCHEM has no catalogue row: the specimen box reads "BLOOD", the report title is empty and
    // the grid has no lines.
    s = open("BIOCHEM");
    EXPECT_EQ(s->TXTSPECI->text(), "BLOOD");
    EXPECT_EQ(s->TXTINV->text(), "HISTOPATHOLOGICAL EXAMINATION");   // the last DV found
    EXPECT_EQ(s->TXTRP->text(), "");
    EXPECT_EQ(s->MF3->textMatrix(1, 1), "");
}

// A save that failed keeps the focus on SAVE: a further Enter tries the
// save again and never reaches NEXT, which would clear the unsaved report.
TEST_F(HistOperator, AFailedSaveKeepsTheFocusOnSave)
{
    FRMHIST *s = writeReport();
    // Renaming the table makes every save fail until it is renamed back.
    exec("ALTER TABLE PERH_DT RENAME TO PERH_DT_AWAY");
    s->Command2->setFocus();
    pressEnter(s->Command2);
    EXPECT_EQ(responder.messages.size(), 1);
    EXPECT_EQ(focused(), s->Command2);
    // This Enter also fails; the checks show nothing was cleared.
    pressEnter(focused());   // the operator's next Enter
    EXPECT_EQ(s->TXTREF->text(), "45");
    EXPECT_EQ(s->txtname->text(), "MEERA D'SOUZA");
    EXPECT_EQ(s->Text1->text(), "Lump for 2 months");
    exec("ALTER TABLE PERH_DT_AWAY RENAME TO PERH_DT");
    // With the table back, the same Enter saves, and focus moves on to NEXT.
    pressEnter(focused());
    EXPECT_EQ(focused(), s->Command3);
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM PERH_DT WHERE REF_NO = 45").toInt() > 0, true);
}

TEST_F(HistOperator, WritesSavesPreviewsAndPrintsThisReportOnly)
{
    // Another patient's report stored earlier under another number.
    exec("INSERT INTO PERH_DT (REF_NO, REC_DT, P_NAME, TEST_V, S_CODE, PAD) VALUES (46, ?, 'OTHER', "
         "'OTHER PATIENT FINDINGS', 1, 'HISTOPATH')",
         {QDate::currentDate().toString(Qt::ISODate)});
    FRMHIST *s = writeReport();
    s->Command2->click();
    EXPECT_EQ(focused(), s->Command3);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    // Rows are stored under the typed date, 7 March, not the bill's 1 January.
    const QString date = QDate(QDate::currentDate().year(), 3, 7).toString(Qt::ISODate);
    const auto rows = readBack::rows(db::File::Data, "SELECT S_CODE, TEST_V, P_NAME, DR_NAME, DR_LIST_NAME, L_AGE, SPECI "
                                               "FROM PERH_DT WHERE REF_NO = 45 AND REC_DT = ? ORDER BY S_CODE",
                               {date});
    // Narrative boxes store codes 1, 3 and 5; grid row r stores code r + 6 (row 1 gives 7, row 12
    // gives 18). The heading stores its description, and empty rows 7, 9 and 10 (codes 13, 15, 16)
    // store nothing, which leaves 12 rows.
    const std::vector<std::pair<int, QString>> expected = {
        {1, "Lump for 2 months"},
        {3, "Grey-white mass, 3 cm"},
        {5, "Ductal carcinoma; it's invasive"},
        {7, "LYMPH NODES"},
        {8, "3"},
        {9, "1"},
        {10, "Involved"},
        {11, "Normocytic and normochromic . No immature cell seen"},
        {12, "see note"},
        {14, "TLC within normal limit. No immature cell seen"},
        {17, "Adequate in no."},
        {18, "None found"},
    };
    // Stops before the loop can index past either list.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0].toInt(), expected[i].first);
        EXPECT_EQ(rows[i][1].toString(), expected[i].second);
    }
    EXPECT_EQ(rows[0][2].toString(), "MEERA D'SOUZA");
    EXPECT_EQ(rows[0][3].toString(), "Dr. O'NEIL");
    EXPECT_EQ(rows[0][4].toString(), "O'NEIL");
    EXPECT_EQ(rows[0][5].toString(), "34 Y/F");
    EXPECT_EQ(rows[0][6].toString(), "BREAST LUMP");

    // Each of PREVIEW and PRINT writes one PDF, and each moves focus one button on; TEMPH_DT then
    // holds one print row per saved row.
    s->Command6->click();   // PRINT PREVIEW
    EXPECT_EQ(focused(), s->Command1);
    s->Command1->click();   // PRINT
    EXPECT_EQ(focused(), s->Command2);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    ASSERT_EQ(pdfs().size(), 2);
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM TEMPH_DT WHERE REF_NO = 45").toInt(),
              int(expected.size()));
    for (const QString &file : pdfs()) {
        const QString text = pdfText(file).all();
        EXPECT_TRUE(text.contains("HISTOPATHOLOGY REPORT")) << file.toStdString();
        EXPECT_TRUE(text.contains("MEERA D'SOUZA"));
        EXPECT_TRUE(text.contains("Refered by"));
        EXPECT_TRUE(text.contains("Dr. O'NEIL"));
        EXPECT_TRUE(text.contains("BREAST LUMP"));
        EXPECT_TRUE(text.contains("HISTOPATHOLOGICAL EXAMINATION"));
        EXPECT_TRUE(text.contains("( Pathologist )"));
        EXPECT_FALSE(text.contains("OTHER PATIENT FINDINGS"));
        // Each line is sought by its first 20 characters, starting where the previous one was
        // found, so the page must list them in code order.
        int at = 0;
        for (const auto &[code, line] : expected) {
            const int found = text.indexOf(line.left(20), at);
            EXPECT_GE(found, 0) << line.toStdString();
            if (found >= 0)
                at = found;
        }
    }
}

TEST_F(HistOperator, ReopenedFromTheReportListShowsTheSavedReport)
{
    FRMHIST *s = writeReport();
    // The first save stores the March report; the second, under today's date, stores the "another
    // day" copy of the same reference.
    s->Command2->click();
    // The same number on another day, typed into the date box.
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    s->TXTRDT->setFocus();
    typeText(s->TXTRDT, today.left(1));
    typeText(s->TXTRDTW, today.mid(1));
    pressEnter(s->TXTRDTW);
    ASSERT_EQ(s->TXTRDT->text(), today);
    s->Text1->setText("another day");
    s->Command2->click();
    const auto before = readBack::rows(db::File::Data, "SELECT * FROM PERH_DT ORDER BY REC_DT, S_CODE");
    s->quit();
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMHIST>());

    // These values open the screen as the report list does; the doctor and patient name set here
    // are replaced by what is stored for 45 on 7 March.
    pv().PICK_REF_NO = "45";
    pv().PICK_KEY2 = thisYear("07/03");
    pv().FROM_RPT_LIST = true;
    pv().PICK_DR_NAME = "MOHAN";
    pv().DR_TEXT.clear();
    pv().CUR_PAT_NAME = "SOMEONE ELSE";
    s = open();
    EXPECT_EQ(s->TXTREF->text(), "45");
    EXPECT_EQ(s->TXTRDT->text(), thisYear("07/03"));
    EXPECT_EQ(s->txtname->text(), "MEERA D'SOUZA");
    EXPECT_EQ(s->txtage->text(), "34 Y/F");
    EXPECT_EQ(s->TXTSPECI->text(), "BREAST LUMP");
    EXPECT_EQ(s->TXTDR->text(), "Dr. O'NEIL");
    EXPECT_EQ(s->Text1->text(), "Lump for 2 months");
    EXPECT_EQ(s->Text3->text(), "Ductal carcinoma; it's invasive");
    EXPECT_EQ(s->MF3->textMatrix(2, 2), "3");
    EXPECT_EQ(s->MF3->textMatrix(4, 2), "Involved");
    EXPECT_EQ(s->MF3->textMatrix(12, 2), "None found");
    // Row 7 (L7) was never stored, so it loads empty.
    EXPECT_EQ(s->MF3->textMatrix(7, 2), "");

    // A second later, so a report stored again would carry another S_TIME.
    QThread::msleep(1100);
    s->Command6->click();   // PRINT PREVIEW changes nothing stored
    EXPECT_EQ(readBack::rows(db::File::Data, "SELECT * FROM PERH_DT ORDER BY REC_DT, S_CODE"), before);
    ASSERT_EQ(pdfs().size(), 1);
    EXPECT_TRUE(pdfText(pdfs()[0]).all().contains("Lump for 2 months"));
    EXPECT_FALSE(pdfText(pdfs()[0]).all().contains("another day"));

    // QUIT leaves the report list's flag off.
    s->quit();
    flushEvents();
    EXPECT_FALSE(pv().FROM_RPT_LIST);
}

TEST_F(HistOperator, RefusedSaveAndFailedSaveKeepTheStoredReport)
{
    FRMHIST *s = writeReport();
    s->Command2->click();
    const auto before = readBack::rows(db::File::Data, "SELECT * FROM PERH_DT ORDER BY S_CODE");
    // The trigger aborts only the insert for S_CODE 8, the grid's row 2, part way through the
    // save.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON PERH_DT WHEN NEW.S_CODE = 8 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    s->MF3->setTextMatrix(2, 2, "5");
    s->Command2->click();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("ERROR ")) << responder.messages[0].toStdString();
    EXPECT_TRUE(responder.messages[0].contains("disk full"));
    // Equal rows show the failed save left none of its writes, and the first save's rows stay
    // intact.
    EXPECT_EQ(readBack::rows(db::File::Data, "SELECT * FROM PERH_DT ORDER BY S_CODE"), before);

    responder.clear();
    // Preview saves first, so it reports the failure again and writes no PDF.
    s->Command6->click();   // a failed save previews nothing
    EXPECT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(pdfs().isEmpty());

    responder.clear();
    // A reference with a suffix is refused by the same check as an empty one; the message's double
    // space is matched exactly.
    s->TXTREF->setText("45/UH01");
    s->Command2->click();
    EXPECT_EQ(responder.messages, QStringList{"REFERENCE NO AND DATE  IS MUST FOR SAVE DATA"});
    EXPECT_EQ(readBack::rows(db::File::Data, "SELECT * FROM PERH_DT ORDER BY S_CODE"), before);
}

TEST_F(HistOperator, NextEmptiesNameAndReferenceSoTheNextSaveIsAnotherReport)
{
    FRMHIST *s = writeReport();
    s->Command2->click();
    // NEXT clears only the name, the reference and the shared patient name.
    s->Command3->click();   // NEXT
    EXPECT_EQ(s->txtname->text(), "");
    EXPECT_EQ(s->TXTREF->text(), "");
    EXPECT_EQ(pv().CUR_PAT_NAME, "");
    EXPECT_EQ(focused(), s->txtname);
    EXPECT_EQ(s->Text1->text(), "Lump for 2 months");   // the rest stays
    typeText(s->txtname, "NEXT PATIENT");
    s->Command2->click();
    EXPECT_EQ(responder.messages, QStringList{"REFERENCE NO AND DATE  IS MUST FOR SAVE DATA"});
    // The refused save added nothing: the 12 rows stored for the first patient remain.
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM PERH_DT WHERE P_NAME = 'MEERA D''SOUZA'").toInt(), 12);
}

TEST_F(HistOperator, PrintWithoutAPrinterIsToldAndPreviewStillWorks)
{
    FRMHIST *s = writeReport();
    // With no PDF folder and no printers, PRINT has nowhere to send the page.
    rpt::setPrintToPdfFolder({});
    printers::useFixedPrinters(QStringList{});
    s->Command1->click();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("PRINTER")) << responder.messages[0].toStdString();
    EXPECT_EQ(focused(), s->Command2);
    // The refusal leaves the screen open and moves focus to SAVE.
    EXPECT_TRUE(screens().isOpen<FRMHIST>());

    responder.clear();
    s->Command6->click();   // the preview window needs no printer
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    const auto previews = QApplication::topLevelWidgets();
    bool shown = false;
    for (QWidget *w : previews) {
        // The preview is found by its class among the visible top-level windows.
        shown = shown || (w->isVisible() && w->inherits("rpt::ReportPreview"));
    }
    EXPECT_TRUE(shown);
    for (QWidget *w : previews)
        if (w->inherits("rpt::ReportPreview"))
            w->close();
    // Later tests get the real printer list back.
    printers::useFixedPrinters(std::nullopt);
}
