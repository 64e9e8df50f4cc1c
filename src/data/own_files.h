#pragma once
// The files the program makes, rewrites, locks or gives rights to beside its
// databases and in the application folder, each reached by its own name
// only, never through a symbolic link another user left at that name. Each
// follows one of three rules:
//
//   opened here with openOwnFile (O_NOFOLLOW): a link is refused and named
//     - the in-use mark beside each database (FileInUse)
//     - the note of the copies under way (.varnolab-copies)
//     - a copy's under-way mark, a workbook's part-written name and its
//       under-way mark (UnderWayMark), the rights a copy takes
//     - the log's -wal and -shm, given their rights through O_PATH
//   opened by SQLite, which opens no journal or log through a link
//     - each database's -journal, -wal and -shm: a link there is named by
//       linkBesideText (log_files.h) at the start and at a save
//     - a backup's or restore's copy (SQLITE_OPEN_NOFOLLOW)
//   looked at for a link before it is opened
//     - the print database, which Qt's driver would open through a link
//       (db::conn refuses it; the data file may be a link, the laboratory's)
//     - a workbook's part-written name, before the writer opens it
// No preview or PDF is written beside the databases: a print job's PDF is
// made in a temporary folder of its own (QTemporaryDir, the user's only),
// and a preview is drawn on the screen.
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
