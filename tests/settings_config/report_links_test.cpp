// The configuration screen's report link boxes: saved with the rest, shown
// again, read by the result screen's buttons.
#include "common/screens.h"
#include "common/web_links.h"
#include "data/db.h"
#include "data/settings.h"
#include "settings/config_fields.h"
#include "settings/config_screen.h"
#include "support/fixture.h"

#include <QLineEdit>

namespace {

// Each test starts from reset settings, logged in as SUADM.
class ReportLinkBoxes : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        resetSettings();
        logInAs("SUADM");   // the role the configuration is for
    }
};

// The base URL is trimmed of its surrounding blanks, while the chat, webmail and PDF program boxes
// are stored as typed, keeping the trailing slash and the apostrophe. REPORT_LINKS then holds
// exactly one row.
TEST_F(ReportLinkBoxes, SavedWithTheConfigurationAndShownAgain)
{
    FRM_CONFO *s = openScreen<FRM_CONFO>();
    s->box(BASE_URL_BOX)->setText(" https://reports.example.org ");
    s->box(CHAT_URL_BOX)->setText("https://wa.example.com/");
    s->box(WEBMAIL_URL_BOX)->setText("https://mail.example.com/o'hara");
    s->box(PDF_PROGRAM_BOX)->setText("/usr/bin/pdfarranger");
    ASSERT_TRUE(s->Command7_Click()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT BASE_URL FROM ONLINE_REPORT").toString(), "https://reports.example.org");
    const links::ReportLinks l = links::loadReportLinks(nullptr);
    EXPECT_EQ(l.chatUrl, "https://wa.example.com/");
    EXPECT_EQ(l.webmailUrl, "https://mail.example.com/o'hara");
    EXPECT_EQ(l.pdfProgram, "/usr/bin/pdfarranger");
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM REPORT_LINKS").toInt(), 1);

    // Reopening shows the trimmed base URL, not the text as it was typed.
    closeScreens();
    s = openScreen<FRM_CONFO>();
    EXPECT_EQ(s->box(BASE_URL_BOX)->text(), "https://reports.example.org");
    EXPECT_EQ(s->box(WEBMAIL_URL_BOX)->text(), "https://mail.example.com/o'hara");

    // A refused write keeps the earlier links: one transaction with the rest.
    ASSERT_TRUE(db::exec(db::File::Data, "CREATE TRIGGER refuse BEFORE INSERT ON REPORT_LINKS "
                                         "BEGIN SELECT RAISE(ABORT, 'links refused'); END"));
    s->box(CHAT_URL_BOX)->setText("https://other.example.com/");
    s->box(SMS_URL_BOX)->setText("https://sms.example.test");
    // Earlier messages are cleared so that the count covers only the refused save.
    responder.clear();
    EXPECT_FALSE(s->Command7_Click());
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("links refused"));
    EXPECT_EQ(links::loadReportLinks(nullptr).chatUrl, "https://wa.example.com/");
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT GW_URL FROM SMS_GATEWAY").toString(), "");
    closeScreens();
}

} // namespace
