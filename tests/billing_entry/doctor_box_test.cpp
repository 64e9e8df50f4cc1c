// The doctor box by keys as the front desk types it: what is stored is a
// doctor of the list or " SELF", never the text typed to search for one.
#include "billing/bill_entry.h"
#include "common/pick_lists.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "settings/doctor_quick_add.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace billing;

namespace {

class DoctorBox : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        resetSettings();
        settings().D_COMP_NAME = "CITY LAB";
        for (const char *table : {"BNMK", "TNMK", "TMGP", "DNMK"})
            ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(table)));
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO BNMK (TEST_NAME, TEST_CODE, PRICE, PRICE_CGS, PRICE_LAB, TS_CODE, GS_CODE, "
                             "TS_TYPE, T_CODE, DLINE, TEST_HEADING, TEST_GROUP, TEST_GROUP_CODE, DSHORT_DES, "
                             "TEST_PLACE) VALUES ('CBC', 'CB01', 250, 200, 150, '7', '2', 'Multi', 7, 1, "
                             "'HAEMATOLOGY', 'HAEM', '2', 'CBC', 'IN SIDE')"));
        for (auto [name, title, cut] :
             {std::tuple{"A. K. SHARMA", "Dr.", 20}, {"MEERA RAO", "Dr.", 15}, {"RAMESH", "Dr.", 10}})
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES (?,?,?)",
                                 {name, title, cut}));
    }
    void TearDown() override
    {
        screens().closeAll();
        flushEvents();
        AppFolderTest::TearDown();
    }

    // The rest of the bill by keys from the grid: CBC, F2, the money boxes,
    // then Enter in the collection-centre box saves it ("PRINT BILL": No).
    void finishBill(FRMBILL *s, const QString &name)
    {
        s->txtname->setText(name);
        s->TXTSAMP->setText("GENERAL");
        s->grid->MF2->setFocus();
        s->grid->MF2->setCurrentCell(1, 1);
        typeText(s->grid->MF2, "c");
        pressEnter(s->grid->TEXT2);
        pressF(s->grid->MF2, 2);
        pressEnter(s->txtdisp);
        pressEnter(s->TXTCOL_CH);
        pressEnter(s->txtpay);
        responder.answer({false});
        s->TXT_SALES_PER->setFocus();
        pressEnter(s->TXT_SALES_PER);
        flushEvents();
    }
    static QString stored(const QString &patient, const char *column)
    {
        return db::text(readBack::scalar(db::File::Data,
                                   QStringLiteral("SELECT %1 FROM SALES WHERE WT_NAME = ? LIMIT 1").arg(column),
                                   {patient}));
    }
    static int bills()
    {
        return readBack::scalar(db::File::Data, "SELECT COUNT(DISTINCT BILL_NO) FROM SALES").toInt();
    }
};

} // namespace

// After Enter has put " SELF" in the box, what is typed searches the list
// afresh; a key that matches nothing is dropped, and only that key.
TEST_F(DoctorBox, TypingAfterSelfSearchesTheList)
{
    FRMBILL *s = openScreen<FRMBILL>();
    s->TXTINV->setFocus();
    pressEnter(s->TXTINV);
    ASSERT_EQ(s->TXTINV->text(), " SELF");
    ASSERT_EQ(focused(), s->TXTINV);

    typeText(s->TXTINV, "a. k");
    EXPECT_EQ(s->TXTINV->text(), "a. k");
    EXPECT_EQ(s->DLIST->currentItem()->text(), "A. K. SHARMA");
    pressEnter(s->TXTINV);
    EXPECT_EQ(s->TXTINV->text(), "Dr. A. K. SHARMA");
    EXPECT_EQ(focused(), s->grid->MF2);
    EXPECT_EQ(s->docPick->DR_CPER, 20);

    // A doctor taken: typing starts a new search, not an edit of the name.
    s->TXTINV->setFocus();
    typeText(s->TXTINV, "meera");
    EXPECT_EQ(s->TXTINV->text(), "meera");
    typeText(s->TXTINV, "q");   // matches nothing: only the q goes
    EXPECT_EQ(s->TXTINV->text(), "meera");
    pressEnter(s->TXTINV);
    EXPECT_EQ(s->TXTINV->text(), "Dr. MEERA RAO");
    EXPECT_EQ(s->docPick->DR_CPER, 15);
    finishBill(s, "LATA");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(stored("LATA", "DR_NAME"), "Dr. MEERA RAO");
    EXPECT_EQ(stored("LATA", "CPER"), "15");
}

// A search that stands on SELF in the list (even a lone blank) offers
// " SELF" on Enter, as the empty box does; the next Enter goes on.
TEST_F(DoctorBox, EnterOnASearchThatFoundSelfOffersSelf)
{
    FRMBILL *s = openScreen<FRMBILL>();
    for (const char *typed : {"se", " ", "zq q"}) {   // keys that match nothing are dropped
        SCOPED_TRACE(typed);
        s->TXTINV->setFocus();
        pressEnter(s->TXTINV);
        ASSERT_EQ(s->TXTINV->text(), " SELF");
        typeText(s->TXTINV, typed);
        pressEnter(s->TXTINV);
        EXPECT_EQ(s->TXTINV->text(), " SELF");
        EXPECT_EQ(focused(), s->TXTINV);
        pressEnter(s->TXTINV);
        EXPECT_EQ(focused(), s->grid->MF2);
        s->docPick->resetForBill();
    }
}

// Text that found no doctor is never stored: the save says so and leaves the
// focus in the box; Backspace to empty and Enter take " SELF".
TEST_F(DoctorBox, PartialTextIsRefusedAndSelfIsTakenFromTheEmptyBox)
{
    FRMBILL *s = openScreen<FRMBILL>();
    s->TXTINV->setFocus();
    pressEnter(s->TXTINV);
    typeText(s->TXTINV, "se");   // " SELF" holds it: no doctor row
    EXPECT_EQ(s->TXTINV->text(), "se");
    EXPECT_EQ(s->DLIST->currentItem()->text(), " SELF");

    // Left without Enter, the search text is not a doctor.
    finishBill(s, "GITA");
    EXPECT_EQ(responder.messages,
              QStringList{"SELECT THE DOCTOR FROM THE LIST (ENTER IN THE EMPTY BOX FOR SELF)"});
    EXPECT_EQ(focused(), s->TXTINV);
    EXPECT_EQ(bills(), 0);

    responder.clear();
    pressKey(s->TXTINV, Qt::Key_A, Qt::ControlModifier);
    pressKey(s->TXTINV, Qt::Key_Backspace);
    pressKey(s->TXTINV, Qt::Key_Backspace);
    EXPECT_EQ(s->TXTINV->text(), "");
    pressEnter(s->TXTINV);
    EXPECT_EQ(s->TXTINV->text(), " SELF");
    pressEnter(s->TXTINV);
    EXPECT_EQ(focused(), s->grid->MF2);
    // The collection-centre box still holds the " SELF" Enter took there:
    // Backspace empties it and Enter takes " SELF" again and saves.
    responder.answer({false});
    s->TXT_SALES_PER->setFocus();
    pressKey(s->TXT_SALES_PER, Qt::Key_Backspace);
    EXPECT_EQ(s->TXT_SALES_PER->text(), "");
    pressEnter(s->TXT_SALES_PER);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(responder.questions, QStringList{"PRINT BILL"});
    EXPECT_EQ(stored("GITA", "DR_NAME"), " SELF");
}

// A doctor added by F3 is taken with its own cut and can be typed on the
// next bill without leaving the screen.
TEST_F(DoctorBox, QuickAddedDoctorIsChosenOnTheNextBill)
{
    FRMBILL *s = openScreen<FRMBILL>();
    s->TXTINV->setFocus();
    typeText(s->TXTINV, "rame");
    pressEnter(s->TXTINV);
    ASSERT_EQ(s->docPick->DR_CPER, 10);

    s->TXTINV->setFocus();
    pressKey(s->TXTINV, Qt::Key_Down);
    ASSERT_EQ(focused(), s->DLIST);
    pressF(s->DLIST, 3);
    flushEvents();
    FRMDA *da = screens().find<FRMDA>();
    ASSERT_TRUE(da);
    typeText(da->TXTD, "NEW DOC");
    pressEnter(da->TXTD);
    da->List1->setCurrentRow(1);   // "Dr."
    pressEnter(da->List1);
    pressEnter(da->txtsn);
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMDA>());
    EXPECT_EQ(s->TXTINV->text(), "Dr. NEW DOC");
    EXPECT_EQ(s->docPick->DR_CPER, 0);   // the new doctor's, not RAMESH's
    pressEnter(s->TXTINV);
    EXPECT_EQ(focused(), s->grid->MF2);
    finishBill(s, "FIRST");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(stored("FIRST", "DR_NAME"), "Dr. NEW DOC");
    EXPECT_EQ(stored("FIRST", "CPER"), "0");

    // The laboratory gives the new doctor a cut; the next bill types the name.
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE DNMK SET CPER = 12 WHERE DR_NAME = 'NEW DOC'"));
    s->TXTINV->setFocus();
    typeText(s->TXTINV, "new d");
    EXPECT_EQ(s->DLIST->currentItem()->text(), "NEW DOC");
    pressEnter(s->TXTINV);
    EXPECT_EQ(s->TXTINV->text(), "Dr. NEW DOC");
    EXPECT_EQ(s->docPick->DR_CPER, 12);
    finishBill(s, "SECOND");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(stored("SECOND", "DR_NAME"), "Dr. NEW DOC");
    EXPECT_EQ(stored("SECOND", "CPER"), "12");
}

// The doctor changed twice on one bill, A then B then A again: every line
// ends with A's cut, whatever B's was (a cut of 1 included, which is also how
// an F12 mark reads).
TEST_F(DoctorBox, DoctorChangedTwiceLeavesTheFirstDoctorsCutOnEveryLine)
{
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('BOSE', 'Dr.', 1)"));
    const struct {
        const char *patient, *typed, *doctor, *cut;
    } others[] = {{"LATA", "meera", "Dr. MEERA RAO", "15"}, {"USHA", "bose", "Dr. BOSE", "1"}};
    for (const auto &b : others) {
        SCOPED_TRACE(b.doctor);
        FRMBILL *s = openScreen<FRMBILL>();
        s->txtname->setText(b.patient);
        s->TXTSAMP->setText("GENERAL");
        auto pick = [&](const char *typed, const char *doctor) {
            s->TXTINV->setFocus();
            typeText(s->TXTINV, typed);
            pressEnter(s->TXTINV);
            EXPECT_EQ(s->TXTINV->text(), doctor);
        };
        auto cuts = [&] {
            return QStringList{s->grid->MF2->textMatrix(1, COL_DRCP), s->grid->MF2->textMatrix(2, COL_DRCP)};
        };
        pick("a. k", "Dr. A. K. SHARMA");
        FlexGrid *g = s->grid->MF2;
        g->setFocus();
        g->setCurrentCell(1, 1);
        for (int line = 0; line < 2; ++line) {
            typeText(g, "c");
            pressEnter(s->grid->TEXT2);
            pressKey(g, Qt::Key_Down);
        }
        EXPECT_EQ(cuts(), QStringList({"20", "20"}));
        pick(b.typed, b.doctor);
        EXPECT_EQ(cuts(), QStringList({b.cut, b.cut}));
        pick("a. k", "Dr. A. K. SHARMA");
        EXPECT_EQ(cuts(), QStringList({"20", "20"}));

        pressF(g, 2);
        pressEnter(s->txtdisp);
        pressEnter(s->TXTCOL_CH);
        pressEnter(s->txtpay);
        responder.answer({false});   // PRINT BILL: No
        s->TXT_SALES_PER->setFocus();
        pressEnter(s->TXT_SALES_PER);
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        const auto stored = readBack::rows(db::File::Data, "SELECT CPER FROM SALES WHERE WT_NAME = ?", {b.patient});
        ASSERT_EQ(stored.size(), 2u);
        for (const db::Row &r : stored)
            EXPECT_EQ(r[0].toInt(), 20);
        s->closeScreen();
        flushEvents();
        responder.clear();
    }
}
