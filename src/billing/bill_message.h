#pragma once
// The visit's text message (the SEND SMS button of the bill screen): the
// common sender, shared with the result screen.
#include "common/visit_message.h"

namespace billing {

using sms::SMS_SEND;

} // namespace billing
