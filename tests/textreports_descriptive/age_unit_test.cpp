// A visit billed in days, hours or months keeps its unit through Enter on
// the age and a unit list passed by Enter; a unit chosen still replaces it.
#include "desc_fixture.h"

TEST_F(DescTest, UnitListOpensOnTheVisitsUnitSoEnterKeepsIt)
{
    const struct {
        const char *stored;   // SALES.SEX as billed
        const char *opensOn;
        const char *after;    // the box after Enter, Enter
    } cases[] = {
        {"Day/F", "Days", "Days/F"},
        {"Months/M", "Months", "Months/M"},
        {"Yrs./M", "Yrs.", "Yrs./M"},
        {"Hours/F", "Hours", "Hours/F"},
        {"/F", "Yrs.", "Yrs./F"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        exec("UPDATE SALES SET AGE = '10', SEX = ?", {c.stored});
        FRMGN *s = open();
        s->TXTREF->setText("45");
        s->TXTREF->setFocus();
        pressEnter(s->TXTREF);
        flushEvents();
        ASSERT_EQ(s->txtyfm->text(), QString(c.stored));
        s->txtage->setFocus();
        pressEnter(s->txtage);
        ASSERT_EQ(focused(), s->List2);
        ASSERT_NE(s->List2->currentItem(), nullptr);
        EXPECT_EQ(s->List2->currentItem()->text(), QString(c.opensOn));
        pressEnter(s->List2);
        EXPECT_EQ(s->txtyfm->text(), QString(c.after));
        s->close();
        flushEvents();
    }
}

TEST_F(DescTest, UnitChosenFromTheListReplacesTheVisitsUnit)
{
    exec("UPDATE SALES SET AGE = '10', SEX = 'Day/F'");
    FRMGN *s = open();
    s->TXTREF->setText("45");
    s->TXTREF->setFocus();
    pressEnter(s->TXTREF);
    flushEvents();
    s->txtage->setFocus();
    pressEnter(s->txtage);
    pressKey(s->List2, Qt::Key_Home);
    EXPECT_EQ(s->List2->currentItem()->text(), "Yrs.");
    pressEnter(s->List2);
    EXPECT_EQ(s->txtyfm->text(), "Yrs./F");
}
