#include "data/seed.h"

#include "data/list_ids.h"

#include <QSqlError>
#include <QSqlQuery>

#include <iterator>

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

// The usual titles of the bill screens' title list, with the gender code
// stored beside the age unit.
bool seedTitles(QSqlDatabase &database, QString *error)
{
    struct Title {
        const char *code, *name;
        int sl;
    };
    static const Title titles[] = {{"M", "Mr. ", 1},   {"F", "Mrs. ", 2}, {"F", "Miss ", 3},
                                   {"M", "Master", 4}, {"F", "Baby ", 5}, {"M", "Md. ", 6}};
    // The rows take their rowids as every row of the list does.
    qint64 id = giveListIds(database, QStringLiteral("GN_MAST"), qint64(std::size(titles)), error);
    if (id <= 0)
        return false;
    for (const Title &t : titles) {
        if (!runSeedStatement(database, "INSERT INTO GN_MAST (rowid, GN_CODE, GN_NAME, GN_SL) VALUES (?, ?, ?, ?)",
                              {id++, QString::fromLatin1(t.code), QString::fromLatin1(t.name), t.sl}, error))
            return false;
    }
    return true;
}

// The units of measure offered by the stock screens' unit lists.
bool seedUnits(QSqlDatabase &database, QString *error)
{
    static const char *const units[] = {"BOX", "GM", "KG", "KIT", "LTR", "ML", "NOS", "PKT", "TEST", "VIAL"};
    for (const char *u : units) {
        if (!runSeedStatement(database, "INSERT INTO UNM (UN_NAME) VALUES (?)", {QString::fromLatin1(u)}, error))
            return false;
    }
    return true;
}

} // namespace

bool seedLists(QSqlDatabase &database, QString *error)
{
    return seedOneRow(database, "DOCTOR1", error) && seedOneRow(database, "DOCTOR2", error)
           && seedTitles(database, error)
           && seedUnits(database, error);
}
