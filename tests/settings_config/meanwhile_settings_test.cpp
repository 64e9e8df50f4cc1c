// The super-administrator SETTINGS and PRINTER SETUP saved on one counter
// while another counter stored the same record since the screen was opened:
// a box left as read keeps the other's value, a box changed only here is
// written, a box both changed refuses the save naming what is stored now,
// nothing written, and the screen then shows it.
#include "common/printers.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/settings.h"
#include "settings/printer_setup.h"
#include "settings/super_admin.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace {

const QString SADM_PASSWORD = QStringLiteral("K7Q2M9X4T1B8V5N3R6Z");

QString stored(db::File f, const QString &sql)
{
    QString error;
    const QVariant v = db::scalar(f, sql, {}, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return db::text(v);
}

void otherCounterRuns(db::File f, const char *sql)
{
    QString error;
    ASSERT_TRUE(db::exec(f, QString::fromLatin1(sql), {}, &error)) << error.toStdString();
}

struct Case {
    const char *name;
    const char *there;         // the other counter's change, stored after this screen read the record
    const char *box;           // the box typed here
    const char *typed;
    QStringList after;         // the columns read by `read` after the save
    QString words;             // empty: saved; else the refusal names this
    const char *shows;         // the box shows this after the save (nullptr: as typed)
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class SettingsMeanwhile : public AppFolderTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        resetSettings();
    }
};

// SETTINGS: D_REQ_P is CONFIGURATION's too.
const Case SADM_CASES[] = {
    {"another box", "UPDATE RPTSS SET D_REQ_P = 1", "TXT_SENDER", "LABSND", {"LABSND", "1"}, {}, nullptr},
    {"a number typed in another form", "UPDATE RPTSS SET D_REQ_P = 1", "TXT_REQ", "00", {"LABORATORY", "1"}, {},
     "1"},
    {"the same box", "UPDATE RPTSS SET DMSDR = 'OTHERS'", "TXT_SENDER", "LABSND", {"OTHERS", "0"},
     "SENDER: STORED NOW \"OTHERS\"", "OTHERS"},
    {"the same value", "UPDATE RPTSS SET DMSDR = 'LABSND'", "TXT_SENDER", "LABSND", {"LABSND", "0"}, {}, nullptr},
};

class SuperAdminMeanwhile : public SettingsMeanwhile {};

TEST_P(SuperAdminMeanwhile, KeepsWhatAnotherCounterStoredSinceTheScreenOpened)
{
    const Case &c = GetParam();
    otherCounterRuns(db::File::App, "UPDATE RPTSS SET D_REQ_P = 0, DMSDR = 'LABORATORY'");
    ASSERT_TRUE(setSuperAdminPassword(SADM_PASSWORD));
    FRMSADM *s = openScreen<FRMSADM>();
    QLineEdit *pass = s->box("TXTPASS");
    pass->setFocus();
    typeText(pass, SADM_PASSWORD);
    pressEnter(pass);
    ASSERT_TRUE(s->unlocked());
    ASSERT_EQ(s->box("TXT_REQ")->text(), "0");

    otherCounterRuns(db::File::App, c.there);
    QLineEdit *box = s->box(c.box);
    box->setFocus();
    box->selectAll();
    typeText(box, c.typed);
    responder.clear();
    s->findChild<QPushButton *>("Command7")->click();
    flushEvents();

    EXPECT_EQ((QStringList{stored(db::File::App, "SELECT DMSDR FROM RPTSS"),
                           stored(db::File::App, "SELECT D_REQ_P FROM RPTSS")}),
              c.after);
    ASSERT_EQ(responder.messages.size(), 1);
    if (c.words.isEmpty())
        EXPECT_EQ(responder.messages[0], "DATA UPDATED SUCESSFULLY");
    else
        EXPECT_TRUE(responder.messages[0].startsWith("NOTHING WAS SAVED") && responder.messages[0].contains(c.words))
            << responder.messages[0].toStdString();
    EXPECT_EQ(box->text(), c.shows ? QString::fromLatin1(c.shows) : QString::fromLatin1(c.typed));
    // What the screen shows now is what its next UPDATE lays its changes over.
    responder.clear();
    s->findChild<QPushButton *>("Command7")->click();
    EXPECT_EQ(responder.messages, QStringList{"DATA UPDATED SUCESSFULLY"});
    EXPECT_EQ(stored(db::File::App, "SELECT D_REQ_P FROM RPTSS"), c.after[1]);
}

INSTANTIATE_TEST_SUITE_P(Cases, SuperAdminMeanwhile, ::testing::ValuesIn(SADM_CASES),
                         [](const auto &info) { return std::to_string(info.index); });

// PRINTER SETUP: the two printers of the data file's record.
const Case PRINTER_CASES[] = {
    {"another box", "UPDATE RPTSS SET D_BILL_PRINTER = 'Laser A'", "TXT_KOT", "Thermal B", {"Thermal B", "Laser A"},
     {}, nullptr},
    {"the same box", "UPDATE RPTSS SET D_KOT_PRINTER = 'Laser A'", "TXT_KOT", "Thermal B", {"Laser A", "Old bill"},
     "REPORT PRINTER: STORED NOW \"Laser A\"", "Laser A"},
};

class PrinterMeanwhile : public SettingsMeanwhile {
protected:
    void SetUp() override
    {
        SettingsMeanwhile::SetUp();
        logInAs("SUADM");
        printers::useFixedPrinters(QStringList{"Laser A", "Thermal B"}, "Thermal B");
    }
    void TearDown() override
    {
        printers::useFixedPrinters(std::nullopt);
        SettingsMeanwhile::TearDown();
    }
};

TEST_P(PrinterMeanwhile, KeepsWhatAnotherCounterStoredSinceTheScreenOpened)
{
    const Case &c = GetParam();
    otherCounterRuns(db::File::Data, "UPDATE RPTSS SET D_KOT_PRINTER = 'Old report', D_BILL_PRINTER = 'Old bill'");
    FRMPRINTER *s = openScreen<FRMPRINTER>();
    otherCounterRuns(db::File::Data, c.there);
    QLineEdit *box = s->findChild<QLineEdit *>(c.box);
    box->setFocus();
    box->selectAll();
    typeText(box, c.typed);
    responder.clear();
    s->findChild<QPushButton *>("Command1")->click();
    flushEvents();

    EXPECT_EQ((QStringList{stored(db::File::Data, "SELECT D_KOT_PRINTER FROM RPTSS"),
                           stored(db::File::Data, "SELECT D_BILL_PRINTER FROM RPTSS")}),
              c.after);
    ASSERT_EQ(responder.messages.size(), 1);
    if (c.words.isEmpty()) {
        EXPECT_EQ(responder.messages[0], "PRINTER SETUP UPDATED");
        EXPECT_EQ(settings().d_kot_printer, c.after[0]);
        EXPECT_EQ(settings().d_bill_printer, c.after[1]);
    } else {
        EXPECT_TRUE(responder.messages[0].startsWith("NOTHING WAS SAVED") && responder.messages[0].contains(c.words))
            << responder.messages[0].toStdString();
    }
    EXPECT_EQ(box->text(), c.shows ? QString::fromLatin1(c.shows) : QString::fromLatin1(c.typed));
    EXPECT_EQ(s->findChild<QLineEdit *>("TXT_BILL")->text(), c.after[1]);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrinterMeanwhile, ::testing::ValuesIn(PRINTER_CASES),
                         [](const auto &info) { return std::to_string(info.index); });

} // namespace
