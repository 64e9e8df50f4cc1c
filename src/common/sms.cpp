/*
 * Sends SMS through an HTTP gateway whose address and key come from the SMS_GATEWAY table. The
 * address is checked and, when it names only a host, given a default endpoint. Any placeholders in
 * it are filled with form-encoded numbers and text, and every field also goes into a form-encoded
 * POST body. postForm runs libcurl, opened on first use, on a side thread behind a cancellable
 * progress wait when a QApplication exists, and directly otherwise. It sorts the outcome into
 * cancelled, posted but unanswered, transport failure, HTTP failure, gateway-reported error or
 * success, and masks the key in the text it returns.
 */
#include "common/sms.h"

#include "common/progress.h"
#include "data/db.h"
#include "data/lazy_library.h"

#include <QApplication>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>

namespace sms {

namespace {

// Only ASCII digits and letters pass unchanged. Every other byte, '-', '.', '_' and '~' included,
// becomes %XX, and each byte of a multi-byte UTF-8 character is encoded separately.
bool keptAsIs(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The form encoding of `bytes` appended to `out`, sized once.
void appendEncoded(QByteArray &out, QByteArrayView bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    // The first pass counts the output: one byte for a kept character or a blank (written as '+'),
    // three for %XX. For "a b&" that is 1+1+1+3 = 6, so the second pass writes into space resized
    // exactly once.
    qsizetype length = 0;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        length += keptAsIs(c) || c == ' ' ? 1 : 3;
    }
    const qsizetype at = out.size();
    out.resize(at + length);
    char *o = out.data() + at;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            *o++ = char(c);
        } else if (c == ' ') {
            *o++ = '+';
        } else {
            *o++ = '%';
            *o++ = hex[c >> 4];
            *o++ = hex[c & 0x0F];
        }
    }
}

} // namespace

QString URLEncode(const QString &text)
{
    QByteArray out;
    // UTF-8 comes first, so "é" (bytes C3 A9) becomes "%C3%A9". The output is plain ASCII, so
    // reading it as Latin-1 loses nothing.
    appendEncoded(out, text.toUtf8());
    return QString::fromLatin1(out);
}

Gateway loadGateway(QString *error)
{
    Gateway g;
    // Only the first row is used. With no row, or a failed read reported through error, url and
    // key stay empty.
    const auto rows = db::rows(db::File::Data, "SELECT GW_URL, GW_KEY FROM SMS_GATEWAY", {}, error);
    if (!rows.empty()) {
        g.url = db::text(rows.front()[0]).trimmed();
        g.key = db::text(rows.front()[1]).trimmed();
    }
    return g;
}

QString fillPlaceholders(const QString &address, const QString &mobiles, const QString &message)
{
    // A long number list is encoded only when the address carries it.
    QString out = address;
    // Every occurrence of each placeholder is replaced, the numbers first, then the text.
    if (out.contains(QLatin1String(MOBILE_PLACEHOLDER)))
        out.replace(QLatin1String(MOBILE_PLACEHOLDER), URLEncode(mobiles));
    if (out.contains(QLatin1String(TEXT_PLACEHOLDER)))
        out.replace(QLatin1String(TEXT_PLACEHOLDER), URLEncode(message));
    return out;
}

bool gatewayAddressOk(const QString &gatewayUrl, QString *error)
{
    // The placeholders are filled at send time; the address is checked as sent.
    const QString address = fillPlaceholders(gatewayUrl.trimmed(), QStringLiteral("0"), QStringLiteral("0"));
    auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString scheme = address.section(QLatin1String("://"), 0, 0).toLower();
    if (address.isEmpty() || !address.contains(QLatin1String("://")) || (scheme != "http" && scheme != "https"))
        return refuse(QStringLiteral("THE SMS GATEWAY ADDRESS MUST BEGIN WITH https:// OR http://"));
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return refuse(QStringLiteral("THE SMS GATEWAY ADDRESS IS NOT A VALID WEB ADDRESS: ") + url.errorString());
    if (url.host().isEmpty())
        return refuse(QStringLiteral("THE SMS GATEWAY ADDRESS HAS NO HOST NAME"));
    return true;
}

QString sendAddress(const QString &gatewayUrl, QString *error)
{
    if (!gatewayAddressOk(gatewayUrl, error))
        return {};
    QString address = gatewayUrl.trimmed();
    const QUrl url(address);
    // An address giving only a host, with or without trailing slashes, gets the default endpoint
    // and its "?". Any longer path is sent as stored. The unfilled address is parsed, so
    // placeholders remain in the result.
    if (url.path().isEmpty() || url.path() == "/") {
        while (address.endsWith('/'))
            address.chop(1);
        address += "/api/sendhttp.php?";
    }
    return address;
}

QByteArray formBody(const QString &key, const QString &mobiles, const QString &message,
                       const QString &sender, const QString &route)
{
    return numbersFormBody(key, QByteArrayView(mobiles.toUtf8()), message, sender, route);
}

QByteArray numbersFormBody(const QString &key, QByteArrayView mobiles, const QString &message, const QString &sender,
                    const QString &route)
{
    // Every field is encoded, so a comma list or a stray '&' in a setting
    // cannot split the form.
    QByteArray body;
    // Room is reserved for the numbers plus a quarter, and 256 bytes for the rest. Ten-digit
    // numbers, each followed by a comma that becomes %2C, grow from 11 to 13 bytes (about 18%),
    // which fits within the quarter. A long message can still make the array grow.
    body.reserve(mobiles.size() + mobiles.size() / 4 + 256);
    body.append("authkey=");
    appendEncoded(body, key.toUtf8());
    body.append("&mobiles=");
    appendEncoded(body, mobiles);
    body.append("&message=");
    appendEncoded(body, message.toUtf8());
    body.append("&sender=");
    appendEncoded(body, sender.toUtf8());
    body.append("&route=");
    appendEncoded(body, route.toUtf8());
    return body;
}

bool replyIsError(const QString &reply, QString *reason)
{
    const QString t = reply.trimmed();
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return true;
    };
    // An empty or blank reply counts as an error.
    if (t.isEmpty())
        return fail(QStringLiteral("NO ANSWER FROM THE SMS GATEWAY"));
    const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8());
    // A JSON object is an error only when "type" or "status" reads error, failed or failure in any
    // case. The reason is its "message", or the whole reply when that is blank. toVariant lets a
    // numeric status compare as text. Any other object is success.
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        for (const char *field : {"type", "status"}) {
            const QString v = o.value(QLatin1String(field)).toVariant().toString().trimmed().toLower();
            if (v == "error" || v == "failed" || v == "failure") {
                const QString m = o.value("message").toVariant().toString().trimmed();
                return fail(m.isEmpty() ? t : m);
            }
        }
        return false;
    }
    // Anything other than a JSON object, such as plain text or an array, is an error only when it
    // begins with "error" in any case.
    if (t.startsWith(QLatin1String("error"), Qt::CaseInsensitive))
        return fail(t);
    return false;
}

namespace {

// This is libcurl's write callback. It appends each chunk to the QByteArray set as
// CURLOPT_WRITEDATA and returns the full count, since a shorter count makes libcurl abort.
size_t collect(char *data, size_t size, size_t count, void *user)
{
    static_cast<QByteArray *>(user)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

} // namespace

QString scrub(QString text, const QString &secret)
{
    // An empty secret would match everywhere, so the text is returned untouched.
    if (secret.isEmpty())
        return text;
    // Raw, form-encoded (blank as "+") and percent-encoded (blank as "%20");
    // hex digits may come back in either letter case.
    const QString forms[] = {secret, URLEncode(secret), QString::fromLatin1(QUrl::toPercentEncoding(secret)),
                             QString::fromLatin1(QUrl::toPercentEncoding(secret, {}, "-._~"))};
    // The last form also encodes '-', '.', '_' and '~', which QUrl leaves alone by default; the
    // form-encoded one encodes them too.
    for (const QString &form : forms)
        text.replace(form, QStringLiteral("****"), Qt::CaseInsensitive);
    return text;
}

// libcurl's functions, the library opened on the first message sent.
struct Curl {
    // Each pointer has the exact type of the libcurl function bound to it, so calls through it are
    // type-checked like direct calls.
    decltype(curl_global_init) *global_init = nullptr;
    decltype(curl_easy_init) *easy_init = nullptr;
    decltype(curl_easy_setopt) *easy_setopt = nullptr;
    decltype(curl_easy_perform) *easy_perform = nullptr;
    decltype(curl_easy_getinfo) *easy_getinfo = nullptr;
    decltype(curl_easy_cleanup) *easy_cleanup = nullptr;
    decltype(curl_easy_strerror) *easy_strerror = nullptr;
    decltype(curl_slist_append) *slist_append = nullptr;
    decltype(curl_slist_free_all) *slist_free_all = nullptr;
    // postForm calls nothing through the pointers unless this is true.
    bool ready = false;
    QString error;
};

const Curl &curlApi()
{
    return lazyApi<Curl>(CURL_SONAME, [](LazyLibrary &l, Curl &f) {
        // Binding succeeds only if all nine symbols are found and curl_global_init returns
        // CURLE_OK.
        return l.bindAll(f.global_init, "curl_global_init",
                         f.easy_init, "curl_easy_init",
                         f.easy_setopt, "curl_easy_setopt",
                         f.easy_perform, "curl_easy_perform",
                         f.easy_getinfo, "curl_easy_getinfo",
                         f.easy_cleanup, "curl_easy_cleanup",
                         f.easy_strerror, "curl_easy_strerror",
                         f.slist_append, "curl_slist_append",
                         f.slist_free_all, "curl_slist_free_all")
               && f.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    });
}

long &answerLimit()
{
    // Defaults to 30000 ms.
    static long ms = 30000;
    return ms;
}

long answerLimitMs() { return answerLimit(); }
// Clamped to at least 1 ms, so 0 or a negative value becomes 1.
void setAnswerLimitMs(long ms) { answerLimit() = std::max(ms, 1L); }

QString toldToOperator(const Result &r)
{
    if (r.ok)
        return QStringLiteral(" MESSAGE SEND SUCCESSFULLY");
    // These reasons are whole sentences already; any other failure is prefixed "ERROR ".
    if (r.cancelled || r.postedUnanswered)
        return r.reason;
    return QStringLiteral("ERROR ") + r.reason;
}

namespace {

// Bytes handed to the connection are not bytes the gateway read: the
// system's buffers take a post whole long before the gateway reads it.
const QString MAY_HAVE_TAKEN = QStringLiteral(
    "IT IS NOT KNOWN WHETHER THE GATEWAY TOOK THE MESSAGE WHOLE: IT MAY STILL SEND IT. LOOK AT THE GATEWAY'S REPORT "
    "BEFORE SENDING IT AGAIN");

// What the transfer aside learns, read by the waiting thread once it ends.
struct Transfer {
    // stop is written by the cancel action and read in the callback, and uploaded the reverse, so
    // both are atomic. bodySize is set before the transfer starts.
    std::atomic<bool> stop{false};
    std::atomic<curl_off_t> uploaded{0};
    curl_off_t bodySize = 0;
};

int watchTransfer(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow)
{
    auto *t = static_cast<Transfer *>(user);
    // Returning 1 ends curl_easy_perform with CURLE_ABORTED_BY_CALLBACK, which postForm reads as a
    // cancel only when stop is set.
    t->uploaded = ulnow;
    return t->stop ? 1 : 0;   // non-zero ends the transfer
}

// False under a bare QCoreApplication, which then posts on the calling thread with no progress
// window.
bool gui() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

} // namespace

Result postForm(const QString &address, const QByteArray &body, const QString &secret, Timeouts timeouts)
{
    const Curl &api = curlApi();
    Result r;
    // A missing handle, whether the library is not ready or easy_init failed, gives the same
    // reason.
    CURL *curl = api.ready ? api.easy_init() : nullptr;
    if (!curl) {
        r.reason = QStringLiteral("THE HTTP CLIENT CANNOT BE STARTED");
        return r;
    }
    const QByteArray url = address.toUtf8();
    QByteArray answer;
    // libcurl writes its message here on failure, and the buffer must hold CURL_ERROR_SIZE bytes.
    // Starting zeroed lets an empty first byte mean nothing was written.
    char errorText[CURL_ERROR_SIZE] = {0};
    Transfer transfer;
    transfer.bodySize = body.size();
    curl_slist *headers = api.slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    // A long number list goes at once, without waiting for a "100 Continue".
    headers = api.slist_append(headers, "Expect:");
    api.easy_setopt(curl, CURLOPT_URL, url.constData());
    api.easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl does not copy POSTFIELDS, so body is read in place until perform returns.
    api.easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    api.easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    api.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs);
    api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeouts.totalMs);
    // Without signals, libcurl's timeouts work on a thread other than the main one.
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    api.easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // The progress callback is called only when NOPROGRESS is 0.
    api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, watchTransfer);
    api.easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    CURLcode code = CURLE_OK;
    const auto perform = [&] { code = api.easy_perform(curl); };
    if (gui()) {
        // The post goes aside; the windows paint and the wait is shown with
        // CANCEL, which ends the transfer.
        ProgressRun run(QStringLiteral("SENDING THE MESSAGE TO THE SMS GATEWAY: WAITING FOR ITS ANSWER"));
        const long limit = std::max(timeouts.totalMs, 0L);
        waitAside(perform, run.callback(), limit, [&transfer] { transfer.stop = true; });
    } else {
        perform();
    }
    // The HTTP status is read only after a completed exchange.
    if (code == CURLE_OK)
        api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.httpStatus);
    // Whether the gateway has the message depends on how far the post went.
    curl_off_t sent = 0;
    if (api.easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &sent) != CURLE_OK)
        sent = 0;
    // The larger of libcurl's count and the callback's last report decides. A 1000-byte body with
    // either at 1000 counts as posted whole; an empty body never does.
    const bool postedWhole = transfer.bodySize > 0 && std::max<curl_off_t>(sent, transfer.uploaded) >= transfer.bodySize;
    api.slist_free_all(headers);
    api.easy_cleanup(curl);

    // An abort with stop unset is not a cancel and falls through to the errors below.
    if (code == CURLE_ABORTED_BY_CALLBACK && transfer.stop) {
        r.cancelled = true;
        r.reason = postedWhole ? QStringLiteral("SENDING IS CANCELLED BEFORE THE SMS GATEWAY ANSWERED: ") + MAY_HAVE_TAKEN
                               : QStringLiteral("SENDING IS CANCELLED: THE MESSAGE IS NOT SENT");
        return r;
    }
    // This is libcurl's own message when it wrote one, otherwise the generic text for the code.
    const QString detail = errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(api.easy_strerror(code));
    // The whole post left for the gateway and its answer failed (none, none
    // in time, reset, cut short): the gateway may hold it and act on it yet,
    // and posting it again could send it twice.
    if (postedWhole && code != CURLE_OK) {
        r.postedUnanswered = true;
        // The limit is shown in seconds taken from totalMs: 45000 reads as 45, and 2500 as 2.5.
        if (code == CURLE_GOT_NOTHING)
            r.reason = QStringLiteral("THE SMS GATEWAY CLOSED THE CONNECTION WITHOUT AN ANSWER: ");
        else if (code == CURLE_OPERATION_TIMEDOUT)
            r.reason = QStringLiteral("THE SMS GATEWAY DID NOT ANSWER WITHIN %1 SECONDS: ")
                           .arg(QString::number(std::max(timeouts.totalMs, 0L) / 1000.0, 'g', 6));
        else
            r.reason = QStringLiteral("THE SMS GATEWAY'S ANSWER DID NOT COME WHOLE (%1): ").arg(scrub(detail, secret));
        r.reason += MAY_HAVE_TAKEN;
        return r;
    }
    // A failure before the whole body left is reported without the warning about a possible double
    // send.
    if (code != CURLE_OK) {
        r.reason = scrub(detail, secret);
        return r;
    }
    // The reply is scrubbed of the key before it is kept or quoted.
    r.reply = scrub(QString::fromUtf8(answer), secret);
    // Any status outside 200–299 fails, quoting at most 200 characters of the reply. A 2xx reply
    // still fails when its body reports an error.
    if (r.httpStatus < 200 || r.httpStatus > 299) {
        const QString text = r.reply.trimmed().left(200);
        r.reason = QStringLiteral("THE SMS GATEWAY ANSWERED HTTP %1").arg(r.httpStatus)
                   + (text.isEmpty() ? QString() : ": " + text);
        return r;
    }
    QString why;
    if (replyIsError(r.reply, &why)) {
        r.reason = why.left(200);
        return r;
    }
    r.ok = true;
    return r;
}

Result SMS_SEND(const Gateway &gateway, const QString &mobiles, const QString &message,
                   const QString &sender, Timeouts timeouts)
{
    // Each failure before posting returns a Result with only the reason set.
    if (!gateway.isSet()) {
        Result r;
        r.reason = GATEWAY_NOT_SET;
        return r;
    }
    QString error;
    const QString address = sendAddress(gateway.url, &error);
    if (address.isEmpty()) {
        Result r;
        r.reason = error;
        return r;
    }
    // The key is passed as the secret, so it is masked in every text postForm returns.
    return postForm(fillPlaceholders(address, mobiles, message), formBody(gateway.key, mobiles, message, sender), gateway.key, timeouts);
}

Result sendToNumbers(const Gateway &gateway, QByteArrayView mobiles, const QString &message, const QString &sender,
                     Timeouts timeouts)
{
    if (!gateway.isSet()) {
        Result r;
        r.reason = QStringLiteral("THE SMS GATEWAY IS NOT SET");
        return r;
    }
    QString error;
    QString address = sendAddress(gateway.url, &error);
    if (address.isEmpty()) {
        Result r;
        r.reason = error;
        return r;
    }
    // The numbers are made into text only for an address that carries them.
    if (address.contains(QLatin1String(MOBILE_PLACEHOLDER)) || address.contains(QLatin1String(TEXT_PLACEHOLDER)))
        address = fillPlaceholders(address, QString::fromUtf8(mobiles), message);
    // Unlike SMS_SEND, the body takes the numbers as bytes. They are turned into text only for an
    // address that has a placeholder.
    return postForm(address, numbersFormBody(gateway.key, mobiles, message, sender), gateway.key, timeouts);
}

} // namespace sms
