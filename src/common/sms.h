#pragma once
// Text messages through the HTTP SMS gateway: one form POST per send, with
// connect and total time-outs. The gateway address and key are settings of the
// data database (SMS_GATEWAY); the key is never logged, shown or returned in a
// reason text.
#include <QByteArray>
#include <QByteArrayView>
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

// Said when no gateway is set, with where it is set.
inline const QString GATEWAY_NOT_SET =
    QStringLiteral("THE SMS GATEWAY IS NOT SET\nSET IT ON THE CONFIGURATION SCREEN (UTILITY, 5-CONFIGURATION, "
                   "AS A SUADM USER): SMS GATEWAY AND SMS KEY");

// Every message is paid for: one that is empty or blanks alone is never
// posted, and the operator is told so.
inline const QString EMPTY_MESSAGE = QStringLiteral("THE MESSAGE IS EMPTY; NOTHING IS SENT");
inline bool messageIsEmpty(const QString &message) { return message.trimmed().isEmpty(); }

// The SMS_GATEWAY row of the data database. An empty gateway when there is none
// (error then says why when the read failed).
Gateway loadGateway(QString *error = nullptr);

// Placeholders a gateway address may carry: the send puts the mobile numbers
// and the message text there, form-encoded (they are also posted as fields).
inline constexpr const char MOBILE_PLACEHOLDER[] = "%MOBILE%";
inline constexpr const char TEXT_PLACEHOLDER[] = "%TEXT%";
QString fillPlaceholders(const QString &address, const QString &mobiles, const QString &message);

// A gateway address names its scheme (https:// or http://) and a host; an
// address without one is refused, never sent over plain http by default.
// `error` names the fault.
bool gatewayAddressOk(const QString &gatewayUrl, QString *error = nullptr);
// The address posted to: GW_URL with the gateway path "/api/sendhttp.php?"
// when it carries no path of its own; empty (error set) when refused.
QString sendAddress(const QString &gatewayUrl, QString *error = nullptr);

// `text` with the key hidden in every form a reply may echo it: raw,
// form-encoded or percent-encoded, in either letter case.
QString scrub(QString text, const QString &secret);

// The form body: authkey, mobiles, message (encoded here), sender, route.
QByteArray formBody(const QString &key, const QString &mobiles, const QString &message,
                       const QString &sender, const QString &route = QStringLiteral("4"));
// The same with the mobile numbers as UTF-8 bytes, encoded straight into
// the body (a list of many thousand numbers is never held as text).
QByteArray numbersFormBody(const QString &key, QByteArrayView mobiles, const QString &message, const QString &sender,
                    const QString &route = QStringLiteral("4"));

struct Result {
    bool ok = false;      // HTTP 2xx and a reply that is not an error
    bool cancelled = false;   // the operator ended the wait (reason says what became of the message)
    // The whole post left for the gateway (handed to the connection, which
    // is not to say the gateway read it) and no whole answer came (none
    // within the limit, the connection closed or reset, the answer cut
    // short): whether the gateway took it is not known, it may still send
    // it (reason says so).
    bool postedUnanswered = false;
    QString reason;       // why not, when !ok (never holds the key)
    long httpStatus = 0;  // 0 when no answer came
    QString reply;        // the gateway's answer text
};

// How long a send waits for the gateway's answer, post included (30 seconds;
// a test sets a short one).
long answerLimitMs();
void setAnswerLimitMs(long ms);

struct Timeouts {
    long connectMs = 10000;
    long totalMs = answerLimitMs();
};

// What the operator is told of a send: " MESSAGE SEND SUCCESSFULLY" only when
// the gateway's answer says it took it; a send cancelled, or gone out whole
// and not answered whole, as its reason says (not known whether the gateway
// took it; it may still send it); any other failure "ERROR " and its reason.
// Every screen that sends tells it by this.
QString toldToOperator(const Result &r);

// One POST of a form body (application/x-www-form-urlencoded). In the
// program the post goes aside while the windows paint and, after a moment,
// the wait is shown with CANCEL, which ends it (Result::cancelled). A post
// that went out whole and had no whole answer is not posted again
// (Result::postedUnanswered).
// `secret` is scrubbed from any reason text.
Result postForm(const QString &address, const QByteArray &body, const QString &secret = {},
                   Timeouts timeouts = {});

// One message to one or more numbers ("91" + number, comma-joined as the caller
// builds them) through the gateway.
Result SMS_SEND(const Gateway &gateway, const QString &mobiles, const QString &message,
                   const QString &sender, Timeouts timeouts = {});
// The same for a long list of numbers given as UTF-8 bytes.
Result sendToNumbers(const Gateway &gateway, QByteArrayView mobiles, const QString &message, const QString &sender,
                     Timeouts timeouts = {});

// Whether a gateway's answer reports a failure, and its reason when it does.
bool replyIsError(const QString &reply, QString *reason = nullptr);

} // namespace sms
