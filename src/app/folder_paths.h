#pragma once
// The file settings of the configuration record (data file, print database,
// backup location) after the database was restored from another folder or
// the folder was copied: a setting that names another application folder's
// own file is pointed at this folder's file; one placed elsewhere on purpose
// is kept.
#include <QString>
#include <vector>

struct FolderPathChange {
    QString column;    // D_DATA_FL, D_PRINT_FL, D_BKP_FL
    QString caption;   // what the setting names, in the operator's words
    QString was;       // the path the setting holds
    QString own;       // this folder's file of that kind
    bool wasFound = false;   // the named file is there (another folder still exists)
};

// Settings of the application database's RPTSS row that name another
// application folder's own file; empty when the database was last used in
// this folder (`atHome` then true). `error` is set when the row cannot be read.
std::vector<FolderPathChange> foreignFolderPaths(QString *error, bool *atHome = nullptr);

// Writes the chosen changes in one transaction and records this folder as
// the database's own.
bool takeOwnPaths(const std::vector<FolderPathChange> &changes, QString *error);

// The check with the operator: a path naming a file that is gone is pointed
// at this folder's file and told; one naming a file that is still there is
// offered. Reloads the settings and points the data connection at the result.
void checkFolderPaths();

