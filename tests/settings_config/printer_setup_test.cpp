// Printer setup: the installed printers, the two printer names and the
// program's current printer.
#include "common/printers.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/settings.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "settings/printer_setup.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Each test starts from reset settings, logged in as SUADM, with the printer list fixed to "Laser
// A" and "Thermal B" and "Thermal B" current.
class PrinterSetupTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        resetSettings();
        logInAs("SUADM");   // the role printer setup is for
        // "Thermal B" starts as current, so a choice of "Laser A" on the screen can be told apart
        // from the starting state.
        printers::useFixedPrinters(QStringList{"Laser A", "Thermal B"}, "Thermal B");
    }
    void TearDown() override
    {
        // The fixed list is lifted before the base TearDown, the reverse of the order in SetUp.
        printers::useFixedPrinters(std::nullopt);
        AppFolderTest::TearDown();
    }

    FRMPRINTER *open() { return openScreen<FRMPRINTER>(); }

    // Reads one column of the RPTSS row in the Data file. The name goes into the SQL through arg,
    // so only the tests' literal column names belong here. The super-administrator tests read
    // RPTSS from the App file instead.
    static QVariant column(const char *name)
    {
        return readBack::scalar(db::File::Data, QStringLiteral("SELECT %1 FROM RPTSS").arg(QLatin1String(name)));
    }
};

// With Option1 checked, Enter in the list puts the selected row's name in TXT_KOT and makes it the
// program's current printer. With Option2 checked, the name goes to TXT_BILL instead, and the
// other box keeps its text.
TEST_F(PrinterSetupTest, EnterInTheListFillsTheChosenBoxAndSelectsThePrinter)
{
    FRMPRINTER *s = open();
    auto *list = s->findChild<QListWidget *>("List2");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(s->findChild<QRadioButton *>("Option1")->isChecked());
    EXPECT_EQ(focused(), list);

    auto *kot = s->findChild<QLineEdit *>("TXT_KOT");
    auto *bill = s->findChild<QLineEdit *>("TXT_BILL");
    // This marks the bill box, so the test can see that an Enter under Option1 leaves it alone.
    bill->setText("untouched");
    pressEnter(list);
    EXPECT_EQ(kot->text(), "Laser A");
    EXPECT_EQ(bill->text(), "untouched");
    EXPECT_EQ(printers::current(), "Laser A");

    // Option2 with row 1 sends the next Enter's name, "Thermal B", to TXT_BILL and to the current
    // printer.
    s->findChild<QRadioButton *>("Option2")->setChecked(true);
    list->setCurrentRow(1);
    pressEnter(list);
    EXPECT_EQ(bill->text(), "Thermal B");
    EXPECT_EQ(kot->text(), "Laser A");
    EXPECT_EQ(printers::current(), "Thermal B");

    // Choosing without saving stores nothing.
    closeScreens();
    // The stored name is unchanged, yet the current printer stays "Thermal B" after closing. A
    // choice selects the printer at once, while the stored names change only when saved.
    EXPECT_NE(column("D_KOT_PRINTER").toString(), "Laser A");
    EXPECT_EQ(printers::current(), "Thermal B");
}

// An empty KOT box is stored and loaded as a single blank " ". A name with an apostrophe goes
// through unchanged, both in RPTSS and in the loaded settings.
TEST_F(PrinterSetupTest, SaveStoresBothNamesAndReloadShowsThem)
{
    FRMPRINTER *s = open();
    s->findChild<QLineEdit *>("TXT_KOT")->setText("");
    s->findChild<QLineEdit *>("TXT_BILL")->setText("Front desk O'Brien");
    s->findChild<QPushButton *>("Command1")->click();
    ASSERT_EQ(responder.messages, QStringList{"PRINTER SETUP UPDATED"});
    EXPECT_EQ(column("D_KOT_PRINTER").toString(), " ");
    EXPECT_EQ(column("D_BILL_PRINTER").toString(), "Front desk O'Brien");
    EXPECT_EQ(settings().d_kot_printer, " ");
    EXPECT_EQ(settings().d_bill_printer, "Front desk O'Brien");

    closeScreens();
    // Settings are reset before reopening, so the boxes shown must come from the stored row.
    resetSettings();
    s = open();
    EXPECT_EQ(s->findChild<QLineEdit *>("TXT_KOT")->text(), " ");
    EXPECT_EQ(s->findChild<QLineEdit *>("TXT_BILL")->text(), "Front desk O'Brien");
    EXPECT_EQ(settings().d_bill_printer, "Front desk O'Brien");
}

// The tab order is checked step by step: list, Command1, TXT_BILL, then TXT_KOT. Two Shift+Tab
// presses from TXT_KOT lead back to Command1, and Space on it saves.
TEST_F(PrinterSetupTest, SavedByKeysWithSaveSecondInTheTabOrder)
{
    FRMPRINTER *s = open();
    auto *list = s->findChild<QListWidget *>("List2");
    EXPECT_EQ(focused(), list);
    list->setCurrentRow(0);
    // Enter in the list leaves the focus there, so Tab can follow the choice.
    pressEnter(list);   // "REPORT": the report printer
    EXPECT_EQ(focused(), list);
    pressTab(list);
    auto *save = s->findChild<QPushButton *>("Command1");
    EXPECT_EQ(focused(), save);
    pressTab(save);
    EXPECT_EQ(focused(), s->findChild<QLineEdit *>("TXT_BILL"));
    pressTab(focused());
    EXPECT_EQ(focused(), s->findChild<QLineEdit *>("TXT_KOT"));
    // The first Backtab moves the focus from TXT_KOT to TXT_BILL. The second moves it to Command1.
    pressKey(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    pressKey(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), save);
    pressKey(save, Qt::Key_Space);
    // The save's outcome is read only after the pending events have run.
    flushEvents();
    ASSERT_EQ(responder.messages, QStringList{"PRINTER SETUP UPDATED"});
    // The name chosen by Enter on row 0 is the one that the key-driven save stores.
    EXPECT_EQ(column("D_KOT_PRINTER").toString(), "Laser A");
}

// A NULL KOT name shows as an empty box but loads into the settings as a single blank. The
// non-null bill name loads as it is.
TEST_F(PrinterSetupTest, NullNamesShowEmptyBoxesAndLoadOneBlank)
{
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE RPTSS SET D_KOT_PRINTER = NULL, D_BILL_PRINTER = 'Laser A'"));
    FRMPRINTER *s = open();
    EXPECT_EQ(s->findChild<QLineEdit *>("TXT_KOT")->text(), "");
    EXPECT_EQ(settings().d_kot_printer, " ");
    EXPECT_EQ(settings().d_bill_printer, "Laser A");
}

TEST_F(PrinterSetupTest, FailedSaveIsReportedAndLeavesTheSettings)
{
    FRMPRINTER *s = open();
    const QString before = settings().d_kot_printer;
    // The row is deleted after the screen opens, so loading works and only the save meets the
    // empty table.
    ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM RPTSS"));
    s->findChild<QLineEdit *>("TXT_KOT")->setText("Laser A");
    // The save reports failure, gives one message that isn't the success text, and leaves the
    // loaded KOT name unchanged.
    EXPECT_FALSE(s->Command1_Click());
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_NE(responder.messages[0], "PRINTER SETUP UPDATED");
    EXPECT_EQ(settings().d_kot_printer, before);
}

// With no printers installed, Enter in the empty list keeps the hand-typed text and gives exactly
// one message.
TEST_F(PrinterSetupTest, EmptyListTellsTheOperatorAndKeepsTheBoxes)
{
    printers::useFixedPrinters(QStringList{});
    FRMPRINTER *s = open();
    auto *kot = s->findChild<QLineEdit *>("TXT_KOT");
    kot->setText("Typed by hand");
    pressEnter(s->findChild<QListWidget *>("List2"));
    EXPECT_EQ(kot->text(), "Typed by hand");
    EXPECT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"});
}

// The report printer and the bill printer: each the stored name when set,
// else the current printer.
TEST_F(PrinterSetupTest, ReportAndBillPrintersAreTheStoredNamesWhenSetElseTheCurrentPrinter)
{
    // Each case pairs a label, a pointer to the Settings member holding its stored name, and the
    // function that returns that case's printer.
    struct Case {
        const char *what;
        QString Settings::*stored;
        QString (*printer)();
    };
    const Case cases[] = {{"report", &Settings::d_kot_printer, printers::reportPrinter},
                          {"bill", &Settings::d_bill_printer, printers::billPrinter}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The list is set again each time round, because the previous pass ends with an empty list
        // and "Laser A" selected.
        printers::useFixedPrinters(QStringList{"Laser A", "Thermal B"}, "Thermal B");
        // Both names are blanked so that only this case's own name is set. " " is the "none named"
        // value, the same one a NULL column loads as.
        settings().d_kot_printer = settings().d_bill_printer = " ";
        // The write goes through the member pointer: d_kot_printer for the report case,
        // d_bill_printer for the bill case.
        settings().*c.stored = "Laser A";
        EXPECT_EQ(c.printer(), "Laser A");
        // A named printer that is not installed stays named, so printing
        // reports it instead of printing elsewhere (names compare with case).
        settings().*c.stored = "laser a";
        EXPECT_EQ(c.printer(), "laser a");
        EXPECT_FALSE(printers::isInstalled(c.printer()));
        settings().*c.stored = " ";   // stored blank: none named
        // With the stored name blank, the function falls back to the current printer set above,
        // "Thermal B".
        EXPECT_EQ(c.printer(), "Thermal B");
        // select changes the current printer, and the blank-name fallback follows it.
        EXPECT_TRUE(printers::select("Laser A"));
        EXPECT_EQ(c.printer(), "Laser A");
        // Selecting a name that isn't installed returns false and keeps "Laser A" current.
        EXPECT_FALSE(printers::select("Gone"));
        EXPECT_EQ(printers::current(), "Laser A");
        // With no printers and no current one given, the fallback is the empty string.
        printers::useFixedPrinters(QStringList{});
        EXPECT_EQ(c.printer(), "");
    }
    // Each takes its own stored name.
    printers::useFixedPrinters(QStringList{"Laser A", "Thermal B"}, "Thermal B");
    // The two fields get different names, showing that each function reads only its own.
    settings().d_kot_printer = "Laser A";
    settings().d_bill_printer = "Thermal B";
    EXPECT_EQ(printers::reportPrinter(), "Laser A");
    EXPECT_EQ(printers::billPrinter(), "Thermal B");
}

} // namespace

// Esc (or Ctrl+F4) leaves the screen from wherever the focus is, as the
// other screens are left; nothing unsaved is stored.
TEST_F(PrinterSetupTest, LeftByEscFromEveryControl)
{
    // There are seven passes, each on a fresh screen: Esc on each of six named controls, and a
    // last pass labelled "ctrl+F4".
    for (const char *name : {"List2", "TXT_KOT", "TXT_BILL", "Option1", "Option2", "Command1", "ctrl+F4"}) {
        SCOPED_TRACE(name);
        FRMPRINTER *s = open();
        auto *kot = s->findChild<QLineEdit *>("TXT_KOT");
        kot->setText("typed, not saved");
        const bool ctrlF4 = QLatin1String(name) == QLatin1String("ctrl+F4");
        // "ctrl+F4" names no widget, so that pass sends Ctrl+F4 to List2.
        QWidget *w = ctrlF4 ? static_cast<QWidget *>(s->findChild<QListWidget *>("List2")) : s->findChild<QWidget *>(name);
        ASSERT_TRUE(w);
        w->setFocus();
        // The focus is settled before the key is sent.
        flushEvents();
        if (ctrlF4)
            pressKey(w, Qt::Key_F4, Qt::ControlModifier);
        else
            pressEsc(w);
        flushEvents();
        EXPECT_FALSE(screens().isOpen<FRMPRINTER>());
        // No question is asked about the unsaved text, and the typed KOT name never reaches RPTSS.
        EXPECT_TRUE(responder.questions.isEmpty());
        EXPECT_NE(db::text(column("D_KOT_PRINTER")), "typed, not saved");
    }
}
