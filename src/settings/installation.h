#pragma once
// A new installation: `varnolab-initdb DIR [--user NAME --role ROLE]...`.
// Makes the application folder with the two users the laboratory needs to
// reach every screen - ADMIN (role SADM: bills, bill edit, bulk SMS, user
// master) and SYSADMIN (role SUADM: configuration, printers, backup, restore) -
// and sets the super-administrator settings password. Each password comes from
// its environment variable or is generated and printed once.
#include <QString>
#include <QStringList>
#include <QTextStream>

inline const QString FIRST_USER = QStringLiteral("ADMIN");
inline const QString SUPER_USER = QStringLiteral("SYSADMIN");

// On an existing folder `--user NAME --role ROLE` adds users (each with its
// own password) and `--remove-user NAME` removes one, in one transaction; the
// last SADM user and the last SUADM user are never removed. A role is taken
// in any letter case and stored in upper case; any other role is refused.
// A role the program checks (`ADM`, `SADM`, `SUADM`, upper case as stored).
bool validRole(const QString &role);

// Runs the tool on its arguments (without the program name); returns the exit
// code. Passwords: VARNOLAB_ADMIN_PASSWORD, VARNOLAB_SUADM_PASSWORD,
// VARNOLAB_SADM_PASSWORD, and VARNOLAB_USER_PASSWORD for users given with
// --user (new or existing folder).
int runInitdb(const QStringList &args, QTextStream &out, QTextStream &err);
