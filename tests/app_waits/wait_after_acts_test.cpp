// A wait of the window's thread for another counter shows its notice within
// a second whatever act came before it: an act that told something of its
// own (a refused save, a message sent, a bill corrected and printed, a
// backup, a workbook, a print) leaves the wait as it found it, whether the
// wait is the busy handler's or SQLite's own retries of the log.
#include "app/backup_restore.h"
#include "billing/bill_entry.h"
#include "billing/bill_modify.h"
#include "common/dialogs.h"
#include "common/progress.h"
#include "common/quick_date.h"
#include "common/workbook.h"
#include "data/db.h"
#include "data/read_fault.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "results/result_entry.h"
#include "sales/sale_register.h"
#include "support/bill_by_keys.h"
#include "support/fixture.h"
#include "support/http_recorder.h"
#include "support/keys.h"
#include "support/modal_keys.h"
#include "support/own_process.h"
#include "support/previews.h"
#include "support/progress_watch.h"
#include "support/result_screen.h"
#include "support/sms_gateway.h"
#include "waiting_folder.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace {

// Statements wait up to 6 s; the other program lets go after 3 s, so a wait
// never shown ends in a save.
using WaitAfter = WaitingFolderTest<6000>;
constexpr int HELD_MS = 3000;

const QString MOBILE = QStringLiteral("9876501403");
const QString CORRECTED = QStringLiteral("9876509999");

// REPORT on Mr. SUNIL DAS's visit of Dr. A. K. SHARMA, 14.2 typed for his
// HAEMOGLOBIN.
FRMRP *typedVisit(WaitAfter &t)
{
    QString error;
    EXPECT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES (?, ?, ?)",
                         {QStringLiteral("A. K. SHARMA"), QStringLiteral("Dr."), 20}, &error))
        << error.toStdString();
    const QString ref = billByKeys(t.answers(), {.title = "Mr. ", .name = "SUNIL DAS", .age = "40", .unit = "Yrs./M",
                                                 .mobile = MOBILE, .tests = {"HAEMOGLOBIN"}, .doctor = "a. k"});
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM SALES WHERE DR_NAME = 'Dr. A. K. SHARMA'"), 1);
    FRMRP *s = loadVisitByRef(t.answers(), ref, QDate::currentDate());
    typeResult(s, "NHB", "14.2");
    s->MF3->setFocus();
    return present(s);
}

// What the operator does on REPORT before the wait, its own words told.
struct ActBefore {
    const char *name;
    std::function<void(WaitAfter &, FRMRP *)> act;
};

void PrintTo(const ActBefore &c, std::ostream *os) { *os << c.name; }

// F10 on REPORT after his mobile number was corrected: refused, the screen
// on the bill as it stands.
void f10Refused(FRMRP *s)
{
    ModalKeys keys;
    pressF(s->MF3, 10);
    flushEvents();
    ASSERT_EQ(keys.texts.size(), 1);
    EXPECT_TRUE(keys.texts[0].startsWith("THE BILL OF THIS VISIT WAS CHANGED SINCE IT WAS LOADED"))
        << keys.texts[0].toStdString();
    EXPECT_EQ(s->txtmob->text(), CORRECTED);
}

// Another counter corrects his mobile number; F10 is refused.
void refusedF10(WaitAfter &, FRMRP *s)
{
    const ActRun corrected = besideConnection(db::dataPath(), {QStringLiteral("UPDATE SALES SET DMBN = '%1'").arg(CORRECTED)});
    ASSERT_EQ(corrected.exitCode, 0) << corrected.errors.toStdString();
    f10Refused(s);
}

// The desk of this program corrects his mobile number on BILL EDIT/MODIFY:
// PRINT (the bill printed, the screen keeping it), then PRINT PREVIEW (its
// preview window closed, the screen cleared), and quits the screen.
// His mobile number corrected on BILL EDIT/MODIFY and PRINT (the bill
// printed, the screen keeping it); the screen stays open.
FRMBILLE *correctOnBillModify(WaitAfter &t)
{
    QString error;
    const QString ref = db::scalar(db::File::Data, "SELECT DREF FROM SALES WHERE WT_NAME = 'SUNIL DAS'", {}, &error).toString();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    auto *m = openScreen<FRMBILLE>();
    findBill(m, ref, QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_TRUE(m->hasBill());
    EXPECT_EQ(m->TXTINV->text(), "Dr. A. K. SHARMA");
    m->txtmob->setText(CORRECTED);
    t.answers().clear();
    QTemporaryDir out;
    rpt::setPrintToPdfFolder(out.path());
    m->Command3->click();
    flushEvents();
    EXPECT_EQ(rpt::printedPdfFiles().size(), 1);
    rpt::setPrintToPdfFolder({});
    EXPECT_TRUE(m->hasBill());
    return m;
}

void correctedOnBillModify(WaitAfter &t, FRMRP *)
{
    FRMBILLE *m = correctOnBillModify(t);
    if (::testing::Test::HasFailure())
        return;
    m->Command6->click();
    flushEvents();
    EXPECT_TRUE(t.answers().messages.isEmpty()) << t.answers().messages.join('|').toStdString();
    EXPECT_EQ(shownPreviews().size(), 1u);
    closePreviews();
    m->closeScreen();
    flushEvents();
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM SALES WHERE DMBN = '9876509999' AND DR_NAME = 'Dr. A. K. SHARMA'"), 1);
}

// SEND SMS: the gateway, a listener here, takes the post.
void sendSms(WaitAfter &, FRMRP *s)
{
    HttpRecorder gateway;
    gateway.reply(200, "OK");
    ASSERT_TRUE(setSmsGateway(gateway.baseUrl(), "KEY1"));
    s->TXT_MSG->setPlainText("YOUR REPORT IS READY");
    ModalKeys keys;
    s->SEND->click();
    flushEvents();
    EXPECT_EQ(keys.texts, QStringList{" MESSAGE SEND SUCCESSFULLY"});
    EXPECT_EQ(gateway.requests().size(), 1u);
    s->MF3->setFocus();
}

// START BACKUP on the backup screen, told taken.
void backup(WaitAfter &, FRMRP *)
{
    QTemporaryDir out;
    logInAs(QStringLiteral("SUADM"));
    auto *b = openScreen<FRMBCP>();
    b->folderChosen(out.path());
    ModalKeys keys;
    b->findChild<QPushButton *>("Command1")->click();
    flushEvents();
    EXPECT_EQ(keys.texts, QStringList{"DATA BACKUP TAKEN SUCCESSFULLY"});
    logInAs(QStringLiteral("SADM"));
}

// The sale register's bill-wise workbook of today, told saved.
void workbook(WaitAfter &, FRMRP *)
{
    QTemporaryDir out;
    wb::setOutputFolder(out.path());
    wb::setOpener([](const QString &) { return true; });
    auto *r = openScreen<FRMSLR>();
    r->TXTDT1->setDate(QDate::currentDate());
    r->TXTDT2->setDate(QDate::currentDate());
    ModalKeys keys;
    r->Command5->click();
    flushEvents();
    wb::setOutputFolder({});
    wb::setOpener({});
    ASSERT_EQ(keys.texts.size(), 1);
    EXPECT_TRUE(keys.texts[0].startsWith("THE WORKBOOK WAS SAVED AS ")) << keys.texts[0].toStdString();
    r->closeScreen();
}

// Another patient's bill saved and printed straight out on BILL.
void billPrint(WaitAfter &, FRMRP *)
{
    QTemporaryDir out;
    rpt::setPrintToPdfFolder(out.path());
    settings().D_BILL_PP = 0;
    auto *b = openScreen<FRMBILL>();
    typeOneTestBill(b, KeyedBill{"Mrs. ", "ASHA NAIR", "45", "Yrs./F"}, "HAEMOGLOBIN");
    ModalKeys keys;   // PRINT BILL: Yes
    b->Command3->click();
    flushEvents();
    EXPECT_EQ(keys.texts, QStringList{"PRINT BILL"});
    EXPECT_EQ(rpt::printedPdfFiles().size(), 1);
    rpt::setPrintToPdfFolder({});
    b->closeScreen();
}

const ActBefore ACTS[] = {
    {"Nothing", [](WaitAfter &, FRMRP *) {}},
    {"RefusedF10", refusedF10},
    {"SendSms", sendSms},
    {"RefusedF10ThenSendSms",
     [](WaitAfter &t, FRMRP *s) {
         refusedF10(t, s);
         sendSms(t, s);
     }},
    {"Backup", backup},
    {"Workbook", workbook},
    {"BillPrint", billPrint},
    {"BillModifyThenRefusedF10ThenSendSms",
     [](WaitAfter &t, FRMRP *s) {
         correctedOnBillModify(t, s);
         if (::testing::Test::HasFatalFailure())
             return;
         present(s);
         f10Refused(s);
         sendSms(t, s);
     }},
};

// As walked at the bench: bill modify on this program corrects his mobile
// number and stays open; on REPORT a click in the age box and F10 is
// refused; SEND SMS; then, another program holding the data, a click in
// the age box and F10 again.
void pressF10InAgeBox(FRMRP *s)
{
    clickAt(s->txtage, QPointF(4, 4));
    flushEvents();
    pressF(s->txtage, 10);
}

// `press` while another program holds the data: how long after it the
// notice showed (-1: never), CANCEL pressed on it as it showed.
qint64 noticeAfter(const std::function<void()> &press)
{
    QElapsedTimer clock;
    qint64 noticeAt = -1;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QProgressDialog *d = shownNotice();
        if (!d || noticeAt >= 0)
            return;
        noticeAt = clock.elapsed();
        auto *cancel = d->findChild<QPushButton *>();
        cancel->setFocus();
        pressKey(cancel, Qt::Key_Space);
    });
    look.start();
    clock.start();
    press();
    look.stop();
    flushEvents();
    return noticeAt;
}

// Who holds the data as F10 waits: another program in the middle of a save,
// or the same with the log's index spoilt, so that a reader must rebuild it
// and SQLite retries the log in sleeps of its own.
enum class Holder { Plain, SpoiltLogIndex };

class WaitAfterActs : public WaitAfter, public ::testing::WithParamInterface<std::tuple<ActBefore, Holder>> {};

} // namespace

// After the act, another program holds the data and REPORT's F10 is
// pressed: the notice shows within a second, on the program's own timings,
// and CANCEL there stores nothing.
TEST_P(WaitAfterActs, TheNextWaitShowsItsNotice)
{
    const auto &[before, holder] = GetParam();
    FRMRP *s = typedVisit(*this);
    before.act(*this, s);
    ASSERT_FALSE(HasFatalFailure());
    present(s);
    s->MF3->setFocus();
    responder.clear();

    HeldElsewhere other(db::dataPath(), HELD_MS);
    ASSERT_TRUE(other.held());
    if (holder == Holder::SpoiltLogIndex) {
        ASSERT_TRUE(db::keptInLog(db::dataPath()));
        ASSERT_TRUE(spoilLogIndexHeader(db::dataPath()));
    }
    const qint64 noticeAt = noticeAfter([s] { pressF(s->MF3, 10); });
    other.release();

    EXPECT_GE(noticeAt, 0) << "the wait was never shown";
    EXPECT_LT(noticeAt, 1000);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE TEST_V = '14.2'"), 0);
    ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
    // The spoilt index holds up the act's first read, the plain lock its save.
    EXPECT_TRUE(responder.messages[0].endsWith(holder == Holder::Plain ? db::WAIT_STOPPED_TEXT : db::READ_WAIT_STOPPED_TEXT))
        << responder.messages[0].toStdString();
    EXPECT_EQ(shownNotice(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(WaitAfter, WaitAfterActs,
                         ::testing::Combine(::testing::ValuesIn(ACTS),
                                            ::testing::Values(Holder::Plain, Holder::SpoiltLogIndex)),
                         [](const ::testing::TestParamInfo<std::tuple<ActBefore, Holder>> &info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) == Holder::Plain ? "_Plain" : "_SpoiltLogIndex");
                         });

TEST_F(WaitAfter, F10InTheAgeBoxAfterBillModifyLeftOpenShowsItsNotice)
{
    FRMRP *s = typedVisit(*this);
    correctOnBillModify(*this);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(count("SELECT COUNT(*) FROM SALES WHERE DMBN = '9876509999'"), 1);

    present(s);
    {
        ModalKeys keys;
        pressF10InAgeBox(s);
        flushEvents();
        ASSERT_EQ(keys.texts.size(), 1);
        EXPECT_TRUE(keys.texts[0].startsWith("THE BILL OF THIS VISIT WAS CHANGED SINCE IT WAS LOADED"))
            << keys.texts[0].toStdString();
    }
    sendSms(*this, s);
    ASSERT_FALSE(HasFatalFailure());
    present(s);
    responder.clear();

    HeldElsewhere other(db::dataPath(), HELD_MS);
    ASSERT_TRUE(other.held());
    const qint64 noticeAt = noticeAfter([s] { pressF10InAgeBox(s); });
    other.release();

    EXPECT_GE(noticeAt, 0) << "the wait was never shown";
    EXPECT_LT(noticeAt, 1000);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE TEST_V = '14.2'"), 0);
    ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
    EXPECT_TRUE(responder.messages[0].endsWith(db::WAIT_STOPPED_TEXT)) << responder.messages[0].toStdString();
    EXPECT_TRUE(screens().isOpen<FRMBILLE>());
}
