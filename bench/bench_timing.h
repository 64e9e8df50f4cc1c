#pragma once
// Timing and reporting shared by the benchmark programs.
#include "common/dialogs.h"
#include "data/db.h"
#include "data/settings.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QtGlobal>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

// Median wall time of `runs` runs of `work`, in milliseconds.
inline double medianMs(const std::function<void()> &work, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < std::max(1, runs); ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One line: the action's time beside its bare statement's, and their ratio.
inline void report(const QString &name, double action, double bare, const QString &note = {}, int width = 44)
{
    QTextStream out(stdout);
    out << qSetFieldWidth(width) << Qt::left << name << qSetFieldWidth(0)
        << QStringLiteral("%1 ms   bare %2 ms   x%3%4\n")
               .arg(action, 9, 'f', 3)
               .arg(bare, 9, 'f', 3)
               .arg(bare > 0 ? action / bare : 0, 6, 'f', 1)
               .arg(note.isEmpty() ? QString() : QStringLiteral("   ") + note);
    out.flush();
}

// Runs a bare statement on the data database and reads every row it gives.
inline int countRows(const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q = db::run(db::File::Data, sql, binds);
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

// Only errors reach the terminal; warnings would mix with the figures.
inline void showOnlyErrors()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtWarningMsg && type != QtInfoMsg && type != QtDebugMsg)
            QTextStream(stderr) << text << "\n";
    });
}

// Opens the application folder of "PROGRAM DIR [RUNS]" with its settings and
// data file, dialogs answered by the returned script; `runs` takes RUNS when
// given. Null after the usage line when no folder is given.
inline ScriptedResponder *openAppFolder(int argc, char **argv, const char *program, int *runs)
{
    if (argc < 2) {
        QTextStream(stderr) << "usage: " << program << " DIR [RUNS]\n";
        return nullptr;
    }
    if (argc > 2)
        *runs = std::max(1, QString::fromLocal8Bit(argv[2]).toInt());
    static ScriptedResponder responder;
    setDialogResponder(&responder);
    db::setAppFolder(QString::fromLocal8Bit(argv[1]));
    loadSettings();
    db::setDataPath(settings().D_DATA_FL);
    return &responder;
}

} // namespace bench
