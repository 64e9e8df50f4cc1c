/*
 * Command-line set-up of the application folder and of data-file journals. runInitdb either
 * switches one data file's journal (a first argument of --data-shared or --data-local), or takes a
 * folder with --user/--role pairs and --remove-user names. A folder without VARNODB.db is created
 * with FIRST_USER, SUPER_USER and the users given, and then gets the super-administrator settings
 * password; an existing folder goes to changeUsers, which adds and removes users in one
 * transaction. The return is 0 on success, 1 when the work failed and 2 for wrong arguments; each
 * password comes from an environment variable or is generated and printed once.
 */
#include "settings/installation.h"

#include "data/app_folder.h"
#include "data/db.h"
#include "data/passwords.h"
#include "data/user_names.h"
#include "settings/super_admin.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char USAGE[] = "usage: varnolab-initdb DIR [--user NAME --role ROLE]... [--remove-user NAME]...\n"
                     "       varnolab-initdb --data-shared FILE   (a data file opened over a network share: "
                     "the rollback journal)\n"
                     "       varnolab-initdb --data-local FILE    (a data file used on this computer only, "
                     "opened by no program on another computer: the write-ahead log)\n";

// The variable's value, or a generated password (`generated` set).
QString passwordFrom(const char *variable, bool *generated, int length = 12)
{
    // An empty variable counts as unset, so a password is generated for it.
    QString p = qEnvironmentVariable(variable);
    *generated = p.isEmpty();
    if (*generated)
        p = generatePassword(length);
    return p;
}

// An existing folder: adds the users given (each with its own password) and
// removes the users named, all in one transaction of the application database.
int changeUsers(const QString &dir, const std::vector<NewUser> &users, const QStringList &removed, QTextStream &out,
                QTextStream &err)
{
    // The database layer is pointed at `dir` before the application database is opened.
    db::setAppFolder(dir);
    QString error;
    // Every failure returns from inside the transaction block before the commit, prints the
    // reason, closes all connections and returns 1.
    auto fail = [&](const QString &why) {
        err << "varnolab-initdb: " << why << "; nothing was changed\n";
        db::closeAll();
        return 1;
    };
    // One entry per added user, in the order of `users`; the password part is empty when it came
    // from the environment.
    std::vector<std::pair<QString, QString>> shown;   // name, generated password
    QStringList removedNames;
    {
        db::Transaction tx(db::File::App);
        if (!tx.ok())
            return fail(tx.error());
        // Removals run before additions, so `--remove-user X --user X` replaces a user within the
        // same transaction.
        for (const QString &typed : removed) {
            // Found in any letter case (the login wants the exact case); an
            // exact match wins.
            const QString name = storedUserName(typed);
            // Names equal to the typed one apart from letter case and surrounding blanks are
            // found; a row with the exact case sorts first, then the lowest rowid.
            const auto found = db::rows(db::File::App,
                                        "SELECT rowid, USER_NAME FROM USM WHERE TRIM(USER_NAME) = ? COLLATE NOCASE "
                                        "ORDER BY (TRIM(USER_NAME) = ?) DESC, rowid",
                                        {name, name}, &error);
            if (!error.isEmpty())
                return fail(error);
            if (found.empty())
                return fail(QStringLiteral("there is no user %1").arg(name));
            // With stored "Ann" and "ANN", a typed "ann" is refused, while a typed "Ann" deletes
            // the "Ann" row.
            if (found.size() > 1 && db::text(found[0][1]).trimmed() != name)
                return fail(QStringLiteral("several users are named %1 in other letter case; type the name exactly")
                                .arg(name));
            // Only the first row found is deleted.
            if (!db::exec(db::File::App, "DELETE FROM USM WHERE rowid = ?", {found[0][0]}, &error))
                return fail(error);
            // The name is reported as it was stored, not as it was typed.
            removedNames << db::text(found[0][1]).trimmed();
        }
        for (const NewUser &u : users) {
            // The count sees rows inserted and deleted earlier in this transaction, so the same
            // name given twice is refused.
            const int n = db::scalar(db::File::App,
                                     "SELECT COUNT(*) FROM USM WHERE TRIM(USER_NAME) = TRIM(?) COLLATE NOCASE",
                                     {u.name}, &error)
                              .toInt();
            if (!error.isEmpty())
                return fail(error);
            if (n > 0)
                return fail(QStringLiteral("the user %1 already exists").arg(u.name));
            bool generated = false;
            // When VARNOLAB_USER_PASSWORD is set, every added user gets that same password;
            // otherwise each gets a password generated separately.
            const QString password = passwordFrom("VARNOLAB_USER_PASSWORD", &generated);
            const QString hash = hashPassword(password);
            // An empty hash stops the whole change, not just this user.
            if (hash.isEmpty())
                return fail(QStringLiteral("the password of %1 cannot be stored").arg(u.name));
            if (!db::exec(db::File::App, "INSERT INTO USM (USER_NAME, PASS, P_TYPE) VALUES (?, ?, ?)",
                          {u.name, hash, u.role}, &error))
                return fail(error);
            shown.push_back({u.name, generated ? password : QString()});
        }
        // The user master needs a SADM user to identify; backup, restore and
        // the configuration need a SUADM one.
        for (const char *role : {"SADM", "SUADM"}) {
            // The count is taken after the removals and additions, so removing the last user of
            // either role is refused.
            const int n =
                db::scalar(db::File::App, "SELECT COUNT(*) FROM USM WHERE P_TYPE = ?", {QString(role)}, &error)
                    .toInt();
            if (!error.isEmpty())
                return fail(error);
            if (n == 0)
                return fail(QStringLiteral("no user of role %1 would be left").arg(role));
        }
        if (!tx.commit(&error))
            return fail(error);
    }
    // Connections are closed before anything is printed, and only after a successful commit.
    db::closeAll();
    for (const QString &name : removedNames)
        out << "User " << name << " removed\n";
    // shown[i] belongs to users[i], because this point is reached only when every user pushed its
    // entry.
    for (size_t i = 0; i < users.size(); ++i) {
        out << "User " << users[i].name << " (role \"" << users[i].role << "\") added, password: "
            << (shown[i].second.isEmpty() ? QStringLiteral("from VARNOLAB_USER_PASSWORD")
                                          : shown[i].second + "  (shown once; write it down)")
            << "\n";
    }
    return 0;
}

} // namespace

// The match is exact and in upper case; runInitdb upper-cases a role before testing it.
bool validRole(const QString &role)
{
    return role == QLatin1String("ADM") || role == QLatin1String("SADM") || role == QLatin1String("SUADM");
}

int runInitdb(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // The journal of a data file, turned and marked on the computer that
    // holds it.
    if (!args.isEmpty() && (args[0] == "--data-shared" || args[0] == "--data-local")) {
        // Exactly one file must follow the option.
        if (args.size() != 2) {
            err << USAGE;
            return 2;
        }
        const bool shared = args[0] == "--data-shared";
        QString why;
        // The file is given by its absolute path, so a relative argument is resolved against the
        // current folder.
        if (!db::setDataJournal(QFileInfo(args[1]).absoluteFilePath(), shared ? db::Journal::Rollback : db::Journal::Log,
                                &why)) {
            err << "varnolab-initdb: " << why << "\n";
            return 1;
        }
        out << QDir::toNativeSeparators(QFileInfo(args[1]).absoluteFilePath())
            << (shared ? " keeps the rollback journal: counters on other computers may open it over a network share\n"
                       : " is kept in the write-ahead log: open it on this computer only\n");
        return 0;
    }
    QString dir;
    std::vector<NewUser> users;
    QStringList removed;
    for (int i = 0; i < args.size(); ++i) {
        // An option given as the last argument has no value and falls through to the later
        // branches; since it starts with "--", it ends in the usage text.
        if ((args[i] == "--remove-user" || args[i] == "--user") && i + 1 < args.size()) {
            // A name is stored without blanks around it; an empty one is refused.
            const QString option = args[i];
            const QString name = storedUserName(args[++i]);
            if (name.isEmpty()) {
                err << "varnolab-initdb: " << option << " needs a user name; nothing was changed\n";
                return 2;
            }
            if (option == "--user")
                users.push_back({name, QString(), QString()});
            else
                removed << name;
        } else if (args[i] == "--role" && i + 1 < args.size()) {
            // A role belongs to the latest --user; a second --role for the same user replaces the
            // first.
            if (users.empty()) {
                err << "--role must follow --user\n";
                return 2;
            }
            // For example " sadm " becomes "SADM".
            users.back().role = args[++i].trimmed().toUpper();
            if (!validRole(users.back().role)) {
                err << "varnolab-initdb: the role " << args[i] << " is not one of ADM, SADM, SUADM; nothing was changed\n";
                return 2;
            }
        } else if (dir.isEmpty() && !args[i].startsWith("--")) {
            dir = args[i];
        } else {
            err << USAGE;
            return 2;
        }
    }
    if (dir.isEmpty()) {
        err << USAGE;
        return 2;
    }
    // Every user given needs a role, checked only after all the arguments are read.
    for (const NewUser &u : users) {
        if (u.role.isEmpty()) {
            err << "varnolab-initdb: give the user " << u.name << " a role with --role (ADM, SADM or SUADM)\n";
            return 2;
        }
    }
    // Whether VARNODB.db exists decides between changing users and creating the folder.
    if (QFileInfo::exists(QDir(dir).absoluteFilePath(QStringLiteral("VARNODB.db")))) {
        if (users.empty() && removed.isEmpty()) {
            err << "varnolab-initdb: " << QDir(dir).absoluteFilePath(QStringLiteral("VARNODB.db"))
                << " already exists; nothing was changed (--user NAME --role ROLE adds a user to it)\n";
            return 1;
        }
        return changeUsers(dir, users, removed, out, err);
    }
    if (!removed.isEmpty()) {
        err << "varnolab-initdb: --remove-user needs an existing application folder\n";
        return 2;
    }
    // Both of these names are created for every new folder, in any letter case, so a user given
    // with either name is refused.
    for (const NewUser &u : users) {
        if (u.name.compare(SUPER_USER, Qt::CaseInsensitive) == 0
            || u.name.compare(FIRST_USER, Qt::CaseInsensitive) == 0) {
            err << "varnolab-initdb: the user " << u.name << " is made anyway; choose another name\n";
            return 2;
        }
    }

    bool adminGenerated = false;
    bool superGenerated = false;
    const QString adminPassword = passwordFrom("VARNOLAB_ADMIN_PASSWORD", &adminGenerated);
    const QString superPassword = passwordFrom("VARNOLAB_SUADM_PASSWORD", &superGenerated);
    // SUPER_USER comes first in `all`, so the user at users[i] is all[i + 1].
    std::vector<NewUser> all{{SUPER_USER, QStringLiteral("SUADM"), superPassword}};
    std::vector<bool> userGenerated;   // per user given: its password generated and shown
    // `u` is a copy, so the password is set on the entry in `all` and users[i] keeps an empty
    // password.
    for (NewUser u : users) {
        bool generated = false;
        u.password = passwordFrom("VARNOLAB_USER_PASSWORD", &generated);
        userGenerated.push_back(generated);
        all.push_back(u);
    }

    QString error;
    // When initApplicationFolder fails, the super-administrator settings password is not set.
    if (!initApplicationFolder(dir, adminPassword, all, &error)) {
        err << "varnolab-initdb: " << error << "\n";
        return 1;
    }

    // The super-administrator settings screen opens only with its own password.
    bool sadmGenerated = false;
    // A generated settings password is 19 characters long and upper-cased; one from the
    // environment is used as given.
    QString sadm = passwordFrom("VARNOLAB_SADM_PASSWORD", &sadmGenerated, 19);
    if (sadmGenerated)
        sadm = sadm.toUpper();
    // The folder is opened again only to store this password, and its connections are closed
    // whatever the outcome.
    db::setAppFolder(dir);
    const bool sadmSet = setSuperAdminPassword(sadm, &error);
    db::closeAll();
    if (!sadmSet) {
        err << "varnolab-initdb: super-administrator password not set: " << error << "\n";
        return 1;
    }

    out << "Application folder ready: " << dir << "\n";
    out << "User " << FIRST_USER << " (role SADM: bills, bill edit, bulk SMS, user master), password: "
        << (adminGenerated ? adminPassword + "  (shown once; write it down)" : "from VARNOLAB_ADMIN_PASSWORD")
        << "\n";
    out << "User " << SUPER_USER << " (role SUADM: configuration, printers, backup, restore), password: "
        << (superGenerated ? superPassword + "  (shown once; write it down)" : "from VARNOLAB_SUADM_PASSWORD")
        << "\n";
    // The password comes from all[i + 1], because all[0] is SUPER_USER.
    for (size_t i = 0; i < users.size(); ++i)
        out << "User " << users[i].name << " (role \"" << users[i].role << "\"), password: "
            << (userGenerated[i] ? all[i + 1].password + "  (shown once; write it down)"
                                 : QStringLiteral("from VARNOLAB_USER_PASSWORD"))
            << "\n";
    out << "Super-administrator settings password (varnolab --super-admin-settings): "
        << (sadmGenerated ? sadm + "  (shown once)" : "from VARNOLAB_SADM_PASSWORD") << "\n";
    return 0;
}
