// The test-name box of the new-bill screen: a slip of the keys after a name
// was matched takes the matched test; keys that match nothing from the start
// are a scanned code.
#include "billing/bill_entry.h"
#include "common/flex_grid.h"
#include "data/db.h"
#include "data/settings.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class TypingSlip : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        resetSettings();
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM BNMK"));
        // The list's first entry is never searched (it stands for "NO").
        for (const QVariantList &t : {QVariantList{"BLOOD SUGAR", "BS01", 100, "5", 5},
                                      QVariantList{"HAEMOGRAM", "HG01", 80, "8", 8},
                                      QVariantList{"VITAMIN D", "9001", 1200, "9", 9}})
            ASSERT_TRUE(db::exec(db::File::Data,
                                 "INSERT INTO BNMK (TEST_NAME, TEST_CODE, PRICE, PRICE_CGS, PRICE_LAB, TS_CODE, "
                                 "TS_TYPE, T_CODE) VALUES (?, ?, ?, 0, 0, ?, 'Single', ?)",
                                 t));
    }
};

TEST_F(TypingSlip, SlipTakesTheMatchedTestAndAnUnknownCodeIsReported)
{
    FRMBILL *s = openScreen<FRMBILL>();
    FlexGrid *g = s->grid->MF2;
    s->TXTSAMP->setText("GENERAL");
    const struct {
        const char *typed;
        const char *message;   // "" when none
        const char *stored;    // the test name on the line
    } cases[] = {
        {"haemx", "", "HAEMOGRAM"},                 // "x" is a slip
        {"haemogramz", "", "HAEMOGRAM"},
        {"9001", "", "VITAMIN D"},                  // a code read whole
        {"7777", "BARCODE NOT FOUND", ""},          // a code of no test
        {"xq", "BARCODE NOT FOUND", ""},            // nothing matched at all
    };
    int row = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        responder.clear();
        g->setFocus();
        g->setCurrentCell(row, 1);
        typeText(g, QString(c.typed).left(1));
        ASSERT_TRUE(s->grid->TEXT2->isVisible());
        typeText(s->grid->TEXT2, QString(c.typed).mid(1));
        pressEnter(s->grid->TEXT2);
        flushEvents();
        if (*c.message)
            EXPECT_EQ(responder.messages, QStringList{c.message});
        else
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
        EXPECT_EQ(g->textMatrix(row, 1), c.stored);
        if (*c.stored)
            ++row;
    }
}

} // namespace
