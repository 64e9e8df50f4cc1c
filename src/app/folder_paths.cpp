/*
 * Detects when the stored data, print or backup path names the program's own file in another
 * application folder, and points it at this folder's file. foreignFolderPaths finds such paths.
 * takeOwnPaths writes RPTSS and records this folder in APP_HOME in one transaction.
 * checkFolderPaths asks the operator and tells the outcome. Once APP_HOME names this folder, later
 * starts find nothing and return at once.
 */
#include "app/folder_paths.h"

#include "common/dialogs.h"
#include "data/db.h"
#include "data/settings.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString canonicalFolder(const QString &folder)
{
    // canonicalFilePath is empty for a path that does not exist; the cleaned absolute path is used
    // then, so a missing folder can still be compared.
    const QFileInfo fi(folder);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}

struct PathSetting {
    const char *column;
    const char *caption;
    const char *ownName;   // the file of that kind every application folder has
    bool mustExist;        // this folder's file is offered only when it is there
    const char *changedOn; // where the operator changes it later
};

// The order must match the SELECT in foreignFolderPaths, which reads the row's columns by the
// index into this table.
const PathSetting PATH_SETTINGS[] = {
    {"D_DATA_FL", "THE DATA FILE", "VARNODB.db", true, "THE SUPER-ADMINISTRATOR SETTINGS SCREEN"},
    {"D_PRINT_FL", "THE PRINT DATABASE", "VARNOPRN.db", true, "THE SUPER-ADMINISTRATOR SETTINGS SCREEN"},
    {"D_BKP_FL", "THE BACKUP LOCATION", "VARNODB-backup.db", false, "BACKUP DATA (SAVE BACKUP LOCATION)"},
};

QString changedOn(const QString &column)
{
    for (const PathSetting &p : PATH_SETTINGS)
        if (column == QLatin1String(p.column))
            return QLatin1String(p.changedOn);
    // An unknown column gives an empty place.
    return {};
}

} // namespace

std::vector<FolderPathChange> foreignFolderPaths(QString *error, bool *atHome)
{
    std::vector<FolderPathChange> out;
    if (atHome)
        *atHome = false;
    const QString here = canonicalFolder(db::appFolder());
    QString err;
    // Only the first RPTSS row is compared once APP_HOME is past; a read error returns nothing,
    // with the error set.
    const QVariant home = db::scalar(db::File::App, "SELECT FOLDER FROM APP_HOME", {}, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return out;
    }
    if (!home.isNull() && home.isValid() && canonicalFolder(home.toString()) == here) {
        if (atHome)
            *atHome = true;
        return out;
    }
    const auto rows = db::rows(db::File::App, "SELECT D_DATA_FL, D_PRINT_FL, D_BKP_FL FROM RPTSS", {}, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return out;
    }
    if (rows.empty())
        return out;
    for (size_t i = 0; i < std::size(PATH_SETTINGS); ++i) {
        const PathSetting &p = PATH_SETTINGS[i];
        const QString was = db::text(rows.front()[i]).trimmed();
        if (was.isEmpty())
            continue;
        const QFileInfo named(was);
        // Only another folder's file of the program's own name; a file the
        // laboratory named otherwise was placed there on purpose.
        if (named.fileName().compare(QLatin1String(p.ownName), Qt::CaseInsensitive) != 0)
            continue;
        if (canonicalFolder(named.absolutePath()) == here)
            continue;
        const QString own = QDir(db::appFolder()).filePath(QLatin1String(p.ownName));
        // The data and print files are offered only when this folder has its own; the backup file
        // is offered even when absent.
        if (p.mustExist && !QFileInfo::exists(own))
            continue;
        out.push_back({QLatin1String(p.column), QLatin1String(p.caption), was, QDir::toNativeSeparators(own),
                       named.exists()});
    }
    return out;
}

bool takeOwnPaths(const std::vector<FolderPathChange> &changes, QString *error)
{
    // A failure at any step returns before commit. With no changes, APP_HOME is still rewritten.
    db::Transaction t(db::File::App);
    if (!t.ok()) {
        if (error)
            *error = t.error();
        return false;
    }
    for (const FolderPathChange &c : changes) {
        // Column names come from the fixed list above, never from input.
        if (!db::exec(db::File::App, QStringLiteral("UPDATE RPTSS SET %1 = ?").arg(c.column), {c.own}, error))
            return false;
    }
    return db::exec(db::File::App, "DELETE FROM APP_HOME", {}, error)
           && db::exec(db::File::App, "INSERT INTO APP_HOME (FOLDER) VALUES (?)",
                       {canonicalFolder(db::appFolder())}, error)
           && t.commit(error);
}

void checkFolderPaths()
{
    QString error;
    bool atHome = false;
    const std::vector<FolderPathChange> found = foreignFolderPaths(&error, &atHome);
    if (!error.isEmpty() || atHome)
        return;   // an unreadable file is named by the start-up check
    std::vector<FolderPathChange> taken;
    QStringList told, kept;
    for (const FolderPathChange &c : found) {
        // A path whose file is missing is changed without asking; a file that exists is asked
        // about.
        if (!c.wasFound) {
            taken.push_back(c);
            told << QStringLiteral("%1 (%2) NAMED %3, WHICH IS NOT THERE: IT NOW NAMES %4")
                        .arg(c.caption, c.column, QDir::toNativeSeparators(c.was), c.own);
        } else if (askWithoutAccessKeys(QStringLiteral("%1 (%2) NAMES %3, THE FILE OF ANOTHER APPLICATION FOLDER. "
                                                       "USE THIS FOLDER'S FILE %4 INSTEAD")
                                            .arg(c.caption, c.column, QDir::toNativeSeparators(c.was), c.own),
                                        true)) {
            taken.push_back(c);
        } else {
            // Kept on purpose: said, with where it is changed later.
            kept << QStringLiteral("%1 (%2) STAYS %3, THE FILE OF ANOTHER APPLICATION FOLDER: WHAT IS DONE HERE "
                                   "WITH IT IS DONE TO THAT FOLDER'S FILE. IT IS CHANGED ON %4")
                        .arg(c.caption, c.column, QDir::toNativeSeparators(c.was), changedOn(c.column));
        }
    }
    // Called even when nothing is taken, so declined paths are recorded too: APP_HOME then names
    // this folder and the next start does not ask again.
    if (!takeOwnPaths(taken, &error)) {
        // With nothing to change only the folder's note is missed: it is
        // written at a later start.
        if (!taken.empty())
            msg(QStringLiteral("THE FILE SETTINGS ARE NOT CHANGED: ") + error);
        return;
    }
    if (!told.isEmpty() || !kept.isEmpty())
        msg((told + kept).join('\n'));
    // Reloads the settings and the data path so a changed D_DATA_FL takes effect in this run.
    loadSettings();
    db::setDataPath(settings().D_DATA_FL);
}

