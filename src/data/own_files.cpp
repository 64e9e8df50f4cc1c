/*
 * Reaches a file by its last name without following a symbolic link there, and words the message
 * that refuses such a link.
 */
#include "data/own_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

namespace db {

bool isLink(const QString &path)
{
    struct stat st {};
    // lstat looks at the link itself. A missing or unreadable path gives false.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

int openOwnFile(const QString &path, int flags, mode_t mode)
{
    // O_NOFOLLOW makes open fail at a link in the last name. O_CLOEXEC keeps the descriptor from
    // child processes.
    return ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

QString linkRefusedText(const QString &link, const QString &what, const QString &then)
{
    // The target is empty when it cannot be read; the message then shows "?".
    const QString target = QFileInfo(link).symLinkTarget();
    return QStringLiteral("THE FILE %1 IS A SYMBOLIC LINK (TO %2) WHERE THE PROGRAM KEEPS %3: IT IS NOT FOLLOWED AND "
                          "NOTHING IS WRITTEN THROUGH IT. REMOVE THE LINK %1, THEN %4")
        .arg(QDir::toNativeSeparators(link), target.isEmpty() ? QStringLiteral("?") : QDir::toNativeSeparators(target),
             what, then);
}

} // namespace db
