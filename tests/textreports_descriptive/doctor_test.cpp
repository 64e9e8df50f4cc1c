// The descriptive screen's doctor box and list: " SELF" first, the letter
// typed searching the names, a miss keeping the focus in the box, the pick,
// and the quick add for every user handed over through the investigation box.
#include "desc_fixture.h"
#include "settings/doctor_quick_add.h"
#include "textreports/report_doctor_pick.h"

TEST_F(DescTest, DoctorBoxSearchesByTheLetterTypedAndPicksFromTheList)
{
    pv().ADM_USER_TYPE = "";   // the quick add asks no role here
    FRMGN *s = open();
    EXPECT_EQ(s->doctorPick->entries(), (QStringList{" SELF", "ANAND RAO", "SUNIL"}));
    auto type = [&](const QString &t) {
        s->TXTDR->setFocus();
        typeText(s->TXTDR, t);
    };
    s->doctorPick->DR_TEXT.clear();
    type("s");
    EXPECT_EQ(focused(), s->DLIST);
    EXPECT_EQ(s->DLIST->currentItem()->text(), "SUNIL");
    // A letter after a doctor text starts a new search; a miss stays in the box.
    type("x");
    EXPECT_EQ(s->doctorPick->DR_TEXT, "x");
    EXPECT_EQ(focused(), s->TXTDR);
    EXPECT_EQ(s->DLIST->currentRow(), 2);
    EXPECT_TRUE(s->DLIST->isVisible());
    type("a");
    EXPECT_EQ(s->DLIST->currentItem()->text(), "ANAND RAO");
    pressEnter(s->DLIST);
    EXPECT_EQ(s->TXTDR->text(), "Dr. ANAND RAO");
    EXPECT_EQ(s->doctorPick->PICK_DR_NAME, "ANAND RAO");
    EXPECT_EQ(focused(), s->MF3);
    EXPECT_EQ(s->MF3->row(), 1);   // the grid's first focus starts it on line 1

    // " SELF" finds no doctor and is the picked name; Backspace takes one letter.
    s->DLIST->show();
    s->DLIST->setFocus();
    s->DLIST->setCurrentRow(0);
    pressEnter(s->DLIST);
    EXPECT_EQ(s->TXTDR->text(), " SELF");
    EXPECT_EQ(s->doctorPick->PICK_DR_NAME, " SELF");
    s->TXTDR->setFocus();
    pressKey(s->TXTDR, Qt::Key_Backspace);
    EXPECT_EQ(s->doctorPick->DR_TEXT, " SE");

    // F3 in the list: the quick add; Enter in the investigation box then
    // takes its doctor into the box and goes to the grid.
    s->DLIST->show();
    s->DLIST->setFocus();
    pressF(s->DLIST, 3);
    EXPECT_TRUE(screens().isOpen<FRMDA>());
    FRMDA *quickAdd = screens().find<FRMDA>();
    quickAdd->TXTD->setText("NEW D'COSTA");
    quickAdd->txtsn->setText("Dr.");
    quickAdd->txtsn->setFocus();
    pressEnter(quickAdd->txtsn);
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMDA>());
    present(s);
    s->TXTINV->setFocus();
    pressEnter(s->TXTINV);
    EXPECT_EQ(s->TXTDR->text(), "Dr. NEW D'COSTA");
    EXPECT_EQ(focused(), s->MF3);
    // The next Enter there opens the list on the doctor picked last.
    s->TXTINV->setFocus();
    pressEnter(s->TXTINV);
    EXPECT_EQ(focused(), s->DLIST);
    EXPECT_EQ(s->DLIST->currentRow(), 0);   // " SELF" is looked for from the second entry
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}
