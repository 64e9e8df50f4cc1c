#include "app/backup_restore.h"

#include "app/folder_paths.h"
#include "common/dialogs.h"
#include "common/text.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"

#include <QDir>
#include <QFileDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString SUADM = QStringLiteral("SUADM");

QString canonicalPath(const QString &path)
{
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

const QString COPY_PATTERN = QStringLiteral(".varnolab-copy-*.tmp");

// A fresh, empty file beside `target` for the copy to be written into,
// marked as being written for as long as the mark lives.
class CopyFile {
public:
    CopyFile(const QString &target, QString *error)
    {
        QTemporaryFile tmp(QFileInfo(target).absoluteDir().filePath(".varnolab-copy-XXXXXX.tmp"));
        tmp.setAutoRemove(false);
        if (!tmp.open()) {
            if (error)
                *error = tmp.errorString();
            return;
        }
        m_path = tmp.fileName();
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX | LOCK_NB);
    }
    ~CopyFile() { release(); }
    // Before the copy takes the target's name: the mark stays with the
    // temporary file only.
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    CopyFile(const CopyFile &) = delete;
    CopyFile &operator=(const CopyFile &) = delete;
    QString path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};

void removeFileAndJournal(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

QString lockedMessage(const QString &path, int waitMs)
{
    return QStringLiteral("THE FILE %1 IS LOCKED BY ANOTHER PROGRAM (WAITED %2 SECONDS); TRY AGAIN WHEN IT IS FREE")
        .arg(QDir::toNativeSeparators(path))
        .arg(waitMs / 1000.0, 0, 'f', 1);
}

// SQLite's online backup of the database at `from` into the file `to`,
// waiting at most `waitMs` for a lock another program holds.
bool onlineCopy(const QString &from, const QString &to, QString *error, int waitMs)
{
    sqlite3 *src = nullptr;
    sqlite3 *dst = nullptr;
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        sqlite3_close(src);
        sqlite3_close(dst);
        return false;
    };
    if (sqlite3_open_v2(from.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return fail(QString::fromUtf8(src ? sqlite3_errmsg(src) : "cannot open the database"));
    sqlite3_busy_timeout(src, 0);
    if (sqlite3_open_v2(to.toUtf8().constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return fail(QString::fromUtf8(dst ? sqlite3_errmsg(dst) : "cannot create the copy"));
    sqlite3_backup *backup = sqlite3_backup_init(dst, "main", src, "main");
    if (!backup)
        return fail(QString::fromUtf8(sqlite3_errmsg(dst)));
    int rc;
    QElapsedTimer waited;
    waited.start();
    do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (waited.elapsed() >= waitMs)
                break;
            sqlite3_sleep(50);
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return fail(lockedMessage(from, waitMs));
    if (rc != SQLITE_DONE)
        return fail(QString::fromUtf8(sqlite3_errstr(rc)));
    const int closed = sqlite3_close(dst);
    dst = nullptr;
    sqlite3_close(src);
    src = nullptr;
    if (closed != SQLITE_OK)
        return fail(QStringLiteral("the copy could not be completed"));
    return true;
}

// An exclusive lock on the database at `path`, so that no other program is
// inside it while it is replaced. Waits at most `waitMs`.
class ExclusiveLock {
public:
    ExclusiveLock(const QString &path, int waitMs)
    {
        if (!QFileInfo::exists(path)) {
            m_ok = true;
            return;
        }
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return;
        sqlite3_busy_timeout(m_handle, waitMs);
        m_ok = sqlite3_exec(m_handle, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ExclusiveLock()
    {
        if (m_handle) {
            if (m_ok)
                sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_handle);
        }
    }
    bool ok() const { return m_ok; }

private:
    sqlite3 *m_handle = nullptr;
    bool m_ok = false;
};

// Renames `from` over `to` in one step, keeping the permissions `to` had.
bool replaceFile(const QString &from, const QString &to, QString *error)
{
    if (QFileInfo::exists(to))
        QFile::setPermissions(from, QFile::permissions(to));
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (error)
            *error = QStringLiteral("%1 cannot be replaced").arg(QDir::toNativeSeparators(to));
        return false;
    }
    return true;
}

} // namespace

void removeLeftoverCopies(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({COPY_PATTERN}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = dir.filePath(name);
        // A copy still being written (another counter's) keeps its mark.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (free)
            removeFileAndJournal(path);
        ::close(fd);
    }
}

QString backupFileName() { return QFileInfo(db::appDatabasePath()).fileName(); }

QString backupPathInFolder(const QString &folder)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(backupFileName()));
}

bool backupDatabase(const QString &source, const QString &target, QString *error, int lockWaitMs)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (target.trimmed().isEmpty())
        return fail(QStringLiteral("NO BACKUP PATH IS GIVEN"));
    const QFileInfo to(target);
    if (!to.absoluteDir().exists())
        return fail(QStringLiteral("THE FOLDER %1 DOES NOT EXIST").arg(QDir::toNativeSeparators(to.absolutePath())));
    if (to.isDir())
        return fail(QStringLiteral("%1 IS A FOLDER").arg(QDir::toNativeSeparators(target)));
    if (!QFileInfo::exists(source))
        return fail(QStringLiteral("THE DATABASE FILE %1 IS NOT FOUND").arg(QDir::toNativeSeparators(source)));
    if (canonicalPath(source) == canonicalPath(target))
        return fail(QStringLiteral("THE BACKUP CANNOT BE WRITTEN OVER THE DATABASE ITSELF"));
    QString why;
    removeLeftoverCopies(to.absolutePath());
    CopyFile copy(target, &why);
    const QString tmp = copy.path();
    if (tmp.isEmpty())
        return fail(why);
    const bool copied = onlineCopy(source, tmp, &why, lockWaitMs);
    copy.release();
    if (!copied || !replaceFile(tmp, target, &why)) {
        removeFileAndJournal(tmp);
        return fail(why);
    }
    return true;
}

QStringList expectedTables() { return {"USM", "RPT", "RPTSS", "COMPD"}; }

bool checkDatabaseFile(const QString &path, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return fail(QStringLiteral("THE FILE CANNOT BE OPENED"));
    }
    QString problem;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
        problem = QStringLiteral("THE FILE IS NOT A VARNOLAB DATABASE (%1)").arg(QString::fromUtf8(sqlite3_errmsg(handle)));
    } else {
        const int rc = sqlite3_step(st);
        const QString answer = rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
                                                : QString::fromUtf8(sqlite3_errmsg(handle));
        if (answer != QLatin1String("ok"))
            problem = QStringLiteral("THE FILE IS NOT A SOUND VARNOLAB DATABASE (%1)").arg(answer);
    }
    sqlite3_finalize(st);
    if (problem.isEmpty()) {
        QStringList missing;
        for (const QString &table : expectedTables()) {
            sqlite3_stmt *q = nullptr;
            sqlite3_prepare_v2(handle, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                               -1, &q, nullptr);
            const QByteArray name = table.toUtf8();
            sqlite3_bind_text(q, 1, name.constData(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(q) != SQLITE_ROW)
                missing << table;
            sqlite3_finalize(q);
        }
        if (!missing.isEmpty())
            problem = QStringLiteral("THE FILE IS NOT A VARNOLAB DATABASE (NO TABLE %1)").arg(missing.join(", "));
    }
    sqlite3_close(handle);
    return problem.isEmpty() || fail(problem);
}

bool restoreDatabase(const QString &source, QString *error, int lockWaitMs)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString target = db::appDatabasePath();
    const QFileInfo from(source);
    if (source.trimmed().isEmpty() || !from.isFile())
        return fail(QStringLiteral("THE FILE %1 IS NOT FOUND").arg(QDir::toNativeSeparators(source)));
    if (canonicalPath(source) == canonicalPath(target))
        return fail(QStringLiteral("THE CHOSEN FILE IS THE DATABASE ITSELF"));

    // The program open on another counter would go on with the replaced file.
    db::closeAll();
    auto alone = std::make_unique<db::FileInUse>(target, true);
    if (alone->refused())
        return fail(QStringLiteral("THE DATA IS OPEN IN THE PROGRAM ON ANOTHER COUNTER (OR IN ANOTHER WINDOW): "
                                   "CLOSE THE PROGRAM THERE, THEN RESTORE AGAIN. NOTHING IS REPLACED"));

    // Copy first, check the copy, then swap it in.
    QString why;
    removeLeftoverCopies(QFileInfo(target).absolutePath());
    CopyFile copy(target, &why);
    const QString tmp = copy.path();
    if (tmp.isEmpty())
        return fail(why);
    if (!onlineCopy(source, tmp, &why, lockWaitMs)) {
        removeFileAndJournal(tmp);
        if (why.startsWith(QLatin1String("THE FILE ")))
            return fail(why);
        return fail(QStringLiteral("THE FILE IS NOT A VARNOLAB DATABASE (%1)").arg(why));
    }
    if (!checkDatabaseFile(tmp, &why)) {
        removeFileAndJournal(tmp);
        return fail(why);
    }
    bool swapped = false;
    {
        // Another program inside the database would go on writing to the old file.
        ExclusiveLock lock(target, lockWaitMs);
        if (!lock.ok()) {
            why = lockedMessage(target, lockWaitMs);
        } else {
            for (const char *suffix : {"-journal", "-wal", "-shm"})
                QFile::remove(target + QLatin1String(suffix));
            copy.release();
            swapped = replaceFile(tmp, target, &why);
        }
    }
    alone.reset();
    if (!swapped) {
        // Nothing changed: the connections reopen on their next use.
        removeFileAndJournal(tmp);
        return fail(why);
    }

    // Reopen, add any table newer than the copy, reload the settings.
    QString openError;
    QSqlDatabase app = db::conn(db::File::App, &openError);
    bool schemaReady = app.isOpen() && db::createSchema(app, &openError);
    const SettingsReadResult loaded = loadSettings();
    db::setDataPath(settings().D_DATA_FL);
    if (!app.isOpen())
        return fail(openError);
    if (!schemaReady)
        return fail(QStringLiteral("THE RESTORED DATABASE COULD NOT BE COMPLETED: ") + openError);
    if (!loaded.rowFound)
        return fail(QStringLiteral("THE SETTINGS OF THE RESTORED DATABASE CANNOT BE READ: ")
                    + (loaded.error.isEmpty() ? QStringLiteral("NO CONFIGURATION ROW") : loaded.error));
    return true;
}

QString restoreQuestion(const QString &source)
{
    return QStringLiteral("ALL THE PRESENT DATA WILL BE REPLACED BY THE COPY %1. RESTORE NOW?")
        .arg(QDir::toNativeSeparators(source));
}

QString savedBackupLocation(bool *found, QString *error)
{
    const auto rows = db::rows(db::File::Data, "SELECT D_BKP_FL FROM RPTSS", {}, error);
    const bool have = !rows.empty() && !rows.front()[0].isNull();
    if (found)
        *found = have;
    return have ? rows.front()[0].toString() : QString();
}

bool saveBackupLocation(const QString &path, QString *error)
{
    QString value = path.trimmed();
    if (value.isEmpty())
        value = QStringLiteral(" ");
    QString err;
    QSqlQuery q = db::run(db::File::Data, "UPDATE RPTSS SET D_BKP_FL = ?", {value}, &err);
    if (!q.isActive()) {
        if (error)
            *error = err;
        return false;
    }
    if (q.numRowsAffected() < 1) {
        if (error)
            *error = QStringLiteral("THE CONFIGURATION RECORD IS MISSING");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

BackupScreenBase::BackupScreenBase(const QString &title, const QString &pathCaption)
{
    setWindowTitle(title);
    setBackground(this, SCREEN_BACKGROUND);
    placed<QLabel>(this, "Label1", 360, 360, 2400, 360, pathCaption);
    TXTPI = placed<QLineEdit>(this, "TXTPI", 360, 840, 7000, 375);
    Dir1 = placed<QPushButton>(this, "Dir1", 360, 1440, 2400, 450, QStringLiteral("CHOOSE FOLDER"));
    connect(Dir1, &QPushButton::clicked, this, [this]() { chooseFolder(); });
    enableFocusTint(this);
    // The stand-in for a drive's root: the user's home folder.
    folderChosen(QDir::homePath());
}

void BackupScreenBase::formActivate()
{
    const QPoint at = pos();
    setGeometry(at.x(), twips(600), twips(8000), twips(6000));
}

void BackupScreenBase::folderChosen(const QString &folder) { TXTPI->setText(backupPathInFolder(folder)); }

void BackupScreenBase::chooseFolder()
{
    const QString start = QFileInfo(TXTPI->text().trimmed()).absolutePath();
    const QString folder = QFileDialog::getExistingDirectory(this, windowTitle(), start);
    if (!folder.isEmpty())
        folderChosen(folder);
}

FRMBCP::FRMBCP() : BackupScreenBase(QStringLiteral("DATA BACKUP SYSTEM"), QStringLiteral("BACK UP TO"))
{
    Command1 = placed<QPushButton>(this, "Command1", 360, 2400, 2400, 495, QStringLiteral("START  BACKUP"));
    Command2 = placed<QPushButton>(this, "Command2", 3000, 2400, 3000, 495, QStringLiteral("SAVE BACKUP LOCATION"));
    connect(Command1, &QPushButton::clicked, this, [this]() { startBackup(); });
    connect(Command2, &QPushButton::clicked, this, [this]() { saveLocation(); });
}

void FRMBCP::formLoad()
{
    bool found = false;
    QString error;
    const QString saved = savedBackupLocation(&found, &error);
    if (found)
        TXTPI->setText(saved);
    else if (!error.isEmpty())
        msg(QStringLiteral("THE SAVED BACKUP LOCATION CANNOT BE READ: ") + error);
    const bool suadm = pv().CUR_USER_TYPE == SUADM;
    TXTPI->setEnabled(suadm);
    Command2->setEnabled(suadm);
    QPalette p = Command1->palette();
    p.setColor(QPalette::Button, FOCUS_COLOUR);
    Command1->setPalette(p);
    Command1->setAutoFillBackground(true);
}

void FRMBCP::startBackup()
{
    const QString target = txt::trimRight(TXTPI->text());
    QString error;
    if (!backupDatabase(db::appDatabasePath(), target, &error)) {
        msg(QStringLiteral("DATA BACKUP FAILED: ") + error);
        return;
    }
    msg(QStringLiteral("DATA BACKUP TAKEN SUCCESSFULLY"));
    closeScreen();
}

void FRMBCP::saveLocation()
{
    if (pv().CUR_USER_TYPE != SUADM)
        return;
    QString error;
    if (!saveBackupLocation(TXTPI->text(), &error)) {
        msg(QStringLiteral("BACKUP LOCATION IS NOT SAVED: ") + error);
        return;
    }
    msg(QStringLiteral("BACK LOCATION IS SAVED SUCCESSFULLY"));
}

FRMRCP::FRMRCP() : BackupScreenBase(QStringLiteral("DATA RESTORATION"), QStringLiteral("RESTORE  FROM"))
{
    Command1 = placed<QPushButton>(this, "Command1", 360, 2400, 3000, 495, QStringLiteral("START  RESTORATION"));
    connect(Command1, &QPushButton::clicked, this, [this]() { startRestoration(); });
}

void FRMRCP::formLoad()
{
    const bool suadm = pv().CUR_USER_TYPE == SUADM;
    TXTPI->setEnabled(suadm);
    Command1->setEnabled(suadm);
}

void FRMRCP::startRestoration()
{
    if (pv().CUR_USER_TYPE != SUADM)
        return;
    const QString source = txt::trimRight(TXTPI->text());
    // Every stored row is replaced by the copy's: asked first, No by default.
    // A path that names no file is refused below without a question.
    if (QFileInfo(source).isFile() && !askDefaultNo(restoreQuestion(source)))
        return;
    QString error;
    if (!restoreDatabase(source, &error)) {
        msg(QStringLiteral("DATA RESTORATION FAILED: ") + error);
        return;
    }
    msg(QStringLiteral("DATA RESTORED SUCCESSFULLY"));
    // A copy from another folder names that folder's files.
    checkFolderPaths();
    closeScreen();
}
