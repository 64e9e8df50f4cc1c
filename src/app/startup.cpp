#include "app/startup.h"

#include "app/backup_restore.h"
#include "app/folder_paths.h"
#include "app/login.h"
#include "app/main_window.h"
#include "common/dialogs.h"
#include "common/progress.h"
#include "common/quit_when_shown.h"
#include "common/screens.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/log_files.h"
#include "data/read_fault.h"
#include "data/damaged_file.h"
#include "data/settings.h"
#include "dues/dues_list_template.h"
#include "settings/super_admin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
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
    if (const QString link = removeNotedLeftoverCopies(QStringLiteral("START AGAIN")); !link.isEmpty())
        msg(link);   // told; the program goes on
    bool found = false;
    const QString backup = savedBackupLocation(&found).trimmed();
    if (found && !backup.isEmpty())
        removeLeftoverCopies(QFileInfo(backup).absolutePath());
    checkFolderPaths();
    // The data file this counter's own setting names holds the laboratory's
    // settings (and the print database a blank setting of its own falls back to).
    pointDataAtCountersFile();
    // A link at the print database's journal or log is named now, not at
    // the first print.
    if (db::usePrintDatabaseFromSettings())
        if (const QString link = db::linkBesideText(db::printPath(), QStringLiteral("START AGAIN")); !link.isEmpty())
            msg(link);   // told; the program goes on
}

// The application database's start-up tables read; while another counter
// holds the data they are tried again, with a notice on the screen, for as
// long as a statement waits for a lock.
bool readableAtStart(QString *error, db::Fault *kind)
{
    const QStringList tables{QStringLiteral("USM"), QStringLiteral("RPTSS")};
    bool readable = false;
    db::tryWhileHeld([&] {
        *kind = db::Fault::None;
        readable = db::checkReadable(db::File::App, tables, error, kind);
        return readable ? db::Fault::None : *kind;
    });
    return readable;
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
    // Damage met later, at a save, names the backup as the start does.
    tellDamageWithTheBackup();
    // A read held up by another counter says so while it waits.
    showWaitsOnScreen();
    // A damaged or missing application database is named at once, not met
    // later as "User Not Found": before the settings screen reads it, and
    // right after the login window is up (which takes no keys until then).
    // False when the run ended on a damaged file.
    const auto checkAppDatabase = [] {
        QString error;
        db::Fault kind = db::Fault::None;
        if (!readableAtStart(&error, &kind)) {
            if (kind == db::Fault::Damaged) {
                endOnDamagedData();
                return false;
            }
            if (!QFileInfo::exists(db::appDatabasePath())) {
                // Nothing can be done without it: told once, and the run ends.
                msg(QStringLiteral("THE DATA FILE %1 IS NOT THERE: THE PROGRAM CANNOT WORK WITHOUT IT AND CLOSES "
                                   "NOW. START THE PROGRAM FILE OF THE APPLICATION FOLDER THAT HOLDS %2, OR PUT THE "
                                   "LAST BACKUP THERE UNDER THAT NAME")
                        .arg(QDir::toNativeSeparators(db::appDatabasePath()),
                             QFileInfo(db::appDatabasePath()).fileName()));
                endProgram(1);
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
        // A screen that could not read the data has said so: nothing is left
        // open. It shows the laboratory's settings of the data file this
        // counter's own setting names.
        if (checkAppDatabase()) {
            pointDataAtCountersFile();
            if (!screens().show<FRMSADM>())
                endProgram(1);
        }
    } else {
        frmlogin *login = screens().get<frmlogin>();
        login->holdKeys(true);
        screens().present(login);
        const QPointer<frmlogin> held(login);
        runAfterFirstPaint(login, [checkAppDatabase, held] {
            if (checkAppDatabase() && held)
                held->holdKeys(false);
        });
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
void resetProgramEnded()
{
    if (!g_ended)
        return;
    g_ended = false;
    // The exit asked of the event loop is taken back: a dialog of the new run
    // waits for its answer instead of ending at once.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}
