#pragma once
// A small disk of its own for a test: a tmpfs mounted on a fresh folder
// (which needs the right to mount: root in CI). mounted() is false where it
// cannot be had; the test then takes another way or is skipped.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

class SmallDisk {
public:
    // `fileEntries`, when given, is how many files and folders it holds at most.
    explicit SmallDisk(int megabytes, int fileEntries = 0)
    {
        m_options = QByteArray("size=") + QByteArray::number(megabytes) + "m";
        if (fileEntries > 0)
            m_options += ",nr_inodes=" + QByteArray::number(fileEntries);
        m_mounted = m_dir.isValid()
                    && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, m_options.constData())
                           == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

    // From now on nothing on it can be written (nothing may be open for writing).
    bool makeReadOnly()
    {
        return ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                       m_options.constData())
               == 0;
    }
    // Fills it with a file of its own until only `leftBytes` are free.
    bool fillLeaving(qint64 leftBytes)
    {
        struct statvfs st {};
        if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &st) != 0)
            return false;
        const qint64 free = qint64(st.f_bavail) * qint64(st.f_frsize);
        QFile filler(QDir(m_dir.path()).filePath("filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(64 * 1024, '\0');
        for (qint64 left = free - leftBytes; left > 0; left -= block.size()) {
            if (filler.write(block.constData(), std::min<qint64>(left, block.size())) < 0)
                return false;
        }
        return filler.flush();
    }

    // Takes every file entry left with empty files of its own, so that no
    // new file can be made although bytes are free.
    bool useUpFileEntries()
    {
        for (int i = 0;; ++i) {
            const QByteArray name = QFile::encodeName(QDir(m_dir.path()).filePath(QStringLiteral("entry-%1").arg(i)));
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0)
                return errno == ENOSPC;
            ::close(fd);
        }
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_options;
    bool m_mounted = false;
};
