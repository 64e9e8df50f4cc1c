// A data file moved aside, deleted or replaced while the program has it open
// (a backup put back by hand with a counter left open): a save is refused
// with words that say so, and nothing is written to the file the program
// holds or to the file now at its name.
#include "data/db.h"
#include "data/wait.h"
#include "support/fixture.h"
#include "support/held_lock.h"
#include "support/other_connection.h"
#include "support/own_process.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <thread>

#include <unistd.h>

namespace {

// Every file of the folder whose name starts with `name`, with its size and
// a digest of its bytes.
QStringList filesOf(const QString &folder, const QString &name)
{
    QStringList out;
    for (const QFileInfo &fi : QDir(folder).entryInfoList({name + "*"}, QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile f(fi.absoluteFilePath());
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        out << QStringLiteral("%1 %2 %3")
                   .arg(fi.fileName())
                   .arg(bytes.size())
                   .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
    }
    return out;
}

bool addUser(const QString &name, QString *error)
{
    db::Transaction t(db::File::Data);
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    return db::exec(db::File::Data, "INSERT INTO USM VALUES (?, '', 'ADM')", {name}, error) && t.commit(error);
}

class MovedFile : public AppFolderTest {};

} // namespace

TEST_F(MovedFile, ASaveToAFileMovedOrReplacedSinceItWasOpenedIsRefusedAndWritesNothing)
{
    // The backup the owner puts back: the file as it is now.
    db::closeAll();
    const QString backup = m_dir.filePath("backup.db");
    ASSERT_TRUE(QFile::copy(db::appDatabasePath(), backup));

    const QString folder = m_dir.filePath("lab");
    const QString aside = m_dir.filePath("aside");
    const QString file = QDir(folder).filePath("VARNODB.db");
    const QString link = m_dir.filePath("DATA-LINK.db");
    auto moveAll = [&](bool keep) {
        for (const char *end : {"", "-wal", "-shm", "-journal"}) {
            if (!QFile::exists(file + end))
                continue;
            if (keep)
                EXPECT_TRUE(QFile::rename(file + end, QDir(aside).filePath(QStringLiteral("VARNODB.db") + end)));
            else
                EXPECT_TRUE(QFile::remove(file + end));
        }
    };
    const struct {
        const char *name;
        bool throughLink;
        std::function<void()> act;
    } cases[] = {
        {"moved aside, the backup copied in", false,
         [&] {
             moveAll(true);
             ASSERT_TRUE(QFile::copy(backup, file));
         }},
        {"deleted, the backup copied in", false,
         [&] {
             moveAll(false);
             ASSERT_TRUE(QFile::copy(backup, file));
         }},
        {"deleted, nothing in its place", false, [&] { moveAll(false); }},
        {"a copy put over it, its log moved aside", false,
         [&] {
             for (const char *end : {"-wal", "-shm", "-journal"})
                 if (QFile::exists(file + end))
                     EXPECT_TRUE(QFile::rename(file + end, QDir(aside).filePath(QStringLiteral("VARNODB.db") + end)));
             ASSERT_TRUE(QFile::copy(backup, file + ".new"));
             ASSERT_EQ(::rename(QFile::encodeName(file + ".new").constData(), QFile::encodeName(file).constData()),
                       0);
         }},
        {"its link set to another file", true,
         [&] {
             ASSERT_TRUE(QFile::copy(backup, file + ".other"));
             ASSERT_TRUE(QFile::remove(link));
             ASSERT_TRUE(QFile::link(file + ".other", link));
         }},
    };
    for (const char *journal : {"wal", "delete"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(journal) + ": " + c.name);
            db::closeAll();
            QDir(folder).removeRecursively();
            QDir(aside).removeRecursively();
            QFile::remove(link);
            ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(aside));
            ASSERT_TRUE(QFile::copy(backup, file));
            ASSERT_TRUE(QFile::link(file, link));
            db::setDataPath(c.throughLink ? link : file);
            if (QLatin1String(journal) == QLatin1String("delete"))
                ASSERT_TRUE(keepRollbackJournal(file));
            QString error;
            ASSERT_TRUE(addUser("BEFORE", &error)) << error.toStdString();
            ASSERT_EQ(readBack::scalar(db::File::Data, "PRAGMA journal_mode").toString(), journal);

            c.act();
            const auto inPlace = filesOf(folder, "VARNODB.db");
            const auto movedAside = filesOf(aside, "VARNODB.db");
            const QString named = c.throughLink ? link : file;
            const QString words = "THE DATA FILE " + named + " WAS REPLACED OR MOVED SINCE THE PROGRAM OPENED IT: "
                                                             "NOTHING IS SAVED. CLOSE THE PROGRAM AND START IT AGAIN";
            EXPECT_FALSE(addUser("AFTER", &error));
            EXPECT_EQ(error, words);
            error.clear();
            EXPECT_FALSE(db::exec(db::File::Data, "INSERT INTO USM VALUES ('ALONE', '', 'ADM')", {}, &error));
            EXPECT_EQ(error, words);
            EXPECT_FALSE(db::inTransaction(db::File::Data));
            // Not a byte written, to the file the program holds or to any at its name.
            EXPECT_EQ(filesOf(folder, "VARNODB.db"), inPlace);
            EXPECT_EQ(filesOf(aside, "VARNODB.db"), movedAside);
            db::closeAll();
            if (QFile::exists(QDir(aside).filePath("VARNODB.db"))) {
                OtherConnection held(QDir(aside).filePath("VARNODB.db"));
                EXPECT_EQ(held.count("SELECT COUNT(*) FROM USM WHERE USER_NAME IN ('BEFORE', 'AFTER', 'ALONE')"), 1);
            }
            // The file at the name is the backup, whole; the next start opens it.
            if (QFile::exists(named)) {
                ASSERT_TRUE(addUser("NEXT", &error)) << error.toStdString();
                EXPECT_EQ(readBack::scalar(db::File::Data, "PRAGMA integrity_check").toString(), "ok");
                EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT GROUP_CONCAT(USER_NAME) FROM USM WHERE USER_NAME IN "
                                                     "('BEFORE', 'AFTER', 'ALONE', 'NEXT')")
                              .toString(),
                          "NEXT");
            }
        }
    }
    db::closeAll();
    db::setDataPath({});
}

// The file moved aside with its log and a copy put in its place at a moment
// of a save: while the save waits for another counter's lock (the check
// before the lock passed), or under an outer transaction open already. The
// save is refused with the same words, no transaction stays open, and the
// file moved aside holds nothing of it.
TEST_F(MovedFile, AFileMovedWhileASaveWaitsOrUnderAnOpenTransactionTakesNothingOfIt)
{
    db::closeAll();
    const QString backup = m_dir.filePath("backup.db");
    ASSERT_TRUE(QFile::copy(db::appDatabasePath(), backup));
    const QString folder = m_dir.filePath("lab");
    const QString aside = m_dir.filePath("aside");
    const QString file = QDir(folder).filePath("VARNODB.db");
    const QString words = "THE DATA FILE " + file + " WAS REPLACED OR MOVED SINCE THE PROGRAM OPENED IT: "
                                                    "NOTHING IS SAVED. CLOSE THE PROGRAM AND START IT AGAIN";
    auto moveAsideAndCopyIn = [&] {
        for (const char *end : {"", "-wal", "-shm", "-journal"})
            if (QFile::exists(file + end))
                EXPECT_TRUE(QFile::rename(file + end, QDir(aside).filePath(QStringLiteral("VARNODB.db") + end)));
        EXPECT_TRUE(QFile::copy(backup, file));
    };
    enum class Moment { WaitingForTheLock, UnderAnOuterTransaction };
    db::setBusyWait(5000);
    for (const char *journal : {"wal", "delete"}) {
        for (const Moment moment : {Moment::WaitingForTheLock, Moment::UnderAnOuterTransaction}) {
            SCOPED_TRACE(std::string(journal)
                         + (moment == Moment::WaitingForTheLock ? ": while the save waits for another counter's lock"
                                                                : ": under an open outer transaction"));
            db::closeAll();
            QDir(folder).removeRecursively();
            QDir(aside).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(aside));
            ASSERT_TRUE(QFile::copy(backup, file));
            db::setDataPath(file);
            if (QLatin1String(journal) == QLatin1String("delete"))
                ASSERT_TRUE(keepRollbackJournal(file));
            QString error;
            ASSERT_TRUE(addUser("BEFORE", &error)) << error.toStdString();
            ASSERT_EQ(db::scalar(db::File::Data, "PRAGMA journal_mode", {}, &error).toString(), journal);

            QStringList inPlace;
            bool refused = false;
            if (moment == Moment::WaitingForTheLock) {
                HeldLock other(file, HeldLock::Reserved);
                ASSERT_TRUE(other.held());
                int steps = 0;
                db::setWaitShown([&](const QString &) -> db::WaitStep {
                    return [&](qint64, qint64) {
                        if (++steps == 1) {
                            moveAsideAndCopyIn();
                            inPlace = filesOf(folder, "VARNODB.db");
                            other.release();
                        }
                        return true;
                    };
                });
                refused = !addUser("AFTER", &error);
                db::setWaitShown({});
                EXPECT_GE(steps, 1) << "the save never waited";
            } else {
                db::Transaction outer(db::File::Data);
                ASSERT_TRUE(outer.ok()) << outer.error().toStdString();
                ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO USM VALUES ('OUTER', '', 'ADM')", {}, &error))
                    << error.toStdString();
                moveAsideAndCopyIn();
                inPlace = filesOf(folder, "VARNODB.db");
                refused = !addUser("AFTER", &error);
                EXPECT_TRUE(db::inTransaction(db::File::Data)) << "the outer transaction is the caller's to end";
            }
            EXPECT_TRUE(refused);
            EXPECT_EQ(error, words);
            EXPECT_FALSE(db::inTransaction(db::File::Data)) << "a transaction stayed open after the refusal";
            // Not a byte written at the name; the file moved aside holds
            // only what was committed before.
            EXPECT_EQ(filesOf(folder, "VARNODB.db"), inPlace);
            db::closeAll();
            OtherConnection held(QDir(aside).filePath("VARNODB.db"));
            QSqlQuery q(held.db());
            ASSERT_TRUE(q.exec("SELECT GROUP_CONCAT(USER_NAME) FROM USM WHERE USER_NAME IN ('BEFORE', 'OUTER', 'AFTER')")
                        && q.next());
            EXPECT_EQ(q.value(0).toString(), "BEFORE") << "the file moved aside took the save";
        }
    }
    db::setBusyWait(db::BUSY_WAIT_MS);
    db::closeAll();
    db::setDataPath({});
}

namespace {

// Another counter's long save on the file at `args[0]`, left under way until
// it is killed (a power cut): every line rewritten with a cache of a few
// pages, so its journal is written and pages reach the file.
int saveUnderWay(const QStringList &args)
{
    sqlite3 *h = nullptr;
    if (args.isEmpty() || sqlite3_open_v2(args[0].toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_busy_timeout(h, 10000);
    for (const char *sql : {"PRAGMA cache_size=2", "BEGIN IMMEDIATE", "UPDATE LINES SET T = T || 'SAVED'"}) {
        if (sqlite3_exec(h, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(h));
            return 1;
        }
    }
    std::printf("saving\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

const OwnProcessAct underWay("save-under-way", saveUnderWay);

// The lines of a file, and those of the save under way.
QString linesOf(const QString &path)
{
    OtherConnection other(path);
    return QStringLiteral("%1 lines, %2 saved, %3")
        .arg(other.count("SELECT COUNT(*) FROM LINES"))
        .arg(other.count("SELECT COUNT(*) FROM LINES WHERE T LIKE '%SAVED'"))
        .arg(other.count("SELECT COUNT(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'") == 1
                 ? "ok"
                 : "not whole");
}

} // namespace

// A program left open on a file moved aside, with a copy put in its place
// and another counter's save under way on that copy: no read of any kind
// touches either file or the other's journal (in the rollback journal a
// read's lock would play that journal back into the file moved aside and
// delete it), and the save rolls back whole once its program is killed.
TEST_F(MovedFile, NoReadTouchesAFileMovedAsideNorTheSaveUnderWayOnTheOneInItsPlace)
{
    db::closeAll();
    const QString folder = m_dir.filePath("lab");
    const QString aside = m_dir.filePath("aside");
    const QString file = QDir(folder).filePath("VARNODB.db");
    const QString backup = m_dir.filePath("backup.db");
    for (const char *journal : {"delete", "wal"}) {
        SCOPED_TRACE(journal);
        db::closeAll();
        QDir(folder).removeRecursively();
        QDir(aside).removeRecursively();
        QFile::remove(backup);
        ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(aside));
        ASSERT_TRUE(QFile::copy(db::appDatabasePath(), file));
        if (QLatin1String(journal) == QLatin1String("delete"))
            ASSERT_TRUE(keepRollbackJournal(file));
        {
            OtherConnection made(file);
            ASSERT_TRUE(made.exec("CREATE TABLE LINES (N INTEGER PRIMARY KEY, T TEXT)"));
            ASSERT_TRUE(made.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                  "INSERT INTO LINES SELECT i, printf('%0200d', i) FROM n"));
        }
        ASSERT_TRUE(QFile::copy(file, backup));
        // The program opens the file and stores the day's work.
        db::setDataPath(file);
        QString error;
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO LINES (T) SELECT printf('%0200d', N) FROM LINES WHERE N <= 200", {}, &error))
            << error.toStdString();
        ASSERT_EQ(db::scalar(db::File::Data, "PRAGMA journal_mode", {}, &error).toString(), journal);

        for (const char *end : {"", "-wal", "-shm", "-journal"})
            if (QFile::exists(file + end))
                ASSERT_TRUE(QFile::rename(file + end, QDir(aside).filePath(QStringLiteral("VARNODB.db") + end)));
        ASSERT_TRUE(QFile::copy(backup, file));
        QProcess saving;
        saving.start(QCoreApplication::applicationFilePath(), {"--varnolab-act", "save-under-way", file});
        ASSERT_TRUE(saving.waitForReadyRead(30000)) << saving.readAllStandardError().toStdString();
        ASSERT_EQ(saving.readAllStandardOutput(), "saving\n");
        if (QLatin1String(journal) == QLatin1String("delete"))
            ASSERT_TRUE(QFile::exists(file + "-journal"));

        const auto inPlace = filesOf(folder, "VARNODB.db");
        const auto movedAside = filesOf(aside, "VARNODB.db");
        const QString words = "THE DATA FILE " + file + " WAS REPLACED OR MOVED SINCE THE PROGRAM OPENED IT: "
                                                         "NOTHING IS SAVED. CLOSE THE PROGRAM AND START IT AGAIN";
        const struct {
            const char *name;
            std::function<QString()> read;
        } reads[] = {
            {"a statement",
             [] {
                 QString e;
                 db::scalar(db::File::Data, "SELECT COUNT(*) FROM LINES", {}, &e);
                 return e;
             }},
            {"a read transaction",
             [] {
                 db::ReadTransaction read(db::File::Data);
                 return read.ok() ? QStringLiteral("begun") : read.error();
             }},
            {"the connection itself",
             [] {
                 QString e;
                 return db::conn(db::File::Data, &e).isOpen() ? QStringLiteral("open") : e;
             }},
            {"a worker's read, on a connection of its own",
             [] {
                 QString e;
                 db::Aside work;
                 std::thread([&] {
                     db::Aside::Within within(work);
                     db::rows(db::File::Data, "SELECT T FROM LINES", {}, &e);
                 }).join();
                 return e;
             }},
        };
        for (const auto &r : reads)
            EXPECT_EQ(r.read(), words) << r.name;
        EXPECT_EQ(filesOf(folder, "VARNODB.db"), inPlace);
        EXPECT_EQ(filesOf(aside, "VARNODB.db"), movedAside);

        saving.kill();
        saving.waitForFinished();
        db::closeAll();
        EXPECT_EQ(linesOf(file), "3000 lines, 0 saved, ok");
        EXPECT_EQ(linesOf(QDir(aside).filePath("VARNODB.db")), "3200 lines, 0 saved, ok");
    }
    db::setDataPath({});
}
