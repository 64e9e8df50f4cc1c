// Results typed into the result grid by keys: what each is checked as, the
// text the cell keeps, and the refusal of a comma that is no digit grouping.
#include "common/flex_grid.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "results/range_check.h"
#include "results/result_entry.h"
#include "support/fixture.h"
#include "support/grid_keys.h"
#include "support/keys.h"

#include <QLineEdit>

namespace {

struct Typed {
    const char *description;
    const char *range;
    const char *typed;
    const char *stored;    // the cell's text after Enter
    const char *flag;      // column 13
    bool refused;          // a message, the editor kept open
    const char *code = "N";   // column 7, the line code
};

const Typed CASES[] = {
    {"POTASSIUM", "3.5-5.1", "4,9", "", "0", true},
    {"SODIUM", "135-145", "1,40", "", "0", true},
    {"CREATININE", "0.6-1.1", "0,9", "", "0", true},
    {"TOTAL LEUCOCYTE COUNT", "4000-11000", "7,500", "7,500", "0", false},
    {"PLATELET COUNT", "150000-450000", "1,25,000", "1,25,000", "1", false},
    {"CREATININE", "0.6-1.1", "<0.5", "<0.5", "1", false},
    {"C-REACTIVE PROTEIN", "0-6", "<0.5", "<0.5", "0", false},
    {"LDL CHOLESTEROL", "0-200", ">200", ">200", "1", false},
    {"HAEMOGLOBIN", "12-15", "12a", "12a", "1", false},
    {"POTASSIUM", "3.5-5.1", "4.9", "4.9", "0", false},
    {"HAEMOGLOBIN", "12-15", "", "", "0", false},
    {"PUS CELLS", "0-5", "2-3", "2-3", "0", false},
    {"EPITHELIAL CELLS", "0-5", "0-1", "0-1", "0", false},
    {"R.B.C.", "0-2", "4-6", "4-6", "1", false},
    // A line that holds a number takes it whole or refuses it.
    {"HDL CHOLESTEROL", "40-60", "4..5", "", "0", true, "NH"},
    {"HAEMOGLOBIN", "13-17M12-15F", "12..5", "", "0", true, "NHB"},
    {"HDL CHOLESTEROL", " ", "4..5", "", "0", true, "NH"},   // an input of the lipid calculation
    {"POTASSIUM", "3.5-5.1", "4.9.1", "", "0", true},
    {"HDL CHOLESTEROL", "40-60", "NIL", "NIL", "1", false, "NH"},
    {"HDL CHOLESTEROL", "40-60", "4e1", "4e1", "1", false, "NH"},   // not read as 40
    {"VDRL", " ", "POSITIVE", "POSITIVE", "0", false},
    {"REMARK", " ", "1..2 days", "1..2 days", "0", false},   // a line of words
};

class TypedValues : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        loadSettings();
        screen = openScreen<FRMRP>();
        // The grid takes typing for a loaded visit.
        screen->visit.refNo = 1;
        screen->visit.billNo = 1;
        screen->visit.billDate = QDate::currentDate();
        grid = screen->MF3;
        screen->FCLEAN();
        int r = 1;
        for (const Typed &c : CASES)
            grid->setRowTexts(r++, {c.description, "", "", c.range, " ", "", c.code, "11", "1", QString::number(r),
                                    "Single", "1", "", "RPT"},
                              1);
        grid->setTextMatrix(r, 1, "END");
    }

    FRMRP *screen = nullptr;
    FlexGrid *grid = nullptr;
};

} // namespace

TEST_F(TypedValues, EachValueIsFlaggedByWhatItMeansOrRefused)
{
    int row = 1;
    for (const Typed &c : CASES) {
        SCOPED_TRACE(std::string(c.typed) + " against " + c.range);
        responder.clear();
        const QString typed = c.typed;
        grid->setCurrentCell(row, 3);
        grid->setFocus();
        if (typed.isEmpty()) {
            pressEnter(grid);   // Enter on an empty value cell opens nothing and checks the row
            screen->N_V_P_CALL(row);
        } else {
            typeValue(grid, row, typed);
        }
        EXPECT_EQ(grid->textMatrix(row, 3), QString(c.stored));
        if (c.refused) {
            ASSERT_EQ(responder.messages.size(), 1);
            EXPECT_TRUE(responder.messages[0].startsWith("\"" + typed + "\" IS NOT A NUMBER")) << responder.messages[0].toStdString();
            EXPECT_TRUE(grid->editorOpen());
            EXPECT_EQ(grid->editor()->text(), typed);   // kept for the operator to mend
            EXPECT_EQ(grid->row(), row);
            grid->closeEditor(false);
        } else {
            EXPECT_TRUE(responder.messages.isEmpty());
            EXPECT_EQ(grid->textMatrix(row, 13), QString(c.flag));
            EXPECT_EQ(grid->cellBold(row, 3), QString(c.flag) == "1");
        }
        ++row;
    }
}

TEST_F(TypedValues, ARefusedValueMendedIsTaken)
{
    typeValue(grid, 1, "4,9");
    ASSERT_EQ(responder.messages.size(), 1);
    QLineEdit *ed = grid->editor();
    ed->selectAll();
    typeText(ed, "4.9");
    pressEnter(ed);
    flushEvents();
    EXPECT_EQ(grid->textMatrix(1, 3), "4.9");
    EXPECT_EQ(grid->textMatrix(1, 13), "0");
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(responder.messages.size(), 1);
}
