// The stock screens that write back what they read, with another counter's
// change stored between the screen's read and its save: both changes kept,
// or the save refused with words naming what is stored now and nothing
// written.
#include "data/db.h"
#include "data/passwords.h"
#include "stock/formulation_store.h"
#include "stock/master_store.h"
#include "stock/purchase_store.h"
#include "stock/stock_register_panel.h"
#include "support/fixture.h"

#include <functional>

using namespace stock;
using db::File;

namespace {

// Adds nothing of its own, so every test here runs on AppFolderTest's set-up; PurchaseMeanwhile
// below builds on it to seed raw materials.
class Meanwhile : public AppFolderTest {};

// The opening that every conflict refusal is expected to carry; each case's own words follow it,
// one line per clashing field or line, each ending in "\n".
const QString BOTH = "NOTHING WAS SAVED: ANOTHER COUNTER CHANGED WHAT YOU CHANGED SINCE THIS SCREEN WAS OPENED:\n";

} // namespace

// RAW MATERIAL MASTER's UPDATE: the row as read, the other counter's update,
// this screen's update.
TEST_F(Meanwhile, RawMaterialUpdateKeepsWhatTheOtherCounterStored)
{
    // The row both counters read. The query below stores it as SG_CODE 1, SG_NAME, GR_NAME (the
    // unit), PRICE 100, TAX 5, OD_QTY 2, and the minimum-stock case shows minQty landing in
    // OD_QTY.
    const RawMaterial read{1, "SUGAR", "KG", 100, 5, 2};
    // there is the other counter's edit and here is this screen's; each is applied to its own copy
    // of read, so both are measured against the same baseline.
    struct Case {
        const char *name;
        std::function<void(RawMaterial &)> there, here;
        Outcome outcome;
        QString stored;     // the row after the save
        QString words;      // in the refusal
    };
    // Edits to different fields merge, so the box change and the price change both stay. The same
    // field set to the same value saves. The same field set to different values is refused, keeps
    // theirs, and names the field with its stored value, for example PRICE 150 over this screen's
    // 120.
    const Case cases[] = {
        {"another box, theirs first", [](RawMaterial &r) { r.price = 150; }, [](RawMaterial &r) { r.unit = "BOX"; },
         Outcome::Done, "1|SUGAR|BOX|150|5|2", ""},
        {"another box, mine the price", [](RawMaterial &r) { r.unit = "BOX"; },
         [](RawMaterial &r) { r.price = 150; }, Outcome::Done, "1|SUGAR|BOX|150|5|2", ""},
        {"the same box", [](RawMaterial &r) { r.price = 150; }, [](RawMaterial &r) { r.price = 120; },
         Outcome::ChangedMeanwhile, "1|SUGAR|KG|150|5|2", "PRICE: STORED NOW \"150\"\n"},
        {"the same box, the same value", [](RawMaterial &r) { r.price = 150; },
         [](RawMaterial &r) { r.price = 150; }, Outcome::Done, "1|SUGAR|KG|150|5|2", ""},
        {"renamed there, price here", [](RawMaterial &r) { r.name = "WHITE SUGAR"; },
         [](RawMaterial &r) { r.price = 90; }, Outcome::Done, "1|WHITE SUGAR|KG|90|5|2", ""},
        {"both renamed", [](RawMaterial &r) { r.name = "WHITE SUGAR"; }, [](RawMaterial &r) { r.name = "CANE SUGAR"; },
         Outcome::ChangedMeanwhile, "1|WHITE SUGAR|KG|100|5|2", "RAW MATERIAL NAME: STORED NOW \"WHITE SUGAR\"\n"},
        {"the minimum stock both", [](RawMaterial &r) { r.minQty = 3; }, [](RawMaterial &r) { r.minQty = 4; },
         Outcome::ChangedMeanwhile, "1|SUGAR|KG|100|5|3", "MINIUM STOCK: STORED NOW \"3\"\n"},
    };
    // Each case rebuilds code 1 from an empty table, so one case's stored row cannot leak into the
    // next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this delete the next saveRawMaterial would meet code 1 already stored, which the
        // following test shows is refused as CodeTaken.
        ASSERT_TRUE(db::exec(File::Data, "DELETE FROM SCHEEMR"));
        ASSERT_EQ(saveRawMaterial(read, nullptr), Outcome::Done);
        RawMaterial theirs = read, mine = read;
        c.there(theirs);
        c.here(mine);
        // The other counter saves first against the same read and must succeed, so any refusal
        // below comes only from this screen's save.
        ASSERT_EQ(updateRawMaterial(theirs, nullptr, read), Outcome::Done);
        QString words;
        RawMaterial now;
        // read is the baseline; now is filled with the row as stored at the time of the save and
        // is checked only when the save is refused.
        EXPECT_EQ(updateRawMaterial(mine, &words, read, &now), c.outcome);
        // storedRows joins a row's columns with '|'. In "renamed there, price here" the stored row
        // keeps the other counter's name and this screen's price 90.
        EXPECT_EQ(storedRows("SELECT SG_CODE, SG_NAME, GR_NAME, PRICE, TAX, OD_QTY FROM SCHEEMR"),
                  QStringList{c.stored});
        if (c.outcome == Outcome::ChangedMeanwhile) {
            EXPECT_EQ(words, BOTH + c.words);
            // On a refusal, now carries the other counter's stored values, here checked through
            // the name.
            EXPECT_EQ(now.name, theirs.name);
        }
    }
    // A row deleted meanwhile is not put back.
    ASSERT_EQ(deleteRawMaterial(1, findRawMaterial(1, nullptr), nullptr), Outcome::Done);
    // An update against a row that no longer exists returns NoSuchCode and must not insert the row
    // again, as the empty table below confirms.
    EXPECT_EQ(updateRawMaterial(read, nullptr, read), Outcome::NoSuchCode);
    EXPECT_TRUE(storedRows("SELECT SG_NAME FROM SCHEEMR").isEmpty());
}

// SAVE never takes a code another counter stored meanwhile.
TEST_F(Meanwhile, RawMaterialSaveRefusesACodeTaken)
{
    // Code 8 is stored first, so the second save stands for another counter having taken the code
    // between the read and the save.
    ASSERT_EQ(saveRawMaterial({8, "PEPPER", "KG", 90, 0, 0}, nullptr), Outcome::Done);
    QString holder;
    // The optional third argument receives the name already stored under the code, so the refusal
    // can say who holds it.
    EXPECT_EQ(saveRawMaterial({8, "SALT", "KG", 20, 0, 0}, nullptr, &holder), Outcome::CodeTaken);
    EXPECT_EQ(holder, "PEPPER");
    EXPECT_EQ(storedRows("SELECT SG_CODE, SG_NAME, PRICE FROM SCHEEMR"), QStringList{"8|PEPPER|90"});
}

// COLLECTION CENTER MASTER's UPDATE: code 1 CITY CENTRE as read, the other
// counter's UPDATE, this screen's.
TEST_F(Meanwhile, CollectionCentreUpdateKeepsTheOtherCountersRename)
{
    // there and here are the full name boxes at UPDATE. A box left equal to what was read counts
    // as no change on that side.
    struct Case {
        const char *name;
        QString there, here;   // each counter's name box at UPDATE
        Outcome outcome;
        QString stored, words;
    };
    // The last case collides with code 2's name rather than with the other counter's edit, so it
    // ends in NameTaken and code 1 keeps its read name.
    const Case cases[] = {
        {"renamed there, left as read here", "CITY NORTH", "CITY CENTRE", Outcome::Done, "1|CITY NORTH", ""},
        {"renamed on both", "CITY NORTH", "CITY SOUTH", Outcome::ChangedMeanwhile, "1|CITY NORTH",
         "COLLECTION CENTER: STORED NOW \"CITY NORTH\"\n"},
        {"renamed here only", "CITY CENTRE", "CITY SOUTH", Outcome::Done, "1|CITY SOUTH", ""},
        {"renamed on both alike", "CITY NORTH", "CITY NORTH", Outcome::Done, "1|CITY NORTH", ""},
        {"renamed here to a name taken there", "CITY CENTRE", "EAST WING", Outcome::NameTaken, "1|CITY CENTRE", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db::exec(File::Data, "DELETE FROM SAMPS"));
        // Code 2 gives the name-taken case a name to collide with, and it shows below that
        // deleting code 1 leaves other centres in place.
        ASSERT_EQ(saveCentre(1, "CITY CENTRE", nullptr), Outcome::Done);
        ASSERT_EQ(saveCentre(2, "EAST WING", nullptr), Outcome::Done);
        // The centre as read is the baseline for both updates; ASSERT_TRUE stops the case if the
        // find returned nothing.
        const auto read = findCentre(1, nullptr);
        ASSERT_TRUE(read);
        ASSERT_EQ(updateCentre(1, c.there, nullptr, read), Outcome::Done);
        QString words;
        Centre now;
        EXPECT_EQ(updateCentre(1, c.here, &words, read, &now), c.outcome);
        EXPECT_EQ(storedRows("SELECT UN_NO, UN_NAME FROM SAMPS WHERE UN_NO = 1"), QStringList{c.stored});
        if (c.outcome == Outcome::ChangedMeanwhile) {
            EXPECT_EQ(words, BOTH + c.words);
            // On a conflict, now reports the name the other counter stored.
            EXPECT_EQ(now.name, c.there);
        }
    }
    // Deleted meanwhile: not put back.
    const auto read = findCentre(1, nullptr);
    // The delete uses the last read as its baseline, and the update after it keeps that stale
    // read, so the update meets a missing row.
    ASSERT_EQ(deleteCentre(1, read, nullptr), Outcome::Done);
    // NoSuchCode, and only code 2 remains, so the update did not put code 1 back.
    EXPECT_EQ(updateCentre(1, "CITY SOUTH", nullptr, read), Outcome::NoSuchCode);
    EXPECT_EQ(storedRows("SELECT UN_NO FROM SAMPS"), QStringList{"2"});
}

// FROMULATION: AMYLASE ANTIBODY for 1 TEST, TIPS 1 x 2 and VACUTAINER 1 x 5
// as read; the other counter's save, then this screen's.
TEST_F(Meanwhile, FormulationKeepsTheLinesTheOtherCounterChanged)
{
    // Every formulation in this test belongs to this one item, so each save lands on the same
    // stored product.
    const QString item = "AMYLASE ANTIBODY";
    // A header of quantity 1 and unit TEST, then lines of {raw material, quantity, rate, amount,
    // unit}. The refusal text shows TIPS as 1 x 2 = 2.
    const Formulation read{item, 1, "TEST", {{"TIPS", 1, 2, 2, "PCS"}, {"VACUTAINER", 1, 5, 5, "PCS"}}};
    using Edit = std::function<void(Formulation &)>;
    // Builds an edit that sets one line's quantity and recomputes its amount from the line's rate.
    // TIPS at 3 with rate 2 therefore appears as "TIPS 3 x 2 = 6" in a refusal.
    const auto qtyOf = [](const char *name, float qty) {
        return [=](Formulation &f) {
            for (FormulationLine &l : f.lines)
                if (l.rawMaterial == name) {
                    l.qty = qty;
                    l.amount = formulationAmount(qty, l.rate);
                }
        };
    };
    // Builds an edit that removes every line with that raw material name.
    const auto drop = [](const char *name) {
        return [=](Formulation &f) {
            std::erase_if(f.lines, [&](const FormulationLine &l) { return l.rawMaterial == name; });
        };
    };
    // Builds an edit that appends a line at rate 1, so its amount equals its quantity; GLOVES 3
    // reads "GLOVES 3 x 1 = 3".
    const auto add = [](const char *name, float qty) {
        return [=](Formulation &f) { f.lines.push_back({name, qty, 1, qty, "PCS"}); };
    };
    struct Case {
        const char *name;
        Edit there, here;
        // The expected stored content, with the header's quantity and unit first, then one
        // "name|qty" per line in stored order.
        QStringList stored;   // raw material and quantity, in order; the header first
        QString words;        // the refusal after its opening (empty: saved)
    };
    // Lines are matched by raw material name. Quantity changes to different lines merge, and a
    // deletion here merges with an addition there. The same line changed on both sides, a line
    // changed here but deleted there, or the same name added on both sides is refused, and what
    // the other counter stored stays.
    const Case cases[] = {
        {"another line", qtyOf("TIPS", 3), qtyOf("VACUTAINER", 2), {"1|TEST", "TIPS|3", "VACUTAINER|2"}, ""},
        {"another line, the other order", qtyOf("VACUTAINER", 2), qtyOf("TIPS", 3),
         {"1|TEST", "TIPS|3", "VACUTAINER|2"}, ""},
        {"the same line", qtyOf("TIPS", 3), qtyOf("TIPS", 4), {"1|TEST", "TIPS|3", "VACUTAINER|1"},
         "TIPS 1 x 2 = 2 AS OPENED, YOURS: TIPS 4 x 2 = 8, STORED NOW: TIPS 3 x 2 = 6\n"},
        {"a line added there, one deleted here", add("GLOVES", 2), drop("VACUTAINER"),
         {"1|TEST", "TIPS|1", "GLOVES|2"}, ""},
        {"deleted there, changed here", drop("TIPS"), qtyOf("TIPS", 4), {"1|TEST", "VACUTAINER|1"},
         "TIPS 1 x 2 = 2 AS OPENED, YOURS: TIPS 4 x 2 = 8, DELETED BY ANOTHER COUNTER\n"},
        {"one line added on both", add("GLOVES", 2), add("GLOVES", 3),
         {"1|TEST", "TIPS|1", "VACUTAINER|1", "GLOVES|2"},
         "ADDED BY YOU: GLOVES 3 x 1 = 3, ADDED BY ANOTHER COUNTER: GLOVES 2 x 1 = 2\n"},
        {"the quantity there, the unit here", [](Formulation &f) { f.qty = 2; },
         [](Formulation &f) { f.unit = "KIT"; }, {"2|KIT", "TIPS|1", "VACUTAINER|1"}, ""},
        {"the quantity on both", [](Formulation &f) { f.qty = 2; }, [](Formulation &f) { f.qty = 5; },
         {"2|TEST", "TIPS|1", "VACUTAINER|1"}, "QTY.: STORED NOW \"2\"\n"},
    };
    // Reads the FRMU rows in rowid order. The header's qty and unit come from the first row only,
    // then each row adds its raw material and quantity, for example {"1|TEST", "TIPS|3",
    // "VACUTAINER|2"}.
    const auto stored = [&] {
        const QStringList rows = storedRows("SELECT qty, unit, rm_name, rm_qty FROM FRMU ORDER BY rowid");
        QStringList out;
        for (const QString &r : rows) {
            const QStringList v = r.split('|');
            if (out.isEmpty())
                out << v[0] + "|" + v[1];
            out << v[2] + "|" + v[3];
        }
        return out;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db::exec(File::Data, "DELETE FROM FRMU"));
        // std::nullopt as the baseline marks a save with no earlier read, that is, a new
        // formulation.
        ASSERT_EQ(saveFormulationOver(read, std::nullopt).kind, FormulationSave::Saved);
        Formulation theirs = read, mine = read;
        c.there(theirs);
        c.here(mine);
        // The other counter's save against read must succeed, so the outcome below depends only on
        // this screen's save.
        ASSERT_EQ(saveFormulationOver(theirs, read).kind, FormulationSave::Saved);
        const FormulationSave r = saveFormulationOver(mine, read);
        EXPECT_EQ(stored(), c.stored);
        if (c.words.isEmpty()) {
            // On failure the refusal message is printed to show why the merge was not saved.
            EXPECT_EQ(r.kind, FormulationSave::Saved) << r.message.toStdString();
        } else {
            EXPECT_EQ(r.kind, FormulationSave::Conflict);
            EXPECT_EQ(r.message, BOTH + c.words);
        }
    }
    // A new product: a formulation stored meanwhile is not replaced unseen.
    ASSERT_TRUE(db::exec(File::Data, "DELETE FROM FRMU"));
    // Stands for the other counter storing the product first, while this screen still believes the
    // product is new.
    ASSERT_EQ(saveFormulationOver({item, 1, "TEST", {{"TIPS", 1, 2, 2, "PCS"}}}, std::nullopt).kind,
              FormulationSave::Saved);
    // A second save with no baseline finds a formulation already stored; it is refused and the
    // first one stays with TIPS at 1.
    const FormulationSave late = saveFormulationOver({item, 1, "TEST", {{"TIPS", 2, 2, 4, "PCS"}}}, std::nullopt);
    EXPECT_EQ(late.kind, FormulationSave::Conflict);
    EXPECT_EQ(stored(), QStringList({"1|TEST", "TIPS|1"}));
}

namespace {

// Every test in this fixture starts with raw material 1, REAGENT KIT at price 677, and raw
// material 2, SWAB at price 7. The bill lines below name these materials.
class PurchaseMeanwhile : public Meanwhile {
protected:
    void SetUp() override
    {
        Meanwhile::SetUp();
        ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SCHEEMR VALUES (1, 'REAGENT KIT', 'KIT', 677, 0, 0), "
                                         "(2, 'SWAB', 'PCS', 7, 0, 0)"));
    }
    // Bill 2: REAGENT KIT 9 x 677, discount and GST as given.
    static PurchaseBill bill(std::vector<PurchaseLine> lines, float disc = 0, float gst = 0)
    {
        // Each call builds a fresh bill numbered 2 for the same party, so bills built for
        // different counters differ only in lines, discount and GST.
        PurchaseBill b;
        b.number = 2;
        b.date = QDate(2026, 3, 5);
        b.party = "D'SOUZA TRADERS";
        // Every line's amount is recomputed from its quantity and rate, so callers may pass 0 as
        // the amount; REAGENT KIT 9 x 677 becomes 6093.
        for (PurchaseLine &l : lines)
            l.amount = purchaseAmount(l.qty, l.rate);
        b.lines = std::move(lines);
        // SUNCAL works out the totals from the gross, with discount and GST passed as text. For a
        // discount of 5 on 6093 the stored row shows a discount of 304.65 and a net of 5788. The
        // percent is then copied from the computed amounts.
        b.amounts = SUNCAL(purchaseGross(b.lines), singleText(disc), singleText(gst));
        b.discountPercent = b.amounts.disp;
        return b;
    }
    // Gives bill 2's lines in SL order, followed by its DPUR header with gross, discount percent,
    // discount, GST amount and net.
    static QStringList storedBill()
    {
        return storedRows("SELECT ITEM, QTY, RATE, AMOUNT FROM PUR WHERE BILL_NO = 2 ORDER BY SL")
               + storedRows("SELECT GROSS, DISCP, DISCOUNT, SV_AMT, NET_AMOUNT FROM DPUR WHERE BILL_NO = 2");
    }
};

} // namespace

// A purchase bill brought back: as read, the other counter's save of it,
// then this screen's.
TEST_F(PurchaseMeanwhile, ABillBroughtBackKeepsWhatTheOtherCounterStored)
{
    const PurchaseLine kit{"REAGENT KIT", 9, 677, 0, "KIT"};
    // The bill as first saved and read by both counters: one kit line, with no discount and no
    // GST.
    const PurchaseBill first = bill({kit});
    struct Case {
        const char *name;
        PurchaseBill theirs, mine;
        QStringList stored;
        QString words;   // the refusal after its opening (empty: saved)
    };
    // Header fields and lines merge across counters. With quantity 10 there and 10% here the
    // stored result is gross 6770, discount 677 and net 6093. In the GST case, 6093 + 14 gives
    // 6107 and 5% GST gives 305, for a net of 6412.
    const Case cases[] = {
        {"the quantity there, the discount here", bill({{"REAGENT KIT", 10, 677, 0, "KIT"}}), bill({kit}, 10),
         {"REAGENT KIT|10|677|6770", "6770|10|677|0|6093"}, ""},
        {"the discount there, the quantity here", bill({kit}, 10), bill({{"REAGENT KIT", 10, 677, 0, "KIT"}}),
         {"REAGENT KIT|10|677|6770", "6770|10|677|0|6093"}, ""},
        {"the GST there, a line here", bill({kit}, 0, 5), bill({kit, {"SWAB", 2, 7, 0, "PCS"}}),
         {"REAGENT KIT|9|677|6093", "SWAB|2|7|14", "6107|0|0|305|6412"}, ""},
        {"the quantity on both", bill({{"REAGENT KIT", 10, 677, 0, "KIT"}}), bill({{"REAGENT KIT", 8, 677, 0, "KIT"}}),
         {"REAGENT KIT|10|677|6770", "6770|0|0|0|6770"},
         "REAGENT KIT 9 x 677 = 6093 AS OPENED, YOURS: REAGENT KIT 8 x 677 = 5416, STORED NOW: REAGENT KIT 10 x 677 = "
         "6770\n"},
        {"the discount on both", bill({kit}, 5), bill({kit}, 10), {"REAGENT KIT|9|677|6093", "6093|5|304.65|0|5788"},
         "Disc %: STORED NOW \"5\"\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case saves bill 2 as first and reads it back, so both resaves share the same
        // baseline.
        ASSERT_TRUE(savePurchase(first, true, "10:00:00", nullptr));
        const auto read = loadPurchase(2, nullptr);
        ASSERT_TRUE(read);
        // The other counter's resave uses a later time than the first save, and this screen's uses
        // a later time still.
        ASSERT_EQ(resavePurchase(c.theirs, *read, "10:01:00").kind, PurchaseResave::Saved);
        const PurchaseResave r = resavePurchase(c.mine, *read, "10:02:00");
        EXPECT_EQ(storedBill(), c.stored);
        if (c.words.isEmpty()) {
            EXPECT_EQ(r.kind, PurchaseResave::Saved) << r.message.toStdString();
            // Every successful merge reports that the other counter's changes were kept.
            EXPECT_TRUE(r.othersKept);
        } else {
            EXPECT_EQ(r.kind, PurchaseResave::Conflict);
            EXPECT_EQ(r.message, BOTH + c.words);
        }
    }
}

TEST_F(PurchaseMeanwhile, ABillDeletedMeanwhileDoesNotComeBackAndALineLeftAsReadSetsNoPrice)
{
    const PurchaseBill first = bill({{"REAGENT KIT", 9, 677, 0, "KIT"}, {"SWAB", 1, 7, 0, "PCS"}});
    // A two-line bill, so a line left as read and a line changed here can be told apart.
    ASSERT_TRUE(savePurchase(first, false, "10:00:00", nullptr));
    auto read = loadPurchase(2, nullptr);
    ASSERT_TRUE(read);
    // The kit's price set since (the master, another bill): a line left as
    // read does not put 677 back; a line changed here sets its rate.
    ASSERT_TRUE(db::exec(File::Data, "UPDATE SCHEEMR SET PRICE = 700 WHERE SG_CODE = 1"));
    // The kit line is left exactly as read at 677, and only the swab's rate changes, from 7 to 8.
    PurchaseBill mine = bill({{"REAGENT KIT", 9, 677, 0, "KIT"}, {"SWAB", 1, 8, 0, "PCS"}});
    ASSERT_EQ(resavePurchase(mine, *read, "10:02:00").kind, PurchaseResave::Saved);
    // The master keeps the kit at 700, set since the read, while the swab takes the new rate 8.
    EXPECT_EQ(storedRows("SELECT SG_NAME, PRICE FROM SCHEEMR ORDER BY SG_CODE"),
              QStringList({"REAGENT KIT|700", "SWAB|8"}));

    // The bill is read again after the resave so the delete's baseline matches what is now stored.
    read = loadPurchase(2, nullptr);
    ASSERT_EQ(deletePurchaseAsRead(*read).kind, PurchaseDelete::Deleted);
    // A resave against a read of a bill deleted since returns Deleted, and neither PUR nor DPUR
    // regains any row for it.
    EXPECT_EQ(resavePurchase(first, *read, "10:03:00").kind, PurchaseResave::Deleted);
    EXPECT_TRUE(storedRows("SELECT BILL_NO FROM PUR UNION ALL SELECT BILL_NO FROM DPUR").isEmpty());
}

// The stock register's panel, read as it was unlocked with "pw".
TEST_F(Meanwhile, StockPanelKeepsWhatTheOtherCounterStored)
{
    struct Case {
        const char *name;
        QString thereSql;   // the other counter's change
        QVariant thereValue;
        // The update boxes arrive as text, as the screen holds them; password is what this screen
        // leaves in its password box.
        QString percent, gst, password;   // this screen's boxes at UPDATE
        QString stored;                   // DDISp|VATP after it
        QString opensWith;                // the password that opens the panel after it
        QString words;                    // the refusal after its opening (empty: stored)
    };
    // The display percent and GST merge across counters. The same field changed on both sides
    // keeps the stored value. A password changed on both sides keeps the other counter's password
    // and, unlike the other fields, names no stored value. In the last case the other counter
    // writes VATP = 5, the value already read, so nothing clashes.
    const Case cases[] = {
        {"the GST there, the display here", "UPDATE RPT SET VATP = ?", 18, "50", "5", "pw", "50|18", "pw", ""},
        {"the display there, the GST here", "UPDATE RPT SET DDISp = ?", 50, "70", "18", "pw", "50|18", "pw", ""},
        {"the GST on both", "UPDATE RPT SET VATP = ?", 18, "70", "12", "pw", "70|18", "pw",
         "VAT %: STORED NOW \"18\"\n"},
        {"the password there, left here", "UPDATE RPT SET DPASS = ?", hashPassword("new"), "60", "5", "pw", "60|5",
         "new", ""},
        {"the password on both", "UPDATE RPT SET DPASS = ?", hashPassword("new"), "70", "5", "mine", "70|5", "new",
         "PASSWORD: CHANGED BY ANOTHER COUNTER\n"},
        {"the password here", "UPDATE RPT SET VATP = ?", 5, "70", "5", "mine", "70|5", "mine", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from display 70, VAT 5 and the hash of "pw", so the panel read below
        // always begins from the same values.
        ASSERT_TRUE(db::exec(File::Data, "UPDATE RPT SET DDISp = 70, VATP = 5, DPASS = ?", {hashPassword("pw")}));
        ASSERT_TRUE(unlockPanel("pw", nullptr));
        // The panel is read with the same password that unlocked it, and those values are the
        // baseline for the update.
        const auto read = readPanel("pw", nullptr);
        ASSERT_TRUE(read);
        // The other counter's change is written straight to RPT, with its one value bound in place
        // of the "?".
        ASSERT_TRUE(db::exec(File::Data, c.thereSql, {c.thereValue}));
        const PanelUpdate r = updatePanel(c.percent, c.gst, c.password, *read);
        EXPECT_EQ(storedRows("SELECT DDISp, VATP FROM RPT"), QStringList{c.stored});
        // Checks which password opens the panel afterwards. In "the password on both" it is still
        // "new", not this screen's "mine".
        EXPECT_TRUE(unlockPanel(c.opensWith, nullptr));
        if (c.words.isEmpty()) {
            EXPECT_EQ(r.message, "");
        } else {
            EXPECT_TRUE(r.conflict);
            // Only the start of the message is compared, so text after the listed clashes does not
            // break the case.
            EXPECT_TRUE(r.message.startsWith(BOTH + c.words)) << r.message.toStdString();
        }
    }
}

// A step before the save that the case needs: the case stops without it.
#define REQUIRE(step)                                                                                                  \
    do {                                                                                                               \
        if (!(step)) {                                                                                                 \
            ADD_FAILURE() << #step;                                                                                    \
            return QString();                                                                                          \
        }                                                                                                              \
    } while (0)

// A record brought back, deleted on another counter since and its number or
// code given to a new record: this screen's save is refused with words and
// the new record stays as its counter stored it.
TEST_F(PurchaseMeanwhile, ARecordWhoseNumberWentToANewOneIsNotSavedOver)
{
    struct Case {
        const char *name;
        // If a required step fails, the macro above returns an empty QString, so the words
        // comparison fails as well.
        std::function<QString()> run;   // read, the other counter's delete and new record, this save: its refusal
        QString rowsSql;
        QStringList stored;
        QString words;
    };
    const auto purchase = [] {
        // Builds a one-line bill of SWAB 10 x 50 = 500 under the given number and party,
        // optionally with a discount.
        const auto supplier = [](qint32 number, const char *party, float disc = 0) {
            PurchaseBill b = bill({{"SWAB", 10, 50, 0, "PCS"}}, disc);
            b.number = number;
            b.party = party;
            return b;
        };
        REQUIRE(savePurchase(supplier(1, "SUPPLIER ONE"), false, "10:00:00", nullptr));
        REQUIRE(savePurchase(supplier(2, "SUPPLIER TWO"), false, "10:00:00", nullptr));
        const auto read = loadPurchase(2, nullptr);
        // The other counter deletes bill 2 using its own read, leaving only bill 1 stored.
        REQUIRE(read && deletePurchaseAsRead(*read).kind == PurchaseDelete::Deleted);
        // The other counter's next bill takes the number: the highest plus one.
        REQUIRE(nextPurchaseNumber(nullptr) == 2);
        // savePurchase returns the number it stored the bill under, which is the freed 2, now for
        // SUPPLIER THREE.
        REQUIRE(savePurchase(supplier(2, "SUPPLIER THREE"), false, "10:05:00", nullptr) == 2);
        // This screen still holds its read of the old bill 2 and tries to save it with a 10%
        // discount; the number now belongs to another party, so the result is GivenAgain.
        const PurchaseResave r = resavePurchase(supplier(2, "SUPPLIER TWO", 10), *read, "10:06:00");
        EXPECT_EQ(r.kind, PurchaseResave::GivenAgain);
        return r.message;
    };
    const auto rawMaterial = [] {
        // Code 5 is read as SUGAR, deleted, and then taken by SALT, the same pattern as the
        // purchase bill's number.
        REQUIRE(saveRawMaterial({5, "SUGAR", "KG", 100, 5, 2}, nullptr) == Outcome::Done);
        const auto read = findRawMaterial(5, nullptr);
        REQUIRE(read && deleteRawMaterial(5, read, nullptr) == Outcome::Done);
        REQUIRE(saveRawMaterial({5, "SALT", "KG", 20, 0, 0}, nullptr) == Outcome::Done);
        RawMaterial mine = *read;
        mine.unit = "BOX";
        QString words;
        // Only the unit changed here, yet the update is refused because the code now holds a
        // different raw material.
        EXPECT_EQ(updateRawMaterial(mine, &words, read), Outcome::GivenAgain);
        return words;
    };
    const auto centre = [] {
        REQUIRE(saveCentre(3, "CITY CENTRE", nullptr) == Outcome::Done);
        const auto read = findCentre(3, nullptr);
        REQUIRE(read && deleteCentre(3, read, nullptr) == Outcome::Done);
        REQUIRE(saveCentre(3, "EAST WING", nullptr) == Outcome::Done);
        QString words;
        // The update carries the read name back, but code 3 now belongs to EAST WING, so it is
        // refused rather than renaming the new centre.
        EXPECT_EQ(updateCentre(3, "CITY CENTRE", &words, read), Outcome::GivenAgain);
        return words;
    };
    // In each case the stored rows show the new record exactly as its counter saved it, and the
    // refusal names both the record read and the one now holding the number.
    const Case cases[] = {
        {"a purchase bill", purchase,
         "SELECT 'DPUR', BILL_NO, WT_NAME, GROSS, DISCP, NET_AMOUNT FROM DPUR UNION ALL "
         "SELECT 'PUR', BILL_NO, WT_NAME, ITEM, QTY, AMOUNT FROM PUR ORDER BY 1, 2",
         {"DPUR|1|SUPPLIER ONE|500|0|500", "DPUR|2|SUPPLIER THREE|500|0|500", "PUR|1|SUPPLIER ONE|SWAB|10|500",
          "PUR|2|SUPPLIER THREE|SWAB|10|500"},
         "PURCHASE BILL NO 2 (SUPPLIER TWO) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS BROUGHT BACK, AND ITS NUMBER "
         "NOW BELONGS TO ANOTHER BILL (SUPPLIER THREE): NOTHING IS SAVED"},
        {"a raw material", rawMaterial, "SELECT SG_CODE, SG_NAME, GR_NAME, PRICE FROM SCHEEMR WHERE SG_CODE = 5",
         {"5|SALT|KG|20"},
         "RAW MATERIAL CODE 5 (SUGAR) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS READ, AND ITS CODE NOW BELONGS TO "
         "ANOTHER RAW MATERIAL (SALT): NOTHING UPDATED"},
        {"a collection centre", centre, "SELECT UN_NO, UN_NAME FROM SAMPS", {"3|EAST WING"},
         "COLLECTION CENTER CODE 3 (CITY CENTRE) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS READ, AND ITS CODE NOW "
         "BELONGS TO ANOTHER COLLECTION CENTER (EAST WING): NOTHING UPDATED"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Runs the whole sequence, then compares the refusal words it returned.
        EXPECT_EQ(c.run(), c.words);
        EXPECT_EQ(storedRows(c.rowsSql), c.stored);
    }
}

// A bill an older file keeps without its header row (PUR lines only) loads,
// and saves again as itself; once another counter saved it (giving it a
// header) it can no longer be told from another bill under its number, and
// a save of what was read before is refused.
TEST_F(PurchaseMeanwhile, ABillKeptWithoutItsHeaderSavesAgain)
{
    struct Case {
        const char *name;
        bool savedThereFirst;
        PurchaseResave::Kind kind;
        QStringList stored;   // DPUR, then PUR
    };
    // Saved here: the resave gives the bill a header with 10% off, so 500 becomes 450. Saved there
    // first: the other counter's header with no discount stays, and this screen's save is refused.
    const Case cases[] = {
        {"saved here", false, PurchaseResave::Saved, {"2|OLD TRADERS|500|10|450", "2|OLD TRADERS|SWAB|10"}},
        {"saved there first", true, PurchaseResave::GivenAgain,
         {"2|OLD TRADERS|500|0|500", "2|OLD TRADERS|SWAB|10"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied, so the bill below exists as PUR lines only, with no header row.
        ASSERT_TRUE(db::exec(File::Data, "DELETE FROM PUR"));
        ASSERT_TRUE(db::exec(File::Data, "DELETE FROM DPUR"));
        ASSERT_TRUE(db::exec(File::Data, "INSERT INTO PUR (BILL_NO, BILL_DT, TIME, TBL_NO, WT_NAME, SL, ITEM, QTY, "
                                         "RATE, AMOUNT, TAX, UNIT) VALUES (2, '2026-03-05', '09:00:00', 1, "
                                         "'OLD TRADERS', 1, 'SWAB', 10, 50, 500, 0, 'PCS')"));
        // A bill with no header still loads, and its id of 0 marks that no header was found.
        const auto read = loadPurchase(2, nullptr);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->id, 0);
        PurchaseBill mine = bill({{"SWAB", 10, 50, 0, "PCS"}}, 10);
        mine.party = "OLD TRADERS";
        if (c.savedThereFirst) {
            PurchaseBill theirs = mine;
            // The other counter's copy carries no discount or GST, so its stored header shows a
            // net of 500 where this screen's would show 450.
            theirs.amounts = SUNCAL(purchaseGross(theirs.lines), "0", "0");
            ASSERT_EQ(resavePurchase(theirs, *read, "10:01:00").kind, PurchaseResave::Saved);
        }
        const PurchaseResave r = resavePurchase(mine, *read, "10:02:00");
        EXPECT_EQ(r.kind, c.kind) << r.message.toStdString();
        EXPECT_EQ(storedRows("SELECT BILL_NO, WT_NAME, GROSS, DISCP, NET_AMOUNT FROM DPUR")
                      + storedRows("SELECT BILL_NO, WT_NAME, ITEM, QTY FROM PUR"),
                  c.stored);
        // The refusal explains that once the bill has a header, a read taken without one cannot be
        // matched to it.
        if (c.kind == PurchaseResave::GivenAgain)
            EXPECT_EQ(r.message, "PURCHASE BILL NO 2 (OLD TRADERS) WAS SAVED ON ANOTHER COUNTER SINCE IT WAS BROUGHT "
                                 "BACK, AND A BILL KEPT WITHOUT ITS HEADER CANNOT BE TOLD FROM ANOTHER BILL UNDER ITS "
                                 "NUMBER (OLD TRADERS): NOTHING IS SAVED");
    }
}
