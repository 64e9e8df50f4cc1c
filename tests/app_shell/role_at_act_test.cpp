// Every act a role opens or refuses asks the role as USM holds it when the
// act is done: a user lowered or removed on another counter after his login
// is refused, one raised is let through, and a role that cannot be read
// refuses the act and says why.
#include "app/backup_restore.h"
#include "app/bulk_sms.h"
#include "app/descriptive_launcher.h"
#include "app/main_menu.h"
#include "app/screen_links.h"
#include "app/user_master.h"
#include "app/utilities_list.h"
#include "common/printers.h"
#include "billing/bill_cancel.h"
#include "billing/bill_edit.h"
#include "billing/bill_entry.h"
#include "billing/bill_modify.h"
#include "common/flex_grid.h"
#include "common/progress.h"
#include "data/read_fault.h"
#include "dues/dues_collection.h"
#include "results/result_entry.h"
#include "sales/sale_register.h"
#include "settings/config_screen.h"
#include "settings/doctor_quick_add.h"
#include "settings/printer_setup.h"
#include "shell_fixture.h"
#include "stock/collection_centre_master.h"
#include "stock/data_clear_screen.h"
#include "stock/stock_register_screen.h"
#include "support/held_lock.h"
#include "support/http_recorder.h"
#include "support/previews.h"
#include "support/print_dialog.h"
#include "support/progress_watch.h"
#include "support/saved_bill.h"
#include "support/sms_gateway.h"
#include "support/workbook_capture.h"
#include "layouts/output.h"
#include "sales/sale_register.h"
#include "textreports/report_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDate>
#include <QFileInfo>
#include <QListView>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QRadioButton>
#include <QToolButton>

#include <functional>

namespace {

// The user every case logs in as and whose USM row the other counter changes; the removal refusal
// the checks expect names it ("DESK1 IS NO LONGER A USER").
const QString USER = QStringLiteral("DESK1");

// Answers as `answers` does; as a question stands open, what another counter
// does meanwhile (`whileOpen`) runs first.
class QuestionStandsOpen : public DialogResponder {
public:
    // Holds `answers` by reference, so that responder must outlive this object; the fixture passes
    // its own `responder`, which lives for the whole test.
    QuestionStandsOpen(ScriptedResponder &answers, std::function<void()> whileOpen)
        : m_answers(answers), m_whileOpen(std::move(whileOpen))
    {
    }
    void message(const QString &text) override { m_answers.message(text); }
    // Sent through questionWithDefault with Yes as default, so a plain question also lets the
    // other counter act before it is answered.
    bool question(const QString &text) override { return questionWithDefault(text, true); }
    bool questionWithDefault(const QString &text, bool defaultYes) override
    {
        // The other counter's change runs while the question is up and before the scripted answer
        // is taken, so the act sees the change only if it reads the role again after its question.
        m_whileOpen();
        return m_answers.questionWithDefault(text, defaultYes);
    }

private:
    // Not owned: answers are scripted and read back through it.
    ScriptedResponder &m_answers;
    std::function<void()> m_whileOpen;
};

// Reads one value from the data file as a number; a value that does not convert, such as NULL,
// reads as 0.
qint64 count(const QString &sql) { return readBack::scalar(db::File::Data, sql).toLongLong(); }

class RoleAtActTest : public ShellTest {
protected:
    // Order matters: the shell is set up first, then the folders are checked before anything is
    // routed into them, and loadSettings runs only after the database rows below are written.
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(m_backups.isValid());
        ASSERT_TRUE(m_printed.isValid());
        ASSERT_TRUE(m_books.isValid());
        // Prints land as PDF files, workbooks in a folder of the test's own.
        rpt::setPrintToPdfFolder(m_printed.path());
        captureWorkbooks(m_books.path(), &m_opened);
        linkScreens();
        // Written before loadSettings (below), so the settings it loads hold these flags.
        ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_FRM_CL_SHOW = '1', D_CNFG_SHOW = 1, D_BCP_SHOW = 1"));
        // Every RPT row gets the hash of "pw"; the stock register case types "pw" into its
        // password box to get through.
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE RPT SET DPASS = ?", {hashPassword("pw")}));
        // The descriptive launcher's line to the utilities list.
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY, RPT_TYPE) "
                                             "VALUES ('UTILITY', 90, 'U', 'Descriptive')"));
        // Runs after the writes above, so the loaded settings match what is on file.
        loadSettings();
        // Every question the act asks now goes through m_questions, which runs the other counter's
        // change first; TearDown puts the plain responder back.
        setDialogResponder(&m_questions);
    }
    // Undoes every global the fixture changed (responder, fixed printers, previews, busy wait,
    // wait display, workbook capture, PDF folder) before the shell's own teardown.
    void TearDown() override
    {
        setDialogResponder(&responder);
        printers::useFixedPrinters(std::nullopt);
        closePreviews();
        db::setBusyWait(db::BUSY_WAIT_MS);
        db::setWaitShown({});
        releaseWorkbooks();
        rpt::setPrintToPdfFolder({});
        ShellTest::TearDown();
    }
    // The other counter's change: only USER's stored role in USM is rewritten; the login's copy of
    // the role is left as it was.
    static void storeRole(const QString &role)
    {
        ASSERT_TRUE(db::exec(db::File::App, "UPDATE USM SET P_TYPE = ? WHERE USER_NAME = ?", {role, USER}));
    }
    // The name the backup writes in its target folder, as the restore-mark test checks for the
    // same backup.
    QString backupPath() const { return QDir(m_backups.path()).filePath("VARNODB.db"); }
    // A name apart from the backup's, so the START BACKUP case can remove it beforehand and see
    // the act create it.
    QString copyPath() const { return QDir(m_backups.path()).filePath("COPY.db"); }
    // A bill of today, the only one on file; its number.
    static qint64 onlyBill()
    {
        // EXPECT rather than ASSERT because a fatal assertion can only be used in a function
        // returning void.
        for (const char *table : {"SALES", "DSALE", "RECEIVE"})
            EXPECT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(table)));
        // The three tables are emptied first, so the saved bill is the only one, and the
        // cancellation and name checks read only its lines.
        return saveTodaysBill("ROLE TEST").billNo;
    }
    // The dd/MM/yyyy form the screens' date boxes take as typed text.
    static QString today() { return QDate::currentDate().toString("dd/MM/yyyy"); }
    // A screen that finds a bill by its date and reference, on the only bill.
    template <class S> static void onOnlyBill()
    {
        // The bill is saved before the screen opens, so the screen's look-up can find it.
        const qint64 billNo = onlyBill();
        S *s = openScreen<S>();
        // Date before reference: Enter on the reference looks the bill up by both.
        s->TXTRDT->setText(today());
        s->TXTREF->setFocus();
        s->TXTREF->setText(QString::number(billNo));
        pressEnter(s->TXTREF);
        // Lets the look-up finish before hasBill is asked; a failed ASSERT here is seen by
        // HasFatalFailure after prepare.
        flushEvents();
        ASSERT_TRUE(s->hasBill());
    }
    // Any one line of SALES; with onlyBill the only bill's lines are all there is.
    static QString storedName() { return db::text(readBack::scalar(db::File::Data, "SELECT WT_NAME FROM SALES LIMIT 1")); }
    // True when any line of SALES is marked CANCELLED; after onlyBill none is, so only the act can
    // make it true.
    static bool cancelled() { return count("SELECT COUNT(*) FROM SALES WHERE RPT_REM = 'CANCELLED'") > 0; }
    // The sale register open on today, with the only bill on file.
    void registerOnToday()
    {
        // The previous bills are cleared and one saved, so every register report has exactly that
        // bill for today.
        onlyBill();
        // The bill's test in the catalogue, and a purchase of today.
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM BNMK"));
        // The catalogue holds only the bill's test, at 250.
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO BNMK (TEST_NAME, PRICE) VALUES ('COMPLETE BLOOD COUNT', 250)"));
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM PUR"));
        // A single purchase, dated today in the stored date form, so the purchase and profit
        // reports have a line in the range.
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO PUR (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, AMOUNT) "
                                             "VALUES (1, ?, 'MEDI SUPPLY', 1, 'REAGENT A', 120)",
                             {db::isoDate(QDate::currentDate())}));
        // The counts before the act, so workbookWritten, printed and previewed see only what the
        // act itself produces.
        m_opened.clear();
        m_prints = rpt::printedPdfFiles().size();
        m_previews = previews();
        FRMSLR *s = openScreen<FRMSLR>();
        // Both ends of the range are today, the date of the bill and purchase just written.
        s->TXTDT1->setText(today());
        s->TXTDT2->setText(today());
        s->TXTINV->setText("Dr. ASHA");
    }
    // The sale register on today, its item's order slip chosen: the first
    // test of its list, waiting for Enter.
    void itemSlipChosen()
    {
        // Command10 lists the items; the first row is made current and List1 focused, so the act's
        // Enter on List1 chooses it.
        registerOnToday();
        FRMSLR *s = screens().find<FRMSLR>();
        s->Command10->click();
        s->List1->setCurrentRow(0);
        s->List1->setFocus();
    }
    // The cancel-bill screen's look-up of the only bill.
    static void cancelScreenOnOnlyBill()
    {
        // The bill is saved before the screen opens; its number is typed key by key into txtkot
        // and looked up with Enter.
        const qint64 billNo = onlyBill();
        rm *s = openScreen<rm>();
        s->txtkot->setFocus();
        typeText(s->txtkot, QString::number(billNo));
        pressEnter(s->txtkot);
        // The look-up finishes before hasBill is asked.
        flushEvents();
        ASSERT_TRUE(s->hasBill());
    }
    // The dues collection on the only bill, 40 collected today typed.
    static FRMDUECOL *collectionTyped()
    {
        // 40 is typed as collected, dated today; the screen is returned so callers can press SAVE
        // or PRINT.
        onOnlyBill<FRMDUECOL>();
        FRMDUECOL *s = screens().find<FRMDUECOL>();
        s->TXTAMT->setText("40");
        s->TXTRECDT->setDate(QDate::currentDate());
        return s;
    }
    // The user master with BOSS, a super-administrator, typed and his
    // password; no NEWCLERK on file.
    FRMADM *bossTyped()
    {
        // Both names are removed first, so addUser never meets an old BOSS and the SAVE case's
        // count of 1 is its own NEWCLERK.
        EXPECT_TRUE(db::exec(db::File::App, "DELETE FROM USM WHERE USER_NAME IN ('BOSS', 'NEWCLERK')"));
        addUser("BOSS", "boss", "SADM");
        FRMADM *s = openScreen<FRMADM>();
        child<QLineEdit>(s, "Text1")->setText("BOSS");
        child<QLineEdit>(s, "TEXT2")->setText("boss");
        return s;
    }
    std::function<bool()> workbookWritten() const
    {
        // Evaluated after the act: true when any workbook was written since registerOnToday
        // cleared the list.
        return [this] { return !m_opened.isEmpty(); };
    }
    std::function<bool()> printed() const
    {
        // True when the PDF folder holds more files than it did when m_prints was taken.
        return [this] { return rpt::printedPdfFiles().size() > m_prints; };
    }
    // Report previews open (the sale register's order slips show one).
    static int previews()
    {
        // Counts visible top-level windows whose class name ends in "ReportPreview"; each match
        // adds 1, the bool converting to 0 or 1.
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += w->isVisible() && QByteArray(w->metaObject()->className()).endsWith("ReportPreview");
        return n;
    }
    std::function<bool()> previewed() const
    {
        // True when more previews are open than when m_previews was taken.
        return [this] { return previews() > m_previews; };
    }
    // What a box of an open screen holds; nothing when the screen closed.
    template <class S> static QString boxText(const char *box)
    {
        S *s = screens().find<S>();
        // A closed screen gives a marker text no box ever holds, so a kept check fails instead of
        // reading a null screen.
        return s ? child<QLineEdit>(s, box)->text() : QStringLiteral("(THE SCREEN CLOSED)");
    }
    template <class S> static bool ticked(const char *box)
    {
        S *s = screens().find<S>();
        // False when the screen has closed.
        return s && child<QCheckBox>(s, box)->isChecked();
    }
    template <class S> std::function<void()> click(const char *button) const
    {
        // The screen is looked up when the act runs, not when the gate is built, because prepare
        // opens it.
        return [button] { child<QPushButton>(screens().find<S>(), button)->click(); };
    }

    // What another counter does while the act's question or print dialog
    // stands open (once).
    void whileOpen()
    {
        // std::exchange empties m_whileOpen before the call, so the change runs once per case even
        // if both a question and a print dialog come up; an empty function converts to false and
        // nothing runs.
        if (auto change = std::exchange(m_whileOpen, {}))
            change();
    }
    // A preview the screen's button opened, the page not printed yet.
    void previewBy(const std::function<void()> &button)
    {
        // With no PDF folder the screen's button opens a preview window instead of printing
        // straight to a file.
        rpt::setPrintToPdfFolder({});   // the preview window opens
        // A printer name for both kinds of print, so printing from the preview has a printer to go
        // to.
        settings().d_kot_printer = settings().d_bill_printer = QStringLiteral("Front Desk");
        closePreviews();
        flushEvents();
        // The page from a previous case is removed, so pagePrinted is false until this preview
        // prints.
        QFile::remove(m_printedPage);
        button();
        flushEvents();
        // Fails with what the screen said when no preview opened, for instance a refusal.
        ASSERT_FALSE(shownPreviews().empty()) << responder.messages.join('|').toStdString();
        // Messages from opening the preview are cleared, so the checks see only what the Print
        // says.
        responder.clear();
    }
    // Print in the preview last opened, the print dialog answered by printing
    // to a file.
    void printInPreview()
    {
        const auto shown = shownPreviews();
        ASSERT_FALSE(shown.empty());
        // The print dialog is offered a fixed list with Front Desk chosen; put back to the real
        // printers right after the click.
        printers::useFixedPrinters(QStringList{"Front Desk"}, "Front Desk");
        // The dialog's answer runs the other counter's change first and then gives the file to
        // print to.
        const PrintDialogAnswer printing([this](int) {
            whileOpen();
            return m_printedPage;
        });
        // Print in the last preview opened.
        shown.back()->findChild<QPushButton *>("PRINT")->click();
        flushEvents();
        printers::useFixedPrinters(std::nullopt);
        // Kept for the check that a let-through print answered exactly one print dialog and a
        // refused one none.
        m_printDialogs = printing.dialogs();
    }
    // A page that was never printed has no file, and a missing file has size 0.
    bool pagePrinted() const { return QFileInfo(m_printedPage).size() > 0; }

    // Declared before m_printedPage, whose initialiser reads m_printed's path; members are built
    // in the order written.
    QTemporaryDir m_backups, m_printed, m_books;
    std::function<void()> m_whileOpen;
    // Wraps the shell's responder, so scripted answers and recorded questions stay in `responder`.
    QuestionStandsOpen m_questions{responder, [this] { whileOpen(); }};
    QString m_printedPage = QDir(m_printed.path()).filePath("PREVIEW-PRINTED.pdf");
    // Reset to 0 before each case.
    int m_printDialogs = 0;   // print dialogs answered by the act
    QStringList m_opened;   // workbooks written
    // Reset by the screens' prepare steps before their act.
    qsizetype m_prints = 0;   // PDF files printed before the act
    int m_previews = 0;       // previews open before the act
    // The SMS gateway the bulk SMS case posts to; its request count tells whether the send went
    // out.
    HttpRecorder m_gateway;
    std::size_t m_posts = 0;   // posts the gateway had before the act
};

// The utilities list open, a line then chosen with Enter.
std::function<void()> openUtilities()
{
    // The list is shown directly, so the gate tested is choosing a line, not opening the list.
    return [] {
        screens().show<FRMUT>();
        flushEvents();
    };
}
std::function<void()> choose(const char *line)
{
    // The line's text must match the list's text exactly, leading blanks included, such as "  BILL
    // EDIT/MODIFY".
    return [line] { chooseLine(child<QListWidget>(screens().find<FRMUT>(), "List1"), QString::fromLatin1(line)); };
}
template <class T> std::function<bool()> isOpen()
{
    // Looked up when evaluated after the act: true when a screen of that type is open.
    return [] { return screens().find<T>() != nullptr; };
}
std::function<void()> pressMenuButton(const char *name)
{
    return [name] {
        // The main menu's button is focused and pressed with Space, the way the keyboard presses
        // it.
        auto *button = child<QToolButton>(screens().find<FRMI>(), name);
        button->setFocus();
        pressKey(button, Qt::Key_Space);
        flushEvents();
    };
}
std::function<void()> openMainMenu()
{
    return [] {
        // The events are flushed so the menu's buttons exist before the act looks for them.
        openMainWindow();
        flushEvents();
    };
}
} // namespace

// Each gate is tried with each case below; a case passes when the act goes through for a role it
// is for and otherwise is refused with the gate's own words.
TEST_F(RoleAtActTest, EveryGateAsksTheRoleAsStoredAtTheAct)
{
    // Verified gates read the user set on pv() as verified on the user master rather than only the
    // login.
    enum class Whose { LoggedIn, Verified };   // the logged-in user, or the one verified on the user master
    struct Gate {
        const char *name;
        Whose whose;
        const char *passes;     // a role the act is for
        const char *lowered;    // a role it is not for
        // An empty text means the refused act says nothing at all.
        const char *refusal;    // what that role is told ("": nothing)
        QString question;       // asked before the act goes through ("": nothing)
        // Opens the screen and types; a failed ASSERT in it ends the whole test.
        std::function<void()> prepare;
        std::function<void()> act;
        // Evaluated after the act: true when the act went through.
        std::function<bool()> done;
        // Checked only for refused acts.
        std::function<bool()> kept = {};   // a refused act leaves what was typed on the screen
        QStringList openFor = {};          // every role the act is for (empty: `passes` alone)
        // Used only when the role changes while the question or print dialog is open, for gates
        // whose change is made before the question.
        std::function<bool()> yesDoes = {};   // what the question's Yes does, when not `done`
        // Counts as a pause for the while-open cases, and the print dialogs answered are checked.
        bool inPreview = false;            // Print in a preview the screen opened
    };
    // Takes the gate by value and hands back the copy with the role list set.
    const auto openFor = [](Gate g, const QStringList &roles) {
        g.openFor = roles;
        return g;
    };
    // Print in the preview a guarded screen's button opened: the screen's role.
    const auto previewPrint = [this](const char *name, const char *lowered, std::function<void()> prepare,
                                     const char *refusal = "YOU ARE NOT AUTHORISED") {
        // The act prints in the preview and is done once the page is on file; SADM is the role,
        // and the refusal has no leading blank unless the caller gives one.
        Gate g{name, Whose::LoggedIn, "SADM", lowered, refusal, "", std::move(prepare),
               [this] { printInPreview(); }, [this] { return pagePrinted(); }};
        g.inPreview = true;
        return g;
    };
    // A button of the sale register open on today: SADM's, refused to ADM.
    const auto registerAct = [this](const char *name, const char *button, std::function<bool()> done,
                                    const QString &question = {}) {
        // The register's refusal begins with a blank; the expected message must match it exactly.
        return Gate{name, Whose::LoggedIn, "SADM", "ADM", " YOU ARE NOT AUTHORISED", question,
                    [this] { registerOnToday(); }, click<FRMSLR>(button), std::move(done)};
    };
    // Print in an order slip's preview the sale register opened.
    const auto slipPrint = [&](const char *name, std::function<void()> registerOpen, std::function<void()> slip) {
        // Unlike previewPrint's default, the sale register's refusal keeps its leading blank.
        return previewPrint(name, "ADM",
                            [this, registerOpen, slip] {
                                registerOpen();
                                previewBy(slip);
                            },
                            " YOU ARE NOT AUTHORISED");
    };
    // Enter on the focused item list opens the chosen item's order slip.
    const auto slipChosen = [] { pressEnter(screens().find<FRMSLR>()->List1); };
    // A gate open to ADM, SADM and SUADM is lowered to four blanks, since no listed role is left
    // to lower it to.
    const std::vector<Gate> gates = {
        openFor({"main menu UTILITY", Whose::LoggedIn, "SADM", "    ", "YOU ARE NOT AUTHORISED", "", openMainMenu(),
                 pressMenuButton("CMDUT"), isOpen<FRMUT>()},
                {"ADM", "SADM", "SUADM"}),
        {"main menu BULK SMS", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED", "", openMainMenu(),
         pressMenuButton("Command7"), isOpen<FRMSMS>()},
        openFor({"descriptive launcher UTILITY", Whose::LoggedIn, "ADM", "    ", "You  are not Authorised", "",
                 [] { openScreen<FRMRP_D>(); },
                 [] { chooseLine(child<QListWidget>(screens().find<FRMRP_D>(), "List1"), "U-UTILITY"); },
                 isOpen<FRMUT>()},
                {"ADM", "SADM", "SUADM"}),
        {"bill edit", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("  BILL EDIT/MODIFY"), isOpen<FRMBILLed>()},
        {"dues collection", Whose::LoggedIn, "SADM", "SUADM", "YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("  DUES COLLECTION"), isOpen<FRMDUECOL>()},
        {"bill cancel", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("9-CANCEL BILL"), isOpen<rm>()},
        {"sale register", Whose::LoggedIn, "SADM", "ADM", " YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("2-SALE REGISTER"), isOpen<FRMSLR>()},
        {"user master", Whose::LoggedIn, "SADM", "ADM", "", "", openUtilities(), choose("U-USER MASTER"),
         isOpen<FRMADM>()},
        {"data clear", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("4-DATA CLEAR"), isOpen<FRMCLEAN>()},
        {"printer setup", Whose::LoggedIn, "SUADM", "SADM", "YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("6-PRINTER SETUP"), isOpen<FRMPRINTER>()},
        {"configuration", Whose::LoggedIn, "SUADM", "SADM", "YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("5-CONFIGURATION"), isOpen<FRM_CONFO>()},
        {"backup", Whose::LoggedIn, "SUADM", "ADM", "YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("6-BACKUP DATA"), isOpen<FRMBCP>()},
        {"restore", Whose::LoggedIn, "SUADM", "ADM", "YOU ARE NOT AUTHORISED", "", openUtilities(),
         choose("7-RESTORE DATA"), isOpen<FRMRCP>()},
        {"backup location saved", Whose::LoggedIn, "SUADM", "SADM", "YOU ARE NOT AUTHORISED", "",
         [this] {
             // Emptied first, so the check shows only a location this Command2 saved.
             ASSERT_TRUE(db::exec(db::File::Data, "UPDATE RPTSS SET D_BKP_FL = ''"));
             FRMBCP *s = openScreen<FRMBCP>();
             child<QLineEdit>(s, "TXTPI")->setText(backupPath());
         },
         [] { child<QPushButton>(screens().find<FRMBCP>(), "Command2")->click(); },
         [this] {
             // Done when the saved location is exactly the path typed.
             return db::text(readBack::scalar(db::File::Data, "SELECT D_BKP_FL FROM RPTSS")) == backupPath();
         }},
        {"data restored", Whose::LoggedIn, "SUADM", "SADM", "YOU ARE NOT AUTHORISED",
         restoreQuestion(backupPath()),
         [this] {
             // The AFTER BACKUP row is removed, the backup taken, and only then is the row
             // written, so a restore from that backup drops it and the row's absence shows the
             // restore happened.
             ASSERT_TRUE(db::exec(db::File::App, "DELETE FROM TNMK WHERE TEST_NAME = 'AFTER BACKUP'"));
             backupTo(m_backups.path());
             ASSERT_TRUE(db::exec(db::File::App, "INSERT INTO TNMK (TEST_NAME, T_CODE) VALUES ('AFTER BACKUP', 91)"));
             FRMRCP *s = openScreen<FRMRCP>();
             child<QLineEdit>(s, "TXTPI")->setText(backupPath());
         },
         [] { child<QPushButton>(screens().find<FRMRCP>(), "Command1")->click(); },
         [] { return count("SELECT COUNT(*) FROM TNMK WHERE TEST_NAME = 'AFTER BACKUP'") == 0; }},
        openFor({"report list: delete a report", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED",
         "ARE YOU SURE TO DELETE ",
         [] {
             // The report table holds only this one report, on today's date.
             ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM PERG_DT"));
             ASSERT_TRUE(db::exec(db::File::Data,
                                  "INSERT INTO PERG_DT (REF_NO, REC_DT, P_NAME, SPECI, INV, TEST_V, S_CODE, PAD, "
                                  "TEST_NAME) VALUES ('5', ?, 'ROLE TEST', 'ABDOMEN', 'ULTRASOUND', 'finding', 1, "
                                  "'USG ABDOMEN', 'LIVER')",
                                  {db::isoDate(QDate::currentDate())}));
             FRMRPL *s = openScreen<FRMRPL>();
             s->TXTN->setFocus();
             typeText(s->TXTN, "ROLE TEST");
             pressEnter(s->TXTN);
             s->MF3->setFocus();
             // Rows from 1 and columns 1 to 7 are searched for the report; the last match is made
             // current, and a current row above 0 shows one was found.
             for (int r = 1; r < s->MF3->rows(); ++r)
                 for (int c = 1; c <= 7; ++c)
                     if (s->MF3->textMatrix(r, c) == QLatin1String("USG ABDOMEN"))
                         s->MF3->setCurrentCell(r, 1);
             ASSERT_GT(s->MF3->row(), 0);
         },
         [] { pressF(screens().find<FRMRPL>()->MF3, 9); },
         [] { return count("SELECT COUNT(*) FROM PERG_DT WHERE P_NAME = 'ROLE TEST'") == 0; }},
                {"SADM", "SUADM"}),
        openFor({"report list: delete a whole bill", Whose::LoggedIn, "SUADM", "ADM", "YOU ARE NOT AUTHORISED",
         "ARE YOU SURE TO DELETE ",
         [] {
             // Bill 7 stands alone for the whole-bill delete; the check counts only its row.
             ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DSALE (BILL_NO, NAME) VALUES (7, 'ROLE TEST')"));
             FRMRPL *s = openScreen<FRMRPL>();
             s->TXTKOT->setText("7");
         },
         [] { screens().find<FRMRPL>()->Command2->click(); },
         [] { return count("SELECT COUNT(*) FROM DSALE WHERE BILL_NO = 7") == 0; }},
                {"SADM", "SUADM"}),
        {"stock registers: clear the bills", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED",
         "DELETION CONFIRMED",
         [] {
             ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DSALE (BILL_NO, NAME) VALUES (8, 'ROLE TEST')"));
             FRMSTOCK *s = openScreen<FRMSTOCK>();
             // F10 on the first date box, then the password matching the hash SetUp stored in RPT;
             // Enter with it lets the clearing buttons work.
             pressF(s->TXTDT1, 10);
             s->TXTPASS->setText("pw");
             pressEnter(s->TXTPASS);
         },
         [] { screens().find<FRMSTOCK>()->Command4->click(); },
         [] { return count("SELECT COUNT(*) FROM DSALE WHERE BILL_NO = 8") == 0; }},
        {"utilities list: bill modify by its typed key", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED", "",
         [] {
             // Removed first so only one line with key 1 is on file.
             ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM TNMK WHERE TEST_NAME = 'BILL EDIT/MODIFY'"));
             ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY) "
                                                  "VALUES ('BILL EDIT/MODIFY', 92, '1')"));
             screens().show<FRMUT>();
             flushEvents();
         },
         [] {
             auto *list = child<QListWidget>(screens().find<FRMUT>(), "List1");
             // Typing the line's key into the list, rather than choosing the line, must pass
             // through the same gate.
             typeText(list, "1");
             flushEvents();
         },
         isOpen<FRMBILLE>()},
        {"data clear: CLEAR DATA", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED",
         "THIS WILL DELETE:\nSALES - all bill lines\nDSALE - all bills\nRECEIVE - all collections of dues\n"
         "PUR - all purchase lines\nDPUR - all purchase bills\nSCHEEMR - all raw materials\n\nCLEAR THE DATA?",
         [] {
             // A bill and its lines exist so the clear has something to delete; Check2's tick must
             // stay when the act is refused.
             onlyBill();
             openScreen<FRMCLEAN>()->Check2->setChecked(true);
         },
         [] { screens().find<FRMCLEAN>()->Command2->click(); },
         [] { return count("SELECT COUNT(*) FROM DSALE") == 0 && count("SELECT COUNT(*) FROM SALES") == 0; },
         [] { return ticked<FRMCLEAN>("Check2"); }},
        {"backup: START BACKUP", Whose::LoggedIn, "SUADM", "ADM", "YOU ARE NOT AUTHORISED", "",
         [this] {
             // Removed first, so the file's being there afterwards shows the act wrote it.
             QFile::remove(copyPath());
             child<QLineEdit>(openScreen<FRMBCP>(), "TXTPI")->setText(copyPath());
         },
         click<FRMBCP>("Command1"), [this] { return QFileInfo(copyPath()).isFile(); },
         [this] { return boxText<FRMBCP>("TXTPI") == copyPath(); }},
        {"configuration: UPDATE", Whose::LoggedIn, "SUADM", "SADM", "YOU ARE NOT AUTHORISED", "",
         [] {
             // A name apart from the one typed, so done tells whether UPDATE saved.
             ASSERT_TRUE(db::exec(db::File::Data, "UPDATE RPTSS SET D_COMP_NAME = 'CITY LAB'"));
             child<QLineEdit>(openScreen<FRM_CONFO>(), "TXT_COMP_NAME")->setText("ROLE TEST LAB");
         },
         click<FRM_CONFO>("Command7"),
         [] { return db::text(readBack::scalar(db::File::Data, "SELECT D_COMP_NAME FROM RPTSS")) == "ROLE TEST LAB"; },
         [] { return boxText<FRM_CONFO>("TXT_COMP_NAME") == "ROLE TEST LAB"; }},
        {"printer setup: SAVE", Whose::LoggedIn, "SUADM", "SADM", "YOU ARE NOT AUTHORISED", "",
         [] {
             // A printer name apart from the one typed, so done tells whether SAVE wrote it.
             ASSERT_TRUE(db::exec(db::File::Data, "UPDATE RPTSS SET D_KOT_PRINTER = 'OLD PRINTER'"));
             child<QLineEdit>(openScreen<FRMPRINTER>(), "TXT_KOT")->setText("ROLE TEST PRINTER");
         },
         click<FRMPRINTER>("Command1"),
         [] { return db::text(readBack::scalar(db::File::Data, "SELECT D_KOT_PRINTER FROM RPTSS")) == "ROLE TEST PRINTER"; },
         [] { return boxText<FRMPRINTER>("TXT_KOT") == "ROLE TEST PRINTER"; }},
        {"user master: a user identified", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED", "",
         [this] {
             // Cleared so done sees only the identification this Enter makes.
             pv().ADM_USER_NAME.clear();
             bossTyped();
         },
         [] { pressEnter(child<QLineEdit>(screens().find<FRMADM>(), "TEXT2")); },
         [] { return pv().ADM_USER_NAME == "BOSS"; }},
        {"user master: SAVE", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED", "",
         [this] {
             FRMADM *s = bossTyped();
             // BOSS is identified first, as the previous gate does, then the new user's name and
             // password typed twice.
             pressEnter(child<QLineEdit>(s, "TEXT2"));
             child<QRadioButton>(s, "Option1")->setChecked(true);
             child<QLineEdit>(s, "Text5")->setText("NEWCLERK");
             child<QLineEdit>(s, "Text3")->setText("clerk1");
             child<QLineEdit>(s, "Text4")->setText("clerk1");
         },
         click<FRMADM>("Command1"),
         [] { return count("SELECT COUNT(*) FROM USM WHERE USER_NAME = 'NEWCLERK'") == 1; },
         [] { return boxText<FRMADM>("Text5") == "NEWCLERK"; }},
        {"bulk SMS: SEND", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED", "",
         [this] {
             onlyBill();
             // The gateway is pointed at the recorder with a reply of 200, and the number of posts
             // before the act is kept.
             ASSERT_TRUE(setSmsGateway(m_gateway.baseUrl(), "123456ABCDEFGHIJKL0123abcd"));
             m_gateway.reply(200, "3763646c");
             m_posts = m_gateway.requests().size();
             FRMSMS *s = openScreen<FRMSMS>();
             QAbstractItemModel *numbers = child<QListView>(s, "List1")->model();
             // onlyBill leaves one number to send to; it is ticked so SEND has a recipient.
             ASSERT_EQ(numbers->rowCount(), 1);
             numbers->setData(numbers->index(0, 0), Qt::Checked, Qt::CheckStateRole);
             child<QLineEdit>(s, "TXT_MSG")->setText("ROLE TEST");
         },
         click<FRMSMS>("Command1"), [this] { return m_gateway.requests().size() > m_posts; },
         [] { return boxText<FRMSMS>("TXT_MSG") == "ROLE TEST"; }},
        [&] {
            // Saved before PRINT BILL is asked: its Yes prints.
            Gate g{"bill edit: the bill saved (PRINT PREVIEW)", Whose::LoggedIn, "SADM", "ADM",
                   "YOU ARE NOT AUTHORISED", "PRINT BILL",
                   [this] {
                       // Set before the bill edit screen opens, as every bill edit case does.
                       settings().D_EDFM = 1;
                       onOnlyBill<FRMBILLed>();
                       screens().find<FRMBILLed>()->txtname->setText("ROLE TEST EDITED");
                       // Taken after prepare, so printed counts only the act's page.
                       m_prints = rpt::printedPdfFiles().size();
                   },
                   click<FRMBILLed>("Command6"), [] { return storedName() == "ROLE TEST EDITED"; },
                   [] { return boxText<FRMBILLed>("txtname") == "ROLE TEST EDITED"; }};
            // The save is done before PRINT BILL is asked, so when the role changes while it is
            // open, whether the Yes prints is what shows the role was asked again.
            g.yesDoes = printed();
            return g;
        }(),
        {"bill edit: CANCEL", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED",
         "ARE YOU SURE TO CANCEL THIS BILL",
         [] {
             // The cancel question stands between the button and the cancellation; done is the
             // bill marked CANCELLED.
             settings().D_EDFM = 1;
             onOnlyBill<FRMBILLed>();
         },
         click<FRMBILLed>("CMDDEL"), [] { return cancelled(); }},
        {"bill modify: the bill saved (PRINT)", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED", "",
         [] {
             onOnlyBill<FRMBILLE>();
             // A name apart from the stored one, so done tells whether the modify saved it.
             screens().find<FRMBILLE>()->txtname->setText("ROLE TEST MODIFIED");
         },
         click<FRMBILLE>("Command3"), [] { return storedName() == "ROLE TEST MODIFIED"; },
         [] { return boxText<FRMBILLE>("txtname") == "ROLE TEST MODIFIED"; }},
        {"cancel bill: CANCEL", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED", "CANCELLATION CONFIRMED",
         [] { cancelScreenOnOnlyBill(); }, click<rm>("Command3"), [] { return cancelled(); }},
        {"cancel bill: PRINT PREVIEW", Whose::LoggedIn, "SADM", "ADM", "YOU ARE NOT AUTHORISED", "",
         [this] {
             cancelScreenOnOnlyBill();
             // Taken after the look-up, so printed counts only the act's page.
             m_prints = rpt::printedPdfFiles().size();
         },
         click<rm>("Command6"), printed()},
        {"dues collection: SAVE", Whose::LoggedIn, "SADM", "SUADM", "YOU ARE NOT AUTHORISED", "",
         [] { collectionTyped(); }, [] { screens().find<FRMDUECOL>()->CMDSAVE->click(); },
         [] { return count("SELECT COUNT(*) FROM RECEIVE") == 1; },
         [] { return boxText<FRMDUECOL>("TXTAMT") == "40"; }},
        {"dues collection: PRINT RECEIPT", Whose::LoggedIn, "SADM", "SUADM", "YOU ARE NOT AUTHORISED", "",
         [this] {
             FRMDUECOL *s = collectionTyped();
             // The collection is saved first, so PRINT RECEIPT has a receipt to print; the count
             // of 1 shows the save went through.
             s->CMDSAVE->click();
             flushEvents();
             ASSERT_EQ(count("SELECT COUNT(*) FROM RECEIVE"), 1);
             m_prints = rpt::printedPdfFiles().size();
         },
         [] { screens().find<FRMDUECOL>()->CMDPRINT->click(); }, printed()},
        registerAct("sale register: BILL WISE IN EXCEL", "Command5", workbookWritten()),
        registerAct("sale register: BILL & ITEM IN EXCEL", "CMD_BL_IT", workbookWritten()),
        registerAct("sale register: DOCTOR/COMPANY", "Command6", workbookWritten()),
        registerAct("sale register: BILL WISE PURCHASE/EXPENSE", "Command1", workbookWritten()),
        registerAct("sale register: ITEM WISE PURCHASE/EXPENSE", "Command3", workbookWritten()),
        registerAct("sale register: PROFIT & LOSS", "Command11", workbookWritten()),
        registerAct("sale register: CLEAR EXCEL SHEET", "Command7", workbookWritten()),
        registerAct("sale register: ORDER SLIP SUMMERY", "Command8", previewed()),
        registerAct("sale register: ORDER SLIP DETAILS", "Command9", previewed()),
        {"sale register: an item's order slip", Whose::LoggedIn, "SADM", "ADM", " YOU ARE NOT AUTHORISED", "",
         [this] { itemSlipChosen(); }, slipChosen, previewed()},
        previewPrint("bill edit: Print in its preview", "ADM",
                     [this] {
                         settings().D_EDFM = 1;
                         onOnlyBill<FRMBILLed>();
                         // The scripted Yes answers PRINT BILL, so Command6 goes on to the
                         // preview.
                         responder.answer({true});   // PRINT BILL
                         previewBy(click<FRMBILLed>("Command6"));
                     }),
        previewPrint("bill modify: Print in its preview", "ADM",
                     [this] {
                         onOnlyBill<FRMBILLE>();
                         previewBy(click<FRMBILLE>("Command6"));
                     }),
        previewPrint("cancel bill: Print in its preview", "ADM",
                     [this] {
                         cancelScreenOnOnlyBill();
                         previewBy(click<rm>("Command6"));
                     }),
        previewPrint("dues collection: Print in the receipt's preview", "SUADM",
                     [this] {
                         // Saved before the preview is opened, so the receipt's preview has a
                         // receipt.
                         collectionTyped()->CMDSAVE->click();
                         flushEvents();
                         ASSERT_EQ(count("SELECT COUNT(*) FROM RECEIVE"), 1);
                         previewBy([] { screens().find<FRMDUECOL>()->CMDPREVIEW->click(); });
                     }),
        slipPrint("sale register: Print in the ORDER SLIP SUMMERY preview", [this] { registerOnToday(); },
                  click<FRMSLR>("Command8")),
        slipPrint("sale register: Print in the ORDER SLIP DETAILS preview", [this] { registerOnToday(); },
                  click<FRMSLR>("Command9")),
        slipPrint("sale register: Print in an item's order slip preview", [this] { itemSlipChosen(); }, slipChosen),
        registerAct("sale register: CLEAR DATA", "Command4", [] { return count("SELECT COUNT(*) FROM SALES") == 0; },
                    "ARE YOU SURE TO CLEAR DATA"),
        {"new bill: the bill number unlocked by Up", Whose::LoggedIn, "ADM", "SADM", "", "",
         [] { openScreen<FRMBILL>(); },
         [] {
             FRMBILL *s = screens().find<FRMBILL>();
             s->TXTRDT->setFocus();
             pressKey(s->TXTRDT, Qt::Key_Up);
         },
         [] { return screens().find<FRMBILL>()->txtkot->isEnabled(); }},
        {"new bill: F3 for a collection centre", Whose::Verified, "ADM", "SADM", "You  are not Authorised",
         "",
         [] {
             FRMBILL *s = openScreen<FRMBILL>();
             s->TXTSAMP->setFocus();
             s->TXTSAMP->clear();
             // CGS is typed key by key before F3.
             typeText(s->TXTSAMP, "CGS");
         },
         [] {
             pressF(screens().find<FRMBILL>()->TXTSAMP, 3);
             flushEvents();
         },
         isOpen<frmuna>()},
        {"result entry: F3 for a doctor", Whose::Verified, "ADM", "SADM", "You  are not Authorised", "",
         [] { openScreen<FRMRP>(); },
         [] {
             FRMRP *s = screens().find<FRMRP>();
             s->DLIST->setFocus();
             // F3 on the doctor list opens the doctor quick add.
             pressF(s->DLIST, 3);
             flushEvents();
         },
         isOpen<FRMDA>()},
    };

    // Each act tried with each role stored when it is done, the roles it is
    // for written here (a blank or a lower-case role is no role); a user
    // removed, raised (the login's copy lowered), or unreadable; and, where a
    // question or a print dialog stands between the button and the change,
    // the role changed while it stands open.
    enum class Change { Role, Removed, Raised, Unreadable, LoweredWhileOpen, RemovedWhileOpen, RaisedWhileOpen };
    // One way the stored role stands when the act is done.
    struct Case {
        Change change;
        QString role;   // Change::Role: the role stored
        const char *name;
    };
    // "sadm" and four blanks are not SADM or any role; "" is no role at all.
    const Case cases[] = {{Change::Role, "ADM", "ADM"},
                          {Change::Role, "SUADM", "SUADM"},
                          {Change::Role, "SADM", "SADM"},
                          {Change::Role, "    ", "four blanks"},
                          {Change::Role, "", "no role"},
                          {Change::Role, "sadm", "sadm"},
                          {Change::Removed, {}, "removed"},
                          {Change::Raised, {}, "raised"},
                          {Change::Unreadable, {}, "role unreadable"},
                          {Change::LoweredWhileOpen, {}, "lowered while its question or print dialog is open"},
                          {Change::RemovedWhileOpen, {}, "removed while its question or print dialog is open"},
                          {Change::RaisedWhileOpen, {}, "raised while its question or print dialog is open"}};
    for (const Gate &g : gates) {
        // A gate with no list is for its `passes` role alone.
        const QStringList forRoles = g.openFor.isEmpty() ? QStringList{g.passes} : g.openFor;
        // Only a gate with a question or a preview print dialog has a moment when the other
        // counter's change can come while it is open.
        const bool paused = !g.question.isEmpty() || g.inPreview;
        for (const Case &c : cases) {
            const bool whileOpen = c.change == Change::LoweredWhileOpen || c.change == Change::RemovedWhileOpen
                                   || c.change == Change::RaisedWhileOpen;
            // A while-open case means nothing for a gate that opens no question or dialog.
            if (whileOpen && !paused)
                continue;
            SCOPED_TRACE(std::string(g.name) + ", " + c.name);
            // Each case starts with no screen or preview open, prints going to the PDF folder, and
            // no scripted change left over.
            closeAll();
            closePreviews();
            rpt::setPrintToPdfFolder(m_printed.path());
            responder.clear();
            m_whileOpen = {};
            m_printDialogs = 0;
            // The login leaves its copy of the role; the other counter changes the stored one.
            const QString atLogin = QString::fromLatin1(c.change == Change::Raised ? g.lowered : g.passes);
            logInAs(atLogin, USER);
            if (g.whose == Whose::Verified) {
                // A verified gate also sees the user as verified with the login's role.
                pv().ADM_USER_NAME = USER;
                pv().ADM_USER_TYPE = atLogin;
            }
            if (c.change == Change::Raised)
                storeRole(g.passes);
            g.prepare();
            // A fatal failure in prepare ends the test, since every later case would build on it.
            if (HasFatalFailure())
                return;
            // Messages prepare produced are cleared, so only the act's words are checked.
            responder.clear();
            std::unique_ptr<HeldLock> lock;
            // For example, Role "ADM" is let through on the main menu UTILITY gate, which lists
            // ADM, and refused on bulk SMS, which is for SADM alone.
            const bool lets = c.change == Change::Role ? forRoles.contains(c.role)
                                                       : c.change == Change::Raised || c.change == Change::RaisedWhileOpen;
            switch (c.change) {
            case Change::Role: storeRole(c.role); break;
            case Change::Removed:
                ASSERT_TRUE(db::exec(db::File::App, "DELETE FROM USM WHERE USER_NAME = ?", {USER}));
                break;
            case Change::Raised: break;
            case Change::Unreadable:
                db::setBusyWait(200);
                // The app file is locked exclusively with a 200 ms busy wait, so the act's read of
                // the role gives up quickly; the lock is dropped after the act.
                lock = std::make_unique<HeldLock>(db::appDatabasePath(), HeldLock::Exclusive);
                ASSERT_TRUE(lock->held());
                break;
            // Captures the gate by reference; it lives in `gates` for the whole loop, and the
            // change runs at most once.
            case Change::LoweredWhileOpen: m_whileOpen = [&g] { storeRole(g.lowered); }; break;
            case Change::RemovedWhileOpen:
                // Its result is not checked: the removal itself is checked by the refusal the act
                // gives.
                m_whileOpen = [] { db::exec(db::File::App, "DELETE FROM USM WHERE USER_NAME = ?", {USER}); };
                break;
            case Change::RaisedWhileOpen:
                // Raised on another counter: the stored role counts, not the login's copy.
                m_whileOpen = [&g] {
                    // The login's copy is lowered and the stored role raised, so the act passes
                    // only if it reads the stored role.
                    pv().CUR_USER_TYPE = QString::fromLatin1(g.lowered);
                    storeRole(g.passes);
                };
                break;
            }
            // A Yes is scripted only when the question must come up: a role let through, or a
            // while-open case, where the role still passes until the question is open.
            if (!g.question.isEmpty() && (lets || whileOpen))
                responder.answer({true});
            g.act();
            flushEvents();
            // The lock is dropped and the busy wait restored before the checks, so their reads are
            // not held up.
            lock.reset();
            db::setBusyWait(db::BUSY_WAIT_MS);

            const QString said = responder.messages.join('|');
            // A refused act must not ask its question at all.
            const QStringList asked = g.question.isEmpty() || !(lets || whileOpen) ? QStringList{}
                                                                                  : QStringList{g.question};
            EXPECT_EQ(responder.questions, asked)
                << responder.questions.join('|').toUtf8().toPercentEncoding(" |:?-").toStdString();
            if (g.inPreview)
                EXPECT_EQ(m_printDialogs, lets || whileOpen ? 1 : 0);
            // What the Yes (or the print dialog answered) does.
            const auto &yesDoes = whileOpen && g.yesDoes ? g.yesDoes : g.done;
            if (lets) {
                EXPECT_TRUE(yesDoes()) << said.toStdString();
                // No refusal or removal words, in any case of letters, may come with an act that
                // went through.
                EXPECT_FALSE(said.contains("AUTHORISED", Qt::CaseInsensitive)) << said.toStdString();
                EXPECT_FALSE(said.contains("NO LONGER A USER")) << said.toStdString();
                continue;
            }
            // A refused act must leave no trace of the change it would make.
            EXPECT_FALSE(yesDoes());
            if (g.kept)
                EXPECT_TRUE(g.kept());
            switch (c.change) {
            case Change::Role:
            case Change::LoweredWhileOpen:
                // A role refused at the start and one lowered while its question is open are told
                // the same words.
                EXPECT_EQ(responder.messages, *g.refusal ? QStringList{g.refusal} : QStringList{});
                break;
            case Change::Removed:
            case Change::RemovedWhileOpen:
                EXPECT_EQ(responder.messages, QStringList{"User Not Found: DESK1 IS NO LONGER A USER"});
                break;
            // Reached only by the unreadable role, the one refused case left here.
            default:
                // Told once why: the act ends at its first read that did not answer (the
                // role's, or a screen's shown before it).
                EXPECT_TRUE(responder.messages.size() == 1
                            && responder.messages.last().contains("THE DATA FILE " + db::appDatabasePath()
                                                                  + " IS IN USE BY ANOTHER COUNTER"))
                    << said.toStdString();
                break;
            }
        }
    }
    // Previews the last case opened are closed before the fixture's teardown.
    closePreviews();
}

// A gate held up by another counter's save says so while it waits: the wait
// cursor at once, then the notice with CANCEL, the windows going on painting
// meanwhile. Once the other counter is done the act goes on; a wait run out
// or stopped is refused as before, and nothing is cleared.
TEST_F(RoleAtActTest, AGateHeldUpByAnotherCounterShowsThatItWaits)
{
    // The other counter lets go, the wait runs out, or CANCEL is pressed on the notice.
    enum class End { Released, RunOut, Cancelled };
    const End ends[] = {End::Released, End::RunOut, End::Cancelled};
    const QString notice =
        "ANOTHER COUNTER IS USING THE DATA: WAITING FOR IT TO CHECK THE ROLE OF DESK1";
    // The wait display is shown on screen here, so the notice and its CANCEL can be seen by the
    // watch.
    showWaitsOnScreen();
    for (End end : ends) {
        SCOPED_TRACE(int(end));
        closeAll();
        // SADM can clear the data, so the only thing stopping the act is the lock.
        logInAs("SADM", USER);
        onlyBill();
        FRMCLEAN *s = openScreen<FRMCLEAN>();
        s->Check2->setChecked(true);
        responder.clear();
        // A Yes only when released, since only then is the role read and the clear's question
        // asked.
        if (end == End::Released)
            responder.answer({true});

        // Long enough for the notice to come up and for the timer to take turns before the wait
        // runs out.
        db::setBusyWait(1500);
        HeldLock lock(db::appDatabasePath(), HeldLock::Exclusive);
        ASSERT_TRUE(lock.held());
        ProgressWatch watch(end == End::Cancelled ? 1 : 0);
        bool waitCursor = false;
        int turns = 0;
        // A zero-interval timer fires on each pass of the event loop, so it runs during the click
        // only if the wait keeps the windows going.
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor)
                waitCursor = true;
            // Another counter done while the notice is up.
            if (end == End::Released && watch.seen() && ++turns == 2)
                lock.release();
        });
        look.start();
        // Returns only when the act has ended, one way or another.
        s->Command2->click();
        look.stop();
        flushEvents();
        // Released again here for the ends where the timer never released it.
        lock.release();
        db::setBusyWait(db::BUSY_WAIT_MS);

        EXPECT_TRUE(watch.seen());
        EXPECT_EQ(watch.label(), notice);
        EXPECT_TRUE(waitCursor);
        // The wait cursor is gone once the act ends, whatever the end.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        if (end == End::Released) {
            EXPECT_EQ(responder.messages, QStringList{"DATA IS CLEANED"});
            EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), 0);
            continue;
        }
        // A refused act asks nothing and says one thing, why the role could not be checked.
        EXPECT_TRUE(responder.questions.isEmpty());
        ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
        EXPECT_TRUE(responder.messages[0].startsWith(end == End::Cancelled
                                                         ? QString("THE ROLE OF DESK1 COULD NOT BE CHECKED: THE WAIT "
                                                                   "FOR ANOTHER COUNTER USING THE DATA WAS CANCELLED")
                                                         : "THE ROLE OF DESK1 COULD NOT BE CHECKED: THE DATA FILE "
                                                               + db::appDatabasePath() + " IS IN USE BY ANOTHER COUNTER"))
            << responder.messages[0].toStdString();
        // The bill is still on file and the tick left, so nothing was cleared.
        EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), 1);
        EXPECT_TRUE(s->Check2->isChecked());
    }
}
