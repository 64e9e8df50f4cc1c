// bench_stock DIR [RUNS]
// Times the stock through formulation for the last year of the application
// folder DIR (made by generate_data): the register's computation, and the
// screen's DISPLAY (computation, layout, output); beside each, the bare
// statements the computation runs. Median, bare median and their ratio.
#include "common/dialogs.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "stock/stock_register.h"
#include "stock/stock_register_screen.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench_timing.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

int g_runs = 9;

double medianMs(const std::function<void()> &work, int runs = g_runs) { return bench::medianMs(work, runs); }

void report(const QString &name, double action, double bare, const QString &note = {})
{
    bench::report(name, action, bare, note, 48);
}

int bare(const QString &sql, const QVariantList &binds) { return bench::countRows(sql, binds); }

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    bench::showOnlyErrors();
    ScriptedResponder *responder = bench::openAppFolder(argc, argv, "bench_stock", &g_runs);
    if (!responder)
        return 2;

    const QDate to = db::fromIsoDate(db::text(readBack::scalar(db::File::Data, "SELECT MAX(BILL_DT) FROM SALES")));
    if (!to.isValid()) {
        QTextStream(stderr) << "no bills in " << argv[1] << "\n";
        return 1;
    }
    const QDate from = to.addYears(-1).addDays(1);

    // The bare statements: each formulated test's sales before and in the
    // range (once per test, on the covering index), the lines of cancelled
    // bills, and the purchases up to the To date.
    int bareRows = 0;
    auto bareStatements = [&] {
        bareRows = 0;
        const QString f = db::isoDate(from), t = db::isoDate(to);
        for (const db::Row &r : readBack::rows(db::File::Data, "SELECT DISTINCT item FROM FRMU")) {
            bareRows += bare("SELECT SUM(QTY) FROM SALES WHERE ITEM = ? AND BILL_DT < ?", {r[0], f});
            bareRows += bare("SELECT SUM(QTY) FROM SALES WHERE ITEM = ? AND BILL_DT >= ? AND BILL_DT <= ?",
                             {r[0], f, t});
        }
        bareRows += bare("SELECT ITEM, BILL_DT, QTY, RPT_REM FROM SALES WHERE RPT_REM = 'CANCELLED'", {});
        bareRows += bare("SELECT ITEM, SUM(CASE WHEN BILL_DT < ? THEN QTY ELSE 0 END), "
                         "SUM(CASE WHEN BILL_DT < ? THEN AMOUNT ELSE 0 END), "
                         "SUM(CASE WHEN BILL_DT >= ? THEN QTY ELSE 0 END), "
                         "SUM(CASE WHEN BILL_DT >= ? THEN AMOUNT ELSE 0 END) FROM PUR WHERE BILL_DT <= ? GROUP BY ITEM",
                         {f, f, f, f, t});
    };
    const double bareTime = medianMs(bareStatements);

    int rows = 0;
    const double compute = medianMs([&] {
        const auto reg = stock::stockThroughFormulation(from, to, 100, nullptr);
        rows = reg ? int(reg->rows.size()) : -1;
    });
    report("stock through formulation, a year: computation", compute, bareTime,
           QStringLiteral("%1 raw materials, %2 rows returned bare").arg(rows).arg(bareRows));

    QTemporaryDir pdfs;
    rpt::setPrintToPdfFolder(pdfs.path());
    FRMSTOCK *screen = screens().show<FRMSTOCK>();
    QCoreApplication::processEvents();
    screen->TXTDT1->setText(from.toString("dd/MM/yyyy"));
    screen->TXTDT2->setText(to.toString("dd/MM/yyyy"));
    screen->Option4->click();
    const double display = medianMs([&] {
        screen->DISPLAY();
        QCoreApplication::processEvents();
    });
    report("stock through formulation, a year: DISPLAY", display, bareTime, QStringLiteral("to PDF"));
    if (!responder->messages.isEmpty())
        QTextStream(stderr) << "messages: " << responder->messages.join(" | ") << "\n";
    screen->closeScreen();
    rpt::setPrintToPdfFolder({});
    return 0;
}
