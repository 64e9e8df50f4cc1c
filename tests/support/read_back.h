#pragma once
// What a test reads back from the files: a read that fails fails the test
// (a read's error is never taken as "no row").
#include "data/db.h"

#include <gtest/gtest.h>

namespace readBack {

inline QVariant scalar(db::File f, const QString &sql, const QVariantList &binds = {})
{
    QString error;
    QVariant v = db::scalar(f, sql, binds, &error);
    if (!error.isEmpty())
        ADD_FAILURE() << "read failed: " << sql.toStdString() << ": " << error.toStdString();
    return v;
}

inline std::vector<db::Row> rows(db::File f, const QString &sql, const QVariantList &binds = {})
{
    QString error;
    std::vector<db::Row> r = db::rows(f, sql, binds, &error);
    if (!error.isEmpty())
        ADD_FAILURE() << "read failed: " << sql.toStdString() << ": " << error.toStdString();
    return r;
}

inline QSqlQuery run(db::File f, const QString &sql, const QVariantList &binds = {})
{
    QString error;
    QSqlQuery q = db::run(f, sql, binds, &error);
    if (!error.isEmpty())
        ADD_FAILURE() << "statement failed: " << sql.toStdString() << ": " << error.toStdString();
    return q;
}

// A count of the print database's working rows: 0 where no print database
// was set yet, for nothing can have been written there; any other failed
// read fails the test.
inline int printCount(const QString &sql)
{
    QString error;
    const QVariant v = db::scalar(db::File::Print, sql, {}, &error);
    if (error == QLatin1String("NO PRINT DATABASE IS SET"))
        return 0;
    if (!error.isEmpty())
        ADD_FAILURE() << "read failed: " << sql.toStdString() << ": " << error.toStdString();
    return v.toInt();
}

} // namespace readBack
