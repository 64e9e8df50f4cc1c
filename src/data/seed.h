#pragma once
// Rows that come with a new installation's database files.
#include <QSqlDatabase>
#include <QString>

// Configuration row (RPTSS), RPT, COMPD and the other rows a new application
// database holds. `appPath` and `printPath` are the files D_DATA_FL and
// D_PRINT_FL name. Runs inside the caller's transaction.
bool seedApplicationDatabase(QSqlDatabase &database, const QString &appPath, const QString &printPath,
                             QString *error);
bool seedOldCatalogue(QSqlDatabase &database, QString *error);
bool seedPrintDatabase(QSqlDatabase &database, QString *error);
