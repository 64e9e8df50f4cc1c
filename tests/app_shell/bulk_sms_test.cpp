// Bulk text messages and the SMS client, against a loopback gateway.
#include "app/bulk_sms.h"
#include "billing/bill_screen.h"
#include "common/sms.h"
#include "shell_fixture.h"
#include "common/visit_message.h"
#include "support/http_recorder.h"
#include "support/progress_watch.h"
#include "support/sms_gateway.h"
#include "results/result_entry.h"

#include <QLineEdit>
#include <QListView>
#include <functional>
#include <memory>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>

TEST(SmsClient, URLEncode)
{
    const std::pair<QString, QString> cases[] = {
        {"Test 1.5%", "Test+1%2E5%25"},
        {"abc def, 1.5", "abc+def%2C+1%2E5"},
        {"a\r\nb", "a%0D%0Ab"},
        {"", ""},
        {"a-b_c.d~e&f=g+h", "a%2Db%5Fc%2Ed%7Ee%26f%3Dg%2Bh"},
        {QString::fromUtf8("\xc3\xa9"), "%C3%A9"},
    };
    for (const auto &[text, encoded] : cases)
        EXPECT_EQ(sms::URLEncode(text), encoded) << text.toStdString();
}

TEST(SmsClient, GatewayReplies)
{
    QString why;
    EXPECT_FALSE(sms::replyIsError("3763646c3058373530393138", &why));
    EXPECT_TRUE(sms::replyIsError("", &why));
    EXPECT_TRUE(sms::replyIsError("ERROR: invalid sender", &why));
    EXPECT_TRUE(sms::replyIsError(R"({"message":"Authentication failure","type":"error"})", &why));
    EXPECT_EQ(why, "Authentication failure");
    EXPECT_FALSE(sms::replyIsError(R"({"message":"3763646c","type":"success"})", &why));
    EXPECT_EQ(sms::sendAddress("https://sms.example.com/"), "https://sms.example.com/api/sendhttp.php?");
    EXPECT_EQ(sms::sendAddress("http://h:8080/custom/send"), "http://h:8080/custom/send");
}

// The placeholders of an address carry the numbers and the text.
TEST(SmsClient, PlaceholdersOfTheAddressAreFilled)
{
    HttpRecorder gateway;
    gateway.reply(200, "3763646c");
    const sms::Result r = sms::SMS_SEND({gateway.baseUrl() + "/api/send?to=%MOBILE%&msg=%TEXT%", "KEY123456"},
                                        "919876543210", "Report ready & sent", "VARNOL");
    EXPECT_TRUE(r.ok) << r.reason.toStdString();
    ASSERT_EQ(gateway.requests().size(), 1u);
    EXPECT_EQ(gateway.requests()[0].target, "/api/send?to=919876543210&msg=Report+ready+%26+sent");
}

// An address without a scheme is refused, never sent over plain http.
TEST(SmsClient, GatewayAddressNeedsItsScheme)
{
    for (const char *refused : {"sms.example.com", "sms.example.com/api/sendhttp.php", "//sms.example.com",
                                "ftp://sms.example.com", "https://", "", "   "}) {
        QString why;
        EXPECT_FALSE(sms::gatewayAddressOk(refused, &why)) << refused;
        EXPECT_EQ(sms::sendAddress(refused), "") << refused;
        EXPECT_FALSE(why.isEmpty());
    }
    HttpRecorder gateway;
    const sms::Result r = sms::SMS_SEND({gateway.baseUrl().mid(7), "KEY123456"}, "919876543210,", "Hi", "VARNOL");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.reason.contains("https://")) << r.reason.toStdString();
    EXPECT_TRUE(gateway.requests().empty());
}

// The key never comes back in a reason or reply text, in any encoding.
TEST(SmsClient, KeyIsHiddenInEveryFormAReplyEchoes)
{
    const QString key = QStringLiteral("12ab/CD+ef gh&ij=k%l");
    const QString echoes[] = {
        key,
        sms::URLEncode(key),
        QString::fromLatin1(QUrl::toPercentEncoding(key)),
        sms::URLEncode(key).toLower(),
        QString::fromLatin1(QUrl::toPercentEncoding(key)).toLower(),
    };
    for (const QString &echo : echoes) {
        SCOPED_TRACE(echo.toStdString());
        const QString scrubbed = sms::scrub("ERROR: invalid authkey=" + echo + " given", key);
        EXPECT_EQ(scrubbed, "ERROR: invalid authkey=**** given");
    }

    HttpRecorder gateway;
    for (int status : {200, 401}) {
        gateway.reply(status, ("ERROR: bad authkey " + sms::URLEncode(key) + " / " + key).toUtf8());
        const sms::Result r = sms::SMS_SEND({gateway.baseUrl(), key}, "919876543210,", "Hi", "VARNOL");
        EXPECT_FALSE(r.ok);
        for (const QString &echo : echoes) {
            EXPECT_FALSE(r.reason.contains(echo, Qt::CaseInsensitive)) << r.reason.toStdString();
            EXPECT_FALSE(r.reply.contains(echo, Qt::CaseInsensitive)) << r.reply.toStdString();
        }
    }
}

// A post whose answer failed is told as perhaps taken by the gateway only
// when it left whole for it (handed to the connection, which is not to say
// the gateway read it: it is not known): a gateway that read the whole post
// and never answers, closed or reset without an answer, or cut its answer
// short, and one that stopped reading or reset part way through a post the
// system's buffers took whole; not one that stopped reading half-way through
// a body longer than the buffers hold, or closed before it went out. Never
// told as posted. Each is posted once.
TEST(SmsClient, APostWithNoAnswerIsToldAsPostedOnlyWhenItWentOutWhole)
{
    const ShortAnswerLimit limit(1500);
    const QByteArray body = "authkey=KEY123456&mobiles=919876543210&message=hi";
    // Longer than what the connection holds on its way: it cannot go out
    // whole unless it is read.
    const QByteArray longBody = "authkey=KEY123456&mobiles=" + QByteArray(64 << 20, '9') + "&message=hi";
    // BULK SMS's SELECT ALL over 47,231 numbers: about 708 KB, which the
    // system's buffers on the loopback take whole.
    QByteArray bulkBody = "authkey=KEY123456&mobiles=";
    for (int i = 0; i < 47231; ++i)
        bulkBody += "919876543210%2C";
    bulkBody += "&message=hi";
    const QString posted = "IT IS NOT KNOWN WHETHER THE GATEWAY TOOK THE MESSAGE WHOLE: IT MAY STILL SEND IT. LOOK AT "
                           "THE GATEWAY'S REPORT BEFORE SENDING IT AGAIN";
    const struct {
        const char *listener;
        std::function<void(HttpRecorder &)> mode;
        QByteArray body;
        QString told;   // empty: "ERROR " and the reason
        bool readWhole = true;   // the listener reads the whole post
    } cases[] = {
        {"reads the whole post, never answers", &HttpRecorder::neverAnswer, body,
         "THE SMS GATEWAY DID NOT ANSWER WITHIN 1.5 SECONDS: " + posted},
        {"reads the whole post, closes without an answer", &HttpRecorder::closeWithoutAnswer, body,
         "THE SMS GATEWAY CLOSED THE CONNECTION WITHOUT AN ANSWER: " + posted},
        {"reads the whole post, resets the connection", &HttpRecorder::resetAfterThePost, body,
         "THE SMS GATEWAY'S ANSWER DID NOT COME WHOLE (Recv failure: Connection reset by peer): " + posted},
        {"answers 200 OK with its body cut short", [](HttpRecorder &g) { g.answerShort(200, "3763646c", 67); }, body,
         "THE SMS GATEWAY'S ANSWER DID NOT COME WHOLE (transfer closed with 67 bytes remaining to read): " + posted},
        {"stops reading after the heading", &HttpRecorder::stopReadingAfterTheHeading, longBody, {}},
        // The connection took the short post whole before the close: the
        // gateway cannot be told from one that read it and reset.
        {"closes before reading the body, the short post taken whole", &HttpRecorder::closeBeforeTheBody, body,
         "THE SMS GATEWAY'S ANSWER DID NOT COME WHOLE (Recv failure: Connection reset by peer): " + posted, false},
        {"closes before the body", &HttpRecorder::closeBeforeTheBody, longBody, {}},
        {"stops reading part way through a long post the buffers took",
         [](HttpRecorder &g) { g.stopReadingAfter(113297); }, bulkBody,
         "THE SMS GATEWAY DID NOT ANSWER WITHIN 1.5 SECONDS: " + posted, false},
        {"resets part way through a long post the buffers took", [](HttpRecorder &g) { g.resetAfterReading(131072); },
         bulkBody, "THE SMS GATEWAY'S ANSWER DID NOT COME WHOLE (Recv failure: Connection reset by peer): " + posted,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.listener);
        HttpRecorder gateway;
        c.mode(gateway);
        const sms::Result r = sms::postForm(gateway.baseUrl() + "/api/sendhttp.php?", c.body, "KEY123456");
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.cancelled);
        EXPECT_EQ(r.postedUnanswered, !c.told.isEmpty());
        EXPECT_EQ(gateway.connections(), 1);
        const QString told = sms::toldToOperator(r);
        if (!c.told.isEmpty()) {
            EXPECT_EQ(gateway.requests().size(), c.readWhole ? 1u : 0u);
            EXPECT_EQ(told, c.told);
        } else {
            EXPECT_EQ(told, "ERROR " + r.reason);
            EXPECT_FALSE(r.reason.trimmed().isEmpty());
            EXPECT_FALSE(told.contains("POSTED")) << told.toStdString();
        }
        EXPECT_FALSE(told.contains("POSTED")) << told.toStdString();
        EXPECT_FALSE(told.contains("KEY123456"));
    }
}

TEST(BulkSmsLists, NumbersAreCheckedAndSkipped)
{
    MobileList m;
    for (const char *stored : {"9876543210", " 9123456789 ", "98765", "919876543210", "98765x3210", ""})
        m.add(stored);
    EXPECT_EQ(m.mobiles, "919876543210,919123456789,");
    EXPECT_EQ(m.sent, 2);
    EXPECT_EQ(m.skipped, 4);
    EXPECT_EQ(checkRowNumbers("5", "3"), "YOUR TO ROW VALUE IS MUST GREATER THAN FROM ROW VALUE");
    EXPECT_EQ(checkRowNumbers("3", "3"), "");
    EXPECT_EQ(checkRowNumbers("x", "2abc"), "");
    EXPECT_EQ(checkRowNumbers("1", "40000"), "ERROR Overflow");
}

class BulkSmsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        logInAs("SADM");   // the role bulk messages are for
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM SALES"));
        sale("RAVI", "9876543210");
        sale("RAVI AGAIN", "9876543210");
        sale("RAVI THIRD", "9876543210");
        sale("ASHA", "9123456789");
        sale("SHORT", "12345");
        sale("NONE", "");
        setGateway(gateway.baseUrl(), KEY);
        settings().DMSDR = "VARNOL";
    }
    void sale(const QString &name, const QString &mobile)
    {
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO SALES (WT_NAME, DMBN) VALUES (?, ?)", {name, mobile}));
    }
    void setGateway(const QString &url, const QString &key) { ASSERT_TRUE(setSmsGateway(url, key)); }
    FRMSMS *open()
    {
        FRMSMS *s = screens().show<FRMSMS>();
        flushEvents();
        list.view = child<QListView>(s, "List1");
        return s;
    }
    void tick(int row) { list->item(row)->setCheckState(Qt::Checked); }
    // The list as the operator sees it: its lines and their ticks.
    struct Line {
        QModelIndex index;
        QString text() const { return index.data().toString(); }
        Qt::CheckState checkState() const { return index.data(Qt::CheckStateRole).value<Qt::CheckState>(); }
        void setCheckState(Qt::CheckState s) { const_cast<QAbstractItemModel *>(index.model())->setData(index, s, Qt::CheckStateRole); }
    };
    struct ListAccess {
        QListView *view = nullptr;
        ListAccess *operator->() { return this; }
        int count() const { return view->model()->rowCount(); }
        std::unique_ptr<Line> item(int row) const { return std::make_unique<Line>(Line{view->model()->index(row, 0)}); }
    };
    void send(FRMSMS *s, const QString &message)
    {
        child<QLineEdit>(s, "TXT_MSG")->setText(message);
        child<QPushButton>(s, "Command1")->click();
        flushEvents();
    }
    static inline const QString KEY = QStringLiteral("123456ABCDEFGHIJKL0123abcd");
    HttpRecorder gateway;
    ListAccess list;
};

TEST_F(BulkSmsTest, ListHoldsEachNumberOnceInNumberOrder)
{
    open();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "SHORT  12345");
    EXPECT_EQ(list->item(1)->text(), "ASHA  9123456789");
    EXPECT_EQ(list->item(2)->text(), "RAVI  9876543210");
    EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
}

TEST_F(BulkSmsTest, PostsTheFormFieldsOnceForAllTickedNumbers)
{
    gateway.reply(200, "3763646c3058373530393138");
    FRMSMS *s = open();
    tick(0);
    tick(1);
    tick(2);
    send(s, "Reports ready: 50% off & more, Dr. Rao's lab");
    ASSERT_EQ(gateway.requests().size(), 1u);
    const HttpRecorder::Request r = gateway.requests().front();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/api/sendhttp.php?");
    EXPECT_EQ(r.headers.value("content-type"), "application/x-www-form-urlencoded");
    const auto fields = HttpRecorder::formFields(r.body);
    const std::vector<std::pair<QByteArray, QByteArray>> expected{
        {"authkey", KEY.toUtf8()},
        {"mobiles", "919123456789%2C919876543210%2C"},
        {"message", "Reports+ready%3A+50%25+off+%26+more%2C+Dr%2E+Rao%27s+lab"},
        {"sender", "VARNOL"},
        {"route", "4"},
    };
    EXPECT_EQ(fields, expected);
    EXPECT_EQ(responder.messages,
              QStringList({" MESSAGE SEND SUCCESSFULLY", "1 MOBILE NUMBER(S) SKIPPED: NOT 10 DIGITS"}));
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);   // ticks stay
}

// By keys: Enter in the message box reaches SEND, Enter there posts once;
// the Enters that follow post nothing, also after a failed post.
TEST_F(BulkSmsTest, EnterAfterSendPostsNothingMore)
{
    gateway.reply(200, "3763646c3058373530393138");
    FRMSMS *s = open();
    tick(2);
    auto *message = child<QLineEdit>(s, "TXT_MSG");
    auto *sendButton = child<QPushButton>(s, "Command1");
    message->setFocus();
    typeText(message, "Camp on Sunday");
    pressEnter(message);
    ASSERT_EQ(focused(), sendButton);
    enterOnFocus();
    flushEvents();
    ASSERT_EQ(gateway.requests().size(), 1u);
    EXPECT_EQ(responder.messages, QStringList({" MESSAGE SEND SUCCESSFULLY"}));
    EXPECT_NE(focused(), sendButton);
    for (int i = 0; i < 3; ++i) {
        enterOnFocus();
        flushEvents();
    }
    EXPECT_EQ(gateway.requests().size(), 1u);
    EXPECT_EQ(responder.messages.size(), 1);

    // A failed post leaves SEND too: the gateway may have taken it.
    responder.clear();
    gateway.reply(500, "busy");
    sendButton->setFocus();
    enterOnFocus();
    flushEvents();
    ASSERT_EQ(gateway.requests().size(), 2u);
    EXPECT_NE(focused(), sendButton);
    enterOnFocus();
    flushEvents();
    EXPECT_EQ(gateway.requests().size(), 2u);
}

TEST_F(BulkSmsTest, GatewayErrorsAreReportedWithoutTheKey)
{
    FRMSMS *s = open();
    tick(2);
    gateway.reply(200, R"({"message":"Invalid authkey","type":"error"})");
    send(s, "hi");
    gateway.reply(401, "bad key " + KEY.toUtf8());
    send(s, "hi");
    gateway.reply(200, "");
    send(s, "hi");
    ASSERT_EQ(responder.messages.size(), 3);
    EXPECT_EQ(responder.messages[0], "ERROR Invalid authkey");
    EXPECT_EQ(responder.messages[1], "ERROR THE SMS GATEWAY ANSWERED HTTP 401: bad key ****");
    EXPECT_EQ(responder.messages[2], "ERROR NO ANSWER FROM THE SMS GATEWAY");
    for (const QString &m : responder.messages)
        EXPECT_FALSE(m.contains(KEY));
}

TEST_F(BulkSmsTest, NothingIsSentWithoutAValidTickedNumberOrWithBadRows)
{
    FRMSMS *s = open();
    send(s, "hi");
    tick(0);   // the short number only
    send(s, "hi");
    tick(2);
    child<QLineEdit>(s, "TXTF")->setText("5");
    child<QLineEdit>(s, "TXTTO")->setText("3");
    send(s, "hi");
    EXPECT_EQ(responder.messages,
              QStringList({"NO MOBILE NUMBER IS TICKED", "NO MESSAGE SENT: 1 MOBILE NUMBER(S) SKIPPED: NOT 10 DIGITS",
                           "YOUR TO ROW VALUE IS MUST GREATER THAN FROM ROW VALUE"}));
    EXPECT_TRUE(gateway.requests().empty());
}

TEST_F(BulkSmsTest, UnreachableOrUnsetGatewayIsAnError)
{
    FRMSMS *s = open();
    setGateway("", "");
    // The gateway is checked before the ticks are looked at.
    send(s, "hi");
    tick(2);
    send(s, "hi");
    const QString notSet = "ERROR THE SMS GATEWAY IS NOT SET\nSET IT ON THE CONFIGURATION SCREEN (UTILITY, "
                           "5-CONFIGURATION, AS A SUADM USER): SMS GATEWAY AND SMS KEY";
    EXPECT_EQ(responder.messages, QStringList({notSet, notSet}));
    responder.clear();
    setGateway("http://127.0.0.1:1", KEY);
    send(s, "hi");
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("ERROR ")) << responder.messages[0].toStdString();
    EXPECT_NE(responder.messages[0], " MESSAGE SEND SUCCESSFULLY");
}

namespace {

// Counts the events of one kind a widget receives.
class EventCounter : public QObject {
public:
    EventCounter(QObject *watched, QEvent::Type type, int *count) : m_watched(watched), m_type(type), m_count(count)
    {
        watched->installEventFilter(this);
    }
    ~EventCounter() override { m_watched->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == m_type)
            ++*m_count;
        return false;
    }

private:
    QObject *m_watched;
    QEvent::Type m_type;
    int *m_count;
};

} // namespace

// A gateway that takes the post and never answers: the wait is shown with
// CANCEL while the windows paint, CANCEL ends it, the message was posted
// once and is told as cancelled, not as sent. BULK SMS SEND and a bill's SEND.
TEST_F(BulkSmsTest, GatewayThatNeverAnswersShowsTheWaitAndCancelEndsIt)
{
    gateway.neverAnswer();
    FRMSMS *s = open();
    tick(2);
    const std::pair<const char *, std::function<void()>> roads[] = {
        {"BULK SMS SEND", [&] { send(s, "Camp on Sunday"); }},
        {"a bill's SEND", [] { sms::SMS_SEND("9876543210", "Hi RAVI, CBC RS. 388.00"); }},
    };
    size_t posts = 0;
    for (const auto &[road, sendIt] : roads) {
        SCOPED_TRACE(road);
        responder.clear();
        // Paints of the screen beneath while the wait goes on.
        int paints = 0;
        EventCounter painted(s, QEvent::Paint, &paints);
        ProgressWatch watch;
        watch.cancelWhen([&] {
            s->update();
            return gateway.requests().size() > posts && paints > 0;
        });
        sendIt();
        flushEvents();
        EXPECT_TRUE(watch.seen());
        EXPECT_EQ(watch.label(), "SENDING THE MESSAGE TO THE SMS GATEWAY: WAITING FOR ITS ANSWER");
        EXPECT_TRUE(watch.cancelled());
        EXPECT_GT(paints, 0);
        ASSERT_EQ(gateway.requests().size(), ++posts);
        EXPECT_EQ(responder.messages,
                  QStringList{"SENDING IS CANCELLED BEFORE THE SMS GATEWAY ANSWERED: IT IS NOT KNOWN WHETHER THE "
                              "GATEWAY TOOK THE MESSAGE WHOLE: IT MAY STILL SEND IT. LOOK AT THE GATEWAY'S REPORT "
                              "BEFORE SENDING IT AGAIN"});
        for (const QString &m : responder.messages)
            EXPECT_FALSE(m.contains(KEY));
    }
}

// A gateway left to the send's limit, or whose answer failed, on every screen
// that sends. One that read the whole post and never answers, reset the
// connection or cut its answer short: the post went out once and the operator
// is told it may still be sent (BULK SMS then tells its skipped numbers too);
// one that took none of the post: "ERROR " and the reason.
TEST_F(BulkSmsTest, GatewayLeftToTheLimitIsToldAsPostedOnlyWhenThePostWentOutWhole)
{
    const ShortAnswerLimit limit(1500);
    FRMSMS *s = open();
    tick(0);   // 12345: skipped
    tick(2);
    QWidget *sentFrom = nullptr;   // the screen whose SEND SMS was pressed last, by Enter
    QWidget *sendButton = nullptr;
    const auto pressSend = [&](auto *screen) {
        sentFrom = screen;
        sendButton = screen->SEND;
        screen->txtmob->setText("9876543210");
        screen->TXT_MSG->setPlainText("Hi RAVI, your report is ready");
        screen->SEND->setFocus();
        enterOnFocus();
        flushEvents();
    };
    const std::pair<const char *, std::function<void()>> roads[] = {
        {"BULK SMS SEND", [&] { send(s, "Camp on Sunday"); }},
        {"BILL's SEND SMS", [&] { pressSend(openScreen<FRMBILL>()); }},
        {"the result screen's SEND", [&] { pressSend(openScreen<FRMRP>()); }},
    };
    const QString posted = "IT IS NOT KNOWN WHETHER THE GATEWAY TOOK THE MESSAGE WHOLE: IT MAY STILL SEND IT. LOOK AT "
                           "THE GATEWAY'S REPORT BEFORE SENDING IT AGAIN";
    const struct {
        const char *listener;
        std::function<void(HttpRecorder &)> mode;   // none: nothing listens
        QString told;   // empty: "ERROR " and the reason
        bool readWhole = true;   // the listener reads the whole post
    } listeners[] = {
        {"the post read whole, never answered", &HttpRecorder::neverAnswer,
         "THE SMS GATEWAY DID NOT ANSWER WITHIN 1.5 SECONDS: " + posted},
        {"the post read whole, the connection reset", &HttpRecorder::resetAfterThePost,
         "THE SMS GATEWAY'S ANSWER DID NOT COME WHOLE (Recv failure: Connection reset by peer): " + posted},
        {"200 OK, the answer cut short", [](HttpRecorder &g) { g.answerShort(200, "3763646c", 67); },
         "THE SMS GATEWAY'S ANSWER DID NOT COME WHOLE (transfer closed with 67 bytes remaining to read): " + posted},
        {"closed before reading the body, the short post taken whole", &HttpRecorder::closeBeforeTheBody,
         "THE SMS GATEWAY'S ANSWER DID NOT COME WHOLE (Recv failure: Connection reset by peer): " + posted, false},
        {"the connection refused", nullptr, {}},
    };
    for (const auto &l : listeners) {
        const bool whole = !l.told.isEmpty();
        HttpRecorder listener;
        if (l.mode)
            l.mode(listener);
        setGateway(l.mode ? listener.baseUrl() : QStringLiteral("http://127.0.0.1:1"), KEY);
        int sends = 0;
        for (const auto &[road, sendIt] : roads) {
            SCOPED_TRACE(std::string(road) + ", " + l.listener);
            const bool bulk = road == std::string("BULK SMS SEND");
            responder.clear();
            sendIt();
            sends += l.mode ? 1 : 0;
            EXPECT_EQ(listener.connections(), sends);   // posted once, never again
            ASSERT_EQ(responder.messages.size(), bulk && whole ? 2 : 1) << responder.messages.join('|').toStdString();
            const QString told = responder.messages.front();
            if (whole) {
                EXPECT_EQ(listener.requests().size(), l.readWhole ? size_t(sends) : 0u);
                EXPECT_EQ(told, l.told);
                if (bulk)
                    EXPECT_EQ(responder.messages.back(), "1 MOBILE NUMBER(S) SKIPPED: NOT 10 DIGITS");
            } else {
                EXPECT_TRUE(listener.requests().empty());
                EXPECT_TRUE(told.startsWith("ERROR ")) << told.toStdString();
                EXPECT_GT(told.trimmed().size(), QString("ERROR").size()) << "the reason is said";
                EXPECT_FALSE(told.contains("POSTED")) << told.toStdString();
            }
            EXPECT_FALSE(told.contains(KEY));
            if (bulk)
                continue;
            // An Enter after what was told sends nothing again.
            EXPECT_NE(sentFrom->focusWidget(), sendButton);
            responder.clear();
            present(sentFrom);
            ASSERT_NE(focused(), nullptr);
            enterOnFocus();
            flushEvents();
            EXPECT_EQ(listener.connections(), sends);
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        }
    }
}

TEST_F(BulkSmsTest, SelectAllInvertsTheTicks)
{
    FRMSMS *s = open();
    tick(1);
    child<QPushButton>(s, "Command4")->click();
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);
}

// A list of many numbers is read a page at a time; SELECT ALL and the send
// cover the pages not yet read, and a tick survives the reading of more pages.
TEST_F(BulkSmsTest, LongListIsReadInPagesAndSelectAllCoversThemAll)
{
    const int total = 2 * MobileListModel::PAGE + 5;
    {
        db::Transaction t(db::File::Data);
        for (int i = 0; i < total; ++i)
            sale(QStringLiteral("P%1").arg(i), QString::number(7000000000LL + i));
        ASSERT_TRUE(t.commit());
    }
    FRMSMS *s = open();
    MobileListModel *model = s->numbers();
    EXPECT_LE(model->rowCount(), MobileListModel::PAGE);   // not every number at once
    EXPECT_EQ(list->item(1)->text(), "P0  7000000000");   // after "SHORT  12345"
    tick(1);
    while (model->canFetchMore({}))
        model->fetchMore({});
    ASSERT_EQ(model->rowCount(), total + 3);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);

    // Fresh screen: invert everything before the later pages were read.
    closeScreens();
    s = open();
    child<QPushButton>(s, "Command4")->click();
    list->item(1)->setCheckState(Qt::Unchecked);   // 7000000000 off
    gateway.reply(200, "ok-id");
    send(s, "hi");
    ASSERT_EQ(gateway.requests().size(), 1u);
    const auto fields = HttpRecorder::formFields(gateway.requests().front().body);
    const QString mobiles = QUrl::fromPercentEncoding(fields.at(1).second);
    const QStringList sent = mobiles.split(',', Qt::SkipEmptyParts);
    ASSERT_EQ(sent.size(), total - 1 + 2);   // every 10-digit number but the one unticked
    EXPECT_EQ(sent.front(), "917000000001");
    EXPECT_EQ(sent.back(), "919876543210");
    EXPECT_FALSE(sent.contains("917000000000"));
}

TEST(SmsForm, EveryFieldIsEncoded)
{
    const QByteArray body = sms::formBody("k&1", "9876543210,9123456789,", "hi there", "LAB&CO", "4");
    EXPECT_EQ(body, "authkey=k%261&mobiles=9876543210%2C9123456789%2C&message=hi+there&sender=LAB%26CO&route=4");
}
