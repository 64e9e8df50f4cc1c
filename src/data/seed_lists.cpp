#include "data/seed.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Table names come from the fixed list below only.
bool seedOneRow(QSqlDatabase &database, const char *table, QString *error)
{
    QSqlQuery q(database);
    const QString t = QString::fromLatin1(table);
    if (!q.exec("SELECT COUNT(*) FROM " + t) || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    if (q.value(0).toLongLong() > 0)
        return true;
    if (!q.exec("INSERT INTO " + t + " (FIELD1, FIELD2, FIELD3, FIELD4) VALUES ('', '', '', '')")) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

} // namespace

bool seedLists(QSqlDatabase &database, QString *error)
{
    return seedOneRow(database, "DOCTOR1", error) && seedOneRow(database, "DOCTOR2", error);
}
