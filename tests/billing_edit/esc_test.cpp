// Esc on the bill modify, delete and cancel screens: only the patient-name box
// answers it, leaving for the main menu without a question; every other box,
// list, picker and the grid ignore it.
#include "billing_save/billing_fixture.h"

#include "billing/bill_cancel.h"
#include "billing/bill_delete.h"
#include "billing/bill_modify.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "support/keys.h"

using namespace billing;

namespace {

class OlderScreensEsc : public BillingTest {
protected:
    void TearDown() override
    {
        BillScreen::showMainMenu = nullptr;
        BillingTest::TearDown();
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
            if (!w->isVisibleTo(s))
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

TEST_F(OlderScreensEsc, OnlyTheNameBoxLeaves)
{
    check<FRMBILLE>("FRMBILLE");
    check<FRMBILLD>("FRMBILLD");
    check<rm>("rm");
}

} // namespace
