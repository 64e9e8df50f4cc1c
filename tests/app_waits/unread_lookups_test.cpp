// A look-up that did not answer is never "not there": each act below meets
// another program holding the data, and its read is stopped by CANCEL on the
// wait's notice or held past the wait. The act ends there: one notice, one
// message in the wait's words, nothing taken into a box, nothing stored.
#include "app/main_menu.h"
#include "app/user_master.h"
#include "app/utilities_list.h"
#include "billing/bill_cancel.h"
#include "billing/bill_cancelled.h"
#include "billing/bill_entry.h"
#include "billing/bill_grid.h"
#include "catalogue/catalogue_store.h"
#include "common/dialogs.h"
#include "common/pick_lists.h"
#include "common/web_links.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "results/report_doctor_pick.h"
#include "results/result_entry.h"
#include "settings/config_fields.h"
#include "settings/doctors_list.h"
#include "settings/signatories.h"
#include "settings/super_admin.h"
#include "stock/raw_material_master.h"
#include "stock/collection_centre_master.h"
#include "stock/data_clear.h"
#include "stock/search_picker.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"
#include "textreports/report_list.h"
#include "support/bill_by_keys.h"
#include "data/read_fault.h"
#include "waiting_folder.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

enum class Hold { Cancelled, RunOut };

const QString READ_STOPPED = db::READ_WAIT_STOPPED_TEXT;

class UnreadLookups : public WaitingFolderTest<1500> {
protected:
    void SetUp() override
    {
        WaitingFolderTest::SetUp();
        for (const char *sql : {"DELETE FROM DNMK", "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('KUMAR', 'DR.', 25)",
                                "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('SHARMA', 'DR.', 10)"})
            ASSERT_TRUE(db::exec(db::File::Data, sql));
        db::setWaitShown([this](const QString &notice) -> db::WaitStep {
            ++notices;
            auto run = std::make_shared<ProgressRun>(notice, messageOwner());
            return [run](qint64 waited, qint64 limit) { return run->step(waited, limit); };
        });
    }
    void TearDown() override
    {
        screens().closeAll();
        flushEvents();
        WaitingFolderTest::TearDown();
    }

    // `act` run while another program holds the data file: its wait is
    // stopped by CANCEL as the notice shows, or runs out.
    void held(Hold hold, const std::function<void()> &act)
    {
        flushEvents();
        responder.clear();
        notices = 0;
        const QString path = db::conn(db::File::Data).databaseName();
        HeldLock other(path, HeldLock::Sole);
        ASSERT_TRUE(other.held());
        std::unique_ptr<WaitEnder> ender;
        if (hold == Hold::Cancelled)
            ender = std::make_unique<WaitEnder>(other, End::Cancelled, 3);
        // When the notice first shows.
        noticeFrom = -1;
        QElapsedTimer since;
        since.start();
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (noticeFrom < 0 && shownNotice())
                noticeFrom = since.elapsed();
        });
        look.start();
        act();
        look.stop();
        if (ender)
            ender->stop();
        flushEvents();
        other.release();
        flushEvents();
    }

    // One notice and one message, in the wait's words.
    void toldOnce(Hold hold)
    {
        EXPECT_EQ(notices, 1);
        ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
        if (hold == Hold::Cancelled)
            EXPECT_EQ(responder.messages[0], READ_STOPPED);
        else
            EXPECT_TRUE(responder.messages[0].contains("ANOTHER COUNTER")) << responder.messages[0].toStdString();
        EXPECT_TRUE(responder.questions.isEmpty());
    }

public:
    FRMBILL *openBill()
    {
        auto *s = openScreen<FRMBILL>();
        s->TXTINV->setFocus();
        return s;
    }
    int notices = 0;
    qint64 noticeFrom = -1;
};

struct Screens {
    FRMBILL *bill = nullptr;
    QLineEdit *box = nullptr;   // a doctor box of its own (REPORT's pick)
    QListWidget *list = nullptr;
    results::ReportDoctorPick *reportPick = nullptr;
};

// One look-up of an act: how the screen stands before it, the act (by its
// keys, or its function inside the act's guard), and what must stand after.
struct UnreadCase {
    const char *name;
    std::function<void(UnreadLookups &, Screens &)> before;
    std::function<void(Screens &)> act;
    std::function<void(Screens &)> after;
};

// The act of a key, for a look-up called directly.
void asAct(const std::function<void()> &f)
{
    const ActGuard act;
    f();
}

void noDoctorTaken(Screens &c)
{
    EXPECT_EQ(c.bill->docPick->PICK_DR_NAME, "");
    EXPECT_EQ(c.bill->docPick->DR_CPER, 0);
    EXPECT_EQ(c.bill->grid->BILL_TOTAL, 0);
}

const UnreadCase CASES[] = {
    {"BillDoctorListEnter",
     [](UnreadLookups &f, Screens &c) {
         c.bill = f.openBill();
         pressKey(c.bill->TXTINV, Qt::Key_Down);   // DR. KUMAR, cut 25, selected
         ASSERT_EQ(c.bill->DLIST->currentItem()->text(), "KUMAR");
     },
     [](Screens &c) { pressEnter(c.bill->DLIST); },
     [](Screens &c) {
         noDoctorTaken(c);
         EXPECT_EQ(c.bill->TXTINV->text(), "");
         EXPECT_EQ(focused(), c.bill->DLIST);   // the cursor did not go on to the tests
     }},
    {"BillDoctorBoxEnter",
     [](UnreadLookups &f, Screens &c) {
         c.bill = f.openBill();
         typeText(c.bill->TXTINV, "KUM");
     },
     [](Screens &c) { pressEnter(c.bill->TXTINV); },
     [](Screens &c) {
         noDoctorTaken(c);
         EXPECT_EQ(c.bill->TXTINV->text(), "KUM");
     }},
    {"BillDoctorBoxEsc",
     [](UnreadLookups &f, Screens &c) {
         c.bill = f.openBill();
         typeText(c.bill->TXTINV, "KUM");
     },
     [](Screens &c) { pressEsc(c.bill->TXTINV); },
     [](Screens &c) {
         noDoctorTaken(c);
         EXPECT_EQ(c.bill->TXTINV->text(), "KUM");
         EXPECT_FALSE(c.bill->docPick->PICK_ACCEPTED);
     }},
    {"BillQuickAddTaken",
     [](UnreadLookups &f, Screens &c) {
         c.bill = f.openBill();
         typeText(c.bill->TXTINV, "SHA");
         pressEnter(c.bill->TXTINV);
         ASSERT_EQ(c.bill->docPick->DR_CPER, 10);
     },
     [](Screens &c) { asAct([&] { c.bill->docPick->takeQuickAdd("DR. KUMAR", "KUMAR"); }); },
     [](Screens &c) {
         // The doctor picked before stays whole: no cut of his on another's bill.
         EXPECT_EQ(c.bill->docPick->PICK_DR_NAME, "SHARMA");
         EXPECT_EQ(c.bill->docPick->DR_TEXT, "DR. SHARMA");
         EXPECT_EQ(c.bill->docPick->DR_CPER, 10);
         EXPECT_EQ(c.bill->DLIST->count(), 3);
     }},
    {"BillTestName",
     [](UnreadLookups &f, Screens &c) {
         c.bill = f.openBill();
         c.bill->grid->MF2->setFocus();
         c.bill->grid->MF2->setCurrentCell(1, 1);
         typeText(c.bill->grid->MF2, "H");
         typeText(c.bill->grid->TEXT2, "AEMOGLOBIN");
     },
     [](Screens &c) { pressEnter(c.bill->grid->TEXT2); },
     [](Screens &c) {
         EXPECT_EQ(c.bill->grid->BILL_TOTAL, 0);
         EXPECT_EQ(c.bill->grid->MF2->textMatrix(1, 2), "");
         EXPECT_EQ(c.bill->grid->TEXT2->text(), "HAEMOGLOBIN");   // the typing stays
     }},
    {"BillGroup",
     [](UnreadLookups &f, Screens &c) {
         c.bill = f.openBill();
         ASSERT_GT(c.bill->List6->count(), 0);
         c.bill->List6->setCurrentRow(0);
         c.bill->TXTGP->setText(c.bill->List6->item(0)->text());
     },
     [](Screens &c) { asAct([&] { QMetaObject::invokeMethod(c.bill->groupPick, "enterPressed"); }); },
     [](Screens &c) {
         EXPECT_EQ(c.bill->GROUP_TEXT, "");
         EXPECT_GT(c.bill->grid->List1->count(), 1);   // the grid's tests not emptied
     }},
    {"ReportDoctorBoxEnter",
     [](UnreadLookups &, Screens &c) {
         c.box = new QLineEdit;
         c.list = new QListWidget;
         c.reportPick = new results::ReportDoctorPick(c.box, c.list, results::DoctorPickOptions{}, c.box);
         c.box->show();
         c.box->setFocus();
         ASSERT_TRUE(c.reportPick->load());
         typeText(c.box, "SHA");
     },
     [](Screens &c) { pressEnter(c.box); },
     [](Screens &c) {
         EXPECT_EQ(c.reportPick->DR_TEXT, "SHA");   // not taken without his title
         EXPECT_EQ(c.box->text(), "SHA");
         delete c.box;
     }},
    {"CancelledCheck",
     [](UnreadLookups &, Screens &) {},
     [](Screens &) {
         asAct([] {
             QString error;
             EXPECT_EQ(billing::billCancelled(1, &error), std::nullopt);
             EXPECT_FALSE(error.isEmpty());
         });
     },
     [](Screens &) {}},
    {"UserMasterIdentification",
     [](UnreadLookups &, Screens &) {},
     [](Screens &) {
         asAct([] {
             const IdentifyResult r = identifyUser("ADMIN", "x");
             EXPECT_EQ(r.outcome, IdentifyOutcome::Failed);
             EXPECT_TRUE(r.rows.empty());
         });
     },
     [](Screens &) {}},
    {"ConfigurationSave",
     [](UnreadLookups &, Screens &) {},
     [](Screens &) {
         asAct([] {
             QString error;
             const LinkTexts links = loadLinkTexts(&error);
             EXPECT_FALSE(error.isEmpty());
             Settings loaded = settings();
             const ConfigLoadResult r = loadConfiguration(loaded);
             EXPECT_FALSE(r.error.isEmpty());
             (void)links;
         });
     },
     [](Screens &) {}},
    {"TestNamesReadBack",
     [](UnreadLookups &, Screens &) {},
     [](Screens &) {
         asAct([] {
             QString error;
             EXPECT_TRUE(catalogue::loadTestNames(&error).empty());
             EXPECT_FALSE(error.isEmpty());
             QString stored, code;
             EXPECT_EQ(catalogue::findGroup("HAEMATOLOGY", &stored, &code, &error), db::Answer::Unread);
         });
     },
     [](Screens &) {}},
    {"DataClearTableList",
     [](UnreadLookups &, Screens &) {},
     [](Screens &) {
         asAct([] {
             // The tables unread: nothing is planned, nothing cleaned, and why is told.
             stock::ClearChoice c;
             c.bills = true;
             QString why;
             EXPECT_TRUE(stock::clearPlan(c, &why).isEmpty());
             EXPECT_FALSE(why.isEmpty());
             EXPECT_FALSE(stock::clearData(c, &why));
         });
     },
     [](Screens &) {}},
    {"SettingsPassword",
     [](UnreadLookups &, Screens &) {},
     [](Screens &) {
         asAct([] {
             QString error;
             EXPECT_FALSE(checkSuperAdminPassword("x", &error));
             EXPECT_FALSE(error.isEmpty());   // told, not taken as wrong
         });
     },
     [](Screens &) {}},
};

class UnreadLookupTable : public UnreadLookups, public ::testing::WithParamInterface<Hold> {};

} // namespace

TEST_P(UnreadLookupTable, ALookUpThatDidNotAnswerEndsTheActWithOneNoticeAndNothingTaken)
{
    const Hold hold = GetParam();
    const char *stored = "SELECT COUNT(*) FROM DSALE";
    for (const UnreadCase &k : CASES) {
        SCOPED_TRACE(k.name);
        Screens c;
        k.before(*this, c);
        if (HasFatalFailure())
            return;
        const int before = count(stored);
        held(hold, [&] { k.act(c); });
        toldOnce(hold);
        k.after(c);
        EXPECT_EQ(count(stored), before);
        EXPECT_FALSE(db::inTransaction(db::File::Data));
        screens().closeAll();
        flushEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(Reads, UnreadLookupTable, ::testing::Values(Hold::Cancelled, Hold::RunOut),
                         [](const ::testing::TestParamInfo<Hold> &info) {
                             return std::string(info.param == Hold::Cancelled ? "StoppedByCancel" : "HeldPastTheWait");
                         });

namespace {

// A road into the data that does not start at a look-up of its own: a
// screen an act opens, a window coming back to the front, work put off on
// leaving a box, and more work put off by an act whose read met the hold.
// The act (its key, click or activation) meets the hold.
struct RoadCase {
    const char *name;
    std::function<void(UnreadLookups &)> before;
    std::function<void()> act;
    std::function<void()> after;
    const char *toldFrom;   // how the one message begins
    // The read is tried in short waits (the role gate): a CANCEL may come
    // after they ran out.
    bool triedInShortWaits = false;
};

void PrintTo(const RoadCase &c, std::ostream *os) { *os << c.name; }

FRMI *mainMenu()
{
    settings().D_RPT_SINGLE = 0;
    return openScreen<FRMI>();
}

// The utilities list, `line` chosen by Enter.
void chooseUtility(const char *line)
{
    chooseLine(child<QListWidget>(screens().find<FRMUT>(), "List1"), QString::fromLatin1(line));
}

// The search picker of the raw-material master, listing PEPPER and SALT.
void pickerListing(UnreadLookups &)
{
    for (const char *sql : {"INSERT INTO SCHEEMR (SG_CODE, SG_NAME) VALUES (1, 'PEPPER')",
                            "INSERT INTO SCHEEMR (SG_CODE, SG_NAME) VALUES (2, 'SALT')"})
        ASSERT_TRUE(db::exec(db::File::Data, sql));
    auto *master = openScreen<FRMRMA>();
    master->FIND();
    flushEvents();
    auto *picker = screens().find<FRMFIND>();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->CmbFindList->model()->rowCount(), 2);
    present(master);
}

// The histopathology screen as a session opens it: the received date of the
// day in its box (the main window's load turns that on; a fresh folder of a
// test does not, and the main window of an earlier test does not load
// again). With no date the reference loads nothing and nothing is read.
void histopathologyOfTheDay(UnreadLookups &)
{
    pv().RDT_PREFILL = true;
    auto *hist = openScreen<FRMHIST>();
    ASSERT_FALSE(hist->TXTRDT->text().trimmed().isEmpty());
}

// A reference typed, then Tab out of its box.
void tabOutOf(QLineEdit *box, const char *typed)
{
    box->setFocus();
    typeText(box, QString::fromLatin1(typed));
    pressTab(box);
    // The look-up put off on leaving the box runs at the loop's next turns.
    for (int i = 0; i < 3; ++i)
        flushEvents();
}

// A left click on `button` as the window system gives it: its press moves
// the focus there, in the press's act, and what that act puts off runs
// before the release comes.
void clickByMouse(QPushButton *button)
{
    const QPointF at = QRectF(button->rect()).center();
    QPointer<QPushButton> alive(button);
    {
        const ActGuard press;
        button->setFocus(Qt::MouseFocusReason);
        QMouseEvent e(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(button, &e);
    }
    flushEvents();
    if (alive) {
        QMouseEvent e(QEvent::MouseButtonRelease, at, alive->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(alive, &e);
    }
    flushEvents();
}

// A look-up on leaving `box` (emptied, `typed` typed, then Tab): what was
// typed stays in the box.
RoadCase leavingTheBox(const char *name, std::function<void(UnreadLookups &)> open,
                       std::function<QLineEdit *()> box, const char *typed)
{
    return {name, std::move(open),
            [box, typed] {
                QLineEdit *b = box();
                b->clear();
                tabOutOf(b, typed);
            },
            [box, typed] { EXPECT_EQ(box()->text(), QString::fromLatin1(typed)); }, ""};
}

const RoadCase ROADS[] = {
    {"MainMenuBill", [](UnreadLookups &) { mainMenu(); },
     [] { pressKey(child<QToolButton>(screens().find<FRMI>(), "Command1"), Qt::Key_Space); },
     [] {
         EXPECT_FALSE(screens().isOpen<FRMBILL>());
         EXPECT_TRUE(screens().isOpen<FRMI>());   // the menu is back, read from nothing new
     },
     "BILL IS NOT OPENED: "},
    {"MainMenuReport", [](UnreadLookups &) { mainMenu(); },
     [] { pressKey(child<QToolButton>(screens().find<FRMI>(), "Command2"), Qt::Key_Space); },
     [] { EXPECT_FALSE(screens().isOpen<FRMRP>()); }, ""},
    {"MainMenuUtility", [](UnreadLookups &) { mainMenu(); },
     [] { pressKey(child<QToolButton>(screens().find<FRMI>(), "CMDUT"), Qt::Key_Space); },
     [] { EXPECT_FALSE(screens().isOpen<FRMUT>()); }, "THE ROLE OF ADMIN COULD NOT BE CHECKED: ", true},
    {"UtilitiesDoctorDetails", [](UnreadLookups &) { openScreen<FRMUT>(); },
     [] { chooseUtility("D-DOCTOR DETAILS"); }, [] { EXPECT_FALSE(screens().isOpen<FRMDRE>()); }, ""},
    {"UtilitiesPathologistDetails", [](UnreadLookups &) { openScreen<FRMUT>(); },
     [] { chooseUtility("P-PATHOLOGIST DETAILS"); }, [] { EXPECT_FALSE(screens().isOpen<FRMDR>()); }, ""},
    {"SearchPickerBackToFront", pickerListing, [] { present(screens().find<FRMFIND>()); },
     [] {
         // Unread is not empty: the names listed stay.
         EXPECT_EQ(screens().find<FRMFIND>()->CmbFindList->model()->rowCount(), 2);
     },
     "THE NAMES COULD NOT BE READ: "},
    {"DescriptiveReferenceTab", [](UnreadLookups &) { openScreen<FRMGN>(); },
     [] { tabOutOf(screens().find<FRMGN>()->TXTREF, "1"); }, [] {}, ""},
    {"HistopathologyReferenceTab", histopathologyOfTheDay,
     [] { tabOutOf(screens().find<FRMHIST>()->TXTREF, "1"); }, [] {}, ""},
    {"BillCancelNumberTab", [](UnreadLookups &) { openScreen<rm>(); },
     [] { tabOutOf(screens().find<rm>()->txtkot, "1"); },
     [] { EXPECT_EQ(screens().find<rm>()->txtkot->text(), "1"); }, ""},
    leavingTheBox("BillReferenceTab", [](UnreadLookups &f) { f.openBill(); },
                  [] { return screens().find<FRMBILL>()->TXTREF; }, "7"),
    {"ReportListRefNoSearch", [](UnreadLookups &) { openScreen<FRMRPL>(); },
     [] {
         QLineEdit *ref = screens().find<FRMRPL>()->TXTREF;
         ref->setFocus();
         typeText(ref, "1");
         pressEnter(ref);
         flushEvents();
     },
     [] {}, ""},
    // A master's code looked up on leaving its box (a click on FIND or Tab).
    leavingTheBox("RawMaterialCodeOnLeavingTheBox", [](UnreadLookups &) { openScreen<FRMRMA>(); },
                  [] { return screens().find<FRMRMA>()->TXTCODE; }, "1"),
    leavingTheBox("CollectionCentreCodeOnLeavingTheBox", [](UnreadLookups &) { openScreen<frmuna>(); },
                  [] { return screens().find<frmuna>()->TXTCODE; }, "1"),
    // A reference typed, then a click on QUIT: the click's act reads (the
    // reference checked on leaving its box) and meets the hold, and QUIT,
    // reached by the click's focus, puts off the leaving for the utilities
    // list, which reads again: still that act, and the act is over.
    {"BillReferenceLeftByAClickOnQuit",
     [](UnreadLookups &f) {
         FRMBILL::showUtilities = [] { screens().show<FRMUT>(); };
         f.openBill();
         QLineEdit *ref = screens().find<FRMBILL>()->TXTREF;
         ref->setFocus();
         ref->clear();
         typeText(ref, "7");
         flushEvents();
     },
     [] { clickByMouse(screens().find<FRMBILL>()->Command2); },
     [] {
         EXPECT_FALSE(screens().isOpen<FRMUT>());
         FRMBILL::showUtilities = nullptr;
     },
     ""},
    {"BillQuitTakingTheFocus",
     [](UnreadLookups &f) {
         FRMBILL::showUtilities = [] { screens().show<FRMUT>(); };
         f.openBill();
     },
     [] {
         auto *bill = screens().find<FRMBILL>();
         bill->Command2->setFocus(Qt::MouseFocusReason);
         flushEvents();
     },
     [] { FRMBILL::showUtilities = nullptr; }, ""},
};

class RoadTable : public UnreadLookups, public ::testing::WithParamInterface<Hold> {};

} // namespace

// Each road, held by another program: one notice, one message in the
// wait's own words (never a faulty file, never "ERROR "), no screen opened
// after it and nothing stored.
TEST_P(RoadTable, EveryRoadIntoTheDataIsOneActWithOneWait)
{
    const Hold hold = GetParam();
    const char *stored = "SELECT COUNT(*) FROM DSALE";
    for (const RoadCase &k : ROADS) {
        SCOPED_TRACE(k.name);
        k.before(*this);
        if (HasFatalFailure())
            return;
        const int before = count(stored);
        held(hold, k.act);
        EXPECT_EQ(notices, 1);
        // Shown within a second of the key.
        EXPECT_GE(noticeFrom, 0);
        EXPECT_LT(noticeFrom, 1000);
        ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
        const QString told = responder.messages[0];
        EXPECT_TRUE(told.startsWith(QString::fromLatin1(k.toldFrom))) << told.toStdString();
        EXPECT_TRUE(told.contains(hold == Hold::Cancelled && !k.triedInShortWaits ? "WAS CANCELLED" : "ANOTHER COUNTER")
                    || (k.triedInShortWaits && told.contains("WAS CANCELLED")))
            << told.toStdString();
        EXPECT_FALSE(told.contains("THE DATABASE FILE")) << told.toStdString();
        EXPECT_FALSE(told.startsWith("ERROR")) << told.toStdString();
        EXPECT_TRUE(responder.questions.isEmpty());
        k.after();
        EXPECT_EQ(count(stored), before);
        EXPECT_FALSE(db::inTransaction(db::File::Data));
        screens().closeAll();
        flushEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, RoadTable, ::testing::Values(Hold::Cancelled, Hold::RunOut),
                         [](const ::testing::TestParamInfo<Hold> &info) {
                             return std::string(info.param == Hold::Cancelled ? "StoppedByCancel" : "HeldPastTheWait");
                         });
