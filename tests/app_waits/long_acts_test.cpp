// Every act that reads or writes a year's rows or more, by its key, on a
// folder made by the benchmark's data generator (a month of a laboratory):
// the wait cursor goes up, the progress notice shows and the windows paint
// while the work runs, and the act ends as it should. A delete that CANCEL
// stops before its commit deletes nothing and says so.
#include "act_watch.h"

#include "app/backup_restore.h"
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/quick_date.h"
#include "common/screens.h"
#include "common/workbook.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "dues/dues_list.h"
#include "dues/record_purge.h"
#include "layouts/output.h"
#include "layouts/report_preview.h"
#include "sales/sale_listing.h"
#include "sales/sale_register.h"
#include "sales/sales_data.h"
#include "stock/data_clear.h"
#include "stock/data_clear_screen.h"
#include "stock/stock_register_panel.h"
#include "stock/stock_register_screen.h"
#include "support/fixture.h"
#include "support/held_lock.h"
#include "support/keys.h"
#include "support/other_connection.h"
#include "support/typed_ahead.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// A month of a laboratory, made once by the benchmark's generator; each
// test works on a copy of it.
QTemporaryDir &generated()
{
    static QTemporaryDir dir;
    return dir;
}

QString generatedFolder() { return generated().filePath(QStringLiteral("app")); }

class LongActs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QFile::exists(generatedFolder() + QStringLiteral("/VARNODB.db")))
            return;
        QProcess generator;
        generator.start(QStringLiteral(GENERATE_DATA), {generatedFolder(), QStringLiteral("0.1"), QStringLiteral("40")});
        ASSERT_TRUE(generator.waitForFinished(120000));
        ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QDir from(generatedFolder()), to(m_dir.path());
        for (const QString &file : from.entryList({QStringLiteral("*.db")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(file), to.filePath(file)));
        // The copy's settings name its own files.
        const QString name = QStringLiteral("vl_copy_") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            copy.setDatabaseName(to.filePath(QStringLiteral("VARNODB.db")));
            ASSERT_TRUE(copy.open());
            QSqlQuery q(copy);
            q.prepare(QStringLiteral("UPDATE RPTSS SET D_DATA_FL = ?, D_PRINT_FL = ?, D_BKP_FL = ?, D_BCP_SHOW = 1"));
            q.addBindValue(to.filePath(QStringLiteral("VARNODB.db")));
            q.addBindValue(to.filePath(QStringLiteral("VARNOPRN.db")));
            q.addBindValue(to.filePath(QStringLiteral("VARNODB-backup.db")));
            ASSERT_TRUE(q.exec());
        }
        QSqlDatabase::removeDatabase(name);
        db::setAppFolder(m_dir.path());
        resetProcessValues();
        resetSettings();
        setDialogResponder(&responder);
        loadSettings();
        db::setDataPath(settings().D_DATA_FL);
        logInAs(QStringLiteral("SADM"));
        m_first = db::fromIsoDate(db::text(readBack::scalar(db::File::Data, "SELECT MIN(BILL_DT) FROM DSALE")));
        m_last = db::fromIsoDate(db::text(readBack::scalar(db::File::Data, "SELECT MAX(BILL_DT) FROM DSALE")));
        ASSERT_TRUE(m_first.isValid() && m_last.isValid());
        ASSERT_GT(bills(), 1000);
        ASSERT_TRUE(m_out.isValid());
        wb::setOutputFolder(m_out.path());
        wb::setOpener([](const QString &) { return true; });
    }

    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<rpt::ReportPreview *>(w))
                w->close();
        }
        screens().closeAll();
        flushEvents();
        rpt::setPrintToPdfFolder({});
        wb::setOutputFolder({});
        wb::setOpener({});
        setDialogResponder(nullptr);
        db::closeAll();
        resetSettings();
    }

public:
    static int bills() { return readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM DSALE").toInt(); }
    int billsBetween(const QDate &a, const QDate &b) const
    {
        return readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM DSALE WHERE BILL_DT BETWEEN ? AND ?",
                          {db::isoDate(a), db::isoDate(b)})
            .toInt();
    }
    bool previewShown() const
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<rpt::ReportPreview *>(w) && w->isVisible())
                return true;
        }
        return false;
    }
    static void dates(QWidget *s, const char *from, const char *to, const QDate &a, const QDate &b)
    {
        for (auto [name, date] : {std::pair{from, a}, std::pair{to, b}}) {
            if (auto *masked = s->findChild<MaskedDateBox *>(name))
                masked->setDate(date);
            else
                child<QLineEdit>(s, name)->setText(date.toString(QStringLiteral("dd/MM/yyyy")));
        }
    }
    template <class T> T *open()
    {
        T *s = openScreen<T>();
        return s;
    }

    QTemporaryDir m_dir, m_out;
    ScriptedResponder responder;
    QDate m_first, m_last;
};

// How an act keeps the windows painting: its reads or deletes run aside
// (one long statement each), or it steps through its rows on the window's
// thread, turning the loop at every step.
enum class Work { Aside, Steps };

// One act: its screen up with its boxes filled (returns the widget its key
// goes to), the key, how it works, and what the act must have left.
struct LongAct {
    const char *name;
    std::function<QWidget *(LongActs &)> prepare;
    int key;
    std::function<void(LongActs &)> check;
    Work work = Work::Aside;
    bool closesItsScreen = false;   // as it ends well
};

void PrintTo(const LongAct &act, std::ostream *os) { *os << act.name; }

QWidget *saleRegister(LongActs &t, QPushButton *FRMSLR::*button, const QString &doctor = {})
{
    auto *s = t.open<FRMSLR>();
    LongActs::dates(s, "TXTDT1", "TXTDT2", t.m_first, t.m_last);
    s->TXTINV->setText(doctor);
    if (!button)
        return s->TXTDT2;
    (s->*button)->setFocus();
    return s->*button;
}

// The register with a doctor of the list typed in the doctor box: Enter
// there takes him and lists his lines.
QWidget *saleRegisterOfADoctor(LongActs &t, const QDate &from, const QDate &to)
{
    auto *s = t.open<FRMSLR>();
    LongActs::dates(s, "TXTDT1", "TXTDT2", from, to);
    const QString doctor = db::text(readBack::scalar(db::File::Data, "SELECT DR_NAME FROM DNMK ORDER BY DR_NAME LIMIT 1"));
    EXPECT_FALSE(doctor.isEmpty());
    s->Frame1->show();
    s->TXTINV->setFocus();
    typeText(s->TXTINV, doctor);
    return s->TXTINV;
}

void doctorListed(LongActs &)
{
    auto *s = screens().find<FRMSLR>();
    EXPECT_FALSE(s->TXTINV->text().isEmpty());
    EXPECT_EQ(s->MF3->textMatrix(1, 3), s->TXTINV->text());   // the doctor box above his lines
    EXPECT_FALSE(s->MF3->textMatrix(3, 1).isEmpty());
}

void workbookWritten(LongActs &t)
{
    ASSERT_EQ(t.responder.messages.size(), 1);
    EXPECT_TRUE(t.responder.messages[0].startsWith("THE WORKBOOK WAS SAVED AS ")) << t.responder.messages[0].toStdString();
}

const LongAct ACTS[] = {
    {"SaleRegisterListing", [](LongActs &t) { return saleRegister(t, nullptr); }, Qt::Key_Return,
     [](LongActs &) {
         auto *s = screens().find<FRMSLR>();
         EXPECT_FALSE(s->MF3->textMatrix(3, 1).isEmpty());   // the lines start on the third row
     }},
    {"SaleRegisterListingOfADoctor", [](LongActs &t) { return saleRegisterOfADoctor(t, t.m_first, t.m_last); },
     Qt::Key_Return, doctorListed},
    {"BillWiseWorkbook", [](LongActs &t) { return saleRegister(t, &FRMSLR::Command5); }, Qt::Key_Space,
     workbookWritten},
    {"BillAndItemWorkbook", [](LongActs &t) { return saleRegister(t, &FRMSLR::CMD_BL_IT); }, Qt::Key_Space,
     workbookWritten},
    {"DoctorWiseWorkbook", [](LongActs &t) { return saleRegister(t, &FRMSLR::Command6, QStringLiteral("SELF")); },
     Qt::Key_Space, workbookWritten},
    {"ProfitAndLoss", [](LongActs &t) { return saleRegister(t, &FRMSLR::Command11); }, Qt::Key_Space,
     workbookWritten},
    {"OrderSlipSummery", [](LongActs &t) { return saleRegister(t, &FRMSLR::Command8); }, Qt::Key_Space,
     [](LongActs &t) { EXPECT_TRUE(t.previewShown()); }},
    {"OrderSlipDetails", [](LongActs &t) { return saleRegister(t, &FRMSLR::Command9); }, Qt::Key_Space,
     [](LongActs &t) { EXPECT_TRUE(t.previewShown()); }},
    {"DuesList",
     [](LongActs &t) -> QWidget * {
         auto *s = t.open<FRMDULIST>();
         LongActs::dates(s, "TXTDT1", "txtdt2", t.m_first, t.m_last);
         return child<QLineEdit>(s, "txtdt2");
     },
     Qt::Key_Return,
     [](LongActs &) {
         auto *grid = child<FlexGrid>(screens().find<FRMDULIST>(), "MF3");
         EXPECT_FALSE(grid->textMatrix(1, 1).trimmed().isEmpty());
     }},
    {"DuesListPreview",
     [](LongActs &t) -> QWidget * {
         auto *s = t.open<FRMDULIST>();
         LongActs::dates(s, "TXTDT1", "txtdt2", t.m_first, t.m_last);
         return child<QPushButton>(s, "Command3");
     },
     Qt::Key_Space, [](LongActs &t) { EXPECT_TRUE(t.previewShown()); }},
    {"DuesListPrint",
     [](LongActs &t) -> QWidget * {
         auto *s = t.open<FRMDULIST>();
         LongActs::dates(s, "TXTDT1", "txtdt2", t.m_first, t.m_last);
         child<QLineEdit>(s, "txtdt2")->setFocus();
         enterOnFocus();
         rpt::setPrintToPdfFolder(t.m_out.path());
         return child<QPushButton>(s, "Command1");
     },
     Qt::Key_Space, [](LongActs &) { EXPECT_EQ(rpt::printedPdfFiles().size(), 1); }, Work::Steps},
    {"StockRegisterBillWise",
     [](LongActs &t) -> QWidget * {
         auto *s = t.open<FRMSTOCK>();
         LongActs::dates(s, "TXTDT1", "TXTDT2", t.m_first, t.m_last);
         s->Option1->setChecked(true);
         return s->Command1;
     },
     Qt::Key_Space, [](LongActs &t) { EXPECT_TRUE(t.previewShown()); }},
    {"StockThroughFormulation",
     [](LongActs &t) -> QWidget * {
         auto *s = t.open<FRMSTOCK>();
         LongActs::dates(s, "TXTDT1", "TXTDT2", t.m_first, t.m_last);
         s->Option4->setChecked(true);
         return s->Command1;
     },
     Qt::Key_Space,
     [](LongActs &t) { EXPECT_TRUE(t.previewShown() || t.responder.messages == QStringList{"no item found"}); }},
    {"DeleteRecords",
     [](LongActs &t) -> QWidget * {
         auto *s = t.open<FRMDELREC>();
         LongActs::dates(s, "TXTDT1", "TXTDT2", t.m_first, t.m_last);
         t.responder.answer({true});
         return s->Command1;
     },
     Qt::Key_Space,
     [](LongActs &t) {
         EXPECT_TRUE(t.responder.messages.value(0).endsWith(" BILLS DELETED")) << t.responder.messages.join('|').toStdString();
         EXPECT_EQ(LongActs::bills(), 0);
     }},
    {"DataClear",
     [](LongActs &t) -> QWidget * {
         auto *s = t.open<FRMCLEAN>();
         s->Check2->setChecked(true);
         s->Option2->click();
         LongActs::dates(s, "TXTDT1", "TXTDT2", t.m_first, t.m_last);
         t.responder.answer({true});
         return s->Command2;
     },
     Qt::Key_Space,
     [](LongActs &t) {
         EXPECT_EQ(t.responder.messages, QStringList{"DATA IS CLEANED"});
         EXPECT_EQ(LongActs::bills(), 0);
     }},
    {"StockRegisterClearData",
     [](LongActs &t) -> QWidget * {
         auto *s = t.open<FRMSTOCK>();
         t.responder.answer({true});
         return s->Command4;
     },
     Qt::Key_Space,
     [](LongActs &t) {
         EXPECT_EQ(t.responder.messages, QStringList{"BILLS ARE CLEARED"});
         EXPECT_EQ(LongActs::bills(), 0);
     }},
    {"StartBackup",
     [](LongActs &t) -> QWidget * {
         logInAs(QStringLiteral("SUADM"));
         auto *s = t.open<FRMBCP>();
         s->folderChosen(t.m_out.path());
         return child<QPushButton>(s, "Command1");
     },
     Qt::Key_Space,
     [](LongActs &t) { EXPECT_EQ(t.responder.messages, QStringList{"DATA BACKUP TAKEN SUCCESSFULLY"}); },
     Work::Aside, true},
    {"StartRestoration",
     [](LongActs &t) -> QWidget * {
         logInAs(QStringLiteral("SUADM"));
         const QString copy = QDir(t.m_out.path()).filePath(QStringLiteral("VARNODB.db"));
         EXPECT_TRUE(QFile::copy(db::appDatabasePath(), copy));
         auto *s = t.open<FRMRCP>();
         child<QLineEdit>(s, "TXTPI")->setText(copy);
         t.responder.answer({true});
         return child<QPushButton>(s, "Command1");
     },
     Qt::Key_Space,
     [](LongActs &t) { EXPECT_EQ(t.responder.messages, QStringList{"DATA RESTORED SUCCESSFULLY"}); },
     Work::Aside, true},
};

class EveryLongAct : public LongActs, public ::testing::WithParamInterface<LongAct> {};

} // namespace

// By its key: the cursor up and the notice shown, the loop turning (the
// windows painting) with the notice up while the work runs, work aside
// held until it had; then the act's own end.
TEST_P(EveryLongAct, ShowsItsWaitAndPaintsWhileItRuns)
{
    const LongAct &act = GetParam();
    QWidget *target = act.prepare(*this);
    ASSERT_NE(target, nullptr);
    responder.messages.clear();
    {
        ActWatch watch;
        if (act.key == Qt::Key_Space)
            target->setFocus();
        pressKey(target, act.key);
        flushEvents();
        EXPECT_GE(watch.noticeTurns(), ActWatch::HELD_TURNS);
        EXPECT_GT(watch.cursorTurns(), 0);
        EXPECT_GT(watch.noticePaints(), 0);
        EXPECT_FALSE(watch.heldInVain());
        EXPECT_FALSE(watch.label().isEmpty());
        // Its reads or deletes went aside and the loop turned while they ran.
        if (act.work == Work::Aside)
            EXPECT_GT(watch.held(), 0);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ActWatch::notice(), nullptr);
    act.check(*this);
}

namespace {

// Closes a window as the window system does (Alt+F4, its title bar's close),
// given to the program as the act's key is pressed and again at the first
// paint of its notice.
class CloseAsTheWaitBegins : public QObject {
public:
    explicit CloseAsTheWaitBegins(QWidget *window) : m_window(window)
    {
        close();
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~CloseAsTheWaitBegins() override { QCoreApplication::instance()->removeEventFilter(this); }
    int given() const { return m_given; }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && m_given == 1 && qobject_cast<QProgressDialog *>(obj))
            close();
        return false;
    }

private:
    void close()
    {
        if (m_window && m_window->windowHandle()) {
            closedByWindowSystem(m_window->windowHandle());
            ++m_given;
        }
    }
    QPointer<QWidget> m_window;
    int m_given = 0;
};

} // namespace

// The act's window closed as its wait begins: the program lives, the close
// is refused while the act runs (the window stays unless the act's own end
// closes it), and the act ends whole. Once it has ended, a close closes.
TEST_P(EveryLongAct, AWindowClosedAsItsWaitBeginsWaitsForTheAct)
{
    const LongAct &act = GetParam();
    QWidget *target = act.prepare(*this);
    ASSERT_NE(target, nullptr);
    const QPointer<QWidget> window = target->window();
    responder.messages.clear();
    {
        ActWatch watch;
        if (act.key == Qt::Key_Space)
            target->setFocus();
        CloseAsTheWaitBegins closing(window);
        pressKey(target, act.key);
        flushEvents();
        EXPECT_EQ(closing.given(), 2);
        EXPECT_GT(watch.noticePaints(), 0);
    }
    if (!act.closesItsScreen) {
        ASSERT_FALSE(window.isNull());
        EXPECT_TRUE(window->isVisible());
    }
    act.check(*this);
    // The act over, the window system's close closes the window again.
    if (!window.isNull() && window->isVisible()) {
        closedByWindowSystem(window->windowHandle());
        flushEvents();
        EXPECT_TRUE(window.isNull() || !window->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(LongActs, EveryLongAct, ::testing::ValuesIn(ACTS),
                         [](const ::testing::TestParamInfo<LongAct> &info) { return std::string(info.param.name); });

namespace {

// The sale register's acts over the widest range its boxes take.
QWidget *widestRange(LongActs &t, QPushButton *FRMSLR::*button, const QString &doctor = {})
{
    QWidget *target = saleRegister(t, button, doctor);
    LongActs::dates(screens().find<FRMSLR>(), "TXTDT1", "TXTDT2", QDate(1900, 1, 1), QDate(2099, 12, 31));
    return target;
}

const LongAct WIDEST[] = {
    {"Listing", [](LongActs &t) { return widestRange(t, nullptr); }, Qt::Key_Return, ACTS[0].check},
    {"ListingOfADoctor",
     [](LongActs &t) { return saleRegisterOfADoctor(t, QDate(1900, 1, 1), QDate(2099, 12, 31)); }, Qt::Key_Return,
     doctorListed},
    {"BillWiseWorkbook", [](LongActs &t) { return widestRange(t, &FRMSLR::Command5); }, Qt::Key_Space,
     workbookWritten},
    {"BillAndItemWorkbook", [](LongActs &t) { return widestRange(t, &FRMSLR::CMD_BL_IT); }, Qt::Key_Space,
     workbookWritten},
    {"DoctorWiseWorkbook", [](LongActs &t) { return widestRange(t, &FRMSLR::Command6, QStringLiteral("SELF")); },
     Qt::Key_Space, workbookWritten},
    {"ProfitAndLoss", [](LongActs &t) { return widestRange(t, &FRMSLR::Command11); }, Qt::Key_Space, workbookWritten},
};

class SaleRegisterWidest : public LongActs, public ::testing::WithParamInterface<LongAct> {};

} // namespace

// Each act made to pass a second (its work aside held 1.2 s as it begins),
// with the notice's own delays: the notice shows within a second of the key
// and the event loop turns throughout, never still for 0.35 s.
TEST_P(SaleRegisterWidest, NoticeWithinASecondAndTheLoopTurning)
{
    const LongAct &act = GetParam();
    QWidget *target = act.prepare(*this);
    ASSERT_NE(target, nullptr);
    responder.messages.clear();
    QElapsedTimer clock;
    qint64 lastTurn = 0, longestStill = 0, noticeAt = -1;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestStill = std::max(longestStill, now - lastTurn);
        lastTurn = now;
        if (noticeAt < 0 && ActWatch::notice())
            noticeAt = now;
    });
    setOnWorkAside([] { std::this_thread::sleep_for(std::chrono::milliseconds(1200)); });
    if (act.key == Qt::Key_Space)
        target->setFocus();
    turns.start();
    clock.start();
    pressKey(target, act.key);
    const qint64 ended = clock.elapsed();
    turns.stop();
    setOnWorkAside({});
    flushEvents();
    EXPECT_GE(ended, 1200);
    EXPECT_GE(noticeAt, 0) << "no notice";
    EXPECT_LE(noticeAt, 1000);
    EXPECT_LE(std::max(longestStill, ended - lastTurn), 350);
    act.check(*this);
}

INSTANTIATE_TEST_SUITE_P(LongActs, SaleRegisterWidest, ::testing::ValuesIn(WIDEST),
                         [](const ::testing::TestParamInfo<LongAct> &info) { return std::string(info.param.name); });

namespace {

// CANCEL pressed on the notice at its first turn, while the delete is held
// before its first statement.
struct Cancelled {
    const char *name;
    std::function<QWidget *(LongActs &)> prepare;
    QString said;
};

void PrintTo(const Cancelled &c, std::ostream *os) { *os << c.name; }

const Cancelled CANCELLED[] = {
    {"DeleteRecords",
     [](LongActs &t) -> QWidget * {
         auto *s = t.open<FRMDELREC>();
         LongActs::dates(s, "TXTDT1", "TXTDT2", t.m_first, t.m_last);
         return s->Command1;
     },
     dues::PURGE_CANCELLED},
    {"DataClear",
     [](LongActs &t) -> QWidget * {
         auto *s = t.open<FRMCLEAN>();
         s->Check2->setChecked(true);
         s->Check3->setChecked(true);
         return s->Command2;
     },
     stock::CLEAR_CANCELLED},
    {"StockRegisterClearData", [](LongActs &t) -> QWidget * { return t.open<FRMSTOCK>()->Command4; },
     stock::BILLS_CLEAR_CANCELLED},
};

class CancelledDelete : public LongActs, public ::testing::WithParamInterface<Cancelled> {};

} // namespace

TEST_P(CancelledDelete, StopsBeforeItsCommitAndDeletesNothing)
{
    const Cancelled &c = GetParam();
    QWidget *target = c.prepare(*this);
    const int before = bills();
    const QString purchases = "SELECT COUNT(*) FROM PUR";
    const int purchaseLines = readBack::scalar(db::File::Data, purchases).toInt();
    responder.answer({true});
    {
        ActWatch watch;
        // CANCEL on the notice as soon as it takes it; the delete is held
        // until then, before its first statement.
        std::atomic<bool> taken{false};
        setOnWorkAside([&taken] {
            for (int i = 0; i < 20000 && !taken; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        QTimer cancel;
        cancel.setInterval(0);
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            QProgressDialog *d = ActWatch::notice();
            if (!d || taken)
                return;
            auto *button = d->findChild<QPushButton *>();
            if (!button->isEnabled()) {
                taken = true;   // greyed: CANCEL was taken
                return;
            }
            button->setFocus();
            pressKey(button, Qt::Key_Space);
        });
        cancel.start();
        target->setFocus();
        pressKey(target, Qt::Key_Space);
        flushEvents();
        EXPECT_TRUE(taken);
    }
    EXPECT_EQ(responder.messages, QStringList{c.said});
    EXPECT_EQ(bills(), before);
    EXPECT_EQ(readBack::scalar(db::File::Data, purchases).toInt(), purchaseLines);
}

INSTANTIATE_TEST_SUITE_P(LongActs, CancelledDelete, ::testing::ValuesIn(CANCELLED),
                         [](const ::testing::TestParamInfo<Cancelled> &info) { return std::string(info.param.name); });

// Another counter holds the write lock throughout: the notice says the
// delete waits for it, CANCEL ends the wait within a second, nothing is
// deleted and the operator is told.
TEST_P(CancelledDelete, WaitingForAnotherCounterEndsWithinASecondOfCancel)
{
    const Cancelled &c = GetParam();
    QWidget *target = c.prepare(*this);
    const int before = bills();
    const QString purchases = "SELECT COUNT(*) FROM PUR";
    const int purchaseLines = readBack::scalar(db::File::Data, purchases).toInt();
    HeldLock other(db::conn(db::File::Data).databaseName(), HeldLock::Reserved);
    ASSERT_TRUE(other.held());
    responder.answer({true});
    QString named;
    QElapsedTimer sinceCancel;
    {
        ActWatch watch;
        setOnWorkAside({});
        QTimer cancel;
        cancel.setInterval(0);
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            QProgressDialog *d = ActWatch::notice();
            if (!d || sinceCancel.isValid() || !d->labelText().contains(HELD_BY_ANOTHER_COUNTER))
                return;
            named = d->labelText();
            auto *button = d->findChild<QPushButton *>();
            button->setFocus();
            sinceCancel.start();
            pressKey(button, Qt::Key_Space);
        });
        cancel.start();
        target->setFocus();
        pressKey(target, Qt::Key_Space);
        flushEvents();
    }
    ASSERT_TRUE(sinceCancel.isValid()) << "the notice never named the wait";
    const qint64 took = sinceCancel.elapsed();
    EXPECT_LT(took, 1000);
    EXPECT_EQ(responder.messages, QStringList{c.said});
    other.release();
    EXPECT_EQ(bills(), before);
    EXPECT_EQ(readBack::scalar(db::File::Data, purchases).toInt(), purchaseLines);
}

// On the program's own timings (no watch's), the notice of DELETE RECORDS
// shows within a second of its key, and the delete ends as it should.
TEST_F(LongActs, TheNoticeShowsWithinASecondOfTheKey)
{
    const LongAct &act = *std::find_if(std::begin(ACTS), std::end(ACTS),
                                       [](const LongAct &a) { return std::string(a.name) == "DeleteRecords"; });
    QWidget *target = act.prepare(*this);
    responder.messages.clear();
    qint64 after = -1;
    {
        ActWatch watch(ActWatch::ProgramsOwn);
        target->setFocus();
        pressKey(target, act.key);
        flushEvents();
        after = watch.noticeAfterMs();
        EXPECT_FALSE(watch.heldInVain());
    }
    EXPECT_GE(after, 0);
    EXPECT_LT(after, 1000);
    act.check(*this);
}

namespace {

// What a read of the range listed: its lines and bills, a bill met twice
// (its lines not together, or handed over again), the amount counted.
struct Listed {
    bool read = false;
    qint64 lines = 0, bills = 0, billsTwice = 0, paise = 0;
};

// A long read aside, slowed by `slow` as it goes (so that it takes seconds
// on the month): the sale register's listing, and the bills of the
// workbooks. `calls`: how often it calls `slow` over so many lines and bills.
struct LongRead {
    const char *name;
    std::function<Listed(const sales::DateRange &, const std::function<void()> &slow)> read;
    qint64 (*calls)(qint64 lines, qint64 bills);
};

void PrintTo(const LongRead &r, std::ostream *os) { *os << r.name; }

const LongRead LONG_READS[] = {
    {"Listing",
     [](const sales::DateRange &range, const std::function<void()> &slow) {
         sales::SaleListing listing;
         Listed l;
         QString error;
         l.read = listing.read(range, QString(), &error, [&](qint64, qint64) {
             slow();
             return true;
         });
         EXPECT_EQ(error, QString());
         l.lines = listing.lineCount();
         // A bill: its reference number on its day.
         QSet<QString> met;
         QString last;
         for (int r = 3; r < 3 + listing.lineCount(); ++r) {
             const QString bill = listing.text(r, 1) + QLatin1Char('|') + listing.text(r, 2);
             if (bill == last)
                 continue;
             last = bill;
             ++l.bills;
             if (met.contains(bill))
                 ++l.billsTwice;
             met.insert(bill);
         }
         l.paise = listing.subTotal();
         return l;
     },
     // It tells how far it is every 512 lines.
     [](qint64 lines, qint64) { return lines / 512 + 1; }},
    {"BillsOfTheWorkbooks",
     [](const sales::DateRange &range, const std::function<void()> &slow) {
         sales::LineFilter filter;
         filter.from = range.from;
         filter.to = range.to;
         Listed l;
         QSet<qint64> met;
         QString error;
         l.read = sales::forEachBillWhile(filter, [&](const sales::Bill &b) {
             ++l.bills;
             l.lines += qint64(b.lines.size());
             if (met.contains(b.billNo))
                 ++l.billsTwice;
             met.insert(b.billNo);
             l.paise += b.amount;
             slow();
             return true;
         }, &error);
         EXPECT_EQ(error, QString());
         return l;
     },
     [](qint64, qint64 bills) { return bills; }},
};

class ReadAside : public LongActs, public ::testing::WithParamInterface<LongRead> {};

} // namespace

// A read aside that takes seconds never holds another counter's save: a
// row written by another connection one second in is saved within a
// second, while the read goes on; the read's figures are whole (each bill
// once, the total the stored sum of its lines, cancelled bills counting
// nothing).
TEST_P(ReadAside, AnotherCountersSaveGetsInWithinASecond)
{
    const sales::DateRange range{m_first.toString("dd/MM/yyyy"), m_last.toString("dd/MM/yyyy"), m_first, m_last};
    QSqlQuery stored(db::conn(db::File::Data));
    ASSERT_TRUE(stored.prepare(
        "SELECT COUNT(*), COUNT(DISTINCT BILL_NO), SUM(CASE WHEN BILL_NO IN (SELECT BILL_NO FROM SALES WHERE RPT_REM "
        "= 'CANCELLED') THEN 0 ELSE CAST(ROUND(AMOUNT * 100) AS INTEGER) END) FROM SALES WHERE BILL_DT BETWEEN ? AND ?"));
    stored.addBindValue(db::isoDate(m_first));
    stored.addBindValue(db::isoDate(m_last));
    ASSERT_TRUE(stored.exec() && stored.next());
    const qint64 lines = stored.value(0).toLongLong(), bills = stored.value(1).toLongLong(),
                 paise = stored.value(2).toLongLong();
    stored.finish();

    QElapsedTimer clock;
    clock.start();
    std::atomic<bool> begun{false};
    std::atomic<qint64> readEnded{-1};
    // The read goes on for three seconds or so.
    const qint64 each = std::max<qint64>(1, 3000 / GetParam().calls(lines, bills));
    const std::function<void()> slow = [&] {
        begun = true;
        if (clock.elapsed() < 3000)
            std::this_thread::sleep_for(std::chrono::milliseconds(each));
    };
    Listed listed;
    db::Aside aside;
    std::thread work([&] {
        db::Aside::Within within(aside);
        listed = GetParam().read(range, slow);
        readEnded = clock.elapsed();
    });
    while (!begun && clock.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    while (clock.elapsed() < 1000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    // Another counter saves one bill line, dated after the range.
    qint64 saveTook = -1, savedAt = -1;
    bool saved = false;
    {
        OtherConnection other(db::conn(db::File::Data).databaseName(), 30000);
        QElapsedTimer save;
        save.start();
        QSqlQuery q(other.db());
        saved = q.prepare("INSERT INTO SALES (BILL_NO, BILL_DT, DREF, SL, ITEM, AMOUNT) VALUES (?, ?, ?, 1, ?, ?)");
        q.addBindValue(99999999);
        q.addBindValue(db::isoDate(m_last.addDays(1)));
        q.addBindValue(QStringLiteral("99999999"));
        q.addBindValue(QStringLiteral("HAEMOGRAM"));
        q.addBindValue(150);
        saved = saved && q.exec();
        saveTook = save.elapsed();
        savedAt = clock.elapsed();
    }
    work.join();

    EXPECT_TRUE(saved);
    RecordProperty("save_ms", int(saveTook));
    EXPECT_LT(saveTook, 1000) << "the save waited for the read";
    EXPECT_GT(readEnded.load(), savedAt) << "the read was over before the save";
    ASSERT_TRUE(listed.read);
    EXPECT_EQ(listed.lines, lines);
    EXPECT_EQ(listed.bills, bills);
    EXPECT_EQ(listed.billsTwice, 0);
    EXPECT_EQ(listed.paise, paise);
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM SALES WHERE BILL_NO = 99999999").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(LongReads, ReadAside, ::testing::ValuesIn(LONG_READS),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// The sale register's acts stopped by CANCEL, and what each then says.
struct Stopped {
    const char *name;
    QPushButton *FRMSLR::*button;   // none: the listing, by Enter in TO
    QString label, said;
};

void PrintTo(const Stopped &c, std::ostream *os) { *os << c.name; }

const Stopped STOPPED[] = {
    {"Listing", nullptr, QStringLiteral("READING THE SALE REGISTER"),
     QStringLiteral("THE LISTING WAS STOPPED: NOTHING IS LISTED")},
    {"BillWiseWorkbook", &FRMSLR::Command5, QString(), QStringLiteral("THE WORKBOOK WAS STOPPED: NO FILE IS WRITTEN")},
    {"ProfitAndLoss", &FRMSLR::Command11, QString(), QStringLiteral("THE WORKBOOK WAS STOPPED: NO FILE IS WRITTEN")},
};

class SaleRegisterStopped : public LongActs, public ::testing::WithParamInterface<Stopped> {
protected:
    QWidget *prepare()
    {
        QWidget *target = saleRegister(*this, GetParam().button);
        responder.messages.clear();
        target->setFocus();
        return target;
    }
    // A stopped listing leaves no listing in the grid: no line, no total and
    // no end mark that would read as a range without sales.
    static QString gridTexts()
    {
        QString out;
        FlexGrid *g = screens().find<FRMSLR>()->MF3;
        for (int r = 1; r < 12; ++r) {
            for (int c = 1; c < sales::SaleListing::GRID_COLS; ++c)
                out += g->textMatrix(r, c);
        }
        return out;
    }
    // Nor does the grid hold one while the listing reads.
    void noListing()
    {
        if (GetParam().button)
            return;
        EXPECT_EQ(m_whileReading, QString());
        EXPECT_EQ(gridTexts(), QString());
    }
    // Presses CANCEL on the notice at the first turn at which `when` holds
    // of what it says; gives what it said then (empty: never pressed).
    QString cancelWhen(QWidget *target, const std::function<bool(const QString &)> &when)
    {
        QString said;
        ActWatch watch;
        setOnWorkAside(m_hook);
        QTimer cancel;
        cancel.setInterval(0);
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            QProgressDialog *d = ActWatch::notice();
            if (!d || !said.isEmpty() || !when(d->labelText()))
                return;
            said = d->labelText();
            if (!GetParam().button)
                m_whileReading = gridTexts();
            auto *button = d->findChild<QPushButton *>();
            button->setFocus();
            pressKey(button, Qt::Key_Space);
            m_taken = true;
        });
        cancel.start();
        pressKey(target, GetParam().button ? Qt::Key_Space : Qt::Key_Return);
        flushEvents();
        return said;
    }
    std::function<void()> m_hook;
    std::atomic<bool> m_taken{false};
    QString m_whileReading;
};

} // namespace

// CANCEL pressed while the work is held before its first statement: the act
// stops and says so.
TEST_P(SaleRegisterStopped, CancelIsTold)
{
    QWidget *target = prepare();
    m_hook = [this] {
        for (int i = 0; i < 20000 && !m_taken; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const QString said = cancelWhen(target, [](const QString &) { return true; });
    EXPECT_FALSE(said.isEmpty()) << "CANCEL was never pressed";
    EXPECT_EQ(responder.messages, QStringList{GetParam().said});
    noListing();
}

// Another counter takes the data file as the work begins and holds it: the
// notice says what it does and that it waits for the other counter; CANCEL
// ends the wait and is told.
TEST_P(SaleRegisterStopped, AWaitForAnotherCounterIsNamedAndItsCancelTold)
{
    QWidget *target = prepare();
    std::unique_ptr<HeldLock> other;
    const QString path = db::conn(db::File::Data).databaseName();
    // In the write-ahead log the lock that keeps reads out is taken only with
    // no other connection open: for the listing, the window's thread lets its
    // own go (the work aside opens its own after the lock is taken). The
    // workbooks read on the window's thread up to the work: there the file
    // is one shared over a network, in the rollback journal.
    if (std::string(GetParam().name) == "Listing")
        db::closeAll();
    else
        ASSERT_TRUE(keepRollbackJournal(path));
    m_hook = [&] {
        if (!other)
            other = std::make_unique<HeldLock>(path, HeldLock::Exclusive);
    };
    const QString said = cancelWhen(target, [](const QString &label) { return label.contains(HELD_BY_ANOTHER_COUNTER); });
    ASSERT_TRUE(other && other->held());
    other->release();
    ASSERT_FALSE(said.isEmpty()) << "the notice never named the wait";
    EXPECT_TRUE(said.endsWith(QStringLiteral("\nANOTHER COUNTER IS USING THE DATA: WAITING FOR IT"))) << said.toStdString();
    if (!GetParam().label.isEmpty())
        EXPECT_TRUE(said.startsWith(GetParam().label + QLatin1Char('\n'))) << said.toStdString();
    EXPECT_EQ(responder.messages, QStringList{GetParam().said});
    noListing();
}

INSTANTIATE_TEST_SUITE_P(LongActs, SaleRegisterStopped, ::testing::ValuesIn(STOPPED),
                         [](const ::testing::TestParamInfo<Stopped> &info) { return std::string(info.param.name); });
