// bench_sales DIR [RUNS]
// Times the sale register's reports on the application folder DIR (made by
// generate_data) for the last full month of its data, and beside each the
// bare SQLite queries that read the same rows. One line per measure: median
// of the action, median of the bare queries, and their ratio.
#include "common/dialogs.h"
#include "common/workbook.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "sales/item_reports.h"
#include "sales/purchase_workbooks.h"
#include "sales/referral_workbooks.h"
#include "sales/sales_workbooks.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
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
    bench::report(name, action, bare, note, 44);
}

void bare(const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q = db::run(db::File::Data, sql, binds);
    const int columns = q.record().count();
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            (void)q.value(i);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    bench::showOnlyErrors();
    ScriptedResponder *responder = bench::openAppFolder(argc, argv, "bench_sales", &g_runs);
    if (!responder)
        return 2;

    // The last full month of the data (the data ends yesterday).
    const QString lastDay = db::scalar(db::File::Data, "SELECT MAX(BILL_DT) FROM SALES").toString();
    QDate end = db::fromIsoDate(lastDay);
    if (!end.isValid()) {
        QTextStream(stderr) << "bench_sales: no bills in " << argv[1] << "\n";
        return 1;
    }
    QDate from(end.year(), end.month(), 1);
    if (end.addDays(1).month() == end.month() && from.addMonths(-1).isValid() &&
        db::scalar(db::File::Data, "SELECT MIN(BILL_DT) FROM SALES").toString() <= db::isoDate(from.addMonths(-1))) {
        from = from.addMonths(-1);
        end = from.addMonths(1).addDays(-1);
    }
    const QString fromBox = from.toString("dd/MM/yyyy"), toBox = end.toString("dd/MM/yyyy");
    const QVariantList range{db::isoDate(from), db::isoDate(end)};

    QTemporaryDir out;
    wb::setOutputFolder(out.path());
    wb::setOpener([](const QString &) { return true; });
    auto clearOut = [&] {
        for (const QString &f : QDir(out.path()).entryList(QDir::Files))
            QFile::remove(QDir(out.path()).filePath(f));
    };
    const QString lines = "SELECT * FROM SALES WHERE BILL_DT BETWEEN ? AND ?";
    const QString collections = "SELECT * FROM RECEIVE WHERE REC_DT BETWEEN ? AND ?";
    {
        const double action = medianMs([&] {
            sales::BILL_WISE_EXCEL(fromBox, toBox, "");
            clearOut();
        });
        const double bareTime = medianMs([&] {
            bare(lines, range);
            bare(collections, range);
        });
        report("bill-wise sales workbook of a month", action, bareTime);
    }
    {
        const double action = medianMs([&] {
            sales::BILL_ITEM_EXCEL(fromBox, toBox, "", "");
            clearOut();
        });
        const double bareTime = medianMs([&] {
            bare(lines, range);
            bare(collections, range);
        });
        report("bill-and-item sales workbook of a month", action, bareTime);
    }
    {
        const double action = medianMs([&] {
            std::unique_ptr<rpt::Report> rep;
            sales::ITCAL(fromBox, toBox, &rep);
        });
        const double bareTime = medianMs(
            [&] { bare("SELECT ITEM, SUM(QTY), SUM(AMOUNT) FROM SALES WHERE BILL_DT BETWEEN ? AND ? GROUP BY ITEM", range); });
        report("item-wise sale summary of a month", action, bareTime);
    }
    {
        const QString doctor =
            db::scalar(db::File::Data,
                       "SELECT DR_NAME FROM SALES WHERE BILL_DT BETWEEN ? AND ? AND DR_NAME <> 'SELF' "
                       "GROUP BY DR_NAME ORDER BY COUNT(*) DESC LIMIT 1",
                       range)
                .toString();
        const double action = medianMs([&] {
            sales::DR_SALE(fromBox, toBox, doctor, "", 10);
            clearOut();
        });
        const double bareTime = medianMs([&] { bare(lines + " AND DR_NAME = ?", range + QVariantList{doctor}); });
        report("doctor-wise workbook of the busiest doctor", action, bareTime);
    }
    {
        const double action = medianMs([&] {
            sales::PROFIT_AND_LOSS(fromBox, toBox);
            clearOut();
        });
        const double bareTime = medianMs([&] {
            bare("SELECT SUM(AMOUNT) FROM SALES WHERE BILL_DT BETWEEN ? AND ?", range);
            bare("SELECT SUM(AMOUNT) FROM PUR WHERE BILL_DT BETWEEN ? AND ?", range);
        });
        report("profit and loss of a month", action, bareTime);
    }
    if (!responder->messages.isEmpty())
        QTextStream(stderr) << "messages: " << responder->messages.join(" | ") << "\n";
    setDialogResponder(nullptr);
    return 0;
}
