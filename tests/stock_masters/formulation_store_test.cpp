// Formulation lines, amounts, the header check, load and save without a window.
#include "data/db.h"
#include "stock/formulation_store.h"
#include "support/fixture.h"

using namespace stock;

namespace {

class FormulationStore : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        // BNMK is emptied before CBC is inserted, so CBC is the only test row, and the
        // isBillableTest checks below can count on "CBC" being known and "C" not.
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM BNMK"));
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO BNMK (TEST_NAME, PRICE) VALUES ('CBC', 250)"));
    }
    // Each FRMU row comes back as one string with its fields joined by "|" and listed in rowid
    // order, so a comparison also checks the order in which lines were written.
    static QStringList stored() { return storedRows("SELECT * FROM FRMU ORDER BY rowid"); }
    // Saved over the rows as stored now: `f` is written whole.
    static FormulationSave save(const Formulation &f)
    {
        // The rows stored under f.item right now are loaded, with no error out, and passed to
        // saveFormulationOver as what is being saved over.
        return saveFormulationOver(f, loadFormulation(f.item, nullptr));
    }
};

// Each line's cells go from row 1, column 1 onward of a 105 by 6 table, which is where
// formulationLines reads them. Cells that no line gives are never set.
billing::MemoryTable grid(const std::vector<QStringList> &lines)
{
    billing::MemoryTable t(105, 6);
    for (int r = 0; r < int(lines.size()); ++r)
        for (int c = 0; c < lines[r].size(); ++c)
            t.setCell(r + 1, c + 1, lines[r][c]);
    return t;
}

} // namespace

TEST(FormulationAmount, RoundsToTwoDecimals)
{
    const struct {
        float qty, rate, amount;
    } cases[] = {{2, 12.5f, 25}, {3, 3.333f, 10}, {0.5f, 0.333f, 0.17f}, {0, 7, 0}, {1, 0.125f, 0.13f}};
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(formulationAmount(c.qty, c.rate), c.amount) << c.qty << " x " << c.rate;
}

TEST(FormulationLinesTest, RunToTheFirstEmptyRawMaterialZeroLinesIncluded)
{
    // bad starts at -1 so the test can see that formulationLines overwrites it. 0 means no row was
    // refused.
    int bad = -1;
    const auto lines = formulationLines(grid({{"ALCOHOL", "2", "12.5", "25", "ML"},
                                              {"GLOVES", "1", "0", "0", "NOS"},   // priced 0: kept
                                              {"STAIN", "2 ml", "abc", "", ""}}),
                                        &bad);
    EXPECT_EQ(bad, 0);
    // In the STAIN line, "2 ml" reads as 2 and "abc" reads as 0. The empty amount and unit stay 0
    // and "". GLOVES, priced 0, is still a line.
    const std::vector<FormulationLine> expected{{"ALCOHOL", 2, 12.5f, 25, "ML"},
                                                {"GLOVES", 1, 0, 0, "NOS"},
                                                {"STAIN", 2, 0, 0, ""}};
    EXPECT_EQ(lines, expected);
    EXPECT_FLOAT_EQ(formulationTotal(lines), 25);

    // A value below an empty raw material is refused, naming its row.
    formulationLines(grid({{"ALCOHOL", "2", "12.5", "25", "ML"}, {"", "3", "", "", ""}}), &bad);
    // The row reported is the grid row of the refused line, counted from 1.
    EXPECT_EQ(bad, 2);
}

TEST(FormulationHeader, Checks)
{
    const struct {
        const char *product, *qty, *unit, *message, *box;
    } cases[] = {
        {"", "10", "ML", "Product Name is Empty", "TXTNAME"},
        {"CBC", "0", "ML", "Qty is Empty", "TXTQTY"},
        {"CBC", "abc", "ML", "Qty is Empty", "TXTQTY"},
        {"CBC", "2 kg", "ML", "Qty is Empty", "TXTQTY"},
        {"CBC", "-1", "ML", "Qty is Empty", "TXTQTY"},
        {"CBC", "10", "", "Unit is Empty", "TXTUN"},
        {"CBC", "1.50", " ", "", ""},
    };
    // A qty of 0, a negative qty, text, or a number followed by more text each fail as "Qty is
    // Empty" and point at TXTQTY. A unit of a single space passes the check.
    for (const auto &c : cases) {
        const HeaderCheck h = checkFormulationHeader(c.product, c.qty, c.unit);
        EXPECT_EQ(h.message, QString::fromLatin1(c.message)) << c.qty;
        EXPECT_EQ(h.box, QString::fromLatin1(c.box)) << c.qty;
    }
}

TEST_F(FormulationStore, SaveReplacesLoadRestores)
{
    // The apostrophe in O'NEIL BUFFER checks that quotes in a name reach the table intact.
    Formulation f{"CBC", 1.5f, "TEST", {{"O'NEIL BUFFER", 0.25f, 12.5f, 3.13f, "ML"}, {"GLOVES", 1, 0, 0, ""}}};
    FormulationSave r = save(f);
    ASSERT_EQ(r.kind, FormulationSave::Saved) << r.message.toStdString();
    r = save(f);   // saving twice gives the same rows
    ASSERT_EQ(r.kind, FormulationSave::Saved) << r.message.toStdString();
    QString error;
    // Each row repeats the header's item, qty and unit. GLOVES' empty unit is stored as a single
    // space.
    EXPECT_EQ(stored(), QStringList({"CBC|1.5|TEST|O'NEIL BUFFER|0.25|12.5|3.13|ML", "CBC|1.5|TEST|GLOVES|1|0|0| "}));
    const auto back = loadFormulation("CBC", &error);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->qty, 1.5f);
    EXPECT_EQ(back->unit, "TEST");
    ASSERT_EQ(back->lines.size(), 2u);
    EXPECT_EQ(back->lines[0], f.lines[0]);
    // An item with no rows gives an empty result with no error text, so a missing formulation is
    // not treated as a failure.
    EXPECT_FALSE(loadFormulation("ESR", &error));
    EXPECT_TRUE(error.isEmpty());
    bool known = false;
    ASSERT_TRUE(isBillableTest("CBC", &known, &error));
    EXPECT_TRUE(known);
    // The look-up succeeds but reports "C" as unknown, so a prefix of CBC does not match.
    ASSERT_TRUE(isBillableTest("C", &known, &error));
    EXPECT_FALSE(known);
}

TEST_F(FormulationStore, FailedSaveKeepsTheOldRows)
{
    Formulation f{"CBC", 10, "TEST", {{"ALCOHOL", 2, 12.5f, 25, "ML"}}};
    ASSERT_EQ(save(f).kind, FormulationSave::Saved);
    const QStringList before = stored();
    // This temp trigger aborts only the insert of the BAD line, so the save fails after ALCOHOL's
    // row has been written.
    ASSERT_TRUE(db::exec(db::File::Data, "CREATE TEMP TRIGGER refuse BEFORE INSERT ON FRMU "
                                         "WHEN NEW.rm_name = 'BAD' BEGIN SELECT RAISE(ABORT, 'no room'); END"));
    f.lines.push_back({"BAD", 1, 1, 1, ""});
    const FormulationSave r = save(f);
    EXPECT_EQ(r.kind, FormulationSave::Failed);
    EXPECT_TRUE(r.message.contains("no room")) << r.message.toStdString();
    // Because the rows are unchanged, the failed save left neither a partial write nor a delete
    // behind.
    EXPECT_EQ(stored(), before);
}
