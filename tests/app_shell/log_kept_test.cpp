// The program keeps its locks on the data file after every act that touches
// the file: another program's connection opened and closed beside it never
// takes itself for the last one and never puts the log away from under it,
// so what the program saves afterwards is read there and the file stays
// whole.
#include "dues/record_purge.h"
#include "settings/installation.h"
#include "shell_fixture.h"
#include "stock/data_clear.h"
#include "support/kernel_locks.h"
#include "support/own_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <thread>

namespace {

class LogKept : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(m_target.isValid());
        loadSettings();
        logInAs("SUADM");
        m_file = db::appDatabasePath();
        ASSERT_TRUE(db::keptInLog(m_file));
    }

    // Another program opens the file beside this one, reads and closes.
    void otherProgramReads(const char *act)
    {
        const ActRun read = besideConnection(m_file, {"SELECT COUNT(*) FROM DSALE"});
        EXPECT_EQ(read.exitCode, 0) << act << ": " << read.errors.toStdString();
    }

    // A bill the program saves on the window's thread and one its work aside
    // saves, each read by another program.
    void savesReadBeside(const char *act, int n)
    {
        const QString here = QStringLiteral("HERE%1").arg(n), aside = QStringLiteral("ASIDE%1").arg(n);
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DSALE (BILL_NO, DREF) VALUES (?, ?)", {9000 + n, here}))
            << act;
        bool savedAside = false;
        {
            db::Aside work;
            std::thread t([&] {
                db::Aside::Within within(work);
                savedAside =
                    db::exec(db::File::Data, "INSERT INTO DSALE (BILL_NO, DREF) VALUES (?, ?)", {9500 + n, aside});
            });
            t.join();
        }
        EXPECT_TRUE(savedAside) << act;
        const ActRun read =
            besideConnection(m_file, {QStringLiteral("SELECT COUNT(*) FROM DSALE WHERE DREF IN ('%1', '%2')")
                                          .arg(here, aside),
                                      "PRAGMA integrity_check"});
        EXPECT_EQ(read.exitCode, 0) << act << ": " << read.errors.toStdString();
        EXPECT_EQ(read.output, "2\nok\n") << act;
    }

    QString backupPath() const { return QDir(m_target.path()).filePath("VARNODB.db"); }

    QTemporaryDir m_target;
    QString m_file;
};

} // namespace

// Each act, then another program's connection opened and closed beside the
// program: the program still holds its locks on the file and its log's index
// (the kernel's list), the log stays, no descriptor of the program is left on
// a log put away, and the next saves (the window's and work aside's) are
// read by the other program, the file whole.
TEST_F(LogKept, EveryActLeavesTheProgramItsLocksOnTheDataFile)
{
    ASSERT_TRUE(QFile::exists("/proc/locks"));
    const QString notADatabase = QDir(m_target.path()).filePath("NOTES.db");
    {
        QFile f(notADatabase);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database of the program");
    }
    const QDate day(2026, 3, 2);
    struct Act {
        const char *name;
        std::function<void()> run;
    } acts[] = {
        {"the program opened the data file", [] {}},
        {"the start and its checks",
         [this] {
             db::closeAll();
             openStartScreen({"varnolab"});
             flushEvents();
             closeAll();
         }},
        {"a bill saved", [] { ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DSALE (BILL_NO) VALUES (1)")); }},
        {"START  BACKUP",
         [this] {
             backupTo(m_target.path());
             ASSERT_EQ(responder.messages.value(0), "DATA BACKUP TAKEN SUCCESSFULLY");
         }},
        {"START  RESTORATION of that backup",
         [this] {
             restoreFrom(backupPath());
             ASSERT_EQ(responder.messages.value(0), "DATA RESTORED SUCCESSFULLY");
         }},
        {"a restoration refused (not a database)",
         [this, notADatabase] {
             restoreFrom(notADatabase);
             ASSERT_TRUE(responder.messages.value(0).startsWith("DATA RESTORATION FAILED: "))
                 << responder.messages.join('|').toStdString();
         }},
        {"CLEAR DATA of a day",
         [day] {
             QString why;
             ASSERT_TRUE(stock::clearData({false, true, true, true, day, day}, &why)) << why.toStdString();
         }},
        {"DELETE RECORDS of a day", [day] { ASSERT_TRUE(dues::purgeRecords(day, day).ok); }},
        {"varnolab-initdb --data-shared refused while the program has the file",
         [this] {
             QString out;
             QTextStream o(&out), e(&out);
             ASSERT_EQ(runInitdb({"--data-shared", m_file}, o, e), 1);
         }},
    };
    int n = 0;
    for (const Act &act : acts) {
        SCOPED_TRACE(act.name);
        responder.clear();
        act.run();
        ASSERT_TRUE(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM DSALE").isValid());
        EXPECT_TRUE(lockedHere(m_file)) << act.name;
        // And on the log's index (the rights given to it drop none).
        EXPECT_TRUE(lockedHere(m_file + "-shm")) << act.name;
        otherProgramReads(act.name);
        EXPECT_TRUE(QFile::exists(m_file + "-wal")) << act.name;
        EXPECT_TRUE(QFile::exists(m_file + "-shm")) << act.name;
        savesReadBeside(act.name, ++n);
        EXPECT_EQ(removedFilesOpen(m_file), QStringList()) << act.name;
    }
}
