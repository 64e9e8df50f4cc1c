// bench_dues_list DIR [RUNS]
// Times the dues list for the last year of the application folder DIR (made by
// generate_data): the computation alone, and from Enter in the to-date box
// to the screen painted (query, rows, grid), and PRINT of a month and of the
// year to the job handed to the print system; beside each, the bare SQLite
// statements that read the same rows. Median, bare median and their ratio.
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "dues/dues_list.h"
#include "dues/dues_list_compute.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextStream>

#include "bench_timing.h"
#include "support/print_queue.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

int g_runs = 9;


void report(const QString &name, double action, double bare, const QString &note = {})
{
    bench::report(name, action, bare, note, 44);
}

int bare(const QString &sql, const QVariantList &binds) { return bench::countRows(sql, binds); }

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    bench::showOnlyErrors();
    ScriptedResponder *responder = bench::openAppFolder(argc, argv, "bench_dues_list", &g_runs);
    if (!responder)
        return 2;

    // The last year of bills in the folder.
    const QDate to = db::fromIsoDate(db::text(db::scalar(db::File::Data, "SELECT MAX(BILL_DT) FROM DSALE")));
    if (!to.isValid()) {
        QTextStream(stderr) << "no bills in " << argv[1] << "\n";
        return 1;
    }
    const QDate from = to.addYears(-1).addDays(1);
    const QVariantList range{db::isoDate(from), db::isoDate(to)};

    // The bare statements: the computation's own, each read through.
    int bareRows = 0;
    const auto statements = dues::duesListStatements(from, to);
    auto bareStatements = [&] {
        bareRows = 0;
        for (const auto &[sql, binds] : statements)
            bareRows += bare(sql, binds);
    };
    int rows = 0;
    const bench::Pair compute = bench::byTurns(
        [&] {
            const dues::DuesList list = dues::computeDuesList(from, to);
            rows = list.lastRow;
        },
        bareStatements, g_runs);
    report("dues list, a year", compute.action, compute.bare,
           QStringLiteral("%1 grid rows, %2 rows read bare").arg(rows).arg(bareRows));

    FRMDULIST *screen = screens().show<FRMDULIST>();
    QCoreApplication::processEvents();
    screen->findChild<QLineEdit *>("TXTDT1")->setText(from.toString("dd/MM/yyyy"));
    auto *txtdt2 = screen->findChild<QLineEdit *>("txtdt2");
    txtdt2->setText(to.toString("dd/MM/yyyy"));
    bench::focusForKeys(txtdt2);
    int paints = 0;
    const bench::Pair enter = bench::byTurns(
        [&] {
            bench::pressKey(txtdt2, Qt::Key_Return, QStringLiteral("\r"));
            bench::untilPainted(screen, {}, &paints);
        },
        bareStatements, g_runs);
    report("dues list of a year: Enter in txtdt2, painted", enter.action, enter.bare,
           QStringLiteral("%1 grid rows").arg(screen->findChild<FlexGrid *>("MF3")->rows()));
    if (paints == 0)
        QTextStream(stderr) << "bench_dues_list: nothing painted\n";
    if (!responder->messages.isEmpty())
        QTextStream(stderr) << "messages: " << responder->messages.join(" | ") << "\n";

    // PRINT of the list shown: from Space on PRINT to the job handed to the
    // print system (a queue of its own that writes PDFs), screen painted; a
    // month by turns with its statements, and the year once.
    PrintQueue queue;
    if (!queue.ok()) {
        QTextStream(stderr) << "bench_dues_list: no print queue (" << queue.why() << "), PRINT not timed\n";
    } else {
        auto *txtdt1 = screen->findChild<QLineEdit *>("TXTDT1");
        auto *print = screen->findChild<QPushButton *>("Command1");
        auto printList = [&](const QDate &first, const QString &name, int runs) {
            txtdt1->setText(first.toString("dd/MM/yyyy"));
            bench::focusForKeys(txtdt2);
            bench::pressKey(txtdt2, Qt::Key_Return, QStringLiteral("\r"));
            bench::untilPainted(screen);
            const int rows = screen->findChild<FlexGrid *>("MF3")->rows();
            const int jobsBefore = queue.pendingJobs() + queue.completedJobs();
            responder->clear();
            const auto listStatements = dues::duesListStatements(first, to);
            const bench::Pair pair = bench::byTurns(
                [&] {
                    bench::focusForKeys(print);
                    bench::pressKey(print, Qt::Key_Space, QStringLiteral(" "));
                    bench::untilPainted(screen);
                },
                [&] {
                    for (const auto &[sql, binds] : listStatements)
                        bare(sql, binds);
                },
                runs);
            const int jobs = queue.pendingJobs() + queue.completedJobs() - jobsBefore;
            report(name, pair.action, pair.bare, QStringLiteral("%1 grid rows, %2 jobs").arg(rows).arg(jobs));
            if (!responder->messages.isEmpty())
                QTextStream(stderr) << "messages: " << responder->messages.join(" | ") << "\n";
        };
        printList(to.addMonths(-1).addDays(1), QStringLiteral("dues list of a month: PRINT, job sent"), g_runs);
        printList(from, QStringLiteral("dues list of a year: PRINT, job sent (once)"), 1);
    }
    screen->closeScreen();
    return 0;
}
