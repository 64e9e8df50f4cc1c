#pragma once
// The visit's text message (SEND SMS of the bill and result screens).
#include <QString>

class QLineEdit;
class QTextEdit;

namespace sms {

// Sends `message` to "91" + the trimmed mobile number through the SMS
// gateway. Refuses (with a message) an empty or blank message
// (EMPTY_MESSAGE) and a mobile number that is not 10 digits.
// Tells the outcome as toldToOperator() does: " MESSAGE SEND SUCCESSFULLY"
// only when the gateway reported success. Returns true when sent.
bool SMS_SEND(const QString &txtmob, const QString &message);

// SEND SMS of a screen: the text of `message` to the number in `mobile`, as
// SMS_SEND. The message box has the focus after it, so that an Enter that
// follows never sends the message again.
void SEND_Click(QLineEdit *mobile, QTextEdit *message);

} // namespace sms
