#pragma once
// The files of a data file's write-ahead log (-wal, -shm): shared by every
// operator who may write the data file, and looked at only by path or
// through a descriptor that only names the file (O_PATH): any other
// descriptor of them opened and closed here would drop the locks SQLite
// holds on them for the program's connections.
#include <QString>
#include <QStringList>

#include <functional>

namespace db {

// The log's files beside the data file at `path`: its -wal and -shm.
QStringList logFiles(const QString &path);

// Gives the log's files of the data file at `path` the data file's group and
// permission bits, so that whoever may write the file may write its log.
// SQLite gives a log file it makes the data file's permissions but the
// maker's group; files an older version left are set here too. Done
// through a descriptor of the file at the name, never through a link there;
// a file this user may not change is left as it is.
void giveLogTheRightsOfItsFile(const QString &path);

// Tests: `hook` runs with each log file's path once giveLogTheRightsOfItsFile
// has checked the file and before it sets its rights (empty: none).
void setLogFileCheckedHook(std::function<void(const QString &)> hook);

// The first of the log's files of the data file at `path` where a symbolic
// link stands (SQLite opens none through a link), empty when none does.
QString linkAtLogFile(const QString &path);

// The files SQLite keeps beside the database at `path`: its journal, -wal
// and -shm.
QStringList filesBeside(const QString &path);
// The first of them where a symbolic link stands (SQLite opens none through
// a link: a read that finds a journal there, or a save that makes one,
// fails), empty when none does.
QString linkBesideDatabase(const QString &path);

// The refusal of such a link beside the database at `path` (a link at its
// name followed), naming the link and what SQLite keeps there, with `then`,
// what the operator does once it is removed. Empty when none stands.
QString linkBesideText(const QString &path, const QString &then);

// The first thing a save on the data file at `path` needs and this user may
// not write, empty when there is none: the data file; in the write-ahead log
// its -wal and -shm (writable when there, else the folder must take them);
// in the rollback journal the folder, which takes the journal of each save.
// The folder is named (its path) when it refuses what a save needs, or when
// the data file refuses as well.
QString whatASaveCannotWrite(const QString &path, bool inLog, bool fileRefuses);

// The name of the user who owns the file at `path` (his number when the
// system knows no name for it); empty when it cannot be looked at.
QString ownerOf(const QString &path);

} // namespace db
