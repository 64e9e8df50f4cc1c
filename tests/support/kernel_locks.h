#pragma once
// What the kernel says of this process and a database file: the locks it
// holds on it (/proc/locks, by the file's inode), and the descriptors it has
// open on files put away meanwhile (/proc/self/fd).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

// Whether this process holds a lock on `path` (the kernel's list of locks).
inline bool lockedHere(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    QFile locks("/proc/locks");
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QString pid = QString::number(::getpid());
    const QString inode = ":" + QString::number(st.st_ino);
    for (const QString &line : QString::fromLatin1(locks.readAll()).split('\n')) {
        const QStringList f = line.split(' ', Qt::SkipEmptyParts);
        if (f.size() >= 6 && !line.contains("->") && f[4] == pid && f[5].endsWith(inode))
            return true;
    }
    return false;
}

// The files whose names start with `path` (the file, its -wal, -shm and
// journal) this process still has open although they were removed.
inline QStringList removedFilesOpen(const QString &path)
{
    QStringList removed;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        char link[4096] = {};
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), link, sizeof link - 1);
        const QString target = n > 0 ? QFile::decodeName(QByteArray(link, int(n))) : QString();
        if (target.startsWith(path) && target.endsWith(QLatin1String(" (deleted)")))
            removed << target;
    }
    return removed;
}
