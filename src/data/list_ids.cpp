/*
 * Hands out new rowids for a fixed set of tables. It reads two values in one SELECT: the highest
 * id LIST_ID has noted for the table, and the table's own highest rowid. It starts above both,
 * then replaces the table's LIST_ID entry with the last id given. Every failure returns 0.
 */
#include "data/list_ids.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

qint64 giveListIds(QSqlDatabase &database, const QString &table, qint64 count, QString *error)
{
    // The table's name goes into the statement: one of the fixed list only.
    static const QStringList tables = {QStringLiteral("DNMK"),    QStringLiteral("DSPECIMAN"),
                                       QStringLiteral("GN_MAST"), QStringLiteral("TNMK"),
                                       QStringLiteral("SCHEEMR"), QStringLiteral("SAMPS"),
                                       QStringLiteral("DPUR")};
    // A negative count is refused along with any unknown table.
    if (!tables.contains(table) || count < 0) {
        if (error)
            *error = QStringLiteral("NO ROW IDS ARE KEPT FOR %1").arg(table);
        return 0;
    }
    QSqlQuery q(database);
    const auto failed = [&] {
        if (error)
            *error = q.lastError().text();
        return qint64(0);
    };
    // COALESCE turns "no LIST_ID row" and "empty table" into 0, so a new table starts at rowid 1.
    if (!q.prepare(QStringLiteral("SELECT COALESCE((SELECT MAX(LAST_ID) FROM LIST_ID WHERE LIST_TABLE = ?), 0), "
                                  "COALESCE((SELECT MAX(rowid) FROM %1), 0)")
                       .arg(table)))
        return failed();
    q.bindValue(0, table);
    if (!q.exec() || !q.next())
        return failed();
    const qint64 kept = q.value(0).toLongLong();
    // Kept 40, table max 35, count 3: first is 41 and last is 43, so 43 is noted. Count 0 with
    // table max 45 gives first 46 and last 45.
    const qint64 first = std::max(kept, q.value(1).toLongLong()) + 1;
    const qint64 last = first + count - 1;
    // Ends the SELECT's result before the same query object is prepared again.
    q.finish();
    // last equals kept only when count is 0 and the table holds nothing above kept; then nothing
    // is written.
    if (last != kept) {
        // Delete then insert leaves exactly one LIST_ID row for this table.
        if (!q.prepare(QStringLiteral("DELETE FROM LIST_ID WHERE LIST_TABLE = ?")))
            return failed();
        q.bindValue(0, table);
        if (!q.exec())
            return failed();
        if (!q.prepare(QStringLiteral("INSERT INTO LIST_ID (LIST_TABLE, LAST_ID) VALUES (?, ?)")))
            return failed();
        q.bindValue(0, table);
        q.bindValue(1, last);
        if (!q.exec())
            return failed();
    }
    return first;
}
