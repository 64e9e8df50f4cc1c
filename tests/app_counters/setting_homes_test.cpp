// Every setting the screens edit (CONFIGURATION, SETTINGS, PRINTER SETUP and
// the backup location), saved on each counter of one application folder and
// of two folders whose second names the first's data file: each screen shows
// a setting from its home and writes it there, this counter's own
// application database for the counter's files, folders, programs and
// printers, the data file for the laboratory's; nothing else is written; the
// counter started again takes each setting from its home.
#include "app/backup_restore.h"
#include "common/printers.h"
#include "data/app_folder.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "settings/config_fields.h"
#include "settings/config_screen.h"
#include "settings/printer_setup.h"
#include "settings/super_admin.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/other_connection.h"

#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {

const QString SADM_PASSWORD = QStringLiteral("K7Q2M9X4T1B8V5N3R6Z");

// The counter's own settings, as the README lists them; every other is the
// laboratory's.
const QStringList COUNTERS_OWN{"D_DATA_FL", "D_PRINT_FL", "DRV",       "D_BKP_FL",
                               "D_KOT_PRINTER", "D_BILL_PRINTER", "D_CROM_FL", "D_QR_LO"};
bool countersOwn(const QString &column) { return COUNTERS_OWN.contains(column, Qt::CaseInsensitive); }

// What a file holds of the settings: "RPTSS.<COLUMN>", and the laboratory's
// other rows ("COMPD.RPT_TYPE", "SMS_GATEWAY.GW_URL", ...), as stored texts.
using Stored = QMap<QString, QString>;
const char *const TABLES[] = {"RPTSS", "COMPD", "SMS_GATEWAY", "ONLINE_REPORT", "REPORT_LINKS"};

Stored storedIn(const QString &file)
{
    Stored out;
    const QString name = "vl_homes_" + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase("QSQLITE", name);
        probe.setDatabaseName(file);
        EXPECT_TRUE(probe.open());
        for (const char *table : TABLES) {
            QSqlQuery q(probe);
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))));
            if (!q.next())
                continue;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                out.insert(QStringLiteral("%1.%2").arg(QLatin1String(table), r.fieldName(i).toUpper()),
                           r.value(i).isNull() ? QStringLiteral("<null>") : r.value(i).toString());
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

// The entries of two files' settings that differ, for a failure's message.
QString differences(const Stored &got, const Stored &wanted)
{
    QStringList out;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if (got.value(it.key()) != it.value())
            out << QStringLiteral("%1: stored \"%2\", wanted \"%3\"").arg(it.key(), got.value(it.key()), it.value());
    return out.join('\n');
}

struct Counter {
    QString name;     // A, A2 (A's folder again) or B
    QString app;      // its application folder
    QString number;   // what it types in every number box
    QString dataFile; // DATA FILE: A's data file, spelled its own way
};

class SettingHomes : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        ASSERT_TRUE(m_b.isValid());
        ASSERT_TRUE(m_share.isValid());
        QString error;
        ASSERT_TRUE(initApplicationFolder(m_b.path(), PASSWORD, {}, &error)) << error.toStdString();
        // B reaches A's folder as a share of its own.
        ASSERT_TRUE(QFile::link(folder(), share()));
        printers::useFixedPrinters(QStringList{"LASER A", "THERMAL B"}, "LASER A");
    }
    void TearDown() override
    {
        printers::useFixedPrinters(std::nullopt);
        resetSettings();
        AppFolderTest::TearDown();
    }

    QString share() const { return m_share.filePath("lab"); }
    QString dataFile() const { return QDir(folder()).filePath("VARNODB.db"); }
    static QString ownFile(const Counter &c) { return QDir(c.app).filePath("VARNODB.db"); }
    // The file that keeps `column` for counter `c`.
    QString homeOf(const Counter &c, const QString &column) const
    {
        return countersOwn(column) ? ownFile(c) : dataFile();
    }

    // The program started from the counter's folder: its own row read, its
    // data file the one that row names; a SUADM user at the keys.
    void startOn(const Counter &c)
    {
        closeScreens();
        db::setAppFolder(c.app);
        resetSettings();
        resetProcessValues();
        loadSettings();
        db::setDataPath(settings().D_DATA_FL);
        logInAs("SUADM", "CHIEF");
        ASSERT_TRUE(setSuperAdminPassword(SADM_PASSWORD));
        responder.clear();
    }

    // Each file as the model says it must be now.
    void expectStoredAsModel(const char *after)
    {
        for (auto it = m_model.cbegin(); it != m_model.cend(); ++it) {
            SCOPED_TRACE(std::string(after) + " " + it.key().toStdString());
            const Stored got = storedIn(it.key());
            EXPECT_TRUE(got == it.value()) << differences(got, it.value()).toStdString();
        }
    }

    // What counter `c` types into a box of `kind`.
    static QString typed(const Counter &c, const QString &box, bool number)
    {
        return number ? c.number : c.name + QLatin1Char(' ') + box;
    }

    // The setting `column` as a screen of counter `c` shows it now: its home's.
    QString shown(const Counter &c, const QString &key) const
    {
        const QString column = key.section('.', 1);
        return m_model.value(key.startsWith("RPTSS.") ? homeOf(c, column) : dataFile()).value(key);
    }

    // Counter `c` types every box of CONFIGURATION and presses UPDATE.
    void configuration(const Counter &c)
    {
        SCOPED_TRACE("CONFIGURATION on " + c.name.toStdString());
        auto *s = openScreen<FRM_CONFO>();
        ASSERT_EQ(responder.messages, QStringList{}) << responder.messages.join('|').toStdString();
        QLineEdit *gateway = s->box(SMS_URL_BOX);
        EXPECT_EQ(gateway->text(), shown(c, "SMS_GATEWAY.GW_URL"));
        EXPECT_EQ(s->box(CHAT_URL_BOX)->text(), shown(c, "REPORT_LINKS.CHAT_URL"));
        for (const ConfigBox &b : configBoxes()) {
            if (!b.column || b.save == SaveRule::None)
                continue;
            const QString column = QString::fromLatin1(b.column).toUpper();
            const bool paper = b.load == LoadRule::P;
            const QString key = paper ? QStringLiteral("COMPD.RPT_TYPE") : "RPTSS." + column;
            // Shown from its home: what the other counter typed there, or as stored.
            if (m_typedAlready)
                EXPECT_EQ(s->box(b.name)->text(), shown(c, key)) << b.name;
            const bool text = b.save == SaveRule::X || b.save == SaveRule::XT || b.save == SaveRule::XC;
            const QString value = typed(c, b.name, !text);
            s->box(b.name)->setText(value);
            m_model[homeOf(c, column)]["RPTSS." + column] = value;
            if (paper)
                m_model[dataFile()]["COMPD.RPT_TYPE"] = value;
        }
        const QString url = "https://" + c.name.toLower() + ".example/send";
        gateway->setText(url);
        s->box(SMS_KEY_BOX)->setText("KEY-" + c.name);
        const std::pair<const char *, const char *> links[] = {{BASE_URL_BOX, "ONLINE_REPORT.BASE_URL"},
                                                               {CHAT_URL_BOX, "REPORT_LINKS.CHAT_URL"},
                                                               {WEBMAIL_URL_BOX, "REPORT_LINKS.WEBMAIL_URL"},
                                                               {PDF_PROGRAM_BOX, "REPORT_LINKS.PDF_PROGRAM"}};
        for (const auto &[box, key] : links) {
            const QString value = typed(c, box, false);
            s->box(box)->setText(value);
            m_model[dataFile()][key] = value;
        }
        m_model[dataFile()]["SMS_GATEWAY.GW_URL"] = url;
        m_model[dataFile()]["SMS_GATEWAY.GW_KEY"] = "KEY-" + c.name;
        s->findChild<QPushButton *>("Command7")->click();
        EXPECT_EQ(responder.messages, QStringList{CONFIG_SAVED});
        responder.clear();
        closeScreens();
        expectStoredAsModel("CONFIGURATION");
    }

    // Counter `c` unlocks SETTINGS, types every box and presses UPDATE.
    void superAdmin(const Counter &c)
    {
        SCOPED_TRACE("SETTINGS on " + c.name.toStdString());
        auto *s = openScreen<FRMSADM>();
        ASSERT_EQ(responder.messages, QStringList{}) << responder.messages.join('|').toStdString();
        typeText(s->box("TXTPASS"), SADM_PASSWORD);
        pressEnter(s->box("TXTPASS"));
        ASSERT_TRUE(s->unlocked());
        const QString ownPrint = QDir(c.app).filePath(c.name == "A2" ? "././VARNOPRN.db" : "./VARNOPRN.db");
        for (const SadmBox &b : sadmBoxes()) {
            if (!b.column)
                continue;
            const QString column = QString::fromLatin1(b.column).toUpper();
            EXPECT_EQ(s->box(b.name)->text(), shown(c, "RPTSS." + column)) << b.name;
            QString value = typed(c, b.name, b.kind != SadmKind::Text);
            if (column == "D_DATA_FL")
                value = c.dataFile;
            else if (column == "D_PRINT_FL")
                value = ownPrint;
            s->box(b.name)->setText(value);
            const QStringList columns = QLatin1String(b.name) == QLatin1String("TXT_OD_SLIP")
                                            ? QStringList{"D_SLREG_OD_SU", "D_SLREG_OD_D", "D_SLREG_OD_IT"}
                                            : QStringList{column};
            for (const QString &col : columns)
                m_model[homeOf(c, col)]["RPTSS." + col] = value;
        }
        s->findChild<QPushButton *>("Command7")->click();
        EXPECT_EQ(responder.messages, QStringList{"DATA UPDATED SUCESSFULLY"});
        responder.clear();
        closeScreens();
        expectStoredAsModel("SETTINGS");
    }

    // Counter `c` types both printers on PRINTER SETUP and presses SAVE.
    void printerSetup(const Counter &c)
    {
        SCOPED_TRACE("PRINTER SETUP on " + c.name.toStdString());
        auto *s = openScreen<FRMPRINTER>();
        ASSERT_EQ(responder.messages, QStringList{}) << responder.messages.join('|').toStdString();
        for (const auto &[box, column] : {std::pair{"TXT_KOT", "D_KOT_PRINTER"}, std::pair{"TXT_BILL", "D_BILL_PRINTER"}}) {
            auto *e = s->findChild<QLineEdit *>(box);
            EXPECT_EQ(e->text(), shown(c, QStringLiteral("RPTSS.") + column)) << box;
            e->setText(typed(c, box, false));
            m_model[homeOf(c, column)][QStringLiteral("RPTSS.") + column] = typed(c, box, false);
        }
        s->findChild<QPushButton *>("Command1")->click();
        EXPECT_EQ(responder.messages, QStringList{"PRINTER SETUP UPDATED"});
        responder.clear();
        closeScreens();
        expectStoredAsModel("PRINTER SETUP");
    }

    // Counter `c` types a backup location and presses SAVE BACKUP LOCATION.
    void backupLocation(const Counter &c)
    {
        SCOPED_TRACE("BACKUP DATA on " + c.name.toStdString());
        auto *s = openScreen<FRMBCP>();
        ASSERT_EQ(responder.messages, QStringList{}) << responder.messages.join('|').toStdString();
        auto *path = s->findChild<QLineEdit *>("TXTPI");
        EXPECT_EQ(path->text(), shown(c, "RPTSS.D_BKP_FL"));
        const QString location = QDir(c.app).filePath(c.name + "-copy.db");
        path->setText(location);
        m_model[homeOf(c, "D_BKP_FL")]["RPTSS.D_BKP_FL"] = location;
        s->findChild<QPushButton *>("Command2")->click();
        EXPECT_EQ(responder.messages, QStringList{"BACK LOCATION IS SAVED SUCCESSFULLY"});
        responder.clear();
        closeScreens();
        expectStoredAsModel("SAVE BACKUP LOCATION");
    }

    // The counter started again takes every setting from its home, and its
    // acts use them: its data file, its print database, its backup location.
    void expectLoadedFromHomes(const Counter &c)
    {
        SCOPED_TRACE("started again on " + c.name.toStdString());
        startOn(c);
        for (const SettingColumn &col : settingColumns()) {
            if (col.kind == SettingKind::Discarded)
                continue;
            const QString column = QString::fromLatin1(col.name).toUpper();
            const QString home = homeOf(c, column);
            EXPECT_EQ(settingValue(settings(), col).toString(), m_model[home].value("RPTSS." + column))
                << col.name << " from " << home.toStdString();
        }
        EXPECT_EQ(db::dataPath(), m_model[ownFile(c)].value("RPTSS.D_DATA_FL"));
        EXPECT_EQ(db::printDatabaseSetting(), m_model[ownFile(c)].value("RPTSS.D_PRINT_FL"));
        bool found = false;
        EXPECT_EQ(savedBackupLocation(&found), m_model[ownFile(c)].value("RPTSS.D_BKP_FL"));
        // The laboratory's gateway and links as the screen shows them.
        Settings scratch = settings();
        const ConfigLoadResult shownNow = loadConfiguration(scratch);
        EXPECT_EQ(shownNow.smsUrl, m_model[dataFile()].value("SMS_GATEWAY.GW_URL"));
        EXPECT_EQ(shownNow.links.chatUrl, m_model[dataFile()].value("REPORT_LINKS.CHAT_URL"));
    }

    // Each counter in turn edits every screen, then each is started again.
    void walk(const std::vector<Counter> &counters)
    {
        QStringList files{dataFile()};
        for (const Counter &c : counters)
            if (!files.contains(ownFile(c)))
                files << ownFile(c);
        for (const QString &f : files)
            m_model[f] = storedIn(f);
        for (const Counter &c : counters) {
            startOn(c);
            configuration(c);
            superAdmin(c);
            printerSetup(c);
            backupLocation(c);
            m_typedAlready = true;
            expectLoadedFromHomes(c);
        }
        for (const Counter &c : counters)
            expectLoadedFromHomes(c);
    }

    QTemporaryDir m_b, m_share;
    QMap<QString, Stored> m_model;   // file -> what it must hold
    bool m_typedAlready = false;      // a counter before has typed every box
};

} // namespace

// One application folder, two counters on it: every screen writes the one
// row, as it always did, and each start reads it.
TEST_F(SettingHomes, OneFolderKeepsEverySettingInItsOneRow)
{
    walk({{"A", folder(), "321", QDir(folder()).filePath("./VARNODB.db")},
          {"A2", folder(), "432", QDir(share()).filePath("VARNODB.db")}});
}

// Two application folders, B's DATA FILE naming A's: the laboratory's
// settings land in A's data file whichever counter saves them, each
// counter's own in its own application database; neither counter's own
// settings are touched by the other.
TEST_F(SettingHomes, TwoFoldersKeepTheLaboratorysInTheDataFileAndEachCountersOwnAtHome)
{
    {
        OtherConnection b(m_b.filePath("VARNODB.db"));
        QSqlQuery q(b.db());
        ASSERT_TRUE(q.prepare("UPDATE RPTSS SET D_DATA_FL = ?"));
        q.addBindValue(QDir(share()).filePath("VARNODB.db"));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    walk({{"A", folder(), "321", QDir(folder()).filePath("./VARNODB.db")},
          {"B", m_b.path(), "432", QDir(share()).filePath("./VARNODB.db")}});
}

// SETTINGS open on B while A's counter stores the laboratory's sender in the
// data file and another program of B stores B's browser: a save of B's own
// DATA FILE keeps both; a SENDER changed on both refuses the whole save,
// nothing written in either file, naming what the data file holds now.
TEST_F(SettingHomes, SettingsKeepsWhatOthersStoredMeanwhileInEachHome)
{
    const QString bFile = m_b.filePath("VARNODB.db");
    {
        OtherConnection b(bFile);
        QSqlQuery q(b.db());
        ASSERT_TRUE(q.prepare("UPDATE RPTSS SET D_DATA_FL = ?"));
        q.addBindValue(QDir(share()).filePath("VARNODB.db"));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    const Counter b{"B", m_b.path(), "432", QDir(share()).filePath("./VARNODB.db")};
    startOn(b);
    const auto unlockedScreen = [this] {
        auto *s = openScreen<FRMSADM>();
        typeText(s->box("TXTPASS"), SADM_PASSWORD);
        pressEnter(s->box("TXTPASS"));
        EXPECT_TRUE(s->unlocked());
        return s;
    };
    const auto othersStore = [&](const QString &sender, const QString &browser) {
        OtherConnection a(dataFile());
        QSqlQuery qa(a.db());
        ASSERT_TRUE(qa.prepare("UPDATE RPTSS SET DMSDR = ?"));
        qa.addBindValue(sender);
        ASSERT_TRUE(qa.exec()) << qa.lastError().text().toStdString();
        OtherConnection own(bFile);
        QSqlQuery qb(own.db());
        ASSERT_TRUE(qb.prepare("UPDATE RPTSS SET D_CROM_FL = ?"));
        qb.addBindValue(browser);
        ASSERT_TRUE(qb.exec()) << qb.lastError().text().toStdString();
    };

    auto *s = unlockedScreen();
    EXPECT_EQ(s->box("TXT_SENDER")->text(), "VARNOL");
    othersStore("CITYCR", "/usr/bin/firefox");
    s->box("TXT_D_FL")->setText(b.dataFile);
    s->findChild<QPushButton *>("Command7")->click();
    EXPECT_EQ(responder.messages, QStringList{"DATA UPDATED SUCESSFULLY"});
    EXPECT_EQ(rowsInFile(dataFile(), "SELECT DMSDR FROM RPTSS"), QStringList{"CITYCR"});
    EXPECT_EQ(rowsInFile(dataFile(), "SELECT D_DATA_FL FROM RPTSS"), QStringList{dataFile()});
    EXPECT_EQ(rowsInFile(bFile, "SELECT D_CROM_FL || '|' || D_DATA_FL FROM RPTSS"),
              QStringList{"/usr/bin/firefox|" + b.dataFile});
    EXPECT_EQ(s->box("TXT_SENDER")->text(), "CITYCR");
    EXPECT_EQ(s->box("TXT_CROM")->text(), "/usr/bin/firefox");
    closeScreens();

    responder.clear();
    s = unlockedScreen();
    othersStore("CITYC2", "/usr/bin/firefox");
    s->box("TXT_SENDER")->setText("BSEND");
    s->box("TXT_D_FL")->setText(QDir(share()).filePath("VARNODB.db"));
    s->findChild<QPushButton *>("Command7")->click();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("NOTHING WAS SAVED: ANOTHER COUNTER CHANGED WHAT YOU CHANGED SINCE "
                                                 "THIS SCREEN WAS OPENED:\nSENDER: STORED NOW \"CITYC2\"\n"))
        << responder.messages[0].toStdString();
    EXPECT_EQ(rowsInFile(dataFile(), "SELECT DMSDR FROM RPTSS"), QStringList{"CITYC2"});
    EXPECT_EQ(rowsInFile(bFile, "SELECT D_DATA_FL FROM RPTSS"), QStringList{b.dataFile});
    EXPECT_EQ(s->box("TXT_SENDER")->text(), "CITYC2");
}
