#pragma once
// Timing and reporting shared by the benchmark programs.
#include "common/dialogs.h"
#include "data/db.h"
#include "data/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtGlobal>
#include <QString>
#include <QTemporaryDir>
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

struct Pair {
    double action = 0;
    double bare = 0;
};

// Median wall times of `action` and of its bare statements, run by turns so
// that disk flushes and the machine's load fall on both alike.
inline Pair byTurns(const std::function<void()> &action, const std::function<void()> &bare, int runs)
{
    std::vector<double> a, b;
    auto time = [](const std::function<void()> &work) {
        QElapsedTimer t;
        t.start();
        work();
        return t.nsecsElapsed() / 1e6;
    };
    for (int i = 0; i < std::max(1, runs); ++i) {
        if (i % 2) {
            b.push_back(time(bare));
            a.push_back(time(action));
        } else {
            a.push_back(time(action));
            b.push_back(time(bare));
        }
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

// The operator's key on `target`: a press and a release, as the keyboard
// gives them, through the application's event filters.
inline void pressKey(QWidget *target, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

// Counts the paints of a widget and of the widgets inside it.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget *top) : m_top(top) { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()
            && (o == m_top || m_top->isAncestorOf(static_cast<QWidget *>(o))))
            ++m_count;
        return false;
    }

private:
    QWidget *m_top;
    int m_count = 0;
};

// Runs the event loop as the program would until `done()` holds (work left
// to timers included), then until the window has painted what changed: the
// pending update requests are handled, and the paints are counted in
// `paints` when given. Without `done`, only what the key posted runs: timers
// wait.
inline void untilPainted(QWidget *window, const std::function<bool()> &done = {}, int *paints = nullptr)
{
    PaintCount count(window);
    if (done) {
        while (!done())
            QCoreApplication::processEvents();
    }
    QCoreApplication::sendPostedEvents();
    if (paints)
        *paints = count.count();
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

// A copy of the application folder's database files in a temporary folder,
// its RPTSS paths pointed at the copy's own files (they name the original's by
// full path). Removed when the program ends.
inline QString copyOfAppFolder(const QString &folder)
{
    static QTemporaryDir copy(QDir::tempPath() + QStringLiteral("/varnolab-bench-XXXXXX"));
    const QDir from(folder);
    const QDir to(copy.path());
    for (const QString &file : from.entryList({QStringLiteral("*.db")}, QDir::Files)) {
        if (!QFile::copy(from.filePath(file), to.filePath(file))) {
            QTextStream(stderr) << "cannot copy " << from.filePath(file) << " to " << to.path() << "\n";
            return {};
        }
    }
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-copy"));
        c.setDatabaseName(to.filePath(QStringLiteral("VARNODB.db")));
        if (c.open()) {
            QSqlQuery q(c);
            for (const char *column : {"D_DATA_FL", "D_PRINT_FL", "D_BKP_FL"}) {
                q.prepare(QStringLiteral("SELECT %1 FROM RPTSS").arg(QLatin1String(column)));
                if (!q.exec() || !q.next())
                    continue;
                const QFileInfo named(q.value(0).toString());
                if (named.absolutePath() != from.absolutePath())
                    continue;   // a file placed elsewhere on purpose is left as it is
                q.prepare(QStringLiteral("UPDATE RPTSS SET %1 = ?").arg(QLatin1String(column)));
                q.addBindValue(to.filePath(named.fileName()));
                q.exec();
            }
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-copy"));
    return copy.path();
}

enum class Folder { AsIs, Copy };

// Opens the application folder of "PROGRAM DIR [RUNS]" with its settings and
// data file, dialogs answered by the returned script; `runs` takes RUNS when
// given. A program that writes works on a copy of the folder, so the data is
// left as it was found. Null after the usage line when no folder is given.
inline ScriptedResponder *openAppFolder(int argc, char **argv, const char *program, int *runs,
                                        Folder folder = Folder::AsIs)
{
    if (argc < 2) {
        QTextStream(stderr) << "usage: " << program << " DIR [RUNS]\n";
        return nullptr;
    }
    if (argc > 2)
        *runs = std::max(1, QString::fromLocal8Bit(argv[2]).toInt());
    QString dir = QString::fromLocal8Bit(argv[1]);
    if (folder == Folder::Copy) {
        dir = copyOfAppFolder(dir);
        if (dir.isEmpty())
            return nullptr;
    }
    static ScriptedResponder responder;
    setDialogResponder(&responder);
    db::setAppFolder(dir);
    loadSettings();
    db::setDataPath(settings().D_DATA_FL);
    return &responder;
}

} // namespace bench
