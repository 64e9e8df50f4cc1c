// A new installation: varnolab-initdb makes the two users that reach every
// screen, and the start-up option opens the super-administrator settings.
#include "initdb_fixture.h"

#include "app/bulk_sms.h"
#include "app/login.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app/utilities_list.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "settings/config_screen.h"
#include "settings/installation.h"
#include "settings/super_admin.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/program_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

class InstallationTest : public InitdbFolderTest {
protected:
    // Closes the screens and the main window, as before the next sign-in.
    void closeProgram()
    {
        screens().closeAll();
        flushEvents();
        if (FRMMAIN *w = mainWindow())
            w->close();
        flushEvents();
    }

    // Logs in through the login window as an operator would; true when the
    // main menu opened.
    bool logIn(const QString &name, const QString &password)
    {
        const LoginWindow login = showLogin();
        typeLogin(login, name, password);
        pressEnter(login.ok);
        flushEvents();
        return screens().find<FRMI>() != nullptr;
    }
};

} // namespace

TEST_F(InstallationTest, BothUsersLogInAndReachTheirScreens)
{
    qputenv("VARNOLAB_ADMIN_PASSWORD", "front-desk-1");
    qputenv("VARNOLAB_SUADM_PASSWORD", "back-office-2");
    qputenv("VARNOLAB_SADM_PASSWORD", "settings-3");
    QString printed;
    ASSERT_EQ(initdb({m_dir.path()}, &printed), 0) << printed.toStdString();
    EXPECT_FALSE(printed.contains("front-desk-1"));   // a chosen password is never echoed
    EXPECT_FALSE(printed.contains("back-office-2"));
    db::setAppFolder(m_dir.path());

    // The super user reaches the configuration through the utilities list.
    ASSERT_TRUE(logIn("SYSADMIN", "back-office-2")) << responder.messages.join("|").toStdString();
    EXPECT_EQ(pv().CUR_USER_TYPE, "SUADM");
    child<QToolButton>(screens().find<FRMI>(), "CMDUT")->click();
    flushEvents();
    FRMUT *list = screens().find<FRMUT>();
    ASSERT_NE(list, nullptr);
    auto *box = child<QListWidget>(list, "List1");
    ASSERT_TRUE(chooseLine(box, "5-CONFIGURATION"));
    EXPECT_NE(screens().find<FRM_CONFO>(), nullptr) << responder.messages.join("|").toStdString();
    EXPECT_FALSE(responder.messages.contains("YOU ARE NOT AUTHORISED"));
    closeProgram();

    // The front-desk user reaches bulk SMS from the main menu.
    resetProcessValues();
    responder.clear();
    ASSERT_TRUE(logIn("ADMIN", "front-desk-1")) << responder.messages.join("|").toStdString();
    EXPECT_EQ(pv().CUR_USER_TYPE, "SADM");
    child<QToolButton>(screens().find<FRMI>(), "Command7")->click();
    flushEvents();
    EXPECT_NE(screens().find<FRMSMS>(), nullptr);
    EXPECT_FALSE(responder.messages.contains("YOU ARE NOT AUTHORISED"));

    // Each password opens only its own user.
    screens().closeAll();
    flushEvents();
    responder.clear();
    EXPECT_FALSE(logIn("SYSADMIN", "front-desk-1"));
    EXPECT_TRUE(responder.messages.contains("Incorrect Password"));
    EXPECT_TRUE(checkSuperAdminPassword("settings-3", nullptr));
}

TEST_F(InstallationTest, GeneratedPasswordsArePrintedOnceAndWork)
{
    QString printed;
    ASSERT_EQ(initdb({m_dir.path(), "--user", "CLERK", "--role", "ADM"}, &printed), 0) << printed.toStdString();
    const QRegularExpression shown("User (\\w+) \\(role (\\w+)[^)]*\\), password: (\\S+)  \\(shown once");
    QMap<QString, QString> passwords;
    for (auto it = shown.globalMatch(printed); it.hasNext();) {
        const auto m = it.next();
        passwords[m.captured(1)] = m.captured(3);
    }
    ASSERT_EQ(passwords.size(), 2) << printed.toStdString();
    EXPECT_NE(passwords["ADMIN"], passwords["SYSADMIN"]);
    // A user given with --user gets a password of its own, printed once.
    const auto clerk = QRegularExpression("User CLERK \\(role \"ADM\"\\), password: (\\S+)  \\(shown once")
                           .match(printed);
    ASSERT_TRUE(clerk.hasMatch()) << printed.toStdString();
    EXPECT_NE(clerk.captured(1), passwords["ADMIN"]);
    db::setAppFolder(m_dir.path());
    const auto users = readBack::rows(db::File::App, "SELECT USER_NAME, P_TYPE FROM USM ORDER BY USER_NAME");
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(db::text(users[0][0]) + "/" + db::text(users[0][1]), "ADMIN/SADM");
    EXPECT_EQ(db::text(users[1][0]) + "/" + db::text(users[1][1]), "CLERK/ADM");
    EXPECT_EQ(db::text(users[2][0]) + "/" + db::text(users[2][1]), "SYSADMIN/SUADM");
    ASSERT_TRUE(logIn("SYSADMIN", passwords["SYSADMIN"])) << responder.messages.join("|").toStdString();
    EXPECT_EQ(pv().CUR_USER_TYPE, "SUADM");

    // A second run on the same folder changes nothing.
    db::closeAll();
    EXPECT_NE(initdb({m_dir.path()}, &printed), 0);
}

TEST_F(InstallationTest, OptionOpensTheSuperAdministratorSettings)
{
    qputenv("VARNOLAB_SADM_PASSWORD", "settings-3");
    ASSERT_EQ(initdb({m_dir.path()}), 0);
    db::setAppFolder(m_dir.path());
    EXPECT_FALSE(superAdminSettingsAsked({"varnolab"}));
    EXPECT_FALSE(superAdminSettingsAsked({"--super-admin-settings"}));   // the program's own name
    EXPECT_TRUE(superAdminSettingsAsked({"varnolab", "--super-admin-settings"}));

    openStartScreen({"varnolab", "--super-admin-settings"});
    flushEvents();
    EXPECT_EQ(screens().find<frmlogin>(), nullptr);
    FRMSADM *s = screens().find<FRMSADM>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_FALSE(s->box("TXT_SENDER")->isVisible());   // behind its password

    QLineEdit *pass = s->box("TXTPASS");
    pass->setFocus();
    typeText(pass, "wrong");
    pressEnter(pass);
    EXPECT_FALSE(s->unlocked());
    pass->clear();
    typeText(pass, "settings-3");
    pressEnter(pass);
    ASSERT_TRUE(s->unlocked());
    s->box("TXT_SENDER")->setText("VARNOL");
    s->box("TXT_PRINT_FL")->setText(m_dir.filePath("OTHERPRN.db"));
    ASSERT_TRUE(s->Command7_Click()) << responder.messages.join("|").toStdString();
    const auto row = readBack::rows(db::File::App, "SELECT DMSDR, D_PRINT_FL FROM RPTSS");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(db::text(row[0][0]), "VARNOL");
    EXPECT_EQ(db::text(row[0][1]), m_dir.filePath("OTHERPRN.db"));

    // Without the option the run starts at the login window.
    screens().closeAll();
    flushEvents();
    openStartScreen({"varnolab"});
    flushEvents();
    EXPECT_NE(screens().find<frmlogin>(), nullptr);
    EXPECT_EQ(screens().find<FRMSADM>(), nullptr);
}

TEST_F(InstallationTest, SoundDatabaseStartsWithoutAMessage)
{
    ASSERT_EQ(initdb({m_dir.path()}), 0);
    db::setAppFolder(m_dir.path());
    openStartScreen({"varnolab"});
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    // Safe on power loss: full sync; on this computer's disk the data file
    // is kept in the write-ahead log.
    EXPECT_EQ(readBack::scalar(db::File::App, "PRAGMA synchronous").toInt(), 2);
    EXPECT_EQ(readBack::scalar(db::File::App, "PRAGMA journal_mode").toString().toLower(), "wal");
}

TEST_F(InstallationTest, UsersAreAddedToAndRemovedFromAnExistingFolder)
{
    qputenv("VARNOLAB_ADMIN_PASSWORD", "front-desk-1");
    ASSERT_EQ(initdb({m_dir.path()}), 0);

    // A second administrator with a password of its own.
    qputenv("VARNOLAB_USER_PASSWORD", "Desk#2026");
    QString printed;
    ASSERT_EQ(initdb({m_dir.path(), "--user", "DESK", "--role", "SADM"}, &printed), 0) << printed.toStdString();
    qunsetenv("VARNOLAB_USER_PASSWORD");
    EXPECT_FALSE(printed.contains("Desk#2026"));
    // A receptionist: its generated password is printed once.
    ASSERT_EQ(initdb({m_dir.path(), "--user", "RECEPTION", "--role", "ADM"}, &printed), 0) << printed.toStdString();
    const QRegularExpression shown("User RECEPTION \\(role \"ADM\"\\) added, password: (\\S+)  \\(shown once");
    const auto m = shown.match(printed);
    ASSERT_TRUE(m.hasMatch()) << printed.toStdString();
    // Refusals change nothing.
    EXPECT_NE(initdb({m_dir.path(), "--user", "desk", "--role", "ADM"}, &printed), 0);
    EXPECT_TRUE(printed.contains("already exists")) << printed.toStdString();
    EXPECT_NE(initdb({m_dir.path(), "--user", "NOROLE"}, &printed), 0);
    EXPECT_NE(initdb({m_dir.path()}, &printed), 0);

    db::setAppFolder(m_dir.path());
    ASSERT_TRUE(logIn("DESK", "Desk#2026")) << responder.messages.join("|").toStdString();
    EXPECT_EQ(pv().CUR_USER_TYPE, "SADM");
    child<QToolButton>(screens().find<FRMI>(), "Command7")->click();
    flushEvents();
    EXPECT_NE(screens().find<FRMSMS>(), nullptr);
    closeProgram();

    resetProcessValues();
    responder.clear();
    ASSERT_TRUE(logIn("RECEPTION", m.captured(1))) << responder.messages.join("|").toStdString();
    EXPECT_EQ(pv().CUR_USER_TYPE, "ADM");
    child<QToolButton>(screens().find<FRMI>(), "CMDUT")->click();
    flushEvents();
    EXPECT_NE(screens().find<FRMUT>(), nullptr);
    EXPECT_FALSE(responder.messages.contains("YOU ARE NOT AUTHORISED"));
    closeProgram();
    db::closeAll();

    // Removing: the receptionist goes; the last SADM users stay.
    ASSERT_EQ(initdb({m_dir.path(), "--remove-user", "RECEPTION"}, &printed), 0) << printed.toStdString();
    EXPECT_NE(initdb({m_dir.path(), "--remove-user", "ADMIN", "--remove-user", "DESK"}, &printed), 0);
    EXPECT_TRUE(printed.contains("no user of role SADM")) << printed.toStdString();
    EXPECT_NE(initdb({m_dir.path(), "--remove-user", "NOBODY"}, &printed), 0);
    db::setAppFolder(m_dir.path());
    const auto users = readBack::rows(db::File::App, "SELECT USER_NAME FROM USM ORDER BY USER_NAME");
    QStringList names;
    for (const auto &u : users)
        names << db::text(u[0]);
    EXPECT_EQ(names, (QStringList{"ADMIN", "DESK", "SYSADMIN"}));
}

TEST_F(InstallationTest, RolesAreTheProgramsOwnAndTheLastAdministratorsStay)
{
    qputenv("VARNOLAB_ADMIN_PASSWORD", "front-desk-1");
    qputenv("VARNOLAB_USER_PASSWORD", "Lab#Tech-7");
    QString printed;
    // A new folder: the user given takes VARNOLAB_USER_PASSWORD, its role in capitals.
    ASSERT_EQ(initdb({m_dir.path(), "--user", "LABTECH", "--role", "adm"}, &printed), 0) << printed.toStdString();
    EXPECT_FALSE(printed.contains("Lab#Tech-7"));
    EXPECT_TRUE(printed.contains("User LABTECH (role \"ADM\"), password: from VARNOLAB_USER_PASSWORD"))
        << printed.toStdString();
    db::setAppFolder(m_dir.path());
    ASSERT_TRUE(logIn("LABTECH", "Lab#Tech-7")) << responder.messages.join("|").toStdString();
    EXPECT_EQ(pv().CUR_USER_TYPE, "ADM");
    closeProgram();
    db::closeAll();

    auto storedUsers = [&] {
        db::setAppFolder(m_dir.path());
        QStringList list;
        for (const auto &u : readBack::rows(db::File::App, "SELECT USER_NAME, P_TYPE FROM USM ORDER BY USER_NAME"))
            list << db::text(u[0]) + "/" + db::text(u[1]);
        db::closeAll();
        return list;
    };
    const QStringList before{"ADMIN/SADM", "LABTECH/ADM", "SYSADMIN/SUADM"};
    ASSERT_EQ(storedUsers(), before);

    // Roles: any letter case is taken and stored as the program compares it;
    // anything else is refused with nothing stored.
    const struct {
        const char *role;
        const char *stored;   // nullptr: refused
    } roles[] = {{"FOO", nullptr}, {"ADMIN", nullptr}, {"", nullptr}, {"sadm", "SADM"}, {"Suadm", "SUADM"}};
    int n = 0;
    for (const auto &r : roles) {
        SCOPED_TRACE(r.role);
        const QString name = QStringLiteral("USER%1").arg(++n);
        const int rc = initdb({m_dir.path(), "--user", name, "--role", r.role}, &printed);
        if (!r.stored) {
            EXPECT_NE(rc, 0);
            EXPECT_FALSE(printed.contains("added")) << printed.toStdString();
            EXPECT_EQ(storedUsers(), before);
        } else {
            ASSERT_EQ(rc, 0) << printed.toStdString();
            EXPECT_TRUE(storedUsers().contains(name + "/" + r.stored));
        }
    }
    // A role given to a user in a new folder is checked too.
    QTemporaryDir other;
    EXPECT_NE(initdb({other.path(), "--user", "CLERK", "--role", "FOO"}, &printed), 0);
    EXPECT_FALSE(QFile::exists(other.filePath("VARNODB.db")));

    // Removing: a name in other letter case is found; the last SUADM user stays.
    ASSERT_EQ(initdb({m_dir.path(), "--remove-user", "labtech"}, &printed), 0) << printed.toStdString();
    EXPECT_TRUE(printed.contains("User LABTECH removed")) << printed.toStdString();
    ASSERT_EQ(initdb({m_dir.path(), "--remove-user", "user5"}, &printed), 0) << printed.toStdString();
    EXPECT_EQ(storedUsers(), (QStringList{"ADMIN/SADM", "SYSADMIN/SUADM", "USER4/SADM"}));
    EXPECT_NE(initdb({m_dir.path(), "--remove-user", "sysadmin"}, &printed), 0);
    EXPECT_TRUE(printed.contains("no user of role SUADM")) << printed.toStdString();
    EXPECT_EQ(storedUsers(), (QStringList{"ADMIN/SADM", "SYSADMIN/SUADM", "USER4/SADM"}));
    // With another SUADM user the first can go.
    ASSERT_EQ(initdb({m_dir.path(), "--user", "BACKOFFICE", "--role", "suadm", "--remove-user", "SysAdmin"}, &printed),
              0)
        << printed.toStdString();
    EXPECT_EQ(storedUsers(), (QStringList{"ADMIN/SADM", "BACKOFFICE/SUADM", "USER4/SADM"}));
}

// A user name is a name: empty or blank is refused and nothing is made;
// blanks around it are not stored. The login wants the name in the letter
// case it is stored in, blanks around it ignored.
TEST_F(InstallationTest, UserNamesAreTrimmedAndAnEmptyOneIsRefused)
{
    qputenv("VARNOLAB_ADMIN_PASSWORD", "front-desk-1");
    qputenv("VARNOLAB_USER_PASSWORD", "Clerk#2026");
    const QString db = QDir(m_dir.path()).absoluteFilePath("VARNODB.db");
    QString printed;
    for (const char *name : {"", "   "}) {
        SCOPED_TRACE(std::string("\"") + name + "\"");
        EXPECT_EQ(initdb({m_dir.path(), "--user", name, "--role", "ADM"}, &printed), 2);
        EXPECT_TRUE(printed.contains("--user needs a user name; nothing was changed")) << printed.toStdString();
        EXPECT_FALSE(QFile::exists(db));
    }
    ASSERT_EQ(initdb({m_dir.path(), "--user", "  CLERK  ", "--role", "ADM"}, &printed), 0) << printed.toStdString();
    // An existing folder: the same refusals, and a padded name added trimmed.
    for (const QStringList &args : {QStringList{"--user", "", "--role", "ADM"}, QStringList{"--user", "  ", "--role", "ADM"},
                                    QStringList{"--remove-user", " "}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_EQ(initdb(QStringList{m_dir.path()} + args, &printed), 2);
        EXPECT_TRUE(printed.contains("needs a user name; nothing was changed")) << printed.toStdString();
    }
    ASSERT_EQ(initdb({m_dir.path(), "--user", " DESK ", "--role", "SADM"}, &printed), 0) << printed.toStdString();
    db::setAppFolder(m_dir.path());
    QStringList names;
    for (const auto &u : readBack::rows(db::File::App, "SELECT USER_NAME FROM USM ORDER BY USER_NAME"))
        names << db::text(u[0]);
    EXPECT_EQ(names, (QStringList{"ADMIN", "CLERK", "DESK", "SYSADMIN"}));

    ASSERT_TRUE(logIn("CLERK", "Clerk#2026")) << responder.messages.join("|").toStdString();
    closeProgram();
    resetProcessValues();
    responder.clear();
    {
        const LoginWindow login = showLogin();
        login.user->setFocus();
        typeText(login.user, "clerk");
        pressEnter(login.user);
        flushEvents();
        EXPECT_EQ(responder.messages, QStringList{"User Not Found"});
        EXPECT_EQ(focused(), login.user);
    }
    closeProgram();
    resetProcessValues();
    responder.clear();
    EXPECT_TRUE(logIn("  CLERK ", "Clerk#2026")) << responder.messages.join("|").toStdString();
    closeProgram();
    db::closeAll();
    // Removed by a padded name too.
    ASSERT_EQ(initdb({m_dir.path(), "--remove-user", "  CLERK  "}, &printed), 0) << printed.toStdString();
    EXPECT_TRUE(printed.contains("User CLERK removed")) << printed.toStdString();
}
