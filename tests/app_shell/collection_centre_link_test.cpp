// F3 in the bill screens' patient-type box opens the collection-centre
// master for "ADM"; a centre saved there leaves the patient type alone.
#include "app/screen_links.h"
#include "billing/bill_edit.h"
#include "billing/bill_entry.h"
#include "dues/dues_collection.h"
#include "shell_fixture.h"
#include "app/utilities_list.h"
#include "stock/collection_centre_master.h"
#include "stock/raw_material_master.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Links the screens so that F3 in the patient-type box can open the collection-centre master.
class CollectionCentreLink : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        linkScreens();
    }
};

} // namespace

TEST_F(CollectionCentreLink, F3InThePatientTypeBox)
{
    FRMBILL *bill = openScreen<FRMBILL>();
    bill->TXTSAMP->setFocus();
    bill->TXTSAMP->clear();
    typeText(bill->TXTSAMP, "CGS");
    // As SADM, F3 is refused and no master opens.
    verifiedAs("SADM");
    pressF(bill->TXTSAMP, 3);
    EXPECT_EQ(responder.messages, QStringList({"You  are not Authorised"}));
    EXPECT_EQ(screens().find<frmuna>(), nullptr);

    responder.clear();
    verifiedAs("ADM");
    pressF(bill->TXTSAMP, 3);
    flushEvents();
    auto *centres = screens().find<frmuna>();
    ASSERT_NE(centres, nullptr);
    // Opened from the bill, the master's code box shows 1.
    EXPECT_EQ(centres->TXTCODE->text(), "1");
    centres->TXTNAME->setFocus();
    typeText(centres->TXTNAME, "NORTH POINT");
    pressEnter(centres->TXTNAME);
    // Enter in the name box, then Enter on Command1, saves the centre without any message.
    pressEnter(centres->Command1);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    // The saved centre is read back from SAMPS by code 1.
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT UN_NAME FROM SAMPS WHERE UN_NO = 1").toString(), "NORTH POINT");
    centres->Command4->click();
    flushEvents();

    // Back in the bill: the patient type is still CGS.
    present(bill);
    // Focus comes back to the bill's box; it must still show the typed patient type, not the saved
    // centre's name.
    bill->TXTSAMP->setFocus();
    flushEvents();
    EXPECT_EQ(bill->TXTSAMP->text(), "CGS");
    // The stored collection-centre text keeps CGS as well.
    EXPECT_EQ(bill->COL_CENTER_TEXT, "CGS");
}

TEST_F(CollectionCentreLink, FromTheUtilitiesTheSavedNameIsHandedBack)
{
    // Opened straight from the utilities rather than from a bill, the master hands the saved name
    // back.
    auto *centres = openScreen<frmuna>();
    EXPECT_TRUE(centres->handsNameBack);
    centres->TXTNAME->setFocus();
    typeText(centres->TXTNAME, "SOUTH END");
    centres->Command1->click();
    flushEvents();
    // The saved name reaches the shared COL_CENTER_TEXT.
    EXPECT_EQ(pv().COL_CENTER_TEXT, "SOUTH END");
}

// On the bill edit screen the box holds the patient type as well; on dues
// collection it holds a centre, and the saved name shows there.
TEST_F(CollectionCentreLink, BillEditKeepsThePatientTypeDuesCollectionTakesTheCentre)
{
    verifiedAs("ADM");
    // Types into the patient-type box, presses F3, saves a centre in the master, leaves with
    // Command4 and refocuses the bill; the box is enabled first so it can take focus and typing.
    auto f3Save = [this](BillScreen *bill, const QString &typed, const QString &centre) {
        present(bill);
        bill->TXTSAMP->setEnabled(true);
        bill->TXTSAMP->setFocus();
        bill->TXTSAMP->clear();
        typeText(bill->TXTSAMP, typed);
        pressF(bill->TXTSAMP, 3);
        flushEvents();
        auto *centres = screens().find<frmuna>();
        ASSERT_NE(centres, nullptr);
        centres->TXTNAME->setFocus();
        typeText(centres->TXTNAME, centre);
        centres->Command1->click();
        centres->Command4->click();
        flushEvents();
        present(bill);
        bill->TXTSAMP->setFocus();
        flushEvents();
    };
    FRMBILLed *edit = openScreen<FRMBILLed>();
    // On the bill edit screen the typed patient type LAB survives the save.
    f3Save(edit, "LAB", "WEST GATE");
    EXPECT_EQ(edit->TXTSAMP->text(), "LAB");
    screens().close<FRMBILLed>();
    flushEvents();

    FRMDUECOL *dues = openScreen<FRMDUECOL>();
    // Dues collection starts with an empty box and afterwards shows the saved centre.
    f3Save(dues, "", "EAST WING");
    EXPECT_EQ(dues->TXTSAMP->text(), "EAST WING");
    // One SAMPS row for each of the two saves in this test.
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM SAMPS").toInt(), 2);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
}

// The utilities list opens the masters: the fixed line "  PRODUCT MASTER"
// and a catalogue test "COLLECTION CENTER".
TEST_F(CollectionCentreLink, OpenedFromTheUtilitiesList)
{
    // TNMK is reduced to one catalogue test with key C, which the list shows as "C-COLLECTION
    // CENTER".
    ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM TNMK"));
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY) VALUES ('COLLECTION CENTER', 1, 'C')"));
    logInAs("SADM");
    auto choose = [](const QString &line) {
        // A fresh list is shown for each choice, since choosing a line closes it, as checked
        // below.
        FRMUT *list = screens().show<FRMUT>();
        flushEvents();
        auto *box = child<QListWidget>(list, "List1");
        ASSERT_TRUE(chooseLine(box, line));
    };
    choose("  PRODUCT MASTER");
    auto *raw = screens().find<FRMRMA>();
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->windowTitle(), "RAW MATERIAL MASTER");
    // The raw material master opens with code 1 in its code box.
    EXPECT_EQ(raw->TXTCODE->text(), "1");
    EXPECT_EQ(screens().find<FRMUT>(), nullptr);
    choose("C-COLLECTION CENTER");
    auto *centres = screens().find<frmuna>();
    ASSERT_NE(centres, nullptr);
    EXPECT_EQ(centres->windowTitle(), "COLLECTION CENTER MASTER");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
}
