// The result screen's SEND SMS and link buttons: the form posted to the
// gateway, the browser started with an argument list, unset links.
#include "common/web_links.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "results/result_entry.h"
#include "support/fixture.h"
#include "support/http_recorder.h"
#include "support/keys.h"
#include "support/report_links.h"
#include "support/sms_panel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

class ReportLinks : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        loadSettings();
        // The gateway URL is the recorder's base URL, so every SMS post lands in server.requests()
        // and gets the queued reply.
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SMS_GATEWAY SET GW_URL = ?, GW_KEY = ?",
                             {server.baseUrl(), "KEY0123456789"}));
        // Replaces program start with a recorder that keeps the program and its argument list and
        // reports success, so no browser or PDF tool runs.
        links::setProgramStarter([this](const QString &p, const QStringList &a) {
            started.push_back({p, a});
            return true;
        });
    }
    void TearDown() override
    {
        // The starter lambda captures this fixture; clearing it stops later tests from writing
        // into the destroyed `started` vector.
        links::setProgramStarter(nullptr);
        resetSettings();
        AppFolderTest::TearDown();
    }
    void setLinks(const QString &chat, const QString &mail, const QString &pdf) { storeReportLinks(chat, mail, pdf); }

    HttpRecorder server;
    std::vector<std::pair<QString, QStringList>> started;
};

TEST_F(ReportLinks, SendSmsPostsTheMessageBoxToTheMobileNumber)
{
    FRMRP *s = openScreen<FRMRP>();
    server.reply(200, "3763646c3058313530393138");
    s->txtmob->setText("9876543210");
    s->TXT_MSG->setPlainText("Hi RAVI D'SOUZA Your Report & bill");
    s->SEND->click();
    EXPECT_EQ(responder.messages, QStringList{" MESSAGE SEND SUCCESSFULLY"});
    ASSERT_EQ(server.requests().size(), 1u);
    const auto fields = HttpRecorder::formFields(server.requests()[0].body);
    // The form carries five fields; only the number (index 1) and the message (index 2) are
    // checked.
    ASSERT_EQ(fields.size(), 5u);
    // The ten-digit number is sent with 91 in front: 9876543210 becomes 919876543210.
    EXPECT_EQ(fields[1].second, "919876543210");
    // Form encoding turns blanks into '+', the apostrophe into %27 and '&' into %26, so the '&'
    // cannot split the field.
    EXPECT_EQ(fields[2].second, "Hi+RAVI+D%27SOUZA+Your+Report+%26+bill");

    // Nine digits: nothing sent.
    responder.clear();
    // Nine digits are refused before posting, so the request count stays at 1.
    s->txtmob->setText("987654321");
    s->SEND->click();
    EXPECT_EQ(responder.messages, QStringList{"MOBILE NO SHOULD BE OF 10 DIGITS"});
    EXPECT_EQ(server.requests().size(), 1u);

    // The gateway's error is told, never success.
    responder.clear();
    s->txtmob->setText("9876543210");
    // An error object's "message" follows "ERROR " in what the operator is told.
    server.reply(200, R"({"type":"error","message":"Invalid sender"})");
    s->SEND->click();
    EXPECT_EQ(responder.messages, QStringList{"ERROR Invalid sender"});

    // CLEAR MESSAGE BOX empties it.
    s->cmd_clear->click();
    EXPECT_EQ(s->TXT_MSG->toPlainText(), "");
    closeScreens();
}

// SEND SMS after CLEAR MESSAGE BOX, or with blanks alone in the message box:
// nothing is posted and the operator is told.
TEST_F(ReportLinks, SendSmsPostsNoEmptyMessage)
{
    FRMRP *s = openScreen<FRMRP>();
    server.reply(200, "3763646c3058313530393138");
    s->txtmob->setText("9876543210");
    s->TXT_MSG->setPlainText("Hi RAVI");
    s->cmd_clear->click();
    ASSERT_EQ(s->TXT_MSG->toPlainText(), "");
    expectBlankMessagesNotSent(s, responder, server);
    closeScreens();
}

TEST_F(ReportLinks, LinksStartTheBrowserWithEncodedValues)
{
    // The first word is taken as the program and the rest as its arguments, as checked below.
    settings().D_CROM_FL = "/usr/bin/chromium --new-window";
    // The surrounding blanks are trimmed out of every link built from this folder.
    settings().D_QR_FL = " https://lab.example.org/reports/ ";
    setLinks("https://wa.example.com/", "https://mail.example.com/start", "/usr/bin/pdfarranger");
    FRMRP *s = openScreen<FRMRP>();
    s->txtmob->setText(" 9876543210 ");
    // The trailing blank survives in the upload id (%20) but not in the share link, which trims
    // the reference.
    s->TXTREF->setText("16&x ");

    s->CMDEXTR_Click();
    s->CMDNT_Click();
    s->CMDUT_Click();
    s->CMDBILL->click();
    s->Command2->click();
    // Five presses give five starts: four through the browser, and MERGE PDF starts its own
    // program directly.
    ASSERT_EQ(started.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(started[i].first, "/usr/bin/chromium");
        ASSERT_EQ(started[i].second.size(), 2);
        EXPECT_EQ(started[i].second[0], "--new-window");
    }
    EXPECT_EQ(started[0].second[1], "https://wa.example.com/919876543210");
    // Chat link, then 91 and the trimmed number, then ?text= with the encoded folder, reference
    // and ".pdf" appended.
    EXPECT_EQ(started[1].second[1],
              "https://wa.example.com/919876543210?text=https%3A%2F%2Flab.example.org%2Freports%2F16%26x.pdf");
    // The folder is followed by rpt_upload.php with the untrimmed reference as id and the encoded
    // folder as fol.
    EXPECT_EQ(started[2].second[1], "https://lab.example.org/reports/rpt_upload.php?id=16%26x%20"
                                    "&fol=https%3A%2F%2Flab.example.org%2Freports%2F");
    EXPECT_EQ(started[3].second[1], "https://mail.example.com/start");
    // The PDF program gets no arguments at all.
    EXPECT_EQ(started[4], (std::pair<QString, QStringList>{"/usr/bin/pdfarranger", {}}));
    EXPECT_TRUE(responder.messages.isEmpty());

    // No mobile number: told, nothing opens.
    started.clear();
    // Blanks alone count as no mobile number.
    s->txtmob->setText("   ");
    s->CMDEXTR_Click();
    s->CMDNT_Click();
    EXPECT_EQ(responder.messages, (QStringList{"Please Enter Mobile No.", "Please Enter Mobile No."}));
    EXPECT_TRUE(started.empty());
    closeScreens();
}

TEST_F(ReportLinks, UnsetLinksSaySoAndOpenNothing)
{
    settings().D_CROM_FL = "/usr/bin/chromium";
    settings().D_QR_FL = "";
    // With every link and the QR folder empty, each button has nothing to open.
    setLinks("", "", "");
    FRMRP *s = openScreen<FRMRP>();
    // The buttons keep their own names; a press without its link says so.
    const std::pair<QPushButton *, QString> buttons[] = {
        {s->CMDNT, "Share Link"}, {s->CMDUT, "Upload Report"}, {s->Command2, "MERGE PDF"}};
    for (const auto &[b, caption] : buttons)
        EXPECT_EQ(b->text(), caption) << b->objectName().toStdString();
    EXPECT_NE(s->CMDBILL->text(), "LINK IS NOT SET");
    EXPECT_NE(s->CMDEXTR->text(), "LINK IS NOT SET");
    s->txtmob->setText("9876543210");
    s->CMDEXTR_Click();
    s->CMDNT->click();
    s->CMDUT->click();
    s->CMDBILL->click();
    s->Command2->click();
    EXPECT_TRUE(started.empty());
    // Each of the five presses reports once and starts nothing.
    EXPECT_EQ(responder.messages, QStringList(5, "LINK IS NOT SET"));
    for (const auto &[b, caption] : buttons)
        EXPECT_EQ(b->text(), caption);
    closeScreens();
}

} // namespace
