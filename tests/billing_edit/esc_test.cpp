// Esc on the bill modify, delete and cancel screens: the patient-name box
// leaves for the main menu without a question; so do, on the delete screen,
// the date and reference boxes and DELETE; on the modify screen those boxes
// and the print buttons ask first, No being the default; every other box,
// list, picker and the grid ignore it.
#include "billing_save/billing_fixture.h"

#include "billing/bill_cancel.h"
#include "billing/bill_delete.h"
#include "billing/bill_modify.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "support/keys.h"

#include <type_traits>

using namespace billing;

namespace {

class OlderScreensEsc : public BillPdfTest {
protected:
    void TearDown() override
    {
        BillScreen::showMainMenu = nullptr;
        BillingTest::TearDown();
    }

    // Where Esc leaves (or asks to) on each screen.
    template <class S> static QList<QWidget *> leavingBoxes(S *s)
    {
        if constexpr (std::is_same_v<S, FRMBILLD>)
            return {s->TXTRDT, s->TXTREF, s->Command6};
        else if constexpr (std::is_same_v<S, FRMBILLE>)
            return {s->TXTRDT, s->TXTREF, s->Command6, s->Command3};
        else
            return {};
    }

    template <class S> void check(const char *screenName)
    {
        SCOPED_TRACE(screenName);
        int mainMenu = 0;
        BillScreen::showMainMenu = [&] { ++mainMenu; };
        S *s = openScreen<S>();
        responder.clear();
        const std::pair<const char *, QWidget *> others[] = {
            {"TXTRDT", s->TXTRDT}, {"TXTREF", s->TXTREF},   {"txtkot", s->txtkot},   {"txtmr", s->txtmr},
            {"List4", s->List4},   {"txtage", s->txtage},   {"List2", s->List2},     {"txtyfm", s->txtyfm},
            {"TXTSAMP", s->TXTSAMP}, {"SAMPLIST", s->SAMPLIST}, {"TXTINV", s->TXTINV}, {"DLIST", s->DLIST},
            {"MF2", s->grid->MF2}, {"LBLTOT", s->LBLTOT},   {"txtdisp", s->txtdisp}, {"txtpay", s->txtpay},
            {"Command6", s->Command6}, {"Command3", s->Command3}};
        for (const auto &[name, w] : others) {
            if (!w->isVisibleTo(s) || leavingBoxes(s).contains(w))
                continue;
            if (auto *l = qobject_cast<QListWidget *>(w))
                l->show();
            pressEsc(w);
            flushEvents();
            EXPECT_TRUE(responder.questions.isEmpty()) << name;
            ASSERT_TRUE(screens().isOpen<S>()) << name;
        }
        EXPECT_EQ(mainMenu, 0);

        s->txtname->setFocus();
        pressEsc(s->txtname);
        flushEvents();
        EXPECT_TRUE(responder.questions.isEmpty());
        EXPECT_FALSE(screens().isOpen<S>());
        EXPECT_EQ(mainMenu, 1);
    }
};

TEST_F(OlderScreensEsc, OtherBoxesIgnoreEsc)
{
    check<FRMBILLE>("FRMBILLE");
    check<FRMBILLD>("FRMBILLD");
    check<rm>("rm");
}

// The delete screen holds nothing unsaved: Esc where it starts, in its date
// box and on DELETE (where a look-up leads) leaves at once.
TEST_F(OlderScreensEsc, DeleteScreenLeftByEsc)
{
    BillDraft d = newBill();
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    for (const char *box : {"TXTREF", "TXTRDT", "Command6"}) {
        SCOPED_TRACE(box);
        int mainMenu = 0;
        BillScreen::showMainMenu = [&] { ++mainMenu; };
        FRMBILLD *s = openScreen<FRMBILLD>();
        responder.clear();
        ASSERT_EQ(focused(), s->TXTREF);   // where the screen opens
        if (QLatin1String(box) == QLatin1String("Command6")) {
            typeText(s->TXTREF, d.TXTREF);
            pressEnter(s->TXTREF);
            flushEvents();
            ASSERT_TRUE(s->hasBill());
            ASSERT_EQ(focused(), s->Command6);
        } else {
            s->findChild<QWidget *>(box)->setFocus();
        }
        pressEsc(focused());
        flushEvents();
        EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
        EXPECT_FALSE(screens().isOpen<FRMBILLD>());
        EXPECT_EQ(mainMenu, 1);
        EXPECT_EQ(storedRows("SELECT COUNT(*) FROM SALES"), QStringList{"2"});   // nothing deleted
    }
}

// After a save by PRINT PREVIEW the focus stays on the button: Esc there asks
// to leave, the bare Enter (No) keeps the screen, Yes leaves.
TEST_F(OlderScreensEsc, ModifyScreenLeftByEscAfterASave)
{
    BillDraft d = newBill();
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    int mainMenu = 0;
    BillScreen::showMainMenu = [&] { ++mainMenu; };
    FRMBILLE *s = openScreen<FRMBILLE>();
    typeText(s->TXTREF, d.TXTREF);
    pressEnter(s->TXTREF);
    flushEvents();
    ASSERT_TRUE(s->hasBill());
    s->Command6->setFocus();
    responder.clear();
    pressEnter(s->Command6);   // PRINT PREVIEW: saved and shown
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    ASSERT_EQ(focused(), s->Command6);

    responder.clear();
    responder.answerDefault();
    pressEsc(s->Command6);
    flushEvents();
    EXPECT_EQ(responder.defaultNoQuestions, QStringList{"DO WANT TO QUIT "});
    ASSERT_TRUE(screens().isOpen<FRMBILLE>());
    EXPECT_EQ(mainMenu, 0);

    responder.clear();
    responder.answer({true});
    pressEsc(s->Command6);
    flushEvents();
    EXPECT_EQ(responder.questions, QStringList{"DO WANT TO QUIT "});
    EXPECT_FALSE(screens().isOpen<FRMBILLE>());
    EXPECT_EQ(mainMenu, 1);
}

} // namespace
