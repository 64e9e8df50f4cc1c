// The descriptive-report launcher: its list, Enter and access keys, the
// search box and its function keys, UTILITY by role.
#include "app/descriptive_launcher.h"
#include "app/main_menu.h"
#include "billing/bill_entry.h"
#include "catalogue/template_copy.h"
#include "common/flex_grid.h"
#include "settings/signatories.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"
#include "shell_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

class DescriptiveLauncher : public ShellTest {
protected:
    // Starts from empty TNMK and TSDT so the list shows only the seven tests added here.
    // HAEMOGLOBIN (Value Based) and NO KEY (null key) are added only to be left out of the list.
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM TNMK"));
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM TSDT"));
        add("B", "BILL", 1);
        add("U", "UTILITY", 2);
        add("G", "GENERAL", 3);
        add("S", "SEMEN ANALYSIS", 4);
        add("W", "WIDAL", 5);
        add("H", "HAEMOGLOBIN", 6, "Value Based");
        add(QVariant(), "NO KEY", 7);
        // Only SEMEN ANALYSIS gets a result line. Enter on it opens the descriptive screen, while
        // WIDAL, with none, does nothing.
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO TSDT (TEST_NAME, DESCRIPTION) VALUES (?, ?)",
                             {"SEMEN ANALYSIS", "Volume"}));
        logInAs("SADM");
        // The current test name and the launcher's static search state outlive a single test, so
        // they are cleared here. Without this, an earlier test's typed prefix or matched row would
        // steer this one's search.
        pv().CUR_TEST_NAME.clear();
        FRMRP_D::MATCH_PREFIX.clear();
        FRMRP_D::MATCH_INDEX = 0;
    }
    // A null QVariant key is stored as NULL. The report type defaults to Descriptive, the only
    // type the launcher lists.
    void add(const QVariant &akey, const QString &name, int code, const QString &type = "Descriptive")
    {
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY, RPT_TYPE) VALUES (?,?,?,?)",
                             {name, code, akey, type}));
    }
    // Each opening replaces `list`, so lines() and the key helpers always work on the launcher
    // opened last.
    FRMRP_D *open()
    {
        FRMRP_D *s = openScreen<FRMRP_D>();
        list = child<QListWidget>(s, "List1");
        return s;
    }
    // Row texts in list order, each written as key, a dash, then the test name.
    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    QListWidget *list = nullptr;
};

TEST_F(DescriptiveLauncher, ListsDescriptiveTestsAndOpensByEnterAndKey)
{
    FRMRP_D *s = open();
    // The five descriptive tests with a key, followed by an EXIT row whose key is a blank.
    EXPECT_EQ(lines(), (QStringList{"B-BILL", "U-UTILITY", "G-GENERAL", "S-SEMEN ANALYSIS", "W-WIDAL", " -EXIT"}));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(s->windowTitle(), "");

    // A test with result lines opens the descriptive screen; the launcher stays.
    list->setCurrentRow(3);
    // Row 3 is S-SEMEN ANALYSIS, the one test with a TSDT line.
    pressEnter(list);
    EXPECT_EQ(pv().CUR_TEST_NAME, "SEMEN ANALYSIS");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_TRUE(screens().isOpen<FRMGN>());
    screens().close<FRMGN>();
    flushEvents();
    EXPECT_EQ(screens().find<FRMRP_D>(), s);
    // Without lines: nothing happens.
    responder.clear();
    // Row 4 is WIDAL, which has no TSDT line.
    list->setCurrentRow(4);
    pressEnter(list);
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_EQ(screens().find<FRMRP_D>(), s);
    // By its access key: the launcher closes and the name is told.
    list->setFocus();
    // A lower-case letter still matches the upper-case key W. The launcher closes and tells the
    // name instead of opening a screen.
    typeText(list, "w");
    flushEvents();
    EXPECT_EQ(responder.messages, QStringList{"WIDAL"});
    EXPECT_EQ(screens().find<FRMRP_D>(), nullptr);

    // BILL by key closes the launcher and opens bill entry.
    open();
    typeText(list, "B");   // the first entry is never matched by its key
    flushEvents();
    EXPECT_EQ(screens().find<FRMRP_D>(), nullptr);
    // After the events are flushed, neither the launcher nor bill entry is still found, and BILL
    // is left as the current test name.
    EXPECT_EQ(screens().find<FRMBILL>(), nullptr);
    EXPECT_EQ(pv().CUR_TEST_NAME, "BILL");
    closeAll();

    // EXIT by Enter closes it.
    open();
    // Row 5 is the EXIT row.
    list->setCurrentRow(5);
    pressEnter(list);
    flushEvents();
    EXPECT_EQ(screens().find<FRMRP_D>(), nullptr);
    EXPECT_EQ(screens().find<FRMBILL>(), nullptr);
}

// Row 1 is UTILITY, refused for LAB with the message kept exactly as shown, two spaces included.
TEST_F(DescriptiveLauncher, UtilityNeedsTheUtilityRole)
{
    logInAs("LAB");
    FRMRP_D *s = open();
    list->setCurrentRow(1);
    pressEnter(list);
    EXPECT_EQ(responder.messages, QStringList{"You  are not Authorised"});
    EXPECT_EQ(screens().find<FRMUT>(), nullptr);
    EXPECT_EQ(screens().find<FRMRP_D>(), s);

    responder.clear();
    // The same row, still current, is pressed again without reopening the launcher. The role is
    // checked on each press, not when the launcher opens.
    logInAs("ADM");
    pressEnter(list);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_NE(screens().find<FRMUT>(), nullptr);
    EXPECT_EQ(screens().find<FRMRP_D>(), s);   // stays beneath
}

TEST_F(DescriptiveLauncher, SearchBoxAndFunctionKeys)
{
    FRMRP_D *s = open();
    s->Text1->setFocus();
    // Typing moves the list to the first row whose text starts with the typed prefix: "s" gives
    // row 3, S-SEMEN ANALYSIS.
    typeText(s->Text1, "s");
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_EQ(s->Text1->text(), "s");
    typeText(s->Text1, "-x");   // "s-x" matches nothing: back to the prefix
    // The search text is kept in CUR_TEST_NAME as well as in the box.
    EXPECT_EQ(pv().CUR_TEST_NAME, "s-");
    EXPECT_EQ(s->Text1->text(), "s-");
    EXPECT_EQ(list->currentRow(), 3);
    // Backspace shortens the prefix, and the current name follows it back to "s".
    pressKey(s->Text1, Qt::Key_Backspace);
    EXPECT_EQ(pv().CUR_TEST_NAME, "s");
    // Down hands the keys to the list and keeps the row the search matched.
    pressKey(s->Text1, Qt::Key_Down);
    EXPECT_EQ(focused(), list);
    EXPECT_EQ(list->currentRow(), 3);

    // Signature ticks exclude each other.
    s->Check1->setChecked(true);
    s->Check3->setChecked(true);
    EXPECT_FALSE(s->Check1->isChecked());
    // Check5 is outside that pair: ticking it leaves Check3 ticked.
    s->Check5->setChecked(true);
    EXPECT_TRUE(s->Check3->isChecked());

    // Esc answered No stays; F3, F6, F7 close the launcher and open their screen.
    responder.answer({false});
    pressEsc(s->Text1);
    EXPECT_EQ(responder.questions, QStringList{"EXIT"});
    EXPECT_EQ(screens().find<FRMRP_D>(), s);
    pressF(s->Text1, 3);
    flushEvents();
    EXPECT_EQ(screens().find<FRMRP_D>(), nullptr);
    EXPECT_NE(screens().find<FRMTEJ>(), nullptr);
    closeAll();
    s = open();
    pressF(s->Text1, 7);
    flushEvents();
    EXPECT_NE(screens().find<FRMDR>(), nullptr);
    closeAll();
    s = open();
    pressF(s->Text1, 6);
    flushEvents();
    EXPECT_NE(screens().find<FRMUT>(), nullptr);
    closeAll();
    // Under LAB, F6 is refused just like UTILITY chosen by Enter.
    logInAs("LAB");
    s = open();
    pressF(s->Text1, 6);
    flushEvents();
    EXPECT_EQ(screens().find<FRMUT>(), nullptr);
    EXPECT_EQ(responder.messages.last(), "You  are not Authorised");
}

TEST_F(DescriptiveLauncher, MainMenuReportOpensItOnYes)
{
    // Both RPTSS settings are set to 1 before the menu opens. With Yes to DESCRIPTIVE REPORT, the
    // launcher then opens above the menu, which stays open.
    ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_RPT_SINGLE = 1, D_RPT_BTN = 1"));
    FRMI *menu = openScreen<FRMI>();
    responder.answer({true});
    menu->Command2_Click();
    flushEvents();
    EXPECT_EQ(responder.questions, QStringList{"DESCRIPTIVE REPORT"});
    EXPECT_NE(screens().find<FRMRP_D>(), nullptr);
    EXPECT_NE(screens().find<FRMI>(), nullptr);
}

} // namespace

namespace {

TEST_F(DescriptiveLauncher, HistopathOpensTheHistopathologyScreen)
{
    // With code 9, HISTOPATH follows WIDAL at row 5, and EXIT moves down to row 6.
    add("P", "HISTOPATH", 9);
    FRMRP_D *s = open();
    ASSERT_EQ(list->item(5)->text(), "P-HISTOPATH");
    list->setCurrentRow(5);
    pressEnter(list);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(pv().CUR_TEST_NAME, "HISTOPATH");
    EXPECT_TRUE(screens().isOpen<FRMHIST>());
    EXPECT_EQ(screens().find<FRMRP_D>(), s);   // stays beneath
}

} // namespace

namespace {

TEST_F(DescriptiveLauncher, MainMenuReportYesThenATestOpensTheDescriptiveScreen)
{
    ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_RPT_SINGLE = 1, D_RPT_BTN = 1"));
    FRMI *menu = openScreen<FRMI>();
    responder.answer({true});
    menu->Command2_Click();
    flushEvents();
    FRMRP_D *launcher = screens().find<FRMRP_D>();
    ASSERT_NE(launcher, nullptr);
    present(launcher);
    // The launcher here is opened by the menu, not by open(), so its list is fetched by hand.
    list = child<QListWidget>(launcher, "List1");
    list->setCurrentRow(3);
    pressEnter(list);
    flushEvents();
    FRMGN *s = screens().find<FRMGN>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(pv().CUR_TEST_NAME, "SEMEN ANALYSIS");
    // Row 1, column 1 of the result grid shows Volume, the TSDT description added in SetUp.
    EXPECT_EQ(s->MF3->textMatrix(1, 1), "Volume");
    // Esc in the reference box leaves at once for the main menu.
    present(s);
    pressEsc(s->TXTREF);
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMGN>());
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

} // namespace

namespace {

// A new installation can bill and write a descriptive report once the
// super-administrator settings' RADIOLOGY box (D_RPT_SINGLE) is 1.
class NewInstallationDescriptive : public ShellTest {};

TEST_F(NewInstallationDescriptive, ReportAsksAndTheLauncherListsTheStarterTest)
{
    // This fixture adds no tests of its own, so FNAC and its price of 800 come from the data a new
    // installation starts with.
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT PRICE FROM BNMK WHERE TEST_NAME = 'FNAC'").toDouble(), 800);
    ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_RPT_SINGLE = 1, D_RPT_BTN = 1"));
    logInAs("SADM");
    FRMI *menu = openScreen<FRMI>();
    responder.answer({true});
    menu->Command2_Click();
    flushEvents();
    EXPECT_EQ(responder.questions, QStringList{"DESCRIPTIVE REPORT"});
    FRMRP_D *launcher = screens().find<FRMRP_D>();
    ASSERT_NE(launcher, nullptr);
    auto *list = child<QListWidget>(launcher, "List1");
    // The row of Z-FNAC is found by its text rather than assumed. If it is absent, row stays -1
    // and the next assertion fails.
    int row = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == QLatin1String("Z-FNAC"))
            row = i;
    ASSERT_GE(row, 0);
    list->setCurrentRow(row);
    pressEnter(list);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    FRMGN *report = screens().find<FRMGN>();
    ASSERT_NE(report, nullptr);
}

} // namespace
