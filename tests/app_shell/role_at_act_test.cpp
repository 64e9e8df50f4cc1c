// Every act a role opens or refuses asks the role as USM holds it when the
// act is done: a user lowered or removed on another counter after his login
// is refused, one raised is let through, and a role that cannot be read
// refuses the act and says why.
#include "app/backup_restore.h"
#include "app/bulk_sms.h"
#include "app/descriptive_launcher.h"
#include "app/main_menu.h"
#include "app/screen_links.h"
#include "app/user_master.h"
#include "app/utilities_list.h"
#include "billing/bill_cancel.h"
#include "billing/bill_edit.h"
#include "billing/bill_entry.h"
#include "common/flex_grid.h"
#include "dues/dues_collection.h"
#include "results/result_entry.h"
#include "sales/sale_register.h"
#include "settings/config_screen.h"
#include "settings/doctor_quick_add.h"
#include "settings/printer_setup.h"
#include "shell_fixture.h"
#include "stock/collection_centre_master.h"
#include "stock/data_clear_screen.h"
#include "stock/stock_register_screen.h"
#include "support/held_lock.h"
#include "textreports/report_list.h"

#include <QDate>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>

namespace {

const QString USER = QStringLiteral("DESK1");

class RoleAtActTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(m_backups.isValid());
        linkScreens();
        ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_FRM_CL_SHOW = '1', D_CNFG_SHOW = 1, D_BCP_SHOW = 1"));
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE RPT SET DPASS = ?", {hashPassword("pw")}));
        // The descriptive launcher's line to the utilities list.
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY, RPT_TYPE) "
                                             "VALUES ('UTILITY', 90, 'U', 'Descriptive')"));
        loadSettings();
    }
    void TearDown() override
    {
        db::setBusyWait(db::BUSY_WAIT_MS);
        ShellTest::TearDown();
    }
    static void storeRole(const QString &role)
    {
        ASSERT_TRUE(db::exec(db::File::App, "UPDATE USM SET P_TYPE = ? WHERE USER_NAME = ?", {role, USER}));
    }
    QString backupPath() const { return QDir(m_backups.path()).filePath("VARNODB.db"); }

    QTemporaryDir m_backups;
};

// The utilities list open, a line then chosen with Enter.
std::function<void()> openUtilities()
{
    return [] {
        screens().show<FRMUT>();
        flushEvents();
    };
}
std::function<void()> choose(const char *line)
{
    return [line] { chooseLine(child<QListWidget>(screens().find<FRMUT>(), "List1"), QString::fromLatin1(line)); };
}
template <class T> std::function<bool()> isOpen()
{
    return [] { return screens().find<T>() != nullptr; };
}
std::function<void()> pressMenuButton(const char *name)
{
    return [name] {
        auto *button = child<QToolButton>(screens().find<FRMI>(), name);
        button->setFocus();
        pressKey(button, Qt::Key_Space);
        flushEvents();
    };
}
std::function<void()> openMainMenu()
{
    return [] {
        openMainWindow();
        flushEvents();
    };
}
qint64 count(const QString &sql) { return db::scalar(db::File::Data, sql).toLongLong(); }

} // namespace

TEST_F(RoleAtActTest, EveryGateAsksTheRoleAsStoredAtTheAct)
{
    enum class Whose { LoggedIn, Verified };   // the logged-in user, or the one verified on the user master
    struct Gate {
        const char *name;
        Whose whose;
        const char *passes;     // a role the act is for
        const char *lowered;    // a role it is not for
        const char *refusal;    // what that role is told ("": nothing)
        QString question;       // asked before the act goes through ("": nothing)
        std::function<void()> prepare;
        std::function<void()> act;
        std::function<bool()> done;
    };
    const Gate gates[] = {
        {"main menu UTILITY", Whose::LoggedIn, "SADM", "    ", "YOU ARE NOT AUTHORISED", "", openMainMenu(),
         pressMenuButton("CMDUT"), isOpen<FRMUT>()},
        {"main menu BULK SMS", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED", "", openMainMenu(),
         pressMenuButton("Command7"), isOpen<FRMSMS>()},
        {"descriptive launcher UTILITY", Whose::LoggedIn, "ADM", "    ", "You  are not Authorised", "",
         [] { openScreen<FRMRP_D>(); },
         [] { chooseLine(child<QListWidget>(screens().find<FRMRP_D>(), "List1"), "U-UTILITY"); }, isOpen<FRMUT>()},
        {"bill edit", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("  BILL EDIT/MODIFY"), isOpen<FRMBILLed>()},
        {"dues collection", Whose::LoggedIn, "SADM", "SUADM", "YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("  DUES COLLECTION"), isOpen<FRMDUECOL>()},
        {"bill cancel", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("9-CANCEL BILL"), isOpen<rm>()},
        {"sale register", Whose::LoggedIn, "SADM", "ADM", " YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("2-SALE REGISTER"), isOpen<FRMSLR>()},
        {"user master", Whose::LoggedIn, "SADM", "ADM", "", "", openUtilities(), choose("U-USER MASTER"),
         isOpen<FRMADM>()},
        {"data clear", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("4-DATA CLEAR"), isOpen<FRMCLEAN>()},
        {"printer setup", Whose::LoggedIn, "SUADM", "SADM", "YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("6-PRINTER SETUP"), isOpen<FRMPRINTER>()},
        {"configuration", Whose::LoggedIn, "SUADM", "SADM", "YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("5-CONFIGURATION"), isOpen<FRM_CONFO>()},
        {"backup", Whose::LoggedIn, "SUADM", "ADM", "YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("6-BACKUP DATA"), isOpen<FRMBCP>()},
        {"restore", Whose::LoggedIn, "SUADM", "ADM", "YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("7-RESTORE DATA"), isOpen<FRMRCP>()},
        {"backup location saved", Whose::LoggedIn, "SUADM", "SADM", "YOU ARE NOT AUTHORISED", "",
         [this] {
             ASSERT_TRUE(db::exec(db::File::Data, "UPDATE RPTSS SET D_BKP_FL = ''"));
             FRMBCP *s = openScreen<FRMBCP>();
             child<QLineEdit>(s, "TXTPI")->setText(backupPath());
         },
         [] { child<QPushButton>(screens().find<FRMBCP>(), "Command2")->click(); },
         [this] {
             return db::text(db::scalar(db::File::Data, "SELECT D_BKP_FL FROM RPTSS")) == backupPath();
         }},
        {"data restored", Whose::LoggedIn, "SUADM", "SADM", "YOU ARE NOT AUTHORISED",
         restoreQuestion(backupPath()),
         [this] {
             ASSERT_TRUE(db::exec(db::File::App, "DELETE FROM TNMK WHERE TEST_NAME = 'AFTER BACKUP'"));
             backupTo(m_backups.path());
             ASSERT_TRUE(db::exec(db::File::App, "INSERT INTO TNMK (TEST_NAME, T_CODE) VALUES ('AFTER BACKUP', 91)"));
             FRMRCP *s = openScreen<FRMRCP>();
             child<QLineEdit>(s, "TXTPI")->setText(backupPath());
         },
         [] { child<QPushButton>(screens().find<FRMRCP>(), "Command1")->click(); },
         [] { return count("SELECT COUNT(*) FROM TNMK WHERE TEST_NAME = 'AFTER BACKUP'") == 0; }},
        {"report list: delete a report", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED",
         "ARE YOU SURE TO DELETE ",
         [] {
             ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM PERG_DT"));
             ASSERT_TRUE(db::exec(db::File::Data,
                                  "INSERT INTO PERG_DT (REF_NO, REC_DT, P_NAME, SPECI, INV, TEST_V, S_CODE, PAD, "
                                  "TEST_NAME) VALUES ('5', ?, 'ROLE TEST', 'ABDOMEN', 'ULTRASOUND', 'finding', 1, "
                                  "'USG ABDOMEN', 'LIVER')",
                                  {db::isoDate(QDate::currentDate())}));
             FRMRPL *s = openScreen<FRMRPL>();
             s->TXTN->setFocus();
             typeText(s->TXTN, "ROLE TEST");
             pressEnter(s->TXTN);
             s->MF3->setFocus();
             for (int r = 1; r < s->MF3->rows(); ++r)
                 for (int c = 1; c <= 7; ++c)
                     if (s->MF3->textMatrix(r, c) == QLatin1String("USG ABDOMEN"))
                         s->MF3->setCurrentCell(r, 1);
             ASSERT_GT(s->MF3->row(), 0);
         },
         [] { pressF(screens().find<FRMRPL>()->MF3, 9); },
         [] { return count("SELECT COUNT(*) FROM PERG_DT WHERE P_NAME = 'ROLE TEST'") == 0; }},
        {"report list: delete a whole bill", Whose::LoggedIn, "SUADM", "ADM", "YOU ARE NOT AUTHORISED",
         "ARE YOU SURE TO DELETE ",
         [] {
             ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DSALE (BILL_NO, NAME) VALUES (7, 'ROLE TEST')"));
             FRMRPL *s = openScreen<FRMRPL>();
             s->TXTKOT->setText("7");
         },
         [] { screens().find<FRMRPL>()->Command2->click(); },
         [] { return count("SELECT COUNT(*) FROM DSALE WHERE BILL_NO = 7") == 0; }},
        {"stock registers: clear the bills", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED",
         "DELETION CONFIRMED",
         [] {
             ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DSALE (BILL_NO, NAME) VALUES (8, 'ROLE TEST')"));
             FRMSTOCK *s = openScreen<FRMSTOCK>();
             pressF(s->TXTDT1, 10);
             s->TXTPASS->setText("pw");
             pressEnter(s->TXTPASS);
         },
         [] { screens().find<FRMSTOCK>()->Command4->click(); },
         [] { return count("SELECT COUNT(*) FROM DSALE WHERE BILL_NO = 8") == 0; }},
        {"new bill: the bill number unlocked by Up", Whose::LoggedIn, "ADM", "SADM", "", "",
         [] { openScreen<FRMBILL>(); },
         [] {
             FRMBILL *s = screens().find<FRMBILL>();
             s->TXTRDT->setFocus();
             pressKey(s->TXTRDT, Qt::Key_Up);
         },
         [] { return screens().find<FRMBILL>()->txtkot->isEnabled(); }},
        {"new bill: F3 for a collection centre", Whose::Verified, "ADM", "SADM", "You  are not Authorised",
         "",
         [] {
             FRMBILL *s = openScreen<FRMBILL>();
             s->TXTSAMP->setFocus();
             s->TXTSAMP->clear();
             typeText(s->TXTSAMP, "CGS");
         },
         [] {
             pressF(screens().find<FRMBILL>()->TXTSAMP, 3);
             flushEvents();
         },
         isOpen<frmuna>()},
        {"result entry: F3 for a doctor", Whose::Verified, "ADM", "SADM", "You  are not Authorised", "",
         [] { openScreen<FRMRP>(); },
         [] {
             FRMRP *s = screens().find<FRMRP>();
             s->DLIST->setFocus();
             pressF(s->DLIST, 3);
             flushEvents();
         },
         isOpen<FRMDA>()},
    };

    enum class Change { Lowered, Removed, Raised, Unreadable };
    const std::pair<Change, const char *> changes[] = {
        {Change::Lowered, "lowered"}, {Change::Removed, "removed"}, {Change::Raised, "raised"},
        {Change::Unreadable, "role unreadable"}};
    for (const Gate &g : gates) {
        for (const auto &[change, changeName] : changes) {
            SCOPED_TRACE(std::string(g.name) + ", " + changeName);
            closeAll();
            responder.clear();
            // The login leaves its copy of the role; the other counter changes the stored one.
            const QString atLogin = QString::fromLatin1(change == Change::Raised ? g.lowered : g.passes);
            logInAs(atLogin, USER);
            if (g.whose == Whose::Verified) {
                pv().ADM_USER_NAME = USER;
                pv().ADM_USER_TYPE = atLogin;
            }
            if (change == Change::Raised)
                storeRole(g.passes);
            g.prepare();
            if (HasFatalFailure())
                return;
            responder.clear();
            std::unique_ptr<HeldLock> lock;
            switch (change) {
            case Change::Lowered: storeRole(g.lowered); break;
            case Change::Removed:
                ASSERT_TRUE(db::exec(db::File::App, "DELETE FROM USM WHERE USER_NAME = ?", {USER}));
                break;
            case Change::Raised:
                if (!g.question.isEmpty())
                    responder.answer({true});
                break;
            case Change::Unreadable:
                db::setBusyWait(200);
                lock = std::make_unique<HeldLock>(db::appDatabasePath(), HeldLock::Exclusive);
                ASSERT_TRUE(lock->held());
                break;
            }
            g.act();
            flushEvents();
            lock.reset();
            db::setBusyWait(db::BUSY_WAIT_MS);

            const QString said = responder.messages.join('|');
            if (change == Change::Raised) {
                EXPECT_TRUE(g.done()) << said.toStdString();
                EXPECT_EQ(responder.questions, g.question.isEmpty() ? QStringList{} : QStringList{g.question});
                EXPECT_FALSE(said.contains("AUTHORISED", Qt::CaseInsensitive)) << said.toStdString();
                continue;
            }
            EXPECT_FALSE(g.done());
            EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
            switch (change) {
            case Change::Lowered:
                EXPECT_EQ(responder.messages, *g.refusal ? QStringList{g.refusal} : QStringList{});
                break;
            case Change::Removed:
                EXPECT_EQ(responder.messages, QStringList{"User Not Found: DESK1 IS NO LONGER A USER"});
                break;
            default:
                // Told why, last (a screen shown meanwhile may say that it could not read either).
                EXPECT_TRUE(!responder.messages.isEmpty()
                            && responder.messages.last().startsWith("THE ROLE OF DESK1 COULD NOT BE CHECKED: THE DATA FILE "
                                                                 + db::appDatabasePath()
                                                                 + " IS IN USE BY ANOTHER COUNTER"))
                    << said.toStdString();
                break;
            }
        }
    }
}
