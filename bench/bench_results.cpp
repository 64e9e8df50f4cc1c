// bench_results DIR [RUNS]
// Times the result screen's waits on the application folder DIR (made by
// generate_data) beside the bare queries that read the same rows: loading a
// visit of six tests with saved results by reference number (the read alone
// and on the result screen), and the day's visit list of a 200-visit day.
// One line per measure: median of the action, median of the bare queries,
// their ratio.
#include "app/main_menu.h"
#include "app/main_window.h"
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "common/screens.h"
#include "results/result_entry.h"
#include "results/visitload/visit_load.h"
#include "results/visitload/visit_reader.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTextStream>

#include "bench_program.h"
#include "bench_timing.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

int g_runs = 15;

double medianMs(const std::function<void()> &work, int runs = g_runs) { return bench::medianMs(work, runs); }

void report(const QString &name, double action, double bare, const QString &note = {})
{
    bench::report(name, action, bare, note, 44);
}

void bare(const QString &sql, const QVariantList &binds = {}) { bench::countRows(sql, binds); }

struct SampleVisit {
    QString ref;
    QDate day;
    qint64 billNo = 0;
};

// A visit of the last day with saved results, of six bill lines when there
// is one (tiny databases may have none).
SampleVisit sixTestVisit()
{
    SampleVisit v;
    QString error;
    const auto rows = db::rows(db::File::Data,
                               "SELECT s.DREF, s.BILL_DT, s.BILL_NO FROM SALES s "
                               "WHERE s.BILL_DT = (SELECT MAX(BILL_DT) FROM SALES WHERE BILL_NO = (SELECT MAX(BILL_NO) FROM DNOTE_PER)) "
                               "AND EXISTS (SELECT 1 FROM DNOTE_PER n WHERE n.BILL_NO = s.BILL_NO) "
                               "GROUP BY s.BILL_NO ORDER BY ABS(COUNT(*) - 6), s.BILL_NO DESC LIMIT 1",
                               {}, &error);
    if (!error.isEmpty())
        QTextStream(stderr) << "bench_results: " << error << "\n";
    if (!rows.empty()) {
        v.ref = db::text(rows.front()[0]);
        v.day = db::fromIsoDate(db::text(rows.front()[1]));
        v.billNo = rows.front()[2].toLongLong();
    }
    return v;
}

// The main menu's REPORT button with the focus, as the operator has it
// before the key.
QWidget *reportButtonWithTheFocus()
{
    FRMI *menu = screens().show<FRMI>();
    QCoreApplication::processEvents();
    QWidget *report = menu->findChild<QWidget *>(QStringLiteral("Command2"));
    bench::focusForKeys(report);
    return report;
}

// From the operator's key on the main menu's REPORT (Space) to the result
// screen painted; then the screen is closed.
double openResultScreenByKey()
{
    QWidget *report = reportButtonWithTheFocus();
    QElapsedTimer t;
    t.start();
    bench::pressKey(report, Qt::Key_Space, QStringLiteral(" "));
    bench::untilPainted(mainWindow());
    const double ms = t.nsecsElapsed() / 1e6;
    if (FRMRP *screen = screens().find<FRMRP>())
        screen->closeScreen();
    else
        QTextStream(stderr) << "bench_results: REPORT did not open the result screen\n";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    bench::showOnlyErrors();
    if (!bench::openAppFolder(argc, argv, "bench_results", &g_runs, bench::Folder::Copy))
        return 2;

    const SampleVisit visit = sixTestVisit();
    if (visit.ref.isEmpty()) {
        QTextStream(stderr) << "bench_results: no visit of six tests with saved results\n";
        return 1;
    }

    // The result screen opened from the main menu by the operator's key and
    // painted: the first time in the program, then again.
    {
        bench::openMainWindowAsTheProgramDoes();
        // From the key on the main menu's REPORT to the screen painted.
        const double firstByKey = openResultScreenByKey();
        std::vector<double> times;
        for (int i = 0; i < g_runs; ++i)
            times.push_back(openResultScreenByKey());
        std::sort(times.begin(), times.end());
        const double againByKey = times[times.size() / 2];

        // The screen's own statements: the doctor list, the print file and
        // the day's visit list.
        const QString today = db::isoDate(QDate::currentDate());
        const double bareTime = medianMs([&] {
            bare("SELECT DR_NAME FROM DNMK ORDER BY DR_NAME");
            bare("SELECT D_PRINT_FL FROM RPTSS");
            bare("SELECT BILL_NO, DREF, BILL_DT, WT_NAME FROM SALES WHERE BILL_DT = ?", {today});
        });
        report("opening the result screen, the first time", firstByKey, bareTime);
        report("opening the result screen again", againByKey, bareTime);
    }

    // Loading the visit by reference number: the read and the grid fill.
    {
        FlexGrid grid;
        grid.setCols(visitload::GRID_COLS);
        grid.setRows(501);
        visitload::Request request;
        request.refText = visit.ref;
        request.reportDate = visit.day.toString("dd/MM/yyyy");
        auto load = [&] {
            const visitload::LoadResult r = visitload::readVisit(request);
            if (r.outcome != visitload::Outcome::Loaded)
                qFatal("the sample visit did not load");
            visitload::fillResultGrid(grid, r.visit.rows);
        };
        const QString iso = db::isoDate(visit.day);
        // The load's own statements, with the columns it reads.
        using visitload::detail::NOTE_COLUMNS;
        using visitload::detail::SALES_COLUMNS;
        using visitload::detail::TSDT_COLUMNS;
        auto bareLoad = [&] {
            QSqlQuery lines = readBack::run(db::File::Data,
                                      "SELECT " + SALES_COLUMNS + " FROM SALES WHERE DREF = ? AND BILL_DT = ? "
                                      "ORDER BY TEST_GROUP_CODE, T_CODE, SL",
                                      {visit.ref, iso});
            QStringList codes;
            while (lines.next())
                codes << lines.value(2).toString();
            bare("SELECT " + NOTE_COLUMNS + " FROM DNOTE_PER WHERE BILL_NO = ? LIMIT 1", {visit.billNo});
            bare("SELECT TS_CODE, T_CODE, TEST_V, DMETHOD, D_BL_YN, SPECI, S_NAME, AGE, L_AGE FROM PER_DT "
                 "WHERE REF_NO = ? AND REC_DT = ?",
                 {visit.ref.toLongLong(), iso});
            codes.removeDuplicates();
            for (const QString &code : codes) {
                QSqlQuery rows = readBack::run(db::File::Data,
                                         "SELECT " + TSDT_COLUMNS + " FROM TSDT WHERE TS_CODE = ? ORDER BY T_CODE",
                                         {code});
                QString name;
                while (rows.next())
                    name = rows.value(0).toString();
                bare("SELECT PV FROM TNMK WHERE TEST_NAME = ? LIMIT 1", {name});
                bare("SELECT " + NOTE_COLUMNS + " FROM DNOTE WHERE TS_CODE = ? LIMIT 1", {code});
            }
        };
        const bench::Pair read = bench::byTurns(load, bareLoad, g_runs);
        report("reading a 6-test visit and filling a grid", read.action, read.bare);

        // The same on the result screen: leaving TXTREF with the number.
        pv().RDT_PREFILL = true;
        FRMRP *screen = screens().show<FRMRP>();
        QCoreApplication::processEvents();
        screen->TXTRDT->setDate(visit.day);
        screen->TXTREF->setText(visit.ref);
        const bench::Pair onScreen = bench::byTurns(
            [&] {
                if (!screen->loadVisit(false))
                    qFatal("the sample visit did not load on the screen");
            },
            bareLoad, g_runs);
        report("loading a 6-test visit on the result screen", onScreen.action, onScreen.bare);

        // The day's visit list.
        const double list = medianMs([&] { screen->datamf2(); });
        const double listBare = medianMs([&] {
            bare("SELECT BILL_NO, DREF, BILL_DT, WT_NAME FROM SALES WHERE BILL_DT = ?", {iso});
        });
        const int bills = readBack::scalar(db::File::Data, "SELECT COUNT(DISTINCT BILL_NO) FROM SALES WHERE BILL_DT = ?",
                                     {iso}).toInt();
        report(QStringLiteral("day's visit list of %1 visits (datamf2)").arg(bills), list, listBare);
        screen->closeScreen();
        QCoreApplication::processEvents();
    }
    return 0;
}
