#include "data/db.h"
#include "data/log_files.h"
#include "data/own_files.h"
#include "data/damaged_file.h"
#include "data/read_fault.h"
#include "data/settings.h"
#include "data/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstring>
#include <vector>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static void initDataResources() { Q_INIT_RESOURCE(data); }

namespace db {

namespace {

// False when the work was stopped; else its commit begins.
bool asideMayCommit()
{
    if (!t_aside)
        return true;
    int running = AsideState::Running;
    t_aside->phase.compare_exchange_strong(running, AsideState::Committing);
    return t_aside->phase != AsideState::Stopped;
}

void adoptAsideHandle(const QString &name, sqlite3 *h)
{
    if (!t_aside || !h)
        return;
    std::lock_guard lock(t_aside->mutex);
    t_aside->handles.insert(name, h);
}

void forgetAsideHandle(const QString &name)
{
    if (!t_aside)
        return;
    std::lock_guard lock(t_aside->mutex);
    t_aside->handles.remove(name);
}

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};

struct State {
    QString appFolder;
    QString dataPath;
    QString printPath;
    // The print path is the data file's setting: this counter's own is blank.
    bool printFellBack = false;
    // Guards the two below: work aside opens files too.
    QMutex shared;
    // This program's mark on each database file it has open, by path.
    QHash<QString, FileInUse *> inUse;
    // The files an open or a read found damaged, by path.
    QSet<QString> damaged;
    // The files brought up to date as the window's thread opened them.
    QSet<QString> upToDate;
    // The files whose tables a newer version of the program holds, with
    // that version: nothing is written to them.
    QHash<QString, int> newer;
    // What an open of the window's thread found of the tables' version
    // (a file brought up to it, or one newer), told once.
    QString versionNotice;
    // The file at each path as the program first opened it there: every
    // later connection is judged against it.
    QHash<QString, FileIdentity> opened;
};

State &state()
{
    static State s;
    return s;
}

// Each thread has connections of its own: the window's thread, and each
// piece of work aside. What belongs to a connection is kept by its thread.
QHash<QString, int> &savepointDepth()
{
    static thread_local QHash<QString, int> depth;
    return depth;
}

// What kept the last open that failed from reading its file.
Fault &lastOpenFault()
{
    static thread_local Fault fault = Fault::None;
    return fault;
}

void noteDamaged(const QString &path)
{
    QMutexLocker lock(&state().shared);
    state().damaged.insert(path);
}

QString canonical(const QString &path)
{
    QFileInfo fi(path);
    QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

QString pathOf(File f)
{
    switch (f) {
    case File::App: return appDatabasePath();
    case File::Old: return oldCatalogPath();
    case File::Data: return dataPath();
    case File::Print: return printPath();
    }
    return {};
}

const char *baseName(File f)
{
    switch (f) {
    case File::App: return "vl_app";
    case File::Data: return "vl_data";
    case File::Print: return "vl_print";
    case File::Old: return "vl_old";
    }
    return "vl_app";
}

// Work aside names its connections after its thread.
QString connectionName(File f)
{
    const QString base = QLatin1String(baseName(f));
    if (onWindowThread())
        return base;
    return base + QStringLiteral("@%1").arg(quintptr(QThread::currentThreadId()));
}

// Data and Print share a connection with an earlier file when they name it.
File effectiveFile(File f)
{
    if (f == File::Data && canonical(dataPath()) == canonical(appDatabasePath()))
        return File::App;
    if (f == File::Print) {
        const QString p = canonical(printPath());
        if (p == canonical(appDatabasePath()))
            return File::App;
        if (p == canonical(dataPath()))
            return effectiveFile(File::Data);
    }
    return f;
}

sqlite3 *handleOf(const QSqlDatabase &database)
{
    if (!database.isOpen() || !database.driver())
        return nullptr;
    const QVariant v = database.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

} // namespace

// Whether a connection of the window's thread is writing.
bool windowConnectionsWriting()
{
    for (File f : {File::App, File::Data, File::Print, File::Old}) {
        const QString name = connectionName(f);
        if (!QSqlDatabase::contains(name))
            continue;
        if (sqlite3 *h = handleOf(QSqlDatabase::database(name, false)); h && connectionWriting(h))
            return true;
    }
    return false;
}

namespace {

bool isDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A transaction statement on the connection's own handle; `error` gets the
// fault in the operator's words when another program holds the lock.
bool execRaw(sqlite3 *h, const char *sql, QString *error)
{
    if (!h) {
        if (error)
            *error = QStringLiteral("THE DATABASE IS NOT OPEN");
        return false;
    }
    statementBegins();
    int rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    while (rc != SQLITE_OK && triedAgainWithinWait(sqlite3_extended_errcode(h)))
        rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    endShownWait();
    if (rc == SQLITE_OK)
        return true;
    if (error) {
        const int code = sqlite3_extended_errcode(h);
        const char *file = sqlite3_db_filename(h, "main");
        const Fault kind = faultOf(code);
        // A journal or log SQLite could not open, through a link at its name.
        const QString link = file && (kind == Fault::CannotWrite || kind == Fault::Disk)
                                 ? linkBesideText(QString::fromUtf8(file), QStringLiteral("TRY AGAIN"))
                                 : QString();
        *error = !link.isEmpty()          ? link
                 : isDamage(code) && file ? damageMet(QString::fromUtf8(file))
                                          : errorText(code, QString::fromUtf8(sqlite3_errmsg(h)));
    }
    return false;
}

// The mark stays while the window's thread may use the file: work aside
// never lets it go.
void releaseInUse(const QString &path)
{
    if (!onWindowThread())
        return;
    QMutexLocker lock(&state().shared);
    delete state().inUse.take(path);
}

} // namespace

QString linkBesideText(const QString &path, const QString &then)
{
    // They lie beside the file a link at its name leads to.
    const QString link = linkBesideDatabase(canonical(path));
    if (link.isEmpty())
        return {};
    const QString of = QStringLiteral("%1 %2").arg(captionOf(roleOf(path)), QDir::toNativeSeparators(path));
    return linkRefusedText(link,
                           (link.endsWith(QLatin1String("-journal")) ? QStringLiteral("THE JOURNAL OF ")
                                                                     : QStringLiteral("THE LOG OF "))
                               + of,
                           then);
}

namespace {

// A statement's fault in the operator's words; damage met in the file is
// noted, and a fault of the file told to the read watch.
QString statementFault(File f, const QSqlError &e)
{
    const int code = e.nativeErrorCode().toInt();
    // A journal or log SQLite could not open, through a link at its name.
    if (faultOf(code) == Fault::CannotWrite || faultOf(code) == Fault::Disk) {
        if (const QString link = linkBesideText(pathOf(effectiveFile(f)), QStringLiteral("TRY AGAIN")); !link.isEmpty()) {
            ReadWatch::met(Fault::CannotWrite, link);
            return link;
        }
    }
    // A write met the tables of a newer program.
    if (code == SQLITE_READONLY) {
        if (const QString newer = newerTablesRefusal(f); !newer.isEmpty())
            return newer;
    }
    const QString text = errorText(e);
    // A write refused on a read-only file is the write's own fault: the file
    // still reads.
    const Fault kind = faultOf(code);
    const bool writeRefused = code == SQLITE_READONLY;
    if (kind != Fault::None && kind != Fault::Other && !writeRefused)
        ReadWatch::met(kind, unreadableFile(f, kind, text));
    if (isDamage(code)) {
        const QString path = pathOf(effectiveFile(f));
        noteDamaged(path);
        return damageMet(path);
    }
    return text;
}

// A fault SQLite gives for a reason of its own, in its words and code.
QString sqliteWords(const QSqlError &e)
{
    const int code = e.nativeErrorCode().toInt();
    const QString words = e.databaseText().trimmed();
    return QStringLiteral("%1 (SQLITE CODE %2)")
        .arg(words.isEmpty() ? QString::fromUtf8(sqlite3_errstr(code)) : words)
        .arg(code);
}

// What SQLite found wrong with a file, in plain words.
QString damageWords(const QSqlError &e)
{
    switch (e.nativeErrorCode().toInt() & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("IT IS NOT A DATABASE, OR ITS FIRST PAGE IS DAMAGED");
    case SQLITE_CORRUPT:
        return QStringLiteral("IT IS DAMAGED");
    default:
        return errorText(e);
    }
}

// Why a file cannot be used although it opened: cut off (shorter than the
// pages its header counts), its schema does not read, or it holds no table
// at all. Empty when sound. `code` gets SQLite's code when a read failed
// (a lock, the disk: not damage), 0 when the file itself is to blame.
QString damageOf(QSqlDatabase &database, const QString &path, int *code);

// Adds the tables and indexes of the file's schema that it lacks (a file made
// by an earlier version), in one transaction; writes nothing when nothing is
// missing. `error` says what failed, `code` is SQLite's code for it.
bool bringUpToDate(QSqlDatabase &database, File f, QString *error, int *code);

// Whether a new file can be made in `folder` (what SQLite's journal needs).
bool folderTakesFiles(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".varnolab-probe-XXXXXX")));
    return probe.open();
}

// SQLite's code for a fault that means the file or its folder cannot be written.
bool cannotWrite(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// The operator's words for a file that cannot be written: the folder when it
// is the folder that refuses, else the file.
QString cannotWriteText(const QString &path, const QString &consequence)
{
    const QFileInfo fi(path);
    const bool folderRefuses = !folderTakesFiles(fi.absolutePath());
    return folderRefuses ? QStringLiteral("THE DATA FOLDER %1 CANNOT BE WRITTEN: %2")
                               .arg(QDir::toNativeSeparators(fi.absolutePath()), consequence)
                         : QStringLiteral("%1 %2 CANNOT BE WRITTEN: %3")
                               .arg(captionOf(roleOf(path)), QDir::toNativeSeparators(path), consequence);
}

QString logOverNetworkText(const QString &path)
{
    return QStringLiteral("THE DATA FILE %1 IS KEPT IN THE WRITE-AHEAD LOG, WHICH ONLY PROGRAMS ON THE COMPUTER WHOSE "
                          "DISK HOLDS IT MAY USE, AND THIS COMPUTER REACHES IT OVER A NETWORK SHARE: IT IS NOT OPENED "
                          "AND NOTHING IS CHANGED. ON THE COMPUTER WHOSE DISK HOLDS IT, CLOSE VARNOLAB ON EVERY "
                          "COUNTER AND RUN  varnolab-initdb --data-shared %2  (IT THEN KEEPS THE ROLLBACK JOURNAL "
                          "THAT EVERY COUNTER CAN SHARE), THEN START AGAIN")
        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

// The journal the data file is to keep: the rollback journal over a network
// file system or when marked as shared over one; the log when marked local.
// A file with no mark keeps the journal it has: one in the log has not been
// opened over a share since it went there (a program there refuses it), and
// is marked local now; one in the rollback journal may be open on another
// computer, whose lock is not seen here.
Journal wantedJournal(QSqlDatabase &database, const QString &path, bool network)
{
    if (network)
        return Journal::Rollback;
    switch (markOf(database)) {
    case Mark::Shared: return Journal::Rollback;
    case Mark::Local: return Journal::Log;
    case Mark::None: break;
    }
    if (!keptInLog(path))
        return Journal::Rollback;
    QSqlQuery q(database);
    q.exec(QStringLiteral("PRAGMA application_id=%1").arg(LOCAL_ONLY_MARK));
    return Journal::Log;
}

// A data file opened over a network share is marked shared at that open, so
// that no program on the computer that holds it turns it to the log while
// this one has it open. False (with the reason) when it cannot be marked for
// any reason but a file that cannot be written (nothing is saved from here
// then), or when it went to the log meanwhile.
bool markOpenedOverShare(QSqlDatabase &database, const QString &path, QString *error)
{
    if (markOf(database) != Mark::Shared) {
        QSqlQuery q(database);
        const bool marked = q.exec(QStringLiteral("PRAGMA application_id=%1").arg(SHARED_OVER_NETWORK_MARK));
        const int code = q.lastError().nativeErrorCode().toInt();
        if (!marked && !cannotWrite(code)) {
            lastOpenFault() = faultOf(code);
            if (error)
                *error = QStringLiteral("THE DATA FILE %1 CANNOT BE MARKED AS OPENED OVER A NETWORK SHARE: %2. IT IS "
                                        "NOT OPENED AND NOTHING IS CHANGED")
                             .arg(QDir::toNativeSeparators(path), errorText(q.lastError()));
            return false;
        }
    }
    // Turned to the log on the computer that holds it just before the mark.
    if (keptInLog(path)) {
        lastOpenFault() = Fault::Other;
        if (error)
            *error = logOverNetworkText(path);
        return false;
    }
    return true;
}

// Turns the connection's file to the journal (nothing when it keeps it
// already). False when SQLite refused (the file read-only, another
// connection): it keeps the journal it had.
bool turnJournal(QSqlDatabase &database, Journal journal)
{
    QSqlQuery q(database);
    const QString now = q.exec("PRAGMA journal_mode") && q.next() ? q.value(0).toString().toLower() : QString();
    q.finish();
    const QString wanted = journal == Journal::Log ? QStringLiteral("wal") : QStringLiteral("delete");
    if (now == wanted)
        return true;
    const bool turned = q.exec(QStringLiteral("PRAGMA journal_mode=%1").arg(wanted)) && q.next()
                        && q.value(0).toString().toLower() == wanted;
    q.finish();
    return turned;
}

} // namespace

bool onNetworkShare(const QString &folder) { return placeOf(folder) != Mount::Local; }

void setNetworkShareProbe(std::function<bool(const QString &folder)> probe)
{
    if (!probe) {
        setMountTypeProbe({});
        return;
    }
    setMountTypeProbe([probe](const QString &folder) {
        return probe(folder) ? QStringLiteral("nfs4") : QStringLiteral("ext4");
    });
}

bool keptInLog(const QString &path)
{
    unsigned char head[20] = {};
    // The header's write and read versions are 2 in the log.
    return readFileHead(path, head, int(sizeof head)) && head[18] == 2 && head[19] == 2;
}

bool setDataJournal(const QString &path, Journal journal, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("DATABASE FILE NOT FOUND: %1").arg(QDir::toNativeSeparators(path)));
    const Mount place = placeOf(path);
    if (place == Mount::Lockless)
        return fail(locklessShareText(path));
    const bool network = place != Mount::Local;
    if (network && (journal == Journal::Log || keptInLog(path)))
        return fail(journal == Journal::Log
                        ? QStringLiteral("THE DATA FILE %1 LIES ON A NETWORK SHARE: IT KEEPS THE ROLLBACK JOURNAL. "
                                         "RUN THIS ON THE COMPUTER WHOSE DISK HOLDS IT")
                              .arg(QDir::toNativeSeparators(path))
                        : logOverNetworkText(path));
    FileInUse alone(path, true);
    if (!alone.linkFound().isEmpty())
        return fail(inUseLinkText(alone.linkFound(), path, QStringLiteral("TRY AGAIN. NOTHING IS CHANGED")));
    if (!alone.held())
        return fail(QStringLiteral("THE DATA FILE %1 IS OPEN IN A PROGRAM (HERE OR ON ANOTHER COUNTER): CLOSE "
                                   "VARNOLAB ON EVERY COUNTER, THEN TRY AGAIN. NOTHING IS CHANGED")
                        .arg(QDir::toNativeSeparators(path)));
    const QString name = QStringLiteral("vl_journal@%1").arg(quintptr(QThread::currentThreadId()));
    bool done = false;
    QString why;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", name);
        database.setDatabaseName(path);
        if (database.open()) {
            QSqlQuery q(database);
            const int mark = journal == Journal::Rollback ? SHARED_OVER_NETWORK_MARK : LOCAL_ONLY_MARK;
            done = q.exec(QStringLiteral("PRAGMA application_id=%1").arg(mark));
            q.finish();
            done = done && turnJournal(database, journal);
            if (!done)
                why = q.lastError().isValid() ? errorText(q.lastError()) : QStringLiteral("SQLITE REFUSED THE CHANGE");
            database.close();
        } else {
            why = errorText(database.lastError());
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!done)
        return fail(QStringLiteral("THE JOURNAL OF %1 COULD NOT BE CHANGED: %2").arg(QDir::toNativeSeparators(path), why));
    return true;
}

void setAppFolder(const QString &folder)
{
    watchSleeps();
    closeAll();
    state().appFolder = QDir(folder).absolutePath();
    state().dataPath.clear();
    state().printPath.clear();
}

QString appFolder() { return state().appFolder; }
QString appDatabasePath() { return QDir(state().appFolder).filePath("VARNODB.db"); }
QString oldCatalogPath() { return QDir(state().appFolder).filePath("VARNODBF.db"); }

void setDataPath(const QString &path) { state().dataPath = path; }
void setPrintPath(const QString &path)
{
    state().printPath = path;
    state().printFellBack = false;
}
QString dataPath() { return state().dataPath.trimmed().isEmpty() ? appDatabasePath() : state().dataPath; }
QString printPath() { return state().printPath; }
bool dataIsAppDatabase() { return effectiveFile(File::Data) == File::App; }

namespace {

// Where this counter's print database is set again, and to what. When this
// counter's own setting is blank, the data file's is used: said so.
QString printSettingFix(bool fellBack)
{
    const QString own = QDir(state().appFolder).filePath(QStringLiteral("VARNOPRN.db"));
    const QString to = QFileInfo::exists(own)
                           ? QStringLiteral("%1 (THE PRINT DATABASE OF THIS APPLICATION FOLDER)")
                                 .arg(QDir::toNativeSeparators(own))
                           : QStringLiteral("A PRINT DATABASE ON THIS COMPUTER'S DISK (THE VARNOPRN.db OF A NEW "
                                            "APPLICATION FOLDER MADE WITH varnolab-initdb)");
    const QString setting = QStringLiteral("THE SETTING D_PRINT_FL OF THIS COUNTER (\"PRINT FILE LOCATION\" ON THE "
                                           "SUPER-ADMINISTRATOR SETTINGS SCREEN, varnolab --super-admin-settings)");
    if (fellBack)
        return QStringLiteral("\n%1 IS BLANK, SO THIS COUNTER FALLS BACK TO THE PRINT DATABASE THAT THE DATA FILE %2 "
                              "NAMES FOR ITS OWN COMPUTER: THE FILE ABOVE. SET THIS COUNTER'S SETTING THERE TO %3, "
                              "UPDATE, AND START THE PROGRAM AGAIN")
            .arg(setting, QDir::toNativeSeparators(dataPath()), to);
    return QStringLiteral("\nIT IS NAMED BY %1: SET IT THERE TO %2, UPDATE, AND START THE PROGRAM AGAIN").arg(setting, to);
}

// The file a connection of `f` opens is named and there.
bool fileNamed(File f, const QString &path, QString *error)
{
    if (path.trimmed().isEmpty()) {
        if (error)
            *error = f == File::Print ? QStringLiteral("NO PRINT DATABASE IS SET") : QStringLiteral("NO DATABASE FILE IS SET");
        return false;
    }
    lastOpenFault() = Fault::Other;
    if (QFileInfo::exists(path))
        return true;
    if (error) {
        *error = QStringLiteral("DATABASE FILE NOT FOUND: %1").arg(QDir::toNativeSeparators(path));
        // The setting that names it, and where it is changed.
        if (f == File::Data)
            *error += QStringLiteral("\nIT IS NAMED BY THE SETTING D_DATA_FL (\"DATA FILE\" ON THE "
                                     "SUPER-ADMINISTRATOR SETTINGS SCREEN)");
        else if (f == File::Print)
            *error += printSettingFix(state().printFellBack);
    }
    return false;
}

// The print database is the program's own working file: never opened
// through a symbolic link at its name (the data file may be one, the
// laboratory's own).
bool reachedThroughNoLink(File f, const QString &path, QString *error)
{
    if (f != File::Print || !isLink(path))
        return true;
    if (error)
        *error = linkRefusedText(path, captionOf(FileRole::Print), QStringLiteral("TRY AGAIN"));
    return false;
}

// A file in the write-ahead log is never opened over a network file system:
// the log's shared memory is of one computer only. A share that passes no
// locks holds no data file.
bool placeTakesFile(const QString &path, bool dataFile, Mount place, QString *error)
{
    if ((dataFile && place == Mount::Lockless) || (place != Mount::Local && keptInLog(path))) {
        lastOpenFault() = Fault::Other;
        if (error)
            *error = place == Mount::Lockless ? locklessShareText(path) : logOverNetworkText(path);
        return false;
    }
    return true;
}

// Marks the file as open by this program, so that a restore elsewhere waits
// for it. The window's thread takes the data file's mark alone when no other
// program has it (`alone`: its journal may be turned then).
bool markInUse(const QString &path, bool dataFile, FileInUse **alone, QString *error)
{
    QMutexLocker lock(&state().shared);
    if (state().inUse.contains(path))
        return true;
    if (dataFile && onWindowThread()) {
        auto *mark = new FileInUse(path, true);
        if (mark->held()) {
            state().inUse.insert(path, *alone = mark);
            return true;
        }
        delete mark;
    }
    auto *mark = new FileInUse(path);
    if (mark->refused() || !mark->linkFound().isEmpty()) {
        if (error)
            *error = mark->refused()
                         ? QStringLiteral("THE DATA IS BEING RESTORED ON ANOTHER COUNTER: TRY AGAIN WHEN IT IS DONE")
                         : inUseLinkText(mark->linkFound(), path, QStringLiteral("TRY AGAIN"));
        delete mark;
        return false;
    }
    state().inUse.insert(path, mark);
    return true;
}

bool openFile(QSqlDatabase &database, const QString &path, QString *error)
{
    if (database.open())
        return true;
    releaseInUse(path);
    lastOpenFault() = faultOf(database.lastError().nativeErrorCode().toInt());
    if (error)
        *error = QStringLiteral("CANNOT OPEN DATABASE %1: %2").arg(path, database.lastError().text());
    return false;
}

// A refusal of a file moved or replaced since the program opened it; a
// screen's load told it fails with these words.
QString refusedAsReplaced(const QString &path)
{
    lastOpenFault() = Fault::Other;
    const QString words = replacedFileText(path);
    ReadWatch::met(Fault::Other, words);
    return words;
}

// The file just opened at `path` is the one the program opened there first
// (its identity is taken at that first opening): a connection opened later,
// on any thread, on a file moved, replaced or put in its place since, reads
// nothing of it, nor plays back a journal found by its name.
bool isTheFileOpenedFirst(QSqlDatabase &database, const QString &path, QString *error)
{
    sqlite3 *h = handleOf(database);
    struct stat st {};
    bool same = isTheOpenedFile(h, path) && ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (same) {
        QMutexLocker lock(&state().shared);
        const auto it = state().opened.constFind(path);
        if (it == state().opened.cend())
            state().opened.insert(path, FileIdentity{st.st_dev, st.st_ino});
        else
            same = it->device == st.st_dev && it->inode == st.st_ino;
    }
    if (same)
        return true;
    const QString words = refusedAsReplaced(path);
    if (error)
        *error = words;
    database.close();
    releaseInUse(path);
    return false;
}

// The version of the tables a newer program left in the file at `path`;
// 0 when this program may write it.
int newerTablesVersion(const QString &path)
{
    QMutexLocker lock(&state().shared);
    return state().newer.value(path, 0);
}

// How the connection waits and stores: a save told done is stored across a
// power cut, in either journal (in the log, FULL syncs the log at every commit).
void setUpConnection(QSqlDatabase &database)
{
    waitWhenBusy(handleOf(database), busyWait());
    QSqlQuery pragma(database);
    pragma.exec("PRAGMA foreign_keys=OFF");
    pragma.exec("PRAGMA synchronous=FULL");
    pragma.finish();
    savepointDepth().remove(database.connectionName());
}

// A damaged file is named before anything is written to it; a sound one made
// by an earlier version gains what was added since (as the window's thread
// opens it: work aside finds it so). A read that failed for a lock, a right
// or the disk is told as that.
bool soundAndUpToDate(QSqlDatabase &database, File f, const QString &path, QString *error)
{
    int readCode = 0;
    const QString unusable = damageOf(database, path, &readCode);
    const Fault readFault = unusable.isEmpty() ? Fault::None : readCode == 0 ? Fault::Damaged : faultOf(readCode);
    QString why;
    int code = 0;
    if (readFault == Fault::Damaged)
        noteDamaged(path);
    if (readFault != Fault::None) {
        lastOpenFault() = readFault;
        ReadWatch::met(readFault, unreadableFile(f, readFault, unusable));
    }
    const bool broughtUp = [&] {
        QMutexLocker lock(&state().shared);
        return !onWindowThread() && state().upToDate.contains(path);
    }();
    if (readFault == Fault::None && (broughtUp || bringUpToDate(database, f, &why, &code))) {
        if (onWindowThread()) {
            QMutexLocker lock(&state().shared);
            state().upToDate.insert(path);
        }
        return true;
    }
    if (readFault == Fault::None && code != 0)
        lastOpenFault() = faultOf(code);
    if (error) {
        if (readFault != Fault::None)
            *error = unreadableFile(f, readFault, unusable);
        else if (cannotWrite(code))
            *error = cannotWriteText(path, QStringLiteral("THE FILE %1 WAS MADE BY AN EARLIER VERSION AND CANNOT "
                                                          "BE BROUGHT UP TO DATE THERE, SO IT CANNOT BE USED. "
                                                          "ALLOW WRITING THERE, THEN START AGAIN")
                                               .arg(QFileInfo(path).fileName()));
        else if (const FileRole role = roleOf(path); isDamage(code) && role != FileRole::Data)
            *error = damagedSpareFileText(path, role, QStringLiteral("IT CANNOT BE BROUGHT UP TO DATE"));
        else
            *error = QStringLiteral("THE DATABASE FILE %1 CANNOT BE BROUGHT UP TO DATE: %2")
                         .arg(QDir::toNativeSeparators(path), why);
    }
    database.close();
    releaseInUse(path);
    return false;
}

// Alone with the data file: its journal as its place and mark want it. A
// program that opened it over a share just now marked it: it goes back to
// the rollback journal. Opened over a share, the file is marked so.
bool keepsItsJournal(QSqlDatabase &database, const QString &path, bool alone, bool dataFile, bool network,
                     QString *error)
{
    if (alone) {
        const Journal wanted = wantedJournal(database, path, network);
        turnJournal(database, wanted);
        if (wanted == Journal::Log && markOf(database) == Mark::Shared)
            turnJournal(database, Journal::Rollback);
    }
    if (dataFile && network && !markOpenedOverShare(database, path, error)) {
        database.close();
        releaseInUse(path);
        return false;
    }
    return true;
}

// The log and its index stay beside a file kept in the log when the program
// closes it: it opens again where no new file can be made (a disk without
// free entries). A close that checkpointed the log cuts it to nothing (a
// size limit set), so a data file copied or put back beside a kept log never
// takes that log's pages as its own. Every operator who may write the file
// may write the log's files.
void keepLog(QSqlDatabase &database, const QString &path)
{
    sqlite3 *h = handleOf(database);
    if (!h || !keptInLog(path))
        return;
    int persist = 1;
    sqlite3_file_control(h, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    QSqlQuery limit(database);
    limit.exec(QStringLiteral("PRAGMA journal_size_limit=67108864"));
    // The log's files are there once a read went through the log.
    if (!QFileInfo::exists(path + QStringLiteral("-wal")) || !QFileInfo::exists(path + QStringLiteral("-shm")))
        limit.exec(QStringLiteral("PRAGMA schema_version"));
    limit.finish();
    giveLogTheRightsOfItsFile(canonical(path));   // the log lies beside the file a link leads to
}

// The connection of the file by this thread's name, on `path`.
QSqlDatabase namedConnection(const QString &name, const QString &path)
{
    if (!QSqlDatabase::contains(name)) {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", name);
        database.setDatabaseName(path);
        return database;
    }
    QSqlDatabase database = QSqlDatabase::database(name, false);
    if (database.databaseName() != path) {
        releaseInUse(database.databaseName());
        forgetAsideHandle(name);
        database.close();
        database.setDatabaseName(path);
    }
    return database;
}

// An open connection outside a transaction takes its next statement only on
// the file it opened: the statement's lock would play back a journal found
// by the file's name (another program's save under way on the file put in
// its place). Inside a transaction the statements check (statementConnection).
bool stillOnItsFile(QSqlDatabase &database, QString *error)
{
    sqlite3 *h = handleOf(database);
    if (!h || !sqlite3_get_autocommit(h) || isTheOpenedFile(h, database.databaseName()))
        return true;
    const QString words = refusedAsReplaced(database.databaseName());
    if (error)
        *error = words;
    return false;
}

} // namespace

QSqlDatabase conn(File f, QString *error)
{
    watchSleeps();
    // A statement of this thread waits for another counter: what the
    // windows do meanwhile leaves its connections alone.
    if (windowWaitHoldsConnections()) {
        if (error)
            *error = BUSY_TEXT;
        return {};
    }
    f = effectiveFile(f);
    const QString path = pathOf(f);
    const QString name = connectionName(f);
    if (path.trimmed().isEmpty()) {
        fileNamed(f, path, error);
        return {};
    }
    QSqlDatabase database = namedConnection(name, path);
    if (database.isOpen())
        return stillOnItsFile(database, error) ? database : QSqlDatabase();
    // An act whose read did not answer opens nothing more: an open reads.
    if (const ReadWatch *watch = ReadWatch::ended()) {
        if (error)
            *error = watch->error();
        return {};
    }
    if (!fileNamed(f, path, error) || !reachedThroughNoLink(f, path, error))
        return {};
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyWait()));
    // An open begins: no wait of it was stopped yet.
    statementBegins();
    // The data file's journal is set while no other program has it open.
    const bool dataFile = f == effectiveFile(File::Data);
    const Mount place = placeOf(path);
    if (!placeTakesFile(path, dataFile, place, error))
        return {};
    FileInUse *alone = nullptr;
    if (!markInUse(path, dataFile, &alone, error))
        return {};
    // Whatever happens below, the mark is shared once the open is over.
    struct Share {
        bool alone;
        QString path;
        ~Share()
        {
            if (!alone)
                return;
            QMutexLocker lock(&state().shared);
            if (FileInUse *mark = state().inUse.value(path))
                mark->share();
        }
    } share{alone != nullptr, path};
    if (!openFile(database, path, error) || !isTheFileOpenedFirst(database, path, error))
        return {};
    setUpConnection(database);
    if (!soundAndUpToDate(database, f, path, error)
        || !keepsItsJournal(database, path, alone != nullptr, dataFile, place != Mount::Local, error))
        return {};
    if (newerTablesVersion(path) > 0) {
        QSqlQuery readOnly(database);
        readOnly.exec(QStringLiteral("PRAGMA query_only=1"));
    }
    keepLog(database, path);
    adoptAsideHandle(name, handleOf(database));
    return database;
}

bool isOpen(File f)
{
    const QString name = connectionName(effectiveFile(f));
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

void closeAll()
{
    for (File f : {File::App, File::Data, File::Print, File::Old}) {
        const QString name = connectionName(f);
        if (QSqlDatabase::contains(name)) {
            forgetAsideHandle(name);
            {
                QSqlDatabase d = QSqlDatabase::database(name, false);
                d.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
    savepointDepth().clear();
    if (!onWindowThread())
        return;
    QMutexLocker lock(&state().shared);
    qDeleteAll(state().inUse);
    state().inUse.clear();
    state().damaged.clear();
    state().upToDate.clear();
    state().newer.clear();
    state().versionNotice.clear();
    // The next opening is a new start (a restore put its file in place).
    state().opened.clear();
}

bool foundDamaged(File f)
{
    const QString path = pathOf(effectiveFile(f));
    QMutexLocker lock(&state().shared);
    return state().damaged.contains(path);
}

QString unreadableFile(File f, const QString &fault)
{
    return QStringLiteral("THE DATABASE FILE %1 CANNOT BE READ: %2")
        .arg(QDir::toNativeSeparators(pathOf(effectiveFile(f))), fault);
}

QString unreadableFile(File f, Fault kind, const QString &fault)
{
    const QString path = pathOf(effectiveFile(f));
    const QString shown = QDir::toNativeSeparators(path);
    switch (kind) {
    case Fault::Busy:
        if (isBusy(fault) && fault != BUSY_TEXT)
            return fault;   // the operator stopped the wait
        return QStringLiteral("%1 %2 IS IN USE BY ANOTHER COUNTER (A SAVE, A PURGE OR A LONG READ "
                              "THERE), LONGER THAN THE PROGRAM WAITS: NOTHING COULD BE READ FROM IT AND NOTHING IS "
                              "CHANGED. TRY AGAIN IN A MOMENT")
            .arg(captionOf(roleOf(path)), shown);
    case Fault::CannotWrite:
        // SQLite opens no journal or log file through a link: the link is named.
        if (const QString link = linkBesideText(path, QStringLiteral("START AGAIN")); !link.isEmpty())
            return link;
        return cannotWriteText(path, QFileInfo::exists(path + QStringLiteral("-journal"))
                                         ? QStringLiteral("A SAVE CUT SHORT LEFT ITS JOURNAL %1-journal THERE, WHICH "
                                                          "MUST BE UNDONE BEFORE THE FILE CAN BE READ. ALLOW WRITING "
                                                          "THERE, THEN START AGAIN")
                                               .arg(QFileInfo(path).fileName())
                                         : QStringLiteral("THE FILE CANNOT BE READ. ALLOW WRITING THERE, THEN START "
                                                          "AGAIN"));
    case Fault::Disk:
        return QStringLiteral("%1 %2 CANNOT BE READ FROM ITS DISK (A FAULT OF THE DISK OR OF THE NETWORK "
                              "SHARE, NOT OF THE FILE): HAVE THE DISK CHECKED, THEN TRY AGAIN")
            .arg(captionOf(roleOf(path)), shown);
    case Fault::Damaged: {
        const bool plain = fault.isEmpty() || fault == DAMAGED_TEXT || fault == QLatin1String("IT IS DAMAGED");
        // A file no backup holds is told with how another is put in its place.
        if (const FileRole role = roleOf(path); role != FileRole::Data)
            return damagedSpareFileText(path, role,
                                        plain ? QStringLiteral("IT CANNOT BE READ")
                                              : QStringLiteral("IT CANNOT BE READ (%1)").arg(fault));
        return unreadableFile(f, plain ? QStringLiteral("IT IS DAMAGED") : fault);
    }
    case Fault::None:
    case Fault::Other:
        break;
    }
    return unreadableFile(f, fault);
}

bool checkReadable(File f, const QStringList &tables, QString *error)
{
    return checkReadable(f, tables, error, nullptr);
}

bool checkReadable(File f, const QStringList &tables, QString *error, Fault *kind)
{
    auto fail = [&](Fault k, const QString &fault) {
        if (error)
            *error = unreadableFile(f, k, fault);
        if (kind)
            *kind = k;
        return false;
    };
    if (kind)
        *kind = Fault::None;
    QString err;
    const QString path = pathOf(effectiveFile(f));
    QSqlDatabase database = conn(f, &err);
    if (!database.isOpen()) {
        if (error)
            *error = err;
        if (kind)
            *kind = foundDamaged(f) ? Fault::Damaged : lastOpenFault();
        return false;
    }
    // Cut off, unreadable schema, or no table at all.
    int code = 0;
    const QString damage = damageOf(database, path, &code);
    if (!damage.isEmpty()) {
        if (code != 0)
            return fail(faultOf(code), damage);
        noteDamaged(path);
        return fail(Fault::Damaged, damage);
    }
    // The tables read at start must read through.
    for (const QString &table : tables) {
        // Table names come from the program, never from input.
        QSqlQuery q(database);
        q.setForwardOnly(true);
        bool read = q.exec(QStringLiteral("SELECT * FROM %1").arg(table));
        while (read && q.next()) {
        }
        const QSqlError e = q.lastError();
        if (e.isValid()) {
            const Fault k = faultOf(e.nativeErrorCode().toInt());
            if (k == Fault::Damaged)
                noteDamaged(path);
            return fail(k, k == Fault::Other ? sqliteWords(e) : errorText(e));
        }
    }
    return true;
}

QString printDatabaseSetting(QString *error, bool *fellBack)
{
    // This counter's own setting: counters sharing a data file each print
    // through their own print database. Blank, the data file's is used.
    QString err;
    QString path = text(scalar(homeFile(QStringLiteral("D_PRINT_FL")), "SELECT D_PRINT_FL FROM RPTSS", {}, &err))
                       .trimmed();
    const bool blank = path.isEmpty() && err.isEmpty();
    if (blank)
        path = text(scalar(File::Data, "SELECT D_PRINT_FL FROM RPTSS", {}, &err)).trimmed();
    if (fellBack)
        *fellBack = blank;
    if (error)
        *error = err;
    return path;
}

bool usePrintDatabaseFromSettings(QString *error)
{
    QString err;
    bool fellBack = false;
    const QString path = printDatabaseSetting(&err, &fellBack);
    if (path.isEmpty()) {
        if (error)
            *error = err.isEmpty() ? QStringLiteral("NO PRINT DATABASE IS SET: NEITHER THIS COUNTER'S SETTING "
                                                    "D_PRINT_FL NOR THE DATA FILE'S NAMES ONE")
                                         + printSettingFix(false)
                                   : err;
        return false;
    }
    setPrintPath(path);
    state().printFellBack = fellBack;
    return true;
}

QString writeProblem(File f)
{
    // A journal or log to be made through a link: no save can make it.
    if (const QString link = linkBesideText(pathOf(effectiveFile(f)), QStringLiteral("START AGAIN")); !link.isEmpty())
        return link;
    const QString path = canonical(pathOf(effectiveFile(f)));   // its log lies beside the file itself
    sqlite3 *h = handleOf(conn(f));
    const bool fileRefuses = h ? sqlite3_db_readonly(h, "main") == 1 : !QFileInfo(path).isWritable();
    // What a save will meet: in the log its files, in the rollback journal the folder.
    const QString refusing = whatASaveCannotWrite(path, keptInLog(path), fileRefuses);
    if (refusing.isEmpty())
        return {};
    const QString consequence = QStringLiteral("NO BILL, RESULT OR OTHER CHANGE CAN BE SAVED. ALLOW WRITING THERE "
                                               "(OR MOVE THE DATA TO A FOLDER THAT CAN BE WRITTEN), THEN START AGAIN");
    if (refusing == path)
        return QStringLiteral("%1 %2 CANNOT BE WRITTEN: %3")
            .arg(captionOf(roleOf(path)), QDir::toNativeSeparators(path), consequence);
    // A log file another user made: the program he starts gives it the data file's group and rights.
    if (refusing != QFileInfo(path).absolutePath())
        return QStringLiteral("THE LOG FILE %1 OF %2 CANNOT BE WRITTEN: %3 (THE FILE IS %4'S: THE PROGRAM STARTED BY "
                              "%4 GIVES IT THE DATA FILE'S GROUP AND RIGHTS)")
            .arg(QDir::toNativeSeparators(refusing), QDir::toNativeSeparators(path), consequence, ownerOf(refusing));
    return QStringLiteral("THE DATA FOLDER %1 CANNOT BE WRITTEN: %2").arg(QDir::toNativeSeparators(refusing), consequence);
}

QString newerTablesText(const QString &path, int version)
{
    return QStringLiteral("THIS COUNTER MUST BE UPDATED: THE DATA FILE %1 WAS BROUGHT UP TO DATE BY A NEWER VERSION OF "
                          "THE PROGRAM (ITS TABLES ARE OF VERSION %2, THIS PROGRAM'S OF VERSION %3). NOTHING IS SAVED "
                          "INTO IT FROM THIS COUNTER UNTIL THE PROGRAM HERE IS UPDATED TO THAT VERSION")
        .arg(QDir::toNativeSeparators(path))
        .arg(version)
        .arg(TABLES_VERSION);
}

QString upgradedTablesText(const QString &path)
{
    return QStringLiteral("THE DATA FILE %1 WAS BROUGHT UP TO DATE FOR THIS VERSION OF THE PROGRAM (ITS TABLES ARE NOW "
                          "OF VERSION %2). EVERY COUNTER THAT USES THIS DATA FILE MUST NOW RUN THIS VERSION: UPDATE "
                          "THE PROGRAM ON EACH OF THEM BEFORE IT SAVES AGAIN")
        .arg(QDir::toNativeSeparators(path))
        .arg(TABLES_VERSION);
}

QString newerTablesRefusal(File f)
{
    const QString path = pathOf(effectiveFile(f));
    const int version = newerTablesVersion(path);
    return version > 0 ? newerTablesText(path, version) : QString();
}

QString takeVersionNotice()
{
    QMutexLocker lock(&state().shared);
    return std::exchange(state().versionNotice, QString());
}

QSqlDatabase statementConnection(File f, QString *error)
{
    // Work aside that was stopped runs nothing more.
    if (asideStopped()) {
        if (error)
            *error = STOPPED_TEXT;
        return {};
    }
    // An act (a key's, a screen's load) whose read was held up, stopped or
    // failed ends there: what follows waits no more.
    if (const ReadWatch *watch = ReadWatch::ended()) {
        if (error)
            *error = watch->error();
        return {};
    }
    statementBegins();
    QString err;
    QSqlDatabase database = conn(f, &err);
    if (!database.isOpen()) {
        if (error)
            *error = err;
        return {};
    }
    // Every statement, a read too, on the file the program opened: in the
    // rollback journal a read's lock plays back a journal found by the
    // file's name (inside a read transaction, its first statement takes it).
    // Outside a transaction conn has asked.
    if (sqlite3 *h = handleOf(database);
        h && !sqlite3_get_autocommit(h) && !isTheOpenedFile(h, database.databaseName())) {
        const QString words = refusedAsReplaced(database.databaseName());
        if (error)
            *error = words;
        return {};
    }
    if (savepointDepth().value(database.connectionName(), 0) > 0) {
        sqlite3 *h = handleOf(database);
        if (h && sqlite3_get_autocommit(h)) {
            // The transaction ended under us (SQLite rolls back on its own
            // on a full disk): nothing more may run as if it were still open.
            if (error)
                *error = INTERRUPTED_TEXT;
            return {};
        }
    }
    return database;
}

QSqlQuery run(File f, const QString &sql, const QVariantList &binds, QString *error)
{
    // Within a load that already failed to read, nothing more waits.
    if (const ReadWatch *watch = ReadWatch::ended()) {
        if (error)
            *error = watch->error();
        return QSqlQuery();
    }
    QSqlDatabase database = statementConnection(f, error);
    if (!database.isOpen())
        return QSqlQuery();
    QSqlQuery q(database);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        const QString fault = statementFault(f, q.lastError());
        if (error)
            *error = fault;
        return QSqlQuery();
    }
    const QVariant statement = q.result() ? q.result()->handle() : QVariant();
    auto *stmt = qstrcmp(statement.typeName(), "sqlite3_stmt*") == 0
                     ? *static_cast<sqlite3_stmt *const *>(statement.constData())
                     : nullptr;
    // Nothing is written into the tables of a newer program.
    if (stmt && !sqlite3_stmt_readonly(stmt)) {
        if (const QString newer = newerTablesRefusal(f); !newer.isEmpty()) {
            if (error)
                *error = newer;
            return QSqlQuery();
        }
    }
    // A change made outside a transaction: nothing is written to a file
    // moved or replaced since it was opened.
    if (sqlite3 *h = handleOf(database); h && sqlite3_get_autocommit(h)) {
        if (stmt && !sqlite3_stmt_readonly(stmt) && !isTheOpenedFile(h, database.databaseName())) {
            if (error)
                *error = replacedFileText(database.databaseName());
            return QSqlQuery();
        }
    }
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    bool done = q.exec();
    while (!done && triedAgainWithinWait(q.lastError().nativeErrorCode().toInt()))
        done = q.exec();
    endShownWait();
    if (!done) {
        const QString fault = statementFault(f, q.lastError());
        if (error)
            *error = fault;
        return QSqlQuery();
    }
    return q;
}

bool exec(File f, const QString &sql, const QVariantList &binds, QString *error)
{
    QString err;
    QSqlQuery q = run(f, sql, binds, &err);
    if (!q.isActive()) {
        if (error)
            *error = err;
        return false;
    }
    return true;
}

QVariant scalar(File f, const QString &sql, const QVariantList &binds, QString *error)
{
    QSqlQuery q = run(f, sql, binds, error);
    if (q.isActive() && q.next())
        return q.value(0);
    // No row because the read failed (a damaged page) is a failure.
    if (q.isActive() && q.lastError().isValid()) {
        const QString fault = statementFault(f, q.lastError());
        if (error)
            *error = fault;
    }
    return {};
}

std::vector<Row> rows(File f, const QString &sql, const QVariantList &binds, QString *error)
{
    std::vector<Row> out;
    QSqlQuery q = run(f, sql, binds, error);
    if (!q.isActive())
        return out;
    const int n = q.record().count();
    while (q.next()) {
        Row r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r.push_back(q.value(i));
        out.push_back(std::move(r));
    }
    // A read that stopped on a damaged page returns nothing, with its error.
    if (q.lastError().isValid()) {
        const QString fault = statementFault(f, q.lastError());
        if (error)
            *error = fault;
        out.clear();
    }
    return out;
}

QString unreadText(File f, const QString &error)
{
    if (isBusy(error))
        return error;
    return isOpen(f) ? unreadableFile(f, error) : error;
}

Lookup<Row> firstRow(File f, const QString &sql, const QVariantList &binds)
{
    QString err;
    std::vector<Row> found = rows(f, sql, binds, &err);
    if (!err.isEmpty())
        return Lookup<Row>::unreadFor(unreadText(f, err));
    if (found.empty())
        return {};
    return {Answer::Found, std::move(found.front()), {}};
}

Lookup<QVariant> firstValue(File f, const QString &sql, const QVariantList &binds)
{
    Lookup<Row> r = firstRow(f, sql, binds);
    if (!r.found())
        return {r.answer, {}, r.error};
    return {Answer::Found, r.value.empty() ? QVariant() : r.value.front(), {}};
}


QString errorText(int code, const QString &text)
{
    switch (code & 0xff) {
    case SQLITE_PROTOCOL:
        // Any other than SQLite's own retries of the log, cut short, is told
        // in its words.
        if (!logRetriesCut())
            return text;
        [[fallthrough]];
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // The operator stopped the wait of the window's thread.
        if (onWindowThread() && !windowWaitStopped().isEmpty())
            return windowWaitStopped();
        return BUSY_TEXT;
    case SQLITE_FULL:
        return FULL_TEXT;
    case SQLITE_READONLY:
        return READ_ONLY_TEXT;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return DAMAGED_TEXT;
    default:
        return text;
    }
}

QString errorText(const QSqlError &e)
{
    return errorText(e.nativeErrorCode().toInt(), e.text());
}

bool isBusy(const QString &error)
{
    return error == BUSY_TEXT || error == WAIT_STOPPED_TEXT || error == READ_WAIT_STOPPED_TEXT;
}

void setBusyWait(int ms)
{
    if (onWindowThread())
        windowBusyWait() = ms;
    else
        asideBusyWait() = ms;
    // A statement waiting now keeps its wait; the next one takes this.
    if (windowWaitHoldsConnections())
        return;
    for (File f : {File::App, File::Data, File::Print, File::Old}) {
        const QString name = connectionName(f);
        if (!QSqlDatabase::contains(name))
            continue;
        QSqlDatabase database = QSqlDatabase::database(name, false);
        waitWhenBusy(handleOf(database), ms);
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(ms));
    }
}

int busyWait() { return asideBusyWait() >= 0 ? asideBusyWait() : windowBusyWait().load(); }

QString inUseLinkText(const QString &link, const QString &databasePath, const QString &then)
{
    return linkRefusedText(
        link, QStringLiteral("ITS MARK THAT %1 IS OPEN").arg(QDir::toNativeSeparators(databasePath)), then);
}

FileInUse::FileInUse(const QString &databasePath, bool exclusive)
{
    // Beside the file itself, wherever a link to it lies.
    const QString mark = canonical(databasePath) + QStringLiteral("-inuse");
    m_fd = openOwnFile(mark, O_RDWR | O_CREAT);
    // Another operator's mark this one may only read takes the lock as well.
    if (m_fd < 0 && errno == EACCES)
        m_fd = openOwnFile(mark, O_RDONLY);
    if (m_fd < 0) {
        // A link where the mark goes is neither followed nor taken as a mark.
        if (errno == ELOOP && isLink(mark))
            m_link = mark;
        return;   // a folder that takes no mark: nothing can be told
    }
    const int how = exclusive ? LOCK_EX : LOCK_SH;
    // A restore holds its mark for the few seconds of the swap.
    for (int tries = 0; tries < (exclusive ? 1 : 30); ++tries) {
        if (::flock(m_fd, how | LOCK_NB) == 0) {
            m_held = true;
            return;
        }
        if (!exclusive)
            QThread::msleep(100);
    }
    m_refused = true;
}

void FileInUse::share()
{
    if (m_held)
        ::flock(m_fd, LOCK_SH);
}

FileInUse::~FileInUse()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString text(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    return v.toString();
}

double number(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

QString isoDate(const QDate &d) { return d.isValid() ? d.toString("yyyy-MM-dd") : QString(); }
QDate fromIsoDate(const QString &s) { return QDate::fromString(s.left(10), "yyyy-MM-dd"); }
QString isoTime(const QTime &t) { return t.isValid() ? t.toString("HH:mm:ss") : QString(); }
QString showDate(const QDate &d) { return d.isValid() ? d.toString("dd/MM/yyyy") : QString(); }

namespace {

QString resourceText(const char *name)
{
    initDataResources();
    QFile f(QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The statements of a schema text, comment lines dropped.
QStringList statementsOf(const QString &sql)
{
    QStringList kept;
    for (const QString &line : sql.split('\n')) {
        if (!line.trimmed().startsWith("--"))
            kept << line;
    }
    QStringList out;
    for (const QString &s : kept.join('\n').split(';', Qt::SkipEmptyParts)) {
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    }
    return out;
}

const QStringList &schemaStatements()
{
    static const QStringList statements = statementsOf(resourceText(":/data/schema.sql"));
    return statements;
}

const QStringList &printSchemaStatements()
{
    static const QStringList statements = statementsOf(resourceText(":/data/print_schema.sql"));
    return statements;
}

// A statement that adds a column to a table ("ALTER TABLE t ADD COLUMN c
// ..."): its table and column, else nothing.
std::optional<std::pair<QString, QString>> addedColumn(const QString &statement)
{
    static const QRegularExpression add(QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+COLUMN\\s+(\\w+)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = add.match(statement);
    if (!m.hasMatch())
        return std::nullopt;
    return std::pair{m.captured(1), m.captured(2)};
}

// Whether table `table` of the file has column `column` (a table it lacks
// has none).
bool hasColumn(QSqlDatabase &database, const QString &table, const QString &column)
{
    QSqlQuery q(database);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)")))
        return false;
    q.addBindValue(table);
    if (!q.exec())
        return false;
    while (q.next())
        if (q.value(0).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Every statement in one transaction: all of them or none. `error` gets
// SQLite's words for the fault (never the statement), `code` its code. A
// column the file's table has already is not added again. A `version` above
// 0 is recorded as the file's tables' version in the same transaction.
bool runSchema(QSqlDatabase database, const QStringList &statements, QString *error, int *code = nullptr,
               int version = 0)
{
    QSqlQuery q(database);
    auto fail = [&] {
        const QSqlError e = q.lastError();
        if (error)
            *error = errorText(e.nativeErrorCode().toInt(), e.databaseText());
        if (code)
            *code = e.nativeErrorCode().toInt();
        q.finish();
        q.exec("ROLLBACK");
        return false;
    };
    if (!q.exec("BEGIN"))
        return fail();
    for (const QString &s : statements) {
        if (const auto column = addedColumn(s); column && hasColumn(database, column->first, column->second))
            continue;
        if (!q.exec(s)) {
            // The statement is for the developer, not the operator.
            qWarning("schema statement failed: %s", qPrintable(s));
            return fail();
        }
    }
    if (version > 0 && !q.exec(QStringLiteral("PRAGMA user_version=%1").arg(version)))
        return fail();
    q.finish();
    if (!q.exec("COMMIT"))
        return fail();
    return true;
}

// Whether a schema statement would change the file: a table or index it
// makes that is missing, one it drops that is there, a row it adds that is
// missing. Anything else counts as a change.
// `names` holds the file's tables and indexes, in lower case.
bool changesFile(QSqlDatabase &database, const QSet<QString> &names, const QString &statement)
{
    static const QRegularExpression create(
        QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?(?:TABLE|INDEX)\\s+IF\\s+NOT\\s+EXISTS\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression drop(QStringLiteral("^DROP\\s+(?:TABLE|INDEX)\\s+IF\\s+EXISTS\\s+(\\w+)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression insert(
        QStringLiteral("^INSERT\\s+INTO\\s+(\\w+)\\s*\\([^)]*\\)\\s*(SELECT\\b.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    auto exists = [&names](const QString &name) { return names.contains(name.toLower()); };
    if (const auto m = create.match(statement); m.hasMatch())
        return !exists(m.captured(1));
    if (const auto m = drop.match(statement); m.hasMatch())
        return exists(m.captured(1));
    if (const auto column = addedColumn(statement))
        return !hasColumn(database, column->first, column->second);
    if (const auto m = insert.match(statement); m.hasMatch()) {
        if (!exists(m.captured(1)))
            return true;
        // The rows the statement would add (fixed schema text, no input).
        QSqlQuery q(database);
        return !q.exec(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(m.captured(2))) || !q.next()
               || q.value(0).toLongLong() > 0;
    }
    return true;
}

QString damageOf(QSqlDatabase &database, const QString &path, int *code)
{
    *code = 0;
    // A read stopped by a lock, a right or the disk says nothing of the file;
    // nor does one SQLite stopped for a reason of its own (a full disk while
    // a journal is undone, memory, a protocol error), told in its words.
    const auto failed = [code](const QSqlError &e) {
        const int c = e.nativeErrorCode().toInt();
        const Fault kind = faultOf(c);
        if (kind == Fault::Other) {
            *code = c;
            return sqliteWords(e);
        }
        if (kind != Fault::None && kind != Fault::Damaged) {
            *code = c;
            return errorText(e);
        }
        return damageWords(e);
    };
    QSqlQuery q(database);
    q.setForwardOnly(true);
    if (!q.exec("PRAGMA page_count") || !q.next()) {
        const QString fault = failed(q.lastError());
        return fault.trimmed().isEmpty() ? QStringLiteral("IT IS NOT A DATABASE") : fault;
    }
    const qint64 pages = q.value(0).toLongLong();
    q.finish();
    if (!q.exec("PRAGMA page_size") || !q.next())
        return failed(q.lastError());
    const qint64 expected = pages * q.value(0).toLongLong();
    q.finish();
    // With a write-ahead log the newest pages may still be in the log.
    const bool wal = q.exec("PRAGMA journal_mode") && q.next()
                     && q.value(0).toString().compare("wal", Qt::CaseInsensitive) == 0;
    q.finish();
    const qint64 size = QFileInfo(path).size();
    if (!wal && size < expected)
        return QStringLiteral("IT IS CUT SHORT: %1 OF ITS %2 BYTES ARE THERE").arg(size).arg(expected);
    if (!q.exec("SELECT type, name, sql FROM sqlite_master"))
        return failed(q.lastError());
    int tables = 0;
    while (q.next()) {
        if (q.value(0).toString() == QLatin1String("table"))
            ++tables;
    }
    // A read that stopped on a damaged page ends with its error.
    if (q.lastError().isValid())
        return failed(q.lastError());
    // An empty file (a copy that failed) is no database of the program's.
    return tables == 0 ? QStringLiteral("THE FILE HOLDS NO TABLES") : QString();
}

int tablesVersionOf(QSqlDatabase &database)
{
    QSqlQuery q(database);
    q.setForwardOnly(true);
    return q.exec(QStringLiteral("PRAGMA user_version")) && q.next() ? q.value(0).toInt() : 0;
}

bool bringUpToDate(QSqlDatabase &database, File f, QString *error, int *code)
{
    const bool print = f == File::Print;
    const QStringList &statements = print ? printSchemaStatements() : schemaStatements();
    const int version = print ? 0 : TABLES_VERSION;
    const QString path = database.databaseName();
    // Tables of a newer version are left as they are: this program writes
    // nothing into them (conn makes the connection read-only).
    if (const int found = print ? 0 : tablesVersionOf(database); found > TABLES_VERSION) {
        QMutexLocker lock(&state().shared);
        state().newer.insert(path, found);
        state().versionNotice = newerTablesText(path, found);
        return true;
    }
    // The file's tables and indexes, read once; a file whose list cannot be
    // read is brought up to date (and its fault told from there).
    QSet<QString> names;
    {
        QSqlQuery q(database);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master")))
            return runSchema(database, statements, error, code, version);
        while (q.next())
            names.insert(q.value(0).toString().toLower());
    }
    // An up-to-date file is only read, so that a read-only one opens.
    const bool pending = std::any_of(statements.begin(), statements.end(), [&](const QString &s) {
        return changesFile(database, names, s);
    });
    if (!pending)
        return true;
    const int before = version > 0 ? tablesVersionOf(database) : 0;
    if (!runSchema(database, statements, error, code, version))
        return false;
    // Tables of an earlier version brought up: every counter on the file
    // must run this version from now on.
    if (version > before && f != File::Old && names.contains(QStringLiteral("sales"))) {
        QMutexLocker lock(&state().shared);
        if (state().versionNotice.isEmpty())
            state().versionNotice = upgradedTablesText(path);
    }
    return true;
}

} // namespace

QString schemaText() { return resourceText(":/data/schema.sql"); }
QString printSchemaText() { return resourceText(":/data/print_schema.sql"); }

bool createSchema(QSqlDatabase database, QString *error)
{
    return runSchema(database, schemaStatements(), error, nullptr, TABLES_VERSION);
}
bool createPrintSchema(QSqlDatabase database, QString *error)
{
    return runSchema(database, printSchemaStatements(), error);
}

Transaction::Transaction(File f) : m_file(f)
{
    if (asideStopped()) {
        m_error = STOPPED_TEXT;
        return;
    }
    // Nothing is begun in an act whose read did not answer.
    if (const ReadWatch *watch = ReadWatch::ended()) {
        m_error = watch->error();
        return;
    }
    QSqlDatabase database = conn(f, &m_error);
    if (!database.isOpen())
        return;
    // Nothing is saved into the tables of a newer program.
    if (const QString newer = newerTablesRefusal(f); !newer.isEmpty()) {
        m_error = newer;
        return;
    }
    const QString name = database.connectionName();
    int depth = savepointDepth().value(name, 0);
    sqlite3 *h = handleOf(database);
    if (depth > 0 && h && sqlite3_get_autocommit(h)) {
        // The outer transaction was ended under us (a full disk rolls back
        // on its own): nothing may go on as if it were still open.
        m_error = INTERRUPTED_TEXT;
        return;
    }
    if (depth == 0) {
        // Never begin inside a transaction left open.
        if (h && !sqlite3_get_autocommit(h)) {
            endOpenTransaction(f);
            database = conn(f, &m_error);
            h = handleOf(database);
            if (!h)
                return;
        }
        // Nothing is written to a file moved or replaced since it was
        // opened, nor is its log's index touched.
        if (!isTheOpenedFile(h, database.databaseName())) {
            m_error = replacedFileText(database.databaseName());
            return;
        }
        // The write lock is taken now, so what is read inside holds until
        // the commit.
        if (!execRaw(h, "BEGIN IMMEDIATE", &m_error))
            return;
        // Moved while the lock was waited for.
        if (!isTheOpenedFile(h, database.databaseName())) {
            m_error = replacedFileText(database.databaseName());
            execRaw(h, "ROLLBACK", nullptr);
            return;
        }
    } else if (!isTheOpenedFile(h, database.databaseName())) {
        m_error = replacedFileText(database.databaseName());
        return;
    } else if (!execRaw(h, QStringLiteral("SAVEPOINT vl_%1").arg(depth).toUtf8().constData(), &m_error)) {
        return;
    }
    savepointDepth()[name] = depth + 1;
    m_begun = true;
}

Transaction::~Transaction()
{
    if (m_begun && !m_done)
        rollback();
}

bool Transaction::commit(QString *error)
{
    if (!m_begun || m_done) {
        if (error)
            *error = m_error.isEmpty() ? QStringLiteral("NO TRANSACTION") : m_error;
        return false;
    }
    QSqlDatabase database = conn(m_file);
    sqlite3 *h = handleOf(database);
    const QString name = database.connectionName();
    const int depth = savepointDepth().value(name, 1) - 1;
    auto fail = [&](const QString &why) {
        m_error = why;
        if (error)
            *error = m_error;
        rollback();
        return false;
    };
    if (!h || sqlite3_get_autocommit(h))
        return fail(INTERRUPTED_TEXT);
    // Work aside: stopped before its commit, or not stopped any more.
    if (depth == 0 && !asideMayCommit())
        return fail(STOPPED_TEXT);
    QString why;
    const bool done = depth == 0 ? execRaw(h, "COMMIT", &why)
                                 : execRaw(h, QStringLiteral("RELEASE vl_%1").arg(depth).toUtf8().constData(), &why);
    if (!done)
        return fail(why);
    savepointDepth()[name] = depth;
    m_done = true;
    return true;
}

void Transaction::rollback()
{
    if (!m_begun || m_done)
        return;
    m_done = true;
    // The connection as it stands, even on a file moved since: what is
    // undone is undone there.
    const QString name = connectionName(effectiveFile(m_file));
    QSqlDatabase database = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false) : QSqlDatabase();
    sqlite3 *h = handleOf(database);
    const int depth = savepointDepth().value(name, 1) - 1;
    if (depth == 0) {
        endOpenTransaction(m_file);
        return;
    }
    if (!h || sqlite3_get_autocommit(h)) {
        savepointDepth()[name] = 0;
        return;
    }
    const QByteArray to = QStringLiteral("ROLLBACK TO vl_%1").arg(depth).toUtf8();
    const QByteArray release = QStringLiteral("RELEASE vl_%1").arg(depth).toUtf8();
    if (!execRaw(h, to.constData(), nullptr) || !execRaw(h, release.constData(), nullptr)) {
        // The inner part cannot be undone alone: the whole transaction goes.
        endOpenTransaction(m_file);
        return;
    }
    savepointDepth()[name] = depth;
}

void endOpenTransaction(File f)
{
    const QString name = connectionName(effectiveFile(f));
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase database = QSqlDatabase::database(name, false);
    savepointDepth()[name] = 0;
    sqlite3 *h = handleOf(database);
    if (!h || sqlite3_get_autocommit(h))
        return;
    execRaw(h, "ROLLBACK", nullptr);
    if (!sqlite3_get_autocommit(h)) {
        // Closing the connection ends what ROLLBACK could not; it reopens
        // on its next use.
        releaseInUse(database.databaseName());
        forgetAsideHandle(name);
        database.close();
    }
}

ReadTransaction::ReadTransaction(File f) : m_file(f)
{
    QSqlDatabase database = statementConnection(f, &m_error);
    sqlite3 *h = handleOf(database);
    if (!h) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("THE DATABASE IS NOT OPEN");
        return;
    }
    m_ok = true;
    // A transaction open already reads one state: it holds.
    if (!sqlite3_get_autocommit(h))
        return;
    // The read begins with the first statement after it; a save made inside
    // it would be a savepoint of it.
    if (!execRaw(h, "BEGIN", &m_error)) {
        m_ok = false;
        return;
    }
    savepointDepth()[database.connectionName()] = 1;
    m_begun = true;
}

ReadTransaction::~ReadTransaction() { end(); }

void ReadTransaction::end()
{
    if (!m_begun)
        return;
    m_begun = false;
    const QString name = connectionName(effectiveFile(m_file));
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase database = QSqlDatabase::database(name, false);
    sqlite3 *h = handleOf(database);
    savepointDepth()[name] = 0;
    // Nothing was written: its end lets go of the state it read.
    if (h && !sqlite3_get_autocommit(h) && !execRaw(h, "COMMIT", nullptr))
        endOpenTransaction(m_file);
}

Aside::Aside() : d(std::make_unique<AsideState>()) { d->busyWaitMs = busyWait(); }

Aside::~Aside() = default;

bool Aside::stop()
{
    int running = AsideState::Running;
    if (!d->phase.compare_exchange_strong(running, AsideState::Stopped))
        return running == AsideState::Stopped;
    std::lock_guard lock(d->mutex);
    for (sqlite3 *h : std::as_const(d->handles))
        sqlite3_interrupt(h);
    return true;
}

bool Aside::stopped() const { return d->phase == AsideState::Stopped; }
bool Aside::heldByAnotherCounter() const
{
    const qint64 at = d->heldAt;
    return at >= 0 && steadyMs() - at < 200;
}
bool Aside::committing() const { return d->phase == AsideState::Committing; }

Aside::Within::Within(Aside &aside) : m_aside(aside)
{
    t_aside = aside.d.get();
    asideBusyWait() = aside.d->busyWaitMs;
}

Aside::Within::~Within()
{
    // What the work left open is rolled back as its connections close.
    closeAll();
    t_aside = nullptr;
    asideBusyWait() = -1;
}

bool inTransaction(File f)
{
    const QString name = connectionName(effectiveFile(f));
    if (!QSqlDatabase::contains(name))
        return false;
    QSqlDatabase database = QSqlDatabase::database(name, false);
    sqlite3 *h = handleOf(database);
    return h && !sqlite3_get_autocommit(h);
}

} // namespace db
