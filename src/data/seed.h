#pragma once
// Rows that come with a new installation's database files.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Runs one statement of the seeding on `database` with bound values; on
// failure `error` says why (with the statement).
bool runSeedStatement(QSqlDatabase &database, const QString &sql, const QVariantList &binds, QString *error);

// The name of the file a new installation's BACKUP DATA writes (its saved
// backup location), in the application folder.
inline const QString SEEDED_BACKUP_NAME = QStringLiteral("VARNODB-backup.db");

// Configuration row (RPTSS), RPT, COMPD and the other rows a new application
// database holds. `appPath` and `printPath` are the files D_DATA_FL and
// D_PRINT_FL name. Runs inside the caller's transaction.
bool seedApplicationDatabase(QSqlDatabase &database, const QString &appPath, const QString &printPath,
                             QString *error);
bool seedOldCatalogue(QSqlDatabase &database, QString *error);
bool seedPrintDatabase(QSqlDatabase &database, QString *error);

// NUM: the words for 0 to 99 that the amount in words prints (skipped when
// NUM already holds rows).
bool seedBilling(QSqlDatabase &database, QString *error);
// Those words, index = number.
QStringList numberWords();

// The starter test catalogue (seed_catalogue.cpp): test groups, common tests
// ready to bill and report, template result lines.
bool seedCatalogue(QSqlDatabase &database, QString *error);
// The older catalogue's tests (the starter tests and the template tests).
bool seedOldCatalogueTests(QSqlDatabase &database, QString *error);

// The reference lists' starter rows (seed_lists.cpp): the one row each of
// DOCTOR1 and DOCTOR2 (skipped when a row is there) and the usual titles of
// GN_MAST.
bool seedLists(QSqlDatabase &database, QString *error);
