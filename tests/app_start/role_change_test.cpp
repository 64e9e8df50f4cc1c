// A user's role changed by varnolab-initdb from another program on the same
// folder while his screens are open: the data-clear screen he opened before
// the change goes by his role as stored at CLEAR DATA, typed by keys.
#include "initdb_fixture.h"

#include "app/login.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/utilities_list.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "settings/installation.h"
#include "stock/data_clear_screen.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/program_fixture.h"
#include "support/saved_bill.h"

#include <QCheckBox>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>

namespace {

class RoleChangeTest : public InitdbFolderTest {
protected:
    void SetUp() override
    {
        InitdbFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        qputenv("VARNOLAB_ADMIN_PASSWORD", "front-desk-1");
        qputenv("VARNOLAB_SUADM_PASSWORD", "back-office-2");
        qputenv("VARNOLAB_SADM_PASSWORD", "settings-3");
        qputenv("VARNOLAB_USER_PASSWORD", "desk-4");
        ASSERT_EQ(initdb({m_dir.path()}), 0);
        ASSERT_EQ(initdb({m_dir.path(), "--user", "DESK", "--role", "SADM"}), 0);
        db::setAppFolder(m_dir.path());
        ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_FRM_CL_SHOW = '1'"));
        loadSettings();
        saveTodaysBill("RAVI KUMAR");
        saveTodaysBill("ASHA RANI");
    }
    static qint64 count(const char *table)
    {
        return readBack::scalar(db::File::Data, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
    }
    // UTILITY on the main menu, then the key 4 in the utilities list.
    static void utilityFour()
    {
        auto *utility = child<QToolButton>(screens().find<FRMI>(), "CMDUT");
        utility->setFocus();
        pressKey(utility, Qt::Key_Space);
        flushEvents();
        if (FRMUT *list = screens().find<FRMUT>()) {
            typeText(child<QListWidget>(list, "List1"), "4");
            flushEvents();
        }
    }
};

} // namespace

TEST_F(RoleChangeTest, DataClearLeftOpenGoesByTheRoleStoredAtClearData)
{
    struct Change {
        QStringList args;   // given to varnolab-initdb after the folder
        QString refusal;
    };
    const Change changes[] = {
        {{"--remove-user", "DESK", "--user", "DESK", "--role", "ADM"}, "YOU ARE NOT AUTHORISED"},
        {{"--remove-user", "DESK"}, "User Not Found: DESK IS NO LONGER A USER"},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        closeProgramWindows();
        if (readBack::scalar(db::File::App, "SELECT COUNT(*) FROM USM WHERE USER_NAME = 'DESK'").toInt() == 0)
            ASSERT_EQ(initdb({m_dir.path(), "--user", "DESK", "--role", "SADM"}), 0);
        else
            ASSERT_EQ(initdb({m_dir.path(), "--remove-user", "DESK", "--user", "DESK", "--role", "SADM"}), 0);
        db::setAppFolder(m_dir.path());

        // DESK logs in, opens UTILITY, 4 and ticks BILL.
        const LoginWindow login = showLogin();
        typeLogin(login, "DESK", "desk-4");
        pressEnter(login.ok);
        flushEvents();
        ASSERT_NE(screens().find<FRMI>(), nullptr) << responder.messages.join('|').toStdString();
        utilityFour();
        FRMCLEAN *s = screens().find<FRMCLEAN>();
        ASSERT_NE(s, nullptr) << responder.messages.join('|').toStdString();
        s->Check2->setFocus();
        pressKey(s->Check2, Qt::Key_Space);
        ASSERT_TRUE(s->Check2->isChecked());

        // The administrator changes him from another program.
        QProcess initdb;
        initdb.start(VARNOLAB_INITDB, QStringList{m_dir.path()} + c.args);
        ASSERT_TRUE(initdb.waitForFinished(60000));
        ASSERT_EQ(initdb.exitCode(), 0) << initdb.readAll().toStdString();

        // CLEAR DATA on the screen left open: refused, the bills stored.
        responder.clear();
        s->Command2->setFocus();
        pressKey(s->Command2, Qt::Key_Space);
        flushEvents();
        EXPECT_EQ(responder.messages, QStringList{c.refusal});
        EXPECT_TRUE(responder.questions.isEmpty());
        EXPECT_EQ(count("DSALE"), 2);
        EXPECT_EQ(count("SALES"), 2);
        EXPECT_TRUE(s->Check2->isChecked());

        // A fresh UTILITY, 4 is refused the same way.
        s->closeScreen();
        flushEvents();
        responder.clear();
        if (screens().find<FRMI>())
            utilityFour();
        EXPECT_EQ(screens().find<FRMCLEAN>(), nullptr);
        EXPECT_EQ(responder.messages, QStringList{c.refusal});
    }
}
