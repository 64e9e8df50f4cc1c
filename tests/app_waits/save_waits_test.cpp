// A save on the window's thread that meets another counter's save shows its
// wait: the notice naming it within a second of the key, on the program's
// own timings, and the event loop turning while it lasts. CANCEL there
// stores nothing, says so and keeps what was typed; once the other counter
// is done the save goes on and is told.
#include "billing/bill_entry.h"
#include "billing/bill_grid.h"
#include "common/flex_grid.h"
#include "common/dialogs.h"
#include "common/progress.h"
#include "data/db.h"
#include "data/read_fault.h"
#include "support/bill_by_keys.h"
#include "support/fixture.h"
#include "support/held_lock.h"
#include "support/keys.h"
#include "support/other_connection.h"
#include "support/progress_watch.h"
#include "support/result_screen.h"
#include "waiting_folder.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

// How long a statement waits here: past the second in which the notice
// must show, short enough that a wait never shown fails the test soon. The
// notice keeps its own delays.
using SaveWaits = WaitingFolderTest<6000>;

// A save of the window's thread: its screen up with what was typed, the key
// that saves, the rows it stores, what was typed, and how the screen tells
// a save refused and a save done.
struct HeldSave {
    const char *name;
    std::function<void(SaveWaits &)> prepare;
    std::function<void()> press;
    const char *storedSql;
    std::function<QStringList()> typed;
    QString refusedAs;             // the screen's own words before the reason
    QStringList askedWhenSaved;    // questions the save asks once done (answered No)
    std::function<bool()> toldSaved;
    db::File held = db::File::Data;   // the file another counter holds
};

void PrintTo(const HeldSave &c, std::ostream *os) { *os << c.name; }

const HeldSave SAVES[] = {
    {"BillSave",
     [](SaveWaits &) {
         FRMBILL *s = openScreen<FRMBILL>();
         typeOneTestBill(s, KeyedBill{"Mr. ", "ANIL", "40", "Yrs./M"}, "HAEMOGLOBIN");
     },
     [] { screens().find<FRMBILL>()->Command3->click(); }, "SELECT COUNT(*) FROM DSALE WHERE NAME = 'ANIL'",
     [] {
         FRMBILL *s = screens().find<FRMBILL>();
         return QStringList{s->txtname->text(), s->grid->MF2->textMatrix(1, billing::COL_TEST_NAME)};
     },
     QStringLiteral("BILL IS NOT SAVED."), {QStringLiteral("PRINT BILL")}, [] { return true; }},
    {"ReportF10",
     [](SaveWaits &t) {
         const QString ref = billByKeys(t.answers(), {.title = "Mrs. ", .name = "ASHA NAIR", .age = "45",
                                                      .unit = "Yrs./F", .tests = {"HAEMOGLOBIN"}});
         FRMRP *s = loadVisitByRef(t.answers(), ref, QDate::currentDate());
         typeResult(s, "NHB", "14.2");
         s->MF3->setFocus();
     },
     [] {
         FRMRP *s = screens().find<FRMRP>();
         pressF(s->MF3, 10);
     },
     "SELECT COUNT(*) FROM PER_DT WHERE TEST_V = '14.2'",
     [] {
         FRMRP *s = screens().find<FRMRP>();
         return QStringList{s->txtname->text(), s->MF3->textMatrix(resultRow(s->MF3, "NHB"), 3)};
     },
     db::WAIT_STOPPED_TEXT, {}, [] { return screens().find<FRMRP>()->Frame1->isVisible(); }},
};

// REPORT's F10 also writes the working rows into the print database, which
// another counter printing holds as well.
const HeldSave REPORT_PRINT_HELD = [] {
    HeldSave c = SAVES[1];
    c.name = "ReportF10PrintDatabaseHeld";
    c.held = db::File::Print;
    return c;
}();

class HeldSaves : public SaveWaits, public ::testing::WithParamInterface<HeldSave> {};

} // namespace

// Another counter holds the write lock as the save's key is pressed: the
// notice names the wait within a second while the loop turns; CANCEL there
// stores nothing, says so and keeps what was typed; the other counter done
// instead, the save goes on and is told.
TEST_P(HeldSaves, TheWaitIsShownAndCancelStoresNothing)
{
    const HeldSave &c = GetParam();
    for (db::Journal journal : {db::Journal::Log, db::Journal::Rollback})
    for (End end : {End::Cancelled, End::OtherDone}) {
        SCOPED_TRACE(end == End::Cancelled ? "cancelled" : "the other counter done");
        SCOPED_TRACE(journal == db::Journal::Log ? "in the log" : "in the rollback journal");
        if (journal == db::Journal::Rollback && end == End::Cancelled)
            ASSERT_TRUE(keepRollbackJournal(db::conn(db::File::Data).databaseName()));
        responder.clear();
        c.prepare(*this);
        const int before = count(c.storedSql);
        const QStringList typed = c.typed();
        responder.clear();
        if (end == End::OtherDone && !c.askedWhenSaved.isEmpty())
            responder.answer({false});   // asked once the save is done: No

        if (c.held == db::File::Print)
            ASSERT_TRUE(db::usePrintDatabaseFromSettings(nullptr));
        HeldLock other(db::conn(c.held).databaseName(), HeldLock::Reserved);
        ASSERT_TRUE(other.held());
        QElapsedTimer clock;
        qint64 noticeAt = -1;
        QString label;
        // The loop turns with the notice up; then the wait ends.
        WaitEnder ender(other, end, 5, [&](QProgressDialog *d) {
            noticeAt = clock.elapsed();
            label = d->labelText();
        });
        clock.start();
        c.press();
        const qint64 took = clock.elapsed();
        ender.stop();
        flushEvents();
        other.release();

        EXPECT_GE(noticeAt, 0) << "the wait was never shown";
        EXPECT_LT(noticeAt, 1000);
        EXPECT_EQ(label, "ANOTHER COUNTER IS USING THE DATA: WAITING FOR IT");
        EXPECT_GE(ender.turns(), 5);
        EXPECT_LT(took, WAIT_MS) << "the wait went on to its end";
        EXPECT_EQ(shownNotice(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(db::inTransaction(db::File::Data));
        if (end == End::Cancelled) {
            EXPECT_EQ(c.typed(), typed);   // still on the screen to be saved again
            ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
            EXPECT_TRUE(responder.messages[0].startsWith(c.refusedAs)) << responder.messages[0].toStdString();
            EXPECT_TRUE(responder.messages[0].endsWith(
                "THE WAIT FOR ANOTHER COUNTER USING THE DATA WAS CANCELLED: NOTHING IS SAVED"))
                << responder.messages[0].toStdString();
            EXPECT_TRUE(responder.questions.isEmpty());
            EXPECT_EQ(count(c.storedSql), before);
        } else {
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(responder.questions, c.askedWhenSaved);
            EXPECT_EQ(count(c.storedSql), before + 1);
            EXPECT_TRUE(c.toldSaved());
        }
        screens().closeAll();
        flushEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(SaveWaits, HeldSaves,
                         ::testing::Values(SAVES[0], SAVES[1], REPORT_PRINT_HELD),
                         [](const ::testing::TestParamInfo<HeldSave> &info) { return std::string(info.param.name); });

// BILL's PRINT PREVIEW reads the amount in words before its save. CANCEL on
// the wait of that read (in SQLite's own retries of the log, its index
// spoilt while another counter holds the write lock) ends the act: nothing
// is stored, the save's CANCEL words are said, and no second wait follows,
// though the other counter lets go as soon as CANCEL is pressed.
TEST_F(SaveWaits, CancelOnTheAmountInWordsReadEndsPrintPreview)
{
    FRMBILL *s = openScreen<FRMBILL>();
    typeOneTestBill(s, KeyedBill{"Mr. ", "ANIL", "40", "Yrs./M"}, "HAEMOGLOBIN");
    const char *stored = "SELECT COUNT(*) FROM DSALE WHERE NAME = 'ANIL'";
    const int before = count(stored);
    responder.clear();
    responder.answer({false});   // "PRINT BILL", were the bill saved
    int notices = 0;
    db::setWaitShown([&notices](const QString &notice) -> db::WaitStep {
        ++notices;
        auto run = std::make_shared<ProgressRun>(notice, messageOwner());
        return [run](qint64 waited, qint64 limit) { return run->step(waited, limit); };
    });
    const QString path = db::conn(db::File::Data).databaseName();
    ASSERT_TRUE(db::keptInLog(path));
    HeldLock other(path, HeldLock::Reserved);
    ASSERT_TRUE(other.held());
    ASSERT_TRUE(spoilLogIndexHeader(path));
    WaitEnder ender(other, End::Cancelled, 5);
    QTimer lettingGo;
    lettingGo.setInterval(0);
    QObject::connect(&lettingGo, &QTimer::timeout, [&] {
        if (ender.turns() >= 5)
            other.release();
    });
    lettingGo.start();
    s->Command6->click();
    ender.stop();
    lettingGo.stop();
    flushEvents();
    other.release();

    EXPECT_GE(ender.turns(), 5) << "the read's wait was never shown";
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(responder.messages,
              QStringList{"BILL IS NOT SAVED. THE WAIT FOR ANOTHER COUNTER USING THE DATA WAS CANCELLED: NOTHING IS "
                          "SAVED"});
    EXPECT_TRUE(responder.questions.isEmpty());
    EXPECT_EQ(count(stored), before);
    EXPECT_EQ(s->txtname->text(), "ANIL");
    EXPECT_FALSE(db::inTransaction(db::File::Data));
}
