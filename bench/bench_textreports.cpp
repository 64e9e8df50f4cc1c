// bench_textreports DIR [RUNS]
// Times the descriptive and the histopathology screen opened, as the
// launcher opens them beside REPORT, on the visit handed over: one whose
// bill carries the test (FNAC, which every folder's catalogue holds and the
// generated bills carry), the same with a report of it saved today, one
// whose bill does not carry it, and one whose reference never carried it on
// any day. The same openings on a
// new folder the program makes beside DIR, with one visit of each kind
// billed there, are the yardstick. One line per measure: median of the
// opening (from the launcher's call to the screen painted), median of the
// screen's own statements run bare, their ratio; then the opening on DIR
// against the same on the new folder. The plans of the visit's look-ups
// follow, one line each.
#include "app/main_window.h"
#include "common/dialogs.h"
#include "common/screens.h"
#include "data/app_folder.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "textreports/descriptive_report.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"
#include "textreports/open_report_screen.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench_program.h"
#include "bench_timing.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

int g_runs = 15;
const QString TEST = QStringLiteral("FNAC");

void report(const QString &name, double action, double bare, const QString &note = {})
{
    bench::report(name, action, bare, note, 60);
}

void bare(const QString &sql, const QVariantList &binds = {}) { bench::countRows(sql, binds); }

struct HandedVisit {
    QString ref;
    QDate day;
};

// The newest day's visit whose bill carries test `code` (or, with `carries`
// false, one whose bill does not).
HandedVisit newestVisit(qint64 code, bool carries)
{
    QString error;
    const auto rows = db::rows(db::File::Data,
                               QStringLiteral("SELECT DREF, BILL_DT FROM SALES WHERE BILL_DT = "
                                              "(SELECT MAX(BILL_DT) FROM SALES WHERE T_CODE = ?) "
                                              "GROUP BY BILL_NO HAVING SUM(T_CODE = ?) %1 0 "
                                              "ORDER BY BILL_NO DESC LIMIT 1")
                                   .arg(carries ? QStringLiteral(">") : QStringLiteral("=")),
                               {code, code}, &error);
    if (!error.isEmpty())
        QTextStream(stderr) << "bench_textreports: " << error << "\n";
    if (rows.empty())
        return {};
    return {db::text(rows.front()[0]), db::fromIsoDate(db::text(rows.front()[1]))};
}

// A visit whose reference never carried test `code` on any day (a
// reference used on few days).
HandedVisit visitOfAReferenceNeverBilled(qint64 code)
{
    QString error;
    const auto rows = db::rows(db::File::Data,
                               QStringLiteral("SELECT MAX(DREF), MAX(BILL_DT) FROM SALES GROUP BY CAST(DREF AS INTEGER) + 0 "
                                              "HAVING SUM(T_CODE = ?) = 0 ORDER BY COUNT(*) DESC LIMIT 1"),
                               {code}, &error);
    if (!error.isEmpty())
        QTextStream(stderr) << "bench_textreports: " << error << "\n";
    if (rows.empty())
        return {};
    return {db::text(rows.front()[0]), db::fromIsoDate(db::text(rows.front()[1]))};
}

qint64 testCode()
{
    return readBack::scalar(db::File::Data, QStringLiteral("SELECT T_CODE FROM TNMK WHERE TEST_NAME = ?"), {TEST})
        .toLongLong();
}

// The screens' own statements as they open on the visit: the test's row and
// lines, the doctors, the signatories, the print file, the visit's bill line
// on its day and its saved report.
void openingStatements(const HandedVisit &v, qint64 code, const char *savedTable)
{
    const QString today = db::isoDate(QDate::currentDate());
    bare(QStringLiteral("SELECT T_CODE, DV, PV FROM TNMK WHERE TEST_NAME = ? LIMIT 1"), {TEST});
    bare(QStringLiteral("SELECT DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, F_TYPE, S_TYPE FROM TSDT "
                        "WHERE TEST_NAME = ? ORDER BY T_CODE"),
         {TEST});
    bare(QStringLiteral("SELECT DR_NAME FROM DNMK ORDER BY DR_NAME"));
    bare(QStringLiteral("SELECT FIELD1, FIELD2, FIELD3, FIELD4 FROM DOCTOR1"));
    bare(QStringLiteral("SELECT FIELD1, FIELD2, FIELD3, FIELD4 FROM DOCTOR2"));
    bare(QStringLiteral("SELECT D_PRINT_FL FROM RPTSS"));
    bare(textreports::billLineByReferenceSql(), {v.ref.toLongLong(), code, today});
    bare(QStringLiteral("SELECT * FROM %1 WHERE REF_NO = ? AND PAD = ? AND REC_DT = ? ORDER BY S_CODE")
             .arg(QLatin1String(savedTable)),
         {v.ref.toLongLong(), TEST, today});
}

// From the launcher's call (the visit handed over) to the screen painted;
// then the screen is closed.
template <class S> double openOn(const HandedVisit &v)
{
    ProcessValues &p = pv();
    p.CUR_TEST_NAME = TEST;
    p.PICK_REF_NO = v.ref;
    p.PICK_REF_DT = v.day;
    p.FROM_RPT_LIST = false;
    p.RDT_PREFILL = true;
    QElapsedTimer t;
    t.start();
    if (textreports::openOnHandOver<S>() != textreports::Opened::Afresh)
        qFatal("the screen did not open");
    bench::untilPainted(mainWindow());
    const double ms = t.nsecsElapsed() / 1e6;
    if (S *s = screens().find<S>())
        s->closeScreen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return ms;
}

// The times of one opening, sample by sample: the opening and its bare
// statements, run by turns.
struct Opening {
    std::vector<double> action, bare;
    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

template <class S> void measure(Opening &o, const HandedVisit &v, qint64 code, const char *savedTable, int runs)
{
    if (v.ref.isEmpty())
        return;   // the folder has no such visit (a tiny one): the line is left out
    (void)openOn<S>(v);   // the screen met once before the clock, as the operator has it
    for (int i = 0; i < runs; ++i) {
        const bench::Pair pair =
            bench::byTurns([&] { (void)openOn<S>(v); }, [&] { openingStatements(v, code, savedTable); }, 1);
        o.action.push_back(pair.action);
        o.bare.push_back(pair.bare);
    }
}

// The openings: each screen on a visit with the test, the same with a report
// of it saved today, a visit without it, and one whose reference never
// carried it.
struct Openings {
    Opening descWith, descSaved, descWithout, descNever, histWith, histSaved, histWithout, histNever;
};

// A report of the test saved today for visit `v` on both screens, written
// inside a transaction the caller rolls back: the folder is left as it was
// found.
bool saveReportsFor(const HandedVisit &v)
{
    const QString today = db::isoDate(QDate::currentDate());
    QString error;
    bool ok = db::exec(db::File::Data, QStringLiteral("BEGIN IMMEDIATE"), {}, &error);
    for (int line = 1; ok && line <= 12; ++line)
        ok = db::exec(db::File::Data,
                      QStringLiteral("INSERT INTO PERG_DT (REF_NO, REC_DT, P_NAME, SPECI, INV, DR_NAME, TEST_V, "
                                     "S_CODE, PAD, DR_PICK, TEST_NAME, AGE, S_NAME, L_AGE, S_TYPE) "
                                     "VALUES (?, ?, 'PATIENT', 'NECK', 'FNAC', 'SELF', ?, ?, ?, 'SELF', ?, '45', "
                                     "'Mrs. ', 'Yrs./F', '')"),
                      {v.ref.toLongLong(), today, QStringLiteral("Finding %1").arg(line), line, TEST,
                       QStringLiteral("LINE %1").arg(line)},
                      &error)
             && (line > 6
                 || db::exec(db::File::Data,
                             QStringLiteral("INSERT INTO PERH_DT (REF_NO, REC_DT, P_NAME, SPECI, INV, DR_NAME, TEST_V, "
                                            "S_CODE, PAD, L_AGE) VALUES (?, ?, 'PATIENT', 'NECK', 'FNAC', 'SELF', ?, "
                                            "?, ?, '45 Yrs./F')"),
                             {v.ref.toLongLong(), today, QStringLiteral("Finding %1").arg(line), line, TEST},
                             &error));
    if (!ok)
        QTextStream(stderr) << "bench_textreports: " << error << "\n";
    return ok;
}

void measureAll(Openings &o, const HandedVisit &with, const HandedVisit &without, const HandedVisit &never,
                qint64 code, int runs)
{
    measure<FRMGN>(o.descWith, with, code, "PERG_DT", runs);
    measure<FRMGN>(o.descWithout, without, code, "PERG_DT", runs);
    measure<FRMGN>(o.descNever, never, code, "PERG_DT", runs);
    measure<FRMHIST>(o.histWith, with, code, "PERH_DT", runs);
    measure<FRMHIST>(o.histWithout, without, code, "PERH_DT", runs);
    measure<FRMHIST>(o.histNever, never, code, "PERH_DT", runs);
    if (!with.ref.isEmpty() && saveReportsFor(with)) {
        measure<FRMGN>(o.descSaved, with, code, "PERG_DT", runs);
        measure<FRMHIST>(o.histSaved, with, code, "PERH_DT", runs);
    }
    db::exec(db::File::Data, QStringLiteral("ROLLBACK"));
}

void useFolder(const QString &dir)
{
    db::closeAll();
    db::setAppFolder(dir);
    loadSettings();
    db::setDataPath(settings().D_DATA_FL);
}

// A new folder with one visit billed FNAC (reference 1) and one billed
// HAEMOGLOBIN only (reference 2), today.
bool makeNewFolder(const QString &dir)
{
    QString error;
    if (!initApplicationFolder(dir, QStringLiteral("bench-password"), {}, &error)) {
        QTextStream(stderr) << "bench_textreports: " << error << "\n";
        return false;
    }
    useFolder(dir);
    const QString today = db::isoDate(QDate::currentDate());
    const struct {
        qint64 billNo;
        const char *ref, *test, *name;
    } bills[] = {{1, "1", "FNAC", "ASHA NAIR"}, {2, "2", "HAEMOGLOBIN", "LEELA MENON"}};
    for (const auto &b : bills) {
        if (!db::exec(db::File::Data,
                      QStringLiteral("INSERT INTO SALES (BILL_NO, BILL_DT, DREF, T_CODE, WT_NAME, AGE, SEX, DR_NAME, "
                                     "ITEM, SL) SELECT ?, ?, ?, T_CODE, ?, '45', 'Yrs./F', 'SELF', TEST_NAME, 1 "
                                     "FROM TNMK WHERE TEST_NAME = ?"),
                      {b.billNo, today, QString::fromLatin1(b.ref), QString::fromLatin1(b.name),
                       QString::fromLatin1(b.test)},
                      &error)
            || !db::exec(db::File::Data,
                         QStringLiteral("INSERT INTO DSALE (BILL_NO, BILL_DT, DREF, NAME) VALUES (?, ?, ?, ?)"),
                         {b.billNo, today, QString::fromLatin1(b.ref), QString::fromLatin1(b.name)}, &error)) {
            QTextStream(stderr) << "bench_textreports: " << error << "\n";
            return false;
        }
    }
    return true;
}

// The plan SQLite gives a statement, its steps joined.
QString planOf(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = readBack::run(db::File::Data, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, binds);
    QStringList steps;
    while (q.next())
        steps << q.value(3).toString();
    return steps.join(QStringLiteral("; "));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    bench::showOnlyErrors();
    if (!bench::openAppFolder(argc, argv, "bench_textreports", &g_runs))
        return 2;
    const QString dir = db::appFolder();

    const qint64 code = testCode();
    const HandedVisit with = newestVisit(code, true);
    const HandedVisit without = newestVisit(code, false);
    const HandedVisit never = visitOfAReferenceNeverBilled(code);
    if (code <= 0) {
        QTextStream(stderr) << "bench_textreports: the catalogue has no " << TEST << "\n";
        return 1;
    }
    if (with.ref.isEmpty() || without.ref.isEmpty() || never.ref.isEmpty())
        QTextStream(stderr) << "bench_textreports: a kind of visit is missing here; its lines are left out\n";

    bench::openMainWindowAsTheProgramDoes();

    // The plans of the look-ups on this folder: a visit's line by reference,
    // test and reporting date, and the bill of the visit on the screen found
    // again by its identity.
    const QString today = db::isoDate(QDate::currentDate());
    const QString linePlan = planOf(textreports::billLineByReferenceSql(), {never.ref.toLongLong(), code, today});
    const QString againPlan = planOf(textreports::billLineOfBillSql(), {qint64(1), code, with.ref.toLongLong()});
    // A reference typed that no bill of the test carries, looked up alone.
    const double typedNone = bench::medianMs(
        [&] { bare(textreports::billLineByReferenceSql(), {qint64(999999), code, today}); }, g_runs);

    // The folder and the new one by turns, half the runs each time, so that
    // caches warmed by the one serve the other alike.
    QTemporaryDir fresh(QDir::tempPath() + QStringLiteral("/varnolab-bench-new-XXXXXX"));
    if (!fresh.isValid() || !makeNewFolder(fresh.path()))
        return 1;
    const qint64 freshCode = testCode();
    const HandedVisit freshWith{QStringLiteral("1"), QDate::currentDate()};
    const HandedVisit freshWithout{QStringLiteral("2"), QDate::currentDate()};
    Openings here, there;
    const int half = std::max(1, (g_runs + 1) / 2);
    for (int round = 0; round < 2; ++round) {
        useFolder(dir);
        measureAll(here, with, without, never, code, half);
        useFolder(fresh.path());
        measureAll(there, freshWith, freshWithout, freshWithout, freshCode, half);
    }
    useFolder(dir);

    const struct {
        const char *name;
        Opening Openings::*which;
    } lines[] = {
        {"descriptive screen on a handed visit with the test", &Openings::descWith},
        {"descriptive screen on it with a report saved today", &Openings::descSaved},
        {"descriptive screen on a handed visit without the test", &Openings::descWithout},
        {"descriptive screen, its reference never billed the test", &Openings::descNever},
        {"histopathology screen on a handed visit with the test", &Openings::histWith},
        {"histopathology screen on it with a report saved today", &Openings::histSaved},
        {"histopathology screen on a handed visit without the test", &Openings::histWithout},
        {"histopathology screen, its reference never billed the test", &Openings::histNever},
    };
    for (const auto &l : lines) {
        const Opening &a = here.*l.which;
        const Opening &b = there.*l.which;
        if (a.action.empty() || b.action.empty())
            continue;
        const double onDir = Opening::median(a.action);
        const double onNew = Opening::median(b.action);
        report(QString::fromLatin1(l.name), onDir, Opening::median(a.bare));
        report(QStringLiteral("  the same on a new folder"), onNew, Opening::median(b.bare));
        report(QStringLiteral("  this folder against a new folder"), onDir, onNew);
    }
    report(QStringLiteral("a typed reference no bill of the test carries, look-up"), typedNone, typedNone);
    QTextStream out(stdout);
    out << "plan of a visit's line by reference, test and date: " << linePlan << "\n";
    out << "plan of the visit on the screen found again: " << againPlan << "\n";
    return 0;
}
