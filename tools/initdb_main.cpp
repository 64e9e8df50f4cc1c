// varnolab-initdb DIR [--user NAME --role ROLE]...
// Makes DIR a complete application folder with a first user ADMIN (role SADM).
#include "data/app_folder.h"
#include "data/db.h"
#include "data/passwords.h"
#include "settings/super_admin.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    QString dir;
    std::vector<NewUser> users;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--user" && i + 1 < args.size()) {
            users.push_back({args[++i], QString()});
        } else if (args[i] == "--role" && i + 1 < args.size()) {
            if (users.empty()) {
                err << "--role must follow --user\n";
                return 2;
            }
            users.back().role = args[++i];
        } else if (dir.isEmpty() && !args[i].startsWith("--")) {
            dir = args[i];
        } else {
            err << "usage: varnolab-initdb DIR [--user NAME --role ROLE]...\n";
            return 2;
        }
    }
    if (dir.isEmpty()) {
        err << "usage: varnolab-initdb DIR [--user NAME --role ROLE]...\n";
        return 2;
    }
    QString password = qEnvironmentVariable("VARNOLAB_ADMIN_PASSWORD");
    const bool generated = password.isEmpty();
    if (generated)
        password = generatePassword();
    QString error;
    if (!initApplicationFolder(dir, password, users, &error)) {
        err << "varnolab-initdb: " << error << "\n";
        return 1;
    }
    out << "Application folder ready: " << dir << "\n";
    out << "First user: ADMIN (role SADM)\n";
    for (const NewUser &u : users)
        out << "User: " << u.name << " (role \"" << u.role << "\")\n";
    if (generated)
        out << "Password of these users: " << password << "  (shown once; write it down)\n";
    else
        out << "Password of these users: the one given in VARNOLAB_ADMIN_PASSWORD\n";

    // The super-administrator settings screen opens only with its own password.
    QString sadm = qEnvironmentVariable("VARNOLAB_SADM_PASSWORD");
    const bool sadmGenerated = sadm.isEmpty();
    if (sadmGenerated)
        sadm = generatePassword(19).toUpper();
    db::setAppFolder(dir);
    if (!setSuperAdminPassword(sadm, &error)) {
        err << "varnolab-initdb: super-administrator password not set: " << error << "\n";
        return 1;
    }
    db::closeAll();
    if (sadmGenerated)
        out << "Super-administrator settings password: " << sadm << "  (shown once)\n";
    return 0;
}
