#pragma once
// The SMS panel a screen carries (the message box TXT_MSG, SEND, CLEAR
// MESSAGE BOX), checked the same on every screen that has it.
#include "support/fixture.h"
#include "support/http_recorder.h"
#include "support/keys.h"

#include <QPushButton>
#include <QStringList>
#include <QTextEdit>

#include <gtest/gtest.h>

// SEND SMS with the message box empty, or holding blanks alone: each time
// the operator is told, the focus goes back to the message box and nothing
// reaches `gateway`.
template <class S> void expectBlankMessagesNotSent(S *s, ScriptedResponder &responder, const HttpRecorder &gateway)
{
    for (const char *blank : {"", "   ", " \n  \n"}) {
        SCOPED_TRACE(blank);
        responder.clear();
        s->TXT_MSG->setPlainText(blank);
        s->SEND->setFocus();
        s->SEND->click();
        flushEvents();
        EXPECT_EQ(responder.messages, QStringList{"THE MESSAGE IS EMPTY; NOTHING IS SENT"});
        EXPECT_EQ(focused(), s->TXT_MSG);
        EXPECT_TRUE(gateway.requests().empty());
    }
}
