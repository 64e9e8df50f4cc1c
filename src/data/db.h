#pragma once
// The program's database files and their shared connections.
//
//   App   - VARNODB.db in the application folder
//   Data  - the file named by D_DATA_FL (the application database when empty
//           or when it names the same file)
//   Print - the file named by D_PRINT_FL of this counter's own RPTSS row (the
//           data file's when this counter's is blank)
//   Old   - the older catalogue VARNODBF.db in the application folder
//
// Every statement is prepared with bound values. A file that cannot be opened
// is reported through the error text; nothing here ends the program.
#include "data/data_place.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QDate>
#include <QTime>
#include <functional>
#include <memory>
#include <vector>

namespace db {

enum class File { App, Data, Print, Old };

void setAppFolder(const QString &folder);
QString appFolder();
QString appDatabasePath();
QString oldCatalogPath();

// Where Data and Print point. Changing them reopens on next use.
void setDataPath(const QString &path);
void setPrintPath(const QString &path);
QString dataPath();
QString printPath();
// Whether Data is the application database itself (one application folder).
bool dataIsAppDatabase();

// The shared connection of a file, opened on first use (or reopened when its
// path changed). Returns an invalid/closed database when it cannot be opened;
// `error` then says why.
QSqlDatabase conn(File f, QString *error = nullptr);
bool isOpen(File f);
void closeAll();

// The message for a read of that file that failed: names the file and the fault.
QString unreadableFile(File f, const QString &fault);
// Whether the file opens, is whole and reads: its schema and every row of
// `tables`. `error` names the file and the fault.
bool checkReadable(File f, const QStringList &tables, QString *error = nullptr);

// This counter's print database as set: D_PRINT_FL of the application
// database's RPTSS row (the counter's own, written by its settings screen),
// or of the data file's row when the counter's own is blank (`fellBack`).
// Blank with `error` set when neither could be read.
QString printDatabaseSetting(QString *error = nullptr, bool *fellBack = nullptr);
// Points Print at printDatabaseSetting(). Returns false (with a message in
// error) when none is configured.
bool usePrintDatabaseFromSettings(QString *error = nullptr);

// Runs a statement with bound values (positional '?' or named ':x').
// On failure returns a query whose isActive() is false; `error` gets the text.
QSqlQuery run(File f, const QString &sql, const QVariantList &binds, QString *error);
QSqlQuery run(File f, const QString &sql, const QVariantList &binds, std::nullptr_t) = delete;
bool exec(File f, const QString &sql, const QVariantList &binds = {}, QString *error = nullptr);
// First column of the first row, or an invalid QVariant. A read takes its
// error: an invalid value or no rows with `error` set is no answer, never
// "not there" (a read held up, stopped by CANCEL, or failed by the file).
[[nodiscard]] QVariant scalar(File f, const QString &sql, const QVariantList &binds, QString *error);
QVariant scalar(File f, const QString &sql, const QVariantList &binds, std::nullptr_t) = delete;

using Row = std::vector<QVariant>;
[[nodiscard]] std::vector<Row> rows(File f, const QString &sql, const QVariantList &binds, QString *error);
std::vector<Row> rows(File f, const QString &sql, const QVariantList &binds, std::nullptr_t) = delete;

// What a look-up answered: a row found, none, or no answer (the read failed:
// held up by another counter, stopped by CANCEL, a right or the disk), with
// `error` saying why. An act that meets Unread ends there: nothing taken into
// a box, nothing stored, one message.
enum class Answer { Found, None, Unread };
template <typename T>
struct [[nodiscard]] Lookup {
    Answer answer = Answer::None;
    T value{};
    QString error;
    bool found() const { return answer == Answer::Found; }
    bool none() const { return answer == Answer::None; }
    bool unread() const { return answer == Answer::Unread; }
    const T *operator->() const { return &value; }
    static Lookup unreadFor(const QString &why) { return {Answer::Unread, T{}, why}; }
};
// What a look-up that did not answer is told: the wait's own words when
// another counter held it up (its end, or CANCEL), else the file and its fault.
QString unreadText(File f, const QString &error);
// The first row of the statement, none, or unread (`error` names the file
// and the fault).
Lookup<Row> firstRow(File f, const QString &sql, const QVariantList &binds);
// The first column of the first row.
Lookup<QVariant> firstValue(File f, const QString &sql, const QVariantList &binds);

// Text of a value read from the database: Null gives the empty text.
QString text(const QVariant &v);
// Number of a value: Null or non-number gives 0.
double number(const QVariant &v);

// Dates are stored as ISO text; screens show dd/MM/yyyy.
QString isoDate(const QDate &d);
QDate fromIsoDate(const QString &s);
QString isoTime(const QTime &t);
QString showDate(const QDate &d);   // dd/MM/yyyy

// The version of the tables this program keeps, recorded in each file it
// makes or brings up to date (the file's user_version), in the same
// transaction as the tables. A file whose tables are of a newer version is
// opened for reading only: every save into it is refused with
// newerTablesText, and nothing of it is changed.
inline constexpr int TABLES_VERSION = 1;
// What a counter is told of a file a newer program brought up to `version`.
QString newerTablesText(const QString &path, int version);
// What the operator is told once the tables of a file of an earlier version
// were brought up to this program's.
QString upgradedTablesText(const QString &path);
// The refusal of a save into the file's newer tables; empty when it may be written.
QString newerTablesRefusal(File f);
// What the opens of this run found of the tables' version (one brought up,
// or one newer), once: empty after it was taken.
QString takeVersionNotice();

// Creates every table of the schema in the given connection (idempotent).
bool createSchema(QSqlDatabase database, QString *error = nullptr);
// The text of the schema (all areas).
QString schemaText();
// The print database's own tables (its SALES differs from the data SALES).
bool createPrintSchema(QSqlDatabase database, QString *error = nullptr);
QString printSchemaText();

// What the operator is told when another counter holds the data longer than
// the wait: never the driver's text.
inline const QString BUSY_TEXT =
    QStringLiteral("ANOTHER COUNTER IS BUSY WITH THE DATA: NOTHING IS CHANGED. PLEASE TRY AGAIN IN A MOMENT");
// What the notice says while a statement (or work aside) waits for another
// counter's lock.
inline const QString HELD_BY_ANOTHER_COUNTER = QStringLiteral("ANOTHER COUNTER IS USING THE DATA: WAITING FOR IT");
// A statement of the window's thread whose wait for another counter the
// operator stopped by CANCEL: a save, and a read.
inline const QString WAIT_STOPPED_TEXT =
    QStringLiteral("THE WAIT FOR ANOTHER COUNTER USING THE DATA WAS CANCELLED: NOTHING IS SAVED");
inline const QString READ_WAIT_STOPPED_TEXT =
    QStringLiteral("THE WAIT FOR ANOTHER COUNTER USING THE DATA WAS CANCELLED: NOTHING IS READ AND NOTHING IS CHANGED");
// Held up by another counter: the wait ran out or was stopped.
bool isBusy(const QString &error);
// A look-up of an act that saves (words, a number, a check) held up by
// another counter ends the act: its end in a save's words (stopped: nothing
// is saved); empty when `error` is no such hold.
QString saveHeldUp(const QString &error);
// A save SQLite ended by itself part way (a full disk rolls it back): what
// would follow is refused.
inline const QString INTERRUPTED_TEXT = QStringLiteral("THE SAVE WAS INTERRUPTED: NOTHING IS SAVED");
inline const QString FULL_TEXT =
    QStringLiteral("THE DISK OF THE DATA IS FULL: NOTHING IS CHANGED. FREE SOME SPACE ON IT AND TRY AGAIN");
inline const QString READ_ONLY_TEXT =
    QStringLiteral("THE DATA CANNOT BE WRITTEN (ITS FILE OR FOLDER IS READ-ONLY): NOTHING IS CHANGED");
// A driver error in the operator's words where it has them (busy, full disk,
// read-only); `code` is SQLite's (extended) result code.
QString errorText(const QSqlError &e);
QString errorText(int code, const QString &text);

// The file's connection for one more statement: refused (invalid, `error`
// set) when it cannot be opened or when a transaction begun here was ended
// by SQLite under the program. Every statement and read goes through it.
QSqlDatabase statementConnection(File f, QString *error = nullptr);

// Empty when the file and its folder can be written; else what the operator
// is told ("THE DATA FOLDER ... CANNOT BE WRITTEN: ...").
QString writeProblem(File f);

// How long a statement waits for another counter's lock before it gives up.
// Long enough for the longest read the program makes (a year's register).
// On the window's thread a wait that can pass a second is shown while it
// lasts (db::setWaitShown) and CANCEL there ends it (WAIT_STOPPED_TEXT);
// the window's connections take no other statement meanwhile.
inline constexpr int BUSY_WAIT_MS = 30000;
void setBusyWait(int ms);
int busyWait();

// Whether the window's thread is inside the wait of one of its statements
// for another counter's lock (or of a read tried in short waits): the loop
// turns there so the notice paints and answers. What else runs meanwhile
// leaves the data alone and waits its turn: a timer of a window fires again
// once the wait is over, work put off by `later` runs after it, and a
// message given meanwhile is shown after it; nothing a screen shows is
// dropped for a statement refused there.
bool windowWaiting();
// SQLite's own retries of the log, which this thread's statement waited in,
// were cut short (CANCEL, a stop of work aside, or at the busy wait): the
// locking protocol error it then gives is that wait's end, told as held up.
bool logRetriesCut();
// `work` at the next turn of the window's loop outside such a wait (at the
// loop's next turn when none is under way); not run when `context` (if
// given) is gone by then. Every deferred step of a screen goes through it.
void later(QObject *context, std::function<void()> work);
// How work put off is carried into the act that put it off (set once, by
// the application: the work runs as part of that act).
void setPutOffCarried(std::function<std::function<void()>(std::function<void()>)> carry);

// This program's mark on a database file it has open (a lock on the file
// "<database>-inuse", released when the program ends however it ends).
// Shared marks live side by side; an exclusive one is refused while any other
// mark is held, and while it is held no shared one is given.
class FileInUse {
public:
    explicit FileInUse(const QString &databasePath, bool exclusive = false);
    ~FileInUse();
    FileInUse(const FileInUse &) = delete;
    FileInUse &operator=(const FileInUse &) = delete;
    bool held() const { return m_held; }
    // An exclusive mark becomes a shared one.
    void share();
    // Another mark stood in the way.
    bool refused() const { return m_refused; }
    // The mark's path when a symbolic link stands there: no mark is taken
    // and nothing is made or opened through it.
    QString linkFound() const { return m_link; }

private:
    int m_fd = -1;
    bool m_held = false;
    bool m_refused = false;
    QString m_link;
};
// The refusal of a link found at `link` where the in-use mark of the
// database at `databasePath` goes; `then`: what is done once it is removed.
QString inUseLinkText(const QString &link, const QString &databasePath, const QString &then);

// One unit of work: begun on construction, rolled back on destruction unless
// commit() succeeded. The outermost one takes the write lock at once (other
// counters may still read); inner ones are savepoints. A commit that fails
// rolls the whole transaction back, leaving the connection in autocommit.
class Transaction {
public:
    explicit Transaction(File f);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    bool ok() const { return m_begun; }
    bool commit(QString *error = nullptr);
    void rollback();
    QString error() const { return m_error; }

private:
    File m_file;
    bool m_begun = false;
    bool m_done = false;
    QString m_error;
};

// Work run on a thread of its own while the windows paint reaches the files
// through connections of that thread's own (Qt's connections serve only the
// thread that opened them): db::conn, run, Transaction and the rest open
// them there as the work needs them. An Aside is made on the window's thread
// for one piece of such work; the work's thread stands inside it (Within)
// for as long as it runs, and its connections are closed as it leaves.
struct AsideState;
class Aside {
public:
    // Takes the window's thread's busy wait for the work's connections.
    Aside();
    ~Aside();
    Aside(const Aside &) = delete;
    Aside &operator=(const Aside &) = delete;

    // Stops the work: its statement under way is interrupted and every
    // statement after is refused (STOPPED_TEXT), so a transaction it began
    // is rolled back. Refused (false) once the commit of its transaction
    // began: from then on the work runs to its end.
    bool stop();
    bool stopped() const;
    // The commit of its transaction began.
    bool committing() const;
    // A statement of the work waits now for another counter's lock (the
    // work's wait ends when it is stopped, as its statement does).
    bool heldByAnotherCounter() const;

    // On the work's thread, for the length of the work.
    class Within {
    public:
        explicit Within(Aside &aside);
        ~Within();
        Within(const Within &) = delete;
        Within &operator=(const Within &) = delete;

    private:
        Aside &m_aside;
    };

private:
    std::unique_ptr<AsideState> d;
};

// One state of the data for a long read (a report over a range of days and
// the look-ups it adds in): every statement of the file's connection from
// the first after it is made to its end reads the data as it stood at that
// first statement. Kept in the write-ahead log, another counter's save
// commits meanwhile beside it; under the rollback journal the save waits
// for its end, showing its wait. Inside a transaction already open it adds
// nothing (that one holds). Its end, or its destruction, ends the read.
class ReadTransaction {
public:
    explicit ReadTransaction(File f);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    void end();

private:
    File m_file;
    bool m_ok = false;
    bool m_begun = false;
    QString m_error;
};

// The journal of a data file. On this computer's own disk, marked local, it
// is kept in the write-ahead log (a long read is a snapshot, a save commits
// beside it). A file marked shared, every file opened over a network file
// system, and a file with no mark in the rollback journal keep the rollback
// journal (the log needs the shared memory of one computer, and a program on
// another computer may have an unmarked file open unseen). A file in the log
// is never opened over a network file system; a file on a share that passes
// no locks is not opened at all.
enum class Journal { Log, Rollback };
// Whether the folder (or file) lies on a network file system, links
// followed (NFS, SMB/CIFS, a FUSE mount such as a share opened by the
// desktop).
bool onNetworkShare(const QString &folder);
// For tests: how a folder is told to lie on a network file system (empty:
// by its mount).
void setNetworkShareProbe(std::function<bool(const QString &folder)> probe);
// Whether the file on disk is kept in the write-ahead log (read from its
// header, without opening it).
bool keptInLog(const QString &path);
// Marks the data file as shared over a network (the rollback journal, kept
// so wherever it is opened) or as used on this computer only (the log), and
// turns its journal so. Refused while any program of this computer has it
// open, and for the log when the file lies on a network file system. A
// program of another computer that has it open over a share is not seen.
// `error` says why.
bool setDataJournal(const QString &path, Journal journal, QString *error = nullptr);

// What a statement of work that was stopped is refused with.
inline const QString STOPPED_TEXT = QStringLiteral("STOPPED BY THE OPERATOR: NOTHING IS CHANGED");

// Ends a transaction left open on the file's connection (rolled back, or the
// connection closed when that fails).
void endOpenTransaction(File f);
// Whether the file's connection is inside a transaction.
bool inTransaction(File f);

} // namespace db
