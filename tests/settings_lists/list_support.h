#pragma once
// Shared bits of the list-screen tests.
#include "data/db.h"
#include "support/fixture.h"
#include "support/list_screens.h"


inline long long countRows(const char *table)
{
    return readBack::scalar(db::File::Data, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
        .toLongLong();
}

// Makes every insert of `name` into `table` fail.
inline void refuseInsertOf(const char *table, const char *column, const QString &name)
{
    ASSERT_TRUE(db::exec(db::File::Data,
                         QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 WHEN NEW.%2 = '%3' "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                             .arg(QLatin1String(table), QLatin1String(column), name)));
}
