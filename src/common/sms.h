#pragma once
// Text messages through the HTTP SMS gateway: one form POST per send, with
// connect and total time-outs. The gateway address and key are settings of the
// data database (SMS_GATEWAY); the key is never logged, shown or returned in a
// reason text.
#include <QByteArray>
#include <QString>

namespace sms {

// Form encoding of a message: ASCII letters and digits unchanged, a blank as
// "+", every other byte of the UTF-8 text as "%" and two upper-case hex digits.
QString URLEncode(const QString &text);

struct Gateway {
    QString url;   // GW_URL: the gateway's address (host, or a full http(s) address)
    QString key;   // GW_KEY
    bool isSet() const { return !url.trimmed().isEmpty() && !key.trimmed().isEmpty(); }
};

// The SMS_GATEWAY row of the data database. An empty gateway when there is none
// (error then says why when the read failed).
Gateway loadGateway(QString *error = nullptr);

// The address posted to: GW_URL with "http://" when it names no scheme, and the
// gateway path "/api/sendhttp.php?" when it carries no path of its own.
QString sendAddress(const QString &gatewayUrl);

// The form body: authkey, mobiles, message (encoded here), sender, route.
QByteArray formBody(const QString &key, const QString &mobiles, const QString &message,
                       const QString &sender, const QString &route = QStringLiteral("4"));

struct Result {
    bool ok = false;      // HTTP 2xx and a reply that is not an error
    QString reason;       // why not, when !ok (never holds the key)
    long httpStatus = 0;  // 0 when no answer came
    QString reply;        // the gateway's answer text
};

struct Timeouts {
    long connectSeconds = 10;
    long totalSeconds = 30;
};

// One synchronous POST of a form body (application/x-www-form-urlencoded).
// `secret` is scrubbed from any reason text.
Result postForm(const QString &address, const QByteArray &body, const QString &secret = {},
                   Timeouts timeouts = {});

// One message to one or more numbers ("91" + number, comma-joined as the caller
// builds them) through the gateway.
Result SMS_SEND(const Gateway &gateway, const QString &mobiles, const QString &message,
                   const QString &sender, Timeouts timeouts = {});

// Whether a gateway's answer reports a failure, and its reason when it does.
bool replyIsError(const QString &reply, QString *reason = nullptr);

} // namespace sms
