// A screen opened while another counter holds the data's lock says so and
// does not open half-read; once the lock is gone it opens whole.
#include "support/other_connection.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "billing/bill_entry.h"
#include "common/screens.h"
#include "data/db.h"
#include "support/fixture.h"
#include "support/held_lock.h"
#include "support/program_fixture.h"

#include <QListWidget>

namespace {

QStringList itemsOf(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

class BusyScreenTest : public AdminFolderTest {
protected:
    void SetUp() override
    {
        AdminFolderTest::SetUp();
        db::setBusyWait(200);
        ASSERT_TRUE(db::conn(db::File::Data).isOpen());
    }
    void TearDown() override
    {
        db::setBusyWait(db::BUSY_WAIT_MS);
        AdminFolderTest::TearDown();
    }
};

} // namespace

TEST_F(BusyScreenTest, BillIsRefusedWhileTheDataIsLockedAndOpensWithItsTitlesAfter)
{
    {
        HeldLock lock(db::appDatabasePath(), HeldLock::Exclusive);
        ASSERT_TRUE(lock.held());
        EXPECT_EQ(screens().show<FRMBILL>(), nullptr);
        flushEvents();
        EXPECT_EQ(screens().find<FRMBILL>(), nullptr);
        // Told once, as busy, with the screen's name: not damage, not empty lists.
        ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
        EXPECT_TRUE(responder.messages[0].startsWith("BILL IS NOT OPENED: THE DATA FILE " + db::appDatabasePath()
                                                     + " IS IN USE BY ANOTHER COUNTER"))
            << responder.messages[0].toStdString();
        EXPECT_FALSE(responder.messages[0].contains("DAMAGED"));
    }
    responder.clear();
    FRMBILL *s = openScreen<FRMBILL>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(itemsOf(s->List4), (QStringList{" ", "Mr. ", "Mrs. ", "Miss ", "Master", "Baby ", "Md. "}));
}

// The lists a screen reads while another counter only saves (its write
// lock, not the commit's) read through: the screen opens at once.
TEST_F(BusyScreenTest, ASaveUnderWayElsewhereLetsTheScreenOpenWhole)
{
    HeldLock lock(db::appDatabasePath(), HeldLock::Reserved);
    ASSERT_TRUE(lock.held());
    FRMBILL *s = openScreen<FRMBILL>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(s->List4->count(), 7);
}

// BILL from the main menu while the data is locked: the menu closed for it
// comes back once the refusal is told, so the operator is never left with
// an empty window.
TEST_F(BusyScreenTest, ARefusedScreenBringsTheMainMenuBack)
{
    // A file shared over a network: another counter's commit keeps reads out
    // while the program's connections stay open.
    ASSERT_TRUE(keepRollbackJournal(db::appDatabasePath()));
    openMainWindow();
    flushEvents();
    FRMI *menu = screens().find<FRMI>();
    ASSERT_NE(menu, nullptr);
    {
        HeldLock lock(db::appDatabasePath(), HeldLock::Exclusive);
        ASSERT_TRUE(lock.held());
        menu->Command1_Click();
        flushEvents();
    }
    EXPECT_EQ(screens().find<FRMBILL>(), nullptr);
    EXPECT_NE(screens().find<FRMI>(), nullptr);
    // The menu reads its settings again as it comes back, the lock still
    // held: it says so and keeps those it had.
    ASSERT_EQ(responder.messages.size(), 2) << responder.messages.join('|').toStdString();
    EXPECT_TRUE(responder.messages[0].startsWith("BILL IS NOT OPENED: ")) << responder.messages[0].toStdString();
    EXPECT_TRUE(responder.messages[1].startsWith("SETTINGS COULD NOT BE READ: ")) << responder.messages[1].toStdString();
    closeProgramWindows();
}
