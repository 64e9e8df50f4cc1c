/*
 * Works out which of the program's files a path names and builds what the operator is told when
 * that file is found damaged. roleOf compares canonical paths against the application, data, print
 * and older-catalogue paths. damageMet uses that role to choose the message. For the data file it
 * returns the words installed by setDamageMet, or DAMAGED_TEXT when none are set. For the print
 * database and the older catalogue it builds numbered steps that move the file and its SQLite
 * companions aside and put another copy in place.
 */
#include "data/damaged_file.h"

#include <QDir>
#include <QFileInfo>

namespace db {
namespace {

// canonicalFilePath is empty for a file that does not exist, so the cleaned absolute path is used
// instead; a missing file still compares by its name.
QString canonicalFile(const QString &path)
{
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}

// A function-local static shared by setDamageMet and damageMet; it stays empty until setDamageMet
// stores words.
std::function<QString(const QString &)> &damageWordsSet()
{
    static std::function<QString(const QString &)> words;
    return words;
}

} // namespace

FileRole roleOf(const QString &path)
{
    const QString file = canonicalFile(path);
    const auto is = [&file](const QString &other) {
        // A blank setting is never taken to name the file being checked.
        return !other.trimmed().isEmpty() && canonicalFile(other) == file;
    };
    // A print path that names the data file is the data file.
    if (is(appDatabasePath()) || is(dataPath()))
        return FileRole::Data;
    if (is(printPath()))
        return FileRole::Print;
    if (is(oldCatalogPath()))
        return FileRole::OlderCatalogue;
    // A path that matches none of the four files gets the data file's role and wording.
    return FileRole::Data;
}

QString captionOf(FileRole role)
{
    switch (role) {
    case FileRole::Print: return QStringLiteral("THE PRINT DATABASE");
    case FileRole::OlderCatalogue: return QStringLiteral("THE OLDER CATALOGUE");
    case FileRole::Data: break;
    }
    // Data breaks out of the switch, so any value not handled above also gets the data file's
    // caption.
    return QStringLiteral("THE DATA FILE");
}

QString moveDamagedFileStep(const QString &name, const QString &folder)
{
    // Each %1 takes the same name; for example, "VARNOPRN.db" yields "VARNOPRN.db-journal",
    // "VARNOPRN.db-wal" and "VARNOPRN.db-shm".
    return QStringLiteral("MOVE %1, AND EACH OF %1-journal, %1-wal AND %1-shm THAT IS THERE, OUT OF THE FOLDER %2 "
                          "INTO ANOTHER FOLDER, AND KEEP THEM TOGETHER (LEAVE %1-inuse IN ITS PLACE)")
        .arg(name, folder);
}

QString damagedSpareFileText(const QString &path, FileRole role, const QString &what)
{
    const QFileInfo file(path);
    const QString name = file.fileName();
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    const bool print = role == FileRole::Print;
    const QString holds =
        print ? QStringLiteral("IT HOLDS ONLY WHAT IS COPIED INTO IT FOR PRINTING, WRITTEN AGAIN AT EVERY PRINT: NO "
                               "BILL, RESULT OR SETTING IS LOST WITH IT, AND THE DATA BACKUP DOES NOT HOLD IT. TO GO "
                               "ON, PUT AN EMPTY PRINT DATABASE IN ITS PLACE:\n")
              : QStringLiteral("IT IS ONLY READ, BY THE TEST EDITOR'S OLD DATA: NO BILL, RESULT OR SETTING IS LOST "
                               "WITH IT, AND THE DATA BACKUP DOES NOT HOLD IT. TO GO ON, PUT ANOTHER COPY IN ITS "
                               "PLACE:\n");
    const QString copy =
        print ? QStringLiteral("3. MAKE A NEW APPLICATION FOLDER IN AN EMPTY FOLDER (varnolab-initdb FOLDER) AND COPY "
                               "ITS VARNOPRN.db INTO THE FOLDER %1 UNDER THE NAME %2.\n"
                               "4. START THE PROGRAM AGAIN, AND PRINT AGAIN WHAT DID NOT PRINT.")
              : QStringLiteral("3. COPY INTO THE FOLDER %1, UNDER THE NAME %2, A COPY OF IT KEPT ELSEWHERE (AS THE "
                               "INSTALLATION BROUGHT IT), OR ELSE THE VARNODBF.db OF A NEW APPLICATION FOLDER MADE IN "
                               "AN EMPTY FOLDER (varnolab-initdb FOLDER).\n"
                               "4. START THE PROGRAM AGAIN.");
    // The parts are, in order: caption, path and `what`; then what the file holds; then steps 1
    // and 2; then steps 3 and 4, with the folder as %1 and the name as %2.
    return QStringLiteral("%1 %2 IS DAMAGED: %3.\n\n").arg(captionOf(role), QDir::toNativeSeparators(path), what)
           + holds
           + QStringLiteral("1. CLOSE THE PROGRAM ON EVERY COUNTER.\n2. %1.\n").arg(moveDamagedFileStep(name, folder))
           + copy.arg(folder, name);
}

QString damageMet(const QString &path)
{
    // Only the data file's message can be replaced by set words; the other two files always get
    // their replacement steps.
    const FileRole role = roleOf(path);
    if (role != FileRole::Data)
        return damagedSpareFileText(path, role, QStringLiteral("WHAT WAS BEING DONE WITH IT IS NOT DONE"));
    const auto &words = damageWordsSet();
    // An unset std::function tests false, so DAMAGED_TEXT is used until words are set.
    return words ? words(path) : DAMAGED_TEXT;
}

// Passing an empty function goes back to DAMAGED_TEXT.
void setDamageMet(std::function<QString(const QString &path)> words) { damageWordsSet() = std::move(words); }

} // namespace db
