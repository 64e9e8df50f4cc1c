#include "app/startup.h"

#include "app/login.h"
#include "app/main_window.h"
#include "common/dialogs.h"
#include "common/screens.h"
#include "common/ui.h"
#include "data/db.h"
#include "dues/dues_list_template.h"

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
    QString error;
    if (!db::conn(db::File::App, &error).isOpen())
        msg(error);
    screens().show<frmlogin>();
    return app.exec();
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
