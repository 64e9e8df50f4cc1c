// The bill modify and bill delete screens as the older bill screen: their
// lists, captions, end-of-tests row, and the modify screen's print.
#include "billing_save/billing_fixture.h"

#include "billing/bill_delete.h"
#include "billing/bill_modify.h"
#include "common/screens.h"
#include "layouts/output.h"
#include "support/keys.h"

#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

using namespace billing;

namespace {

QStringList entries(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

class OlderBillScreens : public BillPdfTest {
protected:
    void SetUp() override
    {
        BillPdfTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *centre : {"DOWNTOWN  ", "CITY LAB", "CLINIC ONE"})
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO SAMPS (UN_NO, UN_NAME) VALUES (1, ?)", {centre}));
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO GN_MAST (GN_NAME, GN_CODE, GN_SL) VALUES ('Dr. ', 'M', 1)"));
    }

    // What both screens show when they open, and how a title sets the sex mark.
    template <class S> void checkOpened(const char *refCaption)
    {
        S *s = openScreen<S>();
        EXPECT_EQ(focused(), s->TXTREF);
        EXPECT_EQ(entries(s->List4),
                  (QStringList{" ", "Mr. ", "Mrs. ", "Miss ", "Md. ", "Baby ", "Master "}));
        const struct {
            const char *label, *caption;
        } captions[] = {{"Label16", "Sample From"}, {"Label4", "BILL NO."}, {"LBL_DT", "DATE"},
                        {"Label17", refCaption}};
        EXPECT_EQ(entries(s->SAMPLIST), (QStringList{" ", "CITY LAB", "CLINIC ONE", "DOWNTOWN"}));
        for (const auto &c : captions)
            EXPECT_EQ(child<QLabel>(s, c.label)->text(), c.caption) << c.label;
        for (const char *hidden : {"TXTCOL_CH", "LBLCOL_CH", "Label27", "txtmob", "TXTMDT", "TXTGP", "TXTINVD",
                                   "TXT_SALES_PER"})
            EXPECT_FALSE(child<QWidget>(s, hidden)->isVisible()) << hidden;

        const struct {
            int entry;
            const char *mark;
        } titles[] = {{1, "/M"}, {2, "/F"}, {3, "/F"}, {4, "/M"}, {5, "/F"}, {6, "/M"}, {0, "/M"}};
        for (const auto &t : titles) {
            s->txtmr->setFocus();
            typeText(s->txtmr, "x");   // any key opens the title list
            ASSERT_TRUE(s->List4->isVisible());
            s->List4->setCurrentRow(t.entry);
            pressEnter(s->List4);
            EXPECT_EQ(s->txtmr->text(), s->List4->item(t.entry)->text());
            EXPECT_EQ(s->txtyfm->text(), t.mark) << t.entry;   // the blank title leaves the mark
            EXPECT_EQ(focused(), s->txtname);
        }
        s->txtmr->setText("Dr. ");   // a title of the title master is no title here
        s->txtyfm->setText("/F");
        s->txtmr->setFocus();
        pressEnter(s->txtmr);
        EXPECT_EQ(s->txtyfm->text(), "/F");
        s->closeScreen();
    }

};

TEST_F(OlderBillScreens, ListsCaptionsAndTitles)
{
    checkOpened<FRMBILLE>("Ref. No.");
    checkOpened<FRMBILLD>("Ref No.");
}

// The delete screen's look-up ends the lines with the end-of-tests row;
// a click from its date box into another box stays there.
TEST_F(OlderBillScreens, DeleteLookUpWritesTheEndOfTestsRow)
{
    BillDraft d = newBill();
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    FRMBILLD *s = openScreen<FRMBILLD>();
    s->TXTREF->setText("1");
    pressEnter(s->TXTREF);
    ASSERT_TRUE(s->hasBill());
    EXPECT_EQ(s->grid->MF2->textMatrix(2, 1), "ERYTHROCYTE SEDIMENTATION RATE");
    EXPECT_EQ(s->grid->MF2->textMatrix(3, 1), "NO");
    EXPECT_EQ(s->grid->MF2->textMatrix(4, 1), "");

    s->TXTRDT->setFocus();
    s->txtname->setFocus(Qt::MouseFocusReason);
    flushEvents();
    EXPECT_EQ(focused(), s->txtname);
}

// Enter in the catalogue test list narrows the test list to that test's
// billable lines and puts the cursor on line 1; a catalogue test gone since
// the screen opened is told.
TEST_F(OlderBillScreens, CatalogueTestNarrowsTheTestList)
{
    const char *ins = "INSERT INTO BNMK (TEST_NAME, TEST_CODE, PRICE, TS_CODE, GS_CODE, TS_TYPE, T_CODE) "
                      "VALUES (?,?,?,?,?,?,?)";
    for (const char *name : {"QLIPID B", "QLIPID A"})
        ASSERT_TRUE(db::exec(db::File::Data, ins, {name, name, 50, "9901", "1", "Multi", 9901}));
    for (const auto &[name, code] : {std::pair{"QLIPID PANEL", 9901}, std::pair{"QEMPTY PANEL", 9902},
                                     std::pair{"QGONE PANEL", 9903}})
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO TNMK (TEST_NAME, T_CODE) VALUES (?, ?)", {name, code}));
    FRMBILLE *s = openScreen<FRMBILLE>();
    ASSERT_TRUE(s->List5->isVisible());
    ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM TNMK WHERE TEST_NAME = 'QGONE PANEL'"));
    auto pick = [&](const char *name) {
        const auto found = s->List5->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        s->List5->setCurrentItem(found[0]);
        s->List5->setFocus();
        pressEnter(s->List5);
    };
    responder.clear();
    pick("QLIPID PANEL");
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_EQ(entries(s->grid->List1), (QStringList{"QLIPID A", "QLIPID B"}));
    EXPECT_EQ(focused(), s->grid->MF2);
    EXPECT_EQ(s->grid->MF2->row(), 1);
    EXPECT_EQ(s->grid->MF2->col(), 1);
    pick("QGONE PANEL");
    EXPECT_EQ(responder.messages, QStringList{"NO TEST FOUND FOR THIS GROUP"});
    EXPECT_EQ(entries(s->grid->List1), (QStringList{"QLIPID A", "QLIPID B"}));
    responder.clear();
    pick("QEMPTY PANEL");
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_EQ(s->grid->List1->count(), 0);
}

// The end-of-tests row on the modify screen: Enter on it goes to the total
// box, a letter starts a test over it.
TEST_F(OlderBillScreens, EndOfTestsRowKeys)
{
    BillDraft d = newBill();
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    auto onNo = [&](FRMBILLE *s, int key, const QString &text) {
        s->TXTREF->setFocus();
        s->TXTREF->setText("1");
        pressEnter(s->TXTREF);
        FlexGrid *g = s->grid->MF2;
        EXPECT_EQ(g->textMatrix(3, 1), "NO");
        g->setFocus();
        g->setCurrentCell(3, 1);
        if (key)
            pressKey(g, key);
        else
            typeText(g, text);
        return focused();
    };
    FRMBILLE *m = openScreen<FRMBILLE>();
    EXPECT_EQ(onNo(m, Qt::Key_Return, {}), m->LBLTOT);
    EXPECT_EQ(onNo(m, 0, "e"), m->grid->TEXT2);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

// On the end-of-tests row the key that hands over to the total box does
// nothing more in the grid: the cell stays on "NO" and no editor opens. The
// modify screen hands over on Enter only, the delete screen on any key.
TEST_F(OlderBillScreens, EndOfTestsRowHandsOverAndStays)
{
    BillDraft d = newBill();
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    const struct {
        bool deleteScreen;
        int key;
        const char *text;
        bool toTotal;
    } cases[] = {
        {false, Qt::Key_Return, "", true},
        {false, 0, "e", false},
        {true, Qt::Key_Return, "", true},
        {true, 0, "e", true},
        {true, 0, "7", true},
        {true, Qt::Key_Backspace, "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.deleteScreen ? "delete " : "modify ") + (c.key ? "key" : c.text));
        BillScreen *s = c.deleteScreen ? static_cast<BillScreen *>(openScreen<FRMBILLD>())
                                       : static_cast<BillScreen *>(openScreen<FRMBILLE>());
        responder.clear();
        s->TXTREF->setFocus();
        s->TXTREF->setText("1");
        pressEnter(s->TXTREF);
        FlexGrid *g = s->grid->MF2;
        ASSERT_EQ(g->textMatrix(3, 1), "NO");
        g->setFocus();
        g->setCurrentCell(3, 1);
        if (c.key)
            pressKey(g, c.key);
        else
            typeText(g, c.text);
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        if (c.toTotal) {
            EXPECT_EQ(focused(), s->LBLTOT);
            EXPECT_EQ(g->row(), 3);
            EXPECT_EQ(g->col(), 1);
            EXPECT_FALSE(s->grid->TEXT2->isVisible());
            EXPECT_FALSE(s->grid->List1->isVisible());
            EXPECT_EQ(g->textMatrix(3, 1), "NO");
        } else {
            EXPECT_EQ(focused(), s->grid->TEXT2);
        }
        s->closeScreen();
        flushEvents();
    }
}

// The bill's own UHID on the modify screen is no other bill's: Enter goes on
// to the title.
TEST_F(OlderBillScreens, ModifyUhidEnterMovesOn)
{
    setSetting("D_OTH_FLD_RPT", 1);
    BillDraft d = newBill();
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    FRMBILLE *s = openScreen<FRMBILLE>();
    s->TXTREF->setText("1");
    pressEnter(s->TXTREF);
    ASSERT_TRUE(s->hasBill());
    ASSERT_TRUE(s->TXTUHID->isVisible());
    EXPECT_EQ(s->TXTUHID->text(), "UH1");
    responder.clear();
    s->TXTUHID->setFocus();
    pressEnter(s->TXTUHID);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(focused(), s->txtmr);
}

// PRINT and PRINT PREVIEW of the modify screen dress the bill with the
// screen's captions alone: no letterhead, age or remark; PRINT shows the bill
// number alone, PRINT PREVIEW the bill number and reference; both show the
// discount and the net (350 less 20 plus a charge of 50), and without a
// discount no discount lines.
TEST_F(OlderBillScreens, ModifyPrintCaptions)
{
    BillDraft d = newBill("CAPTION PATIENT");
    d.TXTREF = "7";
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    const struct {
        const char *button;
        const char *discount;
        QStringList shown, absent;
    } cases[] = {
        {"Command3", "0", {"1", "Amount Due"}, {"1/7", "Disc."}},
        {"Command3", "20", {"1", "Disc.", "20.00", "380.00", "Amount Due"}, {"1/7"}},
        {"Command6", "0", {"1/7", "Amount Due"}, {"Disc."}},
        {"Command6", "20", {"1/7", "Disc.", "20.00", "380.00", "Amount Due"}, {}},
    };
    FRMBILLE *s = openScreen<FRMBILLE>();
    int printed = 0;
    for (const auto &c : cases) {
        responder.clear();
        s->TXTREF->setFocus();
        s->TXTREF->setText("7");
        pressEnter(s->TXTREF);
        ASSERT_TRUE(s->hasBill()) << c.button;
        s->txtdisp->setText(c.discount);
        child<QPushButton>(s, c.button)->click();
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        ASSERT_EQ(rpt::printedPdfFiles().size(), ++printed) << c.button;
        const QString text = pdfText(rpt::printedPdfFiles().last());
        EXPECT_TRUE(text.contains(QRegularExpression("BILL No. :\\s+" + QRegularExpression::escape(c.shown[0])
                                                     + "\\s")))
            << text.toStdString();
        for (const QString &t : c.shown.mid(1))
            EXPECT_TRUE(text.contains(t)) << c.button << " " << c.discount << " " << t.toStdString();
        for (const QString &t : c.absent)
            EXPECT_FALSE(text.contains(t)) << c.button << " " << c.discount << " " << t.toStdString();
        for (const char *t : {"HOSPITAL ROAD", "For SAMPLE", "AGE :"})
            EXPECT_FALSE(text.contains(t)) << t;
        EXPECT_TRUE(text.contains("CAPTION PATIENT"));
        EXPECT_TRUE(text.contains("Dr. ASHA"));
        EXPECT_TRUE(text.contains(today()));
        // PRINT keeps the bill with the grid closed to changes; PRINT PREVIEW clears.
        EXPECT_EQ(s->hasBill(), QString(c.button) == "Command3");
        EXPECT_FALSE(s->grid->MF2->isEnabled());
    }
    // A look-up opens the grid again.
    s->TXTREF->setFocus();
    s->TXTREF->setText("7");
    pressEnter(s->TXTREF);
    EXPECT_TRUE(s->grid->MF2->isEnabled());
}

// PRINT keeps the bill on the modify screen: a further Enter saves and prints
// nothing more.
TEST_F(OlderBillScreens, ModifyPrintByEnterPrintsOnce)
{
    BillDraft d = newBill();
    d.TXTREF = "7";
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    FRMBILLE *s = openScreen<FRMBILLE>();
    s->TXTREF->setFocus();
    s->TXTREF->setText("7");
    pressEnter(s->TXTREF);
    ASSERT_TRUE(s->hasBill());
    child<QPushButton>(s, "Command3")->setFocus();
    pressEnter(focused());
    flushEvents();
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    EXPECT_TRUE(s->hasBill());
    pressEnter(focused());
    flushEvents();
    EXPECT_EQ(rpt::printedPdfFiles().size(), 1);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

// A test typed on the modify screen is matched at the start of the names, a
// key that matches nothing is dropped, and the test takes its PRICE whatever
// the centre; its unseen columns come from the test list.
TEST_F(OlderBillScreens, ModifyGridTakesTestsByPrefixAtPrice)
{
    ASSERT_TRUE(addListTest({"ALPHA ZETA", "AZ", 70, 60, 50, "8", "1", "Single", 8, 1, "H1", "G", "2", "AZ", "IN SIDE"}));
    ASSERT_TRUE(
        addListTest({"ZETA PANEL", "ZP", 120, 110, 105, "9", "1", "Single", 9, 4, "H2", "G", "2", "ZP", "OUTSIDE"}));
    BillDraft d = newBill();
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    FRMBILLE *s = openScreen<FRMBILLE>();
    s->TXTREF->setText("1");
    pressEnter(s->TXTREF);
    ASSERT_TRUE(s->hasBill());
    s->TXTSAMP->setText("CITY LAB");   // a collection centre, no patient type

    FlexGrid *g = s->grid->MF2;
    g->setFocus();
    g->setCurrentCell(3, 1);   // over the end-of-tests row
    typeText(g, "z");
    typeText(s->grid->TEXT2, "eq");   // "q" matches nothing and is dropped
    EXPECT_EQ(s->grid->TEXT2->text(), "ze");
    ASSERT_TRUE(s->grid->List1->currentItem());
    EXPECT_EQ(s->grid->List1->currentItem()->text(), "ZETA PANEL");
    responder.clear();
    pressEnter(s->grid->TEXT2);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(g->textMatrix(3, 1), "ZETA PANEL");
    EXPECT_EQ(g->textMatrix(3, 3), "120");
    EXPECT_EQ(s->LBLTOT->text(), "470.00");
    EXPECT_EQ(s->TXTINVD->text(), "CBC,ESR,ZP,");

    s->Command6->click();
    flushEvents();
    EXPECT_EQ(db::text(readBack::scalar(db::File::Data, "SELECT TEST_HEADING || '|' || DSH_DES || '|' || TEST_PLACE || '|' "
                                                  "|| DLINE FROM SALES WHERE BILL_NO = 1 AND SL = 3")),
              "H2|ZP|OUTSIDE|4.0");
    EXPECT_EQ(db::text(readBack::scalar(db::File::Data, "SELECT DSAMP FROM SALES WHERE BILL_NO = 1 AND SL = 1")),
              "CITY LAB");
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT D_OUT_AMT FROM DSALE WHERE BILL_NO = 1").toDouble(), 220);
}

// The total runs down to the last row past empty rows; a row without a test
// counts nothing, as the save passes it over.
TEST_F(OlderBillScreens, TotalPassesOverEmptyRows)
{
    BillDraft d = newBill();
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    for (bool deleteScreen : {false, true}) {
        SCOPED_TRACE(deleteScreen ? "delete" : "modify");
        BillScreen *s = deleteScreen ? static_cast<BillScreen *>(openScreen<FRMBILLD>())
                                     : static_cast<BillScreen *>(openScreen<FRMBILLE>());
        s->TXTREF->setText("1");
        pressEnter(s->TXTREF);
        FlexGrid *g = s->grid->MF2;
        ASSERT_EQ(g->textMatrix(3, 1), "NO");
        g->setTextMatrix(6, 1, "GAP TEST");
        g->setTextMatrix(6, 4, "50");
        g->setTextMatrix(104, 1, "LAST TEST");
        g->setTextMatrix(104, 4, "25.5");
        g->setTextMatrix(8, 4, "1000");   // no test on the row
        s->grid->TOTCAL();
        EXPECT_EQ(s->LBLTOT->text(), "425.50");   // 250 + 100 + 50 + 25.5, to the paisa
        s->closeScreen();
        flushEvents();
    }
}

// A title picked or typed on the older screens puts its sex mark in place of
// the whole unit-and-sex text; the unit list then puts the unit in front.
TEST_F(OlderBillScreens, TitleMarkReplacesTheUnitAndSexText)
{
    FRMBILLE *s = openScreen<FRMBILLE>();
    const struct {
        const char *before;
        int listEntry;        // -1: Enter in the title box on `typed`
        const char *typed;
        const char *after;
    } cases[] = {
        {"Yrs./F", 1, "", "/M"},         // "Mr. "
        {"Months/M", 5, "", "/F"},       // "Baby "
        {"Yrs./M", -1, "Mrs. ", "/F"},
        {"Day/F", -1, "Md. ", "/M"},
        {"Yrs./F", 0, "", "Yrs./F"},     // the blank title
        {"Yrs./F", -1, "Prof. ", "Yrs./F"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " " + std::to_string(c.listEntry) + " " + c.typed);
        s->txtyfm->setText(c.before);
        s->txtmr->setFocus();
        if (c.listEntry >= 0) {
            typeText(s->txtmr, "x");
            s->List4->setCurrentRow(c.listEntry);
            pressEnter(s->List4);
        } else {
            s->txtmr->setText(c.typed);
            pressEnter(s->txtmr);
        }
        EXPECT_EQ(s->txtyfm->text(), c.after);
        EXPECT_EQ(focused(), s->txtname);
    }
    // Name, age and the unit list lead on: the unit goes in front of the mark.
    s->txtyfm->setText("Yrs./F");
    s->List4->show();
    s->txtmr->setFocus();
    typeText(s->txtmr, "x");
    s->List4->setCurrentRow(1);
    pressEnter(s->List4);
    pressEnter(s->txtname);
    ASSERT_EQ(focused(), s->txtage);
    pressEnter(s->txtage);
    ASSERT_EQ(focused(), s->List2);
    s->List2->setCurrentRow(0);
    pressEnter(s->List2);
    EXPECT_EQ(s->txtyfm->text(), "Yrs./M");
}

// Enter on the grid walks quantity, rate and amount, then the next line's
// test name.
TEST_F(OlderBillScreens, GridEnterWalksQuantityRateAmount)
{
    BillDraft d = newBill();
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    FRMBILLE *s = openScreen<FRMBILLE>();
    s->TXTREF->setText("1");
    pressEnter(s->TXTREF);
    FlexGrid *g = s->grid->MF2;
    const struct {
        int col, nextRow, nextCol;
    } cases[] = {{2, 1, 3}, {3, 1, 4}, {4, 2, 1}, {5, 2, 1}};
    for (const auto &c : cases) {
        g->setFocus();
        g->setCurrentCell(1, c.col);
        pressEnter(g);
        EXPECT_EQ(g->row(), c.nextRow) << c.col;
        EXPECT_EQ(g->col(), c.nextCol) << c.col;
        EXPECT_FALSE(s->grid->TEXT2->isVisible()) << c.col;
    }
}

} // namespace
