#include "data/data_place.h"
#include "data/damaged_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <sqlite3.h>

#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace db {

namespace {

std::function<QString(const QString &)> &mountTypeProbe()
{
    static std::function<QString(const QString &)> probe;
    return probe;
}

Mark markFrom(qint64 value)
{
    if (value == SHARED_OVER_NETWORK_MARK)
        return Mark::Shared;
    if (value == LOCAL_ONLY_MARK)
        return Mark::Local;
    return Mark::None;
}

} // namespace

Mount mountKind(const QString &type)
{
    const QString t = type.trimmed().toLower();
    // sshfs passes no locks: a write made through it is not stopped by a
    // lock taken on the computer that holds the file. Nor does a FUSE mount
    // whose file system keeps no locks of its own (a share the desktop
    // opened, a mount of a cloud store): the kernel keeps them for this
    // computer only. "fuseblk" is a local disk's (NTFS); the cluster file
    // systems below pass their locks.
    static const QStringList lockingFuse{QStringLiteral("fuse.glusterfs"), QStringLiteral("fuse.ceph-fuse"),
                                         QStringLiteral("fuse.ceph")};
    if (t == QLatin1String("sshfs") || t == QLatin1String("fuse")
        || (t.startsWith(QLatin1String("fuse.")) && !lockingFuse.contains(t)))
        return Mount::Lockless;
    static const QStringList network{QStringLiteral("nfs"),   QStringLiteral("nfs4"),      QStringLiteral("cifs"),
                                     QStringLiteral("smb"),   QStringLiteral("smbfs"),     QStringLiteral("smb2"),
                                     QStringLiteral("smb3"),  QStringLiteral("ncpfs"),     QStringLiteral("9p"),
                                     QStringLiteral("afs"),   QStringLiteral("coda"),      QStringLiteral("ceph"),
                                     QStringLiteral("glusterfs"), QStringLiteral("lustre"), QStringLiteral("davfs")};
    if (network.contains(t) || lockingFuse.contains(t))
        return Mount::Network;
    return Mount::Local;
}

QString mountTypeOf(const QString &mountinfo, unsigned major, unsigned minor)
{
    // "36 35 98:0 /root /mount/point options [tags] - type source options":
    // spaces within a field are written \040, so fields split on spaces. A
    // later line is mounted over an earlier one; every mount of one device
    // is of one file system.
    const QString device = QStringLiteral("%1:%2").arg(major).arg(minor);
    QString type;
    for (const QString &line : mountinfo.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const qsizetype dash = fields.indexOf(QStringLiteral("-"), 6);
        if (fields.size() < 3 || fields.at(2) != device || dash < 0 || dash + 1 >= fields.size())
            continue;
        type = fields.at(dash + 1);
    }
    return type;
}

namespace {

// The type of the file system the file (or the nearest folder above it that
// exists) lies on, links followed: the file's own device's, whatever else
// is mounted at the same point (an automounter's trigger under a share).
QString fileSystemTypeOf(const QString &path)
{
    QString at = path;
    struct stat st {};
    while (::stat(QFile::encodeName(at).constData(), &st) != 0) {
        const QString up = QFileInfo(at).absolutePath();
        if (up == at)
            return {};
        at = up;
    }
    QFile list(QStringLiteral("/proc/self/mountinfo"));
    if (list.open(QIODevice::ReadOnly)) {
        const QString type = mountTypeOf(QString::fromUtf8(list.readAll()), major(st.st_dev), minor(st.st_dev));
        if (!type.isEmpty())
            return type;
    }
    // A device the mount list does not show (a btrfs subvolume, a file of an
    // overlay): the file system's own kind.
    struct statfs fs {};
    if (::statfs(QFile::encodeName(at).constData(), &fs) != 0)
        return {};
    switch (quint32(fs.f_type)) {
    case 0x6969: return QStringLiteral("nfs");
    case 0xFF534D42: return QStringLiteral("cifs");
    case 0xFE534D42: return QStringLiteral("smb3");
    case 0x517B: return QStringLiteral("smb");
    case 0x01021997: return QStringLiteral("9p");
    case 0x00C36400: return QStringLiteral("ceph");
    case 0x65735546: return QStringLiteral("fuse");
    default: return {};
    }
}

} // namespace

Mount placeOf(const QString &path)
{
    const QFileInfo fi(path);
    QString target = fi.canonicalFilePath();
    if (target.isEmpty())
        target = fi.absoluteFilePath();
    if (const auto &probe = mountTypeProbe())
        return mountKind(probe(QFileInfo(target).isDir() ? target : QFileInfo(target).absolutePath()));
    return mountKind(fileSystemTypeOf(target));
}

void setMountTypeProbe(std::function<QString(const QString &folder)> probe) { mountTypeProbe() = std::move(probe); }

bool isTheOpenedFile(sqlite3 *h, const QString &path)
{
    if (!h)
        return true;
    // SQLite's own look: the name it opened still leads to its open file.
    int moved = 0;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
        return false;
    // And the name the program opens by still leads to that name's file (a
    // link set to another file since).
    const char *opened = sqlite3_db_filename(h, "main");
    if (!opened || !*opened)
        return true;
    struct stat atName {}, atOpened {};
    if (::stat(QFile::encodeName(path).constData(), &atName) != 0 || ::stat(opened, &atOpened) != 0)
        return false;
    return atName.st_dev == atOpened.st_dev && atName.st_ino == atOpened.st_ino;
}

QString replacedFileText(const QString &path)
{
    return QStringLiteral("%1 %2 WAS REPLACED OR MOVED SINCE THE PROGRAM OPENED IT: NOTHING IS SAVED. CLOSE THE "
                          "PROGRAM AND START IT AGAIN")
        .arg(captionOf(roleOf(path)), QDir::toNativeSeparators(path));
}

QString locklessShareText(const QString &path)
{
    return QStringLiteral("THE DATA FILE %1 LIES ON A SHARE THAT PASSES NO FILE LOCKS BETWEEN COMPUTERS (SSHFS, OR "
                          "ANOTHER FUSE MOUNT SUCH AS A SHARE THE DESKTOP OPENED): "
                          "TWO COUNTERS WOULD WRITE OVER EACH OTHER'S BILLS, SO IT IS NOT OPENED AND NOTHING IS "
                          "CHANGED. SHARE ITS FOLDER FROM THE COMPUTER THAT HOLDS IT OVER SAMBA (SMB) OR NFS "
                          "INSTEAD, THEN START AGAIN")
        .arg(QDir::toNativeSeparators(path));
}

int markValue(Mark mark)
{
    switch (mark) {
    case Mark::Shared: return SHARED_OVER_NETWORK_MARK;
    case Mark::Local: return LOCAL_ONLY_MARK;
    case Mark::None: break;
    }
    return 0;
}

Mark markOf(QSqlDatabase &database)
{
    QSqlQuery q(database);
    return q.exec(QStringLiteral("PRAGMA application_id")) && q.next() ? markFrom(q.value(0).toLongLong())
                                                                       : Mark::None;
}

bool readFileHead(const QString &path, unsigned char *head, int size)
{
    // Read through SQLite's own file layer: any other close of the file
    // would drop every lock this process holds on it, those of its open
    // connections too (locks go with any close of the file), and another
    // counter could then take the log from under them.
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    if (!vfs || !QFileInfo(path).isFile())
        return false;
    // The file itself (SQLite's layer opens no link; its connections follow
    // links to the file).
    const QByteArray local = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    sqlite3_filename name = sqlite3_create_filename(local.constData(), "", "", 0, nullptr);
    if (!name)
        return false;
    std::vector<char> space(size_t(vfs->szOsFile), 0);
    auto *file = reinterpret_cast<sqlite3_file *>(space.data());
    int flags = 0;
    bool read = false;
    if (vfs->xOpen(vfs, name, file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) == SQLITE_OK)
        read = file->pMethods->xRead(file, head, size, 0) == SQLITE_OK;
    if (file->pMethods)
        file->pMethods->xClose(file);
    sqlite3_free_filename(name);
    return read && memcmp(head, "SQLite format 3", 16) == 0;
}

Mark markOnDisk(const QString &path)
{
    unsigned char head[72] = {};
    if (!readFileHead(path, head, int(sizeof head)))
        return Mark::None;
    // The application_id: four bytes at offset 68, big-endian.
    const quint32 id = (quint32(head[68]) << 24) | (quint32(head[69]) << 16) | (quint32(head[70]) << 8) | head[71];
    return markFrom(qint32(id));
}

bool writeMark(const QString &path, Mark mark, QString *error)
{
    const QString name = QStringLiteral("vl_mark@%1").arg(quintptr(QThread::currentThreadId()));
    bool done = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", name);
        database.setDatabaseName(path);
        if (database.open()) {
            QSqlQuery q(database);
            done = q.exec(QStringLiteral("PRAGMA application_id=%1").arg(markValue(mark)));
            if (!done && error)
                *error = q.lastError().text();
            q.finish();
            database.close();
        } else if (error) {
            *error = database.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

} // namespace db
