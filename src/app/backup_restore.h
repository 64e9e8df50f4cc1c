#pragma once
// Backup FRMBCP and restore FRMRCP of the application database file.
// The backup is SQLite's online backup (safe while the program has the file
// open); a restore checks the chosen copy before it replaces the file, with
// the program's connections closed and reopened.
#include "common/progress.h"
#include "common/screens.h"

#include <QString>
#include <QStringList>

#include <memory>

class QLineEdit;
class QPushButton;
class UnderWayMark;

// The file name a backup to a chosen folder takes.
QString backupFileName();
QString backupPathInFolder(const QString &folder);
// The backup a restore proposes in a chosen folder: of the names BACKUP DATA
// writes (the saved location's, the seeded location's, a chosen folder's),
// the newest file there that is not the data itself; none there: the name a
// backup to that folder takes.
QString restorePathInFolder(const QString &folder);

// Copies the database at `source` to `target` through a temporary file in the
// target's folder that then replaces `target`. A failure leaves `target` as
// it was.
// A lock another program holds is waited for at most `lockWaitMs`, then the
// copy is refused with a message.
inline constexpr int LOCK_WAIT_MS = 10000;
// The copy goes in steps reported to `progress`, which may cancel it.
bool backupDatabase(const QString &source, const QString &target, QString *error,
                    int lockWaitMs = LOCK_WAIT_MS, const ProgressFn &progress = {});

// The temporary file a copy is written into before it takes the target's
// name, made beside the target. While it lives it is marked as being written
// (another counter's clean-up leaves it) and noted in the application folder
// (the next start removes it wherever it is, after a power cut); a signal
// that ends the program (shutdown, Ctrl+C) removes it. Removed with its
// journals when it goes, unless kept().
class TemporaryCopy {
public:
    explicit TemporaryCopy(const QString &target);
    ~TemporaryCopy();
    TemporaryCopy(const TemporaryCopy &) = delete;
    TemporaryCopy &operator=(const TemporaryCopy &) = delete;
    bool made() const { return !m_path.isEmpty(); }
    int error() const { return m_errno; }   // the system's error number when not made
    QString path() const { return m_path; }
    // The copy took the target's name: it stays, and its mark goes at once
    // (before any connection opens the file under the target's name).
    void kept();

private:
    QString m_path;
    std::unique_ptr<UnderWayMark> m_mark;
    int m_errno = 0;
    int m_signalSlot = -1;
    bool m_kept = false;
};

// Removes what a copy cut off (a power cut, a killed program) left in
// `folder`: its temporary file and journals. A copy another program is still
// writing is left alone.
void removeLeftoverCopies(const QString &folder);
// The same in every folder the application folder's note names (copies that
// were under way when the program last stopped). A symbolic link where the
// note goes is left as it is: the words that tell it, ending with `then`
// (what is done once it is removed); empty when the note was read.
QString removeNotedLeftoverCopies(const QString &then);

// The tables a copy must hold to be taken for the program's database.
QStringList expectedTables();
// True when `path` is an SQLite database that passes the integrity check and
// holds the expected tables. `error` names the file as `shownAs` (the file
// the operator chose, when `path` is a copy of it).
// The check is reported to `progress`; a cancel there sets `cancelled`. A
// symbolic link at `path` is not followed (the file CANNOT BE OPENED).
bool checkDatabaseFile(const QString &path, QString *error, const QString &shownAs = {},
                       const ProgressFn &progress = {}, bool *cancelled = nullptr);

// Replaces the application database with the copy at `source`: checks it,
// closes the connections, swaps the file atomically, reopens and reloads the
// settings. Refused while the program has the file open elsewhere. A failure
// leaves the application database unchanged.
// Each wait is reported to `progress`, which may cancel the restore while
// nothing is replaced yet.
bool restoreDatabase(const QString &source, QString *error, int lockWaitMs = LOCK_WAIT_MS,
                     const ProgressFn &progress = {});

// What the operator is told when the data file is damaged: the file, and how
// the last backup is put in its place by hand (the program cannot start on it).
QString damagedDataMessage(const QString &dataFile);
// The same for damage first met while the program works (a save): what was
// being done is not saved.
QString damageMetMessage(const QString &dataFile);
// From now on a statement that meets damage is told by damageMetMessage().
void tellDamageWithTheBackup();

// The question asked before a restore replaces the data with `source`.
QString restoreQuestion(const QString &source);

// D_BKP_FL of this counter's own RPTSS row (the application database's, which
// is the file a backup copies); `found` is false when there is
// no row or the value is Null.
QString savedBackupLocation(bool *found, QString *error = nullptr);
// Saves the path trimmed (an empty path as one blank).
bool saveBackupLocation(const QString &path, QString *error);

// Shared by both screens: path box and folder chooser.
class BackupScreenBase : public Screen {
    Q_OBJECT
public:
    // The folder chooser's pick: proposes the backup file in it.
    void folderChosen(const QString &folder);

protected:
    BackupScreenBase(const QString &title, const QString &pathCaption);
    virtual QString pathInFolder(const QString &folder) const { return backupPathInFolder(folder); }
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

protected:
    QString pathInFolder(const QString &folder) const override { return restorePathInFolder(folder); }

private:
    QPushButton *Command1 = nullptr;
};
