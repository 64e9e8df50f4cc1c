// The bill grid as the bill policy of the line grid: what it shares with the
// other members (row check, line delete, Enter along the line) and where it
// differs (the "NO" entry 0, kept unmatched keys of a scanned code, amounts
// to the paisa, sixteen columns, a full bill refused, not grown).
#include "billing/bill_grid.h"
#include "common/flex_grid.h"
#include "data/db.h"
#include "data/process_values.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QApplication>

using namespace billing;

namespace {

class BillPolicy : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM BNMK"));
        for (auto [name, code, price] : {std::tuple{"BLOOD SUGAR", "BS01", 12.5}, {"CBC", "CB01", 250.0},
                                         {"HAEMOGRAM", "HG01", 80.0}, {"NO", "NO", 0.0}})
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO BNMK (TEST_NAME, TEST_CODE, PRICE) VALUES (?, ?, ?)",
                                 {name, code, price}));
        screen.resize(1000, 600);
        grid = new BILL_GRID(&screen, options());
        grid->MF2->setGeometry(0, 0, 980, 400);
        grid->patientType = [] { return QStringLiteral("GENERAL"); };
        grid->setTests({"NO", "BLOOD SUGAR", "CBC", "HAEMOGRAM"});
        screen.show();
        grid->MF2->setFocus();
        grid->readyFirstLine();
        QApplication::processEvents();
    }
    virtual BillGridOptions options() const { return {}; }
    static void keys(const QString &text)
    {
        for (QChar k : text) {
            if (k == '\n')
                pressEnter(focused());
            else
                typeText(focused(), QString(k));
        }
    }
    QStringList cells(int r, int last = 4) const
    {
        QStringList out;
        for (int c = 1; c <= last; ++c)
            out << grid->MF2->textMatrix(r, c);
        return out;
    }

    QWidget screen;
    BILL_GRID *grid = nullptr;
};

} // namespace

TEST_F(BillPolicy, FirstKeyFromTheSecondEntryAndScannedCodesKept)
{
    struct Case {
        const char *keys;
        QString typed;
        int selected;
    } cases[] = {
        {"n", "n", 0},        // "NO", entry 0, is never found: nothing selected afresh
        {"c", "c", 2},
        {"h", "h", 3},
        {"hx", "hx", 3},      // a key that matches nothing stays (a scanned code)
        {"b", "b", 1},
    };
    // The typed text is the grid's own: the test a report screen was opened for stays.
    pv().CUR_TEST_NAME = "FNAC";
    for (const Case &c : cases) {
        grid->resetPick();
        grid->List1->setCurrentRow(0);
        grid->MF2->setFocus();
        grid->MF2->setCurrentCell(1, 1);
        keys(QString::fromLatin1(c.keys));
        EXPECT_EQ(pv().CUR_TEST_NAME, "FNAC") << c.keys;
        EXPECT_EQ(grid->TEXT2->text(), c.typed) << c.keys;
        EXPECT_EQ(grid->List1->currentRow(), c.selected) << c.keys;
    }
}

TEST_F(BillPolicy, PickRowCheckAmountDeleteAndTotal)
{
    // A picked test fills the line; the cursor goes to the next line.
    keys("c");
    grid->List1->setFocus();
    pressEnter(grid->List1);
    EXPECT_EQ(cells(1), (QStringList{"CBC", "1", "250", "250"}));
    EXPECT_EQ(grid->MF2->row(), 2);
    EXPECT_EQ(grid->BILL_TOTAL, 250);
    // The row check: a key two lines down.
    grid->MF2->setCurrentCell(3, 1);
    keys("b");
    EXPECT_EQ(responder.messages, QStringList({"INVALID SL.NO1"}));
    EXPECT_EQ(grid->MF2->row(), 2);
    responder.clear();
    keys("b");
    grid->List1->setFocus();
    pressEnter(grid->List1);
    EXPECT_EQ(cells(2), (QStringList{"BLOOD SUGAR", "1", "12.5", "12.5"}));
    // The amount of an edited quantity: qty x rate + 0.1 in whole rupees for a
    // rate in whole rupees, qty x rate to the paisa for a rate in paise.
    struct Case {
        const char *qty;
        const char *rate;
        const char *amount;
    } cases[] = {{"2", "12.5", "25"},       {"1", "95.50", "95.50"}, {"3", "95.5", "286.50"},
                 {"0.5", "0.35", "0.18"},   {"1.5", "33", "50"},     {"0", "95.5", "0"}};
    for (const Case &c : cases) {
        grid->MF2->setTextMatrix(2, 3, c.rate);
        grid->MF2->setFocus();
        grid->MF2->setCurrentCell(2, 2);
        keys(QString::fromLatin1(c.qty));
        pressEnter(grid->TEXT2);
        EXPECT_EQ(grid->MF2->textMatrix(2, 4), c.amount) << c.qty << " x " << c.rate;
    }
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    // A rate finer than a paisa is refused; the cell keeps its rate.
    grid->MF2->setFocus();
    grid->MF2->setCurrentCell(2, 3);
    keys("3.333");
    pressEnter(grid->TEXT2);
    EXPECT_EQ(responder.messages, QStringList{"\"3.333\": AN AMOUNT HAS AT MOST TWO DECIMALS (PAISE)"});
    pressEsc(grid->TEXT2);
    EXPECT_EQ(grid->MF2->textMatrix(2, 3), "95.5");
    responder.clear();
    // A zero line is skipped by the bill's total, not an end.
    grid->MF2->setTextMatrix(3, 1, "HAEMOGRAM");
    grid->MF2->setTextMatrix(3, 4, "80");
    grid->TOTCAL();
    EXPECT_EQ(grid->BILL_TOTAL, 330);
    // F7 moves the lines up with every column of the bill.
    grid->MF2->setTextMatrix(3, 14, "HB");
    grid->MF2->setTextMatrix(3, 15, "OUTSIDE");
    grid->MF2->setFocus();
    grid->MF2->setCurrentCell(2, 1);
    pressF(grid->MF2, 7);
    EXPECT_EQ(cells(2, 15)[0], "HAEMOGRAM");
    EXPECT_EQ(cells(2, 15)[13], "HB");
    EXPECT_EQ(cells(2, 15)[14], "OUTSIDE");
    EXPECT_EQ(cells(3, 15), QStringList(15, QString()));
    EXPECT_EQ(grid->BILL_TOTAL, 330);
    EXPECT_DOUBLE_EQ(grid->OUT_AMT, 80);
}

TEST_F(BillPolicy, CodeColumnsTakeNoKeys)
{
    keys("c");
    grid->List1->setFocus();
    pressEnter(grid->List1);
    FlexGrid *g = grid->MF2;
    // An edited amount moves on into the codes, whose keys change nothing.
    g->setFocus();
    g->setCurrentCell(1, 4);
    keys("300\n");
    EXPECT_EQ(cells(1), (QStringList{"CBC", "1", "250", "300"}));
    EXPECT_EQ(g->col(), 5);
    const QString code = g->textMatrix(1, 5);
    keys("E.S\n");
    EXPECT_FALSE(g->editorOpen());
    EXPECT_EQ(g->textMatrix(1, 5), code);
    // Keys on any code cell open no editor and change nothing.
    for (int c = 5; c <= 15; ++c) {
        g->setFocus();
        g->setCurrentCell(1, c);
        const QString before = g->textMatrix(1, c);
        keys("E.S");
        EXPECT_FALSE(g->editorOpen()) << c;
        keys("\n");
        EXPECT_EQ(g->textMatrix(1, c), before) << c;
    }
}

namespace {

class SmallBill : public BillPolicy {
protected:
    BillGridOptions options() const override
    {
        BillGridOptions o;
        o.rows = 3;
        return o;
    }
};

} // namespace

TEST_F(SmallBill, AFullBillIsRefusedNotGrown)
{
    grid->MF2->setTextMatrix(1, 1, "CBC");
    grid->MF2->setTextMatrix(1, 4, "250");
    grid->MF2->setFocus();
    grid->MF2->setCurrentCell(2, 1);
    keys("h");
    grid->List1->setFocus();
    pressEnter(grid->List1);
    EXPECT_EQ(responder.messages, QStringList({"THE BILL IS FULL: NO MORE TESTS CAN BE ADDED"}));
    EXPECT_EQ(grid->MF2->rows(), 3);
    EXPECT_EQ(grid->MF2->textMatrix(2, 1), "");
}
