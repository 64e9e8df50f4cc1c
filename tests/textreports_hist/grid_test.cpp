// Keys of the histopathology grid: skipped headings, line types, smear fill,
// F6, F9, F10, F22, Enter, the editor and the word-list hand-over.
#include "hist_fixture.h"
#include "results/word_picker.h"
#include "textreports/report_doctor_pick.h"
#include "textreports/text_result_grid.h"

using textreports::TextResultGrid;

namespace {

// Opens the histopathology screen and gives its grid MF3 the focus before every test; events are
// flushed so each test starts from a settled screen.
class HistGrid : public HistScreenTest {
protected:
    void SetUp() override
    {
        HistScreenTest::SetUp();
        s = open();
        g = s->MF3;
        g->setFocus();
        flushEvents();
    }
    // Row r gets line type and kind.
    void line(int r, const QString &type, const QString &kind, const QString &value = {})
    {
        g->setTextMatrix(r, 4, type);
        g->setTextMatrix(r, 6, kind);
        g->setTextMatrix(r, 2, value);
    }
    FRMHIST *s = nullptr;
    FlexGrid *g = nullptr;
};

} // namespace

TEST_F(HistGrid, LineTypesDecideWhatATypedKeyDoes)
{
    struct Case {
        const char *type;
        const char *kind;
        enum { Editor, Picker, Skip } outcome;
    };
    // Only "ESC" with upper case, or without leading blanks, opens the editor: "  esc" opens the
    // word picker. A kind of "Y", " Y" or "y" skips the line, but "Y " does not.
    const Case cases[] = {
        {" ", " ", Case::Editor},      {"ESC", " ", Case::Editor},    {"  ESC", " ", Case::Editor},
        {"esc  ", " ", Case::Editor},  {"Esc", " ", Case::Editor},    {"  esc", " ", Case::Picker},
        {"", " ", Case::Picker},       {"MARGINS", " ", Case::Picker}, {" ", "Y", Case::Skip},
        {" ", " Y", Case::Skip},       {" ", "y", Case::Skip},        {" ", "Y ", Case::Editor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + "|" + c.kind);
        line(8, c.type, c.kind, "ab");
        g->setCurrentCell(8, 2);
        typeText(g, "k");
        switch (c.outcome) {
        case Case::Editor:
            ASSERT_TRUE(g->editorOpen());
            EXPECT_EQ(g->editorText(), "abk");
            g->closeEditor();
            break;
        case Case::Picker:
            EXPECT_FALSE(g->editorOpen());
            EXPECT_TRUE(screens().isOpen<FRMWI>());
            // The picker gets the line type in WORD_PICK[4] and the typed key in TYPED_TEXT;
            // nothing counts as picked yet.
            EXPECT_EQ(pv().WORD_PICK[4], QString::fromLatin1(c.type));
            EXPECT_EQ(pv().TYPED_TEXT, "k");
            EXPECT_FALSE(pv().WORD_PICKED);
            screens().close<FRMWI>();
            flushEvents();
            break;
        case Case::Skip:
            EXPECT_FALSE(g->editorOpen());
            EXPECT_FALSE(screens().isOpen<FRMWI>());
            // A skipped line moves the cursor to the next row's value column, row 9 column 2.
            EXPECT_EQ(g->row(), 9);
            EXPECT_EQ(g->col(), 2);
            break;
        }
        // In all three outcomes the cell itself still holds only "ab".
        EXPECT_EQ(g->textMatrix(8, 2), "ab");   // the key itself is in no cell
    }
}

TEST_F(HistGrid, EditorNeverStoresControlCharacters)
{
    line(6, " ", " ", "abc");
    g->setCurrentCell(6, 2);
    // Esc on a free-text line opens the editor on the cell's text; Enter stores it and moves down
    // one row. Backspace opens the editor with the last character already removed, and Esc inside
    // the editor adds nothing to what Enter stores.
    pressEsc(g);   // Esc on a free-text line
    ASSERT_TRUE(g->editorOpen());
    EXPECT_EQ(g->editorText(), "abc");
    pressEnter(g->editor());
    EXPECT_EQ(g->textMatrix(6, 2), "abc");
    EXPECT_EQ(g->row(), 7);
    g->setCurrentCell(6, 2);
    pressKey(g, Qt::Key_Backspace);
    ASSERT_TRUE(g->editorOpen());
    EXPECT_EQ(g->editorText(), "ab");
    pressEsc(g->editor());
    pressEnter(g->editor());
    EXPECT_EQ(g->textMatrix(6, 2), "ab");
}

TEST_F(HistGrid, SmearFillWritesFourFindingsAndNonePastTheLastLine)
{
    // With SIG1_LINE1 empty, Esc on an ESC line writes its four fixed findings into rows 2, 5, 8
    // and 9, then leaves the cursor on the last row written.
    pv().SIG1_LINE1.clear();   // no other screen has filled any findings
    line(2, "ESC", " ", "old");
    g->setCurrentCell(2, 2);
    pressEsc(g);
    EXPECT_EQ(g->textMatrix(2, 2), "Normocytic and normochromic . No immature cell seen");
    EXPECT_EQ(g->textMatrix(5, 2), "TLC within normal limit. No immature cell seen");
    EXPECT_EQ(g->textMatrix(8, 2), "Adequate in no.");
    EXPECT_EQ(g->textMatrix(9, 2), "None found");
    EXPECT_EQ(g->row(), 9);

    // From row 15 the next findings would land at 18 and past the last row 19, so only 15 and 18
    // are written; row 19 keeps its own text and the cursor stops on 18.
    line(15, "Esc", " ");
    g->setTextMatrix(19, 2, "last line");
    g->setCurrentCell(15, 2);
    pressEsc(g);
    EXPECT_EQ(g->textMatrix(15, 2), "Normocytic and normochromic . No immature cell seen");
    EXPECT_EQ(g->textMatrix(18, 2), "TLC within normal limit. No immature cell seen");
    EXPECT_EQ(g->textMatrix(19, 2), "last line");
    EXPECT_EQ(g->row(), 18);
}

TEST_F(HistGrid, FunctionKeys)
{
    for (int c = 1; c <= 6; ++c)
        g->setTextMatrix(3, c, QStringLiteral("c%1").arg(c));
    g->setCurrentCell(3, 5);
    // F9 empties columns 1 and 2 of the row, keeps column 0 and columns 3 to 6, and returns to
    // column 2.
    pressF(g, 9);
    EXPECT_EQ(g->rowTexts(3).mid(0, 7), (QStringList{" 3", "", "", "c3", "c4", "c5", "c6"}));
    EXPECT_EQ(g->col(), 2);
    g->setCurrentCell(3, 4);
    // F6 empties only the current cell; F10 then moves the focus to Command1.
    pressF(g, 6);
    EXPECT_EQ(g->textMatrix(3, 4), "");
    EXPECT_EQ(g->textMatrix(3, 5), "c5");
    pressF(g, 10);
    EXPECT_EQ(focused(), s->Command1);

    s->doctorPick->DR_TEXT = "Dr. MOHAN";
    g->setFocus();
    // F22 blanks the picked doctor text and the doctor box and moves the focus there.
    pressKey(g, Qt::Key_F22);
    EXPECT_EQ(s->doctorPick->DR_TEXT, "");
    EXPECT_EQ(focused(), s->TXTDR);
    EXPECT_EQ(s->TXTDR->text(), "");
}

TEST_F(HistGrid, EnterMovesDownAndInTheLastColumnStaysUnlessHeading)
{
    g->setCurrentCell(4, 3);
    pressEnter(g);
    EXPECT_EQ(g->row(), 5);
    EXPECT_EQ(g->col(), 3);
    line(5, " ", " ");
    // In the last column Enter stays on the row and returns to column 2, unless the kind column
    // marks the line with y.
    g->setCurrentCell(5, 6);
    pressEnter(g);
    EXPECT_EQ(g->row(), 5);
    EXPECT_EQ(g->col(), 2);
    line(5, " ", " y");
    g->setCurrentCell(5, 6);
    pressEnter(g);
    EXPECT_EQ(g->row(), 6);
    EXPECT_EQ(g->col(), 2);
    line(1, " ", "Y");
    g->setCurrentCell(1, 2);   // Enter does not skip a heading
    pressEnter(g);
    EXPECT_EQ(g->row(), 2);
    // Row 19 is the last row, so Enter stays there, both from the grid and from the editor.
    line(19, " ", " ");
    g->setCurrentCell(19, 2);
    pressEnter(g);
    EXPECT_EQ(g->row(), 19);
    typeText(g, "z");
    pressEnter(g->editor());
    EXPECT_EQ(g->textMatrix(19, 2), "z");
    EXPECT_EQ(g->row(), 19);
}

TEST_F(HistGrid, PickedWordIsWrittenOnceIntoItsOwnLine)
{
    // Row 4 is the MARGINS line, so typing opens the word picker. Enter in the picker writes its
    // word into row 4 when it closes. Refocusing the grid after a move to rows 6 and 7 writes
    // nothing more.
    g->setCurrentCell(4, 2);   // MARGINS
    typeText(g, "c");
    FRMWI *picker = screens().find<FRMWI>();
    ASSERT_TRUE(picker);
    present(picker);
    pressEnter(picker->txtwis);
    flushEvents();
    // The grid takes the word as the picker closes.
    EXPECT_EQ(g->textMatrix(4, 2), "Close");
    EXPECT_FALSE(pv().WORD_PICKED);
    EXPECT_EQ(pv().WORD_PICK[3], "Close");
    // The grid is reached again after the operator moved to another line.
    present(s);
    g->setCurrentCell(6, 2);
    s->Text1->setFocus();
    g->setFocus();
    EXPECT_EQ(g->textMatrix(4, 2), "Close");
    EXPECT_EQ(g->textMatrix(6, 2), "");
    pressEnter(g);
    s->Text1->setFocus();
    g->setFocus();
    EXPECT_EQ(g->textMatrix(7, 2), "");
    EXPECT_FALSE(pv().WORD_PICKED);
}

TEST_F(HistGrid, MoreCatalogueLinesThanNineteenGrowTheGrid)
{
    s->closeScreen();
    flushEvents();
    // Thirteen more catalogue lines make 25 lines, so the grid grows to 26 rows, with the row
    // number in column 0.
    for (int i = 13; i <= 25; ++i)
        exec("INSERT INTO TSDT (TEST_NAME, DESCRIPTION, T_CODE, T_TYPE, S_TYPE) VALUES ('HISTOPATH', ?, ?, ' ', ' ')",
             {QStringLiteral("LINE %1").arg(i), i});
    s = open();
    EXPECT_EQ(s->MF3->rows(), 26);
    EXPECT_EQ(s->MF3->textMatrix(25, 1), "LINE 25");
    EXPECT_EQ(s->MF3->textMatrix(25, 0), " 25");
}

// The blood report's differences: the "J" mark passes over the next line and
// Enter in the last column goes on to the next line; PageUp blanks the doctor.
TEST_F(HistScreenTest, JumpMarkOptionsOfTheGrid)
{
    QWidget screen;
    auto *grid = new FlexGrid(&screen);
    grid->setCols(7);
    grid->setRows(20);
    textreports::TextGridOptions options;
    options.jumpMark = true;
    options.doctorKeyIsPageUp = true;
    textreports::TextResultGrid component(grid, options);
    int doctorBlanked = 0;
    component.onDoctorBlank = [&] { ++doctorBlanked; };
    screen.show();
    present(&screen);
    grid->setFocus();
    // Row 3 carries the mark with blanks and in lower case, and it still counts. Enter from column
    // 4 goes two rows down in the same column, and from the last column to column 2 of that row.
    grid->setTextMatrix(3, 6, " j ");
    grid->setCurrentCell(3, 4);
    pressEnter(grid);
    EXPECT_EQ(grid->row(), 5);
    EXPECT_EQ(grid->col(), 4);
    grid->setCurrentCell(3, 6);
    pressEnter(grid);
    EXPECT_EQ(grid->row(), 5);
    EXPECT_EQ(grid->col(), 2);
    grid->setCurrentCell(5, 6);
    pressEnter(grid);   // no mark: the next line
    EXPECT_EQ(grid->row(), 6);
    grid->setTextMatrix(18, 6, "J");
    // Row 20 is past this 20-row grid's last row, 19, so Enter leaves the cursor on 18.
    grid->setCurrentCell(18, 3);
    pressEnter(grid);   // two lines down would pass the grid: stays
    EXPECT_EQ(grid->row(), 18);
    pressKey(grid, Qt::Key_PageUp);
    EXPECT_EQ(doctorBlanked, 1);
    pressKey(grid, Qt::Key_F22);   // not this grid's doctor key
    EXPECT_EQ(doctorBlanked, 1);
}
