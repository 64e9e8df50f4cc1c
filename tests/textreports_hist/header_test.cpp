// Header boxes of the histopathology screen: focus moves, the typed date,
// the overtype rule and the doctor pick.
#include "hist_fixture.h"
#include "settings/doctor_quick_add.h"
#include "textreports/report_doctor_pick.h"

namespace {

class HistHeader : public HistScreenTest {};

} // namespace

TEST_F(HistHeader, FocusMovesOfTheHeader)
{
    FRMHIST *s = open();
    pressEnter(s->TXTREF);   // HISTOPATH with an empty reference stays
    EXPECT_EQ(focused(), s->TXTREF);
    typeText(s->TXTREF, "9");
    EXPECT_EQ(pv().PICK_REF_NO, "");   // typing hands nothing over
    pressKey(s->TXTREF, Qt::Key_Down);
    EXPECT_EQ(focused(), s->TXTRDT);
    flushEvents();   // leaving the box loads the visit: none on 9
    EXPECT_EQ(responder.messages, QStringList{"TEST NOT FOUND FOR THIS ID"});
    pressKey(s->TXTRDT, Qt::Key_F7);
    EXPECT_FALSE(pv().RDT_PREFILL);
    EXPECT_EQ(s->TXTRDT->text(), "");
    pressEnter(s->TXTRDT);   // empty date moves on for HISTOPATH
    EXPECT_EQ(focused(), s->txtname);
    pressKey(s->txtname, Qt::Key_Up);
    EXPECT_EQ(focused(), s->TXTRDT);
    pressKey(s->TXTRDT, Qt::Key_Up);
    EXPECT_EQ(focused(), s->TXTREF);
    s->txtname->setFocus();
    pressKey(s->txtname, Qt::Key_Down);
    EXPECT_EQ(focused(), s->TXTSPECI);
    pressKey(s->TXTSPECI, Qt::Key_Down);
    EXPECT_EQ(focused(), s->TXTINV);
    pressKey(s->TXTINV, Qt::Key_Up);
    EXPECT_EQ(focused(), s->TXTSPECI);
    pressKey(s->TXTSPECI, Qt::Key_Up);
    EXPECT_EQ(focused(), s->txtname);
    typeText(s->txtname, "AB");
    pressEnter(s->txtname);
    EXPECT_EQ(focused(), s->txtage);
    typeText(s->txtage, "5 Y");
    // The name and age typed are the screen's own: nothing is handed over.
    EXPECT_EQ(pv().CUR_PAT_NAME, "");
    EXPECT_EQ(pv().CUR_PAT_AGE, "");

    s->closeScreen();
    flushEvents();
    s = open();   // F7 earlier in the run: the date starts empty
    EXPECT_EQ(s->TXTRDT->text(), "");
    s->closeScreen();
    flushEvents();
    s = open("CULTURE");
    s->TXTRDT->setFocus();
    pressEnter(s->TXTRDT);   // CULTURE keeps the focus in an empty date box
    EXPECT_EQ(focused(), s->TXTRDT);
}

TEST_F(HistHeader, TypedDates)
{
    const QDate today = QDate::currentDate();
    struct Case {
        const char *typed;
        QDate date;   // invalid: refused
    };
    const Case cases[] = {
        {"7", QDate(today.year(), today.month(), 7)},
        {"07", QDate(today.year(), today.month(), 7)},
        {"07/3", QDate(today.year(), 3, 7)},
        {"07/03/2023", QDate(2023, 3, 7)},
        {"0703", QDate(today.year(), 3, 7)},
        {"7/3/2023", QDate(2023, 3, 7)},
        {"07032023", QDate(2023, 3, 7)},
        {"32/01", QDate()},
        {"31022023", QDate()},
    };
    FRMHIST *s = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        responder.clear();
        s->TXTRDT->show();
        s->TXTRDTW->hide();
        s->TXTRDT->setText("01/01/2020");
        s->TXTRDT->setFocus();
        typeText(s->TXTRDT, QString::fromLatin1(c.typed).left(1));
        ASSERT_TRUE(s->TXTRDTW->isVisible());
        typeText(s->TXTRDTW, QString::fromLatin1(c.typed).mid(1));
        pressEnter(s->TXTRDTW);
        if (c.date.isValid()) {
            EXPECT_TRUE(responder.messages.isEmpty());
            EXPECT_EQ(s->TXTRDT->text(), c.date.toString("dd/MM/yyyy"));
            EXPECT_FALSE(s->TXTRDTW->isVisible());
            EXPECT_EQ(focused(), s->txtname);
        } else {
            EXPECT_EQ(responder.messages, QStringList{"DATE IS NOT CORRECT"});
            EXPECT_TRUE(s->TXTRDTW->isVisible());
            EXPECT_EQ(s->TXTRDTW->text(), QString::fromLatin1(c.typed));
            EXPECT_EQ(s->TXTRDT->text(), "01/01/2020");
        }
    }
}

TEST_F(HistHeader, OvertypeInNameAndInvestigation)
{
    pv().OVERTYPE_FLAG = true;
    FRMHIST *s = open();
    s->txtname->setText("RAMA");
    s->txtname->setFocus();
    s->txtname->setCursorPosition(0);
    typeText(s->txtname, "SO");
    EXPECT_EQ(s->txtname->text(), "SOMA");
    typeText(s->txtname, " ");   // a blank never overtypes
    EXPECT_EQ(s->txtname->text(), "SO MA");
    pv().OVERTYPE_FLAG = false;
    typeText(s->txtname, "X");
    EXPECT_EQ(s->txtname->text(), "SO XMA");
}

TEST_F(HistHeader, DoctorPick)
{
    FRMHIST *s = open();
    auto *pick = s->doctorPick;
    s->TXTDR->setFocus();
    typeText(s->TXTDR, "M");   // either case; the whole text is searched
    EXPECT_EQ(pick->DR_TEXT, "M");
    EXPECT_EQ(s->DLIST->currentItem()->text(), "MOHAN");
    EXPECT_EQ(focused(), s->DLIST);
    EXPECT_EQ(pick->LIST_MATCH_POS, 2);
    s->TXTDR->setFocus();
    typeText(s->TXTDR, "x");   // "Mx" matches nothing: " SELF"
    EXPECT_EQ(s->DLIST->currentRow(), 0);
    s->TXTDR->setFocus();
    pressKey(s->TXTDR, Qt::Key_Backspace);
    EXPECT_EQ(pick->DR_TEXT, "M");
    pressKey(s->TXTDR, Qt::Key_F12);
    EXPECT_EQ(pick->DR_TEXT, "");
    EXPECT_EQ(s->TXTDR->text(), "");
    pressEnter(s->TXTDR);   // nothing to look up: the list hides
    EXPECT_FALSE(s->DLIST->isVisible());

    // Typed in full, Enter looks the name up.
    pick->DR_TEXT = "O'NEIL";
    s->Text1->setFocus();
    s->TXTDR->setFocus();
    EXPECT_EQ(s->TXTDR->text(), "O'NEIL");
    pressEnter(s->TXTDR);
    EXPECT_EQ(pick->DR_TEXT, "Dr. O'NEIL");
    EXPECT_EQ(s->TXTDR->text(), "Dr. O'NEIL");
    EXPECT_EQ(focused(), s->Text1);
    s->TXTDR->setText("anything");   // the box always shows DR_TEXT
    EXPECT_EQ(s->TXTDR->text(), "Dr. O'NEIL");

    // Enter in the investigation box opens the list on the picked doctor.
    pick->PICK_DR_NAME = "ANAND RAO";
    s->TXTINV->setFocus();
    pressEnter(s->TXTINV);
    EXPECT_TRUE(s->DLIST->isVisible());
    EXPECT_EQ(s->DLIST->currentItem()->text(), "ANAND RAO");
    EXPECT_TRUE(pv().DR_FOUND);
    pick->PICK_DR_NAME = "NOBODY";
    s->TXTINV->setFocus();
    pressEnter(s->TXTINV);
    EXPECT_EQ(s->DLIST->currentRow(), 0);
    EXPECT_FALSE(pv().DR_FOUND);
    pressEnter(s->DLIST);   // " SELF" finds no row
    EXPECT_EQ(s->TXTDR->text(), " SELF");
    EXPECT_EQ(pick->PICK_DR_NAME, "NOBODY");
}

// The doctor a visit's bill carries, as the desk stored it: the list opens
// on him and Enter there keeps him, whatever doctor was picked on the
// screen before the visit loaded.
TEST_F(HistHeader, LoadedVisitsDoctorIsTheListsPick)
{
    const struct {
        const char *billed;   // SALES.DR_NAME
        const char *entry;    // the list's entry Enter in the investigation box opens on
        const char *kept;     // the doctor box after Enter in the list
    } cases[] = {
        {"Dr. O'NEIL", "O'NEIL", "Dr. O'NEIL"},   // title and name; stored with trailing blanks
        {"MOHAN", "MOHAN", "Dr. MOHAN"},          // the name alone
        {" SELF", " SELF", " SELF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.billed);
        exec("UPDATE SALES SET DR_NAME = ?", {c.billed});
        FRMHIST *s = open();
        s->TXTINV->setFocus();
        pressEnter(s->TXTINV);
        ASSERT_TRUE(chooseLine(s->DLIST, "ANAND RAO"));
        ASSERT_EQ(s->TXTDR->text(), "Dr. ANAND RAO");
        s->TXTREF->setText("45");
        s->TXTRDT->setText(QDate(QDate::currentDate().year(), 1, 1).toString("dd/MM/yyyy"));
        s->loadVisit();
        ASSERT_EQ(s->txtname->text(), "MEERA D'SOUZA") << responder.messages.join('|').toStdString();
        EXPECT_EQ(s->TXTDR->text(), c.billed);
        s->TXTINV->setFocus();
        pressEnter(s->TXTINV);
        ASSERT_EQ(focused(), s->DLIST);
        EXPECT_EQ(s->DLIST->currentItem()->text(), c.entry);
        pressEnter(s->DLIST);
        EXPECT_EQ(s->TXTDR->text(), c.kept);
        s->closeScreen();
        flushEvents();
    }
}

TEST_F(HistHeader, QuickAddFromTheListForEveryUser)
{
    pv().ADM_USER_TYPE.clear();
    FRMHIST *s = open();
    s->TXTINV->setFocus();
    pressEnter(s->TXTINV);
    pressF(s->DLIST, 3);
    auto *da = screens().find<FRMDA>();
    ASSERT_TRUE(da);
    EXPECT_TRUE(s->doctorPick->PICK_ACCEPTED);
    da->TXTD->setText("NEW D'COSTA");
    da->txtsn->setText("Dr.");
    da->txtsn->setFocus();
    pressEnter(da->txtsn);   // added: the quick add hands the doctor over and closes
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMDA>());
    present(s);
    s->TXTINV->setFocus();
    pressEnter(s->TXTINV);
    EXPECT_EQ(s->TXTDR->text(), "Dr. NEW D'COSTA");
    EXPECT_FALSE(s->doctorPick->PICK_ACCEPTED);
    EXPECT_EQ(focused(), s->Text1);
}

TEST_F(HistHeader, QuitAndEscLeaveForTheMainMenu)
{
    int mainMenu = 0, utilities = 0;
    FRMHIST::showMainMenu = [&] { ++mainMenu; };
    FRMHIST::closeUtilities = [&] { ++utilities; };
    FRMHIST *s = open();
    pressEsc(s->TXTREF);
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMHIST>());
    EXPECT_EQ(mainMenu, 1);
    EXPECT_EQ(utilities, 0);

    pv().FROM_RPT_LIST = true;
    s = open();
    s->Command2->setFocus();
    typeText(s->Command2, "q");   // q on SAVE goes to QUIT, which quits
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMHIST>());
    EXPECT_EQ(mainMenu, 2);
    EXPECT_EQ(utilities, 1);
    EXPECT_FALSE(pv().FROM_RPT_LIST);
    FRMHIST::showMainMenu = nullptr;
    FRMHIST::closeUtilities = nullptr;
}
