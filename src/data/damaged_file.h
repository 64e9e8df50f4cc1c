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

// What a statement that meets damage in the file at `path` (a save, a read
// under way) is told as: DAMAGED_TEXT, unless the program has set words
// that name the backup to put back.
QString damageMet(const QString &path);
void setDamageMet(std::function<QString(const QString &path)> words);

} // namespace db
