/*
 * Checks the outgoing text-message path and the online-report link. The form-encoding cases pin
 * down sms::URLEncode. BillMessageTest points the SMS_GATEWAY row at a local HttpRecorder before
 * each case, so the single POST that SMS_SEND makes can be inspected field by field, and the
 * recorder's canned reply decides success or failure. The responder collects the words shown to
 * the operator. The last case replaces the program starter with a lambda, so the browser launch by
 * QR_GEN is captured instead of run.
 */
#include "billing_fixture.h"

#include "billing/bill_message.h"
#include "billing/online_report.h"
#include "common/sms.h"
#include "support/http_recorder.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <unistd.h>

using namespace billing;

namespace {

// In these cases even '-', '_', '.' and '~' come out as %XX, a space becomes '+', CR LF become
// %0D%0A, and empty input gives empty output.
TEST(UrlEncode, FormEncoding)
{
    const struct {
        QString in, out;
    } cases[] = {
        {"abc def, 1.5", "abc+def%2C+1%2E5"},
        {"a\r\nb", "a%0D%0Ab"},
        {"", ""},
        {"Hi RAVI123", "Hi+RAVI123"},
        {"-_.~&=+", "%2D%5F%2E%7E%26%3D%2B"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sms::URLEncode(c.in), c.out) << c.in.toStdString();
}

class BillMessageTest : public BillingTest {
protected:
    void SetUp() override
    {
        BillingTest::SetUp();
        // Every gateway row is pointed at the recorder, so no case in this fixture posts anywhere
        // else.
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SMS_GATEWAY SET GW_URL = ?, GW_KEY = ?",
                             {server.baseUrl(), "KEY0123456789"}));
    }
    // A local HTTP endpoint whose address SetUp writes into SMS_GATEWAY; its recorded requests and
    // canned replies are what each case checks.
    HttpRecorder server;
};

TEST_F(BillMessageTest, PostsTheFormAndReportsSuccess)
{
    // A 200 with a plain body counts as sent; compare the 200 carrying an error object in the next
    // case.
    server.reply(200, "3763646c3058313530393138");
    // The number is passed with spaces around it; the posted mobiles field below shows it trimmed
    // with 91 put in front.
    EXPECT_TRUE(SMS_SEND(" 9876543210 ", "Hi RAVI, CBC RS. 388.00"));
    EXPECT_EQ(responder.messages, QStringList{" MESSAGE SEND SUCCESSFULLY"});
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api/sendhttp.php?");
    EXPECT_EQ(requests[0].headers.value("content-type"), "application/x-www-form-urlencoded");
    const auto fields = HttpRecorder::formFields(requests[0].body);
    // Exactly five fields in this order; the message field is encoded the same way as URLEncode
    // (comma %2C, period %2E).
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0], std::make_pair(QByteArray("authkey"), QByteArray("KEY0123456789")));
    EXPECT_EQ(fields[1], std::make_pair(QByteArray("mobiles"), QByteArray("919876543210")));
    EXPECT_EQ(fields[2], std::make_pair(QByteArray("message"), QByteArray("Hi+RAVI%2C+CBC+RS%2E+388%2E00")));
    EXPECT_EQ(fields[3], std::make_pair(QByteArray("sender"), QByteArray("VARNOL")));
    EXPECT_EQ(fields[4], std::make_pair(QByteArray("route"), QByteArray("4")));
}

TEST_F(BillMessageTest, GatewayErrorIsReported)
{
    // The gateway's own error text is passed on after "ERROR ".
    server.reply(200, R"({"type":"error","message":"Authentication failure"})");
    EXPECT_FALSE(SMS_SEND("9876543210", "Hi"));
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_EQ(responder.messages[0], "ERROR Authentication failure");

    responder.clear();
    // A 500 with an empty body still gives one "ERROR " message, and the key from SMS_GATEWAY must
    // not appear in it.
    server.reply(500, "");
    EXPECT_FALSE(SMS_SEND("9876543210", "Hi"));
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("ERROR "));
    EXPECT_FALSE(responder.messages[0].contains("KEY0123456789"));
}

TEST_F(BillMessageTest, MobileNumberMustBeTenDigits)
{
    // Empty, blank, nine digits, eleven digits and a dash all fail the 10-digit rule before any
    // request, as the empty request list afterwards confirms.
    for (const char *mobile : {"", " ", "987654321", "98765432101", "98765-4321"}) {
        responder.clear();
        EXPECT_FALSE(SMS_SEND(mobile, "Hi")) << mobile;
        EXPECT_EQ(responder.messages, QStringList{"MOBILE NO SHOULD BE OF 10 DIGITS"}) << mobile;
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(BillMessageTest, NoGatewayNoSend)
{
    // With URL and key emptied nothing can be posted; the single message still begins "ERROR ".
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SMS_GATEWAY SET GW_URL = '', GW_KEY = ''"));
    EXPECT_FALSE(SMS_SEND("9876543210", "Hi"));
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("ERROR "));
}

TEST_F(BillingTest, OnlineReportLinkStartsTheBrowserWithArguments)
{
    QString program;
    QStringList arguments;
    // The starter records the program and arguments and reports success without starting anything.
    setProgramStarter([&](const QString &p, const QStringList &a) {
        program = p;
        arguments = a;
        return true;
    });
    // The browser setting carries its option and a trailing space after the path; the expected
    // call shows it split into program and arguments. The folder setting's outer spaces are
    // trimmed before encoding.
    setSetting("D_CROM_FL", "/usr/bin/chromium --new-window ");
    setSetting("D_QR_FL", "  lab one/2024 ");
    setSetting("D_QR_LO", "qr/");

    // No base address: nothing opens.
    EXPECT_FALSE(QR_GEN("16", nullptr));
    // With no BASE_URL in ONLINE_REPORT, QR_GEN returns false and starts nothing.
    EXPECT_TRUE(program.isEmpty());

    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE ONLINE_REPORT SET BASE_URL = 'https://reports.example.org/'"));
    // The id "16 A&x" shows the query encoding: space %20, '&' %26, '/' %2F.
    EXPECT_TRUE(QR_GEN("16 A&x", nullptr));
    // Resetting the starter here keeps the lambda, which holds references to this case's locals,
    // from outliving them.
    setProgramStarter(nullptr);
    EXPECT_EQ(program, "/usr/bin/chromium");
    EXPECT_EQ(arguments, (QStringList{"--new-window",
                                      "https://reports.example.org/hms/chop.php?id=16%20A%26x&fol=lab%20one%2F2024"}));
    // The QR picture is where the bill's lines say it is.
    const QString picture = qrPicturePath("16 A&x");
    // The picture lies under the D_QR_LO folder as the id plus ".jpg"; a non-null QImage shows a
    // real picture was written.
    EXPECT_TRUE(picture.endsWith("qr/16 A&x.jpg"));
    EXPECT_FALSE(QImage(picture).isNull());

    // A link another user left at a picture's name is not written through:
    // the file behind keeps its bytes, and the words name the link.
    const QString behind = QFileInfo(picture).absolutePath() + "/letters.txt";
    {
        QFile f(behind);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("one\ntwo\n");
    }
    const QString linked = qrPicturePath("17");
    // The link path is exactly the picture name QR_GEN would write for id 17.
    ASSERT_EQ(::symlink(QFile::encodeName(behind).constData(), QFile::encodeName(linked).constData()), 0);
    responder.clear();
    setProgramStarter([](const QString &, const QStringList &) { return true; });
    // QR_GEN still returns true, the target keeps its two lines, and one message names both the
    // link and its target.
    EXPECT_TRUE(QR_GEN("17", nullptr));
    setProgramStarter(nullptr);
    QFile f(behind);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "one\ntwo\n");
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("THE FILE " + linked + " IS A SYMBOLIC LINK (TO " + behind + ")"))
        << responder.messages[0].toStdString();
}

} // namespace
