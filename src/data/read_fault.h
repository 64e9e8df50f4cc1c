#pragma once
// What kept a database file from being read, by SQLite's code, and a watch
// over the reads of one piece of work (a screen's load).
#include "data/db.h"

#include <functional>
#include <optional>

namespace db {

// Another counter's lock, a file or folder that cannot be written (a journal
// left by a cut save needs writing before the file reads), the disk, or the
// file itself.
enum class Fault { None, Busy, CannotWrite, Disk, Damaged, Other };
Fault faultOf(int sqliteCode);

// The message for a read of that file that failed for a fault of a kind:
// busy, unwritable and disk faults in the operator's words, the others with
// `fault`.
QString unreadableFile(File f, Fault kind, const QString &fault);
// checkReadable, with what kept the file from reading in `kind`.
bool checkReadable(File f, const QStringList &tables, QString *error, Fault *kind);

// The first failed read of a file's fault (busy, unwritable, disk, damaged)
// met while one lives, on any file; a statement's own fault (no such table)
// is not one. A screen's load runs inside one: a list that could not be
// read is a failure, not an empty list. Once one is met, the statements that
// follow inside it fail at once with it rather than wait again.
class ReadWatch {
public:
    // Shared: a part of the act around it (a screen the act opens), which
    // begins with what the act met and tells it what it meets. Own: a fault
    // met inside is this watch's alone, not told to the watches around it
    // (a read that is tried again), though one the act met already holds
    // inside too. Act: a whole act, which sees nothing of the watches
    // around it (a box's keys inside another act).
    enum Scope { Shared, Own, Act };
    explicit ReadWatch(Scope scope = Shared);
    // An act taken up again (work it put off) with what it met then.
    ReadWatch(Scope scope, Fault kind, const QString &error);
    ~ReadWatch();
    ReadWatch(const ReadWatch &) = delete;
    ReadWatch &operator=(const ReadWatch &) = delete;
    bool failed() const { return m_kind != Fault::None; }
    Fault kind() const { return m_kind; }
    QString error() const { return m_error; }
    // Told by the statements of the data layer.
    static void met(Fault kind, const QString &error);
    static const ReadWatch *current();
    // The fault the act under way met (this watch or one around it, up to
    // the act's own), or null: every statement asks it before it runs.
    static const ReadWatch *ended();

private:
    ReadWatch *m_outer = nullptr;
    Scope m_scope = Shared;
    Fault m_kind = Fault::None;
    QString m_error;
};

// What a failed read of `f` is told as: the file's fault the watch met
// (busy, unwritable, disk, damaged), else the statement's error with the file
// named.
QString readFailure(File f, const ReadWatch &watch, const QString &error);

// The names of the file's tables, read as any statement (none when the read
// failed, with `error` saying why: unread is not "no table").
std::optional<QStringList> tableNames(File f, QString *error);

// A failed statement told as a screen's "ERROR " message (`before` stands
// in front of it): a wait for another counter cancelled or run out, or the
// act's own fault of the file, is told in its own words alone.
QString errorMessage(const QString &error, const QString &before = QStringLiteral("ERROR "));

// What the operator sees while a read waits for another counter: made as
// the wait begins, with the notice to show; each step is told how long the
// read has waited of how long it waits at most, and gives false when the
// operator stops the wait. With none set a wait goes unseen.
using WaitStep = std::function<bool(qint64 waited, qint64 limit)>;
void setWaitShown(std::function<WaitStep(const QString &notice)> show);
// The wait shown with that notice (empty when none is set).
WaitStep waitShownFor(const QString &notice);

// `attempt` (a read, giving the fault it met) tried again in short waits
// while another counter holds the data (Fault::Busy), for as long as a
// statement waits for a lock, the wait shown from the first time it is held
// up (HELD_BY_ANOTHER_COUNTER,
// then `purpose`). Between the tries no statement runs, so the windows
// paint. The watches around are told the last try's fault only. Inside a
// transaction the read is tried once, as any statement. The last fault;
// `stopped`, when given, tells whether CANCEL ended the wait.
Fault tryWhileHeld(const std::function<Fault()> &attempt, const QString &purpose = {}, bool *stopped = nullptr);

// While one lives on the window's thread, the loop turns inside a wait of
// its statement for another counter (db::windowWaiting()); the last one to
// go lets the work put off meanwhile run at the loop's next turn.
class WindowWaitTurns {
public:
    WindowWaitTurns();
    ~WindowWaitTurns();
    WindowWaitTurns(const WindowWaitTurns &) = delete;
    WindowWaitTurns &operator=(const WindowWaitTurns &) = delete;

private:
    bool m_window;
};

// While one lives on the window's thread (a message box open there), work
// put off by `later` waits as in a wait: it runs once the box is closed, at
// the loop's next turn, never inside the box's own loop.
class BoxOpen {
public:
    BoxOpen();
    ~BoxOpen();
    BoxOpen(const BoxOpen &) = delete;
    BoxOpen &operator=(const BoxOpen &) = delete;

private:
    bool m_window;
};

} // namespace db
