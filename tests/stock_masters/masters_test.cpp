// The raw-material and collection-centre masters and the search picker,
// driven by keys and clicks as the operator works them.
#include "common/screens.h"
#include "data/db.h"
#include "data/process_values.h"
#include "stock/collection_centre_master.h"
#include "stock/master_store.h"
#include "stock/raw_material_master.h"
#include "stock/search_picker.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QLineEdit>
#include <QListWidget>
#include <QListView>
#include <QPushButton>

namespace {

using db::File;

// A row of SCHEEMR as read back. The defaulted == lets whole tables be compared with EXPECT_EQ.
struct StoredRaw {
    qint64 code;
    QString name, unit;
    double price, tax, minQty;
    bool operator==(const StoredRaw &) const = default;
};

std::vector<StoredRaw> rawMaterials()
{
    std::vector<StoredRaw> out;
    // Rows come back ordered by SG_CODE, so each expected vector lists codes in ascending order.
    // The code is read with toLongLong, so codes stored as text come back as numbers.
    for (const db::Row &r : readBack::rows(File::Data,
                                     "SELECT SG_CODE, SG_NAME, GR_NAME, PRICE, TAX, OD_QTY FROM SCHEEMR ORDER BY SG_CODE"))
        out.push_back({r[0].toLongLong(), db::text(r[1]), db::text(r[2]), db::number(r[3]), db::number(r[4]),
                       db::number(r[5])});
    return out;
}

// Values go into SCHEEMR's six columns by position: code, name, unit ML, price, tax and minimum
// qty. Price is written to both price and tax, so the defaults give the rows {code, name, "ML", 1,
// 1, 5} that appear in the expected vectors.
void addRaw(const QVariant &code, const QString &name, const QVariant &price = 1.0, const QVariant &odQty = 5.0)
{
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SCHEEMR VALUES (?, ?, ?, ?, ?, ?)",
                         {code, name, QStringLiteral("ML"), price, price, odQty}));
}

void click(QPushButton *b)
{
    // Focus is set before the click so that any focus-out handling of the box being left runs
    // first. flushEvents then lets queued work finish before the test checks anything.
    b->setFocus();
    b->click();
    flushEvents();
}

void fill(QLineEdit *box, const QString &text)
{
    // The box is cleared, then the text is typed key by key, so the box's key handling runs,
    // unlike with setText.
    box->setFocus();
    box->clear();
    typeText(box, text);
}

// Types a code and a name as the operator does: leaving the code box runs
// its look-up, then the name is typed over.
template <class S> void enter(S *s, const QString &code, const QString &name)
{
    s->TXTCODE->setFocus();
    s->TXTCODE->setText(code);
    // Moving focus to the name box runs the code box's look-up. The name is set only after that,
    // so the look-up cannot empty it.
    s->TXTNAME->setFocus();
    s->TXTNAME->setText(name);
}

class MastersTest : public AppFolderTest {};

} // namespace

TEST_F(MastersTest, RawMaterialCodesAreNumbersAndNeverOneInUse)
{
    // With no raw materials stored, the first code is 1.
    EXPECT_EQ(stock::nextCode(stock::Master::RawMaterials, nullptr), 1);
    // Codes stored as text "9" and "10": 11, not 10.
    addRaw(QStringLiteral("9"), "A");
    addRaw(QStringLiteral("10"), "B");
    EXPECT_EQ(stock::nextCode(stock::Master::RawMaterials, nullptr), 11);
    addRaw(40000, "C");   // above the old 16-bit limit
    EXPECT_EQ(stock::nextCode(stock::Master::RawMaterials, nullptr), 40001);
    // Once 2147483647, the largest 32-bit value, is in use, no next code fits. nextCode then
    // returns nullopt and fills the error.
    addRaw(2147483647, "D");
    QString error;
    EXPECT_EQ(stock::nextCode(stock::Master::RawMaterials, &error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
    // Dropping SAMPS makes the collection-centre numbering query fail, and that must be reported
    // the same way.
    ASSERT_TRUE(db::exec(File::Data, "DROP TABLE SAMPS"));
    error.clear();
    EXPECT_EQ(stock::nextCode(stock::Master::CollectionCentres, &error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(MastersTest, SingleText)
{
    // singleText drops trailing zeros and a bare ".0", and writes 1234567 in full, with no
    // exponent.
    const std::pair<double, const char *> cases[] = {{12.50, "12.5"}, {7, "7"}, {0, "0"}, {0.1, "0.1"}, {1234567, "1234567"}};
    for (const auto &[v, text] : cases)
        EXPECT_EQ(stock::singleText(v), QString::fromLatin1(text)) << v;
}

TEST_F(MastersTest, RawMaterialSaveByKeys)
{
    addRaw(9, "A");
    addRaw(10, "B");
    auto *s = openScreen<FRMRMA>();
    EXPECT_EQ(s->windowTitle(), "RAW MATERIAL MASTER");
    // With codes 9 and 10 stored, the screen proposes 11 and puts focus on the code box.
    EXPECT_EQ(s->TXTCODE->text(), "11");
    EXPECT_EQ(focused(), s->TXTCODE);
    EXPECT_GE(s->LIST1->count(), 5);   // the units that come with the database
    EXPECT_TRUE(s->LIST1->isHidden());
    pressEnter(s->TXTCODE);   // leaves the code box: no row, the name box empties
    EXPECT_EQ(focused(), s->TXTNAME);
    typeText(s->TXTNAME, "WRIGHT'S STAIN");
    pressEnter(s->TXTNAME);
    typeText(s->txtpr, "12.50");
    pressEnter(s->txtpr);
    EXPECT_EQ(focused(), s->txttx);
    s->txttx->clear();
    // The tax box is left empty here, and it is stored as 0, as the expected row shows.
    pressEnter(s->txttx);
    typeText(s->TXTUN, "ML");
    pressEnter(s->TXTUN);
    pressEnter(s->TXTOD);
    EXPECT_EQ(focused(), s->Command1);
    pressEnter(s->Command1);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    const std::vector<StoredRaw> expected{{9, "A", "ML", 1, 1, 5}, {10, "B", "ML", 1, 1, 5},
                                          {11, "WRIGHT'S STAIN", "ML", 12.5, 0, 0}};
    EXPECT_EQ(rawMaterials(), expected);
    // Cleared for the next one: unit and minimum stock carry over.
    EXPECT_EQ(s->TXTCODE->text(), "12");
    EXPECT_EQ(s->TXTNAME->text(), "");
    EXPECT_EQ(s->txtpr->text(), "");
    EXPECT_EQ(s->txttx->text(), "0");
    EXPECT_EQ(s->TXTUN->text(), "ML");
    EXPECT_EQ(s->TXTOD->text(), "0");
    EXPECT_EQ(focused(), s->TXTCODE);

    // The code look-up fills the boxes.
    s->TXTCODE->setText("11");
    // Enter on the code box also runs the look-up, and it fills name, price and unit from the
    // stored row.
    pressEnter(s->TXTCODE);
    EXPECT_EQ(s->TXTNAME->text(), "WRIGHT'S STAIN");
    EXPECT_EQ(s->txtpr->text(), "12.5");
    EXPECT_EQ(s->TXTUN->text(), "ML");
    // A code no row has empties only the name.
    fill(s->TXTCODE, "77");
    pressEnter(s->TXTCODE);
    EXPECT_EQ(s->TXTNAME->text(), "");
    EXPECT_EQ(s->txtpr->text(), "12.5");
}

// The price and tax boxes reading "0" take the typed number in its place.
TEST_F(MastersTest, RawMaterialMoneyBoxesReplaceTheirZeroWhenTypedInto)
{
    auto *s = openScreen<FRMRMA>();
    ASSERT_EQ(s->txttx->text(), "0");
    pressEnter(s->TXTCODE);
    typeText(s->TXTNAME, "STAIN");
    s->txtpr->setText("0");
    pressEnter(s->TXTNAME);
    ASSERT_EQ(focused(), s->txtpr);
    // The cursor goes to the end with nothing selected. Typing "12" then gives "12" rather than
    // "012", because the lone zero is replaced.
    s->txtpr->end(false);
    typeText(focused(), "12");
    EXPECT_EQ(s->txtpr->text(), "12");
    pressEnter(s->txtpr);
    ASSERT_EQ(focused(), s->txttx);
    s->txttx->end(false);
    typeText(focused(), "5");
    EXPECT_EQ(s->txttx->text(), "5");
    // Once the box no longer reads "0", a typed digit is added to the end: "5" then "0" gives
    // "50".
    typeText(focused(), "0");
    EXPECT_EQ(s->txttx->text(), "50");
    pressEnter(s->txttx);
    pressEnter(s->TXTUN);
    pressEnter(s->TXTOD);
    pressEnter(s->Command1);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_EQ(storedRows("SELECT SG_NAME, PRICE, TAX FROM SCHEEMR"), QStringList({"STAIN|12|50"}));
}

TEST_F(MastersTest, RawMaterialDuplicateNamesAndMissingCodes)
{
    addRaw(1, "ALCOHOL");
    addRaw(2, "BUFFER");
    auto *s = openScreen<FRMRMA>();
    const auto before = rawMaterials();
    struct Case {
        const char *code;
        const char *name;
        // Each case picks the button to click through a pointer to member. The messages show
        // Command1 saves, Command2 updates and Command3 deletes.
        QPushButton *FRMRMA::*button;
        const char *message;
    };
    const Case cases[] = {
        {"1", "alcohol", &FRMRMA::Command1, "RAW MATERIAL NAME ALREADY EXSIST"},   // its own row too
        {"3", "BUFFER", &FRMRMA::Command1, "RAW MATERIAL NAME ALREADY EXSIST"},
        {"1", "BUFFER", &FRMRMA::Command2, "RAW MATERIAL NAME ALREADY EXSIST"},
        {"9", "NEW", &FRMRMA::Command2, "NO RAW MATERIAL HAS THE CODE 9; NOTHING UPDATED"},
        {"9", "NEW", &FRMRMA::Command3, "NO RAW MATERIAL HAS THE CODE 9; NOTHING DELETED"},
        {"", "NEW", &FRMRMA::Command1, "Product code shound not be empty"},
        {"1", "", &FRMRMA::Command3, "Product Name is NOT mentioned"},
        {"abc", "NEW", &FRMRMA::Command1, "RAW MATERIAL CODE: \"abc\" IS NOT A NUMBER"},
    };
    for (const Case &c : cases) {
        responder.clear();
        enter(s, QString::fromLatin1(c.code), QString::fromLatin1(c.name));
        // Every case has a price, so the cases differ only in code, name and button.
        s->txtpr->setText("3");
        click(s->*c.button);
        // Each case must give exactly one message and leave the stored rows exactly as before.
        EXPECT_EQ(responder.messages, QStringList({QString::fromLatin1(c.message)})) << c.code << c.name;
        EXPECT_EQ(rawMaterials(), before) << c.code << c.name;
    }
    // UPDATE keeping the row's own name, and DELETE.
    responder.clear();
    // On an update, the row's own name is not counted as a duplicate, so code 1 keeps ALCOHOL and
    // takes the new price, tax and minimum.
    enter(s, "1", "ALCOHOL");
    s->txtpr->setText("4.25");
    s->txttx->setText("5");
    s->TXTOD->setText("2");
    click(s->Command2);
    EXPECT_EQ(responder.messages, QStringList({"DATA UPDATED"}));
    EXPECT_EQ(rawMaterials().front(), (StoredRaw{1, "ALCOHOL", "ML", 4.25, 5, 2}));
    responder.clear();
    enter(s, "2", "BUFFER");
    click(s->Command3);
    EXPECT_EQ(responder.messages, QStringList({"DATA DELETED"}));
    EXPECT_EQ(rawMaterials().size(), 1u);
    // After the delete, the next code proposed is 2, which is the highest code left (1) plus one.
    EXPECT_EQ(s->TXTCODE->text(), "2");
}

TEST_F(MastersTest, RawMaterialSaveRefusesAStoredCodeAndKeepsTheRowsWhenTheInsertFails)
{
    addRaw(1, "OLD NAME");
    auto *s = openScreen<FRMRMA>();
    // SAVE never writes over a stored code: UPDATE changes a row.
    enter(s, "1", "NEW NAME");
    click(s->Command1);
    // On a save, an existing code is refused and the stored name is shown. The typed name stays in
    // the box, as checked next.
    EXPECT_EQ(responder.messages,
              QStringList{"THE CODE 1 IS ALREADY GIVEN TO A RAW MATERIAL (OLD NAME): NOTHING IS SAVED"});
    ASSERT_EQ(rawMaterials().size(), 1u);
    EXPECT_EQ(rawMaterials().front().name, "OLD NAME");
    EXPECT_EQ(s->TXTNAME->text(), "NEW NAME");

    // This trigger aborts every insert into SCHEEMR, so the save fails inside the database.
    ASSERT_TRUE(db::exec(File::Data, "CREATE TEMP TRIGGER refuse BEFORE INSERT ON SCHEEMR "
                                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    responder.clear();
    const auto before = rawMaterials();
    enter(s, "2", "THIRD NAME");
    click(s->Command1);
    EXPECT_EQ(rawMaterials(), before);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("ERROR")) << responder.messages[0].toStdString();
    EXPECT_TRUE(responder.messages[0].contains("disk full"));
    EXPECT_EQ(s->TXTNAME->text(), "THIRD NAME");   // nothing lost
}

TEST_F(MastersTest, RawMaterialFindAndPick)
{
    addRaw(1, "ZINC");
    addRaw(2, "ALCOHOL", 12.5, 7.0);
    addRaw(3, "BUFFER", QVariant(), QVariant());   // no price, tax or minimum stock
    auto *s = openScreen<FRMRMA>();
    click(s->Command5);
    auto *picker = screens().find<FRMFIND>();
    // The search picker is a separate screen, found by its type. FIND_CALLER names the master it
    // lists for.
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), "SEARCH");
    EXPECT_EQ(pv().FIND_CALLER, "FRMRMA");
    auto *list = picker->CmbFindList;
    ASSERT_EQ(list->model()->rowCount(), 3);
    // Entries are listed by name, so the order is ALCOHOL, BUFFER, ZINC, whatever the codes are.
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "ALCOHOL");
    EXPECT_EQ(list->model()->index(2, 0).data().toString(), "ZINC");

    // Typing a name and Enter picks nothing; Down chooses the first entry.
    typeText(picker->CmbFind, "ZINC");
    pressEnter(picker->CmbFind);
    EXPECT_TRUE(picker->isVisible());
    // Down picks the first listed entry, ALCOHOL with code 2, even though ZINC was typed.
    pressKey(picker->CmbFind, Qt::Key_Down);
    flushEvents();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(s->TXTCODE->text(), "2");
    EXPECT_EQ(s->TXTNAME->text(), "ALCOHOL");
    EXPECT_EQ(s->txtpr->text(), "12.5");
    // Tax shows 12.5 because addRaw stores the price in the tax column as well.
    EXPECT_EQ(s->txttx->text(), "12.5");
    EXPECT_EQ(s->TXTUN->text(), "ML");
    EXPECT_EQ(s->TXTOD->text(), "7");

    // Null price, tax and minimum stock give 0, never the earlier pick's.
    click(s->Command5);
    // choose(1) is BUFFER, the second entry in name order. Its price, tax and minimum are NULL.
    picker->choose(1);
    EXPECT_EQ(s->TXTNAME->text(), "BUFFER");
    EXPECT_EQ(s->txtpr->text(), "0");
    EXPECT_EQ(s->TXTOD->text(), "0");

    // Esc hides it and hands nothing back.
    click(s->Command5);
    // CONN_OPEN is set true first so that its clearing by Esc can be seen.
    pv().CONN_OPEN = true;
    pressEsc(picker->CmbFind);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_FALSE(pv().CONN_OPEN);
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(s->TXTNAME->text(), "BUFFER");
}

TEST_F(MastersTest, PickAfterTheMasterClosedChangesNothing)
{
    addRaw(1, "ALCOHOL");
    auto *s = openScreen<FRMRMA>();
    click(s->Command5);
    auto *picker = screens().find<FRMFIND>();
    ASSERT_NE(picker, nullptr);
    // Command4 closes the master, and find no longer returns it. A pick made afterwards must
    // neither bring the master back nor raise a message.
    click(s->Command4);   // EXIT
    EXPECT_EQ(screens().find<FRMRMA>(), nullptr);
    picker->choose(0);
    flushEvents();
    EXPECT_EQ(screens().find<FRMRMA>(), nullptr);
    EXPECT_TRUE(responder.messages.isEmpty());
    // Opened again, the screen starts afresh.
    s = openScreen<FRMRMA>();
    // The reopened master proposes code 2, because ALCOHOL holds code 1.
    EXPECT_EQ(s->TXTCODE->text(), "2");
    EXPECT_EQ(s->TXTNAME->text(), "");
}

TEST_F(MastersTest, PickerFollowsTheLastFind)
{
    addRaw(1, "ALCOHOL");
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SAMPS VALUES (4, 'NORTH POINT')"));
    auto *raw = openScreen<FRMRMA>();
    auto *centres = openScreen<frmuna>();
    click(raw->Command5);
    // Both masters share one picker. The later Find sets FIND_CALLER to frmuna, so the picker
    // lists collection centres.
    click(centres->Command5);
    auto *picker = screens().find<FRMFIND>();
    ASSERT_EQ(picker->CmbFindList->model()->rowCount(), 1);
    EXPECT_EQ(picker->CmbFindList->model()->index(0, 0).data().toString(), "NORTH POINT");
    // FOUND_PRICE is set to 99 as a marker, so the test can see that a centre pick does not write
    // it.
    pv().FOUND_PRICE = 99;
    picker->choose(0);
    EXPECT_EQ(centres->TXTCODE->text(), "4");
    EXPECT_EQ(centres->TXTNAME->text(), "NORTH POINT");
    EXPECT_EQ(pv().FOUND_PRICE, 99);   // a centre sets only code and name
    EXPECT_EQ(raw->TXTNAME->text(), "");

    // Another caller lists nothing; Esc still hides.
    pv().FIND_CALLER = "frmrma";
    picker->rebuild();
    EXPECT_EQ(picker->CmbFindList->model()->rowCount(), 0);
}

TEST_F(MastersTest, CollectionCentreMaster)
{
    // The quote is doubled inside the SQL literal, and it is stored as O'BRIEN LAB.
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SAMPS VALUES (9, 'O''BRIEN LAB')"));
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SAMPS VALUES (10, 'CITY')"));
    auto *s = openScreen<frmuna>();
    EXPECT_EQ(s->windowTitle(), "COLLECTION CENTER MASTER");
    EXPECT_EQ(s->TXTCODE->text(), "11");
    pressEnter(s->TXTCODE);
    EXPECT_EQ(focused(), s->TXTNAME);
    typeText(s->TXTNAME, "ST. JOHN'S");
    pressEnter(s->TXTNAME);
    // After the name, Enter goes straight to the save button, because a centre has no other boxes.
    EXPECT_EQ(focused(), s->Command1);
    pressEnter(s->Command1);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    // A save copies the saved name into COL_CENTER_TEXT, proposes the next code (12) and puts
    // focus back on the name box.
    EXPECT_EQ(pv().COL_CENTER_TEXT, "ST. JOHN'S");
    EXPECT_EQ(readBack::scalar(File::Data, "SELECT UN_NAME FROM SAMPS WHERE UN_NO = 11").toString(), "ST. JOHN'S");
    EXPECT_EQ(s->TXTCODE->text(), "12");
    EXPECT_EQ(focused(), s->TXTNAME);

    struct Case {
        const char *code;
        const char *name;
        QPushButton *frmuna::*button;
        const char *message;
    };
    // Duplicate names ignore case. The update of code 9 to CITY is refused because code 10 already
    // has that name.
    const Case cases[] = {
        {"12", "city", &frmuna::Command1, "UNIT NAME ALREADY EXSIST"},
        {"9", "NEW", &frmuna::Command1, "THE CODE 9 IS ALREADY GIVEN TO A COLLECTION CENTER"},
        {"9", "CITY", &frmuna::Command2, "UNIT NAME ALREADY EXSIST"},
        {"30", "NEW", &frmuna::Command2, "NO COLLECTION CENTER HAS THE CODE 30; NOTHING UPDATED"},
        {"30", "NEW", &frmuna::Command3, "NO COLLECTION CENTER HAS THE CODE 30; NOTHING DELETED"},
        {"", "NEW", &frmuna::Command1, "Waiter Code is Empty"},
        {"12", "", &frmuna::Command1, "Waiter Name is Empty"},
    };
    // The count stays 3 (O'BRIEN LAB, CITY, ST. JOHN'S) as long as every case is refused.
    const auto count = [] { return readBack::scalar(File::Data, "SELECT COUNT(*) FROM SAMPS").toInt(); };
    for (const Case &c : cases) {
        responder.clear();
        // COL_CENTER_TEXT is reset to a marker before each case, to show that a refused action
        // leaves it alone.
        pv().COL_CENTER_TEXT = "BEFORE";
        enter(s, QString::fromLatin1(c.code), QString::fromLatin1(c.name));
        click(s->*c.button);
        EXPECT_EQ(responder.messages, QStringList({QString::fromLatin1(c.message)})) << c.code << c.name;
        EXPECT_EQ(count(), 3);
        EXPECT_EQ(pv().COL_CENTER_TEXT, "BEFORE");
    }
    EXPECT_EQ(readBack::scalar(File::Data, "SELECT UN_NAME FROM SAMPS WHERE UN_NO = 9").toString(), "O'BRIEN LAB");

    // A failed insert leaves COL_CENTER_TEXT alone and says why.
    ASSERT_TRUE(db::exec(File::Data, "CREATE TEMP TRIGGER refuse BEFORE INSERT ON SAMPS "
                                     "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    responder.clear();
    enter(s, "12", "SOUTH");
    click(s->Command1);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("ERROR"));
    EXPECT_EQ(pv().COL_CENTER_TEXT, "BEFORE");
    EXPECT_EQ(count(), 3);
}

TEST_F(MastersTest, CollectionCentreNumberingFailureRefusesSave)
{
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SAMPS VALUES (2147483647, 'LAST')"));
    auto *s = openScreen<frmuna>();
    // With code 2147483647 in use, no next code fits. The screen says so when it opens and leaves
    // the code box empty.
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("NO NEW COLLECTION CENTER CODE CAN BE PROPOSED"));
    EXPECT_EQ(s->TXTCODE->text(), "");
    responder.clear();
    enter(s, "5", "NEW");
    // A save is refused with the same message even when a code is typed, so the numbering failure
    // blocks every save on this screen.
    click(s->Command1);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("NO NEW COLLECTION CENTER CODE CAN BE PROPOSED"));
    EXPECT_EQ(readBack::scalar(File::Data, "SELECT COUNT(*) FROM SAMPS").toInt(), 1);
}
