#pragma once
// The SMS gateway a test or a benchmark posts to: the one row of SMS_GATEWAY.
#include "common/sms.h"
#include "data/db.h"

#include <QString>

inline bool setSmsGateway(const QString &url, const QString &key)
{
    db::Transaction t(db::File::Data);
    return db::exec(db::File::Data, "DELETE FROM SMS_GATEWAY")
           && db::exec(db::File::Data, "INSERT INTO SMS_GATEWAY (GW_URL, GW_KEY) VALUES (?, ?)", {url, key})
           && t.commit();
}

// The limit a send waits for the gateway's answer, short while this lives.
class ShortAnswerLimit {
public:
    explicit ShortAnswerLimit(long ms) : m_before(sms::answerLimitMs()) { sms::setAnswerLimitMs(ms); }
    ~ShortAnswerLimit() { sms::setAnswerLimitMs(m_before); }
    ShortAnswerLimit(const ShortAnswerLimit &) = delete;
    ShortAnswerLimit &operator=(const ShortAnswerLimit &) = delete;

private:
    long m_before;
};
