// The configuration record: conversion of each kind, Null entries, and a load
// that goes on past a failing column.
#include "data/app_folder.h"
#include "data/db.h"
#include "data/passwords.h"
#include "data/settings.h"
#include "support/fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// One row of the conversion table: the column passed to settingColumn, the value as stored,
// whether setSettingValue accepts it, and what settingValue then returns. The loaded value is
// compared only when converts is true.
struct ConversionCase {
    const char *column;
    QVariant stored;
    bool converts;
    QVariant loaded;   // as settingValue() gives it
};

// Each test starts and ends with resetSettings(), so the shared record behind settings() carries
// no values from one test into the next. AppFolderTest supplies the folder and its databases.
class SettingsLoad : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        resetSettings();
    }
    void TearDown() override
    {
        resetSettings();
        AppFolderTest::TearDown();
    }
    // Writes one value into every RPTSS row of the application database. The column name is
    // spliced into the SQL text while the value is bound, so the first assertion limits names to
    // known settings. A failing ASSERT here ends only this helper, not the calling test.
    void store(const char *column, const QVariant &value)
    {
        // Column names come from the fixed list of settings.
        ASSERT_NE(settingColumn(column), nullptr);
        ASSERT_TRUE(db::exec(db::File::App, QString("UPDATE RPTSS SET %1 = ?").arg(column), {value}));
    }
};

} // namespace

// D_FT_SZ takes the 16-bit range -32768..32767, so 40000 fails there but loads into D_LEFT_CHW,
// whose range ends at 2147483647. Numeric text is trimmed before parsing ("  12 " gives 12), while
// text columns keep their spaces. Null fails except in the guarded columns, which load a fixed
// default: 0, "0" or " ".
TEST(SettingsConversion, EachKindByTheLoadRules)
{
    // A default QVariant, the Null a database column yields.
    const QVariant null;
    const std::vector<ConversionCase> cases = {
        {"D_FT_SZ", 10, true, 10},
        {"D_FT_SZ", 2.5, true, 2},            // half to even
        {"D_FT_SZ", 3.5, true, 4},
        {"D_FT_SZ", -2.5, true, -2},
        {"D_FT_SZ", QString("  12 "), true, 12},
        {"D_FT_SZ", QString("11.5"), true, 12},
        {"D_FT_SZ", QString(""), false, {}},
        {"D_FT_SZ", QString("12ab"), false, {}},
        {"D_FT_SZ", null, false, {}},
        {"D_FT_SZ", 32767, true, 32767},
        {"D_FT_SZ", -32768, true, -32768},
        {"D_FT_SZ", 32767.5, false, {}},      // rounds to 32768
        {"D_FT_SZ", 40000, false, {}},
        {"D_LEFT_CHW", 40000, true, 40000},
        {"D_LEFT_CHW", 2147483647.0, true, 2147483647},
        {"D_LEFT_CHW", 3000000000.0, false, {}},
        {"D_LEFT_CHW", null, false, {}},
        {"D_HB_CNVF", QString(" 14.8 "), true, 14.8f},
        {"D_HB_CNVF", 0.5, true, 0.5f},
        {"D_HB_CNVF", QString("x"), false, {}},
        {"D_HB_CNVF", null, false, {}},
        {"D_COMP_NAME", QString(" MY LAB "), true, QString(" MY LAB ")},
        {"D_COMP_NAME", 12, true, QString("12")},
        {"D_COMP_NAME", null, false, {}},
        {"D_PRINT_MOD", QString("d"), true, QString("d")},
        {"D_DIS_PER", null, true, 0},         // guarded Nulls
        {"D_FRM_CL_SHOW", null, true, QString("0")},
        {"D_FT_ST1", null, true, QString(" ")},
        {"D_FT_ST2", null, true, QString(" ")},
        {"D_FT_ST3", null, true, QString(" ")},
        {"DTCU", null, true, 0},
        {"D_DIS_PER", QString("x"), false, {}},   // a guard covers Null only
    };
    // A fresh Settings for each case, so a value left by an earlier case cannot satisfy the
    // comparison.
    for (const ConversionCase &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- " + c.stored.toString().toStdString());
        const SettingColumn *col = settingColumn(c.column);
        ASSERT_NE(col, nullptr);
        Settings s;
        EXPECT_EQ(setSettingValue(s, *col, c.stored), c.converts);
        if (c.converts)
            EXPECT_EQ(settingValue(s, *col), c.loaded);
    }
}

// Discarded columns accept both Null and any text, so their stored value can never fail a load.
TEST(SettingsConversion, DiscardedColumnsTakeAnyValue)
{
    for (const char *name : {"DURINE", "D_FRM_LOGIN", "D_RPT_CHECK"}) {
        const SettingColumn *col = settingColumn(name);
        ASSERT_NE(col, nullptr);
        EXPECT_EQ(col->kind, SettingKind::Discarded);
        Settings s;
        EXPECT_TRUE(setSettingValue(s, *col, QVariant()));
        EXPECT_TRUE(setSettingValue(s, *col, QString("anything")));
    }
}

// A freshly made folder loads with its row found, no error, no failing column and so no message.
// The D_DATA_FL check compares QFileInfo objects rather than raw text.
TEST_F(SettingsLoad, NewInstallationLoadsCleanly)
{
    const SettingsReadResult r = loadSettings();
    EXPECT_TRUE(r.rowFound);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_TRUE(r.failedColumns.isEmpty()) << r.failedColumns.join(",").toStdString();
    EXPECT_TRUE(settingsLoadMessage(r).isEmpty());
    const Settings &s = settings();
    EXPECT_EQ(s.D_PRINT_MOD, "D");
    EXPECT_EQ(s.D_FT_SZ, 10);
    EXPECT_EQ(s.D_RPT_BTN, 1);
    EXPECT_FALSE(s.D_COMP_NAME.isEmpty());
    EXPECT_EQ(QFileInfo(s.D_DATA_FL), QFileInfo(db::appDatabasePath()));
    EXPECT_EQ(s.D_FRM_CL_SHOW, "0");
    EXPECT_GT(s.DBDL, 0);
    EXPECT_GT(s.D_H_CHW, 1000);
    // The print database the row names was made beside it.
    ASSERT_TRUE(db::usePrintDatabaseFromSettings());
    EXPECT_TRUE(QFileInfo::exists(db::printPath()));
}

// The values 12 and "EARLIER" are set first, so any overwrite by a load that finds no row would
// show.
TEST_F(SettingsLoad, NoRowChangesNothing)
{
    ASSERT_TRUE(db::exec(db::File::App, "DELETE FROM RPTSS"));
    settings().D_FT_SZ = 12;
    settings().D_COMP_NAME = "EARLIER";
    const SettingsReadResult r = loadSettings();
    EXPECT_FALSE(r.rowFound);
    EXPECT_TRUE(r.failedColumns.isEmpty());
    EXPECT_TRUE(settingsLoadMessage(r).isEmpty());
    EXPECT_EQ(settings().D_FT_SZ, 12);
    EXPECT_EQ(settings().D_COMP_NAME, "EARLIER");
}

// Worked through: the Null D_COMP_NAME fails and is blanked to "". 40000 in D_FT_SZ fails and
// becomes 0. 40000 fits D_LEFT_CHW. The guarded D_FT_ST1 gets " ". Earlier values are set first so
// the blanking is visible.
TEST_F(SettingsLoad, FailingColumnsAreBlankedNamedAndTheRestLoads)
{
    store("D_COMP_NAME", QVariant());   // Null in an unguarded column
    store("D_FT_SZ", 40000);            // out of the 16-bit range
    store("D_LEFT_CHW", 40000);         // fits 32 bits
    store("D_FT_ST1", QVariant());      // guarded
    settings().D_COMP_NAME = "EARLIER";
    settings().D_FT_SZ = 11;

    const SettingsReadResult r = loadSettings();
    EXPECT_TRUE(r.rowFound);
    // A QStringList comparison, so the failing columns must also come in this order.
    EXPECT_EQ(r.failedColumns, QStringList({"D_COMP_NAME", "D_FT_SZ"}));
    EXPECT_EQ(settings().D_COMP_NAME, "");
    EXPECT_EQ(settings().D_FT_SZ, 0);
    EXPECT_EQ(settings().D_LEFT_CHW, 40000);
    EXPECT_EQ(settings().D_FT_ST1, " ");
    // Columns after the failures were loaded.
    EXPECT_EQ(settings().D_PRINT_MOD, "D");
    EXPECT_FLOAT_EQ(settings().D_HB_CNVF, 14.8f);
    EXPECT_EQ(QFileInfo(settings().D_DATA_FL), QFileInfo(db::appDatabasePath()));
    // The message names the failing columns, and only those.
    const QString message = settingsLoadMessage(r);
    EXPECT_TRUE(message.contains("D_COMP_NAME"));
    EXPECT_TRUE(message.contains("D_FT_SZ"));
    EXPECT_FALSE(message.contains("D_LEFT_CHW"));
}

// The copy with the highest rowid is set to 12. Loading 10 shows that the other row is the one
// taken.
TEST_F(SettingsLoad, FirstRowOfTwoIsLoaded)
{
    ASSERT_TRUE(db::exec(db::File::App, "INSERT INTO RPTSS SELECT * FROM RPTSS"));
    ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_FT_SZ = 12 WHERE rowid = (SELECT MAX(rowid) FROM RPTSS)"));
    loadSettings();
    EXPECT_EQ(settings().D_FT_SZ, 10);
}

// First stage: with no table, the load reports an error and a message and leaves the record
// untouched.
TEST_F(SettingsLoad, MissingColumnsAndMissingTable)
{
    ASSERT_TRUE(db::exec(db::File::App, "DROP TABLE RPTSS"));
    settings().D_FT_SZ = 12;
    SettingsReadResult r = loadSettings();
    EXPECT_FALSE(r.rowFound);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(settingsLoadMessage(r).isEmpty());
    EXPECT_EQ(settings().D_FT_SZ, 12);

    // A table with only two columns. Those two load, and every absent column counts as failing,
    // even the discarded DURINE.
    ASSERT_TRUE(db::exec(db::File::App, "CREATE TABLE RPTSS (D_FT_SZ INTEGER, D_PRINT_MOD TEXT)"));
    ASSERT_TRUE(db::exec(db::File::App, "INSERT INTO RPTSS VALUES (11, 'D')"));
    settings().D_COMP_NAME = "EARLIER";
    r = loadSettings();
    EXPECT_TRUE(r.rowFound);
    EXPECT_EQ(settings().D_FT_SZ, 11);
    EXPECT_EQ(settings().D_PRINT_MOD, "D");
    EXPECT_EQ(settings().D_COMP_NAME, "");
    EXPECT_TRUE(r.failedColumns.contains("D_COMP_NAME"));
    EXPECT_TRUE(r.failedColumns.contains("DURINE"));   // read although dropped
    EXPECT_FALSE(r.failedColumns.contains("D_FT_SZ"));
}

// With D_DATA_FL naming another application folder's file, the load takes
// the counter's own settings from this folder's row and the laboratory's
// from that file's row; a data file that cannot be read leaves the
// laboratory's as the last load read them and says so.
TEST_F(SettingsLoad, EachSettingComesFromItsHome)
{
    // A second application folder, initialised with its own files, whose data file D_DATA_FL will
    // name.
    const QString other = QDir(folder()).filePath("other/VARNODB.db");
    QString error;
    ASSERT_TRUE(initApplicationFolder(QFileInfo(other).absolutePath(), "pw", {}, &error)) << error.toStdString();
    store("D_DATA_FL", other);
    store("d_kot_printer", "OWN LASER");
    store("D_FT_SZ", 11);
    store("D_COMP_NAME", "OWN ROW NAME");
    // Data points at the other file only long enough to write its row, then is cleared, so the
    // load must reach it through D_DATA_FL.
    db::setDataPath(other);
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE RPTSS SET D_FT_SZ = 12, D_COMP_NAME = 'CITY CARE DIAGNOSTICS', "
                                         "d_kot_printer = 'THEIR LASER', D_DATA_FL = 'their/VARNODB.db'"));
    db::setDataPath({});
    Settings s;
    // readSettingsRow reads the App row alone, without following D_DATA_FL, so D_FT_SZ is the own
    // row's 11.
    SettingsReadResult r = readSettingsRow(db::File::App, s);
    EXPECT_TRUE(r.rowFound);
    EXPECT_EQ(s.D_FT_SZ, 11);   // a row read whole, as it stands

    // The load switches the data path to D_DATA_FL. d_kot_printer and D_DATA_FL come from this
    // folder's row, and D_FT_SZ and D_COMP_NAME from the other file's row, not from
    // 'their/VARNODB.db'.
    r = loadSettings();
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(db::dataPath(), other);
    EXPECT_EQ(settings().D_DATA_FL, other);
    EXPECT_EQ(settings().d_kot_printer, "OWN LASER");
    EXPECT_EQ(settings().D_FT_SZ, 12);
    EXPECT_EQ(settings().D_COMP_NAME, "CITY CARE DIAGNOSTICS");
    EXPECT_FALSE(settingsUnread(r));

    // The data file gone: the counter's own settings are read, the
    // laboratory's stay as read before, and the load says why.
    store("d_kot_printer", "NEW LASER");
    store("D_DATA_FL", QDir(folder()).filePath("gone/VARNODB.db"));
    r = loadSettings();
    EXPECT_TRUE(r.rowFound);
    EXPECT_TRUE(settingsLoadMessage(r).startsWith("SETTINGS COULD NOT BE READ: DATABASE FILE NOT FOUND: "))
        << settingsLoadMessage(r).toStdString();
    EXPECT_EQ(settings().d_kot_printer, "NEW LASER");
    EXPECT_EQ(settings().D_FT_SZ, 12);
    EXPECT_EQ(settings().D_COMP_NAME, "CITY CARE DIAGNOSTICS");
}

// Initialising a fresh folder creates the three database files. ADMIN is written first with role
// SADM, then the given users in order, all sharing the hashed password. RPT and COMPD get one row
// each. D_PRINT_FL holds the absolute path of VARNOPRN.db.
TEST(AppFolder, InitMakesEveryFileAndRefusesAnExistingOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    ASSERT_TRUE(initApplicationFolder(dir.path(), "first-pass",
                                      {{"CLERK", "ADM"}, {"NURSE", "    "}, {"GUEST", QString()}}, &error))
        << error.toStdString();
    for (const char *f : {"VARNODB.db", "VARNOPRN.db", "VARNODBF.db"})
        EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(f))) << f;

    // Points the db calls at the new folder, so the reads below go to its files.
    db::setAppFolder(dir.path());
    const auto users = readBack::rows(db::File::App, "SELECT USER_NAME, PASS, P_TYPE FROM USM ORDER BY rowid");
    // ADMIN plus the three users given.
    ASSERT_EQ(users.size(), 4u);
    EXPECT_EQ(db::text(users[0][0]), "ADMIN");
    EXPECT_EQ(db::text(users[0][2]), "SADM");
    EXPECT_EQ(db::text(users[1][2]), "ADM");
    EXPECT_EQ(db::text(users[2][2]), "    ");
    EXPECT_FALSE(users[3][2].isNull());   // no role given: an empty role
    EXPECT_EQ(db::text(users[3][2]), "");
    for (const auto &u : users) {
        EXPECT_NE(db::text(u[1]), "first-pass");   // stored as a hash
        EXPECT_TRUE(verifyPassword(db::text(u[1]), "first-pass"));
    }
    EXPECT_EQ(db::number(readBack::scalar(db::File::App, "SELECT COUNT(*) FROM RPT")), 1);
    EXPECT_EQ(db::number(readBack::scalar(db::File::App, "SELECT COUNT(*) FROM COMPD")), 1);
    EXPECT_EQ(db::text(readBack::scalar(db::File::App, "SELECT D_PRINT_FL FROM RPTSS")),
              QDir(dir.path()).absoluteFilePath("VARNOPRN.db"));
    // The connections opened by the reads above are closed before the second initialisation is
    // tried on the same folder.
    db::closeAll();

    EXPECT_FALSE(initApplicationFolder(dir.path(), "again", {}, &error));
    EXPECT_FALSE(error.isEmpty());
}
