// While a statement of the window's thread waits for another counter, what
// else the program runs meanwhile waits its turn: the report list's listing
// comes whole once the statement is done, a preview goes on painting,
// nothing is said inside the wait, and the save is stored when the other
// counter is done. A wait cancelled as the settings are read opens no
// session and no screen on settings never read.
#include "app/backup_restore.h"
#include "app/login.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "billing/bill_entry.h"
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/progress.h"
#include "data/db.h"
#include "data/read_fault.h"
#include "data/settings.h"
#include "layouts/report_preview.h"
#include "settings/config_screen.h"
#include "settings/printer_setup.h"
#include "settings/super_admin.h"
#include "stock/stock_register_screen.h"
#include "support/bill_by_keys.h"
#include "support/fixture.h"
#include "support/held_lock.h"
#include "support/keys.h"
#include "support/previews.h"
#include "support/program_fixture.h"
#include "support/progress_watch.h"
#include "textreports/report_list.h"
#include "textreports/report_list_data.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPointer>
#include <QThread>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace {

// Long enough that a wait never ended by the test fails it rather than
// passing by running out.
constexpr int WAIT_MS = 8000;

const QString READ_STOPPED =
    QStringLiteral("THE WAIT FOR ANOTHER COUNTER USING THE DATA WAS CANCELLED: NOTHING IS READ AND NOTHING IS CHANGED");

// Records what is said, and what of it was said while another program still
// held the data: inside the wait of a statement.
class SaidWhileHeld : public DialogResponder {
public:
    explicit SaidWhileHeld(ScriptedResponder &told) : m_told(told) {}
    void message(const QString &text) override
    {
        if (lock && lock->held())
            saidInside << text;
        m_told.message(text);
    }
    bool question(const QString &text) override { return questionWithDefault(text, true); }
    bool questionWithDefault(const QString &text, bool defaultYes) override
    {
        if (lock && lock->held())
            saidInside << text;
        return m_told.questionWithDefault(text, defaultYes);
    }
    HeldLock *lock = nullptr;
    QStringList saidInside;

private:
    ScriptedResponder &m_told;
};

// At each turn of the loop with the wait's notice up, `turn` is called with
// how many such turns there were.
class NoticeTurns {
public:
    explicit NoticeTurns(std::function<void(int turn, QProgressDialog *notice)> turn) : m_turn(std::move(turn))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QProgressDialog *d = shownNotice())
                m_turn(++m_turns, d);
        });
        m_timer.start();
    }
    int turns() const { return m_turns; }

private:
    std::function<void(int, QProgressDialog *)> m_turn;
    QTimer m_timer;
    int m_turns = 0;
};

// Counts the paints a widget gets while `when` holds.
class Paints : public QObject {
public:
    Paints(QWidget *w, std::function<bool()> when) : m_when(std::move(when)) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && m_when())
            ++count;
        return false;
    }

private:
    std::function<bool()> m_when;
};

// CANCEL pressed on the notice as soon as it shows.
void cancelOn(QProgressDialog *notice)
{
    auto *cancel = notice->findChild<QPushButton *>();
    if (!cancel || !cancel->isEnabled())
        return;
    cancel->setFocus();
    pressKey(cancel, Qt::Key_Space);
}

class WaitTurns : public AdminFolderTest {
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
        setDialogResponder(&responder);
        closePreviews();
        m_timings.restore();
        db::setBusyWait(db::BUSY_WAIT_MS);
        db::setWaitShown({});
        screens().closeAll();
        flushEvents();
        AdminFolderTest::TearDown();
    }
    static QString dataFile() { return db::conn(db::File::Data).databaseName(); }
    static int count(const char *sql) { return readBack::scalar(db::File::Data, sql).toInt(); }

    NoticeTimings m_timings;
};

const QString LONG_NAME = QStringLiteral("ZED LONG");
constexpr int VISITS = 1000;

} // namespace

// BILL's PRINT PREVIEW meets another program's lock while the report list
// still lists a long search from its timer and a preview is open: inside
// the wait the preview paints, nothing opens a box (a message given there
// is told once the wait is over), and the listing waits its turn; the lock
// ended, the bill is stored and the listing ends whole.
TEST_F(WaitTurns, ASaveHeldByAnotherCounterLetsNoTimerOrMessageInsideItsWait)
{
    {
        // Three lines a visit for a name the list shows in more than one step.
        db::Transaction tx(db::File::Data);
        QString error;
        for (int v = 0; v < VISITS; ++v)
            for (int sl = 1; sl <= 3; ++sl)
                ASSERT_TRUE(db::exec(db::File::Data,
                                     "INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, AMOUNT, DREF, DMBN, "
                                     "USER_NAME, TIME) VALUES (?,?,?,?,?,?,?,?,?,?)",
                                     {50000 + v, db::isoDate(QDate(2021, 1, 1).addDays(v)), LONG_NAME, sl,
                                      QStringLiteral("TEST %1").arg(sl), 100, QString::number(1 + v % 40),
                                      "9822222222", "DESK", "09:00:00"},
                                     &error))
                    << error.toStdString();
        ASSERT_TRUE(tx.commit(&error)) << error.toStdString();
    }
    const textreports::ListFill whole = textreports::fillReportList(textreports::ListKey::Name, LONG_NAME);
    const int total = int(whole.rows.size());
    ASSERT_GT(total, FRMRPL::FIRST_ROWS);

    // A bill previewed before: its preview stays open.
    FRMBILL *bill = openScreen<FRMBILL>();
    typeOneTestBill(bill, KeyedBill{"Mrs. ", "BINA", "30", "Yrs./F"}, "HAEMOGLOBIN");
    responder.answer({true});   // PRINT BILL
    bill->Command6->click();
    flushEvents();
    ASSERT_EQ(shownPreviews().size(), 1u) << responder.messages.join('|').toStdString() << " / "
                                          << responder.questions.join('|').toStdString();
    QPointer<rpt::ReportPreview> preview = shownPreviews().front();
    auto *pages = preview->findChild<QAbstractScrollArea *>(QStringLiteral("PAGES"));
    ASSERT_NE(pages, nullptr);

    // The next bill typed up to PRINT PREVIEW.
    bill = openScreen<FRMBILL>();
    typeOneTestBill(bill, KeyedBill{"Mr. ", "ANIL", "40", "Yrs./M"}, "HAEMOGLOBIN");
    flushEvents();
    responder.clear();

    // The report list searches the long name: its first rows are shown,
    // the rest comes from its timer.
    FRMRPL *list = openScreen<FRMRPL>();
    list->TXTN->setFocus();
    list->TXTN->setText(LONG_NAME);
    pressEnter(list->TXTN);
    ASSERT_TRUE(list->moreToList());
    ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    // The older days are read aside in one read of the data: the lock is
    // taken once that read is over, the rest still to be listed.
    for (int turn = 0; turn < 1000 && list->readingAside(); ++turn)
        QThread::msleep(1);
    ASSERT_FALSE(list->readingAside());
    ASSERT_TRUE(list->moreToList());

    HeldLock other(dataFile(), HeldLock::Sole);
    ASSERT_TRUE(other.held());
    SaidWhileHeld said(responder);
    said.lock = &other;
    setDialogResponder(&said);
    Paints painted(pages->viewport(), [&other] { return other.held(); });
    NoticeTurns turns([&](int turn, QProgressDialog *) {
        // The preview is painted again inside the wait.
        if (preview && other.held())
            pages->viewport()->update();
        // Work that says something inside the wait.
        if (turn == 3)
            msg(QStringLiteral("SAID INSIDE THE WAIT"));
        if (turn == 8)
            other.release();
    });
    responder.answer({true});   // PRINT BILL, asked once the save is done
    bill->Command6->click();    // PRINT PREVIEW: the save waits
    flushEvents();
    other.release();
    for (int turn = 0; turn < 1000 && list->moreToList(); ++turn)
        QCoreApplication::processEvents();
    flushEvents();
    setDialogResponder(&responder);

    EXPECT_GE(turns.turns(), 8) << "the wait was never shown";
    EXPECT_GT(painted.count, 0);
    EXPECT_TRUE(said.saidInside.isEmpty()) << said.saidInside.join('|').toStdString();
    // Told once the wait is over, and nothing else: the listing was not
    // refused.
    EXPECT_EQ(responder.messages, QStringList{"SAID INSIDE THE WAIT"});
    EXPECT_EQ(responder.questions, QStringList{"PRINT BILL"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE NAME = 'ANIL'"), 1);
    EXPECT_EQ(shownNotice(), nullptr);
    // The listing whole: every row of the search, the last the oldest visit.
    EXPECT_FALSE(list->moreToList());
    EXPECT_EQ(list->MF3->rows(), total + 1);
    const textreports::ListRow *last = list->listedRow(total);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->date, QDate(2021, 1, 1));
    EXPECT_TRUE(preview);
}

// The login's OK reads the settings: another program holding the data and
// the wait cancelled, no session opens (no main window, no menu), the login
// stays and says why; OK once the other program is done opens the menu on
// the settings read.
TEST_F(WaitTurns, ALoginWhoseSettingsWaitIsCancelledOpensNoSession)
{
    resetSettings();
    resetProgramEnded();
    const LoginWindow login = showLogin();
    typeLogin(login, QStringLiteral("ADMIN"), PASSWORD);
    responder.clear();
    {
        HeldLock other(dataFile(), HeldLock::Sole);
        ASSERT_TRUE(other.held());
        NoticeTurns turns([](int, QProgressDialog *d) { cancelOn(d); });
        login.ok->click();
        flushEvents();
        EXPECT_GE(turns.turns(), 1) << "the wait was never shown";
    }
    EXPECT_EQ(responder.messages,
              QStringList{"SETTINGS COULD NOT BE READ: " + READ_STOPPED
                          + "\nNO SESSION IS OPENED ON SETTINGS NOT READ: PRESS OK TO READ THEM AGAIN"});
    EXPECT_EQ(mainWindow(), nullptr);
    EXPECT_FALSE(screens().isOpen<FRMI>());
    EXPECT_FALSE(programEnded());
    ASSERT_TRUE(screens().isOpen<frmlogin>());

    // The other program done, OK (where the login left the focus) again
    // opens the session on what it read.
    present(login.window);
    EXPECT_EQ(focused(), login.ok);
    responder.clear();
    login.ok->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_TRUE(screens().isOpen<FRMI>());
    EXPECT_FALSE(screens().isOpen<frmlogin>());
    EXPECT_EQ(settings().D_FT_SZ, 10);
    EXPECT_EQ(settings().D_PRINT_MOD, "D");
    mainWindow()->close();
    flushEvents();
}

namespace {

// A screen that reads the settings as it opens.
struct SettingsScreen {
    const char *name;
    const char *title;
    std::function<void()> open;
    std::function<bool()> isOpen;
    bool fromNothingRead;   // opened before any settings were read in the run
};

void PrintTo(const SettingsScreen &c, std::ostream *os) { *os << c.name; }

template <class T> SettingsScreen screenCase(const char *name, const char *title, bool fromNothingRead = false)
{
    return {name, title, [] { screens().show<T>(); }, [] { return screens().isOpen<T>(); }, fromNothingRead};
}

const SettingsScreen SETTINGS_SCREENS[] = {
    screenCase<FRMI>("MainMenu", "VARNOLAB", true),
    screenCase<FRM_CONFO>("Configuration", "CONFIGURATION"),
    screenCase<FRMPRINTER>("PrinterSetup", "PRINTER"),
    screenCase<FRMSADM>("SuperAdministrator", nullptr),
    screenCase<FRMBCP>("Backup", "DATA BACKUP SYSTEM"),
    screenCase<FRMSTOCK>("StockRegister", "SALE REGISTER"),
};

class SettingsScreens : public WaitTurns, public ::testing::WithParamInterface<SettingsScreen> {};

} // namespace

// Each screen that reads the settings as it opens, with another program
// holding the data and the wait cancelled: the screen does not open, says
// the wait was cancelled, and the settings in force are those read before.
TEST_P(SettingsScreens, AScreenWhoseSettingsWaitIsCancelledDoesNotOpen)
{
    const SettingsScreen &c = GetParam();
    if (c.fromNothingRead)
        resetSettings();
    const Settings before = settings();
    responder.clear();
    {
        HeldLock other(dataFile(), HeldLock::Sole);
        ASSERT_TRUE(other.held());
        NoticeTurns turns([](int, QProgressDialog *d) { cancelOn(d); });
        c.open();
        flushEvents();
        EXPECT_GE(turns.turns(), 1) << "the wait was never shown";
    }
    EXPECT_FALSE(c.isOpen());
    ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
    const QString said = responder.messages[0];
    if (c.title)
        EXPECT_TRUE(said.startsWith(QStringLiteral("%1 IS NOT OPENED: ").arg(QLatin1String(c.title))))
            << said.toStdString();
    EXPECT_TRUE(said.endsWith(READ_STOPPED)) << said.toStdString();
    EXPECT_EQ(settings().D_FT_SZ, before.D_FT_SZ);
    EXPECT_EQ(settings().D_COMP_NAME, before.D_COMP_NAME);
    EXPECT_EQ(settings().d_kot_printer, before.d_kot_printer);
    EXPECT_EQ(settings().D_RPT_BTN, before.D_RPT_BTN);
}

INSTANTIATE_TEST_SUITE_P(WaitTurns, SettingsScreens, ::testing::ValuesIn(SETTINGS_SCREENS),
                         [](const ::testing::TestParamInfo<SettingsScreen> &info) {
                             return std::string(info.param.name);
                         });
