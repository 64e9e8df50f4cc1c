#pragma once
// The files the program makes, rewrites, locks or gives rights to beside the
// data file and in the application folder (its in-use mark, its note of the
// copies under way, the copies, the log's files): reached by their own name
// only, never through a symbolic link another user left at that name.
#include <QString>

#include <sys/types.h>

namespace db {

// True when a symbolic link stands at `path` (its last name; a link in the
// folders above is the laboratory's own and is followed).
bool isLink(const QString &path);

// open(2) of such a file, never through a link at its name: -1 with errno
// set, ELOOP for a link.
int openOwnFile(const QString &path, int flags, mode_t mode = 0666);

// The refusal of a link found at `link`, where the program keeps `what`
// ("ITS NOTE OF THE COPIES UNDER WAY"); `then` is what the operator does
// once it is removed ("START AGAIN").
QString linkRefusedText(const QString &link, const QString &what, const QString &then);

} // namespace db
