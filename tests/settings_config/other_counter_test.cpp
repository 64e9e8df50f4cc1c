// The configuration screen and the pathologist details saved on one counter
// while another counter saved the same screen since it was opened: a box
// left as read keeps the other's value, a box both changed is refused naming
// it and what is stored now, nothing stored half, and the screen then shows
// what is stored.
#include "common/screens.h"
#include "data/db.h"
#include "data/settings.h"
#include "settings/config_fields.h"
#include "settings/config_screen.h"
#include "settings/signatories.h"
#include "support/fixture.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class OtherCounterTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        resetSettings();
        logInAs("SUADM");   // the role the configuration is for
    }
    static QString stored(const char *sql) { return db::text(readBack::scalar(db::File::Data, sql)).trimmed(); }
};

// A box of the configuration screen and where it is stored.
struct Place {
    const char *box;
    const char *caption;
    const char *sql;      // reads it back
    const char *theirs;   // the other counter's text
    const char *mine;     // this counter's text
};

const Place PLACES[] = {
    {"TXT_COMP_AD1", "COMP AD1", "SELECT D_COMP_AD1 FROM RPTSS", "ALPHA LAB", "BRAVO LAB"},
    {"TXT_BLD_SCH", "BLOOD SCH ON", "SELECT D_BLD_SCH FROM RPTSS", "5", "12"},
    {SMS_URL_BOX, "SMS GATEWAY", "SELECT GW_URL FROM SMS_GATEWAY", "https://alpha.example/send",
     "https://bravo.example/send"},
    {CHAT_URL_BOX, "CHAT LINK", "SELECT CHAT_URL FROM REPORT_LINKS", "https://chat.alpha.example/",
     "https://chat.bravo.example/"},
};

// Another counter's UPDATE of the configuration as it reads it, one box changed.
void otherCounterSets(const char *box, const QString &text)
{
    Settings theirs = settings();
    const ConfigLoadResult read = loadConfiguration(theirs);
    BoxTexts texts = read.texts;
    QString url = read.smsUrl;
    LinkTexts links = read.links;
    if (QLatin1String(box) == QLatin1String(SMS_URL_BOX))
        url = text;
    else if (QLatin1String(box) == QLatin1String(CHAT_URL_BOX))
        links.chatUrl = text;
    else
        texts.insert(box, text);
    const ConfigSaveResult r = saveConfiguration(texts, theirs, url, {}, links, read);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
}

// What the other counter saved since this counter opened the screen: another
// box, the same box (a value of its own, or the very value typed here), or
// nothing.
enum class Other { AnotherBox, SameBox, SameValue, Nothing };

// Every box × what the other counter did: this counter changes the box and
// EGFR ON.
TEST_F(OtherCounterTest, ConfigurationUpdateKeepsWhatTheOtherCounterSaved)
{
    const QString egfrBefore = stored("SELECT D_EGFR FROM RPTSS");
    for (size_t p = 0; p < std::size(PLACES); ++p) {
        const Place &mine = PLACES[p];
        const Place &next = PLACES[(p + 1) % std::size(PLACES)];
        for (const Other other : {Other::AnotherBox, Other::SameBox, Other::SameValue, Other::Nothing}) {
            SCOPED_TRACE(std::string(mine.caption) + " / " + std::to_string(int(other)));
            ASSERT_TRUE(db::exec(db::File::Data, "UPDATE RPTSS SET D_EGFR = ?, D_COMP_AD1 = 'OLD LAB', D_BLD_SCH = 3",
                                 {egfrBefore}));
            ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SMS_GATEWAY SET GW_URL = 'https://old.example/send'"));
            ASSERT_TRUE(db::exec(db::File::Data, "UPDATE REPORT_LINKS SET CHAT_URL = 'https://chat.old.example/'"));
            FRM_CONFO *s = openScreen<FRM_CONFO>();
            const QString nextBefore = stored(next.sql);
            if (other == Other::AnotherBox)
                otherCounterSets(next.box, next.theirs);
            else if (other == Other::SameBox)
                otherCounterSets(mine.box, mine.theirs);
            else if (other == Other::SameValue)
                otherCounterSets(mine.box, mine.mine);
            s->box(mine.box)->setText(mine.mine);
            s->box("TXT_EGFR")->setText("1");
            responder.clear();
            const bool saved = s->Command7_Click();
            ASSERT_EQ(responder.messages.size(), 1);
            const QString told = responder.messages[0];
            if (other == Other::SameBox) {
                EXPECT_FALSE(saved);
                EXPECT_TRUE(told.startsWith("NOTHING WAS SAVED: ANOTHER COUNTER CHANGED"));
                EXPECT_TRUE(told.contains(QStringLiteral("\n%1: STORED NOW \"%2\"\n").arg(mine.caption, mine.theirs)))
                    << told.toStdString();
                EXPECT_EQ(stored(mine.sql), mine.theirs);
                EXPECT_EQ(stored("SELECT D_EGFR FROM RPTSS"), egfrBefore) << "nothing stored half";
                // The box shows what is stored; the other change stays typed,
                // and is stored by UPDATE again.
                EXPECT_EQ(s->box(mine.box)->text(), mine.theirs);
                EXPECT_EQ(s->box("TXT_EGFR")->text(), "1");
                responder.clear();
                EXPECT_TRUE(s->Command7_Click()) << responder.messages.join('|').toStdString();
                EXPECT_EQ(stored(mine.sql), mine.theirs);
                EXPECT_EQ(stored("SELECT D_EGFR FROM RPTSS"), "1");
            } else {
                EXPECT_TRUE(saved);
                EXPECT_EQ(told, CONFIG_SAVED);
                EXPECT_EQ(stored(mine.sql), mine.mine);
                EXPECT_EQ(stored("SELECT D_EGFR FROM RPTSS"), "1");
                const QString nextNow = other == Other::AnotherBox ? QString(next.theirs) : nextBefore;
                EXPECT_EQ(stored(next.sql), nextNow) << "the other counter's box kept";
                EXPECT_EQ(s->box(next.box)->text(), nextNow) << "the screen shows what is stored";
            }
            closeScreens();
        }
    }
}

// The key is never named; a key set on both counters is refused all the same.
// A key the other counter set stays when this counter leaves the key box
// empty and changes another box, or types the very key stored there.
TEST_F(OtherCounterTest, SmsKeySetOnAnotherCounterIsKeptOrRefusedWithoutShowingIt)
{
    const struct {
        const char *name;
        const char *storedBefore;   // the key stored as the screen opens
        const char *typed;          // the key typed here ("": the box left empty)
        bool saved;
    } cases[] = {
        {"no key before, a key typed here", "", "bravo-key-456", false},
        {"a key before, another typed here", "old-key-000", "bravo-key-456", false},
        {"a key before, only COMP AD1 changed here", "old-key-000", "", true},
        {"a key before, the other counter's key typed here", "old-key-000", "alpha-key-123", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SMS_GATEWAY SET GW_KEY = ?", {QString(c.storedBefore)}));
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE RPTSS SET D_COMP_AD1 = 'OLD LAB'"));
        ASSERT_EQ(stored("SELECT GW_KEY FROM SMS_GATEWAY"), c.storedBefore);
        FRM_CONFO *s = openScreen<FRM_CONFO>();
        {
            Settings theirs = settings();
            const ConfigLoadResult read = loadConfiguration(theirs);
            ASSERT_TRUE(saveConfiguration(read.texts, theirs, read.smsUrl, "alpha-key-123", read.links, read).ok);
        }
        s->box(SMS_KEY_BOX)->setText(c.typed);
        s->box("TXT_COMP_AD1")->setText("BRAVO LAB");
        responder.clear();
        EXPECT_EQ(s->Command7_Click(), c.saved);
        ASSERT_EQ(responder.messages.size(), 1);
        if (c.saved) {
            EXPECT_EQ(responder.messages[0], CONFIG_SAVED);
            EXPECT_EQ(stored("SELECT D_COMP_AD1 FROM RPTSS"), "BRAVO LAB");
        } else {
            EXPECT_TRUE(responder.messages[0].contains("\nSMS KEY: CHANGED BY ANOTHER COUNTER\n"))
                << responder.messages[0].toStdString();
            EXPECT_EQ(stored("SELECT D_COMP_AD1 FROM RPTSS"), "OLD LAB") << "nothing stored half";
        }
        EXPECT_FALSE(responder.messages[0].contains("alpha-key"));
        EXPECT_EQ(stored("SELECT GW_KEY FROM SMS_GATEWAY"), "alpha-key-123");
        EXPECT_EQ(s->box(SMS_KEY_BOX)->text(), "");
        closeScreens();
    }
}

// ---------------------------------------------------------------- signatories

SignatoryBlock block(const char *name, const char *line = "MD PATHOLOGY") { return {name, line, "", ""}; }

// Each block × what the other counter did; this counter changes the block.
TEST_F(OtherCounterTest, SignatoriesUpdateKeepsTheOtherCountersBlock)
{
    for (int mine = 0; mine < 2; ++mine) {
        for (const Other other : {Other::AnotherBox, Other::SameBox, Other::Nothing}) {
            SCOPED_TRACE(std::to_string(mine) + " / " + std::to_string(int(other)));
            ASSERT_TRUE(db::exec(db::File::Data, "UPDATE DOCTOR1 SET FIELD1 = 'DR. OLD', FIELD2 = '', FIELD3 = '', "
                                                 "FIELD4 = ''"));
            ASSERT_TRUE(db::exec(db::File::Data, "UPDATE DOCTOR2 SET FIELD1 = 'DR. OLDER', FIELD2 = '', FIELD3 = '', "
                                                 "FIELD4 = ''"));
            SignatoryBlock read[2];
            ASSERT_TRUE(readSignatories(&read[0], &read[1], NullField::Empty, nullptr));
            // The other counter's UPDATE, on the screen as it read it.
            const int theirs = other == Other::SameBox ? mine : 1 - mine;
            if (other != Other::Nothing) {
                SignatoryBlock typed[2] = {read[0], read[1]};
                typed[theirs] = block("DR. ALPHA");
                ASSERT_EQ(updateSignatories(read[0], read[1], typed[0], typed[1]).kind, SignatoriesSave::Saved);
            }
            SignatoryBlock typed[2] = {read[0], read[1]};
            typed[mine] = block("DR. BRAVO", "MBBS");
            const SignatoriesSave r = updateSignatories(read[0], read[1], typed[0], typed[1]);
            SignatoryBlock now[2];
            ASSERT_TRUE(readSignatories(&now[0], &now[1], NullField::Empty, nullptr));
            if (other == Other::SameBox) {
                EXPECT_EQ(r.kind, SignatoriesSave::Conflict);
                EXPECT_TRUE(r.message.contains(
                    QStringLiteral("\nDOCTOR %1: STORED NOW \"DR. ALPHA / MD PATHOLOGY\"\n").arg(mine + 1)))
                    << r.message.toStdString();
                EXPECT_EQ(now[mine], block("DR. ALPHA"));
                EXPECT_EQ(now[1 - mine], read[1 - mine]);
            } else {
                EXPECT_EQ(r.kind, SignatoriesSave::Saved) << r.message.toStdString();
                EXPECT_EQ(now[mine], block("DR. BRAVO", "MBBS"));
                EXPECT_EQ(now[1 - mine], other == Other::AnotherBox ? block("DR. ALPHA") : read[1 - mine]);
            }
            EXPECT_EQ(r.first, now[0]);
            EXPECT_EQ(r.second, now[1]);
        }
    }
}

// B opens the screen; A stores the first doctor; B types only the second:
// both stay, and B's screen shows them.
TEST_F(OtherCounterTest, PathologistDetailsScreenKeepsTheFirstDoctorStoredMeanwhile)
{
    FRMDR *s = openScreen<FRMDR>();
    SignatoryBlock read[2];
    ASSERT_TRUE(readSignatories(&read[0], &read[1], NullField::Empty, nullptr));
    ASSERT_EQ(updateSignatories(read[0], read[1], block("DR. ALPHA"), read[1]).kind, SignatoriesSave::Saved);
    s->TXTDR2->setText("DR. BRAVO");
    EXPECT_TRUE(s->update()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(stored("SELECT FIELD1 FROM DOCTOR1"), "DR. ALPHA");
    EXPECT_EQ(stored("SELECT FIELD1 FROM DOCTOR2"), "DR. BRAVO");
    EXPECT_EQ(s->TXTDR1->text(), "DR. ALPHA");
    EXPECT_EQ(s->DES1->text(), "MD PATHOLOGY");

    // Both change the second doctor: refused, the screen shows what is stored.
    ASSERT_TRUE(readSignatories(&read[0], &read[1], NullField::Empty, nullptr));
    ASSERT_EQ(updateSignatories(read[0], read[1], read[0], block("DR. CHARLIE")).kind, SignatoriesSave::Saved);
    s->TXTDR2->setText("DR. DELTA");
    responder.clear();
    EXPECT_FALSE(s->update());
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("DOCTOR 2: STORED NOW \"DR. CHARLIE / MD PATHOLOGY\""));
    EXPECT_EQ(stored("SELECT FIELD1 FROM DOCTOR2"), "DR. CHARLIE");
    EXPECT_EQ(s->TXTDR2->text(), "DR. CHARLIE");
}

} // namespace
