// Super-administrator settings: the hashed password gate and the save.
#include "common/screens.h"
#include "data/db.h"
#include "data/settings.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "settings/super_admin.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// This is the password stored as a hash and then typed into TXTPASS by the tests.
const QString SADM_PASSWORD = QStringLiteral("K7J8F4K3V8I2L8F3E5J");

// Unlike the other settings fixtures, this one logs no one in. Its column reads come from RPTSS in
// the App file.
class SuperAdminTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        resetSettings();
    }

    FRMSADM *open() { return openScreen<FRMSADM>(); }

    static QVariant column(const char *name)
    {
        return readBack::scalar(db::File::App, QStringLiteral("SELECT %1 FROM RPTSS").arg(QLatin1String(name)));
    }

    // Names are collected in the order of sadmBoxes(), so a comparison checks order as well as
    // membership.
    QStringList visibleBoxes(FRMSADM *s) const
    {
        QStringList out;
        for (const SadmBox &b : sadmBoxes()) {
            if (s->box(b.name)->isVisible())
                out << b.name;
        }
        return out;
    }

    // The password is stored, typed, and confirmed with Enter. As the Enter test shows, this route
    // shows every box.
    FRMSADM *unlocked()
    {
        EXPECT_TRUE(setSuperAdminPassword(SADM_PASSWORD));
        FRMSADM *s = open();
        QLineEdit *pass = s->box("TXTPASS");
        pass->setFocus();
        typeText(pass, SADM_PASSWORD);
        pressEnter(pass);
        EXPECT_TRUE(s->unlocked());
        return s;
    }
};

// With no hash stored, neither an empty nor the right password passes. The screen stays locked,
// with Command7 hidden and only TXTPASS and four other boxes visible.
TEST_F(SuperAdminTest, NothingUnlocksWhileNoHashIsSet)
{
    EXPECT_TRUE(superAdminPasswordHash(nullptr).isEmpty());
    EXPECT_FALSE(checkSuperAdminPassword("", nullptr));
    EXPECT_FALSE(checkSuperAdminPassword(SADM_PASSWORD, nullptr));

    FRMSADM *s = open();
    QLineEdit *pass = s->box("TXTPASS");
    pass->setFocus();
    typeText(pass, SADM_PASSWORD);
    pressEnter(pass);
    EXPECT_FALSE(s->unlocked());
    EXPECT_FALSE(s->findChild<QPushButton *>("Command7")->isVisible());
    EXPECT_EQ(visibleBoxes(s), (QStringList{"TXTPASS", "TXT_CROM", "TXT_RADIO", "TXT_RPT_DES", "TXTEDFM"}));
}

// The stored hash carries the argon2id prefix and doesn't contain the plain password. An empty
// password is refused, and SADM_PASS holds one row after one good set and one refused set.
TEST_F(SuperAdminTest, PasswordIsStoredOnlyAsAnArgon2idHash)
{
    ASSERT_TRUE(setSuperAdminPassword(SADM_PASSWORD));
    const QString hash = superAdminPasswordHash(nullptr);
    EXPECT_TRUE(hash.startsWith("$argon2id$"));
    EXPECT_FALSE(hash.contains(SADM_PASSWORD));
    EXPECT_TRUE(checkSuperAdminPassword(SADM_PASSWORD, nullptr));
    EXPECT_FALSE(setSuperAdminPassword(""));
    EXPECT_EQ(readBack::scalar(db::File::App, "SELECT COUNT(*) FROM SADM_PASS").toInt(), 1);
}

TEST_F(SuperAdminTest, WrongPasswordsKeepTheScreenLocked)
{
    ASSERT_TRUE(setSuperAdminPassword(SADM_PASSWORD));
    FRMSADM *s = open();
    QLineEdit *pass = s->box("TXTPASS");
    // Three near misses: all lowercase, the right password with a trailing blank (so no trimming
    // happens), and a plain wrong word. Each leaves the screen locked and the attempt visible in
    // the box, and gives no message.
    for (const QString &attempt : {SADM_PASSWORD.toLower(), SADM_PASSWORD + " ", QStringLiteral("WRONG")}) {
        pass->clear();
        pass->setFocus();
        typeText(pass, attempt);
        pressEnter(pass);
        EXPECT_FALSE(s->unlocked());
        EXPECT_TRUE(pass->isVisible());
        EXPECT_EQ(pass->text(), attempt);
    }
    EXPECT_FALSE(s->findChild<QPushButton *>("Command7")->isVisible());
    EXPECT_TRUE(responder.messages.isEmpty());
}

// An unlock by Enter hides and clears TXTPASS and shows Command7. Every box except TXTPASS becomes
// visible (hence the size minus one), and the focus goes to TXT_PRINT_FL.
TEST_F(SuperAdminTest, RightPasswordWithEnterShowsEverything)
{
    FRMSADM *s = unlocked();
    EXPECT_FALSE(s->box("TXTPASS")->isVisible());
    EXPECT_TRUE(s->box("TXTPASS")->text().isEmpty());
    EXPECT_TRUE(s->findChild<QPushButton *>("Command7")->isVisible());
    EXPECT_EQ(visibleBoxes(s).size(), static_cast<qsizetype>(sadmBoxes().size() - 1));
    EXPECT_EQ(focused(), s->box("TXT_PRINT_FL"));
    EXPECT_TRUE(responder.messages.isEmpty());
}

// Moving the focus out of the password box unlocks as well, but only the eleven boxes listed here
// are shown.
TEST_F(SuperAdminTest, RightPasswordWithTabShowsTheFirstGroupOnly)
{
    ASSERT_TRUE(setSuperAdminPassword(SADM_PASSWORD));
    FRMSADM *s = open();
    QLineEdit *pass = s->box("TXTPASS");
    pass->setFocus();
    typeText(pass, SADM_PASSWORD);
    s->box("TXT_CROM")->setFocus();
    EXPECT_TRUE(s->unlocked());
    EXPECT_EQ(visibleBoxes(s),
              (QStringList{"TXT_CROM", "TXT_PRINT_FL", "TXT_D_FL", "TXT_PP_SHOW", "TXT_OD_SLIP", "TXT_BG",
                           "TXT_REQ", "TXT_IT_BL", "TXT_RADIO", "TXT_RPT_DES", "TXTEDFM"}));
    EXPECT_TRUE(s->findChild<QPushButton *>("Command7")->isVisible());
}

// A focus loss with ActiveWindowFocusReason, as when switching windows, doesn't count as leaving
// the box. The screen stays locked with the box showing.
TEST_F(SuperAdminTest, SwitchingWindowsDoesNotLeaveThePasswordBox)
{
    ASSERT_TRUE(setSuperAdminPassword(SADM_PASSWORD));
    FRMSADM *s = open();
    QLineEdit *pass = s->box("TXTPASS");
    pass->setFocus();
    typeText(pass, SADM_PASSWORD);
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(pass, &away);
    EXPECT_FALSE(s->unlocked());
    EXPECT_TRUE(pass->isVisible());
}

// The save mends boxes before storing them: an empty sender becomes " ", an empty RPT_DUE becomes
// 0, and a barcode of -2 becomes 0. The mended values are also written back into the boxes.
TEST_F(SuperAdminTest, SaveFillsEmptyBoxesAndStoresTheApplicationRow)
{
    FRMSADM *s = unlocked();
    const Settings before = settings();
    s->box("TXT_OD_SLIP")->setText("1");
    s->box("TXT_SENDER")->setText("");
    s->box("TXT_RPT_DUE")->setText("");
    s->box("TXT_BARCODE_EN")->setText("-2");
    s->box("TXT_D_FL")->setText("/data/O'Hara lab/VARNODB.db");
    s->box("TXT_EXF")->setText("CARD NO");
    s->box("TXTEDFM")->setText("1");
    // Every non-text box still showing "C" is set to "0", so each number box holds a number before
    // the save.
    for (const SadmBox &b : sadmBoxes()) {
        if (b.kind != SadmKind::Text && s->box(b.name)->text() == "C")
            s->box(b.name)->setText("0");
    }
    s->findChild<QPushButton *>("Command7")->click();
    ASSERT_EQ(responder.messages, QStringList{"DATA UPDATED SUCESSFULLY"});

    // The single TXT_OD_SLIP box feeds three columns, and all three take its 1.
    EXPECT_EQ(column("D_SLREG_OD_SU").toInt(), 1);
    EXPECT_EQ(column("D_SLREG_OD_D").toInt(), 1);
    EXPECT_EQ(column("D_SLREG_OD_IT").toInt(), 1);
    EXPECT_EQ(column("DMSDR").toString(), " ");
    EXPECT_EQ(column("D_DUE_RPT").toInt(), 0);
    EXPECT_EQ(column("D_BARCODE_EN").toDouble(), 0.0);
    EXPECT_EQ(column("D_DATA_FL").toString(), "/data/O'Hara lab/VARNODB.db");
    EXPECT_EQ(column("D_EDFM").toInt(), 1);
    EXPECT_EQ(s->box("TXT_RPT_DUE")->text(), "0");
    EXPECT_EQ(s->box("TXT_BARCODE_EN")->text(), "0");
    EXPECT_EQ(s->box("TXT_SENDER")->text(), " ");
    // The loaded settings wait for the next load of the record.
    EXPECT_EQ(settings().D_EDFM, before.D_EDFM);
    EXPECT_EQ(settings().D_DATA_FL, before.D_DATA_FL);

    // Reopening reads the saved row back into the boxes.
    closeScreens();
    s = open();
    EXPECT_EQ(s->box("TXT_EXF")->text(), "CARD NO");
    EXPECT_EQ(s->box("TXT_OD_SLIP")->text(), "1");
}

// A barcode mode of 1.1 reads back as 1.1, so the fraction isn't cut to a whole number.
TEST_F(SuperAdminTest, BarcodeModeKeepsTheDecimalTyped)
{
    FRMSADM *s = unlocked();
    for (const SadmBox &b : sadmBoxes()) {
        if (b.kind != SadmKind::Text && s->box(b.name)->text() == "C")
            s->box(b.name)->setText("0");
    }
    s->box("TXT_BARCODE_EN")->setText("1.1");
    ASSERT_TRUE(s->Command7_Click());
    EXPECT_EQ(column("D_BARCODE_EN").toDouble(), 1.1);
}

// A non-number in TXT_BL_NT refuses the whole save with a message naming BILL NT.
TEST_F(SuperAdminTest, NumberBoxThatIsNotANumberIsRefused)
{
    FRMSADM *s = unlocked();
    const QString dataFile = column("D_DATA_FL").toString();
    // DATA FILE is changed in the same save, so the test can see that nothing at all is written.
    s->box("TXT_D_FL")->setText("/elsewhere.db");
    s->box("TXT_BL_NT")->setText("yes");
    EXPECT_FALSE(s->Command7_Click());
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("BILL NT"));
    EXPECT_EQ(column("D_DATA_FL").toString(), dataFile);
}

// NULL columns load by box kind: a text box shows empty, a number box shows "0", and TXT_BG shows
// "C".
TEST_F(SuperAdminTest, NullColumnsShowEmptyZeroOrTheInitialText)
{
    ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_QR_FL = NULL, D_BARCODE_EN = NULL, D_BG = NULL"));
    FRMSADM *s = open();
    EXPECT_EQ(s->box("TXT_QR_FL")->text(), "");
    EXPECT_EQ(s->box("TXT_BARCODE_EN")->text(), "0");
    EXPECT_EQ(s->box("TXT_BG")->text(), "C");
}

} // namespace

// Each value is past its column's range. 1e39 and -1e39 exceed single precision, the twenty nines
// exceed a 64-bit integer, and 32768 is one past 32767.
TEST_F(SuperAdminTest, NumbersBeyondTheirColumnAreRefused)
{
    const std::pair<const char *, const char *> cases[] = {
        {"TXT_BARCODE_EN", "1e39"},   // single precision: would be stored as inf
        {"TXT_BARCODE_EN", "-1e39"},
        {"TXT_BL_NT", "99999999999999999999"},
        {"TXT_PP_SHOW", "32768"},
    };
    for (const auto &[box, text] : cases) {
        SCOPED_TRACE(std::string(box) + " " + text);
        FRMSADM *s = unlocked();
        const QString dataFile = column("D_DATA_FL").toString();
        // The barcode column is recorded so the test can check that an out-of-range barcode is
        // never written.
        const QVariant barcode = column("D_BARCODE_EN");
        s->box("TXT_D_FL")->setText("/elsewhere.db");
        s->box(box)->setText(text);
        responder.clear();
        EXPECT_FALSE(s->Command7_Click());
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_TRUE(responder.messages[0].contains("IS NOT A VALID NUMBER")) << responder.messages[0].toStdString();
        EXPECT_EQ(column("D_DATA_FL").toString(), dataFile);
        EXPECT_EQ(column("D_BARCODE_EN"), barcode);
        closeScreens();
    }
}

// DATA FILE naming a file that is not there: the laboratory's boxes are not
// read and are neither shown nor saved, and this counter's own, DATA FILE
// among them, are mended and saved.
TEST_F(SuperAdminTest, AnUnreadableDataFileStillLetsTheCountersOwnBeSaved)
{
    // The path lies in a subfolder of the test folder that doesn't exist.
    const QString gone = QDir(folder()).filePath("gone/VARNODB.db");
    ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_DATA_FL = ?", {gone}));
    // The data path points at the missing file, so the unlock's read of the laboratory settings
    // fails and reports once.
    db::setDataPath(gone);
    FRMSADM *s = unlocked();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("THE LABORATORY'S SETTINGS OF THIS SCREEN COULD NOT BE READ FROM "
                                                 "THE DATA FILE: DATABASE FILE NOT FOUND: "
                                                 + gone))
        << responder.messages[0].toStdString();
    EXPECT_TRUE(responder.messages[0].endsWith("THIS COUNTER'S OWN (CROME FILE LOCATION, PRINT FILE LOCATION, DATA "
                                               "FILE, QR LOCATION) CAN BE CHANGED AND SAVED; THE OTHERS ARE NOT SAVED"))
        << responder.messages[0].toStdString();
    // A laboratory box (TXT_SENDER) is disabled and empty. DATA FILE stays enabled and shows the
    // missing path.
    EXPECT_FALSE(s->box("TXT_SENDER")->isEnabled());
    EXPECT_EQ(s->box("TXT_SENDER")->text(), "");
    EXPECT_TRUE(s->box("TXT_D_FL")->isEnabled());
    EXPECT_EQ(s->box("TXT_D_FL")->text(), gone);

    responder.clear();
    // Pointing DATA FILE at the App database lets the save succeed with only the success message.
    s->box("TXT_D_FL")->setText(db::appDatabasePath());
    ASSERT_TRUE(s->Command7_Click()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(responder.messages, QStringList{"DATA UPDATED SUCESSFULLY"});
    EXPECT_EQ(column("D_DATA_FL").toString(), db::appDatabasePath());
    // DMSDR, fed by the disabled TXT_SENDER, is not written here. So it doesn't take the blank
    // that an empty sender gets in a normal save.
    EXPECT_EQ(column("DMSDR").toString(), "VARNOL");
}
