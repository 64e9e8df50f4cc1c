// bench_dues_list DIR [RUNS]
// Times the dues list for the last year of the application folder DIR (made by
// generate_data): the computation alone, and from Enter in the to-date box
// to the screen painted (query, rows, grid), and PRINT of a month and of the
// year to the job handed to the print system; beside each, the bare SQLite
// statements that read the same rows. Median, bare median and their ratio.
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/progress.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "dues/dues_list.h"
#include "dues/dues_list_compute.h"
#include "layouts/output.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench_memory.h"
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

int bare(const QString &sql, const QVariantList &binds) { return bench::stepRows(sql, binds); }

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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
    const QDate to = db::fromIsoDate(db::text(readBack::scalar(db::File::Data, "SELECT MAX(BILL_DT) FROM DSALE")));
    if (!to.isValid()) {
        QTextStream(stderr) << "no bills in " << argv[1] << "\n";
        return 1;
    }
    const QDate from = to.addYears(-1).addDays(1);
    const QVariantList range{db::isoDate(from), db::isoDate(to)};

    // The bare statements: the computation's own, in one read of the data,
    // every value of every row read straight from SQLite (as the sqlite3
    // shell reads them).
    int bareRows = 0;
    const auto statements = dues::duesListStatements(from, to);
    auto bareStatements = [&] { bareRows = bench::stepStatements(statements); };
    if (qEnvironmentVariableIsSet("VARNOLAB_BENCH_SHELL_SQL")) {
        QTextStream(stdout) << bench::shellText(statements);
        return 0;
    }
    int rows = 0;
    const bench::Pair compute = bench::byTurns(
        [&] {
            const dues::DuesList list = dues::computeDuesList(from, to);
            rows = list.lastRow;
        },
        bareStatements, g_runs);
    report("dues list, a year", compute.action, compute.bare,
           QStringLiteral("%1 grid rows, %2 rows read bare").arg(rows).arg(bareRows));

    // The same worked out aside under a progress notice, as the screen runs it.
    const bench::Pair aside = bench::byTurns(
        [&] {
            ProgressRun run(QStringLiteral("READING THE DUES LIST"));
            dues::DuesList list;
            dbWorkAside(run, [&] { list = dues::computeDuesList(from, to); });
            rows = list.lastRow;
        },
        bareStatements, g_runs);
    report("dues list, a year, worked out aside", aside.action, aside.bare, QStringLiteral("%1 grid rows").arg(rows));
    {
        // What going aside costs alone: a thread, its connection and one read.
        const bench::Pair empty = bench::byTurns(
            [&] {
                ProgressRun run(QStringLiteral("READING THE DUES LIST"));
                dbWorkAside(run, [&] { readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM NUM"); });
            },
            [&] { readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM NUM"); }, g_runs);
        report("  going aside alone (one read)", empty.action, empty.bare);
        QElapsedTimer t;
        std::vector<double> inside;
        for (int i = 0; i < g_runs; ++i) {
            ProgressRun run(QStringLiteral("READING THE DUES LIST"));
            dbWorkAside(run, [&] {
                readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM NUM");
                t.start();
                const dues::DuesList list = dues::computeDuesList(from, to);
                inside.push_back(t.nsecsElapsed() / 1e6);
            });
        }
        std::sort(inside.begin(), inside.end());
        report("  the list worked out on the aside thread, connection open", inside[inside.size() / 2], compute.bare);
    }

    FRMDULIST *screen = screens().show<FRMDULIST>();
    QCoreApplication::processEvents();
    screen->findChild<QLineEdit *>("TXTDT1")->setText(from.toString("dd/MM/yyyy"));
    auto *txtdt2 = screen->findChild<QLineEdit *>("txtdt2");
    txtdt2->setText(to.toString("dd/MM/yyyy"));
    bench::focusForKeys(txtdt2);
    int paints = 0;
    // The longest stretch in which the window did not answer, key to paint.
    std::vector<double> still;
    const bench::Pair enter = bench::byTurns(
        [&] {
            bench::WaitWatch watch;
            bench::pressKey(txtdt2, Qt::Key_Return, QStringLiteral("\r"));
            bench::untilPainted(screen, {}, &paints);
            watch.stop();
            still.push_back(watch.longestStill());
        },
        bareStatements, g_runs);
    report("dues list of a year: Enter in txtdt2, painted", enter.action, enter.bare,
           QStringLiteral("%1 grid rows, still %2 ms")
               .arg(screen->findChild<FlexGrid *>("MF3")->rows())
               .arg(median(still), 0, 'f', 1));
    {
        // Against its statements on a connection of their own, opened afresh
        // as a sqlite3 shell (and the work aside) opens one.
        const double afresh = bench::medianMs([&] { bench::stepStatementsAfresh(statements); }, g_runs);
        report("  against its statements on a new connection", enter.action, afresh);
    }
    if (qEnvironmentVariableIsSet("VARNOLAB_BENCH_NO_PRINT")) {
        screen->closeScreen();
        return 0;
    }
    if (paints == 0)
        QTextStream(stderr) << "bench_dues_list: nothing painted\n";

    // PRINT of the year's list, from the key to the job's pages written (the
    // file the print system would be handed; here the PDF folder takes it).
    // It takes minutes: one run unless more are asked for.
    {
        QTemporaryDir pdf;
        rpt::setPrintToPdfFolder(pdf.path());
        auto *print = screen->findChild<QPushButton *>("Command1");
        print->setFocus();
        qint64 bytes = 0;
        bench::resetPeak();
        const double before = bench::residentMb();
        const bench::Pair printed = bench::byTurns(
            [&] {
                bench::pressKey(print, Qt::Key_Space, QStringLiteral(" "));
                bench::untilPainted(screen);
                const QStringList files = rpt::printedPdfFiles();
                bytes = files.isEmpty() ? 0 : QFileInfo(files.last()).size();
                for (const QString &f : QDir(pdf.path()).entryList(QDir::Files))
                    QFile::remove(QDir(pdf.path()).filePath(f));
            },
            bareStatements, std::max(1, g_runs / 9));
        const double peak = bench::peakMb();
        report("dues list of a year: PRINT key to the job's file", printed.action, printed.bare,
               QStringLiteral("%1 MB of PDF; memory %2 MB before, peak %3 MB")
                   .arg(bytes / 1048576.0, 0, 'f', 1)
                   .arg(before, 0, 'f', 0)
                   .arg(peak, 0, 'f', 0));
        rpt::setPrintToPdfFolder({});
    }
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
