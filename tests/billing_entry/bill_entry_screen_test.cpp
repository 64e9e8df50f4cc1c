#include "billing/bill_edit_store.h"
#include "billing/bill_entry.h"
#include "billing/bill_save.h"
#include "layouts/output.h"
#include "data/db.h"
#include "data/passwords.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace billing;

namespace {

class BillEntryScreen : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        resetSettings();
        settings().D_COMP_NAME = "CITY LAB";
        // Only the rows of this fixture.
        for (const char *table : {"BNMK", "TNMK", "TMGP", "DNMK", "GN_MAST"})
            ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(table)));
        const char *ins = "INSERT INTO BNMK (TEST_NAME, TEST_CODE, PRICE, PRICE_CGS, PRICE_LAB, TS_CODE, GS_CODE, "
                          "TS_TYPE, T_CODE, DLINE, TEST_HEADING, TEST_GROUP, TEST_GROUP_CODE, DSHORT_DES, "
                          "TEST_PLACE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
        addTest(ins, {"BLOOD SUGAR", "BS01", 100, 90, 80, "5", "1", "Single", 5, 2, "BIOCHEMISTRY", "BIO", "3",
                      "BS", "IN SIDE"});
        addTest(ins, {"CBC", "CB01", 250, 200, 150, "7", "2", "Multi", 7, QVariant(), "HAEMATOLOGY", QVariant(),
                      QVariant(), "CBC", QVariant()});
        addTest(ins, {"HAEMOGRAM", "HG01", 80, 70, 60, "8", "2", "Single", 8, 1, "HAEMATOLOGY", "HAEM", "2", "HB",
                      "IN SIDE"});
        addTest(ins, {"VITAMIN D", "9001", 1200, 1000, 900, "9", "3", "Single", 9, 1, "SPECIAL", "SPL", "4", "VITD",
                      "OUTSIDE"});
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES (?,?,?)",
                             {"RAMESH", "Dr.", 10.5}));
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES (?,?,?)",
                             {"ABRAMS   ", "Prof.", QVariant()}));
        for (auto [name, code, sl] : {std::tuple{"Mr. ", "M", 1}, {"Mrs. ", "F", 2}, {"Ms. ", "F", 3}})
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO GN_MAST (GN_CODE, GN_NAME, GN_SL) VALUES (?,?,?)",
                                 {code, name, sl}));
    }
    void addTest(const char *sql, const QVariantList &values)
    {
        QString error;
        ASSERT_TRUE(db::exec(db::File::Data, sql, values, &error)) << error.toStdString();
    }

    FRMBILL *open() { return openScreen<FRMBILL>(); }

    // A bill of `name` for the test the letter `key` picks on the grid (c:
    // CBC, h: HAEMOGRAM), saved by PRINT with PRINT BILL answered No.
    void saveBillOf(FRMBILL *s, const char *name, const char *key)
    {
        s->txtname->setText(name);
        s->TXTSAMP->setText("GENERAL");
        typeText(s->grid->MF2, key);
        pressEnter(s->grid->TEXT2);
        responder.answer({false});   // PRINT BILL: No
        s->Command3->click();
        flushEvents();
    }

    static QStringList gridRow(FRMBILL *s, int r, int last = 4)
    {
        QStringList out;
        for (int c = 1; c <= last; ++c)
            out << s->grid->MF2->textMatrix(r, c);
        return out;
    }
};

} // namespace

TEST_F(BillEntryScreen, OpensWithGridListsAndNumbers)
{
    FRMBILL *s = open();
    FlexGrid *g = s->findChild<FlexGrid *>("MF2");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->rows(), 105);
    EXPECT_EQ(g->cols(), 16);
    EXPECT_EQ(g->textMatrix(1, 0), " 1");
    EXPECT_EQ(g->textMatrix(104, 0), " 104");
    EXPECT_EQ(g->textMatrix(0, 1), "TEST NAME");
    EXPECT_EQ(g->textMatrix(0, 13), "T_G_CODE");
    EXPECT_EQ(g->textMatrix(0, 14), "");
    EXPECT_EQ(s->txtkot->text(), "1");
    EXPECT_FALSE(s->txtkot->isEnabled());
    EXPECT_EQ(s->TXTREF->text(), "1");
    EXPECT_EQ(s->TXTRDT->date(), QDate::currentDate());
    EXPECT_EQ(s->DLIST->item(0)->text(), " SELF");
    EXPECT_EQ(s->DLIST->item(1)->text(), "ABRAMS");   // trailing blanks cut
    EXPECT_EQ(s->List4->item(0)->text(), " ");
    EXPECT_EQ(s->SAMPLIST->count(), 3);
    EXPECT_EQ(s->grid->List1->count(), 4);
    EXPECT_EQ(s->TXT_MSG->toPlainText(), "Hi ");
    EXPECT_EQ(s->LBL_MOB->text(), "Mobile No");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

// An operator bills one visit from the header to the part payment.
TEST_F(BillEntryScreen, OperatorBillsAVisit)
{
    settings().D_DIS_PER = 1;
    FRMBILL *s = open();
    FlexGrid *g = s->grid->MF2;

    // Header.
    pressEnter(s->TXTRDT);
    EXPECT_EQ(focused(), s->TXTREF);
    pressEnter(s->TXTREF);
    EXPECT_EQ(focused(), s->txtmob);
    typeText(s->txtmob, "9876543210");
    pressEnter(s->txtmob);
    EXPECT_EQ(focused(), s->TXTSAMP);
    pressEnter(s->TXTSAMP);
    EXPECT_EQ(s->TXTSAMP->text(), "GENERAL");
    EXPECT_EQ(focused(), s->txtmr);
    typeText(s->txtmr, "M");
    EXPECT_TRUE(s->List4->isVisible());
    s->List4->setCurrentRow(2);   // "Mrs. "
    pressEnter(s->List4);
    EXPECT_EQ(s->txtmr->text(), "Mrs. ");
    EXPECT_EQ(s->txtyfm->text(), "/F");
    EXPECT_EQ(pv().CUR_PAT_TITLE, "Mrs. ");
    typeText(s->txtname, "SITA");
    pressEnter(s->txtname);
    EXPECT_EQ(s->TXT_MSG->toPlainText(), "Hi SITA thanks for choosing CITY LAB your Lab Id/ Ref. No. 1 - ");
    typeText(s->txtage, "34");
    pressEnter(s->txtage);
    ASSERT_TRUE(s->List2->isVisible());
    pressEnter(s->List2);
    EXPECT_EQ(s->txtyfm->text(), "Yrs./F");
    pressEnter(s->txtyfm);
    EXPECT_EQ(pv().CUR_PAT_UNIT_SEX, "Yrs./F");
    EXPECT_EQ(focused(), s->TXTINV);

    // Doctor: "ram" first finds ABRAMS (contains), "rame" then RAMESH.
    typeText(s->TXTINV, "ram");
    EXPECT_EQ(s->DLIST->currentItem()->text(), "ABRAMS");
    typeText(s->TXTINV, "e");
    EXPECT_EQ(s->TXTINV->text(), "rame");
    EXPECT_EQ(s->DLIST->currentItem()->text(), "RAMESH");
    pressEnter(s->TXTINV);
    EXPECT_EQ(s->TXTINV->text(), "Dr. RAMESH");
    EXPECT_EQ(s->docPick->PICK_DR_NAME, "RAMESH");
    EXPECT_EQ(s->docPick->DR_CPER, 10);   // 10.5 to the even neighbour
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->col(), 1);

    // Test 1 by name through the name box: "aemo" found inside HAEMOGRAM.
    typeText(g, "h");
    ASSERT_TRUE(s->grid->TEXT2->isVisible());
    typeText(s->grid->TEXT2, "aemo");
    EXPECT_EQ(s->grid->TEXT2->text(), "haemo");
    EXPECT_EQ(s->grid->List1->currentItem()->text(), "HAEMOGRAM");
    pressEnter(s->grid->TEXT2);
    EXPECT_EQ(gridRow(s, 1), (QStringList{"HAEMOGRAM", "1", "80", "80"}));
    EXPECT_EQ(g->textMatrix(1, 9), "10");
    EXPECT_EQ(s->LBLTOT->text(), "80.00");
    EXPECT_EQ(g->row(), 1);

    // Test 2 from the list: type, Down into the list, choose, Enter.
    pressKey(g, Qt::Key_Down);
    ASSERT_EQ(g->row(), 2);
    typeText(g, "c");
    pressKey(s->grid->TEXT2, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), s->grid->List1);
    s->grid->List1->setCurrentRow(0);   // BLOOD SUGAR
    pressEnter(s->grid->List1);
    EXPECT_EQ(gridRow(s, 2), (QStringList{"BLOOD SUGAR", "1", "100", "100"}));
    EXPECT_EQ(s->LBLTOT->text(), "180.00");
    EXPECT_EQ(g->row(), 3);   // the list goes on to the next line

    // Test 3 by name.
    typeText(g, "c");
    typeText(s->grid->TEXT2, "b");
    pressEnter(s->grid->TEXT2);
    EXPECT_EQ(gridRow(s, 3), (QStringList{"CBC", "1", "250", "250"}));
    // Null columns: empty DLINE 0, group " ", group code "0", place " ".
    EXPECT_EQ(g->textMatrix(3, 10), "0");
    EXPECT_EQ(g->textMatrix(3, 12), " ");
    EXPECT_EQ(g->textMatrix(3, 13), "0");
    EXPECT_EQ(g->textMatrix(3, 15), " ");
    EXPECT_EQ(s->LBLTOT->text(), "430.00");

    // Test 4 by scanned code: keys that match no name are kept, Enter finds the code.
    pressKey(g, Qt::Key_Down);
    typeText(g, "9");
    typeText(s->grid->TEXT2, "001");
    EXPECT_EQ(s->grid->TEXT2->text(), "9001");
    pressEnter(s->grid->TEXT2);
    EXPECT_EQ(gridRow(s, 4), (QStringList{"VITAMIN D", "1", "1200", "1200"}));
    EXPECT_EQ(s->LBLTOT->text(), "1630.00");
    EXPECT_DOUBLE_EQ(s->grid->OUT_AMT, 1200);
    EXPECT_EQ(s->TXTINVD->text(), "HB,BS,CBC,VITD,");
    EXPECT_TRUE(s->TXT_MSG->toPlainText().endsWith(" - HB, BS, CBC, VITD"));

    // An unknown code is reported, nothing is written.
    pressKey(g, Qt::Key_Down);
    typeText(g, "7");
    typeText(s->grid->TEXT2, "777");
    pressEnter(s->grid->TEXT2);
    EXPECT_EQ(responder.messages.last(), "BARCODE NOT FOUND");
    EXPECT_EQ(g->textMatrix(5, 1), "");
    // The next scan starts afresh on the same line.
    EXPECT_FALSE(s->grid->TEXT2->isVisible());
    EXPECT_EQ(focused(), g);
    EXPECT_EQ(g->row(), 5);
    typeText(g, "1");
    EXPECT_EQ(s->grid->TEXT2->text(), "1");
    pressKey(s->grid->TEXT2, Qt::Key_Escape);

    // Delete line 2 (BLOOD SUGAR): lines below move up.
    g->setFocus();
    g->setCurrentCell(2, 1);
    pressF(g, 7);
    EXPECT_EQ(gridRow(s, 2), (QStringList{"CBC", "1", "250", "250"}));
    EXPECT_EQ(gridRow(s, 3), (QStringList{"VITAMIN D", "1", "1200", "1200"}));
    EXPECT_EQ(g->textMatrix(4, 1), "");
    EXPECT_EQ(s->LBLTOT->text(), "1530.00");
    EXPECT_EQ(s->grid->BILL_TOTAL, 1530);

    // F2 leads to the money boxes: 10 % discount, collection charge, part payment.
    pressF(g, 2);
    EXPECT_EQ(focused(), s->txtdisp);
    s->txtdisp->clear();
    typeText(s->txtdisp, "10");
    pressEnter(s->txtdisp);
    EXPECT_EQ(s->lbldisamt->text(), "153.00");
    EXPECT_EQ(s->LBLDISTOT->text(), "1377.00");
    EXPECT_EQ(s->lbldue->text(), "1377.00");
    EXPECT_EQ(focused(), s->TXTCOL_CH);
    s->TXTCOL_CH->clear();
    typeText(s->TXTCOL_CH, "50");
    pressEnter(s->TXTCOL_CH);
    EXPECT_EQ(s->LBLCOL_CH->text(), "50.00");
    EXPECT_EQ(s->LBLDISTOT->text(), "1427.00");
    EXPECT_TRUE(s->TXT_MSG->toPlainText().endsWith(" RS. 1427.00 You will get a message when the report is ready"));
    EXPECT_EQ(focused(), s->txtpay);
    // The discount corrected and the charge box passed again: the message
    // holds one amount sentence, with the corrected net.
    s->txtdisp->setFocus();
    s->txtdisp->clear();
    typeText(s->txtdisp, "12.5");
    pressEnter(s->txtdisp);
    EXPECT_EQ(s->LBLDISTOT->text(), "1388.75");
    pressEnter(s->TXTCOL_CH);
    EXPECT_EQ(s->TXT_MSG->toPlainText().count("You will get a message"), 1) << s->TXT_MSG->toPlainText().toStdString();
    EXPECT_TRUE(s->TXT_MSG->toPlainText().endsWith(" RS. 1388.75 You will get a message when the report is ready"));
    s->txtdisp->setFocus();
    s->txtdisp->clear();
    typeText(s->txtdisp, "10");
    pressEnter(s->txtdisp);
    pressEnter(s->TXTCOL_CH);
    EXPECT_TRUE(s->TXT_MSG->toPlainText().endsWith(" RS. 1427.00 You will get a message when the report is ready"));
    EXPECT_EQ(s->TXT_MSG->toPlainText().count("You will get a message"), 1);
    EXPECT_EQ(focused(), s->txtpay);
    s->txtpay->clear();
    typeText(s->txtpay, "1000");
    pressEnter(s->txtpay);
    EXPECT_EQ(s->lbldue->text(), "427.00");
    EXPECT_EQ(s->lblrefund->text(), "");
    EXPECT_EQ(focused(), s->Command6);

    // A discount above 100 % is refused and changes nothing.
    s->txtdisp->setText("150");
    pressEnter(s->txtdisp);
    EXPECT_EQ(responder.messages.last(), "DISCOUNT CANNOT BE MORE THAN 100 %");
    EXPECT_EQ(s->txtdisp->text(), "150");
    EXPECT_EQ(s->LBLDISTOT->text(), "1427.00");
    EXPECT_EQ(focused(), s->txtdisp);
}

TEST_F(BillEntryScreen, UnknownPatientTypeGivesRateZeroWithAMessage)
{
    FRMBILL *s = open();
    s->COL_CENTER_TEXT = "WALK IN";
    s->TXTSAMP->setText("WALK IN");
    typeText(s->grid->MF2, "c");
    pressEnter(s->grid->TEXT2);
    EXPECT_EQ(gridRow(s, 1), (QStringList{"CBC", "1", "0", "0"}));
    ASSERT_FALSE(responder.messages.isEmpty());
    EXPECT_TRUE(responder.messages.last().contains("RATE IS 0"));
    // The zero line does not stop the total of the next one.
    s->TXTSAMP->setText("CGS");
    pressKey(s->grid->MF2, Qt::Key_Down);
    typeText(s->grid->MF2, "h");
    pressEnter(s->grid->TEXT2);
    EXPECT_EQ(gridRow(s, 2), (QStringList{"HAEMOGRAM", "1", "70", "70"}));
    EXPECT_EQ(s->LBLTOT->text(), "70.00");
}

TEST_F(BillEntryScreen, RowCheckRefusesATestBelowAGap)
{
    FRMBILL *s = open();
    FlexGrid *g = s->grid->MF2;
    g->setFocus();
    g->setCurrentCell(3, 1);
    typeText(g, "c");
    EXPECT_EQ(responder.messages.last(), "INVALID SL.NO1");
    EXPECT_EQ(g->row(), 2);
    EXPECT_FALSE(s->grid->TEXT2->isVisible());
}

TEST_F(BillEntryScreen, F2MarksTheCollectionCentreUntilItsTextChanges)
{
    FRMBILL *s = open();
    auto base = [s] { return s->TXT_SALES_PER->palette().color(QPalette::Base); };
    FlexGrid *g = s->grid->MF2;
    g->setFocus();
    g->setCurrentCell(1, 1);
    pressF(g, 2);
    EXPECT_EQ(base(), QColor(255, 100, 100));
    EXPECT_EQ(focused(), s->txtdisp);
    // Its text changed while another box has the focus: white again.
    s->TXT_SALES_PER->setText(" ");
    EXPECT_EQ(base(), QColor(Qt::white));
}

TEST_F(BillEntryScreen, EscAsksAndNoKeepsTheBill)
{
    FRMBILL *s = open();
    s->DLIST->show();
    s->grid->List1->show();
    responder.answer({false});
    pressEsc(s->TXTRDT);
    EXPECT_EQ(responder.questions.last(), "DO WANT TO QUIT ");
    EXPECT_FALSE(s->DLIST->isVisible());
    EXPECT_TRUE(s->grid->List1->isVisible());
    EXPECT_TRUE(screens().isOpen<FRMBILL>());
}

TEST_F(BillEntryScreen, BillNumberUnlock)
{
    // No stored password: nothing unlocks.
    FRMBILL *s = open();
    pressKey(s->txtname, Qt::Key_F10);
    EXPECT_TRUE(s->Frame1->isVisible());
    pressEnter(s->TXTPASS);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_EQ(responder.messages.last(), "YOUR ARE NOT AUTHORISED");
    EXPECT_FALSE(s->txtkot->isEnabled());

    // The hashed password unlocks.
    pv().DPASS = hashPassword("open");
    typeText(s->TXTPASS, "open");
    pressEnter(s->TXTPASS);
    EXPECT_TRUE(s->txtkot->isEnabled());
    EXPECT_FALSE(s->Frame1->isVisible());
}

TEST_F(BillEntryScreen, UpArrowUnlocksOnlyForTheLoggedInAdministrator)
{
    FRMBILL *s = open();
    pv().ADM_USER_TYPE = "ADM";   // an unverified name is not enough
    logInAs("SADM");
    pressKey(s->TXTRDT, Qt::Key_Up);
    EXPECT_FALSE(s->txtkot->isEnabled());
    logInAs("ADM");
    pressKey(s->TXTRDT, Qt::Key_Up);
    EXPECT_TRUE(s->txtkot->isEnabled());
}

TEST_F(BillEntryScreen, TitleShortcutWritesTheSexMarkerByGroup)
{
    FRMBILL *s = open();
    for (auto [title, marker] : {std::pair{"Mr. ", "/M"}, {"Mrs. ", "/F"}, {"Baby ", "/F"}, {"Ms. ", "/F"}}) {
        s->txtyfm->setText("Yrs./M");
        s->txtmr->setText(title);
        pressEnter(s->txtmr);
        EXPECT_EQ(s->txtyfm->text(), QString("Yrs.") + marker) << title;
    }
}

TEST_F(BillEntryScreen, PrintWithAnInvalidDateSavesNothing)
{
    FRMBILL *s = open();
    s->TXTRDT->setText("31/02/2024");
    s->Command3->click();
    EXPECT_EQ(responder.messages.last(), "DATE IS NOT CORRECT");
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM SALES").toInt(), 0);
}

TEST_F(BillEntryScreen, NewBillResetsDoctorCutPercentAndSalesPerson)
{
    FRMBILL *s = open();
    typeText(s->TXTINV, "rame");
    pressEnter(s->TXTINV);
    ASSERT_EQ(s->docPick->DR_CPER, 10);
    s->docPick->SALES_PER_TEXT = "Prof. ABRAMS";
    s->CLEAR_FIELDS();
    EXPECT_EQ(s->docPick->DR_CPER, 0);
    EXPECT_EQ(s->TXTINV->text(), "");
    EXPECT_EQ(s->TXT_SALES_PER->text(), "");
    // SELF gives no cut percent either.
    s->TXTINV->setFocus();
    s->DLIST->setCurrentRow(0);
    pressEnter(s->DLIST);
    EXPECT_EQ(s->TXTINV->text(), " SELF");
    EXPECT_EQ(s->docPick->DR_CPER, 0);
}

TEST_F(BillEntryScreen, LoadLeavesTheMoneyBoxesEmpty)
{
    FRMBILL *s = open();
    for (QLineEdit *b : {s->LBLTOT, s->txtdisp, s->txtpay})
        EXPECT_EQ(b->text(), "") << b->objectName().toStdString();
    EXPECT_EQ(focused(), s->TXTRDT);
}

// Esc in the title and unit-and-sex boxes asks first; staying opens the list.
TEST_F(BillEntryScreen, EscInTitleAndUnitAsksThenOpensTheList)
{
    FRMBILL *s = open();
    for (auto [box, list] : {std::pair<QLineEdit *, QListWidget *>{s->txtmr, s->List4}, {s->txtyfm, s->List2}}) {
        box->setFocus();
        const qsizetype asked = responder.questions.size();
        responder.answer({false});
        pressEsc(box);
        ASSERT_EQ(responder.questions.size(), asked + 1) << box->objectName().toStdString();
        EXPECT_EQ(responder.questions.last(), "DO WANT TO QUIT ");
        EXPECT_TRUE(list->isVisible()) << box->objectName().toStdString();
        EXPECT_EQ(focused(), list);
    }
    // Up in the unit list goes back to the box from any entry.
    s->List2->setCurrentRow(2);
    pressKey(s->List2, Qt::Key_Up);
    EXPECT_EQ(focused(), s->txtyfm);
}

TEST_F(BillEntryScreen, EscInTheSalesPersonBoxIsNoQuitQuestion)
{
    FRMBILL *s = open();
    s->TXT_SALES_PER->setFocus();
    pressEsc(s->TXT_SALES_PER);
    EXPECT_TRUE(responder.questions.isEmpty());
    EXPECT_TRUE(screens().isOpen<FRMBILL>());
    EXPECT_EQ(s->TXT_SALES_PER->text(), "");
}

// With TGP 1 the group list follows a doctor taken from the pick list, not one
// looked up from the doctor box.
TEST_F(BillEntryScreen, GroupListFollowsADoctorTakenFromTheList)
{
    settings().TGP = 1;
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO TMGP (TEST_GROUP) VALUES (?)", {"HAEM"}));
    FRMBILL *s = open();
    s->TXTINV->setFocus();
    typeText(s->TXTINV, "rame");
    pressEnter(s->TXTINV);
    EXPECT_EQ(focused(), s->grid->MF2);
    EXPECT_FALSE(s->List6->isVisible());

    s->CLEAR_FIELDS();
    s->TXTINV->setFocus();
    pressKey(s->TXTINV, Qt::Key_Down);
    ASSERT_EQ(focused(), s->DLIST);
    s->DLIST->setCurrentRow(2);   // RAMESH
    pressEnter(s->DLIST);
    EXPECT_EQ(s->TXTINV->text(), "Dr. RAMESH");
    EXPECT_TRUE(s->List6->isVisible());
    EXPECT_EQ(s->List6->currentRow(), 0);
    EXPECT_EQ(focused(), s->grid->MF2);
}

// Leaving the reference number by Tab checks it as Enter does.
TEST_F(BillEntryScreen, LeavingTheReferenceNumberChecksIt)
{
    FRMBILL *s = open();
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO SALES (BILL_NO, BILL_DT, DREF, ITEM) VALUES (?,?,?,?)",
                         {"7", db::isoDate(QDate::currentDate()), "5", "CBC"}));
    s->TXTREF->setFocus();
    s->TXTREF->setText("5");
    pressTab(s->TXTREF);
    flushEvents();
    ASSERT_FALSE(responder.messages.isEmpty());
    EXPECT_EQ(responder.messages.last(), "REF NO ALREADY EXSIST PLEASE ENTER ANOTHER REF NO");
    EXPECT_EQ(focused(), s->TXTREF);
}

// The day's last bill deleted while a report saved under its reference is
// kept: the reference the screen proposes is one its Enter accepts, and the
// next bill is saved under it without a word, with references restarting
// every day or running on over the days.
TEST_F(BillEntryScreen, ProposesAReferenceItsCheckAccepts)
{
    const struct {
        const char *what;
        QStringList reports;   // rows saved under a reference today
        int D_REF_DT;
        const char *proposed;
    } cases[] = {
        {"a descriptive report under the deleted bill's reference",
         {"INSERT INTO PERG_DT (REF_NO, REC_DT, P_NAME, PAD, S_CODE, TEST_V) VALUES (2, ?, 'GOPAL IYER', 'FNAC', 1, "
          "'BENIGN')"},
         1, "3"},
        {"a histopathology report under it, references running on over the days",
         {"INSERT INTO PERH_DT (REF_NO, REC_DT, P_NAME, PAD, S_CODE, TEST_V) VALUES (2, ?, 'GOPAL IYER', "
          "'HISTOPATH', 1, 'LUMP')"},
         0, "3"},
        {"reports under it and under the next reference",
         {"INSERT INTO PERG_DT (REF_NO, REC_DT, P_NAME, PAD, S_CODE, TEST_V) VALUES (2, ?, 'GOPAL IYER', 'FNAC', 1, "
          "'BENIGN')",
          "INSERT INTO PERH_DT (REF_NO, REC_DT, P_NAME, PAD, S_CODE, TEST_V) VALUES (3, ?, 'OLD PATIENT', "
          "'HISTOPATH', 1, 'LUMP')"},
         1, "4"},
    };
    const QString today = db::isoDate(QDate::currentDate());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *table : {"SALES", "DSALE", "PERG_DT", "PERH_DT"})
            ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(table)));
        settings().D_REF_DT = c.D_REF_DT;
        FRMBILL *s = open();
        for (const char *name : {"SITA", "GOPAL IYER"})
            saveBillOf(s, name, "h");
        ASSERT_EQ(storedRows("SELECT DREF FROM DSALE WHERE NAME = 'GOPAL IYER'"), QStringList{"2"});
        for (const QString &sql : c.reports)
            ASSERT_TRUE(db::exec(db::File::Data, sql, {today})) << sql.toStdString();
        QString why;
        ASSERT_EQ(deleteBill(loadBillByNumber(2).bill, &why), 1) << why.toStdString();
        s->closeScreen();
        flushEvents();

        responder.clear();
        s = open();
        EXPECT_EQ(s->TXTREF->text(), QString::fromLatin1(c.proposed));
        s->TXTREF->setFocus();
        pressEnter(s->TXTREF);
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(focused(), s->txtmob);
        saveBillOf(s, "RAVI", "h");
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(storedRows("SELECT DREF FROM DSALE WHERE NAME = 'RAVI'"), QStringList{c.proposed});
        s->closeScreen();
        flushEvents();
    }
}

// QUIT acts as soon as it takes the focus, by Tab or by the mouse, and on a
// click that arrives without the focus (assistive technology): the screen
// closes and the utilities list opens, once.
TEST_F(BillEntryScreen, QuitOpensTheUtilitiesList)
{
    int shown = 0;
    const auto saved = FRMBILL::showUtilities;
    FRMBILL::showUtilities = [&shown] { ++shown; };
    enum Way { ByTab, ByMouse, ClickAlone };
    for (Way way : {ByTab, ByMouse, ClickAlone}) {
        FRMBILL *s = open();
        if (way == ByMouse) {
            // A mouse press gives the focus before the click arrives.
            s->Command2->setFocus(Qt::MouseFocusReason);
            s->Command2->click();
        } else if (way == ClickAlone) {
            s->txtname->setFocus();
            s->Command2->click();
            EXPECT_EQ(s->txtname->text(), "");   // nothing typed went anywhere
        } else {
            s->Command3->setFocus();
            responder.answer({true});
            pressTab(s->Command3);
        }
        flushEvents();
        EXPECT_FALSE(screens().isOpen<FRMBILL>()) << way;
        EXPECT_EQ(shown, way + 1) << way;
    }
    // Only the way by Tab asked first.
    EXPECT_EQ(responder.questions, QStringList{"DO WANT TO QUIT "});
    FRMBILL::showUtilities = saved;
}

// QUIT reached by Shift+Tab from the doctor's box asks first; No keeps the
// half-typed bill and the focus goes on past QUIT.
TEST_F(BillEntryScreen, QuitReachedByKeysAsksFirst)
{
    int shown = 0;
    const auto saved = FRMBILL::showUtilities;
    FRMBILL::showUtilities = [&shown] { ++shown; };
    FRMBILL *s = open();
    s->txtname->setText("LAKSHMI DEVI");
    s->TXTINV->setFocus();
    responder.answer({false});
    pressKey(s->TXTINV, Qt::Key_Backtab, Qt::ShiftModifier);
    flushEvents();
    EXPECT_EQ(responder.questions, QStringList{"DO WANT TO QUIT "});
    // A bare Enter on it keeps the bill: No is its default.
    EXPECT_EQ(responder.defaultNoQuestions, QStringList{"DO WANT TO QUIT "});
    ASSERT_TRUE(screens().isOpen<FRMBILL>());
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(s->txtname->text(), "LAKSHMI DEVI");
    EXPECT_NE(focused(), s->Command2);
    EXPECT_NE(focused(), s->TXTINV);
    FRMBILL::showUtilities = saved;
}

// Every title of the shortcut, and a title of the title list by its code.
TEST_F(BillEntryScreen, EveryTitleOfTheShortcut)
{
    FRMBILL *s = open();
    for (auto [title, marker] : {std::pair{"Mr. ", "/M"}, {"Master", "/M"}, {"Md. ", "/M"}, {"Mrs. ", "/F"},
                                 {"Miss ", "/F"}, {"Baby ", "/F"}, {"Ms. ", "/F"}}) {
        s->txtyfm->setText("Months/X");
        s->txtmr->setFocus();
        s->txtmr->setText(title);
        pressEnter(s->txtmr);
        EXPECT_EQ(s->txtyfm->text(), QString("Months") + marker) << title;
        EXPECT_EQ(focused(), s->txtname) << title;
    }
    // A title of no group leaves the unit and sex as they are.
    s->txtyfm->setText("Yrs./M");
    s->txtmr->setText("Dr. ");
    pressEnter(s->txtmr);
    EXPECT_EQ(s->txtyfm->text(), "Yrs./M");
}

// A UHID already stored is refused where it is typed.
TEST_F(BillEntryScreen, UhidAlreadyStoredIsRefused)
{
    settings().D_OTH_FLD_RPT = 1;
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO SALES (BILL_NO, DUHID, ITEM) VALUES (?,?,?)", {9, "UH9", "CBC"}));
    FRMBILL *s = open();
    ASSERT_TRUE(s->TXTUHID->isVisible());
    s->TXTUHID->setFocus();
    s->TXTUHID->setText("UH9");
    pressEnter(s->TXTUHID);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_EQ(responder.messages[0], "BARCODE IS ALREADY EXSIST");
    EXPECT_EQ(focused(), s->TXTUHID);
    s->TXTUHID->setText("UH10");
    pressEnter(s->TXTUHID);
    EXPECT_EQ(responder.messages.size(), 1);
    EXPECT_EQ(focused(), s->TXTINV);
}

// A sales person taken from the list: with D_P_P 1 the money boxes read 0 and
// PRINT PREVIEW takes the focus; with D_P_P 0 the discount box does.
TEST_F(BillEntryScreen, SalesPersonFromTheListJumpsByTheSetting)
{
    for (int dpp : {0, 1}) {
        settings().D_P_P = dpp;
        FRMBILL *s = open();
        s->TXTSAMP->setText("GENERAL");
        typeText(s->grid->MF2, "c");
        pressEnter(s->grid->TEXT2);
        s->txtdisp->setText("5");
        s->txtpay->setText("50");
        s->TXT_SALES_PER->setFocus();
        typeText(s->TXT_SALES_PER, "rame");
        ASSERT_TRUE(s->DLIST->isVisible()) << dpp;
        pressEnter(s->DLIST);
        EXPECT_EQ(s->TXT_SALES_PER->text(), "Dr. RAMESH") << dpp;
        if (dpp == 1) {
            EXPECT_EQ(focused(), s->Command6);
            for (QLineEdit *b : {s->txtdisp, s->TXTCOL_CH, s->txtpay})
                EXPECT_EQ(b->text(), "0") << b->objectName().toStdString();
            EXPECT_EQ(s->LBLDISTOT->text(), "250.00");
            EXPECT_EQ(s->lbldue->text(), "250.00");
        } else {
            EXPECT_EQ(focused(), s->txtdisp);
            EXPECT_EQ(s->txtpay->text(), "50");
        }
        s->closeScreen();
        flushEvents();
    }
}

// Enter in the sales-person box saves and offers the bill on the bill layout;
// no slips are offered on this road. The next bill then shows its due afresh.
TEST_F(BillEntryScreen, SalesPersonEnterSavesAndPrintsThenDueAfterReset)
{
    QTemporaryDir pdf;
    rpt::setPrintToPdfFolder(pdf.path());
    settings().D_REQ_P = 1;
    FRMBILL *s = open();
    s->txtname->setText("ROUTE");
    s->TXTSAMP->setText("GENERAL");
    typeText(s->grid->MF2, "c");
    pressEnter(s->grid->TEXT2);
    pressF(s->grid->MF2, 2);
    pressEnter(s->txtdisp);
    pressEnter(s->TXTCOL_CH);
    s->txtpay->setText("100");
    pressEnter(s->txtpay);
    ASSERT_EQ(s->lbldue->text(), "150.00");
    responder.answer({true});
    s->TXT_SALES_PER->setFocus();
    pressEnter(s->TXT_SALES_PER);
    flushEvents();
    EXPECT_EQ(responder.questions, QStringList{"PRINT BILL"});
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT DUES FROM DSALE WHERE BILL_NO = 1").toDouble(), 150);
    EXPECT_EQ(db::text(readBack::scalar(db::File::Data, "SELECT DISTINCT D_SALES_PER FROM SALES WHERE BILL_NO = 1")),
              " SELF");
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    EXPECT_TRUE(rpt::printedPdfFiles()[0].contains("RPTBILL-"));
    EXPECT_EQ(s->txtkot->text(), "2");

    // The next bill: nothing paid, the due is the net as a whole number.
    EXPECT_EQ(s->lbldue->text(), "");
    EXPECT_EQ(s->txtpay->text(), "0");
    s->txtname->setText("NEXT");
    s->TXTSAMP->setText("GENERAL");
    typeText(s->grid->MF2, "h");
    pressEnter(s->grid->TEXT2);
    pressF(s->grid->MF2, 2);
    pressEnter(s->txtdisp);
    pressEnter(s->TXTCOL_CH);
    pressEnter(s->txtpay);
    EXPECT_EQ(s->LBLDISTOT->text(), "80.00");
    EXPECT_EQ(s->lbldue->text(), "80.00");
    EXPECT_EQ(s->lblrefund->text(), "");
    rpt::setPrintToPdfFolder({});
}

// Quantity x rate + 0.1 rounded: a product ending in .5 goes up.
TEST_F(BillEntryScreen, QuantityTimesRateEndingInAHalf)
{
    FRMBILL *s = open();
    FlexGrid *g = s->grid->MF2;
    s->TXTSAMP->setText("GENERAL");
    typeText(g, "c");
    pressEnter(s->grid->TEXT2);
    struct Case {
        const char *qty, *rate, *amount;
    };
    for (const Case &c : {Case{"0.5", "81", "41"}, Case{"1.5", "33", "50"}, Case{"2.5", "80", "200"}}) {
        for (auto [col, text] : {std::pair{3, c.rate}, std::pair{2, c.qty}}) {
            g->setFocus();
            g->setCurrentCell(1, col);
            typeText(g, QString(text).left(1));
            typeText(s->grid->TEXT2, QString(text).mid(1));
            pressEnter(s->grid->TEXT2);
        }
        EXPECT_EQ(g->textMatrix(1, 4), c.amount) << c.qty << " x " << c.rate;
        EXPECT_EQ(s->LBLTOT->text(), QString(c.amount) + ".00") << c.qty << " x " << c.rate;
    }
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

// A saved bill leaves nothing of its patient for the next one: no title, age,
// unit and sex, nor investigation list; the bill date stays.
TEST_F(BillEntryScreen, NextBillStartsWithoutTheLastPatient)
{
    FRMBILL *s = open();
    const QString date = s->TXTRDT->text();
    s->TXTSAMP->setText("GENERAL");
    s->txtmr->setFocus();
    typeText(s->txtmr, "M");
    s->List4->setCurrentRow(2);   // "Mrs. "
    pressEnter(s->List4);
    typeText(s->txtname, "SITA");
    pressEnter(s->txtname);
    typeText(s->txtage, "34");
    pressEnter(s->txtage);
    pressEnter(s->List2);
    ASSERT_EQ(s->txtyfm->text(), "Yrs./F");
    typeText(s->grid->MF2, "h");
    pressEnter(s->grid->TEXT2);
    ASSERT_EQ(s->TXTINVD->text(), "HB,");
    responder.answer({false});   // PRINT BILL: No
    s->Command3->click();
    flushEvents();
    ASSERT_EQ(s->txtkot->text(), "2");

    for (QLineEdit *box : {s->txtmr, s->txtname, s->txtage, s->txtyfm, s->TXTINVD})
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
    EXPECT_FALSE(s->List4->isVisible());
    EXPECT_EQ(s->TXTRDT->text(), date);

    // The next patient, typed without a title, is stored without one.
    saveBillOf(s, "RAVI", "c");
    EXPECT_EQ(db::text(readBack::scalar(db::File::Data, "SELECT S_NAME FROM SALES WHERE BILL_NO = 2")).trimmed(), "");
    EXPECT_EQ(db::text(readBack::scalar(db::File::Data, "SELECT SEX FROM SALES WHERE BILL_NO = 2")).trimmed(), "");
}

// Typing a title in the title box selects it in the list; Enter takes it.
TEST_F(BillEntryScreen, TypedTitleIsTakenByEnter)
{
    FRMBILL *s = open();
    for (auto [typed, title, sex] : {std::tuple{"Mrs.", "Mrs. ", "/F"}, {"mr", "Mr. ", "/M"}, {"Ms", "Ms. ", "/F"},
                                     {"Mx", "Mr. ", "/M"}}) {
        s->txtmr->clear();
        s->txtyfm->clear();
        s->txtmr->setFocus();
        typeIntoFocus(typed);
        ASSERT_EQ(focused(), s->List4) << typed;
        enterOnFocus();
        EXPECT_EQ(s->txtmr->text(), title) << typed;
        EXPECT_EQ(s->txtyfm->text(), sex) << typed;
        EXPECT_EQ(focused(), s->txtname) << typed;
    }
}
