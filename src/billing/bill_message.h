#pragma once
// The visit's text message (the SEND SMS button of the bill screen).
#include <QString>

namespace billing {

// SMS_SEND: sends `message` to "91" + the trimmed mobile number through the
// common SMS client. Refuses (with a message) a mobile number that is not 10
// digits. Shows " MESSAGE SEND SUCCESSFULLY" only when the gateway reported
// success, otherwise "ERROR " and the reason. Returns true when sent.
bool SMS_SEND(const QString &txtmob, const QString &message);

} // namespace billing
