// The configuration screen driven through its boxes.
#include "common/screens.h"
#include "data/db.h"
#include "data/settings.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "settings/config_fields.h"
#include "settings/config_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Each test starts with the loaded settings reset and the user logged in as SUADM.
class ConfigScreenTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        resetSettings();
        logInAs("SUADM");   // the role the configuration is for
    }

    FRM_CONFO *open() { return openScreen<FRM_CONFO>(); }

    // Closes every screen and resets the loaded settings, so the next open shows only what the
    // database holds.
    void reopen()
    {
        closeScreens();
        resetSettings();
    }

    // Reads every column of the first RPTSS row into one list, or an empty list when there is no
    // row. Comparing two such lists tells whether a refused save left the whole record untouched.
    static QVariantList rptssRow()
    {
        QSqlQuery q = readBack::run(db::File::Data, "SELECT * FROM RPTSS");
        QVariantList out;
        if (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                out << q.value(i);
        }
        return out;
    }

    // The column name is pasted into the SQL text, so only column names written in the tests
    // belong here.
    static QVariant column(const char *name)
    {
        return readBack::scalar(db::File::Data, QStringLiteral("SELECT %1 FROM RPTSS").arg(QLatin1String(name)));
    }
};

// A distinct value each stored box can take and show again unchanged.
QString sampleText(const ConfigBox &b, int i)
{
    // Number rules get 10 + i, so box 3 gets "13". AF and CF get i plus ".25", for example "3.25".
    // Every D box gets "2.5". Text rules get a phrase with an apostrophe and the index. None
    // returns an empty string, and the caller skips those boxes.
    switch (b.save) {
    case SaveRule::A:
    case SaveRule::A32:
    case SaveRule::B:
    case SaveRule::C:
    case SaveRule::CI:
    case SaveRule::V: return QString::number(10 + i);
    case SaveRule::AF:
    case SaveRule::CF: return QString::number(i) + ".25";
    case SaveRule::D: return QStringLiteral("2.5");
    case SaveRule::X:
    case SaveRule::XT:
    case SaveRule::XC: return QStringLiteral("St. Mary's line %1").arg(i);
    case SaveRule::None: break;
    }
    return {};
}

TEST_F(ConfigScreenTest, EveryBoxSurvivesSaveAndReload)
{
    FRM_CONFO *s = open();
    QHash<QString, QString> typed;
    // i counts every box, those with rule None included, so each stored box keeps a sample
    // distinct from the others.
    int i = 0;
    for (const ConfigBox &b : configBoxes()) {
        ++i;
        if (b.save == SaveRule::None)
            continue;
        typed.insert(b.name, sampleText(b, i));
        s->box(b.name)->setText(typed[b.name]);
    }
    // TXT_PRINT_PLAIN is set after the loop to 7, a value that differs from what TXT_RPT holds.
    // The checks after reopening expect it to show TXT_RPT's value instead.
    s->box("TXT_PRINT_PLAIN")->setText("7");
    // Command7 is UPDATE. One click must produce exactly one message, CONFIG_SAVED.
    s->findChild<QPushButton *>("Command7")->click();
    ASSERT_EQ(responder.messages, QStringList{CONFIG_SAVED});

    // The loaded settings took the boxes.
    EXPECT_EQ(settings().D_COMP_NAME, typed["TXT_COMP_NAME"]);
    EXPECT_EQ(settings().D_FT_SZ, typed["TXT_FONT"].toInt());
    EXPECT_EQ(settings().D_LEFT_CHW, typed["TXT_LEFT_CHW"].toInt());
    EXPECT_FLOAT_EQ(settings().D_HB_CNVF, typed["TXT_HB_CNVF"].toFloat());
    // The expected "2.5" is the sample that sampleText gives every D box.
    EXPECT_EQ(settings().D_FRM_CL_SHOW, "2.5");
    EXPECT_EQ(settings().D_RPT_TY, typed["TXT_RPT"].toInt());

    // After reopening, each typed text must show again unchanged, which only holds if the loaded
    // settings were reset and everything was read back from the data file.
    reopen();
    s = open();
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        EXPECT_EQ(s->box(it.key())->text(), it.value()) << it.key().toStdString();
    // Both paper-type boxes show the value of "REPORT TYPE".
    EXPECT_EQ(s->box("TXT_PRINT_PLAIN")->text(), typed["TXT_RPT"]);
    // Beyond RPTSS, the report type also lands in COMPD.RPT_TYPE, and TXT_LN_PG lands in the DBDL
    // column.
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT RPT_TYPE FROM COMPD").toInt(), typed["TXT_RPT"].toInt());
    EXPECT_EQ(column("DBDL").toInt(), typed["TXT_LN_PG"].toInt());
}

// The plain-paper box holds 1 while TXT_RPT holds 0. COMPD, RPTSS.D_RPT_TY and the loaded settings
// all take 0, so TXT_RPT decides. Setting TXT_RPT to 1 then moves all of them to 1.
TEST_F(ConfigScreenTest, ReportTypeBoxDecidesThePaperTypeInBothTables)
{
    FRM_CONFO *s = open();
    s->box("TXT_PRINT_PLAIN")->setText("1");
    s->box("TXT_RPT")->setText("0");
    // Calling Command7_Click directly returns whether the save succeeded.
    ASSERT_TRUE(s->Command7_Click());
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT RPT_TYPE FROM COMPD").toInt(), 0);
    EXPECT_EQ(column("D_RPT_TY").toInt(), 0);
    EXPECT_EQ(settings().D_RPT_TY, 0);

    s->box("TXT_RPT")->setText("1");
    ASSERT_TRUE(s->Command7_Click());
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT RPT_TYPE FROM COMPD").toInt(), 1);
    EXPECT_EQ(settings().D_RPT_TY, 1);
}

// A refused box: its name, the text typed into it, and the caption the refusal message must
// contain.
struct BadNumber {
    const char *box;
    const char *text;
    const char *caption;
};

class ConfigBadNumberTest : public ConfigScreenTest, public ::testing::WithParamInterface<BadNumber> {};

// The company name is changed as well, so any partial save would show up in rptssRow or in the
// loaded D_COMP_NAME.
TEST_P(ConfigBadNumberTest, IsRefusedWithAMessageAndNothingStored)
{
    const BadNumber &c = GetParam();
    FRM_CONFO *s = open();
    // Snapshots of the stored row and of the loaded settings, taken before any typing, to compare
    // against after the refusal.
    const QVariantList before = rptssRow();
    const Settings loadedBefore = settings();
    s->box("TXT_COMP_NAME")->setText("CHANGED NAME");
    s->box(c.box)->setText(c.text);

    // The click returns false and shows a single message naming the caption, and that message is
    // not CONFIG_SAVED.
    EXPECT_FALSE(s->Command7_Click());
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains(c.caption)) << responder.messages[0].toStdString();
    EXPECT_NE(responder.messages[0], CONFIG_SAVED);
    EXPECT_EQ(rptssRow(), before);
    EXPECT_EQ(settings().D_COMP_NAME, loadedBefore.D_COMP_NAME);
    EXPECT_EQ(s->box(c.box)->text(), c.text);   // the typed text stays for correction
}

// "40000" is past the 16-bit range, as in the rule A cases. "abc" and "12ab" are not numbers for
// their rules, and "1,5" is refused because a comma is not read as a decimal point.
INSTANTIATE_TEST_SUITE_P(Boxes, ConfigBadNumberTest,
                         ::testing::Values(BadNumber{"TXT_TP_M", "40000", "TOP MARGINE"},
                                           BadNumber{"TXT_FONT", "abc", "FONT SIZE"},
                                           BadNumber{"TXT_E_RPT", "12ab", "END OF REPORT"},
                                           BadNumber{"TXT_HB_CNVF", "1,5", "HB CNV"},
                                           BadNumber{"TXT_LN_PG", "70000", "LINES PER PAGE"},
                                           BadNumber{"TXT_FRM_CL", "x", "DC"}));

// Numbers beyond their column's range: never wrapped or stored as inf.
INSTANTIATE_TEST_SUITE_P(OutOfRange, ConfigBadNumberTest,
                         ::testing::Values(BadNumber{"TXT_FONT", "99999999999999999999", "FONT SIZE"},
                                           BadNumber{"TXT_TP_M", "-40000", "TOP MARGINE"},
                                           BadNumber{"TXT_HB_CNVF", "1e39", "HB CNV"},
                                           BadNumber{"TXT_HB_CNVF", "-1e39", "HB CNV"}));

// Company name keeps its leading blanks and apostrophe, while the footer line and print mode are
// trimmed. An empty address is stored as one blank. The same -300 is stored as 0 for LOGO_TOP but
// kept as -300 for the top margin.
TEST_F(ConfigScreenTest, ApostrophesAndBlanksAreStoredAsTheRulesSay)
{
    FRM_CONFO *s = open();
    s->box("TXT_COMP_NAME")->setText("  D'Souza Lab");
    s->box("TXT_FT_ST1")->setText("  Doctor's copy  ");
    s->box("TXT_PRINT_MOD")->setText(" D ");
    s->box("TXT_COMP_AD1")->setText("");
    s->box("TXT_LOGO_TOP")->setText("-300");
    s->box("TXT_TP_M")->setText("-300");
    ASSERT_TRUE(s->Command7_Click());
    EXPECT_EQ(column("D_COMP_NAME").toString(), "  D'Souza Lab");
    EXPECT_EQ(column("D_FT_ST1").toString(), "Doctor's copy");
    EXPECT_EQ(column("D_PRINT_MOD").toString(), "D");
    EXPECT_EQ(column("D_COMP_AD1").toString(), " ");
    EXPECT_EQ(column("D_LOGO_TOP").toInt(), 0);
    EXPECT_EQ(column("DTPM").toInt(), -300);
    EXPECT_EQ(settings().D_PRINT_MOD, "D");
}

// Decimal boxes store the double typed. "14.6 g/dl" keeps its leading number and drops the unit,
// and an empty box stores 0.
TEST_F(ConfigScreenTest, SingleSettingsStoreTheDecimalTyped)
{
    FRM_CONFO *s = open();
    s->box("TXT_HB_CNVF")->setText("0.1");
    s->box("TXT_HB_P")->setText("14.6 g/dl");
    s->box("TXT_BRPT")->setText("");
    ASSERT_TRUE(s->Command7_Click());
    // Exact double equality proves the column holds 0.1 itself and not a float widened to a nearby
    // double.
    EXPECT_EQ(column("D_HB_CNVF").toDouble(), 0.1);
    EXPECT_EQ(column("D_HB_P").toDouble(), 14.6);
    EXPECT_EQ(column("DBRPT").toDouble(), 0.0);
    EXPECT_FLOAT_EQ(settings().D_HB_CNVF, 0.1f);

    reopen();
    s = open();
    EXPECT_EQ(s->box("TXT_HB_CNVF")->text(), "0.1");
    // After reopening, the box shows "14.6" without the unit, so the displayed text comes from the
    // stored number, not from what was typed.
    EXPECT_EQ(s->box("TXT_HB_P")->text(), "14.6");
}

// RPTSS is set with one number and four Nulls, and the loaded values are checked against the Null
// rules noted on each line below.
TEST_F(ConfigScreenTest, LoadTakesTheDataRowIntoTheLoadedSettings)
{
    ASSERT_TRUE(db::exec(db::File::Data,
                         "UPDATE RPTSS SET D_FT_SZ = 12, D_COMP_AD2 = NULL, DBRPT = NULL, D_COMP_NAME = NULL, "
                         "DBDL = NULL"));
    // These loaded values are set beforehand so that a Null which leaves a field alone can be told
    // apart from one that resets it.
    settings().D_COMP_NAME = "KEPT";
    settings().DBRPT = 5;
    FRM_CONFO *s = open();
    EXPECT_EQ(settings().D_FT_SZ, 12);
    EXPECT_EQ(settings().D_COMP_AD2, " ");     // TN: Null gives one blank
    EXPECT_EQ(settings().DBRPT, 0.0f);         // FN: Null gives 0
    EXPECT_EQ(settings().D_COMP_NAME, "KEPT"); // T: Null leaves it
    EXPECT_EQ(s->box("TXT_FONT")->text(), "12");
    EXPECT_EQ(s->box("TXT_LN_PG")->text(), ""); // screen-only: Null shows empty
}

// With no RPTSS row the save fails with one message, and the loaded company name does not take the
// typed text.
TEST_F(ConfigScreenTest, NoConfigurationRowIsReportedNotSucceeded)
{
    ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM RPTSS"));
    FRM_CONFO *s = open();
    s->box("TXT_COMP_NAME")->setText("NEW");
    EXPECT_FALSE(s->Command7_Click());
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_NE(responder.messages[0], CONFIG_SAVED);
    EXPECT_NE(settings().D_COMP_NAME, "NEW");
}

// Emptying COMPD makes the paper-type write fail. The RPTSS row must then equal the snapshot, so
// the record update is rolled back, and the message names COMPD.
TEST_F(ConfigScreenTest, FailedPaperTypeWriteRollsBackTheRecord)
{
    FRM_CONFO *s = open();
    const QVariantList before = rptssRow();
    ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM COMPD"));
    s->box("TXT_COMP_NAME")->setText("NEW NAME");
    EXPECT_FALSE(s->Command7_Click());
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("COMPD"));
    EXPECT_EQ(rptssRow(), before);
    EXPECT_NE(settings().D_COMP_NAME, "NEW NAME");
}

// The screen opens with focus on TXT_LINE_4, shown red (255, 100, 100). Enter moves focus to
// TXT_FRM_CL and turns the box left behind white.
TEST_F(ConfigScreenTest, EnterWalksTheChainFromHeaderLine4ToUpdate)
{
    FRM_CONFO *s = open();
    QLineEdit *first = s->box("TXT_LINE_4");
    ASSERT_EQ(focused(), first);
    EXPECT_EQ(first->palette().color(QPalette::Base), QColor(255, 100, 100));

    pressEnter(focused());
    EXPECT_EQ(focused()->objectName(), "TXT_FRM_CL");
    EXPECT_EQ(first->palette().color(QPalette::Base), QColor(Qt::white));
    // Twenty-three more presses from TXT_FRM_CL reach the Command7 button.
    for (int i = 1; i < 24; ++i)
        pressEnter(focused());
    EXPECT_EQ(focused()->objectName(), "Command7");

    // The chain also continues from TXT_COMP_AD4 through TXT_RPT to TXT_RPT_GN_LN.
    s->box("TXT_COMP_AD4")->setFocus();
    pressEnter(focused());
    EXPECT_EQ(focused()->objectName(), "TXT_RPT");
    pressEnter(focused());
    EXPECT_EQ(focused()->objectName(), "TXT_RPT_GN_LN");
    EXPECT_EQ(focused()->palette().color(QPalette::Base), QColor(Qt::white));

    // Outside the chain Enter does nothing.
    s->box("TXT_HB_P")->setFocus();
    pressEnter(focused());
    EXPECT_EQ(focused()->objectName(), "TXT_HB_P");
    EXPECT_TRUE(responder.messages.isEmpty());
}

TEST_F(ConfigScreenTest, TypingIntoFontSizeTurnsItWhite)
{
    FRM_CONFO *s = open();
    s->box("TXT_FONT")->setFocus();
    EXPECT_EQ(s->box("TXT_FONT")->palette().color(QPalette::Base), QColor(255, 100, 100));
    typeText(s->box("TXT_FONT"), "1");
    EXPECT_EQ(s->box("TXT_FONT")->palette().color(QPalette::Base), QColor(Qt::white));
}

// Only TXT_TP_M asks "DO WANT TO QUIT ". Answering no keeps focus there and the box red. The four
// other boxes ask nothing and raise no unexpected dialog. Answering yes closes the screen once
// pending events are flushed.
TEST_F(ConfigScreenTest, EscAsksToQuitOnlyWhereTheBoxHasIt)
{
    FRM_CONFO *s = open();
    s->box("TXT_TP_M")->setFocus();
    // answer queues the reply the responder gives to the next question.
    responder.answer({false});
    pressEsc(focused());
    EXPECT_EQ(responder.questions, QStringList{"DO WANT TO QUIT "});
    EXPECT_EQ(focused()->objectName(), "TXT_TP_M");
    EXPECT_EQ(s->box("TXT_TP_M")->palette().color(QPalette::Base), QColor(255, 100, 100));

    for (const char *name : {"TXT_LOGO", "TXT_RPT", "TXT_FT_ST2", "TXT_HD_TOP"}) {
        s->box(name)->setFocus();
        pressEsc(focused());
    }
    EXPECT_EQ(responder.questions.size(), 1);
    EXPECT_TRUE(responder.unexpected.isEmpty());

    s->box("TXT_TP_M")->setFocus();
    responder.answer({true});
    pressEsc(focused());
    flushEvents();
    EXPECT_EQ(screens().find<FRM_CONFO>(), nullptr);
}

// The key box hides its text and shows only the placeholder "not set" or "set". A save stores the
// key in SMS_GATEWAY.GW_KEY and empties the box.
TEST_F(ConfigScreenTest, SmsKeyIsWriteOnly)
{
    const QString secret = "k3y-Th4t-Must-N0t-Show";
    FRM_CONFO *s = open();
    QLineEdit *key = s->box(SMS_KEY_BOX);
    EXPECT_EQ(key->placeholderText(), "not set");
    s->box(SMS_URL_BOX)->setText("https://sms.example.test");
    key->setText(secret);
    EXPECT_NE(key->echoMode(), QLineEdit::Normal);
    ASSERT_TRUE(s->Command7_Click());
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT GW_KEY FROM SMS_GATEWAY").toString(), secret);
    EXPECT_EQ(key->text(), "");
    EXPECT_EQ(key->placeholderText(), "set");

    // Reopened: the key is nowhere on the screen.
    reopen();
    s = open();
    EXPECT_EQ(s->box(SMS_URL_BOX)->text(), "https://sms.example.test");
    EXPECT_EQ(s->box(SMS_KEY_BOX)->text(), "");
    EXPECT_EQ(s->box(SMS_KEY_BOX)->placeholderText(), "set");
    // After reopening, every line edit's text and placeholder are searched for the key.
    for (QLineEdit *e : s->findChildren<QLineEdit *>()) {
        EXPECT_FALSE(e->text().contains(secret)) << e->objectName().toStdString();
        EXPECT_FALSE(e->placeholderText().contains(secret));
    }

    // Saving with the key box empty keeps the stored key; a new key replaces it.
    ASSERT_TRUE(s->Command7_Click());
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT GW_KEY FROM SMS_GATEWAY").toString(), secret);
    s->box(SMS_KEY_BOX)->setText("second");
    ASSERT_TRUE(s->Command7_Click());
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT GW_KEY FROM SMS_GATEWAY").toString(), "second");
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM SMS_GATEWAY").toInt(), 1);
    for (const QString &m : responder.messages)
        EXPECT_FALSE(m.contains(secret));
}

// An address with %MOBILE% and %TEXT% is saved together with the company name. The Space key
// presses the button, and flushEvents runs the handling it queues.
TEST_F(ConfigScreenTest, GatewayAddressWithPlaceholdersIsSavedWithTheOtherChanges)
{
    const QString address = "https://sms.example.in/api/send?user=varna&to=%MOBILE%&msg=%TEXT%";
    FRM_CONFO *s = open();
    s->box("TXT_COMP_NAME")->setText("VARNA DIAGNOSTICS");
    s->box(SMS_URL_BOX)->setText(address);
    auto *update = s->findChild<QPushButton *>("Command7");
    ASSERT_NE(update, nullptr);
    update->setFocus();
    pressKey(update, Qt::Key_Space);
    flushEvents();
    EXPECT_FALSE(responder.messages.join("|").contains("NOTHING WAS SAVED")) << responder.messages.join("|").toStdString();
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT GW_URL FROM SMS_GATEWAY").toString(), address);
    EXPECT_EQ(column("D_COMP_NAME").toString(), "VARNA DIAGNOSTICS");
}

// Three refusals: no http or https scheme, no host name, and a bad percent escape "%XY". Each
// message starts with its fault and ends with NOTHING WAS SAVED, the company name stays as stored,
// and focus goes to the address box.
TEST_F(ConfigScreenTest, RefusedGatewayAddressNamesItsFaultAndSavesNothing)
{
    const struct {
        const char *address;
        const char *fault;
    } cases[] = {
        {"sms.example.in/api/send?to=%MOBILE%", "THE SMS GATEWAY ADDRESS MUST BEGIN WITH https:// OR http://"},
        {"https:///api/send", "THE SMS GATEWAY ADDRESS HAS NO HOST NAME"},
        {"https://sms.example.in/api/send?msg=%XY", "THE SMS GATEWAY ADDRESS IS NOT A VALID WEB ADDRESS"},
    };
    FRM_CONFO *s = open();
    const QString before = column("D_COMP_NAME").toString();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        // Clearing the responder for each case means the size check counts only that case's
        // message.
        responder.clear();
        s->box("TXT_COMP_NAME")->setText("CHANGED NAME");
        s->box(SMS_URL_BOX)->setText(c.address);
        EXPECT_FALSE(s->Command7_Click());
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_TRUE(responder.messages[0].startsWith(c.fault)) << responder.messages[0].toStdString();
        EXPECT_TRUE(responder.messages[0].endsWith("NOTHING WAS SAVED")) << responder.messages[0].toStdString();
        EXPECT_EQ(column("D_COMP_NAME").toString(), before);
        EXPECT_EQ(focused(), s->box(SMS_URL_BOX));
    }
}

} // namespace

// A caption above its box is no wider than its text needs: it lies over no
// box (where a click would reach the caption instead), and shows whole.
TEST_F(ConfigScreenTest, CaptionsAboveTheirBoxesLieOverNoBox)
{
    FRM_CONFO *s = open();
    QStringList found;
    for (const char *name : {"TXT_HD_TOP", "TXT_HD_H", "TXT_HD_FNT_SZ", "TXT_BILL_IMG", "TXT_LOGO_TOP", "TXT_DG_L"}) {
        auto *own = s->findChild<QLineEdit *>(name);
        ASSERT_TRUE(own) << name;
        // The caption: the label whose bottom edge stands just above the box.
        QLabel *caption = nullptr;
        // The caption is a visible label whose bottom edge lies at most 3 pixels above the box and
        // which spans the box's horizontal centre. If several match, the last one found is kept.
        for (QLabel *l : s->findChildren<QLabel *>())
            if (l->isVisibleTo(s) && l->geometry().bottom() < own->y() && own->y() - l->geometry().bottom() <= 3
                && l->geometry().left() <= own->geometry().center().x()
                && l->geometry().right() >= own->geometry().center().x())
                caption = l;
        ASSERT_TRUE(caption) << name;
        // The caption must be at least as wide as its text, so the text shows whole.
        EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text())) << name;
        // Any visible line edit that the caption's rectangle overlaps is recorded, and the test
        // expects none.
        for (QLineEdit *box : s->findChildren<QLineEdit *>())
            if (box->isVisibleTo(s) && caption->geometry().intersects(box->geometry()))
                found << QString("%1 over %2").arg(caption->text(), box->objectName());
    }
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}
