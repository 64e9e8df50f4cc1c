#pragma once
// The SMS gateway a test or a benchmark posts to: the one row of SMS_GATEWAY.
#include "data/db.h"

#include <QString>

inline bool setSmsGateway(const QString &url, const QString &key)
{
    db::Transaction t(db::File::Data);
    return db::exec(db::File::Data, "DELETE FROM SMS_GATEWAY")
           && db::exec(db::File::Data, "INSERT INTO SMS_GATEWAY (GW_URL, GW_KEY) VALUES (?, ?)", {url, key})
           && t.commit();
}
