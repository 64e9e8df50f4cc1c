/*
 * Sends one visit message. It refuses blank text and any number that is not exactly 10 digits,
 * loads the gateway, posts to "91" plus the number with the settings' sender, and tells the
 * operator the outcome.
 */
#include "common/visit_message.h"

#include "common/dialogs.h"
#include "common/sms.h"
#include "data/read_fault.h"
#include "data/settings.h"

#include <QLineEdit>
#include <QTextEdit>

namespace sms {

bool SMS_SEND(const QString &txtmob, const QString &message)
{
    if (messageIsEmpty(message)) {
        msg(EMPTY_MESSAGE);
        return false;
    }
    const QString mobile = txtmob.trimmed();
    // The size test comes first, so every length other than 10 fails even when all characters are
    // digits.
    bool digits = mobile.size() == 10;
    for (const QChar c : mobile)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits) {
        msg(QStringLiteral("MOBILE NO SHOULD BE OF 10 DIGITS"));
        return false;
    }
    QString error;
    const Gateway gateway = loadGateway(&error);
    if (!gateway.isSet()) {
        // A failed read's error is shown in place of the not-set notice.
        msg(db::errorMessage(error.isEmpty() ? GATEWAY_NOT_SET : error));
        return false;
    }
    const Result r = SMS_SEND(gateway, QStringLiteral("91") + mobile, message, settings().DMSDR);
    msg(toldToOperator(r));
    return r.ok;
}

void SEND_Click(QLineEdit *mobile, QTextEdit *message)
{
    SMS_SEND(mobile->text(), message->toPlainText());
    message->setFocus();
}

} // namespace sms
