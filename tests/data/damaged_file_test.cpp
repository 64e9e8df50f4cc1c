// A database file damaged on disk: an open or a read that meets the damage
// tells it in plain words and remembers it for that file until the
// connections are closed (a file put in its place starts clean); a lock held
// by another counter is no damage.
#include "data/damaged_file.h"
#include "data/db.h"
#include "data/read_fault.h"
#include "support/damaged_file.h"
#include "support/fixture.h"
#include "support/other_connection.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace {

class DamagedFile : public AppFolderTest {
protected:
    void TearDown() override
    {
        db::setBusyWait(db::BUSY_WAIT_MS);
        AppFolderTest::TearDown();
    }
    int userRootPage() { return readBack::scalar(db::File::App, "SELECT rootpage FROM sqlite_master WHERE name = 'USM'").toInt(); }
};

} // namespace

TEST_F(DamagedFile, AReadThatMeetsADamagedPageIsToldInPlainWordsAndRemembered)
{
    ASSERT_TRUE(db::usePrintDatabaseFromSettings());
    const int root = userRootPage();
    ASSERT_GT(root, 1);
    db::closeAll();
    damage(db::appDatabasePath(), Damage::UserTablePageOverwritten, root);

    QString error;
    EXPECT_TRUE(db::rows(db::File::App, "SELECT USER_NAME FROM USM", {}, &error).empty());
    EXPECT_EQ(error, db::DAMAGED_TEXT);
    EXPECT_TRUE(db::foundDamaged(db::File::App));
    EXPECT_TRUE(db::foundDamaged(db::File::Data));   // the same file
    EXPECT_FALSE(db::foundDamaged(db::File::Print));

    error.clear();
    EXPECT_FALSE(db::checkReadable(db::File::App, {"USM"}, &error));
    EXPECT_EQ(error, "THE DATABASE FILE " + db::appDatabasePath() + " CANNOT BE READ: IT IS DAMAGED");

    db::closeAll();
    EXPECT_FALSE(db::foundDamaged(db::File::App));
}

TEST_F(DamagedFile, ADamagedFileIsNamedWhenItOpensInPlainWords)
{
    const int root = userRootPage();
    const struct {
        Damage how;
        const char *fault;
    } cases[] = {
        {Damage::HeaderOverwritten, "IT IS NOT A DATABASE, OR ITS FIRST PAGE IS DAMAGED"},
        {Damage::EveryPageAfterTheFirst, "IT IS DAMAGED"},
    };
    const QString app = db::appDatabasePath();
    QFile::copy(app, app + ".sound");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        db::closeAll();
        QFile::remove(app);
        ASSERT_TRUE(QFile::copy(app + ".sound", app));
        damage(app, c.how, root);
        QString error;
        EXPECT_FALSE(db::conn(db::File::App, &error).isOpen());
        EXPECT_EQ(error, "THE DATABASE FILE " + app + " CANNOT BE READ: " + c.fault);
        EXPECT_TRUE(db::foundDamaged(db::File::App));
    }
    db::closeAll();
}

// The print database and the older catalogue found damaged when they open
// are named as what they are, with how another is put in their place (no
// backup holds them), not as the data file.
TEST_F(DamagedFile, ADamagedPrintDatabaseOrOlderCatalogueIsNamedAsItself)
{
    ASSERT_TRUE(db::usePrintDatabaseFromSettings());
    const QString print = db::printPath();
    const struct {
        db::File file;
        QString path, caption;
    } cases[] = {
        {db::File::Print, print, "THE PRINT DATABASE"},
        {db::File::Old, db::oldCatalogPath(), "THE OLDER CATALOGUE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        db::closeAll();
        db::setAppFolder(folder());
        db::setPrintPath(print);
        damage(c.path, Damage::HeaderOverwritten, 0);
        QString error;
        EXPECT_FALSE(db::conn(c.file, &error).isOpen());
        EXPECT_TRUE(error.startsWith(c.caption + " " + c.path
                                     + " IS DAMAGED: IT CANNOT BE READ (IT IS NOT A DATABASE, OR ITS FIRST PAGE IS "
                                       "DAMAGED).\n\n"))
            << error.toStdString();
        EXPECT_TRUE(error.contains("THE DATA BACKUP DOES NOT HOLD IT")) << error.toStdString();
        EXPECT_TRUE(error.contains("UNDER THE NAME " + QFileInfo(c.path).fileName())) << error.toStdString();
        EXPECT_FALSE(error.contains("DATA FILE")) << error.toStdString();
        EXPECT_TRUE(db::foundDamaged(c.file));
    }
    db::closeAll();
}

TEST_F(DamagedFile, ALockHeldByAnotherCounterIsNoDamage)
{
    db::setBusyWait(100);
    // A file shared over a network: another counter's commit keeps reads out.
    ASSERT_TRUE(keepRollbackJournal(db::appDatabasePath()));
    ASSERT_TRUE(db::conn(db::File::App).isOpen());
    OtherConnection other(db::appDatabasePath());
    ASSERT_TRUE(other.db().isOpen());
    ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE"));
    QString error;
    EXPECT_TRUE(db::rows(db::File::App, "SELECT USER_NAME FROM USM", {}, &error).empty());
    EXPECT_EQ(error, db::BUSY_TEXT);
    EXPECT_FALSE(db::foundDamaged(db::File::App));
    other.exec("ROLLBACK");
}

// A lock held on the print database past the wait is told as that file's,
// not as the data file's.
TEST_F(DamagedFile, ABusyPrintDatabaseIsNamedAsItself)
{
    db::setBusyWait(100);
    ASSERT_TRUE(db::usePrintDatabaseFromSettings());
    const QString print = db::printPath();
    ASSERT_TRUE(db::conn(db::File::Print).isOpen());
    OtherConnection other(print);
    ASSERT_TRUE(other.db().isOpen());
    ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE"));
    QString error;
    db::Fault kind = db::Fault::None;
    EXPECT_FALSE(db::checkReadable(db::File::Print, {"SALES"}, &error, &kind));
    EXPECT_EQ(kind, db::Fault::Busy);
    EXPECT_TRUE(error.startsWith("THE PRINT DATABASE " + print + " IS IN USE BY ANOTHER COUNTER")) << error.toStdString();
    other.exec("ROLLBACK");
}
