#pragma once
// Work a test runs in a process of its own: another program on the data file
// beside this one (SQLite's locks are a process's, so a connection of this
// process never takes itself for the last one on the file), or another
// operator's program (run as a user of its own). The test program is started
// again to run one act registered by name, and ends with the act's code.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include <sys/types.h>

using ProcessAct = std::function<int(const QStringList &args)>;

// Registers `act` under `name`; made at namespace scope in a test file.
struct OwnProcessAct {
    OwnProcessAct(const char *name, ProcessAct act);
};

// The user an act runs as. Only root can start it as another; anyone else
// runs it as themself.
struct ActUser {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;   // its other groups
};

struct ActRun {
    int exitCode = -1;     // -1: it did not run to its end
    QString output;        // what it wrote on its standard output
    QString errors;        // and on its error output
};
ActRun runAct(const QString &name, const QStringList &args, const ActUser *as = nullptr);

// Another program's connection beside this one: opens the database at
// `path`, runs `statements` one by one and closes it, in a process of its
// own. One line of output per statement: the first column of its first row.
ActRun besideConnection(const QString &path, const QStringList &statements);

// Another program in the middle of a save: its connection holds `BEGIN
// IMMEDIATE` on the database at `path` from the construction (held() once
// taken) until release(), or at most `limitMs`, in a process of its own.
class HeldElsewhere {
public:
    HeldElsewhere(const QString &path, int limitMs);
    ~HeldElsewhere();
    HeldElsewhere(const HeldElsewhere &) = delete;
    HeldElsewhere &operator=(const HeldElsewhere &) = delete;
    bool held() const { return m_held; }
    void release();

private:
    struct Process;
    std::unique_ptr<Process> m_process;
    bool m_held = false;
};

// Another program kept running beside this one for a conversation: the act
// `name` started in a process of its own, told one line at a time on its
// input; each answer is the line it writes starting with "> ", given without
// that mark (empty when it ended or did not answer within `limitMs`).
class ActConversation {
public:
    ActConversation(const QString &name, const QStringList &args);
    ~ActConversation();
    ActConversation(const ActConversation &) = delete;
    ActConversation &operator=(const ActConversation &) = delete;
    QString ask(const QString &line, int limitMs = 60000);

private:
    struct Process;
    std::unique_ptr<Process> m_process;
    QByteArray m_read;
};

// Called by main once the application is made: when this run was started
// for an act, runs it and gives its code; else -1.
int runActIfAsked(int argc, char **argv);
