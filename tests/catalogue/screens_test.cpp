// The catalogue screens driven by keys as an operator would.
#include "catalogue/catalogue_store.h"
#include "catalogue/template_copy.h"
#include "catalogue/test_editor.h"
#include "catalogue/test_name_list.h"
#include "common/flex_grid.h"
#include "common/workbook.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "settings/list_grid.h"
#include "settings/notes_window.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/list_screens.h"
#include "support/workbook_capture.h"
#include "support/xlsx_reader.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

namespace {

int count(const QString &sql, const QVariantList &binds = {})
{
    return db::scalar(db::File::Data, sql, binds).toInt();
}

class CatalogueScreenTest : public ListScreenTest {
protected:
    FRMTEJE *openEditor(const QString &name)
    {
        openTestEditor(name);
        return present(screens().find<FRMTEJE>());
    }
    // Types a cell through the floating editor, then Enter.
    void typeCell(FRMTEJE *e, int row, int col, const QString &text)
    {
        e->MF3->setFocus();   // the first focus goes to line 1, column 3
        e->MF3->setCurrentCell(row, col);
        typeText(e->MF3, text.left(1));
        typeText(e->TEXT2, text.mid(1));
        pressEnter(e->TEXT2);
    }
    // F10 on the grid with Yes to the save question, the messages counted afresh.
    void saveByF10(FRMTEJE *e)
    {
        responder.clear();
        responder.answer({true});
        e->MF3->setFocus();
        pressF(e->MF3, 10);
    }
    // Opens the test-name list, types `typed` in place of line 1's code and
    // saves: the save is refused with one message naming that code.
    FRMTADD *saveNameListWithCode(const QString &typed)
    {
        FRMTADD *s = openScreen<FRMTADD>();
        FlexGrid *g = s->MF3;
        EXPECT_EQ(g->textMatrix(1, 2), "HAEMOGLOBIN");
        g->setFocus();
        g->setCurrentCell(1, 1);
        pressF(g, 6);   // empties the cell
        if (!typed.isEmpty()) {
            typeText(g, typed.left(1));
            typeText(s->TEXT2, typed.mid(1));
            pressEnter(s->TEXT2);
        }
        EXPECT_EQ(g->textMatrix(1, 1), typed);
        responder.clear();
        s->Command1->click();
        flushEvents();
        EXPECT_EQ(responder.messages.size(), 1);
        if (!responder.messages.isEmpty())
            EXPECT_TRUE(responder.messages[0].startsWith("LINE 1 (HAEMOGLOBIN): TEST CODE"))
                << responder.messages[0].toStdString();
        return s;
    }
};

TEST_F(CatalogueScreenTest, EditorLoadsTheChosenTest)
{
    pv().CUR_TEST_NAME = "LIPID PROFILE";
    FRMTEJE *e = openScreen<FRMTEJE>();
    EXPECT_TRUE(pv().CUR_TEST_NAME.isEmpty());
    EXPECT_EQ(e->windowTitle(), "UTILITY");
    EXPECT_EQ(e->TESTDT->text(), "LIPID PROFILE");
    EXPECT_EQ(e->TCODE->text(), "6");
    EXPECT_EQ(e->TXTTY->text(), "Single");
    EXPECT_EQ(e->txtpr->text(), "500");
    EXPECT_EQ(e->TXTPR_CG->text(), "400");
    EXPECT_EQ(e->txtrpty->text(), "Value Based");
    EXPECT_EQ(e->txt_test_place->text(), "IN SIDE");
    EXPECT_EQ(e->Txt_u_gp->text(), "BIOCHEMISTRY");
    EXPECT_EQ(e->TXT_GP_CODE->text(), "2");
    EXPECT_EQ(e->TXTTEST_HD->text(), "LIPID PROFILE");
    EXPECT_EQ(e->MF3->rows(), 1000);
    EXPECT_EQ(e->MF3->cols(), 13);
    EXPECT_EQ(e->MF3->textMatrix(0, 2), "DESCRIPTION");
    EXPECT_EQ(e->MF3->textMatrix(7, 0), " 7");
    EXPECT_EQ(e->MF3->textMatrix(1, 2), "TOTAL CHOLESTEROL");
    EXPECT_EQ(e->MF3->textMatrix(1, 5), "200");
    EXPECT_EQ(e->MF3->textMatrix(1, 8), "NTO");
    EXPECT_EQ(e->MF3->textMatrix(8, 2), "END");
    EXPECT_FALSE(e->List2->isVisible());
    EXPECT_GT(e->List2->count(), 10);
    EXPECT_TRUE(e->Option1->isChecked());
    EXPECT_FALSE(e->TEXT2->isVisible());
    EXPECT_TRUE(e->TCODE->hasFocus());
}

TEST_F(CatalogueScreenTest, NewTestTypedAndSavedWithF10)
{
    FRMTEJE *e = openEditor("URINE SUGAR");
    EXPECT_TRUE(e->TCODE->text().isEmpty());
    typeText(e->TCODE, "70");
    pressEnter(e->TCODE);
    EXPECT_TRUE(e->TESTDT->hasFocus());
    pressEnter(e->TESTDT);
    typeText(e->TXTTY, "S");   // the type comes from its list
    ASSERT_TRUE(e->List1->isVisible());
    EXPECT_TRUE(e->List1->hasFocus());
    pressEnter(e->List1);
    EXPECT_EQ(e->TXTTY->text(), "Single");
    EXPECT_TRUE(e->TXTTY->hasFocus());
    pressEnter(e->TXTTY);
    EXPECT_TRUE(e->txtpr->hasFocus());
    typeText(e->txtpr, "80");
    pressEnter(e->txtpr);
    typeText(e->TXTPR_CG, "0");   // no charge is typed as 0
    pressEnter(e->TXTPR_CG);
    typeText(e->TXTPR_LAB, "0");
    pressEnter(e->TXTPR_LAB);
    typeText(e->TXTLINE, "1");
    pressEnter(e->TXTLINE);
    typeText(e->TXT_RPT_NM, "REPORT15");
    pressEnter(e->TXT_RPT_NM);
    pressEnter(e->txtrpty);   // empty: its list
    ASSERT_TRUE(e->rptlist->hasFocus());
    pressEnter(e->rptlist);
    EXPECT_EQ(e->txtrpty->text(), "Value Based");
    pressEnter(e->txtrpty);
    pressEnter(e->txt_test_place);
    pressEnter(e->List3);
    EXPECT_EQ(e->txt_test_place->text(), "IN SIDE");
    pressEnter(e->txt_test_place);
    ASSERT_TRUE(e->Txt_u_gp->hasFocus());
    typeText(e->Txt_u_gp, "cx");   // "x" matches no group after "c" and is dropped
    EXPECT_EQ(e->Txt_u_gp->text(), "c");
    EXPECT_EQ(e->list_u_gp->currentItem()->text(), "CLINICAL PATHOLOGY");
    pressEnter(e->Txt_u_gp);
    EXPECT_EQ(e->Txt_u_gp->text(), "CLINICAL PATHOLOGY");
    EXPECT_EQ(e->TXT_GP_CODE->text(), "3");
    EXPECT_TRUE(e->MF3->hasFocus());

    typeCell(e, 1, 2, "URINE SUGAR");
    EXPECT_EQ(e->MF3->row(), 1);
    EXPECT_EQ(e->MF3->col(), 3);
    typeCell(e, 1, 5, "Nil");
    typeCell(e, 2, 2, "END");
    responder.answer({true});
    pressF(e->MF3, 10);
    EXPECT_EQ(responder.questions, QStringList{"SAVE TEST"});
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMTEJE>());
    EXPECT_EQ(mainMenuShown, 1);

    const auto t = catalogue::loadTest("URINE SUGAR");
    EXPECT_EQ(t.header.TCODE, "70");
    EXPECT_EQ(t.header.Txt_u_gp, "CLINICAL PATHOLOGY");
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_EQ(t.lines[0][5], "Nil");
    EXPECT_EQ(count("SELECT COUNT(*) FROM BNMK WHERE TS_CODE = '70' AND PRICE = 80"), 1);
}

TEST_F(CatalogueScreenTest, RefusedSaveKeepsTheEditorAndItsLines)
{
    FRMTEJE *e = openEditor("NEW TEST");
    e->TXTTY->setText("Single");
    e->txt_test_place->setText("IN SIDE");
    e->TXT_RPT_NM->setText("R");
    typeCell(e, 1, 2, "TYPED LINE");
    responder.answer({true});
    pressF(e->MF3, 10);
    EXPECT_EQ(responder.messages, QStringList{"TEST CODE MUST BE GREATER THAN ZERO"});
    flushEvents();
    ASSERT_TRUE(screens().isOpen<FRMTEJE>());
    EXPECT_EQ(e->MF3->textMatrix(1, 2), "TYPED LINE");
    EXPECT_EQ(mainMenuShown, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK WHERE TEST_NAME = 'NEW TEST'"), 0);
}

TEST_F(CatalogueScreenTest, GridChecksTypeAndPlaceBeforeItsKeys)
{
    FRMTEJE *e = openEditor("NEW TEST");
    e->MF3->setFocus();
    e->TXTTY->setText("single");
    pressF(e->MF3, 10);
    EXPECT_EQ(responder.messages, QStringList{"Test Type Must be Single or Multi"});
    EXPECT_TRUE(e->TXTTY->hasFocus());
    responder.clear();
    e->TXTTY->setText(" Multi ");
    e->MF3->setFocus();
    pressF(e->MF3, 2);
    EXPECT_EQ(responder.messages, QStringList{"TEST DONE IN IS FIELD IS EMPTY"});
    EXPECT_TRUE(e->txt_test_place->hasFocus());
    EXPECT_TRUE(responder.questions.isEmpty());

    // No to "SAVE TEST" closes without saving and shows the utilities list.
    e->txt_test_place->setText(" ");
    e->MF3->setFocus();
    responder.answer({false});
    pressF(e->MF3, 10);
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMTEJE>());
    EXPECT_EQ(utilitiesShown, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK WHERE TEST_NAME = 'NEW TEST'"), 0);
}

TEST_F(CatalogueScreenTest, LineDeleteAndInsertMoveWholeLines)
{
    FRMTEJE *e = openEditor("SERUM ELECTROLYTES");
    FlexGrid *g = e->MF3;
    ASSERT_EQ(g->textMatrix(2, 2), "SERUM POTASSIUM");
    g->setFocus();
    g->setCurrentCell(1, 4);
    pressF(g, 9);
    EXPECT_EQ(g->textMatrix(1, 2), "SERUM POTASSIUM");
    EXPECT_EQ(g->textMatrix(1, 10), "K");
    EXPECT_EQ(g->textMatrix(3, 2), "END");
    EXPECT_EQ(g->textMatrix(1, 0), " 1");
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->col(), 2);
    g->setCurrentCell(2, 5);
    pressF(g, 5);
    EXPECT_TRUE(g->textMatrix(2, 2).isEmpty());
    EXPECT_EQ(g->textMatrix(3, 2), "SERUM CHLORIDE");
    EXPECT_EQ(g->textMatrix(3, 9), "200");
    EXPECT_EQ(g->textMatrix(4, 2), "END");
    EXPECT_EQ(g->col(), 1);
    pressF(g, 6);
    EXPECT_TRUE(g->textMatrix(2, 1).isEmpty());
}

TEST_F(CatalogueScreenTest, NotesEditedInTheWindowAreSaved)
{
    FRMTEJE *e = openEditor("HAEMOGLOBIN");
    e->CMDNT->click();
    FRMNT *n = screens().find<FRMNT>();
    ASSERT_TRUE(n);
    EXPECT_EQ(n->boxText(1), "Haemoglobin estimated on an automated analyser.");
    n->box(2)->setText("Patient's sample haemolysed.");
    for (int k = 1; k <= 10; ++k)
        pressEnter(n->box(k));
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMNT>());
    EXPECT_TRUE(e->MF3->hasFocus());
    EXPECT_EQ(e->MF3->row(), 1);
    EXPECT_EQ(e->MF3->col(), 3);
    responder.answer({true});
    pressF(e->MF3, 10);
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMTEJE>());
    const auto notes = catalogue::readNotes("1", nullptr);
    EXPECT_EQ(notes[0], "Haemoglobin estimated on an automated analyser.");
    EXPECT_EQ(notes[1], "Patient's sample haemolysed.");
}

TEST_F(CatalogueScreenTest, NotesOfAReportNeverReachTheTestDefaults)
{
    for (int k = 1; k <= 10; ++k)
        pv().noteLine(k) = QString("report note %1").arg(k);
    FRMTEJE *e = openEditor("HAEMOGLOBIN");
    // A report screen has the notes window open with its own lines.
    FRMNT *n = FRMNT::showFor("FRMRP");
    ASSERT_TRUE(n->isVisible());
    EXPECT_EQ(n->boxText(1), "report note 1");
    e->MF3->setFocus();
    responder.answer({true});
    pressF(e->MF3, 10);
    flushEvents();
    const auto notes = catalogue::readNotes("1", nullptr);
    EXPECT_EQ(notes[0], "Haemoglobin estimated on an automated analyser.");
    EXPECT_EQ(notes[1], " ");
}

TEST_F(CatalogueScreenTest, CopyLinesFromTheOlderCatalogueBySearch)
{
    FRMTEJE *e = openEditor("MY THYROID");
    e->Option3->click();
    EXPECT_GT(e->List2->count(), 0);
    e->TXTMFRTO->setText("2");
    e->TXTF->setFocus();
    typeText(e->TXTF, "thyq");   // "q" matches nothing and is dropped
    EXPECT_TRUE(e->List2->isVisible());
    EXPECT_EQ(e->TXTF->text(), "thy");
    EXPECT_EQ(e->List2->currentItem()->text(), "THYROID PROFILE");
    pressEnter(e->TXTF);
    EXPECT_FALSE(e->List2->isVisible());
    EXPECT_TRUE(e->MF3->textMatrix(1, 2).isEmpty());
    EXPECT_EQ(e->MF3->textMatrix(2, 2), "TOTAL T3");
    EXPECT_EQ(e->MF3->textMatrix(4, 2), "TSH");
    EXPECT_EQ(e->MF3->textMatrix(5, 2), "END");
    EXPECT_EQ(e->TXTTY->text(), "Single");
    EXPECT_EQ(e->Txt_u_gp->text(), "ENDOCRINOLOGY");
    EXPECT_EQ(e->TXT_GP_CODE->text(), "5");
    EXPECT_TRUE(e->MF3->hasFocus());
}

TEST_F(CatalogueScreenTest, NameListDeletesInsertsAndSaves)
{
    FRMTADD *s = openScreen<FRMTADD>();
    FlexGrid *g = s->MF3;
    EXPECT_EQ(s->windowTitle(), "TEST ADD");
    EXPECT_EQ(g->textMatrix(1, 2), "HAEMOGLOBIN");
    // 11 starter tests, the descriptive test and 8 utilities-list entries.
    const int end = 21;
    EXPECT_EQ(g->textMatrix(end, 2), "END");
    EXPECT_EQ(s->Command1->text(), "SAVE ");
    g->setFocus();
    g->setCurrentCell(2, 3);
    pressF(g, 9);   // TOTAL AND DIFFERENTIAL COUNT goes
    EXPECT_EQ(g->textMatrix(2, 2), "E.S.R.");
    EXPECT_EQ(g->textMatrix(2, 3), "E");
    EXPECT_EQ(g->textMatrix(end - 1, 2), "END");
    g->setCurrentCell(end - 1, 2);
    pressKey(g, Qt::Key_F4);
    EXPECT_EQ(g->textMatrix(end, 2), "END");
    typeText(g, "1");
    pressEnter(s->TEXT2);   // code 12 in column 1
    g->setCurrentCell(end - 1, 1);
    typeText(g, "2");
    pressEnter(s->TEXT2);
    g->setCurrentCell(end - 1, 2);
    typeText(g, "D");
    typeText(s->TEXT2, "'ANTIGEN");
    pressEnter(s->TEXT2);
    s->Command1->click();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    flushEvents();
    EXPECT_TRUE(screens().isOpen<FRMTADD>());   // the end line was met
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK"), end - 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK WHERE TEST_NAME = 'TOTAL AND DIFFERENTIAL COUNT'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK WHERE TEST_NAME = 'D''ANTIGEN' AND T_CODE = 12 AND TS_TYPE = ' '"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK WHERE TEST_NAME = 'LIPID PROFILE' AND TS_TYPE = 'Single' "
                    "AND PRICE = 500 AND TEST_GROUP = 'BIOCHEMISTRY' AND RPT_NM = 'REPORT15'"),
              1);

    // F9 on the end line: the next save writes every named line and closes.
    g->setCurrentCell(end, 2);
    pressF(g, 9);
    s->Command1->click();
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMTADD>());
    EXPECT_EQ(mainMenuShown, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK"), end - 1);
}

TEST_F(CatalogueScreenTest, NameListPriceListButtonWritesTheWorkbook)
{
    QTemporaryDir out;
    QStringList opened;
    captureWorkbooks(out.path(), &opened);
    settings().D_COMP_NAME = "LAB";
    FRMTADD *s = openScreen<FRMTADD>();
    s->Command3->click();
    releaseWorkbooks();
    EXPECT_EQ(s->TEXTA->text(), "BNMK");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(readXlsx(opened[0]).text("B1"), "LAB");
}

TEST_F(CatalogueScreenTest, TemplateCopyScreenSaysWhatItCopied)
{
    FRMTEJ *s = openScreen<FRMTEJ>();
    EXPECT_EQ(s->windowTitle(), "TEST DETAILS");
    typeText(s->TCODE, "101");
    s->Command1->click();
    EXPECT_EQ(responder.messages, QStringList{"13 LINES COPIED"});
    responder.clear();
    responder.answer({false});
    s->Command1->click();
    EXPECT_EQ(responder.questions, QStringList{"THIS TEST ALREADY HAS LINES. REPLACE THEM"});
    EXPECT_EQ(responder.messages, QStringList{"LINES NOT COPIED"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSDT WHERE TS_CODE = '101'"), 13);
    responder.clear();
    s->TCODE->setText("999");
    s->Command1->click();
    EXPECT_EQ(responder.messages, QStringList{"NO TEMPLATE LINES FOR THIS CODE"});
}

} // namespace

// The result-line grid takes the list editor's keys: Enter moves on cell by
// cell and line by line, a typed character opens the editor, F6 empties a
// cell; with a test type other than Single or Multi no key edits the grid.
TEST_F(CatalogueScreenTest, ResultLineGridTakesTheListEditorKeys)
{
    FRMTEJE *e = openEditor("SERUM ELECTROLYTES");
    FlexGrid *g = e->MF3;
    const int lastCol = g->cols() - 1;
    const int lastRow = g->rows() - 1;
    g->setFocus();
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->col(), 3);
    const struct {
        int row, col, toRow, toCol;
    } moves[] = {
        {1, 3, 1, 4},
        {1, lastCol, 2, 1},               // after the last column: the next line
        {lastRow, lastCol, lastRow, 1},   // the last line stays
    };
    for (const auto &m : moves) {
        g->setCurrentCell(m.row, m.col);
        pressEnter(g);
        EXPECT_EQ(g->row(), m.toRow) << m.row << "," << m.col;
        EXPECT_EQ(g->col(), m.toCol) << m.row << "," << m.col;
    }
    EXPECT_FALSE(e->TEXT2->isVisible());

    // The editor opens on the cell's text with the key typed after it.
    const QString range = g->textMatrix(3, 5);
    g->setCurrentCell(3, 5);
    typeText(g, "9");
    ASSERT_TRUE(e->TEXT2->isVisible());
    typeText(e->TEXT2, "8");
    pressEnter(e->TEXT2);
    EXPECT_EQ(g->textMatrix(3, 5), range + "98");
    EXPECT_EQ(g->col(), 6);
    g->setCurrentCell(3, 2);
    const QString line3 = g->textMatrix(3, 2);
    ASSERT_FALSE(line3.isEmpty());
    pressF(g, 6);
    EXPECT_TRUE(g->textMatrix(3, 2).isEmpty());
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();

    e->TXTTY->setText("Other");
    for (int key : {int(Qt::Key_F6), int(Qt::Key_Return), int(Qt::Key_9)}) {
        responder.clear();
        g->setFocus();
        g->setCurrentCell(3, 5);
        pressKey(g, Qt::Key(key));
        EXPECT_EQ(responder.messages, QStringList{"Test Type Must be Single or Multi"}) << key;
        EXPECT_EQ(g->textMatrix(3, 5), range + "98") << key;
        EXPECT_FALSE(e->TEXT2->isVisible()) << key;
        EXPECT_TRUE(e->TXTTY->hasFocus()) << key;
    }
}

TEST_F(CatalogueScreenTest, NameListByKeysNewEntryOnTheEndLine)
{
    FRMTADD *s = openScreen<FRMTADD>();
    FlexGrid *g = s->MF3;
    int end = 1;
    while (end < g->rows() && g->textMatrix(end, 2) != QLatin1String("END"))
        ++end;
    ASSERT_LT(end, g->rows());
    ASSERT_TRUE(g->hasFocus());
    // Backspace and F6 act on the cell at once.
    pressKey(g, Qt::Key_Backspace);
    EXPECT_EQ(g->textMatrix(1, 2), "HAEMOGLOBI");
    EXPECT_FALSE(s->TEXT2->isVisible());
    pressF(g, 6);
    EXPECT_EQ(g->textMatrix(1, 2), "");
    EXPECT_FALSE(s->TEXT2->isVisible());
    typeText(g, "H");
    typeText(s->TEXT2, "AEMOGLOBIN");
    pressEnter(s->TEXT2);

    for (int r = 1; r < end; ++r)
        pressKey(g, Qt::Key_Down);
    pressKey(g, Qt::Key_Left);   // column 2 of the end line
    ASSERT_EQ(g->row(), end);
    ASSERT_EQ(g->col(), 2);
    typeText(g, "C");
    EXPECT_EQ(s->TEXT2->text(), "C");
    typeText(s->TEXT2, "ANCEL BILL");
    pressEnter(s->TEXT2);
    EXPECT_EQ(g->textMatrix(end + 1, 2), "END");
    typeText(g, "X");   // its access key
    pressEnter(s->TEXT2);
    // A name on the list needs its code, as every test does.
    g->setCurrentCell(end, 1);
    typeText(g, "9");
    typeText(s->TEXT2, "02");
    pressEnter(s->TEXT2);
    // F5 inserts a line, as its hint says.
    pressF(g, 5);
    EXPECT_EQ(g->textMatrix(end, 2), "");
    EXPECT_EQ(g->textMatrix(end + 1, 2), "CANCEL BILL");
    EXPECT_EQ(g->textMatrix(end + 2, 2), "END");
    pressF(g, 10);
    EXPECT_EQ(focused(), s->Command1);
    pressKey(s->Command1, Qt::Key_Space);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK WHERE TEST_NAME = 'CANCEL BILL' AND AKEY = 'X' AND T_CODE = 902"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK WHERE TEST_NAME LIKE 'END%'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK WHERE TEST_NAME = 'HAEMOGLOBIN' AND PRICE = 100"), 1);
}

TEST_F(CatalogueScreenTest, RefusalsPutTheFocusInTheBoxTheyName)
{
    // A test named on the test-name list: its report name is a blank.
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY, DV, PV, TS_TYPE, PRICE, TEST_GROUP, "
                         "TEST_GROUP_CODE, RPT_TYPE, RPT_NM) VALUES ('THYROID', 77, 'Q', ' ', ' ', ' ', 0, ' ', 0, ' ', ' ')"));
    FRMTEJE *e = openEditor("THYROID");
    EXPECT_EQ(e->TXT_RPT_NM->text(), " ");
    e->TXTTY->setText("Single");
    typeCell(e, 1, 2, "TSH");
    // Test done in: checked before the question.
    e->txt_test_place->clear();
    e->MF3->setFocus();
    pressF(e->MF3, 10);
    EXPECT_EQ(responder.messages, QStringList{"TEST DONE IN IS FIELD IS EMPTY"});
    EXPECT_EQ(focused(), e->txt_test_place);
    typeText(e->txt_test_place, "IN SIDE");

    // The report name's blank gives way to what is typed; blanks only are refused.
    saveByF10(e);
    EXPECT_EQ(responder.messages, QStringList{"REPORT NAME IS EMPTY "});
    EXPECT_EQ(focused(), e->TXT_RPT_NM);
    typeText(e->TXT_RPT_NM, "THYROID");
    EXPECT_EQ(e->TXT_RPT_NM->text(), "THYROID");

    // A code of letters.
    e->TCODE->setText("AB");
    saveByF10(e);
    EXPECT_EQ(responder.messages, QStringList{"TEST CODE MUST BE GREATER THAN ZERO"});
    EXPECT_EQ(focused(), e->TCODE);
    e->TCODE->setText("77");
    // A price box left empty: named, with the focus in it.
    saveByF10(e);
    EXPECT_EQ(responder.messages, QStringList{"RATE (GEN): THE PRICE IS EMPTY; TYPE 0 FOR NO CHARGE"});
    EXPECT_EQ(focused(), e->txtpr);
    for (QLineEdit *box : {e->txtpr, e->TXTPR_CG, e->TXTPR_LAB})
        box->setText("150");
    saveByF10(e);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM BNMK WHERE TEST_NAME = 'THYROID' AND RPT_NM = 'THYROID'"), 1);
}

TEST_F(CatalogueScreenTest, CopyListClosesByEscOrTab)
{
    FRMTEJE *e = openEditor("HAEMOGLOBIN");
    e->TXTF->setFocus();
    typeText(e->TXTF, "s");
    ASSERT_TRUE(e->List2->isVisible());
    pressEsc(e->TXTF);
    EXPECT_FALSE(e->List2->isVisible());
    EXPECT_EQ(focused(), e->TXTF);
    typeText(e->TXTF, "e");
    ASSERT_TRUE(e->List2->isVisible());
    pressKey(e->TXTF, Qt::Key_Down);   // into the list
    EXPECT_EQ(focused(), e->List2);
    pressEsc(e->List2);
    EXPECT_FALSE(e->List2->isVisible());
    EXPECT_EQ(focused(), e->TXTF);
    typeText(e->TXTF, "r");
    ASSERT_TRUE(e->List2->isVisible());
    pressTab(e->TXTF);
    flushEvents();
    EXPECT_FALSE(e->List2->isVisible());
    EXPECT_NE(focused(), e->TXTF);
    EXPECT_TRUE(e->isAncestorOf(focused()));
}

namespace {

// Every row the catalogue keeps of a test, as text, to see that a refused
// save changed nothing.
QStringList storedRows(const QString &name, const QString &code)
{
    QStringList out;
    for (const char *sql : {"SELECT * FROM TNMK WHERE TEST_NAME = ? OR T_CODE = ? ORDER BY rowid",
                            "SELECT * FROM BNMK WHERE TEST_NAME = ? OR TRIM(TS_CODE) = ? ORDER BY rowid",
                            "SELECT * FROM TSDT WHERE TEST_NAME = ? OR TRIM(TS_CODE) = ? ORDER BY rowid"}) {
        for (const auto &row : db::rows(db::File::Data, sql, {name, code})) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << db::text(v);
            out << cells.join('|');
        }
    }
    return out;
}

const QString FORTY_DIGITS = QStringLiteral("1234567890123456789012345678901234567890");

} // namespace

// Prices and codes typed with letters, in exponent form, too long or negative
// are refused, on Enter in their box and at the save, naming the box and
// keeping the focus in it; nothing is stored.
TEST_F(CatalogueScreenTest, EditorRefusesPricesAndCodesThatAreNoNumber)
{
    const QStringList before = storedRows("HAEMOGLOBIN", "1");
    ASSERT_FALSE(before.isEmpty());
    const struct {
        const char *box;
        QString typed;
        const char *named;   // in the refusal
    } cases[] = {
        {"txtpr", "35O", "RATE (GEN)"},      {"txtpr", "1e3", "RATE (GEN)"},
        {"txtpr", FORTY_DIGITS, "RATE (GEN)"}, {"txtpr", "-5", "RATE (GEN)"},
        {"TXTPR_CG", "35O", "RATE (CGS)"},   {"TXTPR_LAB", "1e3", "RATE (LAB)"},
        {"TXTLINE", "2x", "LINES"},          {"TCODE", "35O", "TEST CODE"},
        {"TCODE", "", "TEST CODE"},          {"TCODE", "1e3", "TEST CODE"},
        {"TCODE", FORTY_DIGITS, "TEST CODE"}, {"TCODE", "-5", "TEST CODE"},
        {"TCODE", "1.5", "TEST CODE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed.toStdString());
        FRMTEJE *e = openEditor("HAEMOGLOBIN");
        auto *box = child<QLineEdit>(e, c.box);
        box->setFocus();
        box->selectAll();
        typeText(box, c.typed);
        if (c.typed.isEmpty())
            box->clear();
        responder.clear();
        pressEnter(box);
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_TRUE(responder.messages[0].contains(c.named)) << responder.messages[0].toStdString();
        EXPECT_EQ(focused(), box);

        // The save refuses it too, whichever way the box was left.
        saveByF10(e);
        flushEvents();
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_TRUE(responder.messages[0].contains(c.named)) << responder.messages[0].toStdString();
        EXPECT_EQ(focused(), box);
        EXPECT_TRUE(screens().isOpen<FRMTEJE>());
        EXPECT_EQ(storedRows("HAEMOGLOBIN", "1"), before);
        e->closeScreen();
        flushEvents();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM BNMK WHERE PRICE = 35"), 0);
}

// After a code refusal the corrected digits go into T CODE, not into the grid.
TEST_F(CatalogueScreenTest, CorrectedCodeGoesIntoItsBox)
{
    FRMTEJE *e = openEditor("HAEMOGLOBIN");
    e->TCODE->setText(FORTY_DIGITS);
    e->MF3->setFocus();
    responder.answer({true});
    pressF(e->MF3, 10);
    ASSERT_EQ(focused(), e->TCODE);
    typeIntoFocus("1");
    EXPECT_EQ(e->TCODE->text(), "1");
    saveByF10(e);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK WHERE TEST_NAME = 'HAEMOGLOBIN' AND T_CODE = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSDT WHERE TEST_NAME = 'HAEMOGLOBIN' AND TRIM(DMETHOD) <> ''"
                    " AND DESCRIPTION = 'END'"),
              0);
}

// A test without a name is refused, whatever code it is given.
TEST_F(CatalogueScreenTest, EditorRefusesAnEmptyTestName)
{
    for (const char *name : {"", "   "}) {
        SCOPED_TRACE(std::string("name \"") + name + "\"");
        const int tests = count("SELECT COUNT(*) FROM TNMK");
        FRMTEJE *e = openEditor(QString());
        e->TCODE->setText("99");
        e->TESTDT->setText(name);
        e->TXTTY->setText("Single");
        e->txtpr->setText("50");
        e->TXT_RPT_NM->setText("REPORT15");
        e->txt_test_place->setText("IN SIDE");
        typeCell(e, 1, 2, "ANTI HCV");
        typeCell(e, 2, 2, "END");
        responder.clear();
        responder.answer({true});
        pressF(e->MF3, 10);
        flushEvents();
        EXPECT_EQ(responder.messages, QStringList{"TEST NAME IS EMPTY"});
        EXPECT_EQ(focused(), e->TESTDT);
        EXPECT_TRUE(screens().isOpen<FRMTEJE>());
        EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK"), tests);
        EXPECT_EQ(count("SELECT COUNT(*) FROM BNMK WHERE TRIM(TS_CODE) = '99' OR TRIM(TEST_NAME) = ''"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TSDT WHERE TRIM(TS_CODE) = '99' OR TRIM(TEST_NAME) = ''"), 0);
        // Enter in the empty name box says so and stays.
        responder.clear();
        e->TESTDT->setFocus();
        pressEnter(e->TESTDT);
        EXPECT_EQ(responder.messages, QStringList{"TEST NAME IS EMPTY"});
        EXPECT_EQ(focused(), e->TESTDT);
        e->closeScreen();
        flushEvents();
    }
}

// The test-name list refuses a code the test editor would refuse; nothing is
// written and the code cell has the focus.
TEST_F(CatalogueScreenTest, NameListRefusesCodesThatAreNoWholeNumber)
{
    const int tests = count("SELECT COUNT(*) FROM TNMK");
    for (const QString &typed : {QStringLiteral("35O"), QStringLiteral(""), QStringLiteral("1e3"), FORTY_DIGITS,
                                 QStringLiteral("-5"), QStringLiteral("12.5")}) {
        SCOPED_TRACE(typed.toStdString());
        FRMTADD *s = saveNameListWithCode(typed);
        FlexGrid *g = s->MF3;
        EXPECT_EQ(focused(), g);
        EXPECT_EQ(g->row(), 1);
        EXPECT_EQ(g->col(), 1);
        EXPECT_TRUE(screens().isOpen<FRMTADD>());
        EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK"), tests);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK WHERE TEST_NAME = 'HAEMOGLOBIN' AND T_CODE = 1"), 1);
        s->closeScreen();
        flushEvents();
    }
}

// A blank note line takes what is typed without its blank.
TEST_F(CatalogueScreenTest, NoteTypedOnABlankLineKeepsNoLeadingBlank)
{
    FRMTEJE *e = openEditor("HAEMOGLOBIN");
    e->CMDNT->click();
    FRMNT *n = screens().find<FRMNT>();
    ASSERT_TRUE(n);
    ASSERT_EQ(n->boxText(3), " ");
    n->box(3)->setFocus();
    typeText(n->box(3), "Note: values in g/dl");
    EXPECT_EQ(n->boxText(3), "Note: values in g/dl");
    for (int k = 3; k <= 10; ++k)
        pressEnter(n->box(k));
    flushEvents();
    responder.answer({true});
    pressF(e->MF3, 10);
    flushEvents();
    EXPECT_EQ(catalogue::readNotes("1", nullptr)[2], "Note: values in g/dl");
}

// PRICE LIST by Enter writes one workbook; the Enter after it writes none.
TEST_F(CatalogueScreenTest, EnterAfterPriceListWritesNoSecondWorkbook)
{
    QTemporaryDir out;
    QStringList opened;
    captureWorkbooks(out.path(), &opened);
    FRMTADD *s = openScreen<FRMTADD>();
    s->Command3->setFocus();
    enterOnFocus();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_NE(focused(), s->Command3);
    enterOnFocus();
    enterOnFocus();
    releaseWorkbooks();
    EXPECT_EQ(opened.size(), 1);
}

namespace {

// What the catalogue holds of HAEMOGLOBIN's and SERUM ELECTROLYTES' prices:
// the test rows' (a Multi test's is written from its RATE (GEN) box), the
// billable rows' and the lines'.
QStringList storedPrices(bool testRows = true)
{
    QStringList out;
    for (const char *sql : {testRows ? "SELECT TEST_NAME, PRICE FROM TNMK WHERE T_CODE IN (1, 11) ORDER BY TEST_NAME"
                                     : "SELECT 1 WHERE 0",
                            "SELECT TEST_NAME, PRICE, PRICE_CGS, PRICE_LAB FROM BNMK WHERE TRIM(TS_CODE) IN ('1', '11') "
                            "ORDER BY TEST_NAME",
                            "SELECT DESCRIPTION, PRICE, PRICE_CGS, PRICE_LAB FROM TSDT WHERE TRIM(TS_CODE) IN ('1', '11') "
                            "ORDER BY TEST_NAME, T_CODE"}) {
        for (const auto &row : db::rows(db::File::Data, sql)) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << db::text(v);
            out << cells.join('|');
        }
    }
    return out;
}

} // namespace

// A price box emptied (Ctrl+A, Backspace) or blanked is refused on Enter and
// at the save, naming the box, and shows its price again; "0" is a price and
// is stored as typed, nothing else changing.
TEST_F(CatalogueScreenTest, EmptiedOrBlankPriceBoxIsRefusedAndZeroIsStored)
{
    const QStringList before = storedPrices();
    const struct {
        const char *box, *named, *price;
    } boxes[] = {{"txtpr", "RATE (GEN)", "100"}, {"TXTPR_CG", "RATE (CGS)", "80"}, {"TXTPR_LAB", "RATE (LAB)", "60"}};
    for (const auto &b : boxes) {
        for (const QString &typed : {QString(), QStringLiteral("   ")}) {
            SCOPED_TRACE(std::string(b.box) + " \"" + typed.toStdString() + "\"");
            FRMTEJE *e = openEditor("HAEMOGLOBIN");
            auto *box = child<QLineEdit>(e, b.box);
            ASSERT_EQ(box->text(), b.price);
            box->setFocus();
            pressKey(box, Qt::Key_A, Qt::ControlModifier);
            pressKey(box, Qt::Key_Backspace);
            typeText(box, typed);
            ASSERT_EQ(box->text(), typed);
            responder.clear();
            pressEnter(box);
            EXPECT_EQ(responder.messages, QStringList{QString(b.named) + ": " + catalogue::MSG_PRICE_EMPTY});
            EXPECT_EQ(focused(), box);
            EXPECT_EQ(box->text(), b.price);   // the price is kept
            EXPECT_EQ(box->selectedText(), b.price);

            // Emptied again and left for the grid: F10 and Yes refuse it too.
            box->clear();
            typeText(box, typed);
            saveByF10(e);
            flushEvents();
            EXPECT_EQ(responder.messages, QStringList{QString(b.named) + ": " + catalogue::MSG_PRICE_EMPTY});
            EXPECT_EQ(focused(), box);
            EXPECT_EQ(box->text(), b.price);
            EXPECT_TRUE(screens().isOpen<FRMTEJE>());
            EXPECT_EQ(storedPrices(), before);
            e->closeScreen();
            flushEvents();
        }
    }

    // "0" typed is a price: taken on Enter and stored in its column alone.
    FRMTEJE *e = openEditor("HAEMOGLOBIN");
    e->TXTPR_CG->setFocus();
    pressKey(e->TXTPR_CG, Qt::Key_A, Qt::ControlModifier);
    typeText(e->TXTPR_CG, "0");
    responder.clear();
    pressEnter(e->TXTPR_CG);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_EQ(focused(), e->TXTPR_LAB);
    e->MF3->setFocus();
    responder.answer({true});
    pressF(e->MF3, 10);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_FALSE(screens().isOpen<FRMTEJE>());
    QStringList expected = before;
    expected.replaceInStrings(QRegularExpression("^HAEMOGLOBIN\\|100\\|80\\|60$"), "HAEMOGLOBIN|100|0|60");
    ASSERT_NE(expected, before);
    EXPECT_EQ(storedPrices(), expected);
}

// A price cell of a result line emptied (Backspace to nothing and Enter,
// F6) or blanked in the editor is refused, naming the line and column, and
// keeps its price; "0" typed is stored as typed.
TEST_F(CatalogueScreenTest, EmptiedOrBlankPriceCellIsRefusedAndZeroIsStored)
{
    const QStringList before = storedPrices(false);
    const QStringList headings = {"PRICE (GEN)", "PRICE (CGS)", "PRICE (LAB)"};
    for (int col : {9, 11, 12}) {
        FRMTEJE *e = openEditor("SERUM ELECTROLYTES");
        FlexGrid *g = e->MF3;
        const QString price = g->textMatrix(2, col);
        ASSERT_FALSE(price.trimmed().isEmpty());
        const QString refusal =
            QStringLiteral("LINE 2: ") + headings[col == 9 ? 0 : col - 10] + ": " + catalogue::MSG_PRICE_EMPTY;
        const std::function<void()> ways[] = {
            [&] {   // Backspace to nothing, then Enter in the editor
                for (int i = 0; i < price.size(); ++i)
                    pressKey(focused(), Qt::Key_Backspace);
                ASSERT_TRUE(e->TEXT2->isVisible());
                EXPECT_EQ(e->TEXT2->text(), "");
                pressEnter(e->TEXT2);
            },
            [&] { pressF(g, 6); },
            [&] {   // blanks typed over the price
                typeText(g, " ");
                e->TEXT2->selectAll();
                typeText(e->TEXT2, "   ");
                pressEnter(e->TEXT2);
            },
        };
        for (size_t w = 0; w < std::size(ways); ++w) {
            SCOPED_TRACE(QStringLiteral("column %1, way %2").arg(col).arg(w).toStdString());
            g->setFocus();
            g->setCurrentCell(2, col);
            responder.clear();
            ways[w]();
            EXPECT_EQ(responder.messages, QStringList{refusal});
            EXPECT_EQ(g->textMatrix(2, col), price);
            EXPECT_FALSE(e->TEXT2->isVisible());
            EXPECT_EQ(g->row(), 2);
            EXPECT_EQ(g->col(), col);
        }
        // An empty price cell of a new line left empty is no change.
        g->setCurrentCell(5, col);
        responder.clear();
        pressF(g, 6);
        EXPECT_TRUE(responder.messages.isEmpty());
        // Saved: every stored price as it was.
        responder.answer({true});
        g->setFocus();
        pressF(g, 10);
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
        EXPECT_EQ(storedPrices(false), before);
    }

    // "0" typed in place of a line's CGS price (Backspace takes its digits
    // in the editor) is stored as 0, the rest unchanged.
    FRMTEJE *e = openEditor("SERUM ELECTROLYTES");
    e->MF3->setFocus();
    e->MF3->setCurrentCell(2, 11);
    ASSERT_EQ(e->MF3->textMatrix(2, 11), "160");
    pressKey(e->MF3, Qt::Key_Backspace);
    ASSERT_EQ(focused(), e->TEXT2);
    pressKey(e->TEXT2, Qt::Key_Backspace);
    pressKey(e->TEXT2, Qt::Key_Backspace);
    typeText(e->TEXT2, "0");
    pressEnter(e->TEXT2);
    EXPECT_EQ(e->MF3->textMatrix(2, 11), "0");
    responder.answer({true});
    e->MF3->setFocus();
    pressF(e->MF3, 10);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    QStringList expected = before;
    expected.replaceInStrings(QRegularExpression("^SERUM POTASSIUM\\|200\\|160\\|120$"), "SERUM POTASSIUM|200|0|120");
    ASSERT_NE(expected, before);
    EXPECT_EQ(storedPrices(false), expected);
}

// A test named on the test-name list and saved in the test editor stores the
// lines typed, with or without an END line, and no others.
TEST_F(CatalogueScreenTest, NewTestStoresTheTypedLinesWithOrWithoutEnd)
{
    const struct {
        const char *name;
        const char *code;
        QStringList lines;   // descriptions typed on lines 1.. ("" leaves a line empty)
        QStringList stored;
    } cases[] = {
        {"VITAMIN D3", "80", {"25-OH VITAMIN D", "REMARK"}, {"25-OH VITAMIN D", "REMARK"}},
        {"VITAMIN B12", "81", {"SERUM B12", "REMARK", "END"}, {"SERUM B12", "REMARK", "END"}},
        {"FERRITIN", "82", {"SERUM FERRITIN", "", "REMARK"}, {"SERUM FERRITIN", " ", "REMARK"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Named on the test-name list, on its end line.
        FRMTADD *list = openScreen<FRMTADD>();
        FlexGrid *g = list->MF3;
        int end = 1;
        while (g->textMatrix(end, 2) != QLatin1String("END"))
            ++end;
        g->setFocus();
        for (const auto &[col, text] : {std::pair<int, QString>{1, c.code}, {2, c.name}}) {
            g->setCurrentCell(end, col);
            typeText(g, text.left(1));
            typeText(list->TEXT2, text.mid(1));
            pressEnter(list->TEXT2);
        }
        list->Command1->click();
        flushEvents();
        ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
        list->closeScreen();
        flushEvents();

        // Completed in the test editor by keys.
        FRMTEJE *e = openEditor(c.name);
        EXPECT_EQ(e->TCODE->text(), c.code);
        for (const auto &[box, text] : std::vector<std::pair<QLineEdit *, QString>>{
                 {e->txtpr, "900"}, {e->TXTPR_CG, "800"}, {e->TXTPR_LAB, "0"}, {e->TXT_RPT_NM, "REPORT15"},
                 {e->txtrpty, "Value Based"}, {e->txt_test_place, "IN SIDE"}})
            box->setText(text);
        e->TXTTY->setText("Single");
        for (int i = 0; i < c.lines.size(); ++i) {
            if (!c.lines[i].isEmpty())
                typeCell(e, i + 1, 2, c.lines[i]);
        }
        saveByF10(e);
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
        EXPECT_FALSE(screens().isOpen<FRMTEJE>());

        QStringList stored;
        for (const auto &r : db::rows(db::File::Data, "SELECT DESCRIPTION FROM TSDT WHERE TEST_NAME = ? ORDER BY T_CODE",
                                      {c.name}))
            stored << db::text(r[0]);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(count("SELECT COUNT(*) FROM BNMK WHERE TEST_NAME = ? AND PRICE = 900 AND PRICE_LAB = 0", {c.name}), 1);
    }
}

// The test-name list has no price of its own: a save carries every test's
// stored price unchanged, and its number cell, the code, refuses to be left
// empty, blank or 0.
TEST_F(CatalogueScreenTest, NameListKeepsPricesAndRefusesABlankCode)
{
    const auto prices = [] {
        QStringList out;
        for (const auto &r : db::rows(db::File::Data, "SELECT TEST_NAME, PRICE FROM TNMK ORDER BY TEST_NAME"))
            out << db::text(r[0]) + "|" + db::text(r[1]);
        return out;
    };
    const QStringList before = prices();
    for (const QString &typed : {QStringLiteral(""), QStringLiteral("   "), QStringLiteral("0")}) {
        SCOPED_TRACE("\"" + typed.toStdString() + "\"");
        FRMTADD *s = saveNameListWithCode(typed);
        EXPECT_EQ(prices(), before);
        s->closeScreen();
        flushEvents();
    }
    FRMTADD *s = openScreen<FRMTADD>();
    s->MF3->setFocus();
    s->MF3->setCurrentCell(1, 3);
    typeText(s->MF3, "B");   // HAEMOGLOBIN's access key "H" becomes "HB"
    pressEnter(s->TEXT2);
    responder.clear();
    s->Command1->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK WHERE TEST_NAME = 'HAEMOGLOBIN' AND AKEY = 'HB'"), 1);
    EXPECT_EQ(prices(), before);
}

// A price in paise typed on the editor is stored to the paisa, shown so when
// the test is opened again, and billed at it.
TEST_F(CatalogueScreenTest, PriceInPaiseIsStoredAsTyped)
{
    for (const char *price : {"95.50", "0.29", "1.15", "100.07"}) {
        SCOPED_TRACE(price);
        FRMTEJE *e = openEditor("HAEMOGLOBIN");
        e->TXTPR_CG->setFocus();
        pressKey(e->TXTPR_CG, Qt::Key_A, Qt::ControlModifier);
        typeText(e->TXTPR_CG, price);
        responder.clear();
        pressEnter(e->TXTPR_CG);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
        EXPECT_EQ(focused(), e->TXTPR_LAB);
        saveByF10(e);
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
        EXPECT_FALSE(screens().isOpen<FRMTEJE>());
        const double stored =
            db::scalar(db::File::Data, "SELECT PRICE_CGS FROM BNMK WHERE TEST_NAME = 'HAEMOGLOBIN'").toDouble();
        EXPECT_EQ(std::llround(stored * 100), std::llround(QString(price).toDouble() * 100)) << stored;
        FRMTEJE *again = openEditor("HAEMOGLOBIN");
        EXPECT_DOUBLE_EQ(again->TXTPR_CG->text().toDouble(), QString(price).toDouble());
        EXPECT_EQ(again->txtpr->text(), "100");
        again->closeScreen();
        flushEvents();
    }

    // Finer than a paisa: refused, in the box on Enter and in a line's price
    // cell at the save, and nothing is stored.
    const QStringList before = storedPrices();
    FRMTEJE *e = openEditor("HAEMOGLOBIN");
    e->TXTPR_CG->setFocus();
    pressKey(e->TXTPR_CG, Qt::Key_A, Qt::ControlModifier);
    typeText(e->TXTPR_CG, "95.555");
    responder.clear();
    pressEnter(e->TXTPR_CG);
    EXPECT_EQ(responder.messages,
              QStringList{"RATE (CGS): \"95.555\": AN AMOUNT HAS AT MOST TWO DECIMALS (PAISE)"});
    EXPECT_EQ(focused(), e->TXTPR_CG);
    pressKey(e->TXTPR_CG, Qt::Key_A, Qt::ControlModifier);
    typeText(e->TXTPR_CG, "95.5");
    pressEnter(e->TXTPR_CG);
    typeCell(e, 1, 9, "10.005");
    saveByF10(e);
    flushEvents();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("LINE 1: PRICE (GEN): \""));   // the cell's 0, then what was typed
    EXPECT_TRUE(responder.messages[0].endsWith("10.005\": AN AMOUNT HAS AT MOST TWO DECIMALS (PAISE)"))
        << responder.messages[0].toStdString();
    EXPECT_TRUE(screens().isOpen<FRMTEJE>());
    EXPECT_EQ(storedPrices(), before);
}
