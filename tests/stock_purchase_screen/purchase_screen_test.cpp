// FRMPUR driven by keys: lines typed through the pick list and the cell
// editor, Enter in the GST box saving, leaving the number box reloading,
// refusals that leave the stored bill alone, DELETE with its question.
#include "common/flex_grid.h"
#include "data/db.h"
#include "data/process_values.h"
#include "stock/purchase_grid.h"
#include "stock/purchase_screen.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using db::File;

namespace {

class PurchaseScreen : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SCHEEMR VALUES (1, 'GLOVES', 'BOX', 9, 0, 0), "
                                         "(2, 'SWAB', 'PCS', 7, 0, 0), (3, 'REAGENT A', 'ML', 4, 0, 0)"));
        ASSERT_TRUE(db::exec(File::Data, "UPDATE RPT SET VATP = 5"));
    }
    void TearDown() override
    {
        closeScreens();
        AppFolderTest::TearDown();
    }
    static void retype(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        typeIntoFocus(text);
    }
    // A raw material picked by its first letters, then quantity and rate;
    // the cursor ends on the next line's description.
    void line(FRMPUR *s, const QString &letters, const QString &qty, const QString &rate)
    {
        typeIntoFocus(letters);
        EXPECT_TRUE(s->List1->isVisible());
        enterOnFocus();   // the pick: to QTY.
        if (!qty.isEmpty())
            typeIntoFocus(qty);
        enterOnFocus();   // to RATE
        if (!rate.isEmpty())
            typeIntoFocus(rate);
        enterOnFocus();   // to AMOUNT
        enterOnFocus();   // to UNIT
        enterOnFocus();   // to the next line
    }
    static QString today() { return QDate::currentDate().toString("dd-MM-yyyy"); }
    static QString todayIso() { return db::isoDate(QDate::currentDate()); }

    // Bill 1 typed and saved on the screen: D'SOUZA TRADERS, GLOVES 2 x 10.25,
    // SWAB at rate 0, REAGENT A 3 x 5, discount 10, GST 5.
    FRMPUR *typeAndSaveBill(const QString &gst = {})
    {
        auto *s = openScreen<FRMPUR>();
        EXPECT_EQ(focused(), s->txtkot);
        enterOnFocus();
        EXPECT_EQ(focused(), s->txtdt);
        enterOnFocus();
        EXPECT_EQ(focused(), s->TXTNAME);
        typeIntoFocus("D'SOUZA TRADERS");
        enterOnFocus();
        EXPECT_EQ(focused(), s->MF2);
        EXPECT_EQ(s->MF2->row(), 1);
        EXPECT_EQ(s->MF2->col(), 1);
        line(s, "g", "2", "10.25");
        line(s, "s", "", "0");
        line(s, "r", "3", "5");
        EXPECT_EQ(s->MF2->row(), 4);
        EXPECT_EQ(s->lbltot->text(), "36");
        pressF(focused(), 2);
        flushEvents();
        EXPECT_EQ(focused(), s->TXTDISP);
        typeIntoFocus("10");
        enterOnFocus();
        EXPECT_EQ(focused(), s->TXTTXP);
        if (gst.isNull()) {
            EXPECT_EQ(s->TXTTXP->text(), "5");
        } else {
            s->TXTTXP->selectAll();
            typeIntoFocus(gst);
        }
        enterOnFocus();
        return s;
    }
};

} // namespace

TEST_F(PurchaseScreen, loadShowsTheNextNumberTodayAndTheGstPercent)
{
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO PUR (BILL_NO, BILL_DT, ITEM, QTY, AMOUNT) VALUES "
                                     "(41, '2026-01-05', 'GLOVES', 1, 9)"));
    auto *s = openScreen<FRMPUR>();
    EXPECT_EQ(s->windowTitle(), "PURCHASE ENTRY SYSTEM");
    EXPECT_EQ(s->txtkot->text(), "42");
    EXPECT_EQ(s->txtdt->text(), today());
    EXPECT_EQ(s->TXTTXP->text(), "5");
    EXPECT_EQ(focused(), s->txtkot);
    for (const char *hidden : {"Frame2", "Label3", "TXTTBL", "tlist", "wlist", "TXTTOT", "Command6", "Label9",
                               "Command2", "List1", "Text2"})
        EXPECT_FALSE(child<QWidget>(s, hidden)->isVisible()) << hidden;
    EXPECT_EQ(child<QPushButton>(s, "Command2")->text(), "REPRINT");
    EXPECT_TRUE(s->Option2->isChecked());
    EXPECT_EQ(s->MF2->rows(), 105);
    EXPECT_EQ(s->MF2->rowTexts(0), QStringList({"", "DESCRIPTION", "QTY.", "RATE", "AMOUNT", "UNIT"}));
    EXPECT_EQ(s->MF2->textMatrix(1, 0), "1");
    EXPECT_EQ(s->MF2->textMatrix(104, 0), "104");
    EXPECT_EQ(s->List1->count(), 3);
    EXPECT_EQ(s->List1->item(0)->text(), "GLOVES");
}

TEST_F(PurchaseScreen, typedBillIsSavedReloadedCorrectedAndSavedAgain)
{
    FRMPUR *s = typeAndSaveBill();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    const QString t = todayIso();
    EXPECT_EQ(storedRows("SELECT BILL_NO, BILL_DT, TBL_NO, WT_NAME, SL, ICODE, ITEM, QTY, RATE, AMOUNT, TAX, UNIT "
                        "FROM PUR ORDER BY SL"),
              QStringList({"1|" + t + "|1|D'SOUZA TRADERS|1|0|GLOVES|2|10.25|21|5|BOX",
                           "1|" + t + "|1|D'SOUZA TRADERS|2|0|SWAB|1|0|0|5|PCS",
                           "1|" + t + "|1|D'SOUZA TRADERS|3|0|REAGENT A|3|5|15|5|ML"}));
    // Gross 36, 10 % is 3.6, 32.4 rounds to 32; GST 1.8 rounds to 2: net 34.
    EXPECT_EQ(storedRows("SELECT BILL_NO, BILL_DT, TBL_NO, WT_NAME, GROSS, DISCP, DISCOUNT, SV_AMT, NET_AMOUNT "
                        "FROM DPUR"),
              QStringList({"1|" + t + "|1|D'SOUZA TRADERS|36|10|3.6|2|34"}));
    // A rate of 0 leaves the price alone.
    EXPECT_EQ(storedRows("SELECT SG_NAME, PRICE FROM SCHEEMR ORDER BY SG_CODE"),
              QStringList({"GLOVES|10.25", "SWAB|7", "REAGENT A|5"}));
    EXPECT_EQ(storedRows("SELECT COUNT(*) FROM PUR WHERE TIME = (SELECT TIME FROM DPUR) AND TIME <> ''"),
              QStringList({"3"}));

    // The screen is ready for the next bill, the GST percent back in its box.
    EXPECT_EQ(s->txtkot->text(), "2");
    EXPECT_EQ(focused(), s->txtdt);
    EXPECT_EQ(s->txtdt->text(), today());
    EXPECT_EQ(s->TXTTXP->text(), "5");
    EXPECT_EQ(s->TXTDISP->text(), "0");
    EXPECT_EQ(s->TXTNAME->text(), "");
    EXPECT_EQ(s->MF2->textMatrix(1, 1), "");
    EXPECT_EQ(s->MF2->textMatrix(3, 4), "");
    for (QLabel *l : {s->lbltot, s->LBLDISAMT, s->LBLSVAMT, s->LBLNETAMT})
        EXPECT_EQ(l->text(), ".00");

    // Leaving the number box with 1 brings the bill back, its discount too;
    // lines typed before are gone.
    s->MF2->setRowTexts(5, {"SLIDES", "1", "2", "2", "BOX"}, 1);
    s->TXTDISP->setText("3");
    retype(s->txtkot, "1");
    enterOnFocus();
    EXPECT_EQ(focused(), s->txtdt);
    EXPECT_EQ(s->TXTNAME->text(), "D'SOUZA TRADERS");
    EXPECT_EQ(pv().NAME_TEXT, "D'SOUZA TRADERS");
    EXPECT_EQ(s->txtdt->text(), today());
    EXPECT_EQ(s->MF2->rowTexts(1).mid(1), QStringList({"GLOVES", "2", "10.25", "21", "BOX"}));
    EXPECT_EQ(s->MF2->rowTexts(2).mid(1), QStringList({"SWAB", "1", "0", "0", "PCS"}));
    EXPECT_EQ(s->MF2->rowTexts(3).mid(1), QStringList({"REAGENT A", "3", "5", "15", "ML"}));
    EXPECT_EQ(s->MF2->textMatrix(4, 1), "");
    EXPECT_EQ(s->MF2->rowTexts(5).mid(1), QStringList({"", "", "", "", ""}));
    EXPECT_EQ(s->TXTDISP->text(), "10");
    EXPECT_EQ(s->lbltot->text(), "36.00");
    EXPECT_EQ(s->LBLDISAMT->text(), "3.60");
    EXPECT_EQ(s->LBLSVAMT->text(), "2.00");
    EXPECT_EQ(s->LBLNETAMT->text(), "34.00");

    // Leaving the box again with the same number keeps what was changed.
    s->TXTNAME->setText("D'SOUZA & SONS");
    s->txtkot->setFocus();
    enterOnFocus();
    EXPECT_EQ(s->TXTNAME->text(), "D'SOUZA & SONS");

    // F7 on line 2 removes the SWAB line; the bill is saved again under 1.
    s->MF2->setFocus();
    s->MF2->setCurrentCell(2, 1);
    pressF(s->MF2, 7);
    flushEvents();
    EXPECT_EQ(s->MF2->textMatrix(2, 1), "REAGENT A");
    EXPECT_EQ(s->MF2->textMatrix(3, 1), "");
    retype(s->TXTTXP, "5");
    enterOnFocus();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(storedRows("SELECT BILL_NO, SL, ITEM, WT_NAME FROM PUR ORDER BY SL"),
              QStringList({"1|1|GLOVES|D'SOUZA & SONS", "1|2|REAGENT A|D'SOUZA & SONS"}));
    EXPECT_EQ(storedRows("SELECT BILL_NO, GROSS, DISCP, NET_AMOUNT FROM DPUR"), QStringList({"1|36|10|34"}));
    EXPECT_EQ(s->txtkot->text(), "2");
}

// A new installation keeps no GST percent: the bill's own percent comes back
// with it, and a line corrected and saved again keeps it.
TEST_F(PurchaseScreen, aReloadedBillShowsItsStoredGstAndKeepsItWhenSavedAgain)
{
    ASSERT_TRUE(db::exec(File::Data, "UPDATE RPT SET VATP = 0"));
    FRMPUR *s = typeAndSaveBill("5");
    ASSERT_EQ(storedRows("SELECT GROSS, DISCP, DISCOUNT, SV_AMT, NET_AMOUNT FROM DPUR"),
              QStringList({"36|10|3.6|2|34"}));
    ASSERT_EQ(s->TXTTXP->text(), "0");
    retype(s->txtkot, "1");
    enterOnFocus();
    EXPECT_EQ(s->TXTDISP->text(), "10");
    EXPECT_EQ(s->TXTTXP->text(), "5");
    EXPECT_EQ(s->LBLSVAMT->text(), "2.00");
    EXPECT_EQ(s->LBLNETAMT->text(), "34.00");
    EXPECT_EQ(s->MF2->rowTexts(3).mid(1), QStringList({"REAGENT A", "3", "5", "15", "ML"}));

    // REAGENT A corrected to 30 x 5: gross 171, discount 17.1, 153.9 -> 154,
    // GST 8.55 -> 9, net 163.
    typeCell(s->MF2, 3, 2, "30");
    EXPECT_EQ(s->MF2->textMatrix(3, 4), "150");
    pressF(s->MF2, 2);
    flushEvents();
    enterOnFocus();   // discount kept: to the GST box
    ASSERT_EQ(focused(), s->TXTTXP);
    enterOnFocus();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(storedRows("SELECT BILL_NO, GROSS, DISCP, DISCOUNT, SV_AMT, NET_AMOUNT FROM DPUR"),
              QStringList({"1|171|10|17.1|9|163"}));
    EXPECT_EQ(storedRows("SELECT DISTINCT TAX FROM PUR"), QStringList({"5"}));
}

// A number that holds no bill, typed while a stored bill is shown, starts an
// empty bill: the stored one cannot be saved again under it.
TEST_F(PurchaseScreen, aFreeNumberTypedAfterAReloadLeavesNothingToSave)
{
    FRMPUR *s = typeAndSaveBill();
    retype(s->txtkot, "1");
    enterOnFocus();
    ASSERT_EQ(s->MF2->textMatrix(1, 1), "GLOVES");
    retype(s->txtkot, "7");
    enterOnFocus();
    EXPECT_EQ(s->txtkot->text(), "7");
    EXPECT_EQ(s->TXTNAME->text(), "");
    EXPECT_EQ(s->MF2->textMatrix(1, 1), "");
    EXPECT_EQ(s->TXTTXP->text(), "5");
    EXPECT_EQ(s->LBLNETAMT->text(), ".00");
    // F2, Enter, Enter as the operator would save.
    s->MF2->setFocus();
    pressF(s->MF2, 2);
    flushEvents();
    enterOnFocus();
    enterOnFocus();
    EXPECT_EQ(responder.messages, QStringList({"NO ITEM TO SAVE"}));
    EXPECT_EQ(storedRows("SELECT DISTINCT BILL_NO FROM PUR UNION ALL SELECT BILL_NO FROM DPUR"),
              QStringList({"1", "1"}));

    // Lines typed for a new bill stay when its number is changed.
    responder.clear();
    s->MF2->setFocus();
    s->MF2->setCurrentCell(1, 1);
    line(s, "s", "2", "4");
    retype(s->txtkot, "8");
    enterOnFocus();
    EXPECT_EQ(s->MF2->textMatrix(1, 1), "SWAB");
}

// A GST percent out of its range is refused; no amount wraps and the stored
// bill stays as it was.
TEST_F(PurchaseScreen, aGstPercentOutOfRangeIsRefusedWithTheStoredBillUntouched)
{
    FRMPUR *s = typeAndSaveBill();
    const QStringList pur = storedRows("SELECT * FROM PUR ORDER BY SL");
    const QStringList dpur = storedRows("SELECT * FROM DPUR");
    retype(s->txtkot, "1");
    enterOnFocus();
    for (const char *gst : {"99999999999999999999", "1e20", "101"}) {
        SCOPED_TRACE(gst);
        responder.clear();
        retype(s->TXTTXP, gst);
        enterOnFocus();
        EXPECT_EQ(responder.messages, QStringList({"GST % IS NOT CORRECT"}));
        EXPECT_FALSE(s->LBLNETAMT->text().startsWith('-'));
        EXPECT_EQ(storedRows("SELECT * FROM PUR ORDER BY SL"), pur);
        EXPECT_EQ(storedRows("SELECT * FROM DPUR"), dpur);
    }
}

TEST_F(PurchaseScreen, refusedSavesLeaveTheStoredBillAlone)
{
    FRMPUR *s = typeAndSaveBill();
    const QStringList pur = storedRows("SELECT * FROM PUR ORDER BY SL");
    const QStringList dpur = storedRows("SELECT * FROM DPUR");
    const QStringList prices = storedRows("SELECT * FROM SCHEEMR ORDER BY SG_CODE");
    retype(s->txtkot, "1");
    enterOnFocus();
    ASSERT_EQ(s->MF2->textMatrix(1, 1), "GLOVES");

    struct Case {
        const char *date, *disc, *gst;
        bool emptyGrid;
        QString message;
    };
    const std::vector<Case> cases{
        {"31-02-2026", "10", "5", false, "DATE IS NOT CORRECT"},
        {"", "10", "5", false, "DATE IS NOT CORRECT"},
        {nullptr, "5abc", "5", false, "DISCOUNT % IS NOT CORRECT"},
        {nullptr, "150", "5", false, "DISCOUNT % IS NOT CORRECT"},
        {nullptr, "10", "5x", false, "GST % IS NOT CORRECT"},
        {nullptr, "10", "5", true, "NO ITEM TO SAVE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        responder.clear();
        if (c.date)
            s->txtdt->setText(c.date);
        else
            s->txtdt->setText(today());
        s->TXTDISP->setText(c.disc);
        if (c.emptyGrid)
            static_cast<stock::PurchaseGrid *>(s->grid)->setLines({});
        retype(s->TXTTXP, c.gst);
        enterOnFocus();
        EXPECT_EQ(responder.messages, QStringList({c.message}));
        EXPECT_EQ(storedRows("SELECT * FROM PUR ORDER BY SL"), pur);
        EXPECT_EQ(storedRows("SELECT * FROM DPUR"), dpur);
        EXPECT_EQ(storedRows("SELECT * FROM SCHEEMR ORDER BY SG_CODE"), prices);
        EXPECT_EQ(s->txtkot->text(), "1");
    }
}

TEST_F(PurchaseScreen, deleteAsksNamingTheBillThenDeletesAndSaysWhenNothingMatched)
{
    FRMPUR *s = typeAndSaveBill();
    responder.clear();
    // A number typed and DELETE clicked: the bill is shown first, then asked about.
    retype(s->txtkot, "1");
    responder.answer({false});
    s->Command5->setFocus();
    s->Command5->click();
    flushEvents();
    EXPECT_EQ(s->TXTNAME->text(), "D'SOUZA TRADERS");
    EXPECT_EQ(responder.questions, QStringList({"DELETE PURCHASE BILL NO 1 OF D'SOUZA TRADERS ?"}));
    EXPECT_EQ(storedRows("SELECT COUNT(*) FROM PUR"), QStringList({"3"}));

    responder.clear();
    responder.answer({true});
    s->Command5->click();
    EXPECT_EQ(responder.messages, QStringList({"PURCHASE BILL HASBEEN DELETED SUCCESSFULLY"}));
    EXPECT_EQ(storedRows("SELECT (SELECT COUNT(*) FROM PUR) + (SELECT COUNT(*) FROM DPUR)"), QStringList({"0"}));

    responder.clear();
    s->Command5->click();
    EXPECT_TRUE(responder.questions.isEmpty());
    EXPECT_EQ(responder.messages, QStringList({"PURCHASE BILL NO 1 IS NOT FOUND"}));

    responder.clear();
    retype(s->txtkot, "0");
    s->Command5->click();
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_TRUE(responder.questions.isEmpty());
    retype(s->txtkot, "1A");
    s->Command5->click();
    EXPECT_EQ(responder.messages, QStringList({"BILL NO IS NOT CORRECT"}));
    EXPECT_TRUE(responder.questions.isEmpty());
}

TEST_F(PurchaseScreen, aNumberTakenMeanwhileGivesTheNextFreeOne)
{
    auto *s = openScreen<FRMPUR>();
    ASSERT_EQ(s->txtkot->text(), "1");
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO PUR (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, QTY, AMOUNT) VALUES "
                                     "(1, '2026-01-05', 'OTHER COUNTER', 1, 'GLOVES', 1, 9)"));
    s->TXTNAME->setFocus();
    typeIntoFocus("LAB MART");
    enterOnFocus();
    line(s, "sw", "", "");
    retype(s->TXTTXP, "0");
    enterOnFocus();
    EXPECT_EQ(responder.messages,
              QStringList({"PURCHASE BILL NO 1 WAS SAVED FROM ANOTHER COUNTER. THIS BILL IS SAVED AS NO 2"}));
    EXPECT_EQ(storedRows("SELECT BILL_NO, WT_NAME, ITEM FROM PUR ORDER BY BILL_NO"),
              QStringList({"1|OTHER COUNTER|GLOVES", "2|LAB MART|SWAB"}));
    EXPECT_EQ(s->txtkot->text(), "3");
}

TEST_F(PurchaseScreen, aPickedNameNoLongerStoredIsNotFoundAndExitStillCloses)
{
    auto *s = openScreen<FRMPUR>();
    ASSERT_TRUE(db::exec(File::Data, "DELETE FROM SCHEEMR WHERE SG_NAME = 'SWAB'"));
    s->TXTNAME->setFocus();
    enterOnFocus();
    typeIntoFocus("s");
    enterOnFocus();
    EXPECT_EQ(responder.messages, QStringList({"BARCODE NOT FOUND"}));
    EXPECT_EQ(s->MF2->textMatrix(1, 1), "");
    EXPECT_FALSE(s->List1->isVisible());
    s->Command4->click();
    flushEvents();
    EXPECT_EQ(screens().find<FRMPUR>(), nullptr);
}

namespace {

// The discount and GST boxes reading "0" take what is typed in place of the
// "0", as the bill screen's money boxes do.
TEST_F(PurchaseScreen, aBoxReadingZeroTakesTheTypedNumberInItsPlace)
{
    auto *s = openScreen<FRMPUR>();
    const struct {
        const char *before, *typed, *after;
    } cases[] = {
        {"0", "5", "5"},
        {"0", "12", "12"},
        {"0", "0.5", ".5"},   // the same number
        {"5", "0", "50"},
        {"", "7", "7"},
    };
    for (QLineEdit *box : {s->TXTDISP, s->TXTTXP}) {
        for (const auto &c : cases) {
            box->setFocus();
            box->setText(c.before);
            box->end(false);
            typeIntoFocus(c.typed);
            EXPECT_EQ(box->text(), c.after) << box->objectName().toStdString() << " " << c.before << "+" << c.typed;
        }
    }
}

} // namespace
