// bench_backup DIR [RUNS]
// Times START BACKUP on the application database of DIR (made by
// generate_data), the backup screen up: the copy as the screen runs it (in
// steps, its progress notice shown after the program's usual moment), from
// the start to the progress painted, the longest stretch in which the event
// loop did not turn (nothing could paint), and the whole copy; beside them,
// the bare copy: SQLite's online backup in one step, then the file put on its
// disk (how the copy ran before it went in steps, when nothing painted until
// it was done). Median, bare median and their ratio.
#include "app/backup_restore.h"
#include "common/progress.h"
#include "common/screens.h"
#include "common/file_sync.h"
#include "data/db.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include "bench_timing.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace {

int g_runs = 5;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Run {
    double total = 0;
    double firstPaint = -1;
    double longestStill = 0;
};

Run startBackup(QWidget *screen, const QString &target)
{
    QFile::remove(target);
    bench::WaitWatch watch;
    QString error;
    bool ok = false;
    {
        ProgressRun run(QStringLiteral("TAKING THE BACKUP"), screen);
        ok = backupDatabase(db::appDatabasePath(), target, &error, LOCK_WAIT_MS, run.callback());
    }
    watch.stop();
    Run r;
    r.total = watch.end();
    r.longestStill = watch.longestStill();
    r.firstPaint = watch.noticeAt();
    if (!ok)
        QTextStream(stderr) << "backup failed: " << error << "\n";
    return r;
}

// The copy in one step, and the file on its disk.
double bareCopy(const QString &target)
{
    QFile::remove(target);
    QElapsedTimer clock;
    clock.start();
    sqlite3 *src = nullptr, *dst = nullptr;
    sqlite3_open_v2(db::appDatabasePath().toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(target.toUtf8().constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
    while (b && sqlite3_backup_step(b, -1) == SQLITE_OK) {
    }
    sqlite3_backup_finish(b);
    sqlite3_close(dst);
    sqlite3_close(src);
    syncToDisk(target);
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    bench::showOnlyErrors();
    if (!bench::openAppFolder(argc, argv, "bench_backup", &g_runs))
        return 2;
    db::closeAll();
    // The backup goes beside the folder, on the same disk.
    QTemporaryDir into(QFileInfo(db::appDatabasePath()).absolutePath() + QStringLiteral("/../varnolab-backup-XXXXXX"));
    if (!into.isValid()) {
        QTextStream(stderr) << "cannot make a folder beside " << argv[1] << "\n";
        return 1;
    }
    const QString target = QDir(into.path()).filePath(QStringLiteral("VARNODB.db"));
    FRMBCP *screen = screens().show<FRMBCP>();
    QCoreApplication::processEvents();

    std::vector<double> totals, firsts, stills, bare;
    for (int i = 0; i < g_runs; ++i) {
        if (i % 2)
            bare.push_back(bareCopy(target));
        const Run r = startBackup(screen, target);
        totals.push_back(r.total);
        firsts.push_back(r.firstPaint);
        stills.push_back(r.longestStill);
        if (i % 2 == 0)
            bare.push_back(bareCopy(target));
    }
    const double bareMs = median(bare);
    const QString size = QStringLiteral("%1 MB").arg(QFileInfo(db::appDatabasePath()).size() / 1e6, 0, 'f', 0);
    bench::report(QStringLiteral("START BACKUP, the whole copy"), median(totals), bareMs, size);
    bench::report(QStringLiteral("START BACKUP, to the progress painted"), median(firsts), bareMs,
                  QStringLiteral("bare: nothing painted until the copy was done"));
    bench::report(QStringLiteral("START BACKUP, longest still stretch"), median(stills), bareMs);
    return 0;
}
