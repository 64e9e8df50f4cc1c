// The word-list picker's list editor as the histopathology grid reaches it:
// long lists, a second F7.
#include "common/flex_grid.h"
#include "data/db.h"
#include "data/process_values.h"
#include "results/word_picker.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "textreports/report_list.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test writes words into MWI in the data file and reads them back to see what the picker's
// list editor saved.
class WordListEditor : public AppFolderTest {
protected:
    // Names the list to edit in WORD_PICK[4], clears the picked flag, sets the typed text to z,
    // then opens a fresh picker and brings it to the front.
    FRMWI *open(const QString &desc)
    {
        pv().WORD_PICK[4] = desc;
        pv().WORD_PICKED = false;
        pv().TYPED_TEXT = "z";
        return present(FRMWI::openFresh());
    }
    // DESC is an SQL keyword, so the column name is quoted. Words come back in D_VALUE order.
    QStringList words(const QString &desc)
    {
        QStringList out;
        for (const auto &r : readBack::rows(db::File::Data, "SELECT D_VALUE FROM MWI WHERE \"DESC\" = ? ORDER BY D_VALUE",
                                      {desc}))
            out << r[0].toString();
        return out;
    }
};

} // namespace

TEST_F(WordListEditor, HundredAndTwentyWordsSurviveSave)
{
    QStringList list;
    for (int i = 1; i <= 120; ++i)
        list << QStringLiteral("word %1'%2").arg(i, 3, 10, QLatin1Char('0')).arg(i);
    for (const QString &w : list)
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO MWI (\"DESC\", D_VALUE) VALUES (?, ?)", {"MARGINS", w}));
    FRMWI *w = open("MARGINS");
    pressF(w->txtwis, 7);
    ASSERT_TRUE(w->MF4->isVisible());
    // F7 shows the list in the MF4 grid, one word per row from row 1, so row 120 holds the last
    // word.
    EXPECT_EQ(w->MF4->textMatrix(120, 2), list.last());
    w->Command2->click();
    EXPECT_EQ(words("MARGINS"), list);
    w->closeScreen();
    flushEvents();
    w = open("MARGINS");
    EXPECT_EQ(w->LISTWI->count(), 120);
}

TEST_F(WordListEditor, SecondF7ShowsTheListAfresh)
{
    for (const char *word : {"Close", "Free", "Involved"})
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO MWI (\"DESC\", D_VALUE) VALUES (?, ?)", {"MARGINS", word}));
    FRMWI *w = open("MARGINS");
    // With three words, rows 1 to 3 hold the words, row 4 is empty and row 5 holds END.
    pressF(w->txtwis, 7);
    w->MF4->setTextMatrix(6, 1, "MARGINS");
    w->MF4->setTextMatrix(6, 2, "stray");
    w->LISTWI->setFocus();
    // A second F7 rebuilds the grid: END is back on row 5, and the stray row typed after it is
    // gone and not saved.
    pressF(w->LISTWI, 7);
    EXPECT_EQ(w->MF4->textMatrix(5, 1), "END");
    EXPECT_EQ(w->MF4->textMatrix(6, 2), "");
    w->Command2->click();
    EXPECT_EQ(words("MARGINS"), (QStringList{"Close", "Free", "Involved"}));
}

TEST_F(WordListEditor, WordWithoutCodeStaysInTheList)
{
    FRMWI *w = open("MARGINS");
    pressF(w->txtwis, 7);
    // An empty list shows END on row 1.
    EXPECT_EQ(w->MF4->textMatrix(1, 1), "END");
    w->MF4->setTextMatrix(1, 1, "");
    w->MF4->setTextMatrix(1, 2, "Free of tumour");
    w->MF4->setTextMatrix(3, 1, "END");
    w->Command2->click();
    // The word's row has an empty first column, yet it is saved under the list the picker was
    // opened for, and nothing is saved under a blank name.
    EXPECT_EQ(words("MARGINS"), QStringList{"Free of tumour"});
    EXPECT_TRUE(words(" ").isEmpty());
}

// The report list opened while the picker is open writes its own headings
// into the values the picker was handed: a word added and the list saved
// still go to the list the picker was opened for, and no other list changes.
TEST_F(WordListEditor, ListStaysTheOneOpenedForWhileTheReportListOpensBesideIt)
{
    for (const char *word : {"Close", "Involved"})
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO MWI (\"DESC\", D_VALUE) VALUES (?, ?)", {"MARGINS", word}));
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO MWI (\"DESC\", D_VALUE) VALUES ('TYPE', 'kept')"));
    const struct {
        const char *name;
        std::function<void(FRMWI *)> keys;
        QStringList margins;
    } cases[] = {
        {"F3, a word added",
         [](FRMWI *w) {
             pressF(w->txtwis, 3);
             typeText(w->txtwi, "Free");
             pressEnter(w->txtwi);
         },
         {"Close", "Free", "Involved"}},
        {"F7, a word put on the empty row before END, SAVE",
         [](FRMWI *w) {
             pressF(w->txtwis, 7);
             ASSERT_EQ(w->MF4->textMatrix(w->MF4->row(), 1), "END");
             w->MF4->setTextMatrix(w->MF4->row() - 1, 2, "Wide");
             w->Command2->click();
         },
         {"Close", "Free", "Involved", "Wide"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FRMWI *w = open("MARGINS");
        // Opening the report list writes its own heading into WORD_PICK[4], as the assertion below
        // shows.
        ASSERT_TRUE(screens().show<FRMRPL>());
        ASSERT_EQ(pv().WORD_PICK[4], "TYPE");   // the report list's heading
        // Brings the picker opened for MARGINS back to the front before the case presses its keys.
        present(w);
        c.keys(w);
        flushEvents();
        EXPECT_EQ(words("MARGINS"), c.margins);
        // The other list stays unchanged in every case.
        EXPECT_EQ(words("TYPE"), QStringList{"kept"});
        // Closes every screen so the next case opens the picker afresh.
        closeScreens();
    }
}
