// The word-list picker's list editor as the histopathology grid reaches it:
// long lists, a second F7.
#include "common/flex_grid.h"
#include "data/db.h"
#include "data/process_values.h"
#include "results/word_picker.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class WordListEditor : public AppFolderTest {
protected:
    FRMWI *open(const QString &desc)
    {
        pv().WORD_PICK[4] = desc;
        pv().WORD_PICKED = false;
        pv().TYPED_TEXT = "z";
        return present(FRMWI::openFresh());
    }
    QStringList words(const QString &desc)
    {
        QStringList out;
        for (const auto &r : db::rows(db::File::Data, "SELECT D_VALUE FROM MWI WHERE \"DESC\" = ? ORDER BY D_VALUE",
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
    pressF(w->txtwis, 7);
    w->MF4->setTextMatrix(6, 1, "MARGINS");
    w->MF4->setTextMatrix(6, 2, "stray");
    w->LISTWI->setFocus();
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
    EXPECT_EQ(w->MF4->textMatrix(1, 1), "END");
    w->MF4->setTextMatrix(1, 1, "");
    w->MF4->setTextMatrix(1, 2, "Free of tumour");
    w->MF4->setTextMatrix(3, 1, "END");
    w->Command2->click();
    EXPECT_EQ(words("MARGINS"), QStringList{"Free of tumour"});
    EXPECT_TRUE(words(" ").isEmpty());
}
