// A look-up that did not answer is never "not there": each act below meets
// another program holding the data, and its read is stopped by CANCEL on the
// wait's notice or held past the wait. The act ends there: one notice, one
// message in the wait's words, nothing taken into a box, nothing stored.
#include "app/user_master.h"
#include "billing/bill_cancelled.h"
#include "billing/bill_entry.h"
#include "billing/bill_grid.h"
#include "catalogue/catalogue_store.h"
#include "common/dialogs.h"
#include "common/pick_lists.h"
#include "common/web_links.h"
#include "data/settings.h"
#include "results/report_doctor_pick.h"
#include "settings/config_fields.h"
#include "settings/super_admin.h"
#include "support/bill_by_keys.h"
#include "data/read_fault.h"
#include "waiting_folder.h"

#include <QLineEdit>
#include <QListWidget>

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
        act();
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
