// A database file made by an earlier version is brought up to date when it is
// opened: the tables and indexes added since are made, those given up are
// dropped, all in one transaction; a file that cannot be brought up to date is
// named with the fault and left as it was.
#include "data/db.h"
#include "data/list_ids.h"
#include "support/damaged_file.h"
#include "support/fixture.h"
#include "support/read_only_files.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace {

class SchemaUpdate : public AppFolderTest {
protected:
    // The header's file change counter: a file written since shows another.
    static QByteArray changeCounter(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.read(28).mid(24);
    }
    // What a file holds, read through a connection of its own so that the
    // program's connection (which brings the file up to date) plays no part.
    static QStringList objects(const QString &path)
    {
        return rowsInFile(path, "SELECT name FROM sqlite_master WHERE type IN ('table', 'index') ORDER BY name");
    }
    // Makes the folder look like one made before PERG_DT, GN_MAST, the UHID
    // index, the older dues table's bill-number index and the index of a
    // visit's bill line by reference and test were added, while the
    // bill-number CAST indexes were kept.
    // `extra` is done to it as well.
    void makeOlder(const char *extra = nullptr)
    {
        for (const char *sql : {"DROP TABLE PERG_DT", "DROP TABLE GN_MAST", "DROP INDEX SALES_DUHID_TRIM",
                                "DROP INDEX DUES_REC_BILL_NO", "DROP INDEX SALES_DREF_NUM_TEST",
                                "CREATE INDEX SALES_BILL_NO_NUM ON SALES (CAST(BILL_NO AS INTEGER))",
                                "CREATE INDEX DSALE_BILL_NO_NUM ON DSALE (CAST(BILL_NO AS INTEGER))",
                                "CREATE INDEX SALES_DUHID ON SALES (DUHID)",
                                "INSERT INTO SALES (BILL_NO, ITEM, DUHID) VALUES (5, 'CBC', 'UH5')"}) {
            QString error;
            ASSERT_TRUE(db::exec(db::File::App, sql, {}, &error)) << sql << ": " << error.toStdString();
        }
        if (extra)
            ASSERT_TRUE(db::exec(db::File::App, extra)) << extra;
        ASSERT_TRUE(db::usePrintDatabaseFromSettings());
        ASSERT_TRUE(db::exec(db::File::Print, "DROP TABLE TEMP_DT"));
        db::closeAll();
        db::setAppFolder(folder());
    }
};

TEST_F(SchemaUpdate, OlderFolderGainsWhatWasAddedOnOpen)
{
    makeOlder();
    const QString app = db::appDatabasePath();
    ASSERT_FALSE(objects(app).contains("PERG_DT"));

    QString error;
    ASSERT_TRUE(db::conn(db::File::App, &error).isOpen()) << error.toStdString();
    const QStringList now = objects(app);
    for (const char *added :
         {"PERG_DT", "PERG_DT_KEY", "PERG_DT_NAME_DT", "GN_MAST", "SALES_DUHID_TRIM", "DUES_REC_BILL_NO",
          "SALES_DREF_NUM_TEST"})
        EXPECT_TRUE(now.contains(added)) << added;
    for (const char *dropped : {"SALES_BILL_NO_NUM", "DSALE_BILL_NO_NUM", "SALES_DUHID"})
        EXPECT_FALSE(now.contains(dropped)) << dropped;
    // What the file held is kept.
    EXPECT_EQ(db::text(readBack::scalar(db::File::App, "SELECT DUHID FROM SALES WHERE BILL_NO = 5")), "UH5");
    EXPECT_EQ(readBack::scalar(db::File::App, "SELECT COUNT(*) FROM USM").toInt(), 1);

    // The print database gains its own tables, not those of the data database.
    ASSERT_TRUE(db::usePrintDatabaseFromSettings(&error)) << error.toStdString();
    ASSERT_TRUE(db::conn(db::File::Print, &error).isOpen()) << error.toStdString();
    const QStringList print = objects(db::printPath());
    EXPECT_TRUE(print.contains("TEMP_DT"));
    EXPECT_TRUE(print.contains("TEMP_DT_TS_CODE_DREF"));
    EXPECT_FALSE(print.contains("PERG_DT"));

    // An up-to-date file is opened without change.
    db::closeAll();
    db::setAppFolder(folder());
    ASSERT_TRUE(db::conn(db::File::App, &error).isOpen()) << error.toStdString();
    EXPECT_EQ(objects(app), now);
}

// A file whose saved reports were kept before reports kept their bill gains
// the column as it is opened, its reports as they were (keeping no bill).
TEST_F(SchemaUpdate, OlderReportsGainTheirBillColumnOnOpen)
{
    for (const char *sql :
         {"DROP TABLE PERH_DT", "DROP TABLE PERG_DT",
          "CREATE TABLE PERH_DT (REF_NO INTEGER, REC_DT TEXT, P_NAME TEXT, SPECI TEXT, INV TEXT, DR_NAME TEXT, "
          "TEST_V TEXT, S_CODE INTEGER, PAD TEXT, DR_LIST_NAME TEXT, L_AGE TEXT, USER_NAME TEXT, USER_PASS TEXT, "
          "USER_TYPE TEXT, S_TIME TEXT)",
          "CREATE TABLE PERG_DT (REF_NO INTEGER, REC_DT TEXT, P_NAME TEXT, SPECI TEXT, INV TEXT, DR_NAME TEXT, "
          "TEST_V TEXT, S_CODE INTEGER, PAD TEXT, DR_PICK TEXT, TEST_NAME TEXT, AGE TEXT, S_NAME TEXT, L_AGE TEXT, "
          "S_TYPE TEXT)",
          "INSERT INTO PERH_DT (REF_NO, REC_DT, P_NAME, TEST_V, S_CODE, PAD) VALUES (4, '2026-12-01', 'RAM', "
          "'LUMP', 1, 'HISTOPATH')",
          "INSERT INTO PERG_DT (REF_NO, REC_DT, P_NAME, TEST_V, S_CODE, PAD) VALUES (4, '2026-12-01', 'RAM', "
          "'CYST', 1, 'FNAC')"}) {
        QString error;
        ASSERT_TRUE(db::exec(db::File::App, sql, {}, &error)) << sql << ": " << error.toStdString();
    }
    db::closeAll();
    db::setAppFolder(folder());
    const QString app = db::appDatabasePath();
    ASSERT_EQ(rowsInFile(app, "SELECT COUNT(*) FROM pragma_table_info('PERG_DT') WHERE name = 'BILL_ID'"),
              QStringList{"0"});

    QString error;
    ASSERT_TRUE(db::conn(db::File::App, &error).isOpen()) << error.toStdString();
    for (const char *table : {"PERG_DT", "PERH_DT", "TEMPH_DT", "TEMP_PERG_DT"})
        EXPECT_EQ(rowsInFile(app, QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid DESC LIMIT 1")
                                      .arg(QLatin1String(table))),
                  QStringList{"BILL_ID"})
            << table;
    EXPECT_EQ(rowsInFile(app, "SELECT P_NAME || '|' || TEST_V || '|' || IFNULL(BILL_ID, 'none') FROM PERH_DT"),
              QStringList{"RAM|LUMP|none"});
    EXPECT_EQ(rowsInFile(app, "SELECT P_NAME || '|' || TEST_V || '|' || IFNULL(BILL_ID, 'none') FROM PERG_DT"),
              QStringList{"RAM|CYST|none"});
    EXPECT_TRUE(objects(app).contains("PERG_DT_BILL_ID"));
}

// The file records the version of its tables with the update that brings
// them up, in the same transaction: an older file gains the line identity
// columns and the version, and the operator is told that every counter on
// it must now run this version; one the update failed on keeps its own.
TEST_F(SchemaUpdate, AnUpdateRecordsTheTablesVersionAndSaysEveryCounterMustRunIt)
{
    const QString app = db::appDatabasePath();
    const QString version = QString::number(db::TABLES_VERSION);
    // A new folder is made at this version.
    ASSERT_EQ(rowsInFile(app, "PRAGMA user_version"), QStringList{version});
    const struct {
        const char *label;
        const char *extra;   // done to the older file as well
        bool updated;
    } cases[] = {
        {"older file", nullptr, true},
        {"update failing part way", "ALTER TABLE SALES RENAME COLUMN DUHID TO OLD_UHID", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        db::takeVersionNotice();
        for (const char *sql : {"ALTER TABLE SALES DROP COLUMN LINE_ID", "ALTER TABLE PER_DT DROP COLUMN LINE_ID",
                                "PRAGMA user_version = 0"})
            ASSERT_TRUE(db::exec(db::File::App, sql)) << sql;
        makeOlder(c.extra);
        QString error;
        EXPECT_EQ(db::conn(db::File::App, &error).isOpen(), c.updated) << error.toStdString();
        EXPECT_EQ(rowsInFile(app, "PRAGMA user_version"), QStringList{c.updated ? version : "0"});
        EXPECT_EQ(rowsInFile(app, "SELECT COUNT(*) FROM pragma_table_info('SALES') WHERE name = 'LINE_ID'"),
                  QStringList{c.updated ? "1" : "0"});
        const QString notice = db::takeVersionNotice();
        EXPECT_EQ(notice.contains("EVERY COUNTER THAT USES THIS DATA FILE MUST NOW RUN THIS VERSION"), c.updated)
            << notice.toStdString();
        EXPECT_EQ(notice.contains(app), c.updated) << notice.toStdString();
        if (c.updated) {
            // Opened again: nothing more to say.
            db::closeAll();
            db::setAppFolder(folder());
            ASSERT_TRUE(db::conn(db::File::App, &error).isOpen()) << error.toStdString();
            EXPECT_TRUE(db::takeVersionNotice().isEmpty());
        }
    }
}

// A file whose tables a newer version of the program brought up opens for
// reading; every save into it is refused with the words that this counter
// must be updated, and nothing of it changes.
TEST_F(SchemaUpdate, TablesOfANewerVersionAreReadAndNeverWritten)
{
    const QString app = db::appDatabasePath();
    const QString newer = QString::number(db::TABLES_VERSION + 1);
    ASSERT_TRUE(db::exec(db::File::App, "INSERT INTO SALES (BILL_NO, ITEM) VALUES (5, 'CBC')"));
    ASSERT_TRUE(db::exec(db::File::App, "PRAGMA user_version = " + newer));
    db::closeAll();
    db::setAppFolder(folder());
    const QByteArray before = changeCounter(app);

    QString error;
    ASSERT_TRUE(db::conn(db::File::App, &error).isOpen()) << error.toStdString();
    const QString words = "THIS COUNTER MUST BE UPDATED: THE DATA FILE " + app;
    EXPECT_TRUE(db::takeVersionNotice().startsWith(words));
    EXPECT_EQ(db::text(readBack::scalar(db::File::App, "SELECT ITEM FROM SALES WHERE BILL_NO = 5")), "CBC");
    {
        db::Transaction t(db::File::App);
        EXPECT_FALSE(t.ok());
        EXPECT_TRUE(t.error().startsWith(words)) << t.error().toStdString();
    }
    for (const char *sql : {"INSERT INTO SALES (BILL_NO, ITEM) VALUES (6, 'ESR')", "UPDATE SALES SET ITEM = 'X'",
                            "DELETE FROM SALES", "CREATE TABLE EXTRA (A)"}) {
        error.clear();
        EXPECT_FALSE(db::exec(db::File::App, sql, {}, &error)) << sql;
        EXPECT_TRUE(error.startsWith(words)) << sql << ": " << error.toStdString();
    }
    // A statement past the program's own roads meets the read-only connection.
    QSqlQuery raw(db::conn(db::File::App));
    EXPECT_FALSE(raw.exec("DELETE FROM SALES"));
    raw.finish();
    db::closeAll();
    EXPECT_EQ(rowsInFile(app, "SELECT ITEM FROM SALES"), QStringList{"CBC"});
    EXPECT_EQ(rowsInFile(app, "PRAGMA user_version"), QStringList{newer});
    EXPECT_EQ(changeCounter(app), before);
}

// Opening an up-to-date file writes nothing to it (so that a file or folder
// that cannot be written still opens): its change counter stays.
TEST_F(SchemaUpdate, UpToDateFilesAreOnlyRead)
{
    ASSERT_TRUE(db::usePrintDatabaseFromSettings());
    const QString print = db::printPath();
    db::closeAll();
    for (const QString &path : {db::appDatabasePath(), db::oldCatalogPath(), print}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray before = changeCounter(path);
        ASSERT_EQ(before.size(), 4);
        db::setAppFolder(folder());
        db::setPrintPath(print);
        QString error;
        const db::File f = path == print ? db::File::Print : path == db::oldCatalogPath() ? db::File::Old : db::File::App;
        ASSERT_TRUE(db::conn(f, &error).isOpen()) << error.toStdString();
        db::closeAll();
        EXPECT_EQ(changeCounter(path), before);
    }
}

TEST_F(SchemaUpdate, FileThatCannotBeBroughtUpToDateIsNamedAndLeftAsItWas)
{
    // SALES lacks the column its newer index reads: the update fails part way.
    makeOlder("ALTER TABLE SALES RENAME COLUMN DUHID TO OLD_UHID");
    const QString app = db::appDatabasePath();
    const QStringList before = objects(app);
    ASSERT_FALSE(before.contains("GN_MAST"));

    QString error;
    EXPECT_FALSE(db::conn(db::File::App, &error).isOpen());
    EXPECT_TRUE(error.startsWith("THE DATABASE FILE " + app + " CANNOT BE BROUGHT UP TO DATE")) << error.toStdString();
    EXPECT_TRUE(error.contains("DUHID")) << error.toStdString();
    // SQLite's words for the fault, not the statement.
    EXPECT_FALSE(error.contains("CREATE")) << error.toStdString();
    // Nothing of the update stayed: GN_MAST comes before the failing index.
    EXPECT_EQ(objects(app), before);

    // Every read of the file meets the same message, never "nothing found".
    error.clear();
    EXPECT_FALSE(db::scalar(db::File::App, "SELECT COUNT(*) FROM USM", {}, &error).isValid());
    EXPECT_TRUE(error.contains(app)) << error.toStdString();
}

// An older print database the program cannot bring up to date is named as
// the print database, not as the data file: one that cannot be written (its
// folder can), and one whose damage the update meets, told with how another
// is put in its place (no backup holds it).
TEST_F(SchemaUpdate, OlderPrintDatabaseThatCannotBeBroughtUpToDateIsNamedAsItself)
{
    ASSERT_TRUE(db::usePrintDatabaseFromSettings());
    const QString print = db::printPath();
    const QString sound = print + ".sound";
    db::closeAll();
    ASSERT_TRUE(QFile::copy(print, sound));
    auto reopen = [&] {
        db::closeAll();
        db::setAppFolder(folder());
        db::setPrintPath(print);
    };

    // Without its result table, on a file that cannot be written.
    reopen();
    ASSERT_TRUE(db::exec(db::File::Print, "DROP TABLE TEMP_DT"));
    reopen();
    QString error;
    {
        ReadOnlyFiles readOnly(QFileInfo(print).fileName());
        EXPECT_FALSE(db::conn(db::File::Print, &error).isOpen());
        db::closeAll();
    }
    EXPECT_TRUE(error.startsWith("THE PRINT DATABASE " + print + " CANNOT BE WRITTEN: THE FILE VARNOPRN.db WAS MADE "
                                 "BY AN EARLIER VERSION"))
        << error.toStdString();
    EXPECT_FALSE(error.contains("DATA FILE") || error.contains("DATA FOLDER")) << error.toStdString();

    // Without the index of its result table, whose first page is damaged:
    // making the index meets the damage.
    QFile::remove(print);
    ASSERT_TRUE(QFile::copy(sound, print));
    reopen();
    ASSERT_TRUE(db::exec(db::File::Print, "DROP INDEX TEMP_DT_TS_CODE_DREF"));
    const int root = readBack::scalar(db::File::Print, "SELECT rootpage FROM sqlite_master WHERE name = 'TEMP_DT'").toInt();
    ASSERT_GT(root, 1);
    db::closeAll();
    damage(print, Damage::UserTablePageOverwritten, root);
    reopen();
    error.clear();
    EXPECT_FALSE(db::conn(db::File::Print, &error).isOpen());
    EXPECT_TRUE(error.startsWith("THE PRINT DATABASE " + print + " IS DAMAGED: IT CANNOT BE BROUGHT UP TO DATE.\n\n"))
        << error.toStdString();
    EXPECT_TRUE(error.contains("PUT AN EMPTY PRINT DATABASE IN ITS PLACE")) << error.toStdString();
    EXPECT_TRUE(error.contains("3. MAKE A NEW APPLICATION FOLDER IN AN EMPTY FOLDER (varnolab-initdb FOLDER) AND COPY "
                               "ITS VARNOPRN.db INTO THE FOLDER " + folder() + " UNDER THE NAME VARNOPRN.db."))
        << error.toStdString();
    EXPECT_FALSE(error.contains("DATA FILE")) << error.toStdString();
    db::closeAll();
}

// An empty file in the place of a database (a copy that failed) is named,
// not turned into an empty database of the program's.
TEST_F(SchemaUpdate, EmptyFileIsNamedNotFilled)
{
    db::closeAll();
    const QString app = db::appDatabasePath();
    {
        QFile f(app);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    db::setAppFolder(folder());
    QString error;
    EXPECT_FALSE(db::conn(db::File::App, &error).isOpen());
    EXPECT_EQ(error, "THE DATABASE FILE " + app + " CANNOT BE READ: THE FILE HOLDS NO TABLES");
    EXPECT_EQ(QFileInfo(app).size(), 0);
}

// A file kept before the highest bill id was kept (or before its first new
// bill) starts it from the bills it holds when it is opened, so that the id
// of its last bill, once that bill is deleted, is not given to the next one.
// A file that already keeps it is left as it is, and opened again unchanged.
TEST_F(SchemaUpdate, HighestBillIdStartsFromTheBillsStored)
{
    const struct {
        const char *what;
        const char *before;    // done to the file besides its bills
        bool bills;            // summary rows 1, 2 and 5 stored
        QStringList kept;      // DSALE_ID after the open
    } cases[] = {
        {"earlier file", "DROP TABLE DSALE_ID", true, {"5"}},
        {"kept empty", nullptr, true, {"5"}},
        {"kept lower", "INSERT INTO DSALE_ID (LAST_ID) VALUES (3)", true, {"3", "5"}},
        {"kept higher", "INSERT INTO DSALE_ID (LAST_ID) VALUES (9)", true, {"9"}},
        {"no bills", "DROP TABLE DSALE_ID", false, {}},
    };
    const QString app = db::appDatabasePath();
    const QString sound = app + ".sound";
    db::closeAll();
    ASSERT_TRUE(QFile::copy(app, sound));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db::closeAll();
        QFile::remove(app);
        ASSERT_TRUE(QFile::copy(sound, app));
        db::setAppFolder(folder());
        if (c.bills) {
            for (int id : {1, 2, 5}) {
                QString error;
                ASSERT_TRUE(db::exec(db::File::App, "INSERT INTO DSALE (rowid, BILL_NO, DREF) VALUES (?, ?, ?)",
                                     {id, id, QString::number(id)}, &error))
                    << error.toStdString();
            }
        }
        if (c.before)
            ASSERT_TRUE(db::exec(db::File::App, c.before)) << c.before;
        db::closeAll();
        db::setAppFolder(folder());

        QString error;
        ASSERT_TRUE(db::conn(db::File::App, &error).isOpen()) << error.toStdString();
        EXPECT_EQ(rowsInFile(app, "SELECT LAST_ID FROM DSALE_ID ORDER BY LAST_ID"), c.kept);

        // Opened again: nothing more to do, nothing written.
        db::closeAll();
        const QByteArray before = changeCounter(app);
        db::setAppFolder(folder());
        ASSERT_TRUE(db::conn(db::File::App, &error).isOpen()) << error.toStdString();
        db::closeAll();
        EXPECT_EQ(changeCounter(app), before);
        EXPECT_EQ(rowsInFile(app, "SELECT LAST_ID FROM DSALE_ID ORDER BY LAST_ID"), c.kept);
    }
}

// A file kept before the lists' highest rowids were kept starts them from the
// rows it holds when it is opened, so that a list's last row, once deleted,
// does not give its rowid to the next row added; a file that keeps them
// already is left as it is, and opened again unchanged.
TEST_F(SchemaUpdate, HighestListRowIdsStartFromTheRowsStored)
{
    const struct {
        const char *what;
        const char *before;    // done to the file besides its doctors at rowids 1, 2 and 5
        QStringList kept;      // LIST_ID after the open (the seeded titles are rowids 1 to 6)
        qint64 next;           // the doctors' next rowid once rowid 5 is deleted
    } cases[] = {
        {"earlier file", "DROP TABLE LIST_ID", {"DNMK|5", "GN_MAST|6"}, 6},
        {"kept lower", "INSERT INTO LIST_ID (LIST_TABLE, LAST_ID) VALUES ('DNMK', 3)",
         {"DNMK|3", "DNMK|5", "GN_MAST|6"}, 6},
        {"kept higher", "INSERT INTO LIST_ID (LIST_TABLE, LAST_ID) VALUES ('DNMK', 9)", {"DNMK|9", "GN_MAST|6"}, 10},
    };
    const QString app = db::appDatabasePath();
    const QString sound = app + ".sound";
    db::closeAll();
    ASSERT_TRUE(QFile::copy(app, sound));
    const QString kept = "SELECT LIST_TABLE || '|' || LAST_ID FROM LIST_ID ORDER BY LIST_TABLE, LAST_ID";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db::closeAll();
        QFile::remove(app);
        ASSERT_TRUE(QFile::copy(sound, app));
        db::setAppFolder(folder());
        for (int id : {1, 2, 5})
            ASSERT_TRUE(db::exec(db::File::App, "INSERT INTO DNMK (rowid, DR_NAME) VALUES (?, ?)",
                                 {id, QStringLiteral("DR %1").arg(id)}));
        ASSERT_TRUE(db::exec(db::File::App, c.before)) << c.before;
        db::closeAll();
        db::setAppFolder(folder());

        QString error;
        ASSERT_TRUE(db::conn(db::File::App, &error).isOpen()) << error.toStdString();
        EXPECT_EQ(rowsInFile(app, kept), c.kept);

        // Opened again: nothing more to do, nothing written.
        db::closeAll();
        const QByteArray before = changeCounter(app);
        db::setAppFolder(folder());
        ASSERT_TRUE(db::conn(db::File::App, &error).isOpen()) << error.toStdString();
        db::closeAll();
        EXPECT_EQ(changeCounter(app), before);
        EXPECT_EQ(rowsInFile(app, kept), c.kept);

        // The last doctor deleted: his rowid is not given again.
        db::setAppFolder(folder());
        ASSERT_TRUE(db::exec(db::File::App, "DELETE FROM DNMK WHERE rowid = 5"));
        QSqlDatabase database = db::conn(db::File::App);
        EXPECT_EQ(giveListIds(database, "DNMK", 1, &error), c.next) << error.toStdString();
    }
}

} // namespace
