// A save of a screen of its own that waits for another counter, after a
// message was said over another window: its notice stands over that screen,
// what is said after the wait (its question, or the wait cancelled) opens
// over that screen too, and once answered the screen has the keys again.
#include "billing/bill_entry.h"
#include "dues/dues_collection.h"
#include "settings/doctors_list.h"
#include "common/dialogs.h"
#include "common/progress.h"
#include "data/db.h"
#include "data/read_fault.h"
#include "support/bill_by_keys.h"
#include "support/fixture.h"
#include "support/held_lock.h"
#include "support/keys.h"
#include "support/modal_keys.h"
#include "support/progress_watch.h"
#include "support/result_screen.h"
#include "waiting_folder.h"

#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace {

class BoxAfterWait : public WaitingFolderTest<6000> {
protected:
    void SetUp() override
    {
        WaitingFolderTest::SetUp();
        NoticeTimings::quick();
    }
};

// A screen of its own with what was typed, the key of its act that can wait,
// and what is said after the wait (boxes answered by Esc: No, or OK).
struct ActAfterBox {
    const char *name;
    std::function<QWidget *(BoxAfterWait &)> prepare;
    std::function<void(QWidget *)> press;
    End end;
    QStringList said;   // the boxes after the wait, in order, by their start
};

void PrintTo(const ActAfterBox &c, std::ostream *os) { *os << c.name; }

const QString CANCELLED_END = QStringLiteral("CANCELLED: NOTHING IS SAVED");

QWidget *typedBill(BoxAfterWait &)
{
    FRMBILL *s = openScreen<FRMBILL>();
    typeOneTestBill(s, KeyedBill{"Mr. ", "ANIL", "40", "Yrs./M"}, "HAEMOGLOBIN");
    return s;
}

QWidget *typedResults(BoxAfterWait &t)
{
    const QString ref = billByKeys(t.answers(), {.title = "Mrs. ", .name = "ASHA NAIR", .age = "45",
                                                 .unit = "Yrs./F", .tests = {"HAEMOGLOBIN"}});
    FRMRP *s = loadVisitByRef(t.answers(), ref, QDate::currentDate());
    typeResult(s, "NHB", "14.2");
    s->MF3->setFocus();
    return present(s);
}

QWidget *typedCollection(BoxAfterWait &t)
{
    const QString ref = billByKeys(t.answers(), {.title = "Mr. ", .name = "GOPAL", .age = "52",
                                                 .unit = "Yrs./M", .tests = {"HAEMOGLOBIN"}});
    FRMDUECOL *s = openScreen<FRMDUECOL>();
    s->TXTREF->setFocus();
    typeText(s->TXTREF, ref);
    pressEnter(s->TXTREF);
    flushEvents();
    s->TXTAMT->setFocus();
    s->TXTAMT->clear();
    typeText(s->TXTAMT, "50");
    pressEnter(s->TXTAMT);
    pressEnter(s->TXTRECDT);
    return present(s);
}

QWidget *typedDoctor(BoxAfterWait &)
{
    FRMDRE *s = openScreen<FRMDRE>();
    typeText(s->MF3, "DR. MEENA");
    pressEnter(s->TEXT2);
    return present(s);
}

const ActAfterBox ACTS[] = {
    {"BillSaveAsked", typedBill, [](QWidget *s) { static_cast<FRMBILL *>(s)->Command3->click(); },
     End::OtherDone, {"PRINT BILL"}},
    {"BillSaveCancelled", typedBill, [](QWidget *s) { static_cast<FRMBILL *>(s)->Command3->click(); },
     End::Cancelled, {"BILL IS NOT SAVED."}},
    {"ReportF10Cancelled", typedResults, [](QWidget *s) { pressF(static_cast<FRMRP *>(s)->MF3, 10); },
     End::Cancelled, {"THE WAIT FOR ANOTHER COUNTER"}},
    {"DuesCollectionTold", typedCollection, [](QWidget *s) { static_cast<FRMDUECOL *>(s)->CMDSAVE->click(); },
     End::OtherDone, {"AMOUNT RECEIVED IS SAVED"}},
    {"ListSaveCancelled", typedDoctor, [](QWidget *s) { static_cast<FRMDRE *>(s)->Command1->click(); },
     End::Cancelled, {""}},
};

class ActsAfterBox : public BoxAfterWait, public ::testing::WithParamInterface<ActAfterBox> {};

} // namespace

TEST_P(ActsAfterBox, WhatFollowsTheWaitIsTheScreensAndItKeepsTheKeys)
{
    const ActAfterBox &c = GetParam();
    // The main window's report list told a mistake, answered there.
    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("VARNOLAB"));
    mainWindow.resize(400, 300);
    mainWindow.show();
    present(&mainWindow);

    QWidget *screen = c.prepare(*this);
    ASSERT_EQ(QApplication::activeWindow(), screen);
    ModalKeys keys(Qt::Key_Escape);
    {
        present(&mainWindow);
        msg(QStringLiteral("REF NO. SHOULD BE A NUMBER"));
        ASSERT_EQ(keys.owners.size(), 1);
        EXPECT_EQ(keys.owners[0], &mainWindow);
        // The operator goes on typing on the screen.
        present(screen);
        ASSERT_EQ(QApplication::activeWindow(), screen);
    }

    HeldLock other(db::conn(db::File::Data).databaseName(), HeldLock::Reserved);
    ASSERT_TRUE(other.held());
    QPointer<QWidget> noticeOver;
    bool seen = false;
    WaitEnder ender(other, c.end, 3, [&](QProgressDialog *d) {
        seen = true;
        noticeOver = d->parentWidget();
    });
    c.press(screen);
    ender.stop();
    other.release();
    flushEvents();

    ASSERT_TRUE(seen) << "the wait was never shown";
    EXPECT_EQ(noticeOver, screen) << "the notice stands over the screen whose act waits";
    ASSERT_EQ(keys.texts.size(), 1 + c.said.size()) << keys.texts.join('|').toStdString();
    for (int i = 0; i < c.said.size(); ++i) {
        const QString &text = keys.texts[1 + i];
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.startsWith(c.said[i]));
        if (c.end == End::Cancelled)
            EXPECT_TRUE(text.contains(CANCELLED_END));
        EXPECT_EQ(keys.owners[1 + i], screen) << "the box after the wait is the screen's";
    }
    EXPECT_EQ(QApplication::activeWindow(), screen) << "the keys go back to the screen that waited";
    EXPECT_EQ(shownNotice(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BoxAfterWait, ActsAfterBox, ::testing::ValuesIn(ACTS),
                         [](const ::testing::TestParamInfo<ActAfterBox> &info) { return std::string(info.param.name); });

// As a notice goes, the keys go back to the screen whose act it was; a
// window the act opened meanwhile (a preview) keeps them.
TEST_F(BoxAfterWait, TheNoticeGivesTheKeysBackUnlessTheActOpenedAWindow)
{
    QWidget screen, other, opened;
    for (QWidget *w : {&screen, &other, &opened})
        w->resize(300, 200);
    other.show();
    screen.show();
    for (bool opens : {false, true}) {
        SCOPED_TRACE(opens ? "a window opened meanwhile" : "nothing opened");
        present(&screen);
        {
            ProgressRun run(QStringLiteral("WORKING"), &screen);
            run.step(1, 10);
            ASSERT_NE(shownNotice(), nullptr);
            present(shownNotice());
            if (opens) {
                opened.show();
                present(&opened);
            }
        }
        flushEvents();
        EXPECT_EQ(QApplication::activeWindow(), opens ? &opened : &screen);
        opened.hide();
    }
}
