#include "app/startup.h"

#include "app/backup_restore.h"
#include "app/folder_paths.h"
#include "app/login.h"
#include "app/main_window.h"
#include "common/dialogs.h"
#include "common/quit_when_shown.h"
#include "common/screens.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/damaged_file.h"
#include "dues/dues_list_template.h"
#include "settings/super_admin.h"

#include <QFileInfo>
#include <QStyleFactory>
#include <QTimer>

#include <functional>

namespace {

bool g_ended = false;
int g_exitCode = 0;

// Runs `work` from the event loop once `window` has been painted the first
// time (or at once when there is no window).
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget *window, std::function<void()> work) : QObject(window), m_work(std::move(work))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_work();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

void runAfterFirstPaint(QWidget *window, const std::function<void()> &work)
{
    if (window)
        new AfterFirstPaint(window, work);
    else
        work();
}

// A copy cut off by a power cut is cleared away; a database met in another
// folder gets this folder's files.
void startUpChecks()
{
    removeLeftoverCopies(db::appFolder());
    removeNotedLeftoverCopies();
    bool found = false;
    const QString backup = savedBackupLocation(&found).trimmed();
    if (found && !backup.isEmpty())
        removeLeftoverCopies(QFileInfo(backup).absolutePath());
    checkFolderPaths();
}

} // namespace

int runVarnolab(QApplication &app)
{
    if (QStyle *fusion = QStyleFactory::create("Fusion"))
        QApplication::setStyle(fusion);
    QApplication::setQuitOnLastWindowClosed(true);
    installEnterPressesButtons();
    dues::defineAs21Template();
    db::setAppFolder(QCoreApplication::applicationDirPath());
    QuitWhenShown::installIfAsked(app);
    openStartScreen(app.arguments());
    // Ended before the event loop ran (a damaged file met before any window).
    if (programEnded())
        return g_exitCode;
    return app.exec();
}

bool superAdminSettingsAsked(const QStringList &arguments)
{
    return arguments.mid(1).contains(QStringLiteral("--super-admin-settings"));
}

void openStartScreen(const QStringList &arguments)
{
    // A damaged or missing application database is named at once, not met
    // later as "User Not Found": before the settings screen reads it, and
    // right after the login window is up (which reads nothing until OK).
    // False when the run ended on a damaged file.
    const auto checkAppDatabase = [] {
        QString error;
        if (!db::checkReadable(db::File::App, {QStringLiteral("USM"), QStringLiteral("RPTSS")}, &error)) {
            if (db::foundDamaged(db::File::App)) {
                endOnDamagedData();
                return false;
            }
            msg(error);
        } else if (const QString readOnly = db::writeProblem(db::File::App); !readOnly.isEmpty()) {
            msg(readOnly);   // told once; the data can still be looked at
        } else {
            startUpChecks();
        }
        return true;
    };
    if (superAdminSettingsAsked(arguments)) {
        if (checkAppDatabase())
            screens().show<FRMSADM>();
    } else {
        runAfterFirstPaint(screens().show<frmlogin>(), checkAppDatabase);
    }
}

void endProgram(int exitCode)
{
    g_ended = true;
    g_exitCode = exitCode;
    screens().closeAll();
    if (FRMMAIN *m = mainWindow())
        m->close();
    QCoreApplication::exit(exitCode);
}

void endOnDamagedData()
{
    // Told once, however many checks meet the damage meanwhile; then no box
    // stays open to take a name or a password.
    static bool ending = false;
    if (ending)
        return;
    ending = true;
    msg(damagedDataMessage(db::appDatabasePath()));
    endProgram(1);
    ending = false;
}

bool programEnded() { return g_ended; }
void resetProgramEnded() { g_ended = false; }
