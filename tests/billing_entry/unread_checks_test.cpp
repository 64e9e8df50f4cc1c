// The reference-number and UHID checks of the new-bill screen when the bill
// lines cannot be read: the operator is told the file and the fault, the focus
// stays in the box, and nothing is stored.
#include "billing/bill_entry.h"
#include "billing/numbering.h"
#include "data/db.h"
#include "data/settings.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace billing;

namespace {

class UnreadChecks : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        resetSettings();
        settings().D_OTH_FLD_RPT = 1;   // the UHID box is shown
    }
    // The bill lines cannot be read while this is in force.
    void hideBillLines() { ASSERT_TRUE(db::exec(db::File::Data, "ALTER TABLE SALES RENAME TO SALES_AWAY")); }
    void bringBackBillLines() { ASSERT_TRUE(db::exec(db::File::Data, "ALTER TABLE SALES_AWAY RENAME TO SALES")); }
    int stored(const char *table)
    {
        return readBack::scalar(db::File::Data, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }
};

TEST_F(UnreadChecks, FailedReadIsNeitherTakenNorFree)
{
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO SALES (BILL_NO, BILL_DT, DREF, DUHID) VALUES (?,?,?,?)",
                         {3, "2024-03-05", "16", "UH3"}));
    QString error;
    EXPECT_FALSE(refNoTaken("17", "05/03/2024", &error));
    EXPECT_FALSE(uhidTaken("UH4", &error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();

    hideBillLines();
    const QString file = db::dataPath();
    for (int which : {0, 1}) {
        error.clear();
        const bool taken = which == 0 ? refNoTaken("17", "05/03/2024", &error) : uhidTaken("UH4", &error);
        EXPECT_TRUE(taken) << which;   // never "free" on a failed read
        EXPECT_TRUE(error.startsWith("THE DATABASE FILE")) << error.toStdString();
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
    }
    bringBackBillLines();
}

TEST_F(UnreadChecks, ScreenNamesTheFaultAndKeepsTheFocus)
{
    FRMBILL *s = openScreen<FRMBILL>();
    ASSERT_TRUE(s->TXTUHID->isVisible());
    const QString file = db::dataPath();
    // Each box, left by Enter and by Tab.
    const struct {
        QLineEdit *FRMBILL::*box;
        const char *typed;
        bool byTab;
    } cases[] = {
        {&FRMBILL::TXTREF, "16", false},
        {&FRMBILL::TXTREF, "16", true},
        {&FRMBILL::TXTUHID, "UH4", false},
        {&FRMBILL::TXTUHID, "UH4", true},
    };
    for (const auto &c : cases) {
        QLineEdit *box = s->*c.box;
        SCOPED_TRACE(box->objectName().toStdString() + (c.byTab ? " by Tab" : " by Enter"));
        box->setFocus();
        box->setText(c.typed);
        responder.clear();
        hideBillLines();
        if (c.byTab)
            pressTab(box);
        else
            pressEnter(box);
        flushEvents();
        bringBackBillLines();
        ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join("|").toStdString();
        EXPECT_TRUE(responder.messages[0].startsWith("THE DATABASE FILE")) << responder.messages[0].toStdString();
        EXPECT_TRUE(responder.messages[0].contains(file)) << responder.messages[0].toStdString();
        EXPECT_EQ(focused(), box);
        EXPECT_EQ(box->text(), c.typed);
    }
    EXPECT_EQ(stored("SALES"), 0);
    EXPECT_EQ(stored("DSALE"), 0);

    // Readable again: the same reference passes and the focus moves on.
    responder.clear();
    s->TXTREF->setFocus();
    pressEnter(s->TXTREF);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_NE(focused(), s->TXTREF);
}

} // namespace
