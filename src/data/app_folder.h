#pragma once
// Making a complete application folder: VARNODB.db (application and data
// database), VARNOPRN.db (print database) and VARNODBF.db (older catalogue),
// each with the schema and the rows that come with a new installation.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

struct NewUser {
    QString name;
    QString role;
    QString password;   // empty: the first user's password
};

// Refuses (false, error set) when VARNODB.db already exists in `dir`.
// The first user is ADMIN with role "SADM"; `extraUsers` without a password
// of their own get the same password.
bool initApplicationFolder(const QString &dir, const QString &password,
                           const std::vector<NewUser> &extraUsers = {}, QString *error = nullptr);
