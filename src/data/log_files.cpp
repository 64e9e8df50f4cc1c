#include "data/log_files.h"

#include "data/own_files.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

QByteArray local(const QString &path) { return QFile::encodeName(path); }

bool mayWrite(const QString &path) { return ::access(local(path).constData(), R_OK | W_OK) == 0; }

bool folderTakesFiles(const QString &folder) { return ::access(local(folder).constData(), W_OK | X_OK) == 0; }

std::function<void(const QString &)> &checkedHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

} // namespace

void setLogFileCheckedHook(std::function<void(const QString &)> hook) { checkedHook() = std::move(hook); }

QStringList logFiles(const QString &path) { return {path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}; }

void giveLogTheRightsOfItsFile(const QString &path)
{
    struct stat data {};
    if (::stat(local(path).constData(), &data) != 0)
        return;
    for (const QString &file : logFiles(path)) {
        // A descriptor that only names the file (its close drops none of the
        // locks SQLite holds on it), of the file at the name itself: a link
        // there, or one put there once it is checked, is not followed.
        const int fd = openOwnFile(file, O_PATH);
        if (fd < 0)
            continue;
        struct stat log {};
        if (::fstat(fd, &log) == 0 && S_ISREG(log.st_mode)) {
            if (checkedHook())
                checkedHook()(file);
            // The group first: a change of group may clear other bits. A
            // group the user is not in, or a file of another user, stays as
            // it is.
            if (log.st_gid != data.st_gid && ::fchownat(fd, "", uid_t(-1), data.st_gid, AT_EMPTY_PATH) == 0)
                ::fstat(fd, &log);
            // The mode through the descriptor's own name (no fchmod of a
            // descriptor that only names a file).
            if ((log.st_mode & 0777) != (data.st_mode & 0777))
                ::chmod(("/proc/self/fd/" + QByteArray::number(fd)).constData(), data.st_mode & 0777);
        }
        ::close(fd);
    }
}

QString linkAtLogFile(const QString &path)
{
    for (const QString &file : logFiles(path)) {
        if (isLink(file))
            return file;
    }
    return {};
}

QStringList filesBeside(const QString &path) { return QStringList{path + QStringLiteral("-journal")} + logFiles(path); }

QString linkBesideDatabase(const QString &path)
{
    for (const QString &file : filesBeside(path)) {
        if (isLink(file))
            return file;
    }
    return {};
}

QString whatASaveCannotWrite(const QString &path, bool inLog, bool fileRefuses)
{
    const QString folder = QFileInfo(path).absolutePath();
    const bool folderTakes = folderTakesFiles(folder);
    if (fileRefuses)
        return folderTakes ? path : folder;
    if (!inLog)
        return folderTakes ? QString() : folder;
    for (const QString &file : logFiles(path)) {
        if (QFileInfo::exists(file) ? !mayWrite(file) : !folderTakes)
            return QFileInfo::exists(file) ? file : folder;
    }
    return {};
}

QString ownerOf(const QString &path)
{
    struct stat st {};
    if (::stat(local(path).constData(), &st) != 0)
        return {};
    const passwd *user = ::getpwuid(st.st_uid);
    return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(st.st_uid);
}

} // namespace db
