#pragma once
// Backup FRMBCP and restore FRMRCP of the application database file.
// The backup is SQLite's online backup (safe while the program has the file
// open); a restore checks the chosen copy before it replaces the file, with
// the program's connections closed and reopened.
#include "common/screens.h"

#include <QString>
#include <QStringList>

class QLineEdit;
class QPushButton;

// The file name a chosen folder proposes.
QString backupFileName();
QString backupPathInFolder(const QString &folder);

// Copies the database at `source` to `target` through a temporary file in the
// target's folder that then replaces `target`. A failure leaves `target` as
// it was.
// A lock another program holds is waited for at most `lockWaitMs`, then the
// copy is refused with a message.
inline constexpr int LOCK_WAIT_MS = 10000;
bool backupDatabase(const QString &source, const QString &target, QString *error,
                    int lockWaitMs = LOCK_WAIT_MS);

// Removes what a copy cut off (a power cut) left in `folder`: its temporary
// file and journals. A copy another program is still writing is left alone.
void removeLeftoverCopies(const QString &folder);

// The tables a copy must hold to be taken for the program's database.
QStringList expectedTables();
// True when `path` is an SQLite database that passes the integrity check and
// holds the expected tables.
bool checkDatabaseFile(const QString &path, QString *error);

// Replaces the application database with the copy at `source`: checks it,
// closes the connections, swaps the file atomically, reopens and reloads the
// settings. Refused while the program has the file open elsewhere. A failure
// leaves the application database unchanged.
bool restoreDatabase(const QString &source, QString *error, int lockWaitMs = LOCK_WAIT_MS);

// The question asked before a restore replaces the data with `source`.
QString restoreQuestion(const QString &source);

// D_BKP_FL of the data database's RPTSS row; `found` is false when there is
// no row or the value is Null.
QString savedBackupLocation(bool *found, QString *error = nullptr);
// Saves the path trimmed (an empty path as one blank).
bool saveBackupLocation(const QString &path, QString *error);

// Shared by both screens: path box and folder chooser.
class BackupScreenBase : public Screen {
    Q_OBJECT
public:
    // The folder chooser's pick: proposes the database file name in it.
    void folderChosen(const QString &folder);

protected:
    BackupScreenBase(const QString &title, const QString &pathCaption);
    void formActivate() override;
    void chooseFolder();

    QLineEdit *TXTPI = nullptr;
    QPushButton *Dir1 = nullptr;
};

class FRMBCP : public BackupScreenBase {
    Q_OBJECT
public:
    FRMBCP();
    void formLoad() override;
    void startBackup();          // Command1
    void saveLocation();         // Command2

private:
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
};

class FRMRCP : public BackupScreenBase {
    Q_OBJECT
public:
    FRMRCP();
    void formLoad() override;
    void startRestoration();     // Command1

private:
    QPushButton *Command1 = nullptr;
};
