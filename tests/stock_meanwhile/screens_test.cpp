// The raw-material master and the purchase screen by keys, another counter's
// save landing between the screen's read and its save.
#include "common/changed_meanwhile.h"
#include "common/flex_grid.h"
#include "data/db.h"
#include "stock/collection_centre_master.h"
#include "stock/master_store.h"
#include "stock/purchase_screen.h"
#include "stock/purchase_store.h"
#include "stock/raw_material_master.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace stock;
using db::File;

namespace {

class MeanwhileScreens : public AppFolderTest {
protected:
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
    static void click(QPushButton *b)
    {
        b->setFocus();
        b->click();
        flushEvents();
    }
    // The name and price typed from the code box down to SAVE.
    static void typeNew(FRMRMA *s, const QString &name, const QString &price)
    {
        s->TXTCODE->setFocus();
        enterOnFocus();
        EXPECT_EQ(focused(), s->TXTNAME);
        typeIntoFocus(name);
        enterOnFocus();
        typeIntoFocus(price);
        enterOnFocus();
    }
};

const QString BOTH = "NOTHING WAS SAVED: ANOTHER COUNTER CHANGED WHAT YOU CHANGED SINCE THIS SCREEN WAS OPENED:\n";

} // namespace

// Two screens proposed code 8; the other saved PEPPER under it first.
TEST_F(MeanwhileScreens, RawMaterialNeverTakesACodeStoredMeanwhile)
{
    for (int code = 1; code <= 7; ++code)
        ASSERT_EQ(saveRawMaterial({code, QString("RM %1").arg(code), "KG", 1, 0, 0}, nullptr), Outcome::Done);
    auto *s = openScreen<FRMRMA>();
    ASSERT_EQ(s->TXTCODE->text(), "8");
    // Stored before this screen leaves its code box: its row is not brought
    // into the boxes, the next code is proposed.
    ASSERT_EQ(saveRawMaterial({8, "PEPPER", "KG", 90, 0, 0}, nullptr), Outcome::Done);
    typeNew(s, "SALT", "20");
    EXPECT_EQ(responder.messages,
              QStringList{"THE CODE 8 WAS GIVEN TO PEPPER FROM ANOTHER COUNTER SINCE IT WAS PROPOSED: THE NEXT FREE "
                          "CODE 9 IS PROPOSED"});
    EXPECT_EQ(s->TXTCODE->text(), "9");
    EXPECT_EQ(s->TXTNAME->text(), "SALT");
    EXPECT_EQ(s->txtpr->text(), "20");
    click(s->Command1);
    EXPECT_EQ(storedRows("SELECT SG_CODE, SG_NAME, PRICE FROM SCHEEMR WHERE SG_CODE > 7"),
              QStringList({"8|PEPPER|90", "9|SALT|20"}));

    // Stored after it left the box: SAVE refuses, nothing written, the
    // typing kept under the next free code.
    responder.clear();
    ASSERT_EQ(s->TXTCODE->text(), "10");
    typeNew(s, "SUGAR", "40");
    ASSERT_EQ(saveRawMaterial({10, "CUMIN", "KG", 55, 0, 0}, nullptr), Outcome::Done);
    click(s->Command1);
    EXPECT_EQ(responder.messages,
              QStringList{"THE CODE 10 WAS GIVEN TO CUMIN FROM ANOTHER COUNTER: NOTHING IS SAVED. THE NEXT FREE CODE 11 "
                          "IS NOW IN THE CODE BOX, WITH WHAT YOU TYPED: SAVE AGAIN TO SAVE IT UNDER 11"});
    EXPECT_EQ(storedRows("SELECT SG_CODE, SG_NAME, PRICE FROM SCHEEMR WHERE SG_CODE > 9"),
              QStringList({"10|CUMIN|55"}));
    EXPECT_EQ(s->TXTNAME->text(), "SUGAR");
    EXPECT_EQ(s->txtpr->text(), "40");
    EXPECT_EQ(focused(), s->TXTCODE);
    enterOnFocus();   // leaving the code box again keeps the typing
    EXPECT_EQ(s->TXTNAME->text(), "SUGAR");
    click(s->Command1);
    EXPECT_EQ(storedRows("SELECT SG_CODE, SG_NAME, PRICE FROM SCHEEMR WHERE SG_CODE > 9"),
              QStringList({"10|CUMIN|55", "11|SUGAR|40"}));

    // A code typed that a row holds: refused, as the collection centres.
    responder.clear();
    retype(s->TXTCODE, "8");
    enterOnFocus();
    retype(s->TXTNAME, "PAPRIKA");
    click(s->Command1);
    EXPECT_EQ(responder.messages, QStringList{"THE CODE 8 IS ALREADY GIVEN TO A RAW MATERIAL (PEPPER): NOTHING IS SAVED"});
    EXPECT_EQ(storedRows("SELECT SG_NAME FROM SCHEEMR WHERE SG_CODE = 8"), QStringList{"PEPPER"});
}

// Both brought code 1 back; the other counter's UPDATE landed first.
TEST_F(MeanwhileScreens, RawMaterialUpdateKeepsTheOtherCountersBox)
{
    ASSERT_EQ(saveRawMaterial({1, "SUGAR", "KG", 100, 0, 0}, nullptr), Outcome::Done);
    auto *s = openScreen<FRMRMA>();
    const auto bringBack = [&] {
        retype(s->TXTCODE, "1");
        enterOnFocus();
        ASSERT_EQ(s->TXTNAME->text(), "SUGAR");
    };
    bringBack();
    ASSERT_EQ(updateRawMaterial({1, "SUGAR", "KG", 150, 0, 0}, nullptr), Outcome::Done);
    retype(s->TXTUN, "BOX");
    click(s->Command2);
    EXPECT_EQ(responder.messages, QStringList{"DATA UPDATED"});
    EXPECT_EQ(storedRows("SELECT GR_NAME, PRICE FROM SCHEEMR"), QStringList{"BOX|150"});

    // The same box: refused, the screen shows what is stored now with the
    // other change typed here; UPDATE again writes it.
    responder.clear();
    bringBack();
    ASSERT_EQ(updateRawMaterial({1, "SUGAR", "BOX", 160, 0, 0}, nullptr), Outcome::Done);
    retype(s->txtpr, "120");
    retype(s->TXTUN, "CAN");
    click(s->Command2);
    EXPECT_EQ(responder.messages,
              QStringList{BOTH + "PRICE: STORED NOW \"160\"\n" + shownAgainText("UPDATE")});
    EXPECT_EQ(storedRows("SELECT GR_NAME, PRICE FROM SCHEEMR"), QStringList{"BOX|160"});
    EXPECT_EQ(s->txtpr->text(), "160");
    EXPECT_EQ(s->TXTUN->text(), "CAN");
    responder.clear();
    click(s->Command2);
    EXPECT_EQ(responder.messages, QStringList{"DATA UPDATED"});
    EXPECT_EQ(storedRows("SELECT GR_NAME, PRICE FROM SCHEEMR"), QStringList{"CAN|160"});

    // Refused, the price typed again over what is stored now: that is what
    // the screen read, and UPDATE stores it, the first time.
    responder.clear();
    bringBack();
    ASSERT_EQ(updateRawMaterial({1, "SUGAR", "CAN", 170, 0, 0}, nullptr), Outcome::Done);
    retype(s->txtpr, "130");
    click(s->Command2);
    EXPECT_EQ(responder.messages,
              QStringList{BOTH + "PRICE: STORED NOW \"170\"\n" + shownAgainText("UPDATE")});
    EXPECT_EQ(s->txtpr->text(), "170");
    responder.clear();
    retype(s->txtpr, "130");
    click(s->Command2);
    EXPECT_EQ(responder.messages, QStringList{"DATA UPDATED"});
    EXPECT_EQ(storedRows("SELECT GR_NAME, PRICE FROM SCHEEMR"), QStringList{"CAN|130"});
}

// Bill 2, REAGENT KIT 9 x 677, brought back on the purchase screen.
TEST_F(MeanwhileScreens, PurchaseBillBroughtBack)
{
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SCHEEMR VALUES (1, 'REAGENT KIT', 'KIT', 677, 0, 0)"));
    ASSERT_TRUE(db::exec(File::Data, "UPDATE RPT SET VATP = 0"));
    PurchaseBill first;
    first.date = QDate::currentDate();
    first.party = "D'SOUZA TRADERS";
    const auto withLines = [&](float qty, float disc) {
        PurchaseBill b = first;
        b.lines = {{"REAGENT KIT", qty, 677, purchaseAmount(qty, 677), "KIT"}};
        b.amounts = SUNCAL(purchaseGross(b.lines), singleText(disc), "0");
        b.discountPercent = b.amounts.disp;
        return b;
    };
    first = withLines(9, 0);
    first.number = 1;
    ASSERT_TRUE(savePurchase(first, false, "09:00:00", nullptr));
    first.number = 2;
    ASSERT_TRUE(savePurchase(first, false, "09:00:00", nullptr));
    auto *s = openScreen<FRMPUR>();
    // The other counter's save of bill 2 as it read it.
    const auto theirs = [&](float qty, float disc) {
        const auto read = loadPurchase(2, nullptr);
        ASSERT_TRUE(read);
        PurchaseBill b = withLines(qty, disc);
        b.number = 2;
        ASSERT_EQ(resavePurchase(b, *read, "09:30:00").kind, PurchaseResave::Saved);
    };
    const auto bringBack = [&] {
        retype(s->txtkot, "1");
        enterOnFocus();
        retype(s->txtkot, "2");
        enterOnFocus();
        ASSERT_EQ(s->MF2->rowTexts(1).mid(1, 2), QStringList({"REAGENT KIT", "9"}));
    };
    const auto save = [&](const QString &disc) {
        retype(s->TXTDISP, disc);
        enterOnFocus();
        ASSERT_EQ(focused(), s->TXTTXP);
        enterOnFocus();
    };
    const auto dpur = [] { return storedRows("SELECT GROSS, DISCP, DISCOUNT, NET_AMOUNT FROM DPUR WHERE BILL_NO = 2"); };

    // The quantity there, the discount here: both kept, and told.
    bringBack();
    theirs(10, 0);
    save("10");
    EXPECT_EQ(responder.messages, QStringList{"PURCHASE BILL NO 2 IS SAVED WITH WHAT ANOTHER COUNTER STORED IN IT SINCE "
                                              "IT WAS BROUGHT BACK: GROSS 6,770.00, NET AMOUNT 6,093.00"});
    EXPECT_EQ(storedRows("SELECT QTY, AMOUNT FROM PUR WHERE BILL_NO = 2"), QStringList{"10|6770"});
    EXPECT_EQ(dpur(), QStringList{"6770|10|677|6093"});

    // The discount on both: refused, nothing written, the stored discount shown.
    responder.clear();
    ASSERT_TRUE(savePurchase(first, true, "09:00:00", nullptr));
    bringBack();
    theirs(9, 5);
    save("10");
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_EQ(responder.messages[0], BOTH + "Disc %: STORED NOW \"5\"\n" + shownAgainText("PRESS ENTER IN THE GST % BOX"));
    EXPECT_EQ(dpur(), QStringList{"6093|5|304.65|5788"});
    EXPECT_EQ(s->TXTDISP->text(), "5");
    EXPECT_EQ(s->txtkot->text(), "2");
    // The discount typed again over what is stored now: that is what the
    // screen read, and the save stores it, the first time.
    responder.clear();
    save("10");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(dpur(), QStringList{"6093|10|609.3|5484"});

    // Deleted meanwhile: it does not come back; the typing stays as a new bill.
    responder.clear();
    ASSERT_TRUE(savePurchase(first, true, "09:00:00", nullptr));
    bringBack();
    ASSERT_EQ(deletePurchaseAsRead(*loadPurchase(2, nullptr)).kind, PurchaseDelete::Deleted);
    save("10");
    EXPECT_EQ(responder.messages,
              QStringList{"PURCHASE BILL NO 2 WAS DELETED FROM ANOTHER COUNTER SINCE IT WAS BROUGHT BACK: NOTHING IS "
                          "SAVED. WHAT YOU TYPED STAYS ON THE SCREEN AS NEW BILL NO 2: PRESS ENTER IN THE GST % BOX TO "
                          "SAVE IT AS A NEW BILL"});
    EXPECT_TRUE(dpur().isEmpty());

    // Deleted meanwhile and its number given to another counter's new bill:
    // refused with words, that bill left as its counter stored it.
    responder.clear();
    ASSERT_TRUE(savePurchase(first, false, "09:00:00", nullptr));
    bringBack();
    ASSERT_EQ(deletePurchaseAsRead(*loadPurchase(2, nullptr)).kind, PurchaseDelete::Deleted);
    PurchaseBill three = withLines(1, 0);
    three.number = 2;
    three.party = "SUPPLIER THREE";
    ASSERT_EQ(savePurchase(three, false, "09:40:00", nullptr), 2);
    save("10");
    EXPECT_EQ(responder.messages,
              QStringList{"PURCHASE BILL NO 2 (D'SOUZA TRADERS) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS BROUGHT "
                          "BACK, AND ITS NUMBER NOW BELONGS TO ANOTHER BILL (SUPPLIER THREE): NOTHING IS SAVED. WHAT "
                          "YOU TYPED STAYS ON THE SCREEN AS NEW BILL NO 3: PRESS ENTER IN THE GST % BOX TO SAVE IT AS "
                          "A NEW BILL"});
    EXPECT_EQ(dpur(), QStringList{"677|0|0|677"});
    EXPECT_EQ(storedRows("SELECT WT_NAME, QTY FROM PUR WHERE BILL_NO = 2"), QStringList{"SUPPLIER THREE|1"});
    EXPECT_EQ(s->txtkot->text(), "3");
}

// COLLECTION CENTER MASTER: code 1 brought back by its code; the other
// counter's UPDATE, or its delete and a new centre under the code, between.
TEST_F(MeanwhileScreens, CollectionCentreUpdateByKeys)
{
    ASSERT_EQ(saveCentre(1, "CITY CENTRE", nullptr), Outcome::Done);
    auto *s = openScreen<frmuna>();
    const auto bringBack = [&](const QString &name) {
        retype(s->TXTCODE, "1");
        enterOnFocus();
        ASSERT_EQ(s->TXTNAME->text(), name);
    };
    const auto theirs = [](const QString &name) {
        ASSERT_EQ(updateCentre(1, name, nullptr, findCentre(1, nullptr)), Outcome::Done);
    };
    const auto stored = [] { return storedRows("SELECT UN_NO, UN_NAME FROM SAMPS"); };

    // Renamed on both: the later refused naming what is stored now, which
    // the screen then shows and counts as read: the name typed again is
    // stored by the next UPDATE.
    bringBack("CITY CENTRE");
    theirs("CITY NORTH");
    retype(s->TXTNAME, "CITY SOUTH");
    click(s->Command2);
    EXPECT_EQ(responder.messages,
              QStringList{BOTH + "COLLECTION CENTER: STORED NOW \"CITY NORTH\"\n" + shownAgainText("UPDATE")});
    EXPECT_EQ(stored(), QStringList{"1|CITY NORTH"});
    EXPECT_EQ(s->TXTNAME->text(), "CITY NORTH");
    responder.clear();
    retype(s->TXTNAME, "CITY SOUTH");
    click(s->Command2);
    EXPECT_EQ(responder.messages, QStringList{"DATA UPDATED"});
    EXPECT_EQ(stored(), QStringList{"1|CITY SOUTH"});

    // Refused, UPDATE again with the name shown keeps what is stored.
    responder.clear();
    bringBack("CITY SOUTH");
    theirs("CITY NORTH");
    retype(s->TXTNAME, "CITY CENTRE");
    click(s->Command2);
    EXPECT_EQ(responder.messages,
              QStringList{BOTH + "COLLECTION CENTER: STORED NOW \"CITY NORTH\"\n" + shownAgainText("UPDATE")});
    EXPECT_EQ(s->TXTNAME->text(), "CITY NORTH");
    responder.clear();
    click(s->Command2);
    EXPECT_EQ(responder.messages, QStringList{"DATA UPDATED"});
    EXPECT_EQ(stored(), QStringList{"1|CITY NORTH"});

    // The name left as read keeps the other counter's rename.
    responder.clear();
    bringBack("CITY NORTH");
    theirs("EAST WING");
    click(s->Command2);
    EXPECT_EQ(responder.messages, QStringList{"DATA UPDATED"});
    EXPECT_EQ(stored(), QStringList{"1|EAST WING"});

    // Deleted there and the code given to a new centre: refused; leaving the
    // code box then brings that centre in.
    responder.clear();
    bringBack("EAST WING");
    ASSERT_EQ(deleteCentre(1, findCentre(1, nullptr), nullptr), Outcome::Done);
    ASSERT_EQ(saveCentre(1, "WEST GATE", nullptr), Outcome::Done);
    retype(s->TXTNAME, "EAST CENTRE");
    click(s->Command2);
    EXPECT_EQ(responder.messages,
              QStringList{"COLLECTION CENTER CODE 1 (EAST WING) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS READ, AND "
                          "ITS CODE NOW BELONGS TO ANOTHER COLLECTION CENTER (WEST GATE): NOTHING UPDATED"});
    EXPECT_EQ(stored(), QStringList{"1|WEST GATE"});
    EXPECT_EQ(focused(), s->TXTCODE);
    enterOnFocus();
    EXPECT_EQ(s->TXTNAME->text(), "WEST GATE");
}

// DELETE on both masters by keys: NORTH POINT and SUGAR brought back, the
// other counter deleting them and saving SOUTH POINT and SALT under their
// codes, or changing them, before this screen's DELETE.
TEST_F(MeanwhileScreens, MasterDeleteTakesOnlyTheRecordShown)
{
    ASSERT_EQ(saveCentre(2, "NORTH POINT", nullptr), Outcome::Done);
    auto *c = openScreen<frmuna>();
    retype(c->TXTCODE, "2");
    enterOnFocus();
    ASSERT_EQ(c->TXTNAME->text(), "NORTH POINT");
    ASSERT_EQ(deleteCentre(2, findCentre(2, nullptr), nullptr), Outcome::Done);
    ASSERT_EQ(saveCentre(2, "SOUTH POINT", nullptr), Outcome::Done);
    click(c->Command3);
    EXPECT_EQ(responder.messages,
              QStringList{"COLLECTION CENTER CODE 2 (NORTH POINT) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS READ, "
                          "AND ITS CODE NOW BELONGS TO ANOTHER COLLECTION CENTER (SOUTH POINT): NOTHING IS DELETED"});
    EXPECT_EQ(storedRows("SELECT UN_NO, UN_NAME FROM SAMPS"), QStringList{"2|SOUTH POINT"});
    EXPECT_EQ(focused(), c->TXTCODE);
    // Leaving the code box brings SOUTH POINT in; DELETE then deletes it.
    enterOnFocus();
    EXPECT_EQ(c->TXTNAME->text(), "SOUTH POINT");
    responder.clear();
    click(c->Command3);
    EXPECT_EQ(responder.messages, QStringList{"DATA DELETED"});
    EXPECT_TRUE(storedRows("SELECT UN_NO FROM SAMPS").isEmpty());
    closeScreens();

    // Changed there: refused, the boxes show it as stored now, and DELETE
    // again deletes it so.
    responder.clear();
    ASSERT_EQ(saveRawMaterial({1, "SUGAR", "KG", 100, 0, 0}, nullptr), Outcome::Done);
    auto *r = openScreen<FRMRMA>();
    retype(r->TXTCODE, "1");
    enterOnFocus();
    ASSERT_EQ(r->txtpr->text(), "100");
    ASSERT_EQ(updateRawMaterial({1, "SUGAR", "KG", 150, 0, 0}, nullptr, findRawMaterial(1, nullptr)), Outcome::Done);
    retype(r->txtpr, "90");   // typed over: a delete takes no box typed
    click(r->Command3);
    EXPECT_EQ(responder.messages,
              QStringList{"RAW MATERIAL CODE 1 (SUGAR) WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS READ: NOTHING IS "
                          "DELETED.\nPRICE: STORED NOW \"150\"\nIT IS NOW SHOWN AS STORED: DELETE AGAIN TO DELETE IT."});
    EXPECT_EQ(storedRows("SELECT SG_NAME, PRICE FROM SCHEEMR"), QStringList{"SUGAR|150"});
    EXPECT_EQ(r->txtpr->text(), "150");
    responder.clear();
    click(r->Command3);
    EXPECT_EQ(responder.messages, QStringList{"DATA DELETED"});
    EXPECT_TRUE(storedRows("SELECT SG_NAME FROM SCHEEMR").isEmpty());
}

// PURCHASE ENTRY SYSTEM's DELETE: bill 2 of D'SOUZA TRADERS brought back,
// deleted on another counter and its number given to SUPPLIER THREE's bill.
TEST_F(MeanwhileScreens, PurchaseDeleteAsksAboutAndDeletesOnlyTheBillShown)
{
    ASSERT_TRUE(db::exec(File::Data, "UPDATE RPT SET VATP = 0"));
    const auto bill = [](qint32 number, const char *party, float qty) {
        PurchaseBill b;
        b.number = number;
        b.date = QDate::currentDate();
        b.party = party;
        b.lines = {{"SWAB", qty, 50, purchaseAmount(qty, 50), "PCS"}};
        b.amounts = SUNCAL(purchaseGross(b.lines), "0", "0");
        return b;
    };
    ASSERT_TRUE(savePurchase(bill(1, "SUPPLIER ONE", 4), false, "09:00:00", nullptr));
    ASSERT_TRUE(savePurchase(bill(2, "D'SOUZA TRADERS", 10), false, "09:00:00", nullptr));
    auto *s = openScreen<FRMPUR>();
    retype(s->txtkot, "2");
    enterOnFocus();
    ASSERT_EQ(s->TXTNAME->text(), "D'SOUZA TRADERS");
    ASSERT_EQ(deletePurchaseAsRead(*loadPurchase(2, nullptr)).kind, PurchaseDelete::Deleted);
    ASSERT_EQ(savePurchase(bill(2, "SUPPLIER THREE", 1), false, "09:40:00", nullptr), 2);
    const auto dpur = [] { return storedRows("SELECT BILL_NO, WT_NAME, GROSS FROM DPUR ORDER BY BILL_NO"); };

    // The number is not typed over: the question names the bill shown, and
    // a Yes deletes nothing of the bill that took its number.
    responder.answer({true});
    click(s->Command5);
    EXPECT_EQ(responder.questions, QStringList{"DELETE PURCHASE BILL NO 2 OF D'SOUZA TRADERS ?"});
    EXPECT_EQ(responder.messages,
              QStringList{"PURCHASE BILL NO 2 (D'SOUZA TRADERS) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS BROUGHT "
                          "BACK, AND ITS NUMBER NOW BELONGS TO ANOTHER BILL (SUPPLIER THREE): NOTHING IS DELETED"});
    EXPECT_EQ(dpur(), QStringList({"1|SUPPLIER ONE|200", "2|SUPPLIER THREE|50"}));
    EXPECT_EQ(storedRows("SELECT WT_NAME, QTY FROM PUR WHERE BILL_NO = 2"), QStringList{"SUPPLIER THREE|1"});

    // DELETE again looks the number up: SUPPLIER THREE's bill comes onto the
    // screen and the question names it.
    responder.clear();
    responder.answer({false});
    click(s->Command5);
    EXPECT_EQ(responder.questions, QStringList{"DELETE PURCHASE BILL NO 2 OF SUPPLIER THREE ?"});
    EXPECT_EQ(s->TXTNAME->text(), "SUPPLIER THREE");
    EXPECT_EQ(s->MF2->rowTexts(1).mid(1, 2), QStringList({"SWAB", "1"}));
    EXPECT_EQ(dpur(), QStringList({"1|SUPPLIER ONE|200", "2|SUPPLIER THREE|50"}));

    // A new bill under the number proposed, which another counter took
    // since: DELETE shows that bill before it asks.
    closeScreens();
    responder.clear();
    s = openScreen<FRMPUR>();
    ASSERT_EQ(s->txtkot->text(), "3");
    ASSERT_EQ(savePurchase(bill(3, "LAB MART", 2), false, "09:50:00", nullptr), 3);
    responder.answer({true});
    click(s->Command5);
    EXPECT_EQ(responder.questions, QStringList{"DELETE PURCHASE BILL NO 3 OF LAB MART ?"});
    EXPECT_EQ(s->TXTNAME->text(), "LAB MART");
    EXPECT_EQ(responder.messages, QStringList{"PURCHASE BILL HASBEEN DELETED SUCCESSFULLY"});
    EXPECT_EQ(dpur(), QStringList({"1|SUPPLIER ONE|200", "2|SUPPLIER THREE|50"}));
}
