// The formulation screen FRMNM and its grid, the formulation policy of the
// line grid, driven by keys as the operator works them.
#include "common/flex_grid.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/process_values.h"
#include "stock/formulation_grid.h"
#include "stock/formulation_screen.h"
#include "stock/formulation_store.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <functional>

namespace {

using db::File;

// Each key goes to the widget that has the focus, as the operator's do.
void keys(const QString &text)
{
    for (QChar k : text) {
        if (k == '\b')
            pressKey(focused(), Qt::Key_Backspace);
        else if (k == '\n')
            pressEnter(focused());
        else
            typeText(focused(), QString(k));
    }
}

QStringList line(FRMNM *s, int r)
{
    QStringList out;
    for (int c = 1; c <= 5; ++c)
        out << s->grid->MF2->textMatrix(r, c);
    return out;
}

QStringList stored() { return storedRows("SELECT * FROM FRMU ORDER BY rowid"); }

class FormulationScreen : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        for (const char *sql : {"DELETE FROM BNMK", "DELETE FROM SCHEEMR", "DELETE FROM UNM"})
            ASSERT_TRUE(db::exec(File::Data, sql));
        for (const char *t : {"CBC", "ALBUMIN", "CREATININE", "BLOOD SUGAR", "O'BRIEN PANEL"})
            ASSERT_TRUE(db::exec(File::Data, "INSERT INTO BNMK (TEST_NAME, PRICE) VALUES (?, 100)", {t}));
        // In name order: ACETONE (never reached by typing), ALCOHOL, GLOVES,
        // O'NEIL BUFFER, STAIN.
        const struct {
            int code;
            const char *name, *unit;
            QVariant price;
        } materials[] = {{1, "ALCOHOL", "ML", 12.5}, {2, "GLOVES", "NOS", 0.0}, {3, "STAIN", "ML", 3.333},
                         {4, "ACETONE", "LTR", 7.0}, {5, "O'NEIL BUFFER", "ML", QVariant()}};
        for (const auto &m : materials)
            ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SCHEEMR VALUES (?, ?, ?, ?, 0, 0)",
                                 {m.code, m.name, m.unit, m.price}));
        for (const char *u : {"BOX", "KG", "ML"})
            ASSERT_TRUE(db::exec(File::Data, "INSERT INTO UNM VALUES (?)", {u}));
        s = openScreen<FRMNM>();
        ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    }
    // Chooses a product by typing in the product box and Enter.
    void choose(const QString &typed)
    {
        s->TXTNAME->setFocus();
        keys(typed);
        pressEnter(s->TXTNAME);
    }
    // The grid's cell (r, c) takes the focus.
    void at(int r, int c)
    {
        s->grid->MF2->setFocus();
        s->grid->MF2->setCurrentCell(r, c);
    }
    void fill(int r, const QStringList &cells)
    {
        for (int c = 0; c < cells.size(); ++c)
            s->grid->MF2->setTextMatrix(r, c + 1, cells[c]);
    }

    FRMNM *s = nullptr;
};

} // namespace

TEST_F(FormulationScreen, OpensWithItsListsHidden)
{
    EXPECT_EQ(s->windowTitle(), "FROMULATION");
    FlexGrid *g = s->grid->MF2;
    EXPECT_EQ(g->rows(), 105);
    EXPECT_EQ(g->cols(), 6);
    EXPECT_EQ(g->rowTexts(0).mid(1), (QStringList{"RAWMATERIAL", "QTY.", "RATE", "AMOUNT", "UNIT"}));
    EXPECT_EQ(g->textMatrix(1, 0), "1");
    EXPECT_EQ(g->textMatrix(104, 0), "104");
    EXPECT_FALSE(s->wlist->isVisible());
    EXPECT_FALSE(s->LIST2->isVisible());
    EXPECT_FALSE(s->grid->List1->isVisible());
    EXPECT_EQ(s->findChild<QLineEdit *>("Text2"), s->grid->TEXT2);
    EXPECT_EQ(s->wlist->count(), 5);
    EXPECT_EQ(s->grid->List1->item(0)->text(), "ACETONE");
    EXPECT_EQ(s->LIST2->count(), 3);
}

// Type-ahead over the raw materials: the search starts at the second entry
// and ends with the first; a key that matches nothing is dropped from the
// editor and the search.
TEST_F(FormulationScreen, RawMaterialTypeAhead)
{
    struct Case {
        const char *keys;
        QString editor;
        int selected;
    } cases[] = {
        {"a", "a", 1},      // ALCOHOL: ACETONE, entry 0, is searched last
        {"ac", "ac", 0},    // only ACETONE starts "ac"
        {"g", "g", 2},
        {"gx", "g", 2},     // x dropped
        {"o'", "o'", 3},
        {"st\b", "s", 4},   // Backspace shortens; the selection stays
    };
    for (const Case &c : cases) {
        s->grid->resetPick();
        at(1, 1);
        keys(QString::fromLatin1(c.keys));
        EXPECT_EQ(s->grid->TEXT2->text(), c.editor) << c.keys;
        EXPECT_EQ(s->grid->List1->currentRow(), c.selected) << c.keys;
        EXPECT_EQ(focused(), s->grid->TEXT2) << c.keys;
    }
    // Down from the editor: the entry after the last match, the list focused.
    pressKey(s->grid->TEXT2, Qt::Key_Down);
    EXPECT_EQ(focused(), s->grid->List1);
    EXPECT_EQ(s->grid->List1->currentRow(), 4);
    EXPECT_EQ(s->I1, 4);
}

// The raw material of the list's entry fills the line; the cursor goes to QTY.
TEST_F(FormulationScreen, PicksFillTheLine)
{
    struct Case {
        const char *what;
        QString entry;
        bool fromList;         // Enter in List1 (else Enter in the editor)
        QStringList line;      // row 1 afterwards
        QString message;
    } cases[] = {
        {"editor: amount rounded to two decimals", "STAIN", false, {"STAIN", "1", "3.333", "3.33", "ML"}, ""},
        {"list: the price as the amount", "STAIN", true, {"STAIN", "1", "3.333", "3.333", "ML"}, ""},
        {"a price of 0", "GLOVES", false, {"GLOVES", "1", "0", "0", "NOS"}, ""},
        {"no price counts 0, not the last rate", "O'NEIL BUFFER", false, {"O'NEIL BUFFER", "1", "0", "0", "ML"}, ""},
        {"the list's entry found by code", "2", true, {"GLOVES", "1", "0", "0", "NOS"}, ""},
        {"the editor looks up names only", "2", false, {"", "", "", "", ""}, "BARCODE NOT FOUND"},
        {"a name no longer stored", "GONE", true, {"", "", "", "", ""}, "BARCODE NOT FOUND"},
    };
    for (const Case &c : cases) {
        responder.clear();
        fill(1, {"", "", "", "", ""});
        s->grid->resetPick();
        s->grid->List1->addItem(c.entry);
        pv().UNIT_TEXT = "BEFORE";
        at(1, 1);
        pressEnter(s->grid->MF2);   // the list on its first entry, the editor open
        ASSERT_EQ(focused(), s->grid->TEXT2) << c.what;
        s->grid->List1->setCurrentRow(s->grid->List1->count() - 1);
        if (c.fromList) {
            s->grid->List1->setFocus();
            pressEnter(s->grid->List1);
        } else {
            pressEnter(s->grid->TEXT2);
        }
        EXPECT_EQ(line(s, 1), c.line) << c.what;
        EXPECT_EQ(responder.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.what;
        EXPECT_EQ(pv().UNIT_TEXT, c.message.isEmpty() ? c.line[4] : QString("BEFORE")) << c.what;
        EXPECT_FALSE(s->grid->List1->isVisible()) << c.what;
        EXPECT_FALSE(s->grid->MF2->editorOpen()) << c.what;
        EXPECT_EQ(s->grid->MF2->row(), 1) << c.what;
        EXPECT_EQ(s->grid->MF2->col(), c.message.isEmpty() || !c.fromList ? 2 : 1) << c.what;
        delete s->grid->List1->takeItem(s->grid->List1->count() - 1);
    }
}

// Enter after a quantity or rate: the amount rule, the total, the next cell.
TEST_F(FormulationScreen, AmountRule)
{
    struct Case {
        const char *qty, *rate;
        int col;              // the cell typed into
        const char *typed;
        const char *amount;
    } cases[] = {
        {"1", "12.5", 2, "2", "25"},
        {"3", "1", 3, "3.333", "10"},
        {"1", "0.333", 2, "0.5", "0.17"},
        {"0.5", "1", 3, "0.333", "0.17"},
        {"1", "12.5", 2, "abc", "0"},
        {"", "12.5", 3, "4", "0"},      // an empty quantity counts 0
    };
    for (const auto &c : cases) {
        fill(1, {"ALCOHOL", c.qty, c.rate, "99", "ML"});
        at(1, c.col);
        keys(QString::fromLatin1(c.typed));
        pressEnter(s->grid->TEXT2);
        EXPECT_EQ(s->grid->MF2->textMatrix(1, c.col), c.typed) << c.typed;
        EXPECT_EQ(s->grid->MF2->textMatrix(1, 4), c.amount) << c.typed;
        EXPECT_EQ(s->lbltot->text(), c.amount) << c.typed;
        EXPECT_EQ(s->grid->MF2->row(), 1);
        EXPECT_EQ(s->grid->MF2->col(), c.col + 1) << c.typed;
    }
    // A quantity out of range is refused; the cell keeps its value.
    responder.clear();
    fill(1, {"ALCOHOL", "1", "12.5", "12.5", "ML"});
    at(1, 2);
    keys("-5");
    pressEnter(s->grid->TEXT2);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("OUT OF RANGE"));
    EXPECT_EQ(s->grid->MF2->textMatrix(1, 2), "1");
    EXPECT_TRUE(s->grid->MF2->editorOpen());
}

TEST_F(FormulationScreen, RowCheckDeleteAndTotal)
{
    fill(1, {"ALCOHOL", "1", "10", "10", "ML"});
    fill(2, {"GLOVES", "1", "0", "0", "NOS"});
    fill(3, {"STAIN", "2", "3.5", "7", "ML"});
    // A zero line counts as a line: Enter on UNIT totals all three.
    at(3, 5);
    pressEnter(s->grid->MF2);
    EXPECT_EQ(s->lbltot->text(), "17");
    EXPECT_EQ(s->grid->MF2->row(), 4);
    EXPECT_EQ(s->grid->MF2->col(), 1);
    // A key on line 6 under an empty line 5.
    at(6, 1);
    keys("a");
    EXPECT_EQ(responder.messages, QStringList({"INVALID SL.NO4"}));
    EXPECT_EQ(s->grid->MF2->row(), 5);
    EXPECT_FALSE(s->grid->MF2->editorOpen());
    // F7 on line 1: the lines below move up with their five columns.
    responder.clear();
    at(1, 3);
    pressF(s->grid->MF2, 7);
    EXPECT_EQ(line(s, 1), (QStringList{"GLOVES", "1", "0", "0", "NOS"}));
    EXPECT_EQ(line(s, 2), (QStringList{"STAIN", "2", "3.5", "7", "ML"}));
    EXPECT_EQ(line(s, 3), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(s->lbltot->text(), "7");
    EXPECT_TRUE(responder.messages.isEmpty());
}

TEST_F(FormulationScreen, UnitBox)
{
    // BOX, KG, ML: m selects ML; b selects BOX, the first entry.
    s->TXTUN->setFocus();
    EXPECT_EQ(s->TXTUN->text(), "");
    keys("m");
    EXPECT_EQ(s->LIST2->currentRow(), 2);
    EXPECT_EQ(pv().UNIT_TEXT, "m");
    EXPECT_EQ(s->I1, 2);
    EXPECT_TRUE(s->LIST2->isVisible());
    keys("x");
    EXPECT_EQ(pv().UNIT_TEXT, "m");
    EXPECT_EQ(s->TXTUN->text(), "m");
    EXPECT_EQ(s->LIST2->currentRow(), 2);
    keys("\b");
    EXPECT_EQ(s->TXTUN->text(), "");
    keys("b");
    EXPECT_EQ(pv().UNIT_TEXT, "b");
    EXPECT_EQ(s->TXTUN->text(), "b");
    EXPECT_EQ(s->LIST2->currentRow(), 0);
    keys("\b");
    EXPECT_EQ(s->TXTUN->text(), "");
    // Enter in the empty box: the list on its first entry, the focus stays.
    pressEnter(s->TXTUN);
    EXPECT_EQ(s->LIST2->currentRow(), 0);
    EXPECT_EQ(focused(), s->TXTUN);
    // Down: the entry after the last match (ML after KG), then Enter in the
    // list takes the unit back into the box.
    keys("k");
    EXPECT_EQ(s->I1, 1);
    pressKey(s->TXTUN, Qt::Key_Down);
    EXPECT_EQ(focused(), s->LIST2);
    EXPECT_EQ(s->LIST2->currentRow(), 2);
    pressEnter(s->LIST2);
    EXPECT_EQ(pv().UNIT_TEXT, "ML");
    EXPECT_EQ(focused(), s->TXTUN);
    EXPECT_EQ(s->TXTUN->text(), "ML");
    EXPECT_FALSE(s->LIST2->isVisible());
    // Enter with a unit: to the first line's raw material, whatever lines there are.
    fill(1, {"ALCOHOL", "1", "10", "10", "ML"});
    pressEnter(s->TXTUN);
    EXPECT_EQ(focused(), s->grid->MF2);
    EXPECT_EQ(s->grid->MF2->row(), 1);
    EXPECT_EQ(s->grid->MF2->col(), 1);
    // Down goes on from the unit selected (ML, the last), whatever the grid's
    // type-ahead matched since: ML stays.
    at(2, 1);
    keys("g");
    EXPECT_EQ(s->I1, 2);
    s->TXTUN->setFocus();
    pressKey(s->TXTUN, Qt::Key_Down);
    EXPECT_EQ(s->LIST2->currentRow(), 2);
    // A raw material picked in the grid offers its unit to the box.
    s->grid->resetPick();
    at(2, 1);
    keys("g\n");
    EXPECT_EQ(line(s, 2), (QStringList{"GLOVES", "1", "0", "0", "NOS"}));
    s->TXTUN->setFocus();
    EXPECT_EQ(s->TXTUN->text(), "NOS");
}

TEST_F(FormulationScreen, ProductBox)
{
    // Product list in name order: ALBUMIN, BLOOD SUGAR, CBC, CREATININE, O'BRIEN PANEL.
    s->TXTNAME->setFocus();
    struct Step {
        const char *keys;
        QString box;
        int selected;
    } steps[] = {{"c", "c", 2}, {"r", "cr", 3}, {"x", "cr", 3}, {"\b", "c", 3}, {"\b\b", "", 3},
                   {"a", "a", 0}, {"\b", "", 0}};   // the first entry is found too
    for (const Step &st : steps) {
        keys(QString::fromLatin1(st.keys));
        EXPECT_EQ(s->TXTNAME->text(), st.box) << st.keys;
        EXPECT_EQ(pv().NAME_TEXT, st.box) << st.keys;
        EXPECT_EQ(s->wlist->currentRow(), st.selected) << st.keys;
        EXPECT_TRUE(s->wlist->isVisible());
    }
    // The first Enter in the empty box shows the list on its first entry.
    pressEnter(s->TXTNAME);
    EXPECT_EQ(s->wlist->currentRow(), 0);
    EXPECT_EQ(focused(), s->TXTNAME);
    EXPECT_EQ(s->product, "");
    // The next loads the list's entry: a new product.
    s->lbltot->setText("99");
    pressEnter(s->TXTNAME);
    EXPECT_EQ(s->product, "ALBUMIN");
    EXPECT_EQ(s->TXTNAME->text(), "ALBUMIN");
    EXPECT_EQ(s->TXTQTY->text(), "0");
    EXPECT_EQ(s->TXTUN->text(), " ");
    EXPECT_EQ(s->lbltot->text(), "0");
    EXPECT_EQ(focused(), s->TXTQTY);
    EXPECT_FALSE(s->wlist->isVisible());
    // Enter in the quantity box moves to the unit box.
    pressEnter(s->TXTQTY);
    EXPECT_EQ(focused(), s->TXTUN);
    // After a load the search text is the product's name: a key extends it.
    s->TXTNAME->setFocus();
    EXPECT_EQ(s->TXTNAME->text(), "ALBUMIN");
    keys("\b");
    EXPECT_EQ(s->TXTNAME->text(), "ALBUMI");
    // Enter in the list loads the entry moved to.
    pressKey(s->TXTNAME, Qt::Key_Down);
    EXPECT_EQ(focused(), s->wlist);
    s->wlist->setCurrentRow(4);
    pressEnter(s->wlist);
    EXPECT_EQ(s->product, "O'BRIEN PANEL");
    EXPECT_EQ(pv().NAME_TEXT, "O'BRIEN PANEL");
    EXPECT_EQ(focused(), s->TXTQTY);
}

// Saving: the product's rows replaced in one step, refusals that keep the
// stored rows, and a failing insert that keeps them too.
TEST_F(FormulationScreen, SaveAndItsRefusals)
{
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO FRMU VALUES ('CBC', 1, 'TEST', 'OLD', 1, 1, 1, 'ML')"));
    const QStringList old{"CBC|1|TEST|OLD|1|1|1|ML"};
    choose("cb");
    EXPECT_EQ(s->product, "CBC");
    EXPECT_EQ(line(s, 1), (QStringList{"OLD", "1", "1", "1", "ML"}));
    EXPECT_EQ(s->lbltot->text(), "1");
    EXPECT_EQ(s->TXTQTY->text(), "1");
    EXPECT_EQ(s->TXTUN->text(), "TEST");
    fill(1, {"O'NEIL BUFFER", "0.250", "12.5", "3.13", "ML"});
    fill(2, {"GLOVES", "1", "0", "0", "NOS"});
    fill(3, {"STAIN", "2", "3.5", "7", "ML"});
    s->TXTQTY->setText("1.50");
    const QStringList saved{"CBC|1.5|TEST|O'NEIL BUFFER|0.25|12.5|3.13|ML", "CBC|1.5|TEST|GLOVES|1|0|0|NOS",
                            "CBC|1.5|TEST|STAIN|2|3.5|7|ML"};

    struct Refusal {
        const char *what;
        std::function<void()> arrange, undo;
        QString message;
        QWidget *focus;
    };
    const std::vector<Refusal> refusals = {
        {"quantity not a number as a whole", [&] { s->TXTQTY->setText("2 kg"); }, [&] { s->TXTQTY->setText("1.50"); },
         "Qty is Empty", s->TXTQTY},
        {"quantity 0", [&] { s->TXTQTY->setText("0"); }, [&] { s->TXTQTY->setText("1.50"); }, "Qty is Empty",
         s->TXTQTY},
        {"unit empty", [&] { s->TXTUN->setText(""); pv().UNIT_TEXT = ""; }, [&] { s->TXTUN->setText("TEST"); },
         "Unit is Empty", s->TXTUN},
        {"product box empty", [&] { s->TXTNAME->setText(""); }, [&] { s->TXTNAME->setText("CBC"); },
         "Product Name is Empty", s->TXTNAME},
        {"product box no longer the product", [&] { s->TXTNAME->setText("CBCX"); },
         [&] { s->TXTNAME->setText("CBC"); },
         "\"CBCX\" IS NOT THE PRODUCT ON THE GRID: PRESS ENTER IN THE PRODUCT BOX TO CHOOSE IT", s->TXTNAME},
        {"a value below the lines", [&] { s->grid->MF2->setTextMatrix(5, 3, "4"); },
         [&] { s->grid->MF2->setTextMatrix(5, 3, ""); },
         "LINE 5 HOLDS A VALUE BUT NO RAW MATERIAL: FILL IN THE RAW MATERIAL OR DELETE THE LINE (F7)",
         s->grid->MF2},
    };
    for (const Refusal &r : refusals) {
        responder.clear();
        r.arrange();
        at(1, 1);
        pressF(s->grid->MF2, 2);
        EXPECT_EQ(responder.messages, QStringList({r.message})) << r.what;
        EXPECT_EQ(focused(), r.focus) << r.what;
        EXPECT_EQ(stored(), old) << r.what;
        r.undo();
    }

    // A failing insert: the reason shown, the stored rows and the screen kept.
    ASSERT_TRUE(db::exec(File::Data, "CREATE TEMP TRIGGER refuse BEFORE INSERT ON FRMU "
                                     "BEGIN SELECT RAISE(ABORT, 'disk locked'); END"));
    responder.clear();
    at(1, 1);
    pressF(s->grid->MF2, 2);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("THE FORMULATION WAS NOT SAVED: ")) << responder.messages[0].toStdString();
    EXPECT_TRUE(responder.messages[0].contains("disk locked"));
    EXPECT_EQ(stored(), old);
    EXPECT_EQ(line(s, 3), (QStringList{"STAIN", "2", "3.5", "7", "ML"}));
    EXPECT_EQ(s->TXTQTY->text(), "1.50");
    ASSERT_TRUE(db::exec(File::Data, "DROP TRIGGER refuse"));

    // Saved: the rows replaced (the zero line kept), the screen cleared, the
    // product box showing the product again, the total as it was.
    responder.clear();
    at(1, 1);
    pressF(s->grid->MF2, 2);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_EQ(stored(), saved);
    EXPECT_EQ(line(s, 1), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(s->TXTQTY->text(), "0");
    EXPECT_EQ(focused(), s->TXTNAME);
    EXPECT_EQ(s->TXTNAME->text(), "CBC");
    // Saved twice: the same rows.
    fill(1, {"ALCOHOL", "2", "12.5", "25", "ML"});
    s->TXTQTY->setText("10");
    s->TXTUN->setText("TEST");
    at(1, 1);
    pressF(s->grid->MF2, 2);
    EXPECT_EQ(stored(), QStringList({"CBC|10|TEST|ALCOHOL|2|12.5|25|ML"}));

    // A product no billable test carries is refused: "blood" selects BLOOD
    // SUGAR, which has no formulation, while the search text itself names
    // the rows of a test no longer on the price list.
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO FRMU VALUES ('BLOOD', 1, 'TEST', 'OLD', 1, 1, 1, 'ML')"));
    s->TXTNAME->setFocus();
    keys(QString("\b").repeated(3) + "blood");
    EXPECT_EQ(s->wlist->currentItem()->text(), "BLOOD SUGAR");
    pressEnter(s->TXTNAME);
    EXPECT_EQ(s->product, "BLOOD");
    EXPECT_EQ(line(s, 1), (QStringList{"OLD", "1", "1", "1", "ML"}));
    EXPECT_EQ(s->wlist->item(s->wlist->count() - 1)->text(), "blood");
    responder.clear();
    at(1, 1);
    pressF(s->grid->MF2, 2);
    EXPECT_EQ(responder.messages,
              QStringList({"\"BLOOD\" IS NOT A TEST OF THE PRICE LIST: CHOOSE THE PRODUCT FROM THE LIST"}));
    EXPECT_EQ(readBack::scalar(File::Data, "SELECT COUNT(*) FROM FRMU WHERE item = 'BLOOD'").toInt(), 1);
}

// Enter on the UNIT cell of the last line adds a line.
TEST_F(FormulationScreen, TheGridGrowsPastItsLastLine)
{
    for (int r = 1; r <= 104; ++r)
        fill(r, {QString("M%1").arg(r), "1", "1", "1", "ML"});
    at(104, 5);
    pressEnter(s->grid->MF2);
    EXPECT_EQ(s->grid->MF2->rows(), 106);
    EXPECT_EQ(s->grid->MF2->textMatrix(105, 0), "105");
    EXPECT_EQ(s->grid->MF2->row(), 105);
    EXPECT_EQ(s->lbltot->text(), "104");
}

// The lists and the raw-material pick without a window.
TEST_F(FormulationScreen, ListsAndPickWithoutAWindow)
{
    QString error;
    EXPECT_EQ(stock::productNames(&error),
              (QStringList{"ALBUMIN", "BLOOD SUGAR", "CBC", "CREATININE", "O'BRIEN PANEL"}));
    EXPECT_EQ(stock::unitNames(&error), (QStringList{"BOX", "KG", "ML"}));
    EXPECT_TRUE(error.isEmpty());
    struct Case {
        const char *entry;
        bool byCode;
        const char *name;   // nullptr: none
        float price;
        const char *unit;
    } cases[] = {{"STAIN", false, "STAIN", 3.333f, "ML"},      {"stain", false, "STAIN", 3.333f, "ML"},
                 {"O'NEIL BUFFER", false, "O'NEIL BUFFER", 0, "ML"}, {"3", true, "STAIN", 3.333f, "ML"},
                 {"3", false, nullptr, 0, ""},                 {"", true, nullptr, 0, ""}};
    for (const Case &c : cases) {
        error.clear();
        const auto rm = stock::pickRawMaterial(c.entry, c.byCode, &error);
        EXPECT_TRUE(error.isEmpty()) << c.entry;
        ASSERT_EQ(rm.has_value(), c.name != nullptr) << c.entry;
        if (rm) {
            EXPECT_EQ(rm->name, c.name);
            EXPECT_FLOAT_EQ(rm->price, c.price) << c.entry;
            EXPECT_EQ(rm->unit, c.unit);
        }
    }
    // A failed read is a failure, not "nothing found".
    ASSERT_TRUE(db::exec(File::Data, "DROP TABLE SCHEEMR"));
    EXPECT_FALSE(stock::pickRawMaterial("STAIN", true, &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_TRUE(stock::rawMaterialNames(&error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // The screen tells the operator when a pick cannot read the table.
    responder.clear();
    at(1, 1);
    pressEnter(s->grid->MF2);
    pressEnter(s->grid->TEXT2);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("THE RAW MATERIAL COULD NOT BE READ: "));
    EXPECT_EQ(line(s, 1), (QStringList{"", "", "", "", ""}));
}

// A list that cannot be read is reported; the screen opens with the others.
TEST_F(FormulationScreen, OpensWhenAListCannotBeRead)
{
    closeScreens();
    ASSERT_TRUE(db::exec(File::Data, "DROP TABLE UNM"));
    s = openScreen<FRMNM>();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("THE FORMULATION SCREEN COULD NOT READ ITS LISTS: UNITS: "));
    EXPECT_EQ(s->LIST2->count(), 0);
    EXPECT_EQ(s->grid->List1->count(), 5);
    EXPECT_EQ(s->wlist->count(), 5);
}

// Typing selects a unit; Enter takes that unit, not the letters typed, and
// Down goes on from the unit selected.
TEST_F(FormulationScreen, EnterInTheUnitBoxTakesTheUnitTheTypingSelected)
{
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO UNM VALUES ('TEST')"));
    closeScreens();
    s = openScreen<FRMNM>();   // units BOX, KG, ML, TEST
    choose("cb");
    ASSERT_EQ(s->product, "CBC");
    s->TXTQTY->setFocus();
    keys("10\n");
    ASSERT_EQ(focused(), s->TXTUN);
    s->TXTUN->clear();
    pv().UNIT_TEXT.clear();
    pv().UNIT_MATCH.clear();
    keys("t");
    EXPECT_EQ(s->LIST2->currentItem()->text(), "TEST");
    pressEnter(s->TXTUN);
    EXPECT_EQ(s->TXTUN->text(), "TEST");
    EXPECT_EQ(pv().UNIT_TEXT, "TEST");
    EXPECT_FALSE(s->LIST2->isVisible());
    EXPECT_EQ(focused(), s->grid->MF2);
    keys("al\n");   // ALCOHOL, quantity 1
    pressF(s->grid->MF2, 2);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_EQ(stored(), QStringList({"CBC|10|TEST|ALCOHOL|1|12.5|12.5|ML"}));

    // k selects KG; Down moves to ML, the next one, then Enter in the list.
    s->TXTUN->setFocus();
    s->TXTUN->clear();
    pv().UNIT_TEXT.clear();
    pv().UNIT_MATCH.clear();
    keys("k");
    s->I1 = 3;   // another type-ahead's match plays no part
    pressKey(s->TXTUN, Qt::Key_Down);
    EXPECT_EQ(focused(), s->LIST2);
    EXPECT_EQ(s->LIST2->currentItem()->text(), "ML");
    pressEnter(s->LIST2);
    EXPECT_EQ(s->TXTUN->text(), "ML");
}

TEST_F(FormulationScreen, EscClosesTheScreenAndInAListGoesBackToItsBox)
{
    s->TXTUN->setFocus();
    keys("k");
    ASSERT_TRUE(s->LIST2->isVisible());
    pressKey(s->TXTUN, Qt::Key_Down);
    ASSERT_EQ(focused(), s->LIST2);
    pressEsc(s->LIST2);
    EXPECT_FALSE(s->LIST2->isVisible());
    EXPECT_EQ(focused(), s->TXTUN);
    pressEsc(s->TXTUN);
    flushEvents();
    EXPECT_EQ(screens().find<FRMNM>(), nullptr);
    s = nullptr;
}
