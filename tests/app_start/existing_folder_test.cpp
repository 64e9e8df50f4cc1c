// Starting the program on an application folder made by an earlier version:
// the folder gains the tables added since, or the operator is told which file
// could not be brought up to date.
#include "app/login.h"
#include "app/startup.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/settings.h"
#include "support/fixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

class ExistingFolder : public AppFolderTest {
protected:
    // The folder as an earlier version made it; `extra` is done to it too.
    void makeOlder(const QStringList &extra = {})
    {
        ASSERT_TRUE(db::exec(db::File::App, "DROP TABLE PERG_DT"));
        ASSERT_TRUE(db::exec(db::File::App, "DROP TABLE GN_MAST"));
        for (const QString &sql : extra)
            ASSERT_TRUE(db::exec(db::File::App, sql)) << sql.toStdString();
        db::closeAll();
    }
    // Read through a connection of its own, apart from the program's.
    int tables(const char *name)
    {
        int n = -1;
        const QString connection = QStringLiteral("vl_probe_start");
        {
            QSqlDatabase probe = QSqlDatabase::addDatabase("QSQLITE", connection);
            probe.setDatabaseName(db::appDatabasePath());
            EXPECT_TRUE(probe.open());
            QSqlQuery q(probe);
            q.prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
            q.addBindValue(QString::fromLatin1(name));
            if (q.exec() && q.next())
                n = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(connection);
        return n;
    }
};

TEST_F(ExistingFolder, StartAddsTheNewerTablesWithoutAWord)
{
    makeOlder();
    ASSERT_EQ(tables("PERG_DT"), 0);
    openStartScreen({"varnolab"});
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_NE(screens().find<frmlogin>(), nullptr);
    EXPECT_EQ(tables("PERG_DT"), 1);
    EXPECT_EQ(tables("GN_MAST"), 1);
}

TEST_F(ExistingFolder, StartNamesTheFileThatCannotBeBroughtUpToDate)
{
    // SALES lacks the column its newer UHID index reads.
    makeOlder({"DROP INDEX SALES_DUHID_TRIM", "ALTER TABLE SALES RENAME COLUMN DUHID TO OLD_UHID"});
    openStartScreen({"varnolab"});
    flushEvents();
    const QString file = db::appDatabasePath();
    ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join("|").toStdString();
    EXPECT_TRUE(responder.messages[0].startsWith("THE DATABASE FILE " + file + " CANNOT BE BROUGHT UP TO DATE"))
        << responder.messages[0].toStdString();
    // The login still opens and meets the same fault, not "User Not Found".
    EXPECT_NE(screens().find<frmlogin>(), nullptr);
    const LoginUser u = findLoginUser("ADMIN");
    EXPECT_FALSE(u.found);
    EXPECT_TRUE(u.readError.contains(file)) << u.readError.toStdString();
}

} // namespace
