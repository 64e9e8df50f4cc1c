// Where a database file lies (this computer's disk or a network share), and
// the mark inside the data file that says where it may be opened.
#pragma once

#include <QString>

#include <functional>

class QSqlDatabase;
struct sqlite3;

namespace db {

// The kind of file system a file lies on.
enum class Mount {
    Local,      // this computer's own disk
    Network,    // a share whose file locks reach every computer (NFS, SMB/CIFS ...)
    Lockless,   // a share that passes no locks between computers (sshfs, most FUSE mounts)
};
// By the file system's type as the system lists its mounts ("ext4", "nfs4",
// "cifs", "fuse.sshfs" ...).
Mount mountKind(const QString &type);
// Where the file (or folder) itself lies, read from its own device: symbolic
// links on the way are followed, so a link on this disk to a file on a
// share is the share's; of two mounts at one point, the one the file is on.
Mount placeOf(const QString &path);
// The type of the file system of the device major:minor in a mount list as
// /proc/self/mountinfo gives it (empty when no line is of that device).
QString mountTypeOf(const QString &mountinfo, unsigned major, unsigned minor);
// For tests: the type of the file system a folder lies on (empty: read from
// its mount).
void setMountTypeProbe(std::function<QString(const QString &folder)> probe);

// Whether the file at `path` (a link followed) is still the file the
// connection opened: false once it was moved, deleted or another put in its
// place. A save then writes nothing: it would reach no file at that name.
bool isTheOpenedFile(sqlite3 *h, const QString &path);
// Why such a save is refused.
QString replacedFileText(const QString &path);

// Why a data file on a share that passes no locks is not opened.
QString locklessShareText(const QString &path);

// The data file's mark (its application_id). A file a program opened over a
// network share, or made there, is marked shared and keeps the rollback
// journal wherever it is opened; a file marked local is known never to have
// been opened over a share since, and is kept in the write-ahead log on its
// own disk. A file with no mark keeps the journal it has: a program on
// another computer may have it open, and its lock is not seen here.
enum class Mark { None, Shared, Local };
inline constexpr int SHARED_OVER_NETWORK_MARK = 0x564C4E53;
inline constexpr int LOCAL_ONLY_MARK = 0x564C4C43;
int markValue(Mark mark);
// The mark of the connection's file (None when it cannot be read).
Mark markOf(QSqlDatabase &database);
// The mark in the header of the file on disk, read without opening it
// (None when it cannot be read).
Mark markOnDisk(const QString &path);
// The first `size` bytes of a database file, read through SQLite's own file
// layer (no lock of this process on the file is dropped). False when it is
// not a database file or cannot be read.
bool readFileHead(const QString &path, unsigned char *head, int size);
// Writes the mark into a file no program has open (a copy about to be put
// back). `error` says why it failed.
bool writeMark(const QString &path, Mark mark, QString *error = nullptr);

} // namespace db
