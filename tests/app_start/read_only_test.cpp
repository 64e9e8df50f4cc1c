// Starting on a folder that cannot be written, or on files the program cannot
// use: the operator is told in plain words, once, and never shown a
// statement of the database.
#include "app/login.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "common/screens.h"
#include "data/app_folder.h"
#include "data/db.h"
#include "data/settings.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/program_fixture.h"
#include "support/small_disk.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Words of the database's statements and of the driver, none of which the
// operator may see.
bool showsStatementText(const QString &message)
{
    static const QRegularExpression sql(
        QStringLiteral("\\b(INSERT|SELECT|CREATE|DROP|UPDATE|DELETE|WHERE|EXISTS)\\b|Unable to (fetch|execute)"),
        QRegularExpression::CaseInsensitiveOption);
    return sql.match(message).hasMatch();
}

// Runs statements on a file through a connection of its own.
void change(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("vl_prepare_start");
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", name);
        d.setDatabaseName(path);
        ASSERT_TRUE(d.open());
        QSqlQuery q(d);
        for (const QString &s : statements)
            ASSERT_TRUE(q.exec(s)) << s.toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

void overwrite(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class StartFaults : public ProgramStartTest {
protected:
    // Starts the program on `folder` and logs in as ADMIN by keys when the
    // login window is up. Returns every message the operator was shown on
    // the way.
    QStringList startAndLogIn(const QString &folder, bool *reachedMenu)
    {
        db::closeAll();
        db::setAppFolder(folder);
        responder.clear();
        openStartScreen({"varnolab"});
        flushEvents();
        if (screens().find<frmlogin>()) {
            const LoginWindow login = showLogin();
            typeLogin(login, "ADMIN", PASSWORD);
            if (screens().find<frmlogin>())
                login.ok->click();
            flushEvents();
        }
        *reachedMenu = screens().find<FRMI>() != nullptr;
        return responder.messages;
    }
};

} // namespace

// The folder is made read-only the strongest way this machine allows: a
// read-only mount (root), else the rights taken away (another user, whom
// they bind). The program opens the data, says once that nothing can be
// saved, and the login goes through.
TEST_F(StartFaults, AReadOnlyFolderOfThisVersionIsToldOnceInPlainWordsAndTheLoginGoesThrough)
{
    SmallDisk disk(32);
    QString folder;
    QTemporaryDir plain;
    if (disk.mounted()) {
        folder = disk.path();
    } else if (::geteuid() != 0) {
        folder = plain.path();
    } else {
        GTEST_SKIP() << "a read-only folder cannot be made here (no mount, and the rights do not bind root)";
    }
    QString error;
    ASSERT_TRUE(initApplicationFolder(folder, PASSWORD, {}, &error)) << error.toStdString();
    db::closeAll();
    if (disk.mounted()) {
        ASSERT_TRUE(disk.makeReadOnly());
    } else {
        for (const char *name : {"VARNODB.db", "VARNOPRN.db", "VARNODBF.db"})
            ASSERT_EQ(::chmod(QFile::encodeName(QDir(folder).filePath(name)).constData(), 0444), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    }

    bool menu = false;
    const QStringList messages = startAndLogIn(folder, &menu);
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].startsWith("THE DATA FOLDER " + folder + " CANNOT BE WRITTEN: "))
        << messages[0].toStdString();
    EXPECT_FALSE(showsStatementText(messages[0])) << messages[0].toStdString();
    EXPECT_TRUE(menu);

    closeAll();
    db::closeAll();
    if (!disk.mounted())
        ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// A folder a newer version of the program brought up: the start says once
// that this counter must be updated, the login goes through, and the file
// is left as it was.
TEST_F(StartFaults, AFolderOfANewerVersionIsToldOnceAndLeftAsItWas)
{
    const QString file = db::appDatabasePath();
    db::closeAll();
    change(file, {QStringLiteral("PRAGMA user_version = %1").arg(db::TABLES_VERSION + 1)});
    // What the file holds: every table's rows, and the version of its tables.
    const auto held = [&file] {
        QStringList out = rowsInFile(file, "SELECT 'version ' || user_version FROM pragma_user_version");
        for (const QString &table : rowsInFile(file, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
            const QString name = QStringLiteral("vl_held_start");
            {
                QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", name);
                d.setDatabaseName(file);
                EXPECT_TRUE(d.open());
                QSqlQuery q(d);
                EXPECT_TRUE(q.exec("SELECT * FROM \"" + table + "\" ORDER BY rowid"));
                QStringList rows;
                while (q.next()) {
                    QStringList cells;
                    for (int i = 0; i < q.record().count(); ++i)
                        cells << q.value(i).toString();
                    rows << cells.join('|');
                }
                out << table + ": " + rows.join('\n');
            }
            QSqlDatabase::removeDatabase(name);
        }
        return out;
    };
    const QStringList before = held();
    ASSERT_GT(before.size(), 10);

    bool menu = false;
    const QStringList messages = startAndLogIn(folder(), &menu);
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].startsWith("THIS COUNTER MUST BE UPDATED: THE DATA FILE " + file)) << messages[0].toStdString();
    EXPECT_FALSE(showsStatementText(messages[0])) << messages[0].toStdString();
    EXPECT_TRUE(menu);
    closeAll();
    db::closeAll();
    EXPECT_EQ(held(), before);
}

// The start-up's failures, each told with the file and the fault in words:
// no statement text in anything shown at start, after the user name or after
// the password.
TEST_F(StartFaults, EveryStartUpFailureIsToldWithoutStatementText)
{
    SmallDisk disk(32);
    const struct {
        const char *label;
        bool readOnly;   // needs a read-only mount
        std::function<void(const QString &file)> make;
        const char *begins;   // the first message begins so ("%1" the folder, "%2" the file)
        bool endsRun;         // the file cannot be used at all: no login window stays
    } cases[] = {
        {"made by an earlier version, on a read-only folder", true,
         [](const QString &file) { change(file, {"DROP TABLE PERG_DT", "DROP TABLE GN_MAST"}); },
         "THE DATA FOLDER %1 CANNOT BE WRITTEN: THE FILE VARNODB.db WAS MADE BY AN EARLIER VERSION", false},
        {"cannot be brought up to date", false,
         [](const QString &file) {
             change(file, {"DROP TABLE PERG_DT", "DROP INDEX SALES_DUHID_TRIM",
                           "ALTER TABLE SALES RENAME COLUMN DUHID TO OLD_UHID"});
         },
         "THE DATABASE FILE %2 CANNOT BE BROUGHT UP TO DATE: ", false},
        {"not a database", false, [](const QString &file) { overwrite(file, QByteArray(8192, 'x')); },
         "THE DATA FILE %2 IS DAMAGED: ", true},
        {"empty", false, [](const QString &file) { overwrite(file, {}); }, "THE DATA FILE %2 IS DAMAGED: ", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.readOnly && !disk.mounted())
            continue;   // only a mount binds root; told by the test above
        QTemporaryDir plain;
        const QString folder = c.readOnly ? disk.path() : plain.path();
        QString error;
        ASSERT_TRUE(initApplicationFolder(folder, PASSWORD, {}, &error)) << error.toStdString();
        const QString file = QDir(folder).filePath("VARNODB.db");
        c.make(file);
        if (c.readOnly)
            ASSERT_TRUE(disk.makeReadOnly());

        resetProgramEnded();
        bool menu = false;
        const QStringList messages = startAndLogIn(folder, &menu);
        ASSERT_FALSE(messages.isEmpty());
        if (c.endsRun) {
            EXPECT_EQ(messages.size(), 1) << messages.join('|').toStdString();
            EXPECT_TRUE(programEnded());
        }
        const QString begins = QString::fromLatin1(c.begins).replace("%1", folder).replace("%2", file);
        EXPECT_TRUE(messages[0].startsWith(begins)) << messages[0].toStdString();
        for (const QString &m : messages)
            EXPECT_FALSE(showsStatementText(m)) << m.toStdString();
        EXPECT_FALSE(menu);
        closeAll();
        db::closeAll();
    }
}
