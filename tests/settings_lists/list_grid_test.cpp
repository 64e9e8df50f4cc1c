/*
 * Tests for the doctor, gender and specimen list screens, driven through each screen's FlexGrid
 * MF3 and its line editor TEXT2 with simulated keys, clicks and direct cell writes. A test seeds
 * the tables with db::exec, opens a screen with the fixture's openScreen and edits the grid. It
 * then saves, either by calling SAVE() or by pressing F10 and then Space or q on Command1, and
 * checks three things: what the grid shows, where the current cell stands, and what reached DNMK,
 * GN_MAST or DSPECIMAN. Refusals are checked through the messages the responder collected and
 * through the table being left as it was.
 */
#include "common/flex_grid.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "list_support.h"
#include "settings/doctors_list.h"
#include "settings/genders_list.h"
#include "settings/specimens_list.h"
#include "support/keys.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Fixture adding doctor helpers on top of the list-screen fixture's screen, key and responder
// support.
class ListGridTest : public ListScreenTest {
protected:
    // Stores one DNMK row with only name, title (SN) and cut set, the login fields and time left
    // empty. An ASSERT failure here returns from this helper only, not from the calling test.
    void addDoctor(const QString &name, const QString &sn, double cper)
    {
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO DNMK (DR_NAME, SN, USER_NAME, USER_PASS, USER_TYPE, TIME, CPER) "
                             "VALUES (?, ?, '', '', '', '', ?)",
                             {name, sn, cper}));
    }
    // Reads every column in rowid order, which is insertion order, so a test can compare the whole
    // table before and after a refused save, and see the order SAVE wrote the rows in.
    std::vector<db::Row> doctors()
    {
        return readBack::rows(db::File::Data,
                        "SELECT DR_NAME, SN, USER_NAME, USER_PASS, USER_TYPE, TIME, CPER FROM DNMK ORDER BY rowid");
    }
};

TEST_F(ListGridTest, EmptyTableLoadsNumberedRowsAndHeadings)
{
    FRMDRE *s = openScreen<FRMDRE>();
    FlexGrid *g = child<FlexGrid>(s, "MF3");
    ASSERT_TRUE(g);
    // An empty table still loads 1000 rows: the heading row plus 999 numbered lines.
    EXPECT_EQ(g->rows(), 1000);
    EXPECT_EQ(g->cols(), 4);
    // Line numbers in column 0 carry a leading blank.
    EXPECT_EQ(g->textMatrix(1, 0), " 1");
    EXPECT_EQ(g->textMatrix(999, 0), " 999");
    EXPECT_EQ(g->rowTexts(0).mid(1, 2), (QStringList{"SN", "DOCTOR NAME"}));
    EXPECT_EQ(g->colWidthTwips(2), 3990);   // 4000 twips in whole pixels
    // The cell editor stays hidden until a key is typed on the grid.
    EXPECT_FALSE(child<QLineEdit>(s, "TEXT2")->isVisible());
    // The first focus puts the current cell on row 1, column 2, coloured.
    EXPECT_TRUE(g->hasFocus());
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->col(), 2);
    EXPECT_EQ(g->cellBackColour(1, 2), FOCUS_COLOUR);
    // Saving an untouched empty grid stores nothing and shows the main menu once.
    s->SAVE();
    EXPECT_EQ(countRows("DNMK"), 0);
    EXPECT_EQ(mainMenuShown, 1);
}

TEST_F(ListGridTest, TypingOpensTheEditorAndEnterStoresAndWalks)
{
    addDoctor("KUMAR", "Dr.", 10);
    FRMDRE *s = openScreen<FRMDRE>();
    FlexGrid *g = s->MF3;
    QLineEdit *ed = s->TEXT2;
    typeText(g, "A");   // continues the cell's text
    ASSERT_TRUE(ed->isVisible());
    // The typed key is appended to the existing "KUMAR", giving "KUMARA".
    EXPECT_EQ(ed->text(), "KUMARA");
    // The cursor stands after the sixth character, at the end of "KUMARA", so further typing
    // appends.
    EXPECT_EQ(ed->cursorPosition(), 6);
    // The editor is laid exactly over the current cell, row 1, column 2.
    EXPECT_EQ(ed->geometry(), g->visualRect(g->model()->index(1, 2)));
    typeText(ed, "N");
    pressF(ed, 9);   // no function keys inside the editor
    // Until Enter, the grid cell and the rest of the row keep their loaded text.
    EXPECT_EQ(g->textMatrix(1, 2), "KUMAR");
    EXPECT_EQ(g->textMatrix(1, 1), "Dr.");
    // Enter writes the editor text to the cell, clears and hides the editor, and returns focus to
    // the grid one column to the right.
    pressEnter(ed);
    EXPECT_EQ(g->textMatrix(1, 2), "KUMARAN");
    EXPECT_FALSE(ed->isVisible());
    EXPECT_EQ(ed->text(), "");
    EXPECT_TRUE(g->hasFocus());
    EXPECT_EQ(g->col(), 3);
    // The highlight moves with the current cell: the left cell goes back to white.
    EXPECT_EQ(g->cellBackColour(1, 2), QColor(255, 255, 255));
    EXPECT_EQ(g->cellBackColour(1, 3), FOCUS_COLOUR);
    pressEnter(g);   // last column: column 1 of the next row
    EXPECT_EQ(g->row(), 2);
    EXPECT_EQ(g->col(), 1);
    // Backspace takes the cell's last character at once.
    g->setCurrentCell(1, 1);
    // Backspace on the grid, with no editor open, cuts "Dr." to "Dr" without opening the editor.
    pressKey(g, Qt::Key_Backspace);
    EXPECT_FALSE(ed->isVisible());
    EXPECT_EQ(g->textMatrix(1, 1), "Dr");
    // The last row: Enter in the last column stays on it, in column 1.
    g->setCurrentCell(g->rows() - 1, 3);
    pressEnter(g);
    EXPECT_EQ(g->row(), g->rows() - 1);
    EXPECT_EQ(g->col(), 1);
}

TEST_F(ListGridTest, ClickingAnotherCellLeavesTheEditedCellUnchanged)
{
    addDoctor("KUMAR", "Dr.", 10);
    addDoctor("RAVI", "Dr.", 5);
    FRMDRE *s = openScreen<FRMDRE>();
    FlexGrid *g = s->MF3;
    typeText(g, "X");
    ASSERT_TRUE(s->TEXT2->isVisible());
    const QPoint at = g->visualRect(g->model()->index(2, 2)).center();
    // Clicking a different cell while the editor holds "KUMARX" discards that text rather than
    // storing it.
    clickAt(g->viewport(), at);
    EXPECT_EQ(g->row(), 2);
    EXPECT_EQ(g->textMatrix(1, 2), "KUMAR");
    // Typing on the clicked cell edits that cell.
    typeText(g, "N");
    EXPECT_EQ(s->TEXT2->text(), "RAVIN");
    pressEnter(s->TEXT2);
    EXPECT_EQ(g->textMatrix(2, 2), "RAVIN");
    EXPECT_EQ(g->textMatrix(1, 2), "KUMAR");
}

TEST_F(ListGridTest, FunctionKeys)
{
    addDoctor("KUMAR", "Dr.", 10);
    FRMDRE *s = openScreen<FRMDRE>();
    FlexGrid *g = s->MF3;
    g->setCurrentCell(1, 3);
    // F6 empties only the current cell; the name beside it stays.
    pressF(g, 6);
    EXPECT_EQ(g->textMatrix(1, 3), "");
    EXPECT_EQ(g->textMatrix(1, 2), "KUMAR");
    g->setTextMatrix(1, 3, "10");
    // F9 empties the title and the name but keeps the cut, and moves the current cell to the name
    // column.
    pressF(g, 9);
    EXPECT_EQ(g->rowTexts(1).mid(1), (QStringList{"", "", "10"}));
    EXPECT_EQ(g->col(), 2);
    // F10 only moves focus to the SAVE button; saving needs a key on that button.
    pressF(g, 10);
    EXPECT_TRUE(s->Command1->hasFocus());
    EXPECT_EQ(countRows("DNMK"), 1);   // nothing saved yet
    // q on SAVE goes to QUIT, which quits at once without saving.
    typeText(s->Command1, "q");
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMDRE>());
    // Quitting opens the utilities screen, not the main menu.
    EXPECT_EQ(utilitiesShown, 1);
    EXPECT_EQ(mainMenuShown, 0);
    EXPECT_EQ(countRows("DNMK"), 1);
}

TEST_F(ListGridTest, SaveWritesFilledRowsPackedWithTheirValues)
{
    pv().ADM_USER_NAME = "ADMIN";
    pv().ADM_USER_TYPE = "SADM";
    // A password is set here so the test can check it is stored empty, as column 3 below shows.
    pv().ADM_USER_PASS = "should-not-be-stored";
    FRMDRE *s = openScreen<FRMDRE>();
    FlexGrid *g = s->MF3;
    // setRowTexts writes from column 1, so the three texts fill title, name and cut.
    g->setRowTexts(1, {"Dr.", "O'NEIL", "12.5"}, 1);
    g->setRowTexts(3, {"", "ANAND ", ""}, 1);
    g->setRowTexts(7, {"Prof.", "BALU", "5"}, 1);
    g->setRowTexts(8, {"Dr.", "", "7"}, 1);      // no name: dropped
    g->setRowTexts(9, {"Dr.", " ", "7"}, 1);     // one blank counts as empty
    // Of rows 1, 3, 7, 8 and 9, only the three with a real name are stored, in grid order, with
    // rowids packed.
    ASSERT_TRUE(s->SAVE());
    const auto rows = doctors();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(db::text(rows[0][0]), "O'NEIL");
    EXPECT_EQ(db::text(rows[0][1]), "Dr.");
    EXPECT_DOUBLE_EQ(db::number(rows[0][6]), 12.5);
    EXPECT_EQ(db::text(rows[1][0]), "ANAND ");
    // A row typed with no title is stored with a single blank title and a cut of 0.
    EXPECT_EQ(db::text(rows[1][1]), " ");
    EXPECT_DOUBLE_EQ(db::number(rows[1][6]), 0);
    // One TIME value is shared by every row written in the same save.
    const QString time = db::text(rows[0][5]);
    for (const auto &r : rows) {
        EXPECT_EQ(db::text(r[2]), "ADMIN");
        EXPECT_EQ(db::text(r[3]), "");
        EXPECT_EQ(db::text(r[4]), "SADM");
        EXPECT_EQ(db::text(r[5]), time);
    }
    // The next load shows them packed in name order.
    FRMDRE *again = openScreen<FRMDRE>();
    EXPECT_EQ(again->MF3->textMatrix(1, 2), "ANAND ");
    EXPECT_EQ(again->MF3->rowTexts(3).mid(1), (QStringList{"Dr.", "O'NEIL", "12.5"}));
}

TEST_F(ListGridTest, LongListGrowsTheGridAndSaveKeepsEveryRow)
{
    {
        // One transaction around the 1200 inserts; the rows are committed together.
        db::Transaction tx(db::File::Data);
        for (int i = 0; i < 1200; ++i)
            addDoctor(QStringLiteral("DOCTOR %1").arg(i, 4, 10, QLatin1Char('0')), "Dr.", 1);
        ASSERT_TRUE(tx.commit());
    }
    FRMDRE *s = openScreen<FRMDRE>();
    // The grid grows past its usual 1000 rows to hold 1200 doctors, the heading and one free line.
    EXPECT_GE(s->MF3->rows(), 1202);   // every doctor and a free row
    EXPECT_EQ(s->MF3->textMatrix(1200, 2), "DOCTOR 1199");
    EXPECT_EQ(s->MF3->textMatrix(1201, 0), " 1201");
    ASSERT_TRUE(s->SAVE());
    EXPECT_EQ(countRows("DNMK"), 1200);
}

TEST_F(ListGridTest, FailedInsertLeavesTheTableAsItWas)
{
    addDoctor("ANAND", "Dr.", 1);
    addDoctor("BALU", "Dr.", 2);
    // The fixture makes an insert whose DR_NAME is BOOM fail.
    refuseInsertOf("DNMK", "DR_NAME", "BOOM");
    const auto before = doctors();
    FRMDRE *s = openScreen<FRMDRE>();
    s->MF3->setRowTexts(2, {"Dr.", "BOOM", "3"}, 1);   // between the two
    // The CHANDRAN line comes after the failing one; the comparison below shows that it is not
    // stored either.
    s->MF3->setRowTexts(3, {"Dr.", "CHANDRAN", "3"}, 1);
    EXPECT_FALSE(s->SAVE());
    ASSERT_EQ(responder.messages.size(), 1);
    // The one message starts with the doctor-list failure text; the screen stays open for another
    // try.
    EXPECT_TRUE(responder.messages[0].startsWith("DOCTOR LIST NOT SAVED"));
    EXPECT_EQ(doctors(), before);
    EXPECT_TRUE(screens().isOpen<FRMDRE>());
    EXPECT_EQ(mainMenuShown, 0);
}

TEST_F(ListGridTest, PercentThatIsNotANumberIsRefused)
{
    addDoctor("ANAND", "Dr.", 1);
    FRMDRE *s = openScreen<FRMDRE>();
    s->MF3->setRowTexts(2, {"Dr.", "BALU", "12x"}, 1);
    EXPECT_FALSE(s->SAVE());
    // The message names the grid line, 2, that holds the cut "12x".
    EXPECT_EQ(responder.messages, QStringList{"CUT % IS NOT A NUMBER IN LINE 2"});
    EXPECT_EQ(s->MF3->row(), 2);
    // After the refusal the current cell is moved onto the value that was refused.
    EXPECT_EQ(s->MF3->col(), 3);   // on the refused percent
    EXPECT_EQ(countRows("DNMK"), 1);
}

// A name of blanks is refused by keys, naming its line; nothing is stored
// and the blanks stand selected, so the name typed next replaces them.
TEST_F(ListGridTest, NameOfBlanksIsRefusedAndTheTypedNameReplacesThem)
{
    addDoctor("ANAND", "Dr.", 1);
    const auto before = doctors();
    FRMDRE *s = openScreen<FRMDRE>();
    FlexGrid *g = s->MF3;
    // The first character is typed on the grid to open the editor, the rest into the editor, then
    // Enter stores the whole text.
    for (const auto &[col, text] : {std::pair<int, QString>{2, "   "}, {3, "5"}}) {
        g->setCurrentCell(3, col);
        typeText(g, text.left(1));
        typeText(s->TEXT2, text.mid(1));
        pressEnter(s->TEXT2);
    }
    ASSERT_EQ(g->textMatrix(3, 2), "   ");
    pressF(g, 10);
    // Space on Command1, after F10 moved focus there, runs the save.
    pressKey(s->Command1, Qt::Key_Space);
    flushEvents();
    EXPECT_EQ(responder.messages, QStringList{"DOCTOR NAME IS BLANK IN LINE 3"});
    EXPECT_EQ(doctors(), before);
    EXPECT_TRUE(screens().isOpen<FRMDRE>());
    EXPECT_EQ(g->row(), 3);
    EXPECT_EQ(g->col(), 2);
    ASSERT_EQ(focused(), s->TEXT2);
    // The refused blanks stand selected in the editor, so typing replaces them.
    EXPECT_EQ(s->TEXT2->selectedText(), "   ");
    typeIntoFocus("BALU");
    enterOnFocus();
    EXPECT_EQ(g->textMatrix(3, 2), "BALU");
    responder.clear();
    pressF(g, 10);
    pressKey(s->Command1, Qt::Key_Space);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    // The corrected save stores BALU with the cut 5 entered earlier.
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT CPER FROM DNMK WHERE DR_NAME = 'BALU'").toDouble(), 5);
    EXPECT_EQ(countRows("DNMK"), 2);
}

// After "CUT % IS NOT A NUMBER IN LINE 3" the refused text stands selected:
// the digits typed replace it ("10", not "1O10").
TEST_F(ListGridTest, RefusedCutIsReplacedByWhatIsTyped)
{
    FRMDRE *s = openScreen<FRMDRE>();
    FlexGrid *g = s->MF3;
    // The cut "1O" ends in the letter O, which makes it not a number.
    for (const auto &[col, text] : {std::pair<int, QString>{2, "CHANDRAN"}, {3, "1O"}}) {
        g->setCurrentCell(3, col);
        typeText(g, text.left(1));
        typeText(s->TEXT2, text.mid(1));
        pressEnter(s->TEXT2);
    }
    pressF(g, 10);
    pressKey(s->Command1, Qt::Key_Space);
    flushEvents();
    EXPECT_EQ(responder.messages, QStringList{"CUT % IS NOT A NUMBER IN LINE 3"});
    EXPECT_EQ(countRows("DNMK"), 0);
    EXPECT_EQ(g->row(), 3);
    EXPECT_EQ(g->col(), 3);
    ASSERT_EQ(focused(), s->TEXT2);
    EXPECT_EQ(s->TEXT2->selectedText(), "1O");
    typeIntoFocus("10");
    // The selected "1O" is replaced whole, leaving "10".
    EXPECT_EQ(s->TEXT2->text(), "10");
    enterOnFocus();
    EXPECT_EQ(g->textMatrix(3, 3), "10");
    responder.clear();
    pressF(g, 10);
    pressKey(s->Command1, Qt::Key_Space);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT CPER FROM DNMK WHERE DR_NAME = 'CHANDRAN'").toDouble(), 10);
}

// Out of the column's range: a message, the row shown, nothing stored.
TEST_F(ListGridTest, OutOfRangeNumbersAreRefused)
{
    // Values above 100, below 0, and in exponent or very long forms are all refused with the same
    // message prefix.
    for (const char *percent : {"1e39", "101", "-1", "99999999999999999999"}) {
        SCOPED_TRACE(percent);
        // Each pass re-seeds ANAND, then closes screens and empties DNMK so the passes do not see
        // each other's rows.
        addDoctor("ANAND", "Dr.", 1);
        FRMDRE *s = openScreen<FRMDRE>();
        s->MF3->setRowTexts(2, {"Dr.", "BALU", percent}, 1);
        responder.clear();
        EXPECT_FALSE(s->SAVE());
        ASSERT_EQ(responder.messages.size(), 1);
        // The prefix names the column and line; the text after the colon is left unchecked.
        EXPECT_TRUE(responder.messages[0].startsWith("CUT % IN LINE 2: ")) << responder.messages[0].toStdString();
        EXPECT_EQ(s->MF3->row(), 2);
        EXPECT_EQ(s->MF3->col(), 3);
        EXPECT_EQ(countRows("DNMK"), 1);
        closeScreens();
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DNMK"));
    }
    const int genders = countRows("GN_MAST");
    FRM_GNAD *g = openScreen<FRM_GNAD>();
    // A 401-digit serial number on the gender screen is refused the same way, in column 3.
    g->MF3->setRowTexts(1, {"M", "MALE", "1" + QString(400, '0')}, 1);
    responder.clear();
    EXPECT_FALSE(g->SAVE());
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("SL NO IN LINE 1: ")) << responder.messages[0].toStdString();
    EXPECT_EQ(g->MF3->row(), 1);
    EXPECT_EQ(g->MF3->col(), 3);
    EXPECT_EQ(countRows("GN_MAST"), genders);
}

// ---------------------------------------------------------------- genders

TEST_F(ListGridTest, GendersLoadInOrderWithTheEndRow)
{
    ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM GN_MAST"));   // no starter titles
    // Rows are inserted out of serial order; the grid lists them by serial number.
    for (auto [code, name, sl] : {std::tuple{"F", "FEMALE", 3}, {"M", "MALE", 1}, {"C", "CHILD", 2}})
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO GN_MAST VALUES (?, ?, ?)", {code, name, sl}));
    FRM_GNAD *s = openScreen<FRM_GNAD>();
    FlexGrid *g = s->MF3;
    EXPECT_EQ(g->rowTexts(0).mid(1, 2), (QStringList{"GENDER", "DESC"}));
    EXPECT_EQ(g->rowTexts(1).mid(1), (QStringList{"M", "MALE", "1"}));
    EXPECT_EQ(g->rowTexts(3).mid(1), (QStringList{"F", "FEMALE", "3"}));
    // Row 4, just after the three genders, holds the END marker in the name column.
    EXPECT_EQ(g->textMatrix(4, 2), "END");
    // The Enter walk runs over columns 1 to 3.
    g->setCurrentCell(4, 3);
    pressEnter(g);
    // Enter in column 3 moves to the next row, column 1, even from the END row.
    EXPECT_EQ(g->row(), 5);
    EXPECT_EQ(g->col(), 1);
}

// A number of more than six figures, or with a fraction, is shown whole and
// saved back as it was.
TEST_F(ListGridTest, GenderNumbersComeBackWholeAfterASave)
{
    ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM GN_MAST"));
    for (auto [code, name, sl] : {std::tuple{"Y", "TWIN", 2.5}, {"X", "OTHER", 1234567.0}})
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO GN_MAST VALUES (?, ?, ?)", {code, name, sl}));
    FRM_GNAD *s = openScreen<FRM_GNAD>();
    // A fractional serial number is shown as stored, "2.5".
    EXPECT_EQ(s->MF3->textMatrix(1, 3), "2.5");
    // A seven-digit serial number is shown in full, with no rounding or exponent.
    EXPECT_EQ(s->MF3->textMatrix(2, 3), "1234567");
    ASSERT_TRUE(s->SAVE());
    // SQLite's text of the stored REAL, "1234567.0", shows the value went back as the same number.
    EXPECT_EQ(storedRows("SELECT GN_NAME || '|' || GN_SL FROM GN_MAST ORDER BY GN_SL"),
              (QStringList{"TWIN|2.5", "OTHER|1234567.0"}));
}

TEST_F(ListGridTest, GenderSaveStopsAtTheEndRow)
{
    ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM GN_MAST"));   // no starter titles
    FRM_GNAD *s = openScreen<FRM_GNAD>();
    FlexGrid *g = s->MF3;
    EXPECT_EQ(g->textMatrix(1, 2), "END");
    // Overwrite the END row and mark the row below.
    g->setRowTexts(1, {"M", "MALE", "-2"}, 1);
    g->setRowTexts(2, {"", "", "x"}, 1);
    g->setRowTexts(3, {"E", "end", "4"}, 1);   // lower case is a gender
    g->setRowTexts(4, {"", "END", ""}, 1);
    g->setRowTexts(5, {"Z", "AFTER", "9"}, 1);
    ASSERT_TRUE(s->SAVE());
    // The line without a name is no gender.
    const auto rows = readBack::rows(db::File::Data, "SELECT GN_CODE, GN_NAME, GN_SL FROM GN_MAST ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(db::text(rows[0][1]), "MALE");
    // A negative serial number is stored as 0.
    EXPECT_DOUBLE_EQ(db::number(rows[0][2]), 0);
    EXPECT_EQ(db::text(rows[1][0]), "E");
    EXPECT_EQ(db::text(rows[1][1]), "end");
    EXPECT_DOUBLE_EQ(db::number(rows[1][2]), 4);
}

TEST_F(ListGridTest, NewInstallationComesWithTheUsualTitles)
{
    FRM_GNAD *s = openScreen<FRM_GNAD>();
    FlexGrid *g = s->MF3;
    EXPECT_EQ(g->rowTexts(1).mid(1), (QStringList{"M", "Mr. ", "1"}));
    EXPECT_EQ(g->rowTexts(4).mid(1), (QStringList{"M", "Master", "4"}));
    EXPECT_EQ(g->rowTexts(6).mid(1), (QStringList{"M", "Md. ", "6"}));
    EXPECT_EQ(g->textMatrix(7, 2), "END");
    // Saved back unchanged, blanks included.
    const auto before = readBack::rows(db::File::Data, "SELECT * FROM GN_MAST ORDER BY GN_SL");
    ASSERT_TRUE(s->SAVE());
    // Saving the starter list rewrites it unchanged, trailing blanks and serial numbers included.
    EXPECT_EQ(readBack::rows(db::File::Data, "SELECT * FROM GN_MAST ORDER BY GN_SL"), before);
}

TEST_F(ListGridTest, GenderSaveWithoutTheEndRowStoresTheNamedRows)
{
    ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM GN_MAST"));   // no starter titles
    FRM_GNAD *s = openScreen<FRM_GNAD>();
    FlexGrid *g = s->MF3;
    g->setRowTexts(1, {"M", "MALE", "1"}, 1);
    g->setRowTexts(2, {"F", "FEMALE", "2"}, 1);
    g->setCurrentCell(2, 1);
    // F9 on a gender row empties code and name but keeps the serial number.
    pressF(g, 9);   // empties the code and the name
    EXPECT_EQ(g->rowTexts(2).mid(1), (QStringList{"", "", "2"}));
    // Only the name is typed back, so the code stays empty and is stored as a single blank.
    g->setTextMatrix(2, 2, "FEMALE");
    g->setCurrentCell(3, 3);
    g->setTextMatrix(3, 2, "END");
    // F9 on the END row removes the marker too, so every named row is saved.
    pressF(g, 9);   // on the END row: the marker goes
    EXPECT_EQ(g->textMatrix(3, 2), "");
    ASSERT_TRUE(s->SAVE());
    const auto rows = readBack::rows(db::File::Data, "SELECT GN_CODE, GN_NAME, GN_SL FROM GN_MAST ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(db::text(rows[1][0]), " ");
    EXPECT_EQ(db::text(rows[1][1]), "FEMALE");
    EXPECT_DOUBLE_EQ(db::number(rows[1][2]), 2);
}

TEST_F(ListGridTest, TypingOnTheGenderEndRowStartsANewGender)
{
    FRM_GNAD *s = openScreen<FRM_GNAD>();
    FlexGrid *g = s->MF3;
    ASSERT_EQ(g->textMatrix(7, 2), "END");
    ASSERT_TRUE(g->hasFocus());
    for (int i = 0; i < 6; ++i)
        pressKey(g, Qt::Key_Down);
    ASSERT_EQ(g->row(), 7);
    ASSERT_EQ(g->col(), 2);
    typeText(g, "D");
    EXPECT_EQ(s->TEXT2->text(), "D");   // a new entry, not "ENDD"
    typeText(s->TEXT2, "r.");
    pressEnter(s->TEXT2);
    EXPECT_EQ(g->textMatrix(7, 2), "Dr.");
    // Storing a gender on the END row pushes the marker down one line.
    EXPECT_EQ(g->textMatrix(8, 2), "END");
    EXPECT_EQ(g->col(), 3);
    typeText(g, "7");
    pressEnter(s->TEXT2);
    // Enter from column 3 moves to the next line, now the END row.
    EXPECT_EQ(g->row(), 8);
    pressKey(g, Qt::Key_Up);   // column 1 of the new line
    typeText(g, "D");
    pressEnter(s->TEXT2);
    pressF(g, 10);
    EXPECT_EQ(focused(), s->Command1);
    pressKey(s->Command1, Qt::Key_Space);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_EQ(mainMenuShown, 1);
    // Seven rows: the six starter titles plus Dr.
    EXPECT_EQ(countRows("GN_MAST"), 7);
    const auto added = readBack::rows(db::File::Data, "SELECT GN_CODE, GN_SL FROM GN_MAST WHERE GN_NAME = 'Dr.'");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(db::text(added[0][0]), "D");
    EXPECT_DOUBLE_EQ(db::number(added[0][1]), 7);
}

TEST_F(ListGridTest, BackspaceAndF6ChangeTheCellAtOnce)
{
    FRM_GNAD *s = openScreen<FRM_GNAD>();
    FlexGrid *g = s->MF3;
    ASSERT_EQ(g->textMatrix(4, 2), "Master");
    for (int i = 0; i < 3; ++i)
        pressKey(g, Qt::Key_Down);
    pressKey(g, Qt::Key_Backspace);
    EXPECT_EQ(g->textMatrix(4, 2), "Maste");
    EXPECT_FALSE(s->TEXT2->isVisible());
    EXPECT_TRUE(g->hasFocus());
    pressF(g, 6);
    EXPECT_EQ(g->textMatrix(4, 2), "");
    EXPECT_FALSE(s->TEXT2->isVisible());
    // The end line keeps its word under Backspace.
    for (int i = 0; i < 3; ++i)
        pressKey(g, Qt::Key_Down);
    ASSERT_EQ(g->row(), 7);
    // Backspace on the END row leaves END whole.
    pressKey(g, Qt::Key_Backspace);
    EXPECT_EQ(g->textMatrix(7, 2), "END");
}

TEST_F(ListGridTest, GenderTabFromTheGridQuits)
{
    ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM GN_MAST"));   // no starter titles
    FRM_GNAD *s = openScreen<FRM_GNAD>();
    s->MF3->setTextMatrix(1, 1, "M");
    // Focus reaching Command2 quits the screen at once, without saving the typed code.
    s->Command2->setFocus();
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRM_GNAD>());
    EXPECT_EQ(utilitiesShown, 1);
    EXPECT_EQ(countRows("GN_MAST"), 0);
}

// ---------------------------------------------------------------- specimens

TEST_F(ListGridTest, SpecimensWalkDownOneColumn)
{
    FRMSPD *s = openScreen<FRMSPD>();
    FlexGrid *g = s->MF3;
    // The specimen grid has 501 rows and two columns, with an empty heading over the names.
    EXPECT_EQ(g->rows(), 501);
    EXPECT_EQ(g->cols(), 2);
    EXPECT_EQ(g->textMatrix(0, 1), "");
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->col(), 1);
    typeText(g, "S");   // the editor opens and takes the next keys
    typeText(s->TEXT2, "ERUM");
    pressEnter(s->TEXT2);
    EXPECT_EQ(g->textMatrix(1, 1), "SERUM");
    EXPECT_EQ(g->row(), 2);
    pressEnter(g);
    pressEnter(g);
    EXPECT_EQ(g->row(), 4);
    EXPECT_EQ(g->col(), 1);
    g->setCurrentCell(500, 1);
    pressEnter(g);
    // On the last row Enter stays put.
    EXPECT_EQ(g->row(), 500);
}

TEST_F(ListGridTest, SpecimenSaveSkipsEmptyNames)
{
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DSPECIMAN VALUES ('URINE')"));
    FRMSPD *s = openScreen<FRMSPD>();
    FlexGrid *g = s->MF3;
    EXPECT_EQ(g->textMatrix(1, 1), "URINE");
    // F9 empties URINE, so it is not saved back.
    pressF(g, 9);
    EXPECT_EQ(g->textMatrix(1, 1), "");
    g->setTextMatrix(3, 1, "BLOOD");
    g->setTextMatrix(5, 1, " ");
    g->setTextMatrix(7, 1, "  ");
    g->setTextMatrix(9, 1, "BLOOD");
    g->setTextMatrix(11, 1, "CHILD'S SWAB");
    ASSERT_TRUE(s->SAVE());
    const auto rows = readBack::rows(db::File::Data, "SELECT DSP_NAME FROM DSPECIMAN ORDER BY DSP_NAME");
    QStringList names;
    for (const auto &r : rows)
        names << db::text(r[0]);
    // A single blank counts as empty and is dropped, but two blanks are stored. Duplicates and an
    // apostrophe are stored as typed.
    EXPECT_EQ(names, (QStringList{"  ", "BLOOD", "BLOOD", "CHILD'S SWAB"}));
}

} // namespace
