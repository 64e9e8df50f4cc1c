#include "app/startup.h"

#include "app/login.h"
#include "app/main_window.h"
#include "common/dialogs.h"
#include "common/screens.h"
#include "common/ui.h"
#include "data/db.h"
#include "dues/dues_list_template.h"
#include "settings/super_admin.h"

#include <QStyleFactory>

namespace {

bool g_ended = false;

} // namespace

int runVarnolab(QApplication &app)
{
    if (QStyle *fusion = QStyleFactory::create("Fusion"))
        QApplication::setStyle(fusion);
    QApplication::setQuitOnLastWindowClosed(true);
    installEnterPressesButtons();
    dues::defineAs21Template();
    db::setAppFolder(QCoreApplication::applicationDirPath());
    openStartScreen(app.arguments());
    return app.exec();
}

bool superAdminSettingsAsked(const QStringList &arguments)
{
    return arguments.mid(1).contains(QStringLiteral("--super-admin-settings"));
}

void openStartScreen(const QStringList &arguments)
{
    // A damaged or missing application database is named at once, not met
    // later as "User Not Found".
    QString error;
    if (!db::checkReadable(db::File::App, {QStringLiteral("USM"), QStringLiteral("RPTSS")}, &error))
        msg(error);
    if (superAdminSettingsAsked(arguments))
        screens().show<FRMSADM>();
    else
        screens().show<frmlogin>();
}

void endProgram()
{
    g_ended = true;
    screens().closeAll();
    if (FRMMAIN *m = mainWindow())
        m->close();
    QCoreApplication::quit();
}

bool programEnded() { return g_ended; }
void resetProgramEnded() { g_ended = false; }
