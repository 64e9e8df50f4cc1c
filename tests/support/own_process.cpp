/*
 * Lets a test start this same test program again in a child process to run an "act" registered by
 * name. OwnProcessAct objects fill a shared name-to-act map during static initialization. runAct,
 * besideConnection, HeldElsewhere and ActConversation start the child with ACT_OPTION and the
 * act's name; in the child, runActIfAsked (called from main) finds the option in argv, looks the
 * act up and returns its code. The two acts defined here open the SQLite file directly: one runs
 * statements and prints each first column, the other holds BEGIN IMMEDIATE until its input closes
 * or a limit passes.
 */
#include "support/own_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

#include <poll.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Marks a run as an act run: runActIfAsked compares argv[1] with it and takes argv[2] as the act's
// name.
const char *const ACT_OPTION = "--varnolab-act";

QMap<QString, ProcessAct> &acts()
{
    // A function-local static, so OwnProcessAct objects made at namespace scope in any file find
    // the map built, whatever order the files' statics are initialized in.
    static QMap<QString, ProcessAct> registered;
    return registered;
}

// The connection of another program: its own open and close of the file.
int besideAct(const QStringList &args)
{
    // Exit code 2 for bad arguments, as for an unknown act; 1 is kept for database errors.
    if (args.isEmpty())
        return 2;
    sqlite3 *h = nullptr;
    // READWRITE without CREATE: a missing file fails instead of becoming a new empty database. The
    // handle is read for the message and closed even on failure.
    if (sqlite3_open_v2(args[0].toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open: %s\n", sqlite3_errmsg(h));
        sqlite3_close(h);
        return 1;
    }
    // Waits up to 10 s on a lock held by the program under test before a statement fails as busy.
    sqlite3_busy_timeout(h, 10000);
    int code = 0;
    for (const QString &sql : args.mid(1)) {
        sqlite3_stmt *st = nullptr;
        QByteArray first;
        int rc = sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr);
        bool row = false;
        // Each row resets rc to SQLITE_OK so stepping goes on; the loop ends with SQLITE_DONE or
        // an error, and a failed prepare never enters it. Only the first row's first column is
        // kept, e.g. the count of "SELECT COUNT(*) FROM USM".
        while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (!row && sqlite3_column_text(st, 0))
                first = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            row = true;
            rc = SQLITE_OK;
        }
        // A failed statement sets exit code 1 but the later statements still run.
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "%s: %s\n", sql.toUtf8().constData(), sqlite3_errmsg(h));
            code = 1;
        }
        sqlite3_finalize(st);
        // One line per statement even with no row or an error (then empty), so the Nth output line
        // belongs to the Nth statement.
        std::printf("%s\n", first.constData());
    }
    std::fflush(stdout);
    sqlite3_close(h);
    return code;
}

const OwnProcessAct beside("beside-connection", besideAct);

// The connection of another program in the middle of a save: BEGIN
// IMMEDIATE taken, "held" said, kept until its input closes or the limit.
int holdAct(const QStringList &args)
{
    if (args.size() < 2)
        return 2;
    sqlite3 *h = nullptr;
    // BEGIN IMMEDIATE takes the write lock at once, so the program under test cannot begin its own
    // write while it is held.
    if (sqlite3_open_v2(args[0].toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_busy_timeout(h, 10000) != SQLITE_OK
        || sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot hold: %s\n", sqlite3_errmsg(h));
        sqlite3_close(h);
        return 1;
    }
    // Printed only once the lock is taken; HeldElsewhere's constructor waits for this word.
    std::printf("held\n");
    std::fflush(stdout);
    pollfd in{0, POLLIN, 0};
    char byte = 0;
    // Each byte read restarts the wait, so the limit counts from the last input; the loop ends on
    // a quiet limit, a poll error, or end of input when the parent closes its write channel.
    while (::poll(&in, 1, args[1].toInt()) > 0 && ::read(0, &byte, 1) > 0) {
    }
    // Releases the lock without writing anything.
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return 0;
}

const OwnProcessAct hold("hold-immediate", holdAct);

} // namespace

// A second registration under the same name replaces the first.
OwnProcessAct::OwnProcessAct(const char *name, ProcessAct act) { acts().insert(QString::fromLatin1(name), std::move(act)); }

namespace {

// The test program as another user can start it: the build folder may lie
// where only root goes, so a copy in a folder every user may enter, made once.
QString programFor(const ActUser *as)
{
    const QString self = QCoreApplication::applicationFilePath();
    // Without a user, or when not root, the act runs from the executable itself.
    if (!as || ::geteuid() != 0)
        return self;
    // Both statics are made on the first call with a user and last until exit; any failure falls
    // back to the executable itself.
    static QTemporaryDir folder;
    static const QString copy = [&self]() -> QString {
        if (!folder.isValid() || ::chmod(QFile::encodeName(folder.path()).constData(), 0755) != 0)
            return self;
        const QString path = folder.filePath(QFileInfo(self).fileName());
        if (!QFile::copy(self, path) || ::chmod(QFile::encodeName(path).constData(), 0755) != 0)
            return self;
        return path;
    }();
    return copy;
}

// The other program told there is no more to say, and waited for (ended
// when it does not finish).
void endProgram(QProcess &p)
{
    // Closing the child's input gives it end of input, which ends holdAct's wait; after 10 s it is
    // killed, and the second wait reaps it.
    if (p.state() != QProcess::NotRunning) {
        p.closeWriteChannel();
        if (!p.waitForFinished(10000))
            p.kill();
        p.waitForFinished();
    }
}

} // namespace

ActRun runAct(const QString &name, const QStringList &args, const ActUser *as)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QTemporaryDir runtime;   // the user's own, gone with the run
    // For another user: HOME is /tmp, and XDG_RUNTIME_DIR is set only when the fresh folder could
    // be given to that user; the folder is deleted when runAct returns.
    if (as) {
        env.insert("HOME", "/tmp");
        const ActUser user = *as;
        if (runtime.isValid() && ::chown(QFile::encodeName(runtime.path()).constData(), user.uid, user.gid) == 0)
            env.insert("XDG_RUNTIME_DIR", runtime.path());
        if (::geteuid() == 0) {
            // Runs in the child before the program starts; groups, then gid, then uid, since after
            // setuid drops root the others can no longer change. Any failure ends the child with
            // 125, so the act never runs as root instead.
            p.setChildProcessModifier([user] {
                if (::setgroups(user.groups.size(), user.groups.data()) != 0 || ::setgid(user.gid) != 0
                    || ::setuid(user.uid) != 0)
                    ::_exit(125);
            });
        }
    }
    p.setProcessEnvironment(env);
    p.start(programFor(as), QStringList{QString::fromLatin1(ACT_OPTION), name} + args);
    ActRun run;
    // A run over 120 s is killed and returned with exit code -1 and no output.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    // A crash gives -1, the same as not finishing.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.output = QString::fromUtf8(p.readAllStandardOutput());
    run.errors = QString::fromUtf8(p.readAllStandardError());
    return run;
}

ActRun besideConnection(const QString &path, const QStringList &statements)
{
    // The database path is the act's first argument, the statements follow it.
    return runAct(QStringLiteral("beside-connection"), QStringList{path} + statements);
}

struct HeldElsewhere::Process {
    QProcess p;
};

HeldElsewhere::HeldElsewhere(const QString &path, int limitMs) : m_process(std::make_unique<Process>())
{
    QProcess &p = m_process->p;
    p.start(QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(ACT_OPTION), QStringLiteral("hold-immediate"), path, QString::number(limitMs)});
    // Each wait lasts up to 10 s; if the child ends or stays silent that long, held() stays false.
    while (!m_held && p.waitForReadyRead(10000))
        m_held = p.readAllStandardOutput().contains("held");
}

HeldElsewhere::~HeldElsewhere() { release(); }

// Also run by the destructor; a second call finds the process ended and only clears the flag.
void HeldElsewhere::release()
{
    endProgram(m_process->p);
    m_held = false;
}

struct ActConversation::Process {
    QProcess p;
};

ActConversation::ActConversation(const QString &name, const QStringList &args) : m_process(std::make_unique<Process>())
{
    m_process->p.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(ACT_OPTION), name} + args);
    // Only waits for the start; answers are gathered by ask().
    m_process->p.waitForStarted(10000);
}

ActConversation::~ActConversation()
{
    endProgram(m_process->p);
}

// Unfinished lines stay in m_read across calls; whole lines without the "> " mark are dropped.
QString ActConversation::ask(const QString &line, int limitMs)
{
    QProcess &p = m_process->p;
    p.write(line.toUtf8() + '\n');
    p.waitForBytesWritten(limitMs);
    QElapsedTimer t;
    t.start();
    for (;;) {
        m_read += p.readAllStandardOutput();
        int end;
        while ((end = int(m_read.indexOf('\n'))) >= 0) {
            const QByteArray l = m_read.left(end);
            m_read.remove(0, end + 1);
            if (l.startsWith("> "))
                return QString::fromUtf8(l.mid(2));
        }
        if (p.state() == QProcess::NotRunning || t.elapsed() > limitMs)
            return {};
        // At least 1 ms, since a remaining time of zero or less could otherwise reach -1, which
        // means no time limit.
        p.waitForReadyRead(int(std::max<qint64>(1, limitMs - t.elapsed())));
    }
}

int runActIfAsked(int argc, char **argv)
{
    // -1 tells main this is no act run, so it goes on to the tests.
    if (argc < 3 || qstrcmp(argv[1], ACT_OPTION) != 0)
        return -1;
    const auto act = acts().find(QString::fromLocal8Bit(argv[2]));
    if (act == acts().end()) {
        std::fprintf(stderr, "no act %s\n", argv[2]);
        return 2;
    }
    QStringList args;
    for (int i = 3; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return (*act)(args);
}
