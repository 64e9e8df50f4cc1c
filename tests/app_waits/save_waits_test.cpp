// A save on the window's thread that meets another counter's save shows its
// wait: the notice naming it within a second of the key, on the program's
// own timings, and the event loop turning while it lasts. CANCEL there
// stores nothing, says so and keeps what was typed; once the other counter
// is done the save goes on and is told.
#include "billing/bill_entry.h"
#include "billing/bill_grid.h"
#include "common/flex_grid.h"
#include "common/progress.h"
#include "data/db.h"
#include "data/read_fault.h"
#include "support/bill_by_keys.h"
#include "support/fixture.h"
#include "support/held_lock.h"
#include "support/keys.h"
#include "support/progress_watch.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace {

// How long a statement waits here: past the second in which the notice
// must show, short enough that a wait never shown fails the test soon.
constexpr int WAIT_MS = 6000;

class SaveWaits : public AdminFolderTest {
protected:
    void SetUp() override
    {
        AdminFolderTest::SetUp();
        showWaitsOnScreen();
        db::setBusyWait(WAIT_MS);
        // The notice's own delays, but it takes CANCEL as soon as it shows.
        ProgressRun::setKeysAfterMs(0);
    }
    void TearDown() override
    {
        m_timings.restore();
        db::setBusyWait(db::BUSY_WAIT_MS);
        db::setWaitShown({});
        AdminFolderTest::TearDown();
    }
    static int bills() { return db::scalar(db::File::Data, "SELECT COUNT(*) FROM DSALE").toInt(); }

    NoticeTimings m_timings;
};

} // namespace

TEST_F(SaveWaits, ABillSaveHeldUpByAnotherCounterShowsItsWaitAndCancelStoresNothing)
{
    enum class End { Cancelled, OtherDone };
    for (End end : {End::Cancelled, End::OtherDone}) {
        SCOPED_TRACE(end == End::Cancelled ? "cancelled" : "the other counter done");
        FRMBILL *s = openScreen<FRMBILL>();
        typeOneTestBill(s, KeyedBill{"Mr. ", "ANIL", "40", "Yrs./M"}, "HAEMOGLOBIN");
        const int before = bills();
        responder.clear();
        if (end == End::OtherDone)
            responder.answer({false});   // PRINT BILL: No

        HeldLock other(db::conn(db::File::Data).databaseName(), HeldLock::Reserved);
        ASSERT_TRUE(other.held());
        QElapsedTimer clock;
        qint64 noticeAt = -1;
        int turns = 0;
        QString label;
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            QProgressDialog *d = shownNotice();
            if (!d)
                return;
            if (noticeAt < 0) {
                noticeAt = clock.elapsed();
                label = d->labelText();
            }
            // The loop turns with the notice up; then the wait ends.
            if (++turns != 5)
                return;
            if (end == End::OtherDone) {
                other.release();
                return;
            }
            auto *cancel = d->findChild<QPushButton *>();
            cancel->setFocus();
            pressKey(cancel, Qt::Key_Space);
        });
        look.start();
        clock.start();
        s->Command3->click();
        const qint64 took = clock.elapsed();
        look.stop();
        flushEvents();
        other.release();

        EXPECT_GE(noticeAt, 0) << "the wait was never shown";
        EXPECT_LT(noticeAt, 1000);
        EXPECT_EQ(label, "ANOTHER COUNTER IS USING THE DATA: WAITING FOR IT");
        EXPECT_GE(turns, 5);
        EXPECT_LT(took, WAIT_MS) << "the wait went on to its end";
        EXPECT_EQ(shownNotice(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(db::inTransaction(db::File::Data));
        if (end == End::Cancelled) {
            ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
            EXPECT_TRUE(responder.messages[0].startsWith("BILL IS NOT SAVED.")) << responder.messages[0].toStdString();
            EXPECT_TRUE(responder.messages[0].contains(
                "THE WAIT FOR ANOTHER COUNTER USING THE DATA WAS CANCELLED: NOTHING IS SAVED"))
                << responder.messages[0].toStdString();
            EXPECT_TRUE(responder.questions.isEmpty());
            EXPECT_EQ(bills(), before);
            // The bill is still on the screen to be saved again.
            EXPECT_EQ(s->txtname->text(), "ANIL");
            EXPECT_EQ(s->grid->MF2->textMatrix(1, billing::COL_TEST_NAME), "HAEMOGLOBIN");
        } else {
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(responder.questions, QStringList{"PRINT BILL"});
            EXPECT_EQ(bills(), before + 1);
            EXPECT_EQ(db::scalar(db::File::Data, "SELECT COUNT(*) FROM DSALE WHERE NAME = 'ANIL'").toInt(), 1);
        }
        s->closeScreen();
        flushEvents();
    }
}
