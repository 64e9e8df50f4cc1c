/*
 * Creates a new application folder holding three SQLite files (the application database, the old
 * catalogue and the print database), each given its schema and seed rows. It refuses, before
 * writing anything, when the folder cannot be made, sits on a share without locks, already holds
 * any of the three files, or the first user's password is empty. Each file is seeded through its
 * own short-lived connection. If any step fails, all three files are removed.
 */
#include "data/app_folder.h"

#include "data/db.h"
#include "data/passwords.h"
#include "data/seed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <functional>

namespace {

bool withDatabase(const QString &path, const std::function<bool(QSqlDatabase &, QString *)> &work, QString *error,
                  bool printDatabase = false)
{
    // A fresh connection name per call keeps this connection from replacing or clashing with
    // another one already registered.
    const QString name = "vl_init_" + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", name);
        database.setDatabaseName(path);
        if (!database.open()) {
            if (error)
                *error = database.lastError().text();
        } else {
            // The print file gets its own schema. The seeding work runs only if the schema was
            // created.
            ok = (printDatabase ? db::createPrintSchema(database, error) : db::createSchema(database, error))
                 && work(database, error);
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

bool initApplicationFolder(const QString &dir, const QString &password,
                           const std::vector<NewUser> &extraUsers, QString *error)
{
    QDir folder(dir);
    if (!folder.exists() && !QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("cannot create folder %1").arg(dir);
        return false;
    }
    // Its database is the data file: marked for where it is made (over a
    // network share it keeps the rollback journal wherever it is opened); a
    // share that passes no locks is refused.
    const db::Mount place = db::placeOf(folder.absolutePath());
    const QString app = folder.absoluteFilePath("VARNODB.db");
    if (place == db::Mount::Lockless) {
        if (error)
            *error = db::locklessShareText(app);
        return false;
    }
    const QString print = folder.absoluteFilePath("VARNOPRN.db");
    const QString old = folder.absoluteFilePath("VARNODBF.db");
    // All three paths are checked before any is created, so a refusal leaves the folder untouched.
    for (const QString &path : {app, old, print}) {
        if (QFileInfo::exists(path)) {
            if (error)
                *error = QStringLiteral("%1 already exists; nothing was changed").arg(path);
            return false;
        }
    }
    if (password.isEmpty()) {
        if (error)
            *error = QStringLiteral("the first user's password is empty");
        return false;
    }
    const QString hash = hashPassword(password);
    // ADMIN with role SADM always comes first, followed by the extra users in the order given.
    std::vector<NewUser> users{{"ADMIN", "SADM"}};
    users.insert(users.end(), extraUsers.begin(), extraUsers.end());

    auto seedApp = [&](QSqlDatabase &database, QString *err) {
        QSqlQuery q(database);
        // The mark, the seed rows and the users are committed as one transaction. Any failure
        // rolls all of it back.
        if (!q.exec("BEGIN"))
            return false;
        bool ok = q.exec(QStringLiteral("PRAGMA application_id=%1")
                             .arg(db::markValue(place == db::Mount::Local ? db::Mark::Local : db::Mark::Shared)));
        if (!ok && err)
            *err = q.lastError().text();
        ok = ok && seedApplicationDatabase(database, app, print, err);
        for (const NewUser &u : users) {
            if (!ok)
                break;
            q.prepare("INSERT INTO USM (USER_NAME, PASS, P_TYPE) VALUES (?, ?, ?)");
            q.addBindValue(u.name);
            // A user without a password of their own gets the first user's hash, which is computed
            // only once.
            q.addBindValue(u.password.isEmpty() ? hash : hashPassword(u.password));
            // A user given without a role has an empty role, not a Null one.
            q.addBindValue(u.role.isNull() ? QStringLiteral("") : u.role);
            ok = q.exec();
            if (!ok && err)
                *err = q.lastError().text();
        }
        if (ok && !q.exec("COMMIT")) {
            ok = false;
            if (err)
                *err = q.lastError().text();
        }
        if (!ok)
            q.exec("ROLLBACK");
        return ok;
    };
    auto seedOld = [](QSqlDatabase &database, QString *err) { return seedOldCatalogue(database, err); };
    auto seedPrint = [](QSqlDatabase &database, QString *err) { return seedPrintDatabase(database, err); };
    // The files are seeded in this order, and the first failure stops the rest.
    if (withDatabase(app, seedApp, error) && withDatabase(old, seedOld, error)
        && withDatabase(print, seedPrint, error, true))
        return true;
    // A half-made folder would be refused next time: take back what this run made.
    for (const QString &path : {app, old, print})
        QFile::remove(path);
    return false;
}
