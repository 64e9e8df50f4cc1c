#pragma once
// A database file found damaged: what an open or a read met in the file
// itself (not a lock or a right), which no later read mends.
#include "data/db.h"

#include <functional>

namespace db {

// What a read that met damage is told as (a statement's fault text).
inline const QString DAMAGED_TEXT =
    QStringLiteral("THE DATA FILE IS DAMAGED: CLOSE THE PROGRAM AND PUT THE LAST BACKUP IN ITS PLACE");

// Whether an open or a read of the file met damage since the connections
// were last closed.
bool foundDamaged(File f);

// Which of the program's files the file at `path` is: the data (the
// application or data database), the print database or the older catalogue.
enum class FileRole { Data, Print, OlderCatalogue };
FileRole roleOf(const QString &path);
// The file as the operator knows it: "THE DATA FILE", "THE PRINT DATABASE",
// "THE OLDER CATALOGUE".
QString captionOf(FileRole role);

// What a statement that meets damage in the file at `path` (a save, a read
// under way) is told as. The data file: DAMAGED_TEXT, unless the program has
// set words that name the backup to put back. The print database and the
// older catalogue, which no backup holds: the file, and how another is put
// in its place.
QString damageMet(const QString &path);
void setDamageMet(std::function<QString(const QString &path)> words);

// The step that takes the damaged file `name` out of `folder` (no full
// stop): with it each file SQLite keeps beside it (its journal, its log and
// the log's index), which are of the same data.
QString moveDamagedFileStep(const QString &name, const QString &folder);

// The print database or the older catalogue at `path` damaged: `what` (what
// came of it), what the file holds and how another is put in its place.
QString damagedSpareFileText(const QString &path, FileRole role, const QString &what);

} // namespace db
