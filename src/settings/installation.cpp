#include "settings/installation.h"

#include "data/app_folder.h"
#include "data/db.h"
#include "data/passwords.h"
#include "settings/super_admin.h"

namespace {

const char USAGE[] = "usage: varnolab-initdb DIR [--user NAME --role ROLE]...\n";

// The variable's value, or a generated password (`generated` set).
QString passwordFrom(const char *variable, bool *generated, int length = 12)
{
    QString p = qEnvironmentVariable(variable);
    *generated = p.isEmpty();
    if (*generated)
        p = generatePassword(length);
    return p;
}

} // namespace

int runInitdb(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString dir;
    std::vector<NewUser> users;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--user" && i + 1 < args.size()) {
            users.push_back({args[++i], QString(), QString()});
        } else if (args[i] == "--role" && i + 1 < args.size()) {
            if (users.empty()) {
                err << "--role must follow --user\n";
                return 2;
            }
            users.back().role = args[++i];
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
    std::vector<NewUser> all{{SUPER_USER, QStringLiteral("SUADM"), superPassword}};
    all.insert(all.end(), users.begin(), users.end());

    QString error;
    if (!initApplicationFolder(dir, adminPassword, all, &error)) {
        err << "varnolab-initdb: " << error << "\n";
        return 1;
    }

    // The super-administrator settings screen opens only with its own password.
    bool sadmGenerated = false;
    QString sadm = passwordFrom("VARNOLAB_SADM_PASSWORD", &sadmGenerated, 19);
    if (sadmGenerated)
        sadm = sadm.toUpper();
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
    for (const NewUser &u : users)
        out << "User " << u.name << " (role \"" << u.role << "\"), password: the one of " << FIRST_USER << "\n";
    out << "Super-administrator settings password (varnolab --super-admin-settings): "
        << (sadmGenerated ? sadm + "  (shown once)" : "from VARNOLAB_SADM_PASSWORD") << "\n";
    return 0;
}
