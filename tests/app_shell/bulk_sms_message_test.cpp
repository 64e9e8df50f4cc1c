// BULK SMS by keys with nothing to say: an empty or blank message is refused
// and nothing reaches the gateway; an unset gateway says where it is set.
#include "app/bulk_sms.h"
#include "common/sms.h"
#include "shell_fixture.h"
#include "support/http_recorder.h"
#include "support/sms_gateway.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

// Each test starts logged in as SADM, with exactly two ten-digit numbers in SALES, the gateway
// pointed at the loopback recorder and a success reply queued.
class BulkSmsMessageTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        logInAs("SADM");   // the role bulk messages are for
        // SALES is emptied first so the list holds only RAVI and ASHA; the one real send below can
        // then expect exactly these two numbers.
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM SALES"));
        for (const auto &[name, mobile] : {std::pair<QString, QString>{"RAVI", "9876543210"}, {"ASHA", "9123456789"}})
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO SALES (WT_NAME, DMBN) VALUES (?, ?)", {name, mobile}));
        setGateway(gateway.baseUrl(), "123456ABCDEF");
        settings().DMSDR = "VARNOL";
        // Queued so that the typed message's post gets a 200; the refused cases must leave the
        // recorder with no request at all.
        gateway.reply(200, "3763646c3058373530393138");
    }
    void setGateway(const QString &url, const QString &key) { ASSERT_TRUE(setSmsGateway(url, key)); }
    // Must run before selectAllAndSend, which uses the message box and SEND button found here;
    // events are flushed first so the screen's widgets exist.
    FRMSMS *open()
    {
        FRMSMS *s = screens().show<FRMSMS>();
        flushEvents();
        message = child<QLineEdit>(s, "TXT_MSG");
        sendButton = child<QPushButton>(s, "Command1");
        return s;
    }
    // SELECT ALL, then Enter in the message box and Enter on SEND.
    void selectAllAndSend(FRMSMS *s)
    {
        // SELECT ALL inverts the ticks; the list opens unticked, so this ticks both numbers.
        pressKey(child<QPushButton>(s, "Command4"), Qt::Key_Space);
        flushEvents();
        message->setFocus();
        pressEnter(message);
        // Enter in the message box must land on SEND; otherwise enterOnFocus would act on some
        // other widget, so the test stops here.
        ASSERT_EQ(focused(), sendButton);
        enterOnFocus();
        flushEvents();
    }

    HttpRecorder gateway;
    QLineEdit *message = nullptr;
    QPushButton *sendButton = nullptr;
};

TEST_F(BulkSmsMessageTest, EmptyOrBlankMessageIsRefusedAndNothingIsPosted)
{
    const struct {
        const char *what;
        std::function<void(FRMSMS *)> prepare;
    } cases[] = {
        {"as the screen opens", [](FRMSMS *) {}},
        {"after CLEAR MESSAGE BOX",
         [this](FRMSMS *s) {
             message->setFocus();
             typeText(message, "Camp on Sunday");
             // The CLEAR MESSAGE BOX button empties the text just typed, which the next check
             // confirms.
             pressKey(child<QPushButton>(s, "Command3"), Qt::Key_Space);
             flushEvents();
             EXPECT_EQ(message->text(), "");
         }},
        {"blanks typed", [this](FRMSMS *) {
             message->setFocus();
             // Four spaces: the message is refused when blank, not only when empty.
             typeText(message, "    ");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FRMSMS *s = open();
        c.prepare(s);
        // Cleared so that the comparison below holds only what this send said.
        responder.clear();
        selectAllAndSend(s);
        EXPECT_EQ(responder.messages, QStringList{"THE MESSAGE IS EMPTY; NOTHING IS SENT"});
        // After the refusal, focus is back in the message box for the operator to type.
        EXPECT_EQ(focused(), message);
        EXPECT_TRUE(gateway.requests().empty());
        // Each case opens a fresh screen: SELECT ALL inverts, so on a reused screen it would
        // untick both numbers.
        closeAll();
    }

    // A message typed then goes out once to both numbers.
    FRMSMS *s = open();
    message->setFocus();
    typeText(message, "Camp on Sunday");
    responder.clear();
    selectAllAndSend(s);
    EXPECT_EQ(responder.messages, QStringList{" MESSAGE SEND SUCCESSFULLY"});
    ASSERT_EQ(gateway.requests().size(), 1u);
    const auto fields = HttpRecorder::formFields(gateway.requests().front().body);
    // Field 1 is the numbers, each prefixed with 91 and followed by an encoded comma, in number
    // order: 9123456789 before 9876543210.
    EXPECT_EQ(fields.at(1).second, "919123456789%2C919876543210%2C");
    EXPECT_EQ(fields.at(2).second, "Camp+on+Sunday");
}

TEST_F(BulkSmsMessageTest, UnsetGatewaySaysWhereItIsSet)
{
    // An empty address and key make the screen report the gateway as not set, before any post.
    setGateway("", "");
    FRMSMS *s = open();
    message->setFocus();
    typeText(message, "Camp on Sunday");
    responder.clear();
    selectAllAndSend(s);
    ASSERT_EQ(responder.messages.size(), 1);
    // The wording is checked in three parts: the error itself, the screen where it is set, and the
    // two field names.
    EXPECT_TRUE(responder.messages[0].startsWith("ERROR THE SMS GATEWAY IS NOT SET")) << responder.messages[0].toStdString();
    EXPECT_TRUE(responder.messages[0].contains("CONFIGURATION")) << responder.messages[0].toStdString();
    EXPECT_TRUE(responder.messages[0].contains("SMS GATEWAY AND SMS KEY")) << responder.messages[0].toStdString();
    EXPECT_TRUE(gateway.requests().empty());
}

} // namespace
