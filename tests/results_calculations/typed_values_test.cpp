// Results typed into the result grid by keys: what each is checked as, the
// text the cell keeps, and the refusal, on a line that holds a number, of a
// text that is no number as written.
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
    {"HDL CHOLESTEROL", "40-60", "4e1", "", "0", true, "NH"},   // never read as 40
    {"SERUM SODIUM", "135-145", "4e1", "", "0", true},
    {"BODY WEIGHT", " ", "4e1", "", "0", true, "NGWT"},   // an input of eGFR
    {"LDL CHOLESTEROL", " ", "1E3", "", "0", true, "NL"},   // a line the lipid calculation fills
    {"REMARKS", " ", "Few epithelial cells seen, 1,2 per hpf", "Few epithelial cells seen, 1,2 per hpf", "0", false},
    {"WIDAL", " ", "1:80,1:160", "1:80,1:160", "0", false},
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

namespace {

// One text typed on each kind of line: a line with a range, a line a
// calculation reads (no range), a line of words (no range, no calculation).
enum Answer { Taken, Refused };

struct ByKind {
    const char *typed;
    Answer range, input, words;
};

const ByKind BY_KIND[] = {
    {"4e1", Refused, Refused, Taken},
    {"1E3", Refused, Refused, Taken},
    {"4e-1", Refused, Refused, Taken},
    {"2.5E+2", Refused, Refused, Taken},
    {"0x10", Refused, Refused, Taken},
    {"inf", Refused, Refused, Taken},
    {"NaN", Refused, Refused, Taken},
    {"<4e1", Refused, Refused, Taken},
    {"4..5", Refused, Refused, Taken},
    {"4,9", Refused, Refused, Taken},
    {"Few epithelial cells seen, 1,2 per hpf", Refused, Refused, Taken},
    {"1:80,1:160", Refused, Refused, Taken},
    {"NIL", Taken, Taken, Taken},
    {"POSITIVE", Taken, Taken, Taken},
    {"+++", Taken, Taken, Taken},
    {"1:320", Taken, Taken, Taken},
    {"<0.5", Taken, Taken, Taken},
    {">1000", Taken, Taken, Taken},
    {"1.020", Taken, Taken, Taken},
    {"12.5", Taken, Taken, Taken},
    {"-3", Taken, Taken, Taken},
    {"7,500", Taken, Taken, Taken},
    {"12 mg", Taken, Taken, Taken},
    {"Few cells, no casts", Taken, Taken, Taken},
};

class TextsByKindOfLine : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        loadSettings();
        screen = openScreen<FRMRP>();
        screen->visit.refNo = 1;
        screen->visit.billNo = 1;
        screen->visit.billDate = QDate::currentDate();
        grid = screen->MF3;
        screen->FCLEAN();
        const char *lines[][3] = {{"SERUM SODIUM", "135-145", "N"}, {"BODY WEIGHT", " ", "NGWT"}, {"REMARKS", " ", "N"}};
        int r = 1;
        for (const auto &l : lines)
            grid->setRowTexts(r++, {l[0], "", "", l[1], " ", "", l[2], "11", "1", QString::number(r), "Single", "1", "",
                                    "RPT"},
                              1);
        grid->setTextMatrix(r, 1, "END");
    }

    FRMRP *screen = nullptr;
    FlexGrid *grid = nullptr;
};

} // namespace

TEST_F(TextsByKindOfLine, NumberLinesTakeNumbersOrWordsAndWordsLinesTakeAnyText)
{
    for (const ByKind &c : BY_KIND) {
        const QString typed = c.typed;
        const Answer answers[] = {c.range, c.input, c.words};
        for (int row = 1; row <= 3; ++row) {
            SCOPED_TRACE(typed.toStdString() + " on " + grid->textMatrix(row, 1).toStdString());
            grid->setTextMatrix(row, 3, QString());
            responder.clear();
            typeValue(grid, row, typed);
            if (answers[row - 1] == Refused) {
                ASSERT_EQ(responder.messages.size(), 1);
                EXPECT_TRUE(responder.messages[0].startsWith("\"" + typed + "\" IS NOT A NUMBER: "))
                    << responder.messages[0].toStdString();
                EXPECT_TRUE(grid->editorOpen());
                EXPECT_EQ(grid->editor()->text(), typed);   // kept for the operator to mend
                EXPECT_EQ(grid->textMatrix(row, 3), "");
                grid->closeEditor(false);
            } else {
                EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
                EXPECT_FALSE(grid->editorOpen());
                EXPECT_EQ(grid->textMatrix(row, 3), typed);   // stored as typed
            }
        }
    }
}
