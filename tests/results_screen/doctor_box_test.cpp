// The result screen's doctor box and list, driven by keys: the type-ahead by
// the letter typed, Enter in the box and in the list, F12, Esc, Down, F3 for
// an administrator only, and the box that always shows the doctor text.
#include "common/flex_grid.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "results/report_doctor_pick.h"
#include "results/result_entry.h"
#include "settings/doctor_quick_add.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

class DoctorBox : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        loadSettings();
        verifiedAs("SADM");
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DNMK"));
        for (const char *n : {"A KUMAR", "B RAO", "K D'SOUZA", "K MENON"})
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES (?, 'Dr.', 10)", {n}));
        s = openScreen<FRMRP>();
    }
    void typeInBox(const QString &text)
    {
        s->TXTDR->setFocus();
        typeText(s->TXTDR, text);
    }
    QString current() const { return s->DLIST->currentItem() ? s->DLIST->currentItem()->text() : QString(); }

    FRMRP *s = nullptr;
};

} // namespace

TEST_F(DoctorBox, TheLetterTypedSearchesTheListFromItsSecondEntry)
{
    EXPECT_FALSE(s->DLIST->isVisible());
    ASSERT_EQ(s->DLIST->count(), 4);   // no " SELF" on this screen
    EXPECT_EQ(s->DLIST->item(0)->text(), "A KUMAR");

    const struct {
        const char *typed;
        const char *selected;   // empty: no match, the focus stays in the box
        const char *shown;
    } cases[] = {
        {"k", "K D'SOUZA", "k"},
        {"K", "K D'SOUZA", "K"},
        {"b", "B RAO", "b"},   // the doctor it matched
        {"a", "A KUMAR", "a"}, // the first entry is found by typing too
        {"z", "", "z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        s->doctorPick->DR_TEXT.clear();
        typeInBox(c.typed);
        EXPECT_TRUE(s->DLIST->isVisible());
        EXPECT_EQ(s->doctorPick->DR_TEXT, c.shown);
        EXPECT_EQ(s->TXTDR->text(), c.shown);
        if (*c.selected) {
            EXPECT_EQ(current(), c.selected);
            EXPECT_EQ(focused(), s->DLIST);
        } else {
            EXPECT_EQ(focused(), s->TXTDR);
            EXPECT_EQ(s->DLIST->currentRow(), s->DLIST->count() - 1);
        }
    }
    // A second letter in the box searches for itself alone, as does the first
    // letter after a loaded doctor.
    s->doctorPick->DR_TEXT.clear();
    typeInBox("z");
    typeText(s->TXTDR, "k");
    EXPECT_EQ(s->doctorPick->DR_TEXT, "k");
    EXPECT_EQ(current(), "K D'SOUZA");
    s->doctorPick->DR_TEXT = "Dr. SOMEONE";
    typeInBox("b");
    EXPECT_EQ(s->doctorPick->DR_TEXT, "b");
    EXPECT_EQ(current(), "B RAO");
    // Backspace empties the doctor.
    typeInBox(QString());
    pressKey(s->TXTDR, Qt::Key_Backspace);
    EXPECT_EQ(s->doctorPick->DR_TEXT, "");
    EXPECT_EQ(s->TXTDR->text(), "");
    EXPECT_TRUE(responder.messages.isEmpty());
}

TEST_F(DoctorBox, EnterInTheBoxAndInTheListLeadToTheGrid)
{
    // The list: the doctor's title and name, the name alone picked.
    typeInBox("k");
    pressKey(s->DLIST, Qt::Key_Down);   // moving through the list takes its entry
    EXPECT_EQ(current(), "K MENON");
    EXPECT_EQ(s->doctorPick->PICK_DR_NAME, "K MENON");
    pressEnter(s->DLIST);
    EXPECT_EQ(s->TXTDR->text(), "Dr. K MENON");
    EXPECT_EQ(s->doctorPick->DR_TEXT, "Dr. K MENON");
    EXPECT_EQ(s->doctorPick->PICK_DR_NAME, "K MENON");
    EXPECT_FALSE(s->DLIST->isVisible());
    EXPECT_EQ(focused(), s->MF3);
    EXPECT_EQ(s->MF3->row(), 1);
    EXPECT_EQ(s->MF3->col(), 2);

    // The box: a name of the list gets its title; any other text stays.
    const struct {
        const char *text;
        const char *after;
    } enters[] = {{"B RAO", "Dr. B RAO"}, {"Dr. B RAO", "Dr. B RAO"}, {"NOT LISTED", "NOT LISTED"},
                  {"K D'SOUZA", "Dr. K D'SOUZA"}, {"", ""}};
    for (const auto &e : enters) {
        SCOPED_TRACE(e.text);
        s->doctorPick->DR_TEXT = e.text;
        s->TXTDR->setFocus();
        EXPECT_EQ(s->TXTDR->text(), e.text);
        pressEnter(s->TXTDR);
        EXPECT_EQ(s->TXTDR->text(), e.after);
        EXPECT_EQ(focused(), s->MF3);
        EXPECT_EQ(s->MF3->row(), 1);
        EXPECT_EQ(s->MF3->col(), 3);
        EXPECT_EQ(s->EDIT_COL, 3);
    }
    EXPECT_EQ(s->doctorPick->PICK_DR_NAME, "K MENON");   // Enter in the box picks no name

    // A blank first entry (the list after the next test) finds no doctor.
    s->DLIST->insertItem(0, " ");
    s->DLIST->show();
    s->DLIST->setFocus();
    s->DLIST->setCurrentRow(0);
    pressEnter(s->DLIST);
    EXPECT_EQ(s->doctorPick->DR_TEXT, " ");
    EXPECT_EQ(s->doctorPick->PICK_DR_NAME, " ");
    EXPECT_EQ(s->TXTDR->text(), " ");
    EXPECT_TRUE(responder.messages.isEmpty());
}

TEST_F(DoctorBox, OtherKeysOfTheBoxAndTheList)
{
    // The box shows the doctor text whoever sets it.
    s->doctorPick->DR_TEXT = "Dr. B RAO";
    s->TXTDR->setText("typed over");
    EXPECT_EQ(s->TXTDR->text(), "Dr. B RAO");
    // Esc asks nothing and is no search text; F12 empties the doctor.
    s->TXTDR->setFocus();
    pressEsc(s->TXTDR);
    EXPECT_TRUE(responder.questions.isEmpty());
    EXPECT_EQ(s->doctorPick->DR_TEXT, "Dr. B RAO");
    EXPECT_TRUE(screens().isOpen<FRMRP>());
    pressKey(s->TXTDR, Qt::Key_F12);
    EXPECT_EQ(s->doctorPick->DR_TEXT, "");
    EXPECT_EQ(s->TXTDR->text(), "");
    // Up to the investigation, F11 to PRINT PREVIEW without pressing it.
    s->TXTDR->setFocus();
    pressKey(s->TXTDR, Qt::Key_Up);
    EXPECT_EQ(focused(), s->TXTINV);
    s->TXTDR->setFocus();
    pressKey(s->TXTDR, Qt::Key_F11);
    EXPECT_EQ(focused(), s->Command6);
    // Down: the entry after the last match, else the first.
    typeInBox("k");
    EXPECT_EQ(s->DLIST->currentRow(), 2);
    s->TXTDR->setFocus();
    pressKey(s->TXTDR, Qt::Key_Down);
    EXPECT_EQ(focused(), s->DLIST);
    EXPECT_EQ(s->DLIST->currentRow(), 0);
    pressKey(s->DLIST, Qt::Key_Down);
    pressKey(s->DLIST, Qt::Key_Down);
    pressKey(s->DLIST, Qt::Key_Down);
    s->TXTDR->setFocus();
    pressKey(s->TXTDR, Qt::Key_Down);
    EXPECT_EQ(s->DLIST->currentRow(), 3);
    // Esc in the list asks to quit; No keeps the screen.
    responder.answer({false});
    pressEsc(s->DLIST);
    EXPECT_EQ(responder.questions, QStringList{"DO WANT TO QUIT "});
    EXPECT_TRUE(screens().isOpen<FRMRP>());

    // F3 in the list: the quick add for a verified "ADM" only.
    pressF(s->DLIST, 3);
    EXPECT_EQ(responder.messages, QStringList{"You  are not Authorised"});
    EXPECT_FALSE(screens().isOpen<FRMDA>());
    EXPECT_FALSE(s->doctorPick->PICK_ACCEPTED);
    verifiedAs("ADM");
    s->DLIST->setFocus();
    pressF(s->DLIST, 3);
    EXPECT_TRUE(screens().isOpen<FRMDA>());
    EXPECT_TRUE(s->doctorPick->PICK_ACCEPTED);
    EXPECT_EQ(responder.messages.size(), 1);
}

// The list closes once the focus leaves the box and the list (and the
// investigation box, which searches the list too), so it never lies over the
// result grid.
TEST_F(DoctorBox, ListClosesWhenTheFocusLeaves)
{
    ASSERT_GT(settings().D_DR_ED, 0);
    const struct {
        const char *typed;
        int key;
        Qt::KeyboardModifiers mods;
        int presses;
    } cases[] = {
        {"z", Qt::Key_Tab, Qt::NoModifier, 1},         // no match: from the box to the grid
        {"z", Qt::Key_Backtab, Qt::ShiftModifier, 2},  // through the investigation box to the specimen
        {"k", Qt::Key_Tab, Qt::NoModifier, 1},         // a match: from the list
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        s->doctorPick->DR_TEXT.clear();
        typeInBox(c.typed);
        ASSERT_TRUE(s->DLIST->isVisible());
        for (int i = 0; i < c.presses; ++i) {
            QWidget *from = focused();
            ASSERT_TRUE(from);
            pressKey(from, c.key, c.mods);
            flushEvents();
            ASSERT_NE(focused(), from);
        }
        EXPECT_FALSE(s->DLIST->isVisible()) << (focused() ? focused()->objectName().toStdString() : "none");
    }
    // Down in the box moves into the list, which stays.
    s->TXTDR->setFocus();
    pressKey(s->TXTDR, Qt::Key_Down);
    flushEvents();
    EXPECT_EQ(focused(), s->DLIST);
    EXPECT_TRUE(s->DLIST->isVisible());
}
