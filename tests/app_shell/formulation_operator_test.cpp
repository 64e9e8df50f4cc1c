// The formulation screen as the operator reaches and works it: a catalogue
// test "FORMULATION" in the utilities list, a product, its quantity and
// unit, three raw materials, an edit, a line deleted, F2.
#include "app/utilities_list.h"
#include "common/flex_grid.h"
#include "shell_fixture.h"
#include "stock/formulation_grid.h"
#include "stock/formulation_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

class FormulationOperator : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        for (const char *sql : {"DELETE FROM TNMK", "DELETE FROM BNMK", "DELETE FROM SCHEEMR"})
            ASSERT_TRUE(db::exec(db::File::Data, sql));
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY) VALUES ('FORMULATION', 1, 'F')"));
        for (const char *t : {"ALBUMIN", "CBC", "CREATININE"})
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO BNMK (TEST_NAME, PRICE) VALUES (?, 100)", {t}));
        const struct {
            int code;
            const char *name, *unit;
            double price;
        } materials[] = {{1, "ACETONE", "LTR", 7}, {2, "ALCOHOL", "ML", 12.5}, {3, "GLOVES", "NOS", 0}, {4, "STAIN", "ML", 4}};
        for (const auto &m : materials)
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO SCHEEMR VALUES (?, ?, ?, ?, 0, 0)",
                                 {m.code, m.name, m.unit, m.price}));
        logInAs("SADM");
    }
    // Opens the formulation screen from the utilities list.
    FRMNM *open()
    {
        FRMUT *list = screens().show<FRMUT>();
        flushEvents();
        auto *box = child<QListWidget>(list, "List1");
        if (!chooseLine(box, "F-FORMULATION"))
            return nullptr;
        FRMNM *s = screens().find<FRMNM>();
        if (s)
            present(s);
        return s;
    }
    static void keys(const QString &text)
    {
        for (QChar k : text) {
            if (k == '\n')
                pressEnter(focused());
            else
                typeText(focused(), QString(k));
        }
    }
    static QStringList stored() { return storedRows("SELECT * FROM FRMU ORDER BY rowid"); }
    static QStringList line(FRMNM *s, int r)
    {
        QStringList out;
        for (int c = 1; c <= 5; ++c)
            out << s->grid->MF2->textMatrix(r, c);
        return out;
    }
};

} // namespace

TEST_F(FormulationOperator, AProductFromTheUtilitiesList)
{
    FRMNM *s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), "FROMULATION");
    EXPECT_EQ(screens().find<FRMUT>(), nullptr);
    EXPECT_EQ(focused(), s->TXTNAME);
    FlexGrid *g = s->grid->MF2;

    // Two letters and Enter: CBC, a new product.
    keys("cb\n");
    EXPECT_EQ(s->TXTNAME->text(), "CBC");
    EXPECT_EQ(focused(), s->TXTQTY);
    // Quantity 10; the unit TEST from the unit list.
    s->TXTQTY->selectAll();
    keys("10\n");
    EXPECT_EQ(focused(), s->TXTUN);
    keys("t");
    EXPECT_EQ(s->LIST2->currentItem()->text(), "TEST");
    pressKey(s->TXTUN, Qt::Key_Down);
    EXPECT_EQ(focused(), s->LIST2);
    pressKey(s->LIST2, Qt::Key_Up);
    keys("\n");
    EXPECT_EQ(s->TXTUN->text(), "TEST");
    keys("\n");
    EXPECT_EQ(focused(), g);
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->col(), 1);

    // ALCOHOL, its quantity made 2.
    keys("al\n");
    EXPECT_EQ(line(s, 1), (QStringList{"ALCOHOL", "1", "12.5", "12.5", "ML"}));
    keys("2\n");
    EXPECT_EQ(line(s, 1), (QStringList{"ALCOHOL", "2", "12.5", "25", "ML"}));
    keys("\n\n\n");
    EXPECT_EQ(s->lbltot->text(), "25");
    // GLOVES, priced 0.
    keys("g\n\n\n\n\n");
    EXPECT_EQ(line(s, 2), (QStringList{"GLOVES", "1", "0", "0", "NOS"}));
    EXPECT_EQ(g->row(), 3);
    // STAIN, quantity 3 and rate 3.333: amount 10.
    keys("s\n3\n3.333\n");
    EXPECT_EQ(line(s, 3), (QStringList{"STAIN", "3", "3.333", "10", "ML"}));
    EXPECT_EQ(s->lbltot->text(), "35");
    // A fourth line, the first raw material, deleted again with F7.
    keys("\n\n\n\n");
    EXPECT_EQ(line(s, 4), (QStringList{"ACETONE", "1", "7", "7", "LTR"}));
    pressF(g, 7);
    EXPECT_EQ(line(s, 4), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(s->lbltot->text(), "35");
    // F2 saves.
    pressF(g, 2);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    const QStringList rows{"CBC|10|TEST|ALCOHOL|2|12.5|25|ML", "CBC|10|TEST|GLOVES|1|0|0|NOS",
                           "CBC|10|TEST|STAIN|3|3.333|10|ML"};
    EXPECT_EQ(stored(), rows);
    EXPECT_EQ(focused(), s->TXTNAME);
    EXPECT_EQ(line(s, 1), (QStringList{"", "", "", "", ""}));

    // Opened again: the same lines and total.
    s->closeScreen();
    flushEvents();
    EXPECT_EQ(pv().NAME_TEXT, "");
    s = open();
    ASSERT_NE(s, nullptr);
    keys("cb\n");
    EXPECT_EQ(line(s, 1), (QStringList{"ALCOHOL", "2", "12.5", "25", "ML"}));
    EXPECT_EQ(line(s, 2), (QStringList{"GLOVES", "1", "0", "0", "NOS"}));
    EXPECT_EQ(line(s, 3), (QStringList{"STAIN", "3", "3.333", "10", "ML"}));
    EXPECT_EQ(s->lbltot->text(), "35");
    EXPECT_EQ(s->TXTQTY->text(), "10");
    EXPECT_EQ(s->TXTUN->text(), "TEST");

    // "2 kg" is no quantity: refused, the stored rows intact.
    s->TXTQTY->selectAll();
    keys("2 kg");
    s->grid->MF2->setFocus();
    pressF(s->grid->MF2, 2);
    EXPECT_EQ(responder.messages, QStringList({"Qty is Empty"}));
    EXPECT_EQ(focused(), s->TXTQTY);
    EXPECT_EQ(stored(), rows);
}
