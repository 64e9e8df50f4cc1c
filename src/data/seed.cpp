#include "data/seed.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

bool run(QSqlDatabase &database, const QString &sql, const QVariantList &binds, QString *error)
{
    QSqlQuery q(database);
    if (!q.prepare(sql)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text() + "\n" + sql;
        return false;
    }
    return true;
}

} // namespace

bool seedApplicationDatabase(QSqlDatabase &database, const QString &appPath, const QString &printPath,
                             QString *error)
{
    return run(database, "INSERT INTO RPT (DPASS, RPTS_TY, DDISp, VATP) VALUES ('', '', 0, 0)", {}, error)
           && run(database, "INSERT INTO COMPD (RPT_TYPE) VALUES (0)", {}, error)
           && run(database, "INSERT INTO RPTSS (D_DATA_FL, D_PRINT_FL) VALUES (?, ?)", {appPath, printPath},
                  error);
}

bool seedOldCatalogue(QSqlDatabase &, QString *) { return true; }

bool seedPrintDatabase(QSqlDatabase &, QString *) { return true; }
