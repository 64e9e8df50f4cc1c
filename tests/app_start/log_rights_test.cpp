// Every operator who may write the data file may write its log, and what the
// start says about writing is what a save will meet. Each program runs in a
// process of its own, as an operator of its own where the tests run as root
// (the rights do not bind root).
#include "app/startup.h"
#include "common/dialogs.h"
#include "common/screens.h"
#include "data/app_folder.h"
#include "data/db.h"
#include "data/log_files.h"
#include "settings/installation.h"
#include "support/fixture.h"
#include "support/own_process.h"
#include "support/program_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString PASSWORD = QStringLiteral("secret");

// The program started on the folder `args[0]` as an operator starts it, then
// a bill saved under the reference `args[1]`: a line per message of the
// start ("SAID ..."), then "SAVED" or "REFUSED ...".
int startThenSave(const QStringList &args)
{
    ScriptedResponder responder;
    setDialogResponder(&responder);
    db::setAppFolder(args.value(0));
    openStartScreen({"varnolab"});
    flushEvents();
    // The bill with the identity it takes, as a save gives it.
    QString error;
    bool saved = false;
    {
        db::Transaction t(db::File::Data);
        saved = t.ok()
                && db::exec(db::File::Data, "INSERT INTO DSALE (BILL_NO, DREF) VALUES (?, ?)", {1, args.value(1)},
                            &error)
                && db::exec(db::File::Data, "INSERT INTO DSALE_ID (LAST_ID) SELECT MAX(rowid) FROM DSALE", {},
                            &error)
                && t.commit(&error);
        if (!t.ok() && error.isEmpty())
            error = t.error();
    }
    QTextStream out(stdout);
    for (const QString &said : responder.messages)
        out << "SAID " << said << "\n";
    out << (saved ? QStringLiteral("SAVED") : QStringLiteral("REFUSED ") + error) << "\n";
    // With `args[2]` "mark": whether the program marks the file as open (a
    // restore elsewhere then waits for it).
    if (args.value(2) == QLatin1String("mark"))
        out << (db::FileInUse(db::appDatabasePath(), true).refused() ? "MARKED" : "NOT MARKED") << "\n";
    out.flush();
    closeProgramWindows();
    db::closeAll();
    setDialogResponder(nullptr);
    return 0;
}
const OwnProcessAct startThenSaveAct("start-then-save", startThenSave);

bool root() { return ::geteuid() == 0; }

void setOwner(const QString &path, uid_t uid, gid_t gid)
{
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid, gid), 0) << path.toStdString();
}
void setMode(const QString &path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}
struct stat statOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

class LogRights : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_base.isValid());
        // Others may pass into the folder the test makes its laboratory in.
        setMode(m_base.path(), 0755);
        m_folder = QDir(m_base.path()).filePath("lab");
        QString error;
        ASSERT_TRUE(initApplicationFolder(m_folder, PASSWORD, {}, &error)) << error.toStdString();
        m_file = QDir(m_folder).filePath("VARNODB.db");
    }
    void TearDown() override { db::closeAll(); }

    // The program opened the file once here and closed it: its log's files stay.
    void keptInTheLog()
    {
        db::setAppFolder(m_folder);
        ASSERT_TRUE(db::conn(db::File::App).isOpen());
        db::closeAll();
        ASSERT_TRUE(db::keptInLog(m_file));
        ASSERT_TRUE(QFile::exists(m_file + "-wal"));
        ASSERT_TRUE(QFile::exists(m_file + "-shm"));
    }
    // The folder and every file in it given to `uid`:`gid`.
    void giveFolderTo(uid_t uid, gid_t gid)
    {
        setOwner(m_folder, uid, gid);
        for (const QString &name : QDir(m_folder).entryList(QDir::Files | QDir::Hidden))
            setOwner(QDir(m_folder).filePath(name), uid, gid);
    }
    QStringList lines(const ActRun &run) { return run.output.split('\n', Qt::SkipEmptyParts); }

    QTemporaryDir m_base;
    QString m_folder, m_file;
};

} // namespace

// The log's files take the data file's group and permission bits as the
// program opens the file: when it turns the file to the log (SQLite makes
// them with the maker's group), and when an older version left them with
// the user's group and its own mode.
TEST_F(LogRights, TheLogsFilesTakeTheDataFilesGroupAndMode)
{
    // Another group the user may give: any for root, else one the user is in.
    gid_t group = 4242;
    if (!root()) {
        gid_t groups[64];
        const int n = ::getgroups(64, groups);
        group = ::getegid();
        for (int i = 0; i < n; ++i)
            if (groups[i] != ::getegid())
                group = groups[i];
    }
    if (group == ::getegid())
        std::printf("the user is in no other group: the group is not changed here, only the mode\n");
    // How the file is first opened: on the window's thread, by work aside,
    // or named (D_DATA_FL) through a link of the laboratory's in another
    // folder (the log lies beside the file the link leads to).
    enum Open { Window, Aside, Link };
    struct Case {
        const char *what;
        mode_t dataMode;
        bool logLeftBefore;   // the log's files there, of the user's group and mode 0644
        Open open;
    } cases[] = {
        {"the file turned to the log as it opens", 0660, false, Window},
        {"log files an older version left", 0660, true, Window},
        {"the data file's mode changed since", 0664, true, Window},
        {"a first open from work aside", 0660, true, Aside},
        {"the data file named through a link", 0664, true, Link},
    };
    ASSERT_TRUE(db::setDataJournal(m_file, db::Journal::Rollback));
    // A data file of its own, for the link: the app database is opened by its own name.
    const QString linked = QDir(m_base.path()).filePath("data/VARNODATA.db");
    const QString link = QDir(m_base.path()).filePath("links/VARNODATA.db");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = c.open == Link ? linked : m_file;
        if (c.open == Link) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(linked).absolutePath()));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(link).absolutePath()));
            ASSERT_TRUE(QFile::copy(m_file, linked));
            ASSERT_EQ(::symlink(QFile::encodeName(linked).constData(), QFile::encodeName(link).constData()), 0);
            // Its log left by an open before.
            db::setAppFolder(m_folder);
            db::setDataPath(linked);
            ASSERT_TRUE(db::conn(db::File::Data).isOpen());
            db::closeAll();
        }
        if (!c.logLeftBefore)
            ASSERT_TRUE(db::setDataJournal(file, db::Journal::Log));
        ASSERT_EQ(QFile::exists(file + "-wal"), c.logLeftBefore);
        for (const QString &log : db::logFiles(file)) {
            if (QFile::exists(log)) {
                setOwner(log, uid_t(-1), ::getegid());
                setMode(log, 0644);
            }
        }
        setOwner(file, uid_t(-1), group);
        setMode(file, c.dataMode);
        db::setAppFolder(m_folder);
        if (c.open == Link)
            db::setDataPath(link);
        bool saved = false;
        const auto save = [&saved] { saved = db::exec(db::File::Data, "INSERT INTO DSALE (BILL_NO) VALUES (1)"); };
        if (c.open == Aside) {
            db::Aside aside;
            std::thread work([&] {
                db::Aside::Within within(aside);
                save();
            });
            work.join();
        } else {
            save();
        }
        ASSERT_TRUE(saved);
        for (const QString &log : db::logFiles(file)) {
            const struct stat st = statOf(log);
            EXPECT_EQ(st.st_gid, group) << log.toStdString();
            EXPECT_EQ(st.st_mode & 0777, c.dataMode) << log.toStdString();
        }
        db::closeAll();
    }
}

// The rights go to the log file that was checked, through a descriptor of
// it: a link another member of the group puts at its name once it is
// checked is not followed, and the file behind it keeps its mode and owner.
TEST_F(LogRights, ALinkPutAtALogFileOnceItIsCheckedIsNotFollowed)
{
    keptInTheLog();
    setMode(m_file, 0660);
    const QString behind = QDir(m_base.path()).filePath("letters.txt");
    {
        QFile f(behind);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("one\ntwo\nthree\nfour\nfive\n");
    }
    setMode(behind, 0600);
    if (root())
        setOwner(behind, 4401, 4401);
    const struct stat before = statOf(behind);
    for (const QString &log : db::logFiles(m_file))
        setMode(log, 0644);
    QStringList swapped;
    db::setLogFileCheckedHook([&](const QString &log) {
        // The file checked goes aside; a link takes its name.
        ASSERT_EQ(std::rename(QFile::encodeName(log).constData(), QFile::encodeName(log + ".checked").constData()), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(behind).constData(), QFile::encodeName(log).constData()), 0);
        swapped << log;
    });
    db::setAppFolder(m_folder);
    const bool opened = db::conn(db::File::App).isOpen();
    db::setLogFileCheckedHook({});
    // Each file back in its place before the program lets it go.
    for (const QString &log : swapped) {
        QFile::remove(log);
        std::rename(QFile::encodeName(log + ".checked").constData(), QFile::encodeName(log).constData());
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(swapped, db::logFiles(m_file));
    const struct stat after = statOf(behind);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // The file checked took the rights.
    for (const QString &log : db::logFiles(m_file))
        EXPECT_EQ(statOf(log).st_mode & 0777, 0660u) << log.toStdString();
    EXPECT_TRUE(db::exec(db::File::App, "INSERT INTO DSALE (BILL_NO) VALUES (1)"));
}

// A folder shared by a group the usual way (the group given, 775, files
// 664) and two operators of that group: each saves in turn, whoever made
// the log's files, and the start says nothing to either. Each marks the
// file as open, in a mark the other made with his own group and mode.
TEST_F(LogRights, TwoOperatorsOfOneGroupSaveInTurn)
{
    if (!root())
        GTEST_SKIP() << "two operators of their own need root to start them";
    const gid_t lab = 4242;
    const ActUser first{4201, 4201, {lab}}, second{4202, 4202, {lab}};
    giveFolderTo(first.uid, lab);
    setMode(m_folder, 0775);
    for (const char *name : {"VARNODB.db", "VARNOPRN.db", "VARNODBF.db"})
        setMode(QDir(m_folder).filePath(name), 0664);
    const struct {
        const ActUser *who;
        const char *bill;
    } turns[] = {{&first, "FIRST ONE"}, {&second, "SECOND ONE"}, {&first, "FIRST TWO"}, {&second, "SECOND TWO"}};
    for (const auto &turn : turns) {
        SCOPED_TRACE(turn.bill);
        const ActRun run = runAct("start-then-save", {m_folder, turn.bill, "mark"}, turn.who);
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_EQ(lines(run), QStringList({"SAVED", "MARKED"}));
        // The mark as its maker's umask leaves it: of his own group, 0644.
        setOwner(m_file + "-inuse", turn.who->uid, turn.who->gid);
        setMode(m_file + "-inuse", 0644);
        for (const QString &log : db::logFiles(m_file)) {
            const struct stat st = statOf(log);
            EXPECT_EQ(st.st_gid, lab) << log.toStdString();
            EXPECT_EQ(st.st_mode & 0777, 0664u) << log.toStdString();
        }
    }
    const ActRun stored = besideConnection(m_file, {"SELECT GROUP_CONCAT(DREF, ',') FROM (SELECT DREF FROM DSALE "
                                                    "ORDER BY rowid)",
                                                    "PRAGMA integrity_check"});
    EXPECT_EQ(stored.output, "FIRST ONE,SECOND ONE,FIRST TWO,SECOND TWO\nok\n") << stored.errors.toStdString();
}

// What the start says about writing is what the save meets: the data file
// and, in the log, its -wal and -shm (there and writable, or the folder
// takes them); in the rollback journal the folder. The operator owns the
// folder and files and takes the rights away from himself; the log's files
// of another user (what he cannot mend) need root to make.
TEST_F(LogRights, TheStartSaysWhatASaveWillMeet)
{
    const ActUser op{4301, 4301, {}};
    const uid_t opUid = root() ? op.uid : ::geteuid();
    const gid_t opGid = root() ? op.gid : ::getegid();
    enum Said { Nothing, Folder, DataFile, Wal, Shm };
    struct Case {
        const char *what;
        bool inLog;
        bool folderWritable;
        mode_t dataMode;
        bool walOfAnother;   // -wal of another user, 0644
        bool shmOfAnother;
        Said said;
    } cases[] = {
        {"log: every file writable", true, true, 0664, false, false, Nothing},
        {"log: a folder that cannot be written, the file and its log can", true, false, 0664, false, false, Nothing},
        {"log: the data file read-only", true, true, 0444, false, false, DataFile},
        {"log: the -wal another user's, not writable", true, true, 0664, true, false, Wal},
        {"log: the -shm another user's, not writable", true, true, 0664, false, true, Shm},
        {"log: the -wal another user's, the folder not writable", true, false, 0664, true, false, Wal},
        {"rollback: every file writable", false, true, 0664, false, false, Nothing},
        {"rollback: a folder that cannot be written", false, false, 0664, false, false, Folder},
        {"rollback: the data file read-only", false, true, 0444, false, false, DataFile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.walOfAnother || c.shmOfAnother) && !root()) {
            std::printf("skipped (another user's files need root): %s\n", c.what);
            continue;
        }
        db::closeAll();
        setMode(m_folder, 0755);
        if (root())
            giveFolderTo(0, 0);
        for (const QString &log : db::logFiles(m_file) + QStringList{m_file + "-journal"})
            QFile::remove(log);
        if (c.inLog) {
            ASSERT_TRUE(db::setDataJournal(m_file, db::Journal::Log));
            keptInTheLog();
        } else {
            ASSERT_TRUE(db::setDataJournal(m_file, db::Journal::Rollback));
        }
        if (root())
            giveFolderTo(opUid, opGid);
        for (const QString &file : QDir(m_folder).entryList(QDir::Files | QDir::Hidden))
            setMode(QDir(m_folder).filePath(file), 0664);
        setMode(m_file, c.dataMode);
        if (c.walOfAnother) {
            setOwner(m_file + "-wal", 4302, 4302);
            setMode(m_file + "-wal", 0644);
        }
        if (c.shmOfAnother) {
            setOwner(m_file + "-shm", 4302, 4302);
            setMode(m_file + "-shm", 0644);
        }
        setMode(m_folder, c.folderWritable ? 0755 : 0555);

        const ActRun run = runAct("start-then-save", {m_folder, "BILL"}, root() ? &op : nullptr);
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        const QStringList got = lines(run);
        const QString consequence = " CANNOT BE WRITTEN: NO BILL, RESULT OR OTHER CHANGE CAN BE SAVED.";
        switch (c.said) {
        case Nothing:
            EXPECT_EQ(got, QStringList{"SAVED"});
            break;
        case Folder:
            EXPECT_EQ(got.size(), 2) << run.output.toStdString();
            EXPECT_TRUE(got.value(0).startsWith("SAID THE DATA FOLDER " + m_folder + consequence))
                << run.output.toStdString();
            break;
        case DataFile:
            EXPECT_EQ(got.size(), 2) << run.output.toStdString();
            EXPECT_TRUE(got.value(0).startsWith("SAID THE DATA FILE " + m_file + consequence))
                << run.output.toStdString();
            break;
        case Wal:
        case Shm:
            EXPECT_EQ(got.size(), 2) << run.output.toStdString();
            EXPECT_TRUE(got.value(0).startsWith("SAID THE LOG FILE " + m_file + (c.said == Wal ? "-wal" : "-shm")
                                                + " OF " + m_file + consequence))
                << run.output.toStdString();
            // Whose it is, and what mends it.
            EXPECT_TRUE(got.value(0).endsWith(" (THE FILE IS 4302'S: THE PROGRAM STARTED BY 4302 GIVES IT THE DATA "
                                              "FILE'S GROUP AND RIGHTS)"))
                << run.output.toStdString();
            break;
        }
        if (c.said != Nothing)
            EXPECT_TRUE(got.value(1).startsWith("REFUSED ")) << run.output.toStdString();
        setMode(m_folder, 0755);
    }
}
