// bench_reportlist DIR [RUNS]
// Times the report list's searches on the application folder DIR (made by
// generate_data) beside the search's own statements run bare (every value of
// every row read straight from SQLite, as the sqlite3 shell does): a search by
// patient name (every visit of a common name, its bills and saved reports),
// by reference number (one reference over many days) and by mobile number,
// each from Enter in its box to the screen painted. A long search shows its
// newest rows at once and lists the older days as they are read aside: timed
// are the first rows painted and the whole list listed and painted.
// One line per measure: median of the action, median of the bare statements,
// their ratio, and the median of the longest stretch in which the window did
// not answer (the event loop did not turn) from the key to the end.
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "textreports/report_list.h"
#include "textreports/report_list_data.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTextStream>

#include "bench_timing.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

int g_runs = 15;

// The action and its bare statements run by turns, so that both meet the
// same load of a shared machine; the medians of each.
bench::Pair alternating(const std::function<void()> &action, const std::function<void()> &bareWork,
                        const std::function<void()> &settle = {})
{
    return bench::byTurns(action, bareWork, g_runs, settle);
}

void report(const QString &name, double action, double bare, const QString &note = {})
{
    bench::report(name, action, bare, note, 48);
}

int bare(const QString &sql, const QVariantList &binds) { return bench::stepRows(sql, binds); }

// The search's own statements, read whole as the sqlite3 shell reads them.
int ownStatements(textreports::ListKey key, const QString &text)
{
    return bench::stepStatements(textreports::reportListStatements(key, text));
}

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
    ScriptedResponder *responder = bench::openAppFolder(argc, argv, "bench_reportlist", &g_runs);
    if (!responder)
        return 2;

    // The search's statements for the sqlite3 shell.
    if (qEnvironmentVariableIsSet("VARNOLAB_BENCH_SHELL_SQL")) {
        QTextStream(stdout) << bench::shellText(
            textreports::reportListStatements(textreports::ListKey::Reference, QStringLiteral("5")));
        return 0;
    }

    // The name and mobile number of the newest bill.
    const auto last = readBack::rows(db::File::Data,
                               "SELECT WT_NAME, DMBN FROM SALES WHERE BILL_NO = (SELECT MAX(BILL_NO) FROM SALES)");
    if (last.empty()) {
        QTextStream(stderr) << "bench_reportlist: no bill\n";
        return 1;
    }
    const QString name = db::text(last.front()[0]);
    const QString mobile = db::text(last.front()[1]);

    pv().CUR_USER_TYPE = QStringLiteral("SADM");
    FRMRPL *screen = screens().show<FRMRPL>();
    QCoreApplication::processEvents();

    // From Enter in the key box: the first rows painted (the rest of the
    // listing waits for the event loop's timers), or every row listed and
    // the screen painted after the last of them. Each run starts with the
    // screen idle: what the run before had still to list is listed first,
    // untimed (on the screen it would otherwise run while the key is on its
    // way through the X server).
    int paints = 0;
    const auto listRest = [&] {
        while (screen->moreToList())
            QCoreApplication::processEvents();
        bench::untilPainted(screen);
    };
    auto measure = [&](const QString &label, QLineEdit *box, const QString &text,
                       const std::function<int()> &bareQueries, bool firstRows) {
        box->setText(text);
        bench::focusForKeys(box);
        int rows = 0;
        // The longest stretch in which the window did not answer, from the
        // key to the end of the timed run.
        std::vector<double> still;
        const auto [action, bareTime] = alternating(
            [&] {
                bench::WaitWatch watch;
                bench::pressKey(box, Qt::Key_Return, QStringLiteral("\r"));
                if (firstRows)
                    bench::untilPainted(screen, {}, &paints);
                else
                    bench::untilPainted(screen, [&] { return !screen->moreToList(); }, &paints);
                watch.stop();
                still.push_back(watch.longestStill());
            },
            [&] { rows = bareQueries(); }, listRest);
        const int visits = readBack::scalar(db::File::Data, "SELECT COUNT(DISTINCT BILL_NO) FROM SALES WHERE "
                                                      + QString(box == screen->TXTN     ? "WT_NAME"
                                                                : box == screen->TXTMOB ? "DMBN"
                                                                                        : "DREF")
                                                      + " = ?",
                                      {text})
                               .toInt();
        report(label.arg(visits).arg(screen->MF3->rows() - 1), action, bareTime,
               QStringLiteral("still %1 ms").arg(median(still), 0, 'f', 1));
        if (paints == 0)
            QTextStream(stderr) << "bench_reportlist: nothing painted after " << label << "\n";
        // Whatever a first-rows run left to list is listed before the next.
        listRest();
        Q_UNUSED(rows);
        return action;
    };
    // The key to the whole list against its statements on a connection of
    // their own, opened afresh as a sqlite3 shell (and the read aside) opens
    // one.
    const auto againstAfresh = [&](double action, textreports::ListKey key, const QString &text) {
        const auto statements = textreports::reportListStatements(key, text);
        const double afresh = bench::medianMs([&] { bench::stepStatementsAfresh(statements); }, g_runs);
        report(QStringLiteral("  against its statements on a new connection"), action, afresh);
    };

    // The first rows' own statements: the first day to read (from the index)
    // and the bills of the days from it.
    const auto firstBare = [&](const char *billColumn, const QVariant &billValue, const std::function<int()> &whole) {
        const auto day = readBack::rows(db::File::Data,
                                  QStringLiteral("SELECT BILL_DT FROM SALES WHERE %1 = ? AND BILL_DT IS NOT NULL "
                                                 "ORDER BY BILL_DT DESC LIMIT 1 OFFSET ?")
                                      .arg(QLatin1String(billColumn)),
                                  {billValue, FRMRPL::FIRST_ROWS});
        if (day.empty())
            return whole();
        return bare(QStringLiteral("SELECT DREF, BILL_DT, WT_NAME, ITEM, AMOUNT, USER_NAME, TIME, BILL_NO FROM SALES "
                                   "WHERE %1 = ? AND BILL_DT >= ? ORDER BY BILL_DT DESC, BILL_NO DESC, SL")
                        .arg(QLatin1String(billColumn)),
                    {billValue, db::text(day.front()[0]).left(10)});
    };
    const auto nameBare = [&] { return ownStatements(textreports::ListKey::Name, name); };
    const auto firstRowsBare = [&] { return firstBare("WT_NAME", name, nameBare); };
    measure(QStringLiteral("by name, first rows painted: %1 visits, %2 grid rows"), screen->TXTN, name,
            firstRowsBare, true);
    {
        std::size_t listed = 0;
        const auto [fill, bareTime] = alternating(
            [&] {
                textreports::ListSearch search(textreports::ListKey::Name, name);
                listed = search.next(FRMRPL::FIRST_ROWS).rows.size();
            },
            [&] { firstRowsBare(); });
        report(QStringLiteral("  the first rows alone (no grid): %1 rows").arg(listed), fill, bareTime);
    }
    againstAfresh(measure(QStringLiteral("by name, whole list painted: %1 visits, %2 grid rows"), screen->TXTN, name,
                          nameBare, false),
                  textreports::ListKey::Name, name);
    {
        std::size_t listed = 0;
        const auto [fill, bareTime] = alternating(
            [&] {
                textreports::ListSearch search(textreports::ListKey::Name, name);
                listed = search.next(FRMRPL::FIRST_ROWS).rows.size();
                while (!search.done())
                    listed += search.next(FRMRPL::MORE_ROWS).rows.size();
            },
            [&] { nameBare(); });
        report(QStringLiteral("  every step alone (no grid): %1 rows").arg(listed), fill, bareTime);
    }
    {
        std::size_t listed = 0;
        const auto [fill, bareTime] = alternating(
            [&] { listed = textreports::fillReportList(textreports::ListKey::Name, name).rows.size(); },
            [&] { nameBare(); });
        report(QStringLiteral("  listed in one go (no grid): %1 rows").arg(listed), fill, bareTime);
    }
    // A reference number of many days (references restart each day).
    const QString reference = QStringLiteral("5");
    const auto referenceBare = [&] { return ownStatements(textreports::ListKey::Reference, reference); };
    const auto referenceFirstBare = [&] { return firstBare("DREF", reference, referenceBare); };
    measure(QStringLiteral("by reference, first rows painted: %1 visits, %2 grid rows"), screen->TXTREF, reference,
            referenceFirstBare, true);
    againstAfresh(measure(QStringLiteral("by reference, whole list painted: %1 visits, %2 grid rows"), screen->TXTREF,
                          reference, referenceBare, false),
                  textreports::ListKey::Reference, reference);
    {
        std::size_t listed = 0;
        const auto [fill, bareTime] = alternating(
            [&] {
                textreports::ListSearch search(textreports::ListKey::Reference, reference);
                listed = search.next(FRMRPL::FIRST_ROWS).rows.size();
                while (!search.done())
                    listed += search.next(FRMRPL::MORE_ROWS).rows.size();
            },
            [&] { referenceBare(); });
        report(QStringLiteral("  every reference step alone (no grid): %1 rows").arg(listed), fill, bareTime);
    }
    const auto mobileBare = [&] { return ownStatements(textreports::ListKey::Mobile, mobile); };
    measure(QStringLiteral("by mobile number, painted: %1 visits, %2 grid rows"), screen->TXTMOB, mobile, mobileBare,
            false);
    {
        std::size_t listed = 0;
        const auto [fill, bareTime] = alternating(
            [&] { listed = textreports::fillReportList(textreports::ListKey::Mobile, mobile).rows.size(); },
            [&] { mobileBare(); });
        report(QStringLiteral("  the listing alone (no grid): %1 rows").arg(listed), fill, bareTime);
    }
    if (!responder->messages.isEmpty())
        QTextStream(stderr) << "bench_reportlist: told " << responder->messages.join(" | ") << "\n";
    screen->closeScreen();
    QCoreApplication::processEvents();
    return 0;
}
