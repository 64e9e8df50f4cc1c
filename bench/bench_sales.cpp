// bench_sales DIR [RUNS]
// Times the sale register's reports on the application folder DIR (made by
// generate_data) for the last full month of its data, and beside each the
// bare SQLite queries that read the same rows. One line per measure: median
// of the action, median of the bare queries, and their ratio.
#include "billing/bill_cancelled.h"
#include "billing/bill_money.h"
#include "common/dialogs.h"
#include "common/workbook.h"
#include "data/db.h"
#include "data/row_reader.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "common/flex_grid.h"
#include "common/quick_date.h"
#include "common/screens.h"
#include "dues/bill_dues.h"
#include "sales/item_reports.h"
#include "sales/sale_listing.h"
#include "sales/sale_register.h"
#include "sales/purchase_workbooks.h"
#include "sales/referral_workbooks.h"
#include "sales/sales_workbooks.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench_timing.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Runs for each measure; openAppFolder is handed its address, so the value it leaves there is the
// count that every byTurns call below uses.
int g_runs = 9;


// Every line of this program goes through bench::report with the same fixed last argument, so all
// its lines share one layout.
void report(const QString &name, double action, double bare, const QString &note = {})
{
    bench::report(name, action, bare, note, 44);
}

// The bare side of a measure: every column of every row is fetched and thrown away, so the cost
// counted is SQLite stepping and value reading alone. An empty result skips the loop.
void bare(const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q = readBack::run(db::File::Data, sql, binds);
    // The column count is read once from the record, before stepping, and holds for every row.
    const int columns = q.record().count();
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            (void)q.value(i);
    }
}

// Peak resident memory of the process in MB since the last reset (Linux).
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
// Reads the "VmHWM:" line, given in kB; mid(6) skips the six characters of the label. For example,
// "VmHWM:   204800 kB" trims to "204800 kB", whose first word gives 204800 / 1024 = 200 MB. It
// returns 0 if the file cannot be read or the line is absent.
double peakMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}
// The same reading for "VmRSS:", also six characters long: what the process holds now, not its
// peak.
double residentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The sales workbooks' own statements: the lines in their order, the
// collections by bill and the collections of the range.
void bareWorkbook(const QDate &from, const QDate &to)
{
    sales::LineFilter f;
    f.from = from;
    f.to = to;
    QVariantList binds;
    // linesStatement builds the text and fills binds in step with its placeholders, so the two
    // must be passed on together.
    bare(sales::linesStatement(f, &binds), binds);
    for (const QString &sql : dues::collectedStatements(dues::BillsOf::Lines, false))
        bare(sql, {db::isoDate(from), db::isoDate(to)});
    bare(sales::receiptsStatement(), {db::isoDate(from), db::isoDate(to), billing::CANCELLED_MARK});
}

// The plan of a statement over the range, one line: "SCAN" of a big table
// (SALES, DSALE, PER_DT) or a sort of the whole range is named in it.
void plan(const QString &name, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = readBack::run(db::File::Data, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, binds);
    QStringList steps;
    while (q.next())
        steps << q.value(3).toString();
    QTextStream(stdout) << "plan of " << name << ": " << steps.join(QStringLiteral("; ")) << "\n";
}

} // namespace

int main(int argc, char **argv)
{
    // A platform already set in the environment is kept; otherwise offscreen lets the screens run
    // without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    bench::showOnlyErrors();
    // A null responder means the folder could not be opened, and the exit code is then 2.
    ScriptedResponder *responder = bench::openAppFolder(argc, argv, "bench_sales", &g_runs);
    if (!responder)
        return 2;

    // The last full month of the data (the data ends yesterday).
    const QString lastDay = readBack::scalar(db::File::Data, "SELECT MAX(BILL_DT) FROM SALES").toString();
    // An invalid date, as when no bill's date reads back, ends the run with code 1 before any
    // screen opens.
    QDate end = db::fromIsoDate(lastDay);
    if (!end.isValid()) {
        QTextStream(stderr) << "bench_sales: no bills in " << argv[1] << "\n";
        return 1;
    }
    // A partial last month is swapped for the whole month before it. If the data ends on the 17th,
    // from moves back to the 1st of the previous month and end to that month's last day. The swap
    // happens only if the data reaches back to that 1st; the ISO texts compare in date order as
    // strings. A last day that closes its month keeps that month.
    QDate from(end.year(), end.month(), 1);
    if (end.addDays(1).month() == end.month() && from.addMonths(-1).isValid() &&
        readBack::scalar(db::File::Data, "SELECT MIN(BILL_DT) FROM SALES").toString() <= db::isoDate(from.addMonths(-1))) {
        from = from.addMonths(-1);
        end = from.addMonths(1).addDays(-1);
    }
    // The boxes take dd/MM/yyyy text, while the bare queries bind ISO dates.
    const QString fromBox = from.toString("dd/MM/yyyy"), toBox = end.toString("dd/MM/yyyy");
    const QVariantList range{db::isoDate(from), db::isoDate(end)};

    // The sale register's acts ask the role its door opens for: they run as
    // a laboratory's user of that role (stored for the run, removed after).
    db::exec(db::File::App, "DELETE FROM USM WHERE USER_NAME = 'BENCH_SADM'");
    db::exec(db::File::App, "INSERT INTO USM (USER_NAME, PASS, P_TYPE) VALUES ('BENCH_SADM', '', 'SADM')");
    pv().CUR_USER_NAME = QStringLiteral("BENCH_SADM");
    pv().CUR_USER_TYPE = QStringLiteral("SADM");
    // The destructor removes the user on every return from main after this point, including the
    // failed-run return. The earlier returns happen before the user is stored.
    struct UserRemoved {
        ~UserRemoved() { db::exec(db::File::App, "DELETE FROM USM WHERE USER_NAME = 'BENCH_SADM'"); }
    } userRemoved;
    // A line whose act did not do its work gives no figure: the run fails.
    bool failed = false;
    // Returns ok. On failure it prints what the responder was told and sets failed, which makes
    // the exit code 1; callers then skip that line's report.
    const auto worked = [&](const QString &name, bool ok) {
        if (ok)
            return true;
        QTextStream(stderr) << "bench_sales: " << name << ": the act did not do its work"
                            << (responder->messages.isEmpty() ? QString()
                                                              : QStringLiteral(" (it said: %1)")
                                                                    .arg(responder->messages.join(" | ")))
                            << "\n";
        failed = true;
        return false;
    };

    {
        // The plans of the listing's and the workbooks' statements over a year.
        const QDate a = db::fromIsoDate(lastDay).addYears(-1).addDays(1), b = db::fromIsoDate(lastDay);
        const QVariantList yearRange{db::isoDate(a), db::isoDate(b)};
        QVariantList binds;
        plan("the listing", sales::listingStatement(a, b, std::nullopt, &binds), binds);
        plan("the listing of a doctor", sales::listingStatement(a, b, sales::doctorMatch("SELF"), &binds), binds);
        sales::LineFilter f;
        f.from = a;
        f.to = b;
        f.order = sales::LineFilter::ByBill;
        plan("the workbooks' lines", sales::linesStatement(f, &binds), binds);
        int i = 0;
        // The collection statements are numbered 1, 2, … in the order collectedStatements gives
        // them.
        for (const QString &sql : dues::collectedStatements(dues::BillsOf::Lines, false))
            plan(QStringLiteral("the collections by bill (%1)").arg(++i), sql, yearRange);
        plan("the collections of the range", sales::receiptsStatement(),
             yearRange + QVariantList{billing::CANCELLED_MARK});
        plan("the stored nets", billing::storedNetsStatement(), yearRange);
    }

    // Workbooks are written into this temporary folder, which is removed when out leaves scope.
    // The opener stub reports success without launching anything.
    QTemporaryDir out;
    wb::setOutputFolder(out.path());
    wb::setOpener([](const QString &) { return true; });
    // Deletes the written files after each press so they do not pile up over the runs. It is
    // called inside the timed actions, so the deletion is part of their time.
    auto clearOut = [&] {
        for (const QString &f : QDir(out.path()).entryList(QDir::Files))
            QFile::remove(QDir(out.path()).filePath(f));
    };
    // The plain range read of SALES; the doctor measure appends " AND DR_NAME = ?" and binds the
    // doctor after the range.
    const QString lines = "SELECT * FROM SALES WHERE BILL_DT BETWEEN ? AND ?";
    // A year: the last 365 days of the data.
    const QDate yearFrom = db::fromIsoDate(lastDay).addYears(-1).addDays(1), yearTo = db::fromIsoDate(lastDay);
    const QString yearFromBox = yearFrom.toString("dd/MM/yyyy"), yearToBox = yearTo.toString("dd/MM/yyyy");
    {
        FRMSLR *screen = screens().show<FRMSLR>();
        QCoreApplication::processEvents();
        screen->TXTDT1->setText(yearFromBox);
        screen->TXTDT2->setText(yearToBox);
        // Resident memory is taken before the reset, so the reported peak covers only the timed
        // runs.
        const double before = residentMb();
        resetPeak();
        // The listing's statement stepped through, every value read as the
        // listing reads it (texts in place), nothing kept; by turns with the
        // listing.
        const bench::Pair pair = bench::byTurns(
            [&] {
                // The listing starts from Return in TXTDT2 with the focus there, as at the
                // keyboard, and each timed run ends when the screen has painted.
                screen->TXTDT2->setFocus();
                bench::pressKey(screen->TXTDT2, Qt::Key_Return, QStringLiteral("\r"));
                bench::untilPainted(screen);
            },
            [&] {
            // Columns 0, 1, 2, 4 and 8 are read as text views and the rest as numbers, mirroring
            // the listing's reads without keeping any row.
            QVariantList listingBinds;
            const QString listing = sales::listingStatement(yearFrom, yearTo, std::nullopt, &listingBinds);
            db::RowReader q(db::File::Data, listing, listingBinds);
            double sum = 0;
            qsizetype chars = 0;
            while (q.next()) {
                for (int c : {0, 1, 2, 4, 8})
                    chars += q.textView(c).size();
                sum += double(q.whole(3)) + q.number(5) + q.number(6) + q.number(7) + q.number(9);
            }
            if (sum < 0 || chars < 0)
                QTextStream(stderr) << "";
            },
            g_runs);
        const double peak = peakMb();
        const double held = residentMb();
        // A non-empty cell (3,1) with no message said counts as a filled listing; otherwise the
        // run is marked failed and no figure is printed.
        if (worked("sale register, a year's listing",
                   !screen->MF3->textMatrix(3, 1).isEmpty() && responder->messages.isEmpty()))
        report("sale register, a year's listing: Enter in TXTDT2, painted", pair.action, pair.bare,
               QStringLiteral("%1 grid rows; memory %2 MB before, peak %3 MB, %4 MB held")
                   .arg(screen->MF3->rows())
                   .arg(before, 0, 'f', 0)
                   .arg(peak, 0, 'f', 0)
                   .arg(held, 0, 'f', 0));
        screen->closeScreen();
        QCoreApplication::processEvents();
    }
    // From the key on BILL WISE IN EXCEL to the file handed to the
    // spreadsheet program.
    auto workbook = [&](const QString &name, const QDate &a, const QDate &b,
                        QPushButton *FRMSLR::*button = &FRMSLR::Command5) {
        // Each workbook gets a fresh screen with the user, invoice and sales-person boxes cleared,
        // so only the two dates select its bills. The button is a member pointer that defaults to
        // Command5.
        FRMSLR *screen = screens().show<FRMSLR>();
        QCoreApplication::processEvents();
        screen->TXTDT1->setText(a.toString("dd/MM/yyyy"));
        screen->TXTDT2->setText(b.toString("dd/MM/yyyy"));
        screen->TXTUSER->clear();
        screen->TXTINV->clear();
        screen->TXT_SALES_PER->clear();
        bench::focusForKeys(screen->*button);
        int opened = 0, pressed = 0;
        // This opener counts the hand-offs of this workbook; the plain stub is put back after the
        // report.
        wb::setOpener([&](const QString &) {
            ++opened;
            return true;
        });
        // Clearing the responder makes messages hold only this workbook's presses.
        responder->clear();
        const double before = residentMb();
        resetPeak();
        const bench::Pair pair = bench::byTurns(
            [&] {
                ++pressed;
                bench::pressKey(screen->*button, Qt::Key_Space, QStringLiteral(" "));
                clearOut();
            },
            [&] { bareWorkbook(a, b); }, g_runs);
        const double peak = peakMb();
        // Every press wrote its workbook and said only where.
        const bool everyOne = opened == pressed && responder->messages.size() == pressed
                              && std::all_of(responder->messages.begin(), responder->messages.end(),
                                             [](const QString &m) { return m.startsWith("THE WORKBOOK WAS SAVED AS "); });
        if (worked(name, everyOne))
        report(name, pair.action, pair.bare,
               QStringLiteral("memory %1 MB before, peak %2 MB").arg(before, 0, 'f', 0).arg(peak, 0, 'f', 0));
        wb::setOpener([](const QString &) { return true; });
        screen->closeScreen();
        QCoreApplication::processEvents();
    };
    workbook("bill-wise workbook, a month: key to file", from, end);
    workbook("bill-wise workbook, a year: key to file", yearFrom, yearTo);
    workbook("bill-and-item workbook, a year: key to file", yearFrom, yearTo, &FRMSLR::CMD_BL_IT);
    {
        bool ok = true;
        const bench::Pair pair = bench::byTurns(
            [&] {
                // The call comes before && so it runs on every turn, while ok stays false once any
                // turn fails.
                ok = sales::BILL_ITEM_EXCEL(fromBox, toBox, "", "") && ok;
                clearOut();
            },
            [&] { bareWorkbook(from, end); }, g_runs);
        if (worked("bill-and-item workbook, a month", ok))
            report("bill-and-item workbook, a month", pair.action, pair.bare);
    }
    {
        bool ok = true;
        const bench::Pair pair = bench::byTurns(
            [&] {
                std::unique_ptr<rpt::Report> rep;
                // ITCAL hands its report back through rep; a null rep counts as failure.
                sales::ITCAL(fromBox, toBox, &rep);
                ok = rep != nullptr && ok;
            },
            [&] { bare("SELECT ITEM, SUM(QTY), SUM(AMOUNT) FROM SALES WHERE BILL_DT BETWEEN ? AND ? GROUP BY ITEM", range); },
            g_runs);
        if (worked("item-wise sale summary of a month", ok))
            report("item-wise sale summary of a month", pair.action, pair.bare);
    }
    {
        // The doctor other than SELF with the most lines in the month.
        const QString doctor =
            readBack::scalar(db::File::Data,
                       "SELECT DR_NAME FROM SALES WHERE BILL_DT BETWEEN ? AND ? AND DR_NAME <> 'SELF' "
                       "GROUP BY DR_NAME ORDER BY COUNT(*) DESC LIMIT 1",
                       range)
                .toString();
        bool ok = true;
        const bench::Pair pair = bench::byTurns(
            [&] {
                ok = sales::DR_SALE(fromBox, toBox, doctor, "", 10) && ok;
                clearOut();
            },
            [&] { bare(lines + " AND DR_NAME = ?", range + QVariantList{doctor}); }, g_runs);
        if (worked("doctor-wise workbook of the busiest doctor", ok))
            report("doctor-wise workbook of the busiest doctor", pair.action, pair.bare);
    }
    {
        // SELF over a year: the most bills one doctor's workbook lists.
        sales::LineFilter f;
        f.from = yearFrom;
        f.to = yearTo;
        f.doctor = sales::doctorMatch(QStringLiteral("SELF"));
        QVariantList binds;
        // The statement and its binds are built once, outside the timing; the bare side also times
        // fetching the referral details.
        const QString statement = sales::linesStatement(f, &binds);
        const double before = residentMb();
        resetPeak();
        bool ok = true;
        const bench::Pair pair = bench::byTurns(
            [&] {
                ok = sales::DR_SALE(yearFromBox, yearToBox, QStringLiteral("SELF"), "", 10) && ok;
                clearOut();
            },
            [&] {
                bare(statement, binds);
                QHash<qlonglong, std::pair<QString, QString>> details;
                sales::fetchReferralDetails(f, details, nullptr);
            },
            g_runs);
        if (worked("doctor-wise workbook of SELF, a year", ok))
        report("doctor-wise workbook of SELF, a year", pair.action, pair.bare,
               QStringLiteral("memory %1 MB before, peak %2 MB").arg(before, 0, 'f', 0).arg(peakMb(), 0, 'f', 0));
    }
    {
        bool ok = true;
        const bench::Pair pair = bench::byTurns(
            [&] {
                ok = sales::PROFIT_AND_LOSS(fromBox, toBox) && ok;
                clearOut();
            },
            [&] {
                bare("SELECT SUM(AMOUNT) FROM SALES WHERE BILL_DT BETWEEN ? AND ?", range);
                bare("SELECT SUM(AMOUNT) FROM PUR WHERE BILL_DT BETWEEN ? AND ?", range);
            },
            g_runs);
        if (worked("profit and loss of a month", ok))
            report("profit and loss of a month", pair.action, pair.bare);
    }
    // Messages left over from the measures after the last workbook are printed to stderr.
    if (!responder->messages.isEmpty())
        QTextStream(stderr) << "messages: " << responder->messages.join(" | ") << "\n";
    setDialogResponder(nullptr);
    // Any line that gave no figure makes the whole run exit with 1.
    return failed ? 1 : 0;
}
