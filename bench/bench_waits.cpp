// bench_waits DIR [RUNS] [ACT]
// Times every act that reads or writes a year's rows or more, on a copy of
// the application folder DIR (made by generate_data; the acts that delete
// work on the copy, so DIR is left as it was found), each from the
// operator's key (a press and release sent through the program's own event
// filters, or typed through the X server on the screen) with the main window
// up: to the wait cursor up as the event loop turns, to the progress notice
// painted, to the end (the act's message given, its preview or screen
// painted, its workbook handed to the spreadsheet program), and the longest
// stretch in which the event loop did not turn (nothing could paint or
// answer). A wait over a second must show its sign within one. The wait
// cursor's moment is taken as the program puts it up (the window system
// shows it then, before the event loop turns).
//
// The reads take the last 365 days of the data (or its last full month);
// each run of a delete takes another month (March, then the March a year
// before, ...). The deletes of every bill (the data clear's TOTAL, the stock
// register's CLEAR DATA) run once, last. Median of RUNS (3 by default).
// With ACT, only the acts whose name holds it are timed.
//
// During each read (up to START BACKUP) another counter, a connection of its
// own to the same data file, saves one row a second after the key (a
// transaction begun, a row inserted, committed; SQLite's own wait for a
// lock, as a counter's save waits): "other save" is how long that save took,
// against the same save alone, timed before the acts.
#include "app/backup_restore.h"
#include "app/older_launcher.h"
#include "billing/bill_delete.h"
#include "common/dialogs.h"
#include "common/progress.h"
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
#include "sales/sale_register.h"
#include "stock/data_clear_screen.h"
#include "stock/stock_register_screen.h"
#include "textreports/report_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench_program.h"
#include "bench_timing.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <sqlite3.h>

// The moment the program puts the wait cursor up: this stands in for Qt's
// own, notes the moment and hands the cursor on to Qt.
void QGuiApplication::setOverrideCursor(const QCursor &cursor)
{
    bench::WaitWatch::cursorUp();
    using Real = void (*)(const QCursor &);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_ZN15QGuiApplication17setOverrideCursorERK7QCursor"));
    if (real)
        real(cursor);
}

namespace {

// Another counter on the same data file: saves one row a moment after it is
// told to and says how long the save took.
class OtherCounter {
public:
    explicit OtherCounter(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return;
        sqlite3_busy_timeout(m_h, 60000);
        sqlite3_exec(m_h, "CREATE TABLE IF NOT EXISTS BENCH_OTHER_COUNTER (N INTEGER, AT TEXT)", nullptr, nullptr,
                     nullptr);
    }
    ~OtherCounter()
    {
        took();
        sqlite3_close(m_h);
    }
    // The save `afterMs` from now, on a thread of its own.
    void saveAfter(int afterMs)
    {
        took();
        m_ms = -1;
        m_thread = std::thread([this, afterMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
            m_ms = save();
        });
    }
    // How long the save took (-1: refused); waits for it.
    double took()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_ms;
    }
    double save()
    {
        QElapsedTimer t;
        t.start();
        const bool ok = exec("BEGIN IMMEDIATE") && exec("INSERT INTO BENCH_OTHER_COUNTER VALUES (1, datetime('now'))")
                        && exec("COMMIT");
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (!ok) {
            exec("ROLLBACK");
            return -1;
        }
        return ms;
    }

private:
    bool exec(const char *sql) { return m_h && sqlite3_exec(m_h, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    sqlite3 *m_h = nullptr;
    std::thread m_thread;
    double m_ms = -1;
};

int g_runs = 3;
QString g_only;
OtherCounter *g_other = nullptr;   // during the reads only
bool g_failed = false;
ScriptedResponder *g_responder = nullptr;

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString ms(double v) { return v < 0 ? QStringLiteral("none") : QStringLiteral("%1 ms").arg(v, 0, 'f', 0); }

// The preview windows and other windows an act opened, closed before the next run.
void closeNewWindows(const QList<QWidget *> &before)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !before.contains(w) && qobject_cast<rpt::ReportPreview *>(w))
            w->close();
    }
    QCoreApplication::processEvents();
}

struct Act {
    QString name;
    // Sets the screen up for run `i` (untimed) and gives the widget the key goes to.
    std::function<QWidget *(int i)> prepare;
    int key = Qt::Key_Space;
    // The act is over once this holds (a list that goes on from the event loop).
    std::function<bool()> done;
    // Untimed after each run.
    std::function<void(int i)> after;
    int runs = 0;   // 0: g_runs
    // In place of the key, when the act is not begun by a key.
    std::function<void()> begin;
};

void timeAct(const Act &act)
{
    if (!g_only.isEmpty() && !act.name.contains(g_only, Qt::CaseInsensitive))
        return;
    std::vector<double> cursor, notice, end, still, other;
    QStringList said;
    QString pages;
    const int runs = act.runs > 0 ? act.runs : g_runs;
    for (int i = 0; i < runs; ++i) {
        QWidget *target = act.prepare(i);
        if (!target)
            return;
        bench::focusForKeys(target);
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        g_responder->messages.clear();
        g_responder->unexpected.clear();
        QWidget *window = target->window();
        {
            bench::WaitWatch watch;
            const QString text = act.key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
            if (g_other)
                g_other->saveAfter(1000);
            if (act.begin)
                act.begin();
            else
                bench::pressKey(target, act.key, text);
            bench::untilPainted(window, act.done);
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && !before.contains(w))
                    bench::untilPainted(w);
            }
            watch.stop();
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *preview = qobject_cast<rpt::ReportPreview *>(w); preview && !before.contains(w))
                    pages = QStringLiteral("%1 pages").arg(preview->pageCount());
            }
            cursor.push_back(watch.cursorAt());
            notice.push_back(watch.noticeAt());
            end.push_back(watch.end());
            still.push_back(watch.longestStill());
            if (g_other)
                other.push_back(g_other->took());
        }
        said = g_responder->messages + g_responder->unexpected;
        closeNewWindows(before);
        if (act.after)
            act.after(i);
    }
    // A sign that never came in some run counts as none.
    const auto sign = [](const std::vector<double> &v) {
        return std::any_of(v.begin(), v.end(), [](double x) { return x < 0; }) ? -1 : median(v);
    };
    // An act that did not do its work gives no figure: the run fails.
    for (const QString &m : said) {
        // More rows than a sheet holds is told, as the workbook must.
        const bool sheetFull = m.contains(QStringLiteral("IS PAST THE LAST ROW OF A SHEET"));
        if (m.contains(QStringLiteral("NOT AUTHORISED")) || (m.startsWith(QStringLiteral("ERROR")) && !sheetFull)) {
            QTextStream(stderr) << "bench_waits: " << act.name << ": the act did not do its work (it said: " << m
                                << ")\n";
            g_failed = true;
            return;
        }
    }
    QTextStream out(stdout);
    out << qSetFieldWidth(58) << Qt::left << act.name << qSetFieldWidth(0)
        << QStringLiteral("cursor %1   notice %2   end %3   longest still %4")
               .arg(ms(sign(cursor)), 8)
               .arg(ms(sign(notice)), 8)
               .arg(ms(median(end)), 9)
               .arg(ms(median(still)), 8);
    if (!other.empty()) {
        const bool refused = std::any_of(other.begin(), other.end(), [](double x) { return x < 0; });
        out << "   other save " << (refused ? QStringLiteral("REFUSED") : ms(median(other)));
    }
    if (!pages.isEmpty())
        out << "   preview of " << pages;
    if (!said.isEmpty())
        out << "   said: " << said.join(" | ").left(120).replace('\n', ' ');
    out << "\n";
    out.flush();
}

template <typename T>
T *screen()
{
    T *s = screens().show<T>();
    QCoreApplication::processEvents();
    return s;
}

void setDates(QWidget *s, const char *from, const char *to, const QDate &a, const QDate &b)
{
    for (auto [name, date] : {std::pair{from, a}, std::pair{to, b}}) {
        if (auto *masked = s->findChild<MaskedDateBox *>(name))
            masked->setDate(date);
        else if (auto *box = s->findChild<QLineEdit *>(name))
            box->setText(date.toString("dd/MM/yyyy"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    bench::showOnlyErrors();
    if (argc > 3)
        g_only = QString::fromLocal8Bit(argv[3]);
    g_responder = bench::openAppFolder(argc, argv, "bench_waits", &g_runs, bench::Folder::Copy);
    if (!g_responder)
        return 2;
    const QString lastDay = db::text(readBack::scalar(db::File::Data, "SELECT MAX(BILL_DT) FROM DSALE"));
    const QDate last = db::fromIsoDate(lastDay);
    if (!last.isValid()) {
        QTextStream(stderr) << "bench_waits: no bills in " << argv[1] << "\n";
        return 1;
    }
    const QDate first = db::fromIsoDate(db::text(readBack::scalar(db::File::Data, "SELECT MIN(BILL_DT) FROM DSALE")));
    const QDate yearFrom = last.addYears(-1).addDays(1), yearTo = last;
    const QDate monthFrom = QDate(last.year(), last.month(), 1).addMonths(-1);
    const QDate monthTo = monthFrom.addMonths(1).addDays(-1);
    // Every button the acts press shown; the deletes and the backup by the
    // roles they are for.
    db::exec(db::File::App, "UPDATE RPTSS SET D_SLREG_OD_SU = 1, D_SLREG_OD_D = 1, D_SLREG_OD_IT = 1, D_IT_BL = 1, "
                            "D_SLREG_DR = 1, D_PP_SHOW = 1, D_FRM_CL_SHOW = 1");
    db::exec(db::File::App, "DELETE FROM USM WHERE USER_NAME IN ('BENCH_SADM', 'BENCH_SUADM')");
    db::exec(db::File::App, "INSERT INTO USM (USER_NAME, PASS, P_TYPE) VALUES ('BENCH_SADM', '', 'SADM'), "
                            "('BENCH_SUADM', '', 'SUADM')");
    loadSettings();
    db::setDataPath(settings().D_DATA_FL);
    const auto as = [](const char *role) {
        pv().CUR_USER_NAME = QStringLiteral("BENCH_%1").arg(QLatin1String(role));
        pv().CUR_USER_TYPE = QLatin1String(role);
    };
    as("SADM");
    showWaitsOnScreen();
    bench::openMainWindowAsTheProgramDoes();

    QTemporaryDir out;
    wb::setOutputFolder(out.path());
    wb::setOpener([](const QString &) { return true; });
    const auto clearOut = [&](int) {
        for (const QString &f : QDir(out.path()).entryList(QDir::Files))
            QFile::remove(QDir(out.path()).filePath(f));
    };
    // The test billed most, for the order slip of one test.
    const QString busiestTest = db::text(readBack::scalar(
        db::File::Data, "SELECT ITEM FROM SALES WHERE BILL_DT BETWEEN ? AND ? GROUP BY ITEM ORDER BY COUNT(*) DESC LIMIT 1",
        {db::isoDate(monthFrom), db::isoDate(monthTo)}));

    // The doctor who referred most lines.
    const QString busiestDoctor = db::text(readBack::scalar(
        db::File::Data, "SELECT DR_NAME FROM SALES WHERE BILL_DT BETWEEN ? AND ? AND DR_NAME <> 'SELF' "
                        "GROUP BY DR_NAME ORDER BY COUNT(*) DESC LIMIT 1",
        {db::isoDate(monthFrom), db::isoDate(monthTo)}));

    QTextStream(stdout) << "folder: " << first.toString("dd/MM/yyyy") << " to " << last.toString("dd/MM/yyyy")
                        << "; a year: from " << yearFrom.toString("dd/MM/yyyy") << "; median of " << g_runs
                        << " runs\n";
    OtherCounter otherCounter(db::dataPath());
    {
        std::vector<double> alone;
        for (int i = 0; i < 5; ++i)
            alone.push_back(otherCounter.save());
        QTextStream(stdout) << "the other counter's save alone: " << ms(median(alone)) << "\n";
    }
    g_other = &otherCounter;

    // ---- the sale register
    const auto register_ = [&](const QDate &a, const QDate &b, QPushButton *FRMSLR::*button, const QString &test = {}) {
        return [=](int) -> QWidget * {
            FRMSLR *s = screen<FRMSLR>();
            setDates(s, "TXTDT1", "TXTDT2", a, b);
            s->TXTUSER->clear();
            s->TXTINV->clear();
            s->TXT_SALES_PER->clear();
            s->TEXT2->setText(test);
            if (button == &FRMSLR::Command6)
                s->TXTINV->setText(QStringLiteral("SELF"));
            if (!button)
                return s->TXTDT2;
            return s->*button;
        };
    };
    timeAct({"sale register: listing, a year (Enter in TXTDT2)", register_(yearFrom, yearTo, nullptr), Qt::Key_Return});
    // Over the whole data, the widest range with rows in it.
    timeAct({"sale register: listing, every day (Enter in TXTDT2)", register_(first, last, nullptr), Qt::Key_Return});
    timeAct({"sale register: listing of the busiest doctor, every day", [&](int i) -> QWidget * {
                 QWidget *to = register_(first, last, nullptr)(i);
                 screens().find<FRMSLR>()->TXTINV->setText(busiestDoctor);
                 return to;
             },
             Qt::Key_Return});
    timeAct({"sale register: BILL WISE IN EXCEL, every day", register_(first, last, &FRMSLR::Command5), Qt::Key_Space,
             {}, clearOut});
    timeAct({"sale register: BILL & ITEM IN EXCEL, every day", register_(first, last, &FRMSLR::CMD_BL_IT),
             Qt::Key_Space, {}, clearOut});
    timeAct({"sale register: DOCTOR/COMPANY of SELF, every day", register_(first, last, &FRMSLR::Command6),
             Qt::Key_Space, {}, clearOut});
    timeAct({"sale register: ORDER SLIP DETAILS, every day", register_(first, last, &FRMSLR::Command9), Qt::Key_Space,
             {}, {}, 1});
    timeAct({"sale register: ORDER SLIP DETAILS of one test, every day",
             register_(first, last, &FRMSLR::Command9, busiestTest)});
    timeAct({"sale register: PROFIT & LOSS, every day", register_(first, last, &FRMSLR::Command11), Qt::Key_Space,
             {}, clearOut});
    timeAct({"sale register: BILL WISE PURCHASE/EXPENSE, every day", register_(first, last, &FRMSLR::Command1),
             Qt::Key_Space, {}, clearOut});
    timeAct({"sale register: ITEM WISE PURCHASE/EXPENSE, every day", register_(first, last, &FRMSLR::Command3),
             Qt::Key_Space, {}, clearOut});
    timeAct({"sale register: BILL WISE IN EXCEL, a year", register_(yearFrom, yearTo, &FRMSLR::Command5), Qt::Key_Space,
          {}, clearOut});
    timeAct({"sale register: BILL & ITEM IN EXCEL, a year", register_(yearFrom, yearTo, &FRMSLR::CMD_BL_IT),
          Qt::Key_Space, {}, clearOut});
    timeAct({"sale register: DOCTOR/COMPANY of SELF, a year", register_(yearFrom, yearTo, &FRMSLR::Command6),
          Qt::Key_Space, {}, clearOut});
    timeAct({"sale register: ORDER SLIP SUMMERY, a year", register_(yearFrom, yearTo, &FRMSLR::Command8)});
    timeAct({"sale register: ORDER SLIP SUMMERY, ten years", register_(first, last, &FRMSLR::Command8)});
    timeAct({"sale register: ORDER SLIP DETAILS, a month", register_(monthFrom, monthTo, &FRMSLR::Command9)});
    timeAct({"sale register: ORDER SLIP DETAILS, a year", register_(yearFrom, yearTo, &FRMSLR::Command9), Qt::Key_Space,
             {}, {}, 1});
    timeAct({"sale register: ORDER SLIP DETAILS of one test, a year",
          register_(yearFrom, yearTo, &FRMSLR::Command9, busiestTest)});
    timeAct({"sale register: PROFIT & LOSS, a year", register_(yearFrom, yearTo, &FRMSLR::Command11), Qt::Key_Space,
          {}, clearOut});
    timeAct({"sale register: BILL WISE PURCHASE/EXPENSE, a year", register_(yearFrom, yearTo, &FRMSLR::Command1),
          Qt::Key_Space, {}, clearOut});
    if (auto *s = screens().find<FRMSLR>())
        s->closeScreen();

    // ---- the dues list
    const auto dues_ = [&](const QDate &a, const QDate &b, const char *button) {
        return [=](int) -> QWidget * {
            FRMDULIST *s = screen<FRMDULIST>();
            setDates(s, "TXTDT1", "txtdt2", a, b);
            return button ? s->findChild<QWidget *>(button) : s->findChild<QWidget *>("txtdt2");
        };
    };
    timeAct({"dues list: a year (Enter in txtdt2)", dues_(yearFrom, yearTo, nullptr), Qt::Key_Return});
    timeAct({"dues list: every day (Enter in txtdt2)", dues_(first, last, nullptr), Qt::Key_Return});
    timeAct({"dues list: PRINT PREVIEW, a year", dues_(yearFrom, yearTo, "Command3")});
    timeAct({"dues list: PRINT PREVIEW, every day", dues_(first, last, "Command3"), Qt::Key_Space, {}, {}, 1});
    {
        QTemporaryDir pdf;
        rpt::setPrintToPdfFolder(pdf.path());
        // PRINT prints the list shown: the year's, listed first (untimed).
        timeAct({"dues list: PRINT, a year", [&](int i) -> QWidget * {
                     QWidget *list = dues_(yearFrom, yearTo, nullptr)(i);
                     list->setFocus();
                     bench::pressKey(list, Qt::Key_Return, QStringLiteral("\r"));
                     bench::untilPainted(list->window());
                     return screens().find<FRMDULIST>()->findChild<QWidget *>("Command1");
                 },
                 Qt::Key_Space, {}, {}, 1});
        timeAct({"dues list: PRINT, every day", [&](int i) -> QWidget * {
                     QWidget *list = dues_(first, last, nullptr)(i);
                     list->setFocus();
                     bench::pressKey(list, Qt::Key_Return, QStringLiteral("\r"));
                     bench::untilPainted(list->window());
                     return screens().find<FRMDULIST>()->findChild<QWidget *>("Command1");
                 },
                 Qt::Key_Space, {}, {}, 1});
        rpt::setPrintToPdfFolder({});
    }
    if (auto *s = screens().find<FRMDULIST>())
        s->closeScreen();

    // ---- the report list, the older launcher, bill delete
    timeAct({"report list: by reference 5, whole list", [&](int) -> QWidget * {
              FRMRPL *s = screen<FRMRPL>();
              s->TXTREF->setText("5");
              return s->TXTREF;
          },
          Qt::Key_Return, [] { return !screens().find<FRMRPL>()->moreToList(); }});
    if (auto *s = screens().find<FRMRPL>())
        s->closeScreen();
    {
        Act launcher{"older launcher: opened", [](int) -> QWidget * {
                         if (auto *s = screens().find<Form1>())
                             s->closeScreen();
                         QCoreApplication::processEvents();
                         return QApplication::activeWindow() ? QApplication::activeWindow()
                                                             : QApplication::topLevelWidgets().value(0);
                     }};
        launcher.begin = [] { screens().show<Form1>(); };
        launcher.done = [] { return screens().find<Form1>() != nullptr; };
        timeAct(launcher);
        if (auto *s = screens().find<Form1>())
            s->closeScreen();
    }

    // ---- the stock register
    const auto stock_ = [&](bool formulation, const QDate &from) {
        return [=](int) -> QWidget * {
            FRMSTOCK *s = screen<FRMSTOCK>();
            setDates(s, "TXTDT1", "TXTDT2", from, yearTo);
            (formulation ? s->Option4 : s->Option1)->setChecked(true);
            return s->Command1;
        };
    };
    timeAct({"stock register: DISPLAY, bill-wise sale, a year", stock_(false, yearFrom)});
    timeAct({"stock register: DISPLAY, stock through formulation, a year", stock_(true, yearFrom)});
    timeAct({"stock register: DISPLAY, bill-wise sale, every day", stock_(false, first), Qt::Key_Space, {}, {}, 1});
    timeAct({"stock register: DISPLAY, stock through formulation, every day", stock_(true, first)});
    if (auto *s = screens().find<FRMSTOCK>())
        s->closeScreen();

    // ---- backup and restore of the copy
    QTemporaryDir beside(QFileInfo(db::appDatabasePath()).absolutePath() + QStringLiteral("/../varnolab-waits-XXXXXX"));
    const QString backup = QDir(beside.path()).filePath(QStringLiteral("VARNODB.db"));
    as("SUADM");
    timeAct({"START BACKUP", [&](int) -> QWidget * {
              QFile::remove(backup);
              FRMBCP *s = screen<FRMBCP>();
              s->findChild<QLineEdit *>("TXTPI")->setText(backup);
              return s->findChild<QPushButton *>("Command1");
          },
          Qt::Key_Space, {}, {}, 1});
    g_other = nullptr;
    timeAct({"START RESTORATION", [&](int) -> QWidget * {
              FRMRCP *s = screen<FRMRCP>();
              s->findChild<QLineEdit *>("TXTPI")->setText(backup);
              g_responder->answer({true});
              return s->findChild<QPushButton *>("Command1");
          },
          Qt::Key_Space, {}, {}, 1});
    QFile::remove(backup);
    as("SADM");

    // ---- bill delete: one bill of the last day, found and deleted
    {
        const auto bills = readBack::rows(db::File::Data, "SELECT DREF FROM DSALE WHERE BILL_DT = ? ORDER BY BILL_NO",
                                    {db::isoDate(last)});
        const auto billDelete = [&](bool remove) {
            return [=](int i) -> QWidget * {
                FRMBILLD *s = screen<FRMBILLD>();
                s->TXTREF->setText(db::text(bills.at(std::min(size_t(i), bills.size() - 1)).at(0)));
                s->TXTRDT->setDate(last);
                if (!remove)
                    return s->TXTREF;
                // Found first, untimed: DELETE takes the bill shown.
                s->TXTREF->setFocus();
                bench::pressKey(s->TXTREF, Qt::Key_Return, QStringLiteral("\r"));
                QCoreApplication::processEvents();
                g_responder->answer({true});
                return s->Command6;
            };
        };
        if (!bills.empty()) {
            timeAct({"bill delete: a bill found (Enter in TXTREF)", billDelete(false), Qt::Key_Return});
            timeAct({"bill delete: DELETE", billDelete(true), Qt::Key_Space, {}, {}, 0});
        }
        if (auto *s = screens().find<FRMBILLD>())
            s->closeScreen();
    }

    // ---- the deletes, a month each run
    const auto march = [&](int i) { return QDate(2024 - i, 3, 1); };
    timeAct({"DELETE RECORDS, a month (March)", [&](int i) -> QWidget * {
              FRMDELREC *s = screen<FRMDELREC>();
              const QDate a = march(i).year() >= first.year() ? march(i) : monthFrom;
              setDates(s, "TXTDT1", "TXTDT2", a, a.addMonths(1).addDays(-1));
              g_responder->answer({true});
              return s->Command1;
          }});
    const auto clear_ = [&](bool bills, bool reports, bool dateWise, int month) {
        return [=](int i) -> QWidget * {
            FRMCLEAN *s = screen<FRMCLEAN>();
            s->Check1->setChecked(false);
            s->Check2->setChecked(bills);
            s->Check3->setChecked(reports);
            (dateWise ? s->Option2 : s->Option1)->setChecked(true);
            s->showDates(dateWise);
            const QDate a(2025 - i, month, 1);
            setDates(s, "TXTDT1", "TXTDT2", a, a.addMonths(1).addDays(-1));
            g_responder->answer({true});
            return s->Command2;
        };
    };
    timeAct({"DATA CLEAR, BILL, DATE WISE, a month (May)", clear_(true, false, true, 5)});
    timeAct({"DATA CLEAR, PREVIOUS REPORT, DATE WISE, a month (June)", clear_(false, true, true, 6)});
    timeAct({"DELETE RECORDS, a year", [&](int) -> QWidget * {
              FRMDELREC *s = screen<FRMDELREC>();
              const QDate a(std::max(first.year() + 1, 2018), 1, 1);
              setDates(s, "TXTDT1", "TXTDT2", a, a.addYears(1).addDays(-1));
              g_responder->answer({true});
              return s->Command1;
          },
          Qt::Key_Space, {}, {}, 1});
    if (auto *s = screens().find<FRMDELREC>())
        s->closeScreen();
    // ---- every bill: the stock register's CLEAR DATA, then the data clear's TOTAL
    timeAct({"stock register: CLEAR DATA (every bill)", [&](int) -> QWidget * {
              FRMSTOCK *s = screen<FRMSTOCK>();
              g_responder->answer({true});
              return s->Command4;
          },
          Qt::Key_Space, {}, {}, 1});
    timeAct({"DATA CLEAR, BILL and PREVIOUS REPORT, TOTAL", clear_(true, true, false, 1), Qt::Key_Space, {}, {}, 1});
    setDialogResponder(nullptr);
    return g_failed ? 1 : 0;
}
