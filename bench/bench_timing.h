#pragma once
// Timing and reporting shared by the benchmark programs.
#include "common/dialogs.h"
#include "data/db.h"
#include "data/row_reader.h"
#include "data/settings.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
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
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

// What a benchmark reads back from the files: a failed read is said.
namespace readBack {

inline QVariant scalar(db::File f, const QString &sql, const QVariantList &binds = {})
{
    QString error;
    QVariant v = db::scalar(f, sql, binds, &error);
    if (!error.isEmpty())
        qWarning("read failed: %s: %s", qPrintable(sql), qPrintable(error));
    return v;
}

inline std::vector<db::Row> rows(db::File f, const QString &sql, const QVariantList &binds = {})
{
    QString error;
    std::vector<db::Row> r = db::rows(f, sql, binds, &error);
    if (!error.isEmpty())
        qWarning("read failed: %s: %s", qPrintable(sql), qPrintable(error));
    return r;
}

inline QSqlQuery run(db::File f, const QString &sql, const QVariantList &binds = {})
{
    QString error;
    QSqlQuery q = db::run(f, sql, binds, &error);
    if (!error.isEmpty())
        qWarning("statement failed: %s: %s", qPrintable(sql), qPrintable(error));
    return q;
}

} // namespace readBack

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
// that disk flushes and the machine's load fall on both alike. `settle`, when
// given, runs untimed before each action (the program left idle, as the
// operator finds it before the key).
inline Pair byTurns(const std::function<void()> &action, const std::function<void()> &bare, int runs,
                    const std::function<void()> &settle = {})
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
            if (settle)
                settle();
            a.push_back(time(action));
        } else {
            if (settle)
                settle();
            a.push_back(time(action));
            b.push_back(time(bare));
        }
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

// ---- on the screen
// With VARNOLAB_BENCH_ON_SCREEN set, under an X server (the xcb platform),
// the operator's key goes through the X server to the window that has the
// input focus, as a keyboard's does (the XTest extension), and "painted"
// waits until the X server has the paints the program sent it. Without it
// the key is sent to the widget inside the program and "painted" ends when
// the program has painted.
namespace screen {

struct X {
    void *display = nullptr;
    int (*keysymToKeycode)(void *, unsigned long) = nullptr;
    int (*flush)(void *) = nullptr;
    int (*fakeKey)(void *, unsigned int, int, unsigned long) = nullptr;
    int (*sync)(void *, int) = nullptr;
    bool ok = false;
};

// The benchmark's own connection to the X server, through which it types.
inline X &x()
{
    static X conn = [] {
        X c;
        void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        void *xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst)
            return c;
        auto open = reinterpret_cast<void *(*)(const char *)>(dlsym(x11, "XOpenDisplay"));
        c.keysymToKeycode = reinterpret_cast<int (*)(void *, unsigned long)>(dlsym(x11, "XKeysymToKeycode"));
        c.flush = reinterpret_cast<int (*)(void *)>(dlsym(x11, "XFlush"));
        c.sync = reinterpret_cast<int (*)(void *, int)>(dlsym(x11, "XSync"));
        c.fakeKey = reinterpret_cast<int (*)(void *, unsigned int, int, unsigned long)>(dlsym(xtst, "XTestFakeKeyEvent"));
        if (open && c.keysymToKeycode && c.flush && c.sync && c.fakeKey)
            c.display = open(nullptr);
        c.ok = c.display != nullptr;
        return c;
    }();
    return conn;
}

inline bool on()
{
    static const bool asked = qEnvironmentVariableIsSet("VARNOLAB_BENCH_ON_SCREEN");
    if (!asked)
        return false;
    static const bool ready = [] {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !x().ok) {
            QTextStream(stderr) << "VARNOLAB_BENCH_ON_SCREEN needs an X server (QT_QPA_PLATFORM=xcb, DISPLAY) "
                                   "and libXtst\n";
            std::exit(2);
        }
        return true;
    }();
    return ready;
}

// The X key symbol of a Qt key.
inline unsigned long keysym(int key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return: return 0xff0d;
    case Qt::Key_Enter: return 0xff8d;
    case Qt::Key_Tab: return 0xff09;
    case Qt::Key_Escape: return 0xff1b;
    case Qt::Key_Backspace: return 0xff08;
    case Qt::Key_Up: return 0xff52;
    case Qt::Key_Down: return 0xff54;
    case Qt::Key_Left: return 0xff51;
    case Qt::Key_Right: return 0xff53;
    default: break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'a' + (key - Qt::Key_A);
    return (unsigned long)key;   // Latin-1: space, digits
}

// Watches for the key's release reaching the program.
class KeyArrival : public QObject {
public:
    explicit KeyArrival(int key) : m_key(key) { QCoreApplication::instance()->installEventFilter(this); }
    ~KeyArrival() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool released = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyRelease && e->spontaneous() && o->isWidgetType()
            && static_cast<QKeyEvent *>(e)->key() == m_key)
            released = true;
        return false;
    }

private:
    int m_key;
};

// `target`'s window active with the focus on `target`, as the operator has it
// before the key.
inline void focus(QWidget *target)
{
    QWidget *window = target->window();
    QElapsedTimer waited;
    waited.start();
    while (!(window->isActiveWindow() && QApplication::focusWidget() == target) && waited.elapsed() < 5000) {
        window->raise();
        window->activateWindow();
        target->setFocus();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (QApplication::focusWidget() != target)
        QTextStream(stderr) << "bench: the focus did not reach " << target->objectName() << "\n";
}

// A round trip to the X server on the program's own connection: everything
// the program sent before it (its paints) has been handled by the server.
inline void roundTrip()
{
    auto *native = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (native && native->display())
        x().sync(native->display(), 0);
}

} // namespace screen

inline bool onScreen() { return screen::on(); }

// Makes `target` the focus of the active window before a key is timed: on
// the screen the window manager is asked and waited for; inside the program
// the focus is set.
inline void focusForKeys(QWidget *target)
{
    if (screen::on())
        screen::focus(target);
    else
        target->setFocus();
}

// The operator's key on `target`: a press and a release, as the keyboard
// gives them, through the application's event filters. On the screen the key
// is typed through the X server to the focused window (see focusForKeys) and
// this returns once its release has reached the program.
inline void pressKey(QWidget *target, int key, const QString &text = {})
{
    if (screen::on()) {
        if (QApplication::focusWidget() != target)
            screen::focus(target);
        screen::X &x = screen::x();
        const unsigned int code = (unsigned int)x.keysymToKeycode(x.display, screen::keysym(key));
        screen::KeyArrival arrival(key);
        x.fakeKey(x.display, code, 1, 0);
        x.fakeKey(x.display, code, 0, 0);
        x.flush(x.display);
        QElapsedTimer waited;
        waited.start();
        QTimer wake;   // the wait looks at the clock even when no event comes
        wake.start(100);
        while (!arrival.released && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (arrival.released)
            return;
        // The window manager kept the key from the window: said, and the key
        // given to the program directly, so the run goes on.
        QTextStream(stderr) << "bench: the key typed through the X server did not reach " << target->objectName()
                            << "; given directly\n";
    }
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
    if (screen::on()) {
        // What the paints sent reaches the server and is handled there
        // (without `done`, timers still wait).
        QCoreApplication::processEvents(done ? QEventLoop::AllEvents : QEventLoop::X11ExcludeTimers);
        QCoreApplication::sendPostedEvents();
        screen::roundTrip();
    }
    if (paints)
        *paints = count.count();
}

// What the operator sees of a wait, from the moment it is made (the key) to
// stop(): when the wait cursor went up (told by cursorUp(), as a program
// that sees the moment tells it; else when the event loop first turned with
// it up), when
// a progress notice (a QProgressDialog) first painted, and the longest
// stretch in which the event loop did not turn (nothing could paint or
// answer). A timer that fires at every turn of the loop does the watching.
class WaitWatch : public QObject {
public:
    WaitWatch()
    {
        current() = this;
        m_clock.start();
        QCoreApplication::instance()->installEventFilter(this);
        m_turn.setInterval(0);
        QObject::connect(&m_turn, &QTimer::timeout, [this] { turned(); });
        m_turn.start();
    }
    ~WaitWatch() override
    {
        current() = nullptr;
        QCoreApplication::instance()->removeEventFilter(this);
    }
    // The cursor went up now.
    static void cursorUp()
    {
        if (WaitWatch *w = current(); w && w->m_end < 0 && w->m_cursorAt < 0)
            w->m_cursorAt = w->now();
    }
    // The end of the wait; the figures are final after it.
    void stop()
    {
        if (m_end >= 0)
            return;
        m_end = now();
        m_turn.stop();
        m_longest = std::max(m_longest, m_end - m_last);
    }
    double end() const { return m_end; }
    double cursorAt() const { return m_cursorAt; }     // -1: never up
    double noticeAt() const { return m_noticeAt; }     // -1: never painted
    double longestStill() const { return m_longest; }
    // The first sign: the cursor or the notice, whichever came first.
    double signAt() const
    {
        if (m_cursorAt < 0)
            return m_noticeAt;
        return m_noticeAt < 0 ? m_cursorAt : std::min(m_cursorAt, m_noticeAt);
    }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (m_end < 0 && m_noticeAt < 0 && e->type() == QEvent::Paint && obj->isWidgetType()
            && static_cast<QWidget *>(obj)->window()->inherits("QProgressDialog"))
            m_noticeAt = now();
        return false;
    }

private:
    static WaitWatch *&current()
    {
        static WaitWatch *watch = nullptr;
        return watch;
    }
    double now() const { return m_clock.nsecsElapsed() / 1e6; }
    void turned()
    {
        const double t = now();
        m_longest = std::max(m_longest, t - m_last);
        m_last = t;
        if (m_cursorAt < 0 && QGuiApplication::overrideCursor()
            && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor)
            m_cursorAt = t;
    }

    QElapsedTimer m_clock;
    QTimer m_turn;
    double m_last = 0;
    double m_longest = 0;
    double m_end = -1;
    double m_cursorAt = -1;
    double m_noticeAt = -1;
};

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
    QString error;
    QSqlQuery q = db::run(db::File::Data, sql, binds, &error);
    if (!error.isEmpty())
        qWarning("read failed: %s: %s", qPrintable(sql), qPrintable(error));
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

// Runs a statement of the program on the data database as the sqlite3 shell
// would: straight from SQLite's statement, every value of every row taken
// (texts as UTF-8 bytes, numbers as numbers), nothing kept. The yardstick of
// an act's statements run bare.
inline int stepRows(const QString &sql, const QVariantList &binds = {})
{
    db::RowReader r(db::File::Data, sql, binds);
    if (!r.ok())
        qWarning("read failed: %s: %s", qPrintable(sql), qPrintable(r.error()));
    int n = 0;
    qint64 sum = 0;
    const int columns = r.columns();
    while (r.next()) {
        ++n;
        for (int c = 0; c < columns; ++c) {
            switch (r.type(c)) {
            case db::RowReader::Type::Null: break;
            case db::RowReader::Type::Whole: sum += r.whole(c); break;
            case db::RowReader::Type::Real: sum += qint64(r.number(c)); break;
            case db::RowReader::Type::Text: sum += r.utf8View(c).size(); break;
            }
        }
    }
    if (!r.ok())
        qWarning("read failed: %s: %s", qPrintable(sql), qPrintable(r.error()));
    static volatile qint64 kept = 0;
    kept = kept + sum;
    return n;
}

// A list of statements run bare so, in one read transaction (as the act
// reads them); the rows they gave.
inline int stepStatements(const std::vector<std::pair<QString, QVariantList>> &statements)
{
    db::ReadTransaction one(db::File::Data);
    int n = 0;
    for (const auto &[sql, binds] : statements)
        n += stepRows(sql, binds);
    return n;
}

// The same on a connection of its own, opened for the run and closed after
// it, as a sqlite3 shell started for them reads them (SQLite's page cache
// empty, the system's warm): the yardstick of work read aside, which opens
// its connection afresh too.
inline int stepStatementsAfresh(const std::vector<std::pair<QString, QVariantList>> &statements)
{
    db::Aside aside;
    int n = 0;
    std::thread reader([&] {
        db::Aside::Within within(aside);
        n = stepStatements(statements);
    });
    reader.join();
    return n;
}

// The statements as the sqlite3 shell takes them, their values written in
// (to time them there: `.timer on`, `.output /dev/null`).
inline QString shellText(const std::vector<std::pair<QString, QVariantList>> &statements)
{
    QString out = QStringLiteral("BEGIN;\n");
    for (const auto &[sql, binds] : statements) {
        QString text;
        int next = 0;
        for (const QChar ch : sql) {
            if (ch != QLatin1Char('?') || next >= binds.size()) {
                text += ch;
                continue;
            }
            const QVariant &v = binds[next++];
            if (v.typeId() == QMetaType::QString)
                text += QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''"))
                        + QLatin1Char('\'');
            else
                text += v.toString();
        }
        out += text + QStringLiteral(";\n");
    }
    return out + QStringLiteral("COMMIT;\n");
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
