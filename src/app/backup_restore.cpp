#include "app/backup_restore.h"

#include "app/folder_paths.h"
#include "common/dialogs.h"
#include "common/file_sync.h"
#include "common/progress.h"
#include "common/role_gate.h"
#include "common/text.h"
#include "common/ui.h"
#include "data/damaged_file.h"
#include "data/db.h"
#include "data/own_files.h"
#include "data/seed.h"
#include "data/settings.h"
#include "data/wait.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString canonicalPath(const QString &path)
{
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

const QString COPY_PATTERN = QStringLiteral(".varnolab-copy-*.tmp");
const char *const JOURNALS[] = {"-journal", "-wal", "-shm"};

// What a copy may leave beside its temporary file.
QStringList copyFiles(const QString &path)
{
    QStringList files{path};
    for (const char *suffix : JOURNALS)
        files << path + QLatin1String(suffix);
    return files;
}

// The temporary copies under way, one path a line, in the application folder:
// the next start removes what a copy cut off left wherever it was written.
QString copiesNotePath() { return QDir(db::appFolder()).filePath(QStringLiteral(".varnolab-copies")); }

QString copiesNoteLinkText(const QString &then)
{
    return db::linkRefusedText(copiesNotePath(), QStringLiteral("ITS NOTE OF THE COPIES UNDER WAY"), then);
}

// Reads the note and lets `change` rewrite its lines, under a lock shared
// with the other counters. A link where the note goes is left as it is:
// false (nothing read or written).
bool withCopiesNote(const std::function<void(QStringList &)> &change)
{
    const int fd = db::openOwnFile(copiesNotePath(), O_RDWR | O_CREAT);
    if (fd < 0)
        return errno != ELOOP;   // a folder that cannot be written keeps no note
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return true;
    }
    ::flock(fd, LOCK_EX);
    QFile note;
    if (note.open(fd, QIODevice::ReadWrite)) {
        QStringList lines = QString::fromUtf8(note.readAll()).split('\n', Qt::SkipEmptyParts);
        const QStringList before = lines;
        change(lines);
        if (lines != before) {
            note.resize(0);
            note.seek(0);
            note.write(lines.isEmpty() ? QByteArray() : (lines.join('\n') + '\n').toUtf8());
            note.flush();
        }
        note.close();
    }
    ::close(fd);
    return true;
}

// Where a copy is written, a link put in the copy's place is told as that.
QString copyLinkText(const QString &copy, const QString &then)
{
    return db::linkRefusedText(copy, QStringLiteral("A COPY UNDER WAY"), then);
}

// The files of the copies under way, removed when a signal ends the program
// (a shutdown, Ctrl+C) before a copy is done. Plain C texts: the handler may
// call nothing else.
constexpr int COPY_SLOTS = 4;        // copies under way at once
constexpr int FILES_PER_COPY = 4;    // the copy and its journals
char g_removedOnSignal[COPY_SLOTS * FILES_PER_COPY][4096];
int g_copiesUnderWay = 0;
struct sigaction g_previous[3];
const int HANDLED[] = {SIGTERM, SIGINT, SIGHUP};

void removeCopiesAndEnd(int sig)
{
    for (const char *path : g_removedOnSignal) {
        if (path[0])
            ::unlink(path);
    }
    for (size_t i = 0; i < std::size(HANDLED); ++i) {
        if (HANDLED[i] == sig)
            ::sigaction(sig, &g_previous[i], nullptr);
    }
    ::raise(sig);
}

// The slot the copy's files take, or -1 when every slot is taken.
int removeOnSignal(const QString &path)
{
    int slot = 0;
    while (slot < COPY_SLOTS && g_removedOnSignal[slot * FILES_PER_COPY][0])
        ++slot;
    if (slot == COPY_SLOTS)
        return -1;
    const QStringList files = copyFiles(path);
    for (int i = 0; i < FILES_PER_COPY; ++i) {
        const QByteArray name = QFile::encodeName(files.value(i));
        if (name.size() < 4096)
            qstrncpy(g_removedOnSignal[slot * FILES_PER_COPY + i], name.constData(), 4096);
    }
    if (g_copiesUnderWay++ == 0) {
        struct sigaction act {};
        act.sa_handler = removeCopiesAndEnd;
        sigemptyset(&act.sa_mask);
        for (size_t i = 0; i < std::size(HANDLED); ++i) {
            ::sigaction(HANDLED[i], nullptr, &g_previous[i]);
            // A signal the program was started ignoring (a hangup under
            // nohup) ends nothing: it stays ignored and the copy goes on.
            if (g_previous[i].sa_handler != SIG_IGN)
                ::sigaction(HANDLED[i], &act, nullptr);
        }
    }
    return slot;
}

void keepOnSignal(int slot)
{
    if (slot < 0)
        return;
    for (int i = 0; i < FILES_PER_COPY; ++i)
        g_removedOnSignal[slot * FILES_PER_COPY + i][0] = '\0';
    if (--g_copiesUnderWay == 0) {
        for (size_t i = 0; i < std::size(HANDLED); ++i)
            ::sigaction(HANDLED[i], &g_previous[i], nullptr);
    }
}

// Why a copy cannot be written where it goes: the disk is full, the folder
// may not be written, or the disk failed the write.
enum class WriteFault { Full, Refused, Failed };

// Where a copy is written, what its failure leaves and what the operator does
// about each fault.
struct CopyPlace {
    QString caption;       // "THE FOLDER", "THE APPLICATION FOLDER"
    QString nothingDone;   // "NO BACKUP IS TAKEN", "NOTHING IS REPLACED"
    QString whenFull;
    QString whenRefused;
    QString whenFailed;
    QString cancelled;     // said when the operator cancelled the copy
};

QString writeFault(const CopyPlace &place, const QString &folder, WriteFault fault)
{
    const QString where = QDir::toNativeSeparators(folder);
    switch (fault) {
    case WriteFault::Full:
        return QStringLiteral("THE DISK OF %1 %2 IS FULL: %3. %4").arg(place.caption, where, place.nothingDone, place.whenFull);
    case WriteFault::Refused:
        return QStringLiteral("%1 %2 CANNOT BE WRITTEN: %3. %4").arg(place.caption, where, place.nothingDone, place.whenRefused);
    case WriteFault::Failed:
        break;
    }
    return QStringLiteral("THE DISK OF %1 %2 FAILED TO WRITE THE COPY: %3. %4")
        .arg(place.caption, where, place.nothingDone, place.whenFailed);
}

QString errnoFault(const CopyPlace &place, const QString &folder, int err)
{
    const WriteFault fault = err == ENOSPC || err == EDQUOT                  ? WriteFault::Full
                             : err == EROFS || err == EACCES || err == EPERM ? WriteFault::Refused
                                                                             : WriteFault::Failed;
    return writeFault(place, folder, fault);
}

QString sqliteFault(const CopyPlace &place, const QString &folder, int code)
{
    const int primary = code & 0xff;
    const WriteFault fault = primary == SQLITE_FULL ? WriteFault::Full
                             : primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM
                                 ? WriteFault::Refused
                                 : WriteFault::Failed;
    return writeFault(place, folder, fault);
}

void removeFileAndJournal(const QString &path)
{
    for (const QString &f : copyFiles(path))
        QFile::remove(f);
}

QString lockedMessage(const QString &path, int waitMs)
{
    return QStringLiteral("THE FILE %1 IS LOCKED BY ANOTHER PROGRAM (WAITED %2 SECONDS); TRY AGAIN WHEN IT IS FREE")
        .arg(QDir::toNativeSeparators(path))
        .arg(waitMs / 1000.0, 0, 'f', 1);
}

// How a copy failed: on the file read, on the copy written, or on a lock.
enum class CopyFault { None, Locked, Source, Target, Cancelled };
struct CopyOutcome {
    CopyFault fault = CopyFault::None;
    int code = SQLITE_OK;
    QString text;
};

// Whose fault an error of the copy is: a read of the source, or a write of
// the copy (a full disk, a folder that cannot be written). A locking
// protocol error is SQLite's own retries of the log run out while another
// program held it: a lock, too.
CopyFault faultOf(int code)
{
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_PROTOCOL)
        return CopyFault::Locked;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || code == SQLITE_IOERR_READ
        || code == SQLITE_IOERR_SHORT_READ)
        return CopyFault::Source;
    return CopyFault::Target;
}

// What is wrong with the file a copy is read from, in plain words.
QString sourceFault(int code)
{
    const int primary = code & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        return QStringLiteral("IS DAMAGED OR IS NOT A DATABASE OF THE PROGRAM");
    if (primary == SQLITE_IOERR)
        return QStringLiteral("CANNOT BE READ FROM ITS DISK");
    return QStringLiteral("CANNOT BE OPENED");
}

// Pages copied a step: a step is short, so the windows paint between steps.
constexpr int PAGES_PER_STEP = 256;

// Waits for the lock another program holds while `attempt` is held up, at
// most `waitMs`, the wait reported to `progress` (the act's own notice). The
// last code of `attempt`; SQLITE_INTERRUPT when the operator cancelled.
int whileLocked(const std::function<int()> &attempt, int waitMs, const ProgressFn &progress)
{
    return db::tryWhileLocked(attempt, waitMs, [&progress](qint64, qint64) { return goOn(progress, 0, 0); });
}

// SQLite's online backup of the database at `from` into the file `to`,
// waiting at most `waitMs` for a lock another program holds. The copy goes
// in steps reported to `progress`, which may cancel it; the file is read
// under one read transaction from the first step to the last, so the copy is
// the database as it stood at one moment, whatever other programs write.
CopyOutcome onlineCopy(const QString &from, const QString &to, int waitMs, const ProgressFn &progress)
{
    sqlite3 *src = nullptr;
    sqlite3 *dst = nullptr;
    auto fail = [&](CopyFault fault, int code, const QString &why) {
        sqlite3_close(src);
        sqlite3_close(dst);
        return CopyOutcome{fault, code, why};
    };
    auto message = [](sqlite3 *h, int rc) {
        return h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
    };
    int rc = sqlite3_open_v2(from.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK)
        return fail(CopyFault::Source, rc, message(src, rc));
    sqlite3_extended_result_codes(src, 1);
    sqlite3_busy_timeout(src, 0);
    // The copy is this program's own file: never written through a link put at its name.
    rc = sqlite3_open_v2(to.toUtf8().constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                         nullptr);
    if (rc != SQLITE_OK)
        return fail(CopyFault::Target, rc, message(dst, rc));
    sqlite3_extended_result_codes(dst, 1);
    // The read transaction the whole copy is taken under.
    sqlite3_exec(src, "BEGIN", nullptr, nullptr, nullptr);
    rc = whileLocked(
        [src] { return sqlite3_exec(src, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr); }, waitMs,
        progress);
    if (rc == SQLITE_INTERRUPT)
        return fail(CopyFault::Cancelled, rc, {});
    if (rc != SQLITE_OK)
        return fail(faultOf(rc), rc, faultOf(rc) == CopyFault::Locked ? lockedMessage(from, waitMs) : message(src, rc));
    sqlite3_backup *backup = sqlite3_backup_init(dst, "main", src, "main");
    if (!backup)
        return fail(faultOf(sqlite3_extended_errcode(dst)), sqlite3_extended_errcode(dst), message(dst, 0));
    // The pages go aside, a step at a time; this thread shows how far they
    // are and keeps the windows painting.
    std::atomic<bool> stop{false};
    std::atomic<qint64> done{0}, total{0};
    const bool whole = waitAside(
        [&] {
            QElapsedTimer held;   // how long another program has held the file
            held.start();
            while (!stop) {
                rc = sqlite3_backup_step(backup, PAGES_PER_STEP);
                total = sqlite3_backup_pagecount(backup);
                done = total - sqlite3_backup_remaining(backup);
                if (rc == SQLITE_OK) {
                    held.restart();
                } else if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
                    if (held.elapsed() >= waitMs)
                        return;
                    sqlite3_sleep(50);
                } else {
                    return;
                }
            }
        },
        [&](qint64, qint64) {
            // Through the pages (the last step writes the file): not known how long.
            const qint64 of = total, at = done;
            return goOn(progress, at, at < of ? of : 0);
        },
        0, [&stop] { stop = true; });
    sqlite3_backup_finish(backup);
    sqlite3_exec(src, "COMMIT", nullptr, nullptr, nullptr);
    if (!whole)
        return fail(CopyFault::Cancelled, SQLITE_INTERRUPT, {});
    if (rc != SQLITE_DONE)
        return fail(faultOf(rc), rc,
                    faultOf(rc) == CopyFault::Locked ? lockedMessage(from, waitMs) : QString::fromUtf8(sqlite3_errstr(rc)));
    // A copy of a file kept in the write-ahead log is one file whole: it
    // keeps the rollback journal (so it can be carried anywhere and read
    // there); the program turns a data file put back on its disk again.
    rc = sqlite3_exec(dst, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(CopyFault::Target, rc, message(dst, rc));
    const int closed = sqlite3_close(dst);
    dst = nullptr;
    sqlite3_close(src);
    src = nullptr;
    if (closed != SQLITE_OK)
        return fail(CopyFault::Target, closed, QStringLiteral("the copy could not be completed"));
    return {};
}

// An exclusive lock on the database at `path`, so that no other program is
// inside it while it is replaced. Waits at most `waitMs`.
class ExclusiveLock {
public:
    // The wait is reported to `progress`; a cancel there ends it (cancelled()).
    ExclusiveLock(const QString &path, int waitMs, const ProgressFn &progress)
    {
        if (!QFileInfo::exists(path)) {
            m_ok = true;
            return;
        }
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return;
        sqlite3_busy_timeout(m_handle, 0);
        // In the write-ahead log an exclusive transaction alone lets readers
        // on: the exclusive locking mode keeps every other connection out.
        sqlite3_exec(m_handle, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        const int rc = whileLocked(
            [this] { return sqlite3_exec(m_handle, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr); }, waitMs, progress);
        m_ok = rc == SQLITE_OK;
        m_cancelled = rc == SQLITE_INTERRUPT;
    }
    ~ExclusiveLock() { release(); }
    // Lets the file go: the last hold on a file replaced meanwhile, whose
    // disk may take seconds to free it.
    void release()
    {
        if (m_handle) {
            if (m_ok)
                sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_handle);
            m_handle = nullptr;
        }
    }
    bool ok() const { return m_ok; }
    bool cancelled() const { return m_cancelled; }

private:
    sqlite3 *m_handle = nullptr;
    bool m_ok = false;
    bool m_cancelled = false;
};

// Renames `from` over `to` in one step, its data on the disk first, with
// the permissions and group of `rightsOf` (those `to` had when empty).
bool replaceFile(const QString &from, const QString &to, QString *error, const QString &rightsOf = {})
{
    // A link put in the copy's place is not given rights nor put in place.
    if (db::isLink(from)) {
        if (error)
            *error = copyLinkText(from, QStringLiteral("TRY AGAIN"));
        return false;
    }
    const QString rights = rightsOf.isEmpty() ? to : rightsOf;
    if (QFileInfo::exists(rights))
        takeRightsOf(from, rights);
    int err = 0;
    if (!renameToStay(from, to, &err)) {
        if (error)
            *error = QStringLiteral("THE FILE %1 CANNOT BE REPLACED: %2")
                         .arg(QDir::toNativeSeparators(to), QString::fromLocal8Bit(std::strerror(err)).toUpper());
        return false;
    }
    return true;
}

// replaceFile on a thread of its own: the file it replaces may be gigabytes
// that its disk takes its time to let go, and the windows paint meanwhile.
// Once begun it runs to its end, whatever `progress` answers.
// `then` runs aside after it.
bool replaceAside(const QString &from, const QString &to, QString *error, const ProgressFn &progress,
                  const QString &rightsOf = {}, const std::function<void()> &then = {})
{
    bool replaced = false;
    waitAside(
        [&] {
            replaced = replaceFile(from, to, error, rightsOf);
            if (then)
                then();
        },
        progress, 0, [] {});
    return replaced;
}

// Copies the database at `source` into `copy`, a fresh file in `folder`; on a
// failure says why in `why`. Faults of the source itself are worded by `sourceFault`.
bool copyInto(const TemporaryCopy &copy, const QString &source, const CopyPlace &place, const QString &folder,
              int lockWaitMs, const std::function<QString(const CopyOutcome &)> &sourceFault, QString *why,
              const ProgressFn &progress)
{
    if (!copy.made()) {
        *why = errnoFault(place, folder, copy.error());
        return false;
    }
    const CopyOutcome copied = onlineCopy(source, copy.path(), lockWaitMs, progress);
    if (copied.fault != CopyFault::Cancelled && db::isLink(copy.path())) {
        *why = copyLinkText(copy.path(), QStringLiteral("TRY AGAIN"));
        return false;
    }
    switch (copied.fault) {
    case CopyFault::None: {
        // On its disk before it takes a name: a power cut leaves it whole.
        // The disk takes its time; the windows paint meanwhile.
        int err = 0;
        bool synced = false;
        const bool waited = waitAside([&] { synced = syncToDisk(copy.path(), &err); }, progress, 0, [] {});
        if (!waited) {
            *why = place.cancelled;
            return false;
        }
        if (synced)
            return true;
        *why = err == ELOOP ? copyLinkText(copy.path(), QStringLiteral("TRY AGAIN")) : errnoFault(place, folder, err);
        return false;
    }
    case CopyFault::Cancelled:
        *why = place.cancelled;
        break;
    case CopyFault::Locked:
        *why = copied.text;
        break;
    case CopyFault::Source:
        *why = sourceFault(copied);
        break;
    case CopyFault::Target:
        *why = sqliteFault(place, folder, copied.code);
        break;
    }
    return false;
}

} // namespace

TemporaryCopy::TemporaryCopy(const QString &target)
{
    const QString folder = QFileInfo(target).absolutePath();
    QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".varnolab-copy-XXXXXX.tmp")));
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0) {
        m_errno = errno;
        return;
    }
    m_path = QFile::decodeName(name);
    // Marked as being written for as long as it lives: another counter's
    // clean-up leaves it.
    m_mark = std::make_unique<UnderWayMark>(m_path);
    ::close(fd);
    withCopiesNote([this](QStringList &lines) { lines << m_path; });
    m_signalSlot = removeOnSignal(m_path);
}

TemporaryCopy::~TemporaryCopy()
{
    if (m_path.isEmpty())
        return;
    keepOnSignal(m_signalSlot);
    if (!m_kept)
        removeFileAndJournal(m_path);
    m_mark.reset();
    withCopiesNote([this](QStringList &lines) { lines.removeAll(m_path); });
}

void TemporaryCopy::kept()
{
    m_kept = true;
    // The file is the target now: its mark is let go before any connection
    // opens it under that name, since a close of the mark's descriptor then
    // would drop every lock those connections hold on it.
    m_mark.reset();
}

void removeLeftoverCopies(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({COPY_PATTERN}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = dir.filePath(name);
        // A copy still being written (another counter's) keeps its mark.
        if (!markedAsUnderWay(path))
            removeFileAndJournal(path);
    }
    // A journal whose copy is gone.
    for (const QString &name : dir.entryList({COPY_PATTERN + QStringLiteral("-*")}, QDir::Files | QDir::Hidden)) {
        const QString path = dir.filePath(name);
        if (!QFileInfo::exists(path.left(path.lastIndexOf('-'))))
            QFile::remove(path);
    }
}

QString removeNotedLeftoverCopies(const QString &then)
{
    QStringList folders;
    const bool noted = withCopiesNote([&folders](QStringList &lines) {
        for (const QString &line : lines)
            folders << QFileInfo(line).absolutePath();
    });
    if (!noted)
        return copiesNoteLinkText(then);
    folders.removeDuplicates();
    for (const QString &folder : folders)
        removeLeftoverCopies(folder);
    // What is gone is forgotten; a copy on a drive not there now is kept in
    // the note until the drive is back.
    withCopiesNote([](QStringList &lines) {
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const QString &line) {
                                       return QFileInfo(QFileInfo(line).absolutePath()).isDir()
                                              && !QFileInfo::exists(line);
                                   }),
                    lines.end());
    });
    return {};
}

QString backupFileName() { return QFileInfo(db::appDatabasePath()).fileName(); }

QString backupPathInFolder(const QString &folder)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(backupFileName()));
}

QString restorePathInFolder(const QString &folder)
{
    QStringList names;
    bool found = false;
    const QString saved = savedBackupLocation(&found).trimmed();
    if (found && !saved.isEmpty())
        names << QFileInfo(saved).fileName();
    names << SEEDED_BACKUP_NAME << backupFileName();
    names.removeDuplicates();
    const QDir dir(folder);
    const QString data = canonicalPath(db::appDatabasePath());
    QFileInfo newest;
    for (const QString &name : names) {
        const QFileInfo f(dir.filePath(name));
        if (name.isEmpty() || !f.isFile() || canonicalPath(f.filePath()) == data)
            continue;
        if (newest.filePath().isEmpty() || f.lastModified() > newest.lastModified())
            newest = f;
    }
    if (newest.filePath().isEmpty())
        return backupPathInFolder(folder);
    return QDir::toNativeSeparators(newest.absoluteFilePath());
}

bool backupDatabase(const QString &source, const QString &target, QString *error, int lockWaitMs,
                    const ProgressFn &progress)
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
    removeLeftoverCopies(to.absolutePath());
    if (const QString link = removeNotedLeftoverCopies(QStringLiteral("TAKE THE BACKUP AGAIN")); !link.isEmpty())
        return fail(link);
    const CopyPlace place{QStringLiteral("THE FOLDER"), QStringLiteral("NO BACKUP IS TAKEN"),
                          QStringLiteral("FREE SOME SPACE THERE OR CHOOSE ANOTHER FOLDER"),
                          QStringLiteral("CHOOSE A FOLDER THAT CAN BE WRITTEN"),
                          QStringLiteral("CHOOSE ANOTHER FOLDER, AND HAVE THAT DISK CHECKED"),
                          QStringLiteral("THE BACKUP IS CANCELLED: NO BACKUP IS TAKEN, AND A BACKUP ALREADY THERE IS "
                                         "KEPT AS IT WAS")};
    TemporaryCopy copy(target);
    QString why;
    const auto unreadable = [&source](const CopyOutcome &copied) {
        return QStringLiteral("THE DATA FILE %1 %2: NO BACKUP IS TAKEN, AND A BACKUP ALREADY THERE IS KEPT AS IT WAS")
            .arg(QDir::toNativeSeparators(source), sourceFault(copied.code));
    };
    if (!copyInto(copy, source, place, to.absolutePath(), lockWaitMs, unreadable, &why, progress))
        return fail(why);
    // The copy is read by whoever reads the data file (a restore by copy).
    if (!replaceAside(copy.path(), target, &why, progress, source))
        return fail(why);
    copy.kept();
    return true;
}

QStringList expectedTables() { return {"USM", "RPT", "RPTSS", "COMPD"}; }

bool checkDatabaseFile(const QString &path, QString *error, const QString &shownAs, const ProgressFn &progress,
                       bool *cancelled)
{
    const QString named = QDir::toNativeSeparators(shownAs.isEmpty() ? path : shownAs);
    auto fail = [error, &named](const QString &what) {
        if (error)
            *error = QStringLiteral("THE FILE %1 %2").arg(named, what);
        return false;
    };
    sqlite3 *handle = nullptr;
    // A copy the program made: a link put at its name is not read.
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr)
        != SQLITE_OK) {
        sqlite3_close(handle);
        return fail(QStringLiteral("CANNOT BE OPENED"));
    }
    QString problem;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
        problem = sourceFault(sqlite3_errcode(handle));
    } else {
        // A big file takes its time: the check goes aside while the windows paint.
        int rc = SQLITE_OK;
        const bool checked = waitAside([&] { rc = sqlite3_step(st); }, progress, 0,
                                       [handle] { sqlite3_interrupt(handle); });
        if (!checked) {
            sqlite3_finalize(st);
            sqlite3_close(handle);
            if (cancelled)
                *cancelled = true;
            return fail(QStringLiteral("IS NOT CHECKED"));
        }
        const bool sound = rc == SQLITE_ROW
                           && qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "ok") == 0;
        if (!sound)
            problem = rc == SQLITE_ROW ? QStringLiteral("IS DAMAGED") : sourceFault(sqlite3_errcode(handle));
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
            problem = QStringLiteral("IS NOT A DATABASE OF THE PROGRAM: IT HAS NO TABLE %1").arg(missing.join(", "));
    }
    sqlite3_close(handle);
    return problem.isEmpty() || fail(problem);
}

bool restoreDatabase(const QString &source, QString *error, int lockWaitMs, const ProgressFn &progress)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString target = db::appDatabasePath();
    const QFileInfo from(source);
    if (source.trimmed().isEmpty())
        return fail(QStringLiteral("NO FILE IS GIVEN TO RESTORE FROM"));
    if (from.isDir())
        return fail(QStringLiteral("%1 IS A FOLDER, NOT A BACKUP FILE: GIVE THE BACKUP FILE IN IT (%2)")
                        .arg(QDir::toNativeSeparators(source), backupPathInFolder(source)));
    if (!from.isFile())
        return fail(QStringLiteral("THE FILE %1 IS NOT FOUND").arg(QDir::toNativeSeparators(source)));
    if (canonicalPath(source) == canonicalPath(target))
        return fail(QStringLiteral("THE CHOSEN FILE IS THE DATABASE ITSELF"));

    // The program open on another counter would go on with the replaced file.
    db::closeAll();
    auto alone = std::make_unique<db::FileInUse>(target, true);
    if (!alone->linkFound().isEmpty())
        return fail(db::inUseLinkText(alone->linkFound(), target, QStringLiteral("RESTORE AGAIN. NOTHING IS REPLACED")));
    if (alone->refused())
        return fail(QStringLiteral("THE DATA IS OPEN IN THE PROGRAM ON ANOTHER COUNTER (OR IN ANOTHER WINDOW): "
                                   "CLOSE THE PROGRAM THERE, THEN RESTORE AGAIN. NOTHING IS REPLACED"));

    // Copy first, check the copy, then swap it in.
    const QString folder = QFileInfo(target).absolutePath();
    removeLeftoverCopies(folder);
    if (const QString link = removeNotedLeftoverCopies(QStringLiteral("RESTORE AGAIN. NOTHING IS REPLACED"));
        !link.isEmpty())
        return fail(link);
    const CopyPlace place{QStringLiteral("THE APPLICATION FOLDER"), QStringLiteral("NOTHING IS REPLACED"),
                          QStringLiteral("FREE SOME SPACE ON IT, THEN RESTORE AGAIN"),
                          QStringLiteral("ALLOW WRITING THERE, THEN RESTORE AGAIN"),
                          QStringLiteral("HAVE THAT DISK CHECKED, THEN RESTORE AGAIN"),
                          QStringLiteral("THE RESTORATION IS CANCELLED: NOTHING IS REPLACED")};
    TemporaryCopy copy(target);
    QString why;
    // Only what the chosen file itself is to blame for.
    const auto unusable = [&source](const CopyOutcome &copied) {
        return QStringLiteral("THE FILE %1 %2: NOTHING IS REPLACED")
            .arg(QDir::toNativeSeparators(source), sourceFault(copied.code));
    };
    if (!copyInto(copy, source, place, folder, lockWaitMs, unusable, &why, progress))
        return fail(why);
    bool cancelled = false;
    // The copy is read, marked and put in place only as the file it was made.
    if (db::isLink(copy.path()))
        return fail(copyLinkText(copy.path(), QStringLiteral("RESTORE AGAIN. NOTHING IS REPLACED")));
    if (!checkDatabaseFile(copy.path(), &why, source, progress, &cancelled))
        return fail(cancelled ? place.cancelled : why + QStringLiteral(": NOTHING IS REPLACED"));
    // The file put back keeps the mark of the one it replaces: whether a
    // program on another computer opened the data over a share is this
    // folder's story, not the copy's.
    if (!db::writeMark(copy.path(), db::markOnDisk(target), &why))
        return fail(QStringLiteral("THE COPY OF %1 CANNOT BE MADE READY: %2: NOTHING IS REPLACED")
                        .arg(QDir::toNativeSeparators(source), why));
    bool swapped = false;
    {
        // Another program inside the database would go on writing to the old file.
        ExclusiveLock lock(target, lockWaitMs, progress);
        if (!lock.ok()) {
            why = lock.cancelled() ? place.cancelled : lockedMessage(target, lockWaitMs);
        } else {
            for (const char *suffix : JOURNALS)
                QFile::remove(target + QLatin1String(suffix));
            // The old file goes with the lock, aside as well.
            swapped = replaceAside(copy.path(), target, &why, progress, {}, [&lock] { lock.release(); });
            if (swapped)
                copy.kept();
        }
    }
    alone.reset();
    if (!swapped)
        return fail(why);   // nothing changed: the connections reopen on their next use
    // A connection opened while the windows painted names the old file.
    db::closeAll();

    // Reopen, add any table newer than the copy, reload the settings.
    QString openError;
    // (Opening brings a copy made by an earlier version up to date.)
    QSqlDatabase app = db::conn(db::File::App, &openError);
    const SettingsReadResult loaded = loadSettings();
    db::setDataPath(settings().D_DATA_FL);
    if (!app.isOpen())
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

namespace {

// D_BKP_FL as a damaged file may still give it, read apart from the
// program's connections (which refuse the file); empty when it does not.
QString backupLocationIn(const QString &file)
{
    QString location;
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT D_BKP_FL FROM RPTSS", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_TEXT)
            location = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))).trimmed();
        sqlite3_finalize(st);
    }
    sqlite3_close(handle);
    return location;
}

} // namespace

namespace {

// The damaged file, what follows from it, and how the last backup is put in
// its place.
QString damagedFileMessage(const QString &dataFile, const QString &consequence)
{
    const QFileInfo data(dataFile);
    const QString folder = QDir::toNativeSeparators(data.absolutePath());
    const QString name = data.fileName();
    const QString location = backupLocationIn(dataFile);
    const QFileInfo backup(location);
    const auto taken = [](const QFileInfo &copy) {
        return QStringLiteral("%1 (TAKEN ON %2)")
            .arg(QDir::toNativeSeparators(copy.absoluteFilePath()),
                 copy.lastModified().toString("dd/MM/yyyy 'AT' HH:mm"));
    };
    QString last;
    if (location.isEmpty()) {
        // What BACKUP DATA writes: the saved location (a new installation's
        // is this folder's backup file), or the file a chosen folder gets.
        const QFileInfo seeded(data.dir().filePath(SEEDED_BACKUP_NAME));
        last = QStringLiteral("THE FILE BACKUP DATA WROTE: %1, UNLESS ANOTHER BACKUP LOCATION WAS SAVED (THEN THE "
                              "FILE TYPED THERE), OR %2 IN A FOLDER CHOSEN WITH CHOOSE FOLDER")
                   .arg(seeded.isFile() ? taken(seeded) : QDir::toNativeSeparators(seeded.absoluteFilePath()),
                        backupFileName());
    } else if (backup.isFile()) {
        last = taken(backup);
    } else
        last = QStringLiteral("%1 (NOT THERE NOW: TAKE IT FROM THE DRIVE OR FOLDER IT IS KEPT ON)")
                   .arg(QDir::toNativeSeparators(location));
    return QStringLiteral("THE DATA FILE %1 IS DAMAGED: %5.\n\n"
                          "TO GO ON, PUT THE LAST BACKUP IN ITS PLACE:\n"
                          "1. CLOSE THE PROGRAM ON EVERY COUNTER.\n"
                          "2. %6.\n"
                          "3. COPY THE LAST BACKUP, %4, INTO THE FOLDER %3 UNDER THE NAME %2.\n"
                          "4. START THE PROGRAM AGAIN. WHAT WAS SAVED AFTER THAT BACKUP WAS TAKEN MUST BE ENTERED AGAIN.")
        .arg(QDir::toNativeSeparators(dataFile), name, folder, last, consequence, db::moveDamagedFileStep(name, folder));
}

} // namespace

QString damagedDataMessage(const QString &dataFile)
{
    return damagedFileMessage(dataFile, QStringLiteral("THE PROGRAM CANNOT WORK WITH IT AND CLOSES NOW"));
}

QString damageMetMessage(const QString &dataFile)
{
    return damagedFileMessage(dataFile, QStringLiteral("WHAT WAS BEING DONE IS NOT SAVED, AND THE PROGRAM CANNOT "
                                                       "WORK WITH THE FILE"));
}

void tellDamageWithTheBackup() { db::setDamageMet(&damageMetMessage); }

QString savedBackupLocation(bool *found, QString *error)
{
    // This counter's own: the copies it takes are of its own application database.
    const auto rows = db::rows(homeFile(QStringLiteral("D_BKP_FL")), "SELECT D_BKP_FL FROM RPTSS", {}, error);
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
    QSqlQuery q = db::run(homeFile(QStringLiteral("D_BKP_FL")), "UPDATE RPTSS SET D_BKP_FL = ?", {value}, &err);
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

void BackupScreenBase::folderChosen(const QString &folder) { TXTPI->setText(pathInFolder(folder)); }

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
    const bool opens = roleOpens(QStringLiteral("FRMBCP"), loggedInRole().roleOrNone());
    TXTPI->setEnabled(opens);
    Command2->setEnabled(opens);
    QPalette p = Command1->palette();
    p.setColor(QPalette::Button, FOCUS_COLOUR);
    Command1->setPalette(p);
    Command1->setAutoFillBackground(true);
}

void FRMBCP::startBackup()
{
    if (!roleLetsThrough(QStringLiteral("FRMBCP")))
        return;
    const QString target = txt::trimRight(TXTPI->text());
    QString error;
    bool taken = false, cancelled = false;
    {
        ProgressRun run(QStringLiteral("TAKING THE BACKUP"), this);
        taken = backupDatabase(db::appDatabasePath(), target, &error, LOCK_WAIT_MS, run.callback());
        cancelled = run.cancelled();
    }
    if (!taken) {
        msg(cancelled ? error : QStringLiteral("DATA BACKUP FAILED: ") + error);
        return;
    }
    msg(QStringLiteral("DATA BACKUP TAKEN SUCCESSFULLY"));
    closeScreen();
}

void FRMBCP::saveLocation()
{
    if (!roleLetsThrough(QStringLiteral("FRMBCP")))
        return;
    QString error;
    if (!saveBackupLocation(TXTPI->text(), &error)) {
        msg(QStringLiteral("BACKUP LOCATION IS NOT SAVED: ") + error);
        return;
    }
    msg(QStringLiteral("BACK LOCATION IS SAVED SUCCESSFULLY"));
    // Saved: a further Enter must not save it again, so the focus goes back
    // to the location box.
    TXTPI->setFocus(Qt::OtherFocusReason);
}

FRMRCP::FRMRCP() : BackupScreenBase(QStringLiteral("DATA RESTORATION"), QStringLiteral("RESTORE  FROM"))
{
    Command1 = placed<QPushButton>(this, "Command1", 360, 2400, 3000, 495, QStringLiteral("START  RESTORATION"));
    connect(Command1, &QPushButton::clicked, this, [this]() { startRestoration(); });
}

void FRMRCP::formLoad()
{
    // The file BACKUP DATA writes when no folder is chosen.
    bool found = false;
    QString error;
    const QString saved = savedBackupLocation(&found, &error).trimmed();
    if (found && !saved.isEmpty())
        TXTPI->setText(QDir::toNativeSeparators(saved));
    else if (!error.isEmpty())
        msg(QStringLiteral("THE SAVED BACKUP LOCATION CANNOT BE READ: ") + error);
    else
        folderChosen(QDir::homePath());
    const bool opens = roleOpens(QStringLiteral("FRMRCP"), loggedInRole().roleOrNone());
    TXTPI->setEnabled(opens);
    Command1->setEnabled(opens);
}

void FRMRCP::startRestoration()
{
    if (!roleLetsThrough(QStringLiteral("FRMRCP")))
        return;
    const QString source = txt::trimRight(TXTPI->text());
    // Every stored row is replaced by the copy's: asked first, No by default.
    // A path that names no file is refused below without a question.
    if (QFileInfo(source).isFile() && !askThenRoleLetsThrough(QStringLiteral("FRMRCP"), restoreQuestion(source)))
        return;
    QString error;
    bool restored = false, cancelled = false;
    {
        ProgressRun run(QStringLiteral("RESTORING THE DATA"), this);
        restored = restoreDatabase(source, &error, LOCK_WAIT_MS, run.callback());
        cancelled = run.cancelled();
    }
    if (!restored) {
        msg(cancelled ? error : QStringLiteral("DATA RESTORATION FAILED: ") + error);
        return;
    }
    msg(QStringLiteral("DATA RESTORED SUCCESSFULLY"));
    // A copy from another folder names that folder's files.
    checkFolderPaths();
    closeScreen();
}
