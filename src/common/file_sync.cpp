#include "common/file_sync.h"

#include "data/own_files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool syncPath(const QString &path, int flags, int *err)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) {
        if (err)
            *err = errno;
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    const int why = errno;
    ::close(fd);
    if (!synced && err)
        *err = why;
    return synced;
}

} // namespace

// A file the program wrote: a link put at its name is not followed (ELOOP).
bool syncToDisk(const QString &path, int *err) { return syncPath(path, O_RDONLY | O_NOFOLLOW, err); }

bool syncFolderToDisk(const QString &folder, int *err)
{
    return syncPath(folder, O_RDONLY | O_DIRECTORY, err);
}

bool renameToStay(const QString &from, const QString &to, int *err)
{
    if (!syncToDisk(from, err))
        return false;
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (err)
            *err = errno;
        return false;
    }
    // A folder whose file system takes no flush of its entries is not a fault
    // of the file, which has its name now; a disk that failed it is.
    int why = 0;
    if (!syncFolderToDisk(QFileInfo(to).absolutePath(), &why) && why == EIO) {
        if (err)
            *err = why;
        return false;
    }
    return true;
}

bool takeRightsOf(const QString &path, const QString &like, int *err)
{
    struct stat source {};
    if (::stat(QFile::encodeName(like).constData(), &source) != 0) {
        if (err)
            *err = errno;
        return false;
    }
    // The rights go to the file at the name, never through a link there.
    const int fd = db::openOwnFile(path, O_RDONLY);
    if (fd < 0) {
        if (err)
            *err = errno;
        return false;
    }
    // The group first: a change of group may clear the set-group bit.
    struct stat now {};
    if (::fstat(fd, &now) == 0 && now.st_gid != source.st_gid && ::fchown(fd, uid_t(-1), source.st_gid) != 0) {
        // EPERM: a group the user is not in; the copy keeps the user's.
    }
    const bool set = ::fchmod(fd, source.st_mode & 07777) == 0;
    const int why = errno;
    ::close(fd);
    if (!set && err)
        *err = why;
    return set;
}

bool markedAsUnderWay(const QString &path)
{
    // A link is not followed: what it leads to is not locked, and it is left alone.
    const int fd = db::openOwnFile(path, O_RDONLY);
    if (fd < 0)
        return errno != ENOENT;   // one that cannot be looked at is left alone
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return !free;
}

UnderWayMark::UnderWayMark(const QString &path)
{
    m_fd = db::openOwnFile(path, O_RDWR | O_CREAT);
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

UnderWayMark::~UnderWayMark()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
