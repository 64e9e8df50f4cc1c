// The word-list picker as the result grid opens it: the typed letter selects
// a word, Enter hands it back, F3 adds a word, F7 edits the list.
#include "common/flex_grid.h"
#include "data/process_values.h"
#include "results/result_tables.h"
#include "results/word_picker.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

class WordPicker : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        QString err;
        for (const char *w : {"Absent", "Present", "Pus cells", "Plenty", "Nil"})
            ASSERT_TRUE(results::addWord("URINE", w, &err)) << err.toStdString();
    }
    FRMWI *open(const QString &typed, const QString &desc = "URINE")
    {
        pv().WORD_PICK[4] = desc;
        pv().WORD_PICKED = false;
        pv().TYPED_TEXT = typed;
        FRMWI *w = FRMWI::openFresh();
        present(w);
        return w;
    }
    QString selected(FRMWI *w) { return w->LISTWI->currentItem() ? w->LISTWI->currentItem()->text() : QString(); }
};

} // namespace

TEST_F(WordPicker, TypedLetterSelectsAndEnterHandsTheWordBack)
{
    FRMWI *w = open("p");
    EXPECT_EQ(w->windowTitle(), "LIST");
    EXPECT_EQ(w->txtwis->text(), "p");
    EXPECT_EQ(selected(w), "Plenty");   // word order: Absent, Nil, Plenty, Present, Pus cells
    typeText(w->txtwis, "u");
    EXPECT_EQ(selected(w), "Pus cells");
    EXPECT_EQ(pv().TYPED_TEXT, "pu");
    typeText(w->txtwis, "x");            // matches nothing: the key is dropped
    EXPECT_EQ(pv().TYPED_TEXT, "pu");
    EXPECT_EQ(selected(w), "Pus cells");
    pressEnter(w->txtwis);
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMWI>());
    EXPECT_TRUE(pv().WORD_PICKED);
    EXPECT_TRUE(pv().LIST_FLAG);
    EXPECT_EQ(pv().WORD_PICK[3], "Pus cells");
}

TEST_F(WordPicker, FirstEntryIsNeverFoundByTypingAndPatternModeClosesWithoutPick)
{
    FRMWI *w = open("a");
    EXPECT_EQ(selected(w), "Absent");   // not found, so the first entry is highlighted
    pv().WORD_F8_MODE = true;
    pressEnter(w->txtwis);
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMWI>());
    EXPECT_FALSE(pv().WORD_PICKED);
    EXPECT_FALSE(pv().LIST_FLAG);
    EXPECT_TRUE(pv().WORD_F8_MODE);
}

TEST_F(WordPicker, AddBoxStoresOnceAndHandsBack)
{
    FRMWI *w = open("x");
    pressF(w->txtwis, 3);
    ASSERT_TRUE(w->txtwi->isVisible());
    typeText(w->txtwi, "Occasional RBC's");
    pressEnter(w->txtwi);
    flushEvents();
    EXPECT_TRUE(pv().WORD_PICKED);
    EXPECT_EQ(pv().WORD_PICK[3], "Occasional RBC's");
    QString err;
    EXPECT_EQ(results::wordList("URINE", &err).count("Occasional RBC's"), 1);
}

TEST_F(WordPicker, EditingGridSavesTheList)
{
    FRMWI *w = open("n");
    pressF(w->txtwis, 7);
    ASSERT_TRUE(w->MF4->isVisible());
    EXPECT_EQ(w->MF4->textMatrix(0, 1), "CODE");
    EXPECT_EQ(w->MF4->textMatrix(0, 2), "VALUE");
    EXPECT_EQ(w->MF4->textMatrix(7, 1), "END");   // five words, an empty row, END
    EXPECT_EQ(w->MF4->textMatrix(1, 0), " 1");
    // Row 6 (the empty one) gets a new word; row 2 is emptied by F9.
    w->MF4->setCurrentCell(6, 1);
    typeText(w->MF4, "U");
    pressEnter(w->MF4->editor());
    typeText(w->MF4, "T");
    typeText(w->MF4->editor(), "race");
    pressEnter(w->MF4->editor());
    w->MF4->setCurrentCell(2, 1);
    pressF(w->MF4, 9);
    w->Command2->click();
    QString err;
    EXPECT_EQ(results::wordList("URINE", &err), (QStringList{"Absent", "Plenty", "Present", "Pus cells"}));
    EXPECT_EQ(results::wordList("U", &err), QStringList{"Trace"});   // stored under its own column 1
    EXPECT_TRUE(w->LISTWI->hasFocus());
}
