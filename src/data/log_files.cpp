#include "data/log_files.h"

#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

QByteArray local(const QString &path) { return QFile::encodeName(path); }

bool mayWrite(const QString &path) { return ::access(local(path).constData(), R_OK | W_OK) == 0; }

bool folderTakesFiles(const QString &folder) { return ::access(local(folder).constData(), W_OK | X_OK) == 0; }

} // namespace

QStringList logFiles(const QString &path) { return {path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}; }

void giveLogTheRightsOfItsFile(const QString &path)
{
    struct stat data {};
    if (::stat(local(path).constData(), &data) != 0)
        return;
    for (const QString &file : logFiles(path)) {
        const QByteArray name = local(file);
        struct stat log {};
        if (::lstat(name.constData(), &log) != 0 || !S_ISREG(log.st_mode))
            continue;
        // The group first: a change of group may clear other bits. A group
        // the user is not in, or a file of another user, stays as it is.
        if (log.st_gid != data.st_gid && ::chown(name.constData(), uid_t(-1), data.st_gid) == 0)
            ::lstat(name.constData(), &log);
        if ((log.st_mode & 0777) != (data.st_mode & 0777))
            ::chmod(name.constData(), data.st_mode & 0777);
    }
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
