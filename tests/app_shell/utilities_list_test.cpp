// The utilities list: entries by role and settings, the dispatch by name with
// its exact role checks, and choosing by Enter or a typed access key.
#include "stock/stock_register_screen.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/user_master.h"
#include "catalogue/test_editor.h"
#include "app/utilities_dispatch.h"
#include "app/utilities_list.h"
#include "billing/bill_cancel.h"
#include "billing/bill_delete.h"
#include "billing/bill_edit.h"
#include "dues/dues_collection.h"
#include "dues/record_purge.h"
#include "settings/doctors_list.h"
#include "settings/signatories.h"
#include "app/backup_restore.h"
#include "billing/bill_modify.h"
#include "catalogue/test_name_list.h"
#include "dues/dues_list.h"
#include "sales/sale_register.h"
#include "settings/config_screen.h"
#include "settings/genders_list.h"
#include "settings/printer_setup.h"
#include "settings/specimens_list.h"
#include "stock/collection_centre_master.h"
#include "stock/data_clear_screen.h"
#include "stock/formulation_screen.h"
#include "stock/purchase_screen.h"
#include "stock/raw_material_master.h"
#include "textreports/report_list.h"
#include "shell_fixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <functional>

#include <QLineEdit>
#include <QListWidget>
#include <QAbstractButton>
#include <QPushButton>
#include <QToolButton>

namespace {

// Builds the context decideUtility and utilityEntries read, with defaults that leave the
// configuration, backup/restore and data clear entries switched on. D_FRM_CL_SHOW is text, not a
// number, so tests can pass values such as "YES" that are not numbers.
UtilityContext context(const QString &role, int edfm = 0, int cnfg = 1, int bcp = 1, const QString &frmCl = "1")
{
    UtilityContext c;
    c.role = role;
    c.D_EDFM = edfm;
    c.D_CNFG_SHOW = cnfg;
    c.D_BCP_SHOW = bcp;
    c.D_FRM_CL_SHOW = frmCl;
    return c;
}

// Keeps only each entry's displayed line, in list order, so a whole list can be compared with one
// QStringList equality.
QStringList lines(const std::vector<ListEntry> &entries)
{
    QStringList out;
    for (const ListEntry &e : entries)
        out << e.line;
    return out;
}

// The three exact role names plus near-misses: lowercase, a trailing or leading blank, and empty.
// RoleTable expects each near-miss to be handled like any other role, so role matching is exact
// and counts case and blanks.
const char *const ROLES[] = {"ADM", "SADM", "SUADM", "sadm", "SADM ", " SUADM", ""};

} // namespace

// Checks every dispatch row against each of the seven roles with Enter. A role that passes gets
// Open with the row's target, or Nothing if the row has no target. Any other role gets Refuse with
// the row's exact message, or Nothing when the row has no message.
TEST(UtilityDispatch, RoleTable)
{
    struct Row {
        const char *name;
        const char *role;      // role that passes; nullptr: every role
        const char *refusal;   // shown to every other role; nullptr: nothing happens
        const char *target;    // nullptr: opens nothing
    };
    // context(role) leaves every setting on, so the setting-guarded rows reach their role check
    // here. SALE REGISTER's refusal text starts with a blank, and the message is compared
    // character for character. USER MASTER has a role but no refusal, so other roles are turned
    // away with Nothing.
    const Row rows[] = {
        {"BILL EDIT/MODIFY", "SADM", "YOU ARE NOT AUTHORISED", "FRMBILLed"},
        {"BILL CANCILLATION", "SADM", "YOU ARE NOT AUTHORISED", "FRMBILLed"},
        {"HISTOPATH", nullptr, nullptr, nullptr},
        {"DUES COLLECTION", "SADM", "YOU ARE NOT AUTHORISED", "FRMDUECOL"},
        {"BILL DELETE", nullptr, nullptr, "FRMBILLD"},
        {"UTILITY", nullptr, nullptr, "FRMUT"},
        {"EXIT", nullptr, nullptr, "FRMI"},
        {"DOCTOR DETAILS", nullptr, nullptr, "FRMDRE"},
        {"PATHOLOGIST DETAILS", nullptr, nullptr, "FRMDR"},
        {"USER CHECK LIST", nullptr, nullptr, "FRMRPL"},
        {"ADD TEST NAME", nullptr, nullptr, "FRMTADD"},
        {"PRODUCT MASTER", nullptr, nullptr, "FRMRMA"},
        {"FORMULATION", nullptr, nullptr, "FRMNM"},
        {"PURCHASE", nullptr, nullptr, "FRMPUR"},
        {"STOCK", nullptr, nullptr, "FRMSTOCK"},
        {"DUES LIST", nullptr, nullptr, "FRMDULIST"},
        {"CANCEL BILL", "SADM", "YOU ARE NOT AUTHORISED", "rm"},
        {"SALE REGISTER", "SADM", " YOU ARE NOT AUTHORISED", "FRMSLR"},
        {"USER MASTER", "SADM", nullptr, "FRMADM"},
        {"DELETE RECORDS", nullptr, nullptr, "FRMDELREC"},
        {"COLLECTION CENTER", nullptr, nullptr, "frmuna"},
        {"SPECI MEN", nullptr, nullptr, "FRMSPD"},
        {"GENDER ADD", nullptr, nullptr, "FRM_GNAD"},
        {"TEST GROUP ADD", nullptr, nullptr, nullptr},
        {"PRINTER SETUP", "SUADM", "YOU ARE NOT AUTHORISED", "FRMPRINTER"},
        {"DATA CLEAR", "SADM", "YOU ARE NOT AUTHORISED", "FRMCLEAN"},
        {"CONFIGURATION", "SUADM", "YOU ARE NOT AUTHORISED", "FRM_CONFO"},
        {"BACKUP DATA", "SUADM", "YOU ARE NOT AUTHORISED", "FRMBCP"},
        {"RESTORE DATA", "SUADM", "YOU ARE NOT AUTHORISED", "FRMRCP"},
        {"HAEMOGRAM", nullptr, nullptr, "FRMTEJE"},
        {"stock", nullptr, nullptr, "FRMTEJE"},   // names are compared case-sensitively
    };
    for (const Row &row : rows) {
        for (const char *role : ROLES) {
            SCOPED_TRACE(std::string(row.name) + " as '" + role + "'");
            const UtilityDecision d = decideUtility(row.name, context(role), ChoiceVia::Enter);
            // A row with no role passes for every entry of ROLES, the empty string included;
            // otherwise only exact string equality passes.
            if (!row.role || QString(role) == row.role) {
                EXPECT_EQ(d.kind, row.target ? UtilityDecision::Open : UtilityDecision::Nothing);
                EXPECT_EQ(d.target, row.target ? QString(row.target) : QString());
            } else if (row.refusal) {
                EXPECT_EQ(d.kind, UtilityDecision::Refuse);
                EXPECT_EQ(d.message, row.refusal);
            } else {
                // Role failed with no refusal text: the refusal is silent.
                EXPECT_EQ(d.kind, UtilityDecision::Nothing);
            }
        }
    }
}

// Every case below expects Nothing rather than Refuse. ADM would be refused by the role check on
// the first three rows, so the setting is checked first. RESTORE DATA fails even for SUADM, its
// passing role, because D_BCP_SHOW is off; RESTORE DATA shares the backup setting.
TEST(UtilityDispatch, SettingChecksComeBeforeTheRoleAndFailSilently)
{
    const struct {
        const char *name;
        UtilityContext ctx;
    } off[] = {
        {"DATA CLEAR", context("ADM", 0, 1, 1, "0")},
        {"CONFIGURATION", context("ADM", 0, 0, 1)},
        {"BACKUP DATA", context("ADM", 0, 1, 0)},
        {"RESTORE DATA", context("SUADM", 0, 1, 0)},
    };
    for (const auto &c : off) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decideUtility(c.name, c.ctx, ChoiceVia::Enter).kind, UtilityDecision::Nothing);
    }
    // A text that is not a number counts as on and lets the choice reach the role check.
    EXPECT_EQ(decideUtility("DATA CLEAR", context("ADM", 0, 1, 1, "YES"), ChoiceVia::Enter).kind,
              UtilityDecision::Refuse);
    // With the setting on and the passing role, the data clear entry opens FRMCLEAN.
    EXPECT_EQ(decideUtility("DATA CLEAR", context("SADM", 0, 1, 1, "YES"), ChoiceVia::Enter).target, "FRMCLEAN");
}

// A typed key changes the target only for BILL EDIT/MODIFY (FRMBILLE instead of FRMBILLed). BILL
// CANCILLATION opens FRMBILLed either way, and the role check still applies to typed keys.
TEST(UtilityDispatch, TypedKeyOpensBillModifyForBillEditModifyOnly)
{
    EXPECT_EQ(decideUtility("BILL EDIT/MODIFY", context("SADM"), ChoiceVia::TypedKey).target, "FRMBILLE");
    EXPECT_EQ(decideUtility("BILL EDIT/MODIFY", context("SADM"), ChoiceVia::Enter).target, "FRMBILLed");
    EXPECT_EQ(decideUtility("BILL CANCILLATION", context("SADM"), ChoiceVia::TypedKey).target, "FRMBILLed");
    EXPECT_EQ(decideUtility("BILL EDIT/MODIFY", context("SUADM"), ChoiceVia::TypedKey).message,
              "YOU ARE NOT AUTHORISED");
    // Outer blanks do not count.
    EXPECT_EQ(decideUtility("  STOCK ", context("ADM"), ChoiceVia::Enter).target, "FRMSTOCK");
}

// The list order is the bill line, DUES COLLECTION, the catalogue tests, then the fixed entries,
// with the setting- and role-dependent entries at the end.
TEST(UtilityEntries, FollowRoleAndSettings)
{
    // One catalogue test, to show where catalogue lines are placed among the fixed lines.
    const std::vector<ListEntry> catalogue{{"H-HAEMOGRAM", "HAEMOGRAM"}};
    const QStringList common{"D-DOCTOR DETAILS", "P-PATHOLOGIST DETAILS", " -SPECI MEN", " -GENDER ADD",
                             " -TEST GROUP ADD", "U-USER MASTER", "3-USER CHECK LIST", "A-ADD TEST NAME",
                             "2-SALE REGISTER", "  PURCHASE", "  PRODUCT MASTER"};

    // With D_EDFM 0 the first line is BILL CANCILLATION. USER MASTER and SALE REGISTER are listed
    // for ADM too, although choosing them refuses.
    QStringList expected = QStringList{"  BILL CANCILLATION", "  DUES COLLECTION", "H-HAEMOGRAM"} + common;
    EXPECT_EQ(lines(utilityEntries(context("ADM", 0, 1, 1, "0"), catalogue)), expected);
    // D_FRM_CL_SHOW "1" adds DATA CLEAR even for ADM, who is refused when choosing it.
    EXPECT_EQ(lines(utilityEntries(context("ADM", 0, 1, 1, "1"), catalogue)), expected + QStringList{"4-DATA CLEAR"});

    // D_EDFM 1 turns the first line into BILL EDIT/MODIFY; the rest of the list is unchanged.
    expected[0] = "  BILL EDIT/MODIFY";
    const QStringList superEntries{"6-PRINTER SETUP", "4-DATA CLEAR", "5-CONFIGURATION", "6-BACKUP DATA",
                                   "7-RESTORE DATA"};
    // SUADM adds the super entries, and "YES" counts as on for data clear. Keys repeat: "6" is on
    // both PRINTER SETUP and BACKUP DATA.
    EXPECT_EQ(lines(utilityEntries(context("SUADM", 1, 1, 1, "YES"), catalogue)), expected + superEntries);
    // Turning off the configuration and backup settings and data clear leaves only PRINTER SETUP.
    // So CONFIGURATION follows D_CNFG_SHOW, BACKUP and RESTORE follow D_BCP_SHOW, and DATA CLEAR
    // follows D_FRM_CL_SHOW.
    EXPECT_EQ(lines(utilityEntries(context("SUADM", 1, 0, 0, "0"), catalogue)),
              expected + QStringList{"6-PRINTER SETUP"});
    // "suadm" is not the super-administrator.
    EXPECT_EQ(lines(utilityEntries(context("suadm", 1, 1, 1, "0"), catalogue)), expected);
}

TEST(UtilityEntries, TypedKeyPicksTheFirstMatchFromTheSecondEntry)
{
    // Catalogue lines come before the fixed entries, so D-DENGUE sits above D-DOCTOR DETAILS.
    const std::vector<ListEntry> entries = utilityEntries(
        context("SUADM", 1), {{"D-DENGUE", "DENGUE"}, {"B-BLOOD SUGAR", "BLOOD SUGAR"}});
    // A lowercase key matches an uppercase key character, and the earlier D-DENGUE wins over
    // D-DOCTOR DETAILS.
    EXPECT_EQ(entries[entryForKey(entries, "d")].name, "DENGUE");   // before "D-DOCTOR DETAILS"
    EXPECT_EQ(entries[entryForKey(entries, "D")].name, "DENGUE");
    // "6" picks PRINTER SETUP, which comes before BACKUP DATA; BACKUP DATA is left to Down and
    // Enter.
    EXPECT_EQ(entries[entryForKey(entries, "6")].name, "PRINTER SETUP");
    EXPECT_EQ(entries[entryForKey(entries, "u")].name, "USER MASTER");
    // A blank matches nothing even though several lines start with a blank; Esc and backspace
    // match nothing either.
    EXPECT_EQ(entryForKey(entries, " "), -1);
    EXPECT_EQ(entryForKey(entries, "z"), -1);
    EXPECT_EQ(entryForKey(entries, "\x1b"), -1);
    EXPECT_EQ(entryForKey(entries, "\b"), -1);
}

// Runs screens against the fixture's database with the TNMK catalogue emptied, so each test lists
// only the tests it adds.
class UtilitiesListTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Removing every TNMK row means the fixed entries start at row 2, after the bill and dues
        // lines.
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM TNMK"));
    }
    // Logs in first so the list is built for that role, then flushes events before looking up
    // List1. Each call reassigns box to the newly shown list.
    FRMUT *openList(const QString &role)
    {
        logInAs(role);
        FRMUT *list = screens().show<FRMUT>();
        flushEvents();
        box = child<QListWidget>(list, "List1");
        return list;
    }
    // Null until openList runs; tests that reopen the list rely on openList refreshing it.
    QListWidget *box = nullptr;
};

TEST_F(UtilitiesListTest, CatalogueTestsAreListedWithTheirKeys)
{
    // LIPID PROFILE (third value 1) is listed at row 2, ahead of HAEMOGRAM (2) at row 3, so the
    // order follows that value, not the name.
    addTest("H", "HAEMOGRAM", 2);
    addTest("", "LIPID PROFILE", 1);
    // A row whose AKEY is NULL is left out: row 4 is already D-DOCTOR DETAILS.
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY) VALUES ('NO KEY', 3, NULL)"));
    FRMUT *list = openList("SADM");
    EXPECT_EQ(list->windowTitle(), "UTILITIES");
    ASSERT_GE(box->count(), 4);
    // An empty key gives a line that starts with the dash, with no leading blank.
    EXPECT_EQ(box->item(2)->text(), "-LIPID PROFILE");
    EXPECT_EQ(box->item(3)->text(), "H-HAEMOGRAM");
    EXPECT_EQ(box->item(4)->text(), "D-DOCTOR DETAILS");
    // The list opens with its first row current.
    EXPECT_EQ(box->currentRow(), 0);

    // Enter on a test with an empty key hands over the whole name: the test
    // editor opens on it.
    box->setCurrentRow(2);
    pressEnter(box);
    flushEvents();
    FRMTEJE *editor = screens().find<FRMTEJE>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(child<QLineEdit>(editor, "TESTDT")->text(), "LIPID PROFILE");
    EXPECT_EQ(screens().find<FRMUT>(), nullptr);
    // The test editor replaces the list rather than opening over it.
    EXPECT_NE(screens().find<FRMI>(), nullptr);   // closing the list shows the main menu
}

TEST_F(UtilitiesListTest, TypedKeyThatMatchesNothingDoesNothing)
{
    addTest("H", "HAEMOGRAM", 1);
    FRMUT *list = openList("SADM");
    // A marker value, so any choice that writes CUR_TEST_NAME would show up.
    pv().CUR_TEST_NAME = "BEFORE";
    // Keys that match no entry: a letter with no entry, a blank, Esc and backspace. None may close
    // the list, write the name or show a message.
    for (const QString &key : {QString("z"), QString(" "), QString("\x1b"), QString("\b")}) {
        typeText(box, key);
        flushEvents();
    }
    EXPECT_EQ(screens().find<FRMUT>(), list);
    EXPECT_EQ(pv().CUR_TEST_NAME, "BEFORE");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
}

TEST_F(UtilitiesListTest, TypedKeysAsSuperAdministrator)
{
    // SUADM fails SALE REGISTER's role check and sees its refusal text, leading blank included.
    // CUR_TEST_NAME is written before the check.
    openList("SUADM");
    typeText(box, "2");
    flushEvents();
    EXPECT_EQ(responder.messages, QStringList({" YOU ARE NOT AUTHORISED"}));
    EXPECT_EQ(pv().CUR_TEST_NAME, "SALE REGISTER");

    responder.clear();
    // Messages are cleared so the next check sees only what "u" produces.
    openList("SUADM");
    typeText(box, "u");
    flushEvents();
    // USER MASTER is refused without a message for SUADM, yet the list still closes.
    EXPECT_TRUE(responder.messages.isEmpty());   // refused silently
    EXPECT_EQ(screens().find<FRMUT>(), nullptr);
}

// The dispatch goes by name, so a catalogue test named like a dispatch row follows that row
// instead of opening the test editor.
TEST_F(UtilitiesListTest, CatalogueTestNamedLikeADispatchRowOpensThatRow)
{
    addTest("S", "STOCK", 1);
    addTest("X", "HISTOPATH", 2);
    openList("ADM");
    // HISTOPATH has no target: the list closes, nothing opens and no message appears.
    typeText(box, "x");
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty());   // closes and opens nothing
    EXPECT_EQ(screens().find<FRMUT>(), nullptr);

    openList("ADM");
    // STOCK opens FRMSTOCK. The lowercase "s" matches key "S".
    typeText(box, "s");
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_NE(screens().find<FRMSTOCK>(), nullptr);
}

TEST_F(UtilitiesListTest, UserMasterOpensForSadm)
{
    openList("SADM");
    typeText(box, "U");
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_NE(screens().find<FRMADM>(), nullptr);
}

// A new installation's catalogue shadows none of the fixed entries' keys.
class StarterCatalogueKeysTest : public ShellTest {};

// For each fixed keyed entry, checks that the first entry reached by its key is not a starter
// catalogue test, then opens three such entries by key.
TEST_F(StarterCatalogueKeysTest, TypedKeysReachTheFixedEntries)
{
    QString error;
    // Reads the catalogue shipped with the fixture's data file, not one built by the test.
    const auto catalogue = catalogueEntries(db::File::Data, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_FALSE(catalogue.empty());
    const std::vector<ListEntry> entries = utilityEntries(context("SUADM", 1), catalogue);
    for (const ListEntry &e : entries) {
        const QChar key = e.line.at(0);
        // Lines with a blank key, or without a dash after the key character, cannot be reached by
        // typing and are skipped.
        if (key == ' ' || e.line.mid(1, 1) != "-")
            continue;
        // An entry counts as fixed when no catalogue line has the same text.
        const bool fixed = std::none_of(catalogue.begin(), catalogue.end(),
                                        [&](const ListEntry &c) { return c.line == e.line; });
        if (!fixed)
            continue;
        // The key picks a fixed entry (the first of that key), never a test.
        const QString picked = entries[entryForKey(entries, QString(key).toLower())].line;
        EXPECT_TRUE(picked.startsWith(key)) << picked.toStdString();
        EXPECT_TRUE(std::none_of(catalogue.begin(), catalogue.end(),
                                 [&](const ListEntry &c) { return c.line == picked; }))
            << e.line.toStdString() << " is shadowed by " << picked.toStdString();
    }

    // Keys of fixed entries that a catalogue test could shadow, each checked by the screen it must
    // open for SADM.
    const std::pair<const char *, std::function<bool()>> cases[] = {
        {"u", [] { return screens().find<FRMADM>() != nullptr; }},
        {"p", [] { return screens().find<FRMDR>() != nullptr; }},
        {"d", [] { return screens().find<FRMDRE>() != nullptr; }},
    };
    // Each key gets a fresh login and list, and closeAll runs after it so no screen carries over.
    for (const auto &[typed, opened] : cases) {
        SCOPED_TRACE(typed);
        logInAs("SADM");
        FRMUT *list = screens().show<FRMUT>();
        flushEvents();
        typeText(child<QListWidget>(list, "List1"), typed);
        flushEvents();
        EXPECT_TRUE(opened()) << responder.messages.join("|").toStdString();
        closeAll();
    }
}

// The bill edit, dues collection and record purge entries open their screens.
TEST_F(UtilitiesListTest, BillEditDuesCollectionAndRecordPurgeOpen)
{
    // Returns the first row whose text matches exactly, or -1.
    auto rowOf = [this](const QString &text) {
        for (int i = 0; i < box->count(); ++i)
            if (box->item(i)->text() == text)
                return i;
        return -1;
    };
    // D_EDFM is set before the list opens because the first line is built from it. Both first
    // lines open FRMBILLed by Enter; only with D_EDFM 1 is Command3 enabled, while CMDDEL is
    // enabled either way.
    for (int edfm : {1, 0}) {
        settings().D_EDFM = edfm;
        openList("SADM");
        const int row = rowOf(edfm ? "  BILL EDIT/MODIFY" : "  BILL CANCILLATION");
        ASSERT_EQ(row, 0) << edfm;
        box->setCurrentRow(row);
        pressEnter(box);
        flushEvents();
        FRMBILLed *edit = screens().find<FRMBILLed>();
        ASSERT_NE(edit, nullptr) << edfm;
        EXPECT_EQ(edit->objectName(), "FRMBILLed");
        EXPECT_EQ(edit->Command3->isEnabled(), edfm == 1);
        EXPECT_TRUE(edit->CMDDEL->isEnabled());
        edit->closeScreen();
        flushEvents();
    }
    openList("SADM");
    box->setCurrentRow(rowOf("  DUES COLLECTION"));
    pressEnter(box);
    flushEvents();
    ASSERT_NE(screens().find<FRMDUECOL>(), nullptr);
    screens().find<FRMDUECOL>()->closeScreen();
    flushEvents();

    // DELETE RECORDS is not a fixed line here, so it is reached through a catalogue test bearing
    // its name and key X.
    addTest("X", "DELETE RECORDS", 9);
    openList("SADM");
    typeText(box, "x");
    flushEvents();
    EXPECT_NE(screens().find<FRMDELREC>(), nullptr);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    screens().find<FRMDELREC>()->closeScreen();
    flushEvents();

    // The bill cancel screen, for the SADM role only.
    addTest("Q", "CANCEL BILL", 10);
    // SUADM fails the SADM-only check for CANCEL BILL, and the exact refusal text is shown.
    openList("SUADM");
    typeText(box, "q");
    flushEvents();
    EXPECT_EQ(screens().find<rm>(), nullptr);
    EXPECT_EQ(responder.messages, QStringList{"YOU ARE NOT AUTHORISED"});
    openList("SADM");
    typeText(box, "q");
    flushEvents();
    ASSERT_NE(screens().find<rm>(), nullptr);
    EXPECT_EQ(screens().find<rm>()->windowTitle(), "CANCELL");
    screens().find<rm>()->closeScreen();
    flushEvents();

    // The bill delete screen, for every role.
    addTest("W", "BILL DELETE", 11);
    openList("SUADM");
    typeText(box, "w");
    flushEvents();
    ASSERT_NE(screens().find<FRMBILLD>(), nullptr);
    EXPECT_EQ(screens().find<FRMBILLD>()->windowTitle(), "BILL DELETE");
}

// A new installation reaches every screen of the utilities list by keys, the
// ones reached through catalogue names included.
TEST_F(StarterCatalogueKeysTest, NewInstallationOpensEveryEntryByItsKey)
{
    // The data clear entry is shown once the configuration allows it.
    ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_FRM_CL_SHOW = '1'"));
    // Rereads the settings so the updated D_FRM_CL_SHOW is used when the list is built.
    loadSettings();
    struct Case {
        const char *role;
        const char *key;    // typed key; nullptr: the line chosen with Down and Enter
        const char *line;
        std::function<bool()> opened;
    };
    // Keyed lines such as "1-BILL EDIT/MODIFY" come from the starter catalogue and dispatch by
    // name, so "1" opens FRMBILLE. The unkeyed "  BILL EDIT/MODIFY" chosen with Enter opens
    // FRMBILLed. BACKUP DATA uses Down and Enter because "6" reaches PRINTER SETUP first.
    const Case cases[] = {
        {"SADM", "1", "1-BILL EDIT/MODIFY", [] { return screens().find<FRMBILLE>() != nullptr; }},
        {"SADM", "9", "9-CANCEL BILL", [] { return screens().find<rm>() != nullptr; }},
        {"SADM", "0", "0-BILL DELETE", [] { return screens().find<FRMBILLD>() != nullptr; }},
        {"SADM", "8", "8-DUES LIST", [] { return screens().find<FRMDULIST>() != nullptr; }},
        {"SADM", "r", "R-DELETE RECORDS", [] { return screens().find<FRMDELREC>() != nullptr; }},
        {"ADM", "j", "J-COLLECTION CENTER", [] { return screens().find<frmuna>() != nullptr; }},
        {"ADM", "i", "I-FORMULATION", [] { return screens().find<FRMNM>() != nullptr; }},
        {"ADM", "k", "K-STOCK", [] { return screens().find<FRMSTOCK>() != nullptr; }},
        {"SADM", nullptr, "  BILL EDIT/MODIFY", [] { return screens().find<FRMBILLed>() != nullptr; }},
        {"SADM", nullptr, "  DUES COLLECTION", [] { return screens().find<FRMDUECOL>() != nullptr; }},
        {"ADM", nullptr, " -SPECI MEN", [] { return screens().find<FRMSPD>() != nullptr; }},
        {"ADM", nullptr, " -GENDER ADD", [] { return screens().find<FRM_GNAD>() != nullptr; }},
        {"ADM", nullptr, "  PURCHASE", [] { return screens().find<FRMPUR>() != nullptr; }},
        {"ADM", nullptr, "  PRODUCT MASTER", [] { return screens().find<FRMRMA>() != nullptr; }},
        {"ADM", "a", "A-ADD TEST NAME", [] { return screens().find<FRMTADD>() != nullptr; }},
        {"ADM", "3", "3-USER CHECK LIST", [] { return screens().find<FRMRPL>() != nullptr; }},
        {"SADM", "2", "2-SALE REGISTER", [] { return screens().find<FRMSLR>() != nullptr; }},
        {"SADM", "4", "4-DATA CLEAR", [] { return screens().find<FRMCLEAN>() != nullptr; }},
        {"SUADM", "6", "6-PRINTER SETUP", [] { return screens().find<FRMPRINTER>() != nullptr; }},
        {"SUADM", "5", "5-CONFIGURATION", [] { return screens().find<FRM_CONFO>() != nullptr; }},
        {"SUADM", nullptr, "6-BACKUP DATA", [] { return screens().find<FRMBCP>() != nullptr; }},
        {"SUADM", "7", "7-RESTORE DATA", [] { return screens().find<FRMRCP>() != nullptr; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        responder.clear();
        logInAs(c.role);
        FRMUT *list = screens().show<FRMUT>();
        flushEvents();
        auto *box = child<QListWidget>(list, "List1");
        // A freshly shown list puts the focus in List1.
        EXPECT_EQ(focused(), box);
        int row = -1;
        // The loop keeps the last matching row; each line here is expected to appear once.
        for (int i = 0; i < box->count(); ++i)
            if (box->item(i)->text() == QLatin1String(c.line))
                row = i;
        ASSERT_GE(row, 0) << "not listed";
        if (c.key) {
            typeText(box, c.key);
        } else {
            // The list starts on row 0, so row presses of Down land on the wanted line before
            // Enter.
            for (int i = 0; i < row; ++i)
                pressKey(box, Qt::Key_Down);
            pressEnter(box);
        }
        flushEvents();
        EXPECT_TRUE(c.opened()) << responder.messages.join("|").toStdString();
        // No entry here may refuse or warn for its role.
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
        closeAll();
    }
}

// The utilities list left and walked by keys, the focus asserted.
class UtilitiesByKeysTest : public ShellTest {};

TEST_F(UtilitiesByKeysTest, EscLeavesTheListAndTheTestNameListReturnsToIt)
{
    logInAs("SADM");
    openMainWindow();
    flushEvents();
    FRMI *menu = screens().find<FRMI>();
    ASSERT_NE(menu, nullptr);
    // Space on the focused CMDUT button opens the utilities list.
    auto *utility = child<QToolButton>(menu, "CMDUT");
    utility->setFocus();
    pressKey(utility, Qt::Key_Space);
    flushEvents();
    FRMUT *list = screens().find<FRMUT>();
    ASSERT_NE(list, nullptr);
    auto *box = child<QListWidget>(list, "List1");
    EXPECT_EQ(focused(), box);
    // Tab stays in the list.
    pressTab(box);
    flushEvents();
    EXPECT_EQ(focused(), box);
    // Esc closes the list and brings back the main menu with the focus inside it.
    pressEsc(box);
    flushEvents();
    EXPECT_EQ(screens().find<FRMUT>(), nullptr);
    menu = screens().find<FRMI>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isAncestorOf(focused())) << (focused() ? focused()->objectName().toStdString() : "none");

    // ADD TEST NAME, then F10 and "q": back in the list, the focus in it.
    utility = child<QToolButton>(menu, "CMDUT");
    utility->setFocus();
    pressKey(utility, Qt::Key_Space);
    flushEvents();
    list = screens().find<FRMUT>();
    ASSERT_NE(list, nullptr);
    typeText(child<QListWidget>(list, "List1"), "a");
    flushEvents();
    FRMTADD *names = screens().find<FRMTADD>();
    ASSERT_NE(names, nullptr);
    present(names);
    // present() shows the screen and gives MF3 the focus. F10 then moves the focus to Command1,
    // where typing "q" leaves the screen.
    EXPECT_EQ(focused(), names->MF3);
    pressF(names->MF3, 10);
    EXPECT_EQ(focused(), names->Command1);
    typeText(names->Command1, "q");
    flushEvents();
    EXPECT_EQ(screens().find<FRMTADD>(), nullptr);
    list = screens().find<FRMUT>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(focused(), child<QListWidget>(list, "List1"))
        << (focused() ? focused()->objectName().toStdString() : "none");
}

// Tab and Shift+Tab walk the widgets of a screen held by the main window and
// never reach the main menu under it.
TEST_F(UtilitiesByKeysTest, TabStaysInsideAChildScreen)
{
    logInAs("SADM");
    openMainWindow();
    flushEvents();
    FRMUT *list = screens().show<FRMUT>();
    flushEvents();
    // "h" picks the starter catalogue test with key H.
    typeText(child<QListWidget>(list, "List1"), "h");   // the test editor on HAEMOGLOBIN
    flushEvents();
    FRMTEJE *editor = screens().find<FRMTEJE>();
    ASSERT_NE(editor, nullptr);
    // The main menu is still held by the main window under the editor.
    ASSERT_NE(screens().find<FRMI>(), nullptr);
    // Both directions start from TCODE, and every focused widget must stay inside the editor for
    // 60 key presses. The editor must also still be open afterwards.
    for (bool forward : {true, false}) {
        QWidget *start = child<QLineEdit>(editor, "TCODE");
        start->setFocus();
        flushEvents();
        for (int i = 0; i < 60; ++i) {
            QWidget *f = focused();
            ASSERT_NE(f, nullptr);
            ASSERT_TRUE(editor->isAncestorOf(f)) << i << " " << f->objectName().toStdString();
            if (forward)
                pressTab(f);
            else
                pressKey(f, Qt::Key_Backtab, Qt::ShiftModifier);
            flushEvents();
        }
        ASSERT_EQ(screens().find<FRMTEJE>(), editor);
    }
}

// QUIT acts as it receives the focus: Tab from SAVE, or Shift+Tab from PRICE
// LIST, leaves the test-name list for the utilities list, which stays in front
// of the main menu that comes back under it, with the focus in its list.
TEST_F(UtilitiesByKeysTest, TabToQuitOnTheTestNameListLeavesTheUtilitiesListInFront)
{
    logInAs("SADM");
    for (const bool fromPriceList : {false, true}) {
        SCOPED_TRACE(fromPriceList ? "Shift+Tab on PRICE LIST" : "Tab on SAVE");
        openMainWindow();
        flushEvents();
        FRMI *menu = screens().find<FRMI>();
        ASSERT_NE(menu, nullptr);
        // Command5 on the main menu opens FRMTADD directly, and the menu is hidden while FRMTADD
        // is open.
        QWidget *addTest = child<QWidget>(menu, "Command5");
        addTest->setFocus();
        pressKey(addTest, Qt::Key_Space);
        flushEvents();
        FRMTADD *names = screens().find<FRMTADD>();
        ASSERT_NE(names, nullptr);
        ASSERT_EQ(screens().find<FRMI>(), nullptr);
        // Shift+Tab from Command3, or F10 onto Command1 and then Tab, moves the focus to QUIT,
        // which leaves the screen as soon as it gets the focus.
        if (fromPriceList) {
            QWidget *price = child<QWidget>(names, "Command3");
            price->setFocus();
            flushEvents();
            pressKey(price, Qt::Key_Backtab, Qt::ShiftModifier);
        } else {
            pressKey(focused(), Qt::Key_F10);
            flushEvents();
            ASSERT_EQ(focused(), child<QWidget>(names, "Command1"));
            pressTab(focused());
        }
        flushEvents();
        EXPECT_EQ(screens().find<FRMTADD>(), nullptr);
        FRMUT *list = screens().find<FRMUT>();
        ASSERT_NE(list, nullptr);
        // The utilities list comes back even though FRMTADD was opened from the menu, and the menu
        // returns under it.
        ASSERT_NE(screens().find<FRMI>(), nullptr);
        EXPECT_EQ(focused(), child<QWidget>(list, "List1"));
        // StackingOrder lists the topmost subwindow last, so the last entry is the one in front.
        const QList<QMdiSubWindow *> stack = mainWindow()->mdiArea()->subWindowList(QMdiArea::StackingOrder);
        ASSERT_FALSE(stack.isEmpty());
        EXPECT_EQ(stack.last()->widget(), list);
        closeAll();
        flushEvents();
    }
}

// A screen opened from the utilities list and left by its QUIT, reached by
// keys, hands back the utilities list and nothing else: the key that reached
// or pressed QUIT opens no entry. QUIT that acts on the focus leaves on the
// Tab that reaches it; the sale register's QUIT is pressed by Enter. The list
// comes back with its first entry selected, so an Enter pressed after that is
// the list's own and opens that entry. The pathologist details hand back
// the main menu.
TEST_F(UtilitiesByKeysTest, QuitByKeysHandsBackTheListAndOpensNothing)
{
    struct Case {
        const char *role;
        const char *key;    // typed key; nullptr: the line chosen with Enter
        const char *line;
        std::function<Screen *()> screen;
        bool toList;   // false: the main menu comes back instead
        bool byEnter;  // QUIT acts on Enter, not on the focus
    };
    const Case cases[] = {
        {"SADM", "a", "A-ADD TEST NAME", [] { return screens().find<FRMTADD>(); }, true, false},
        {"SADM", nullptr, " -GENDER ADD", [] { return screens().find<FRM_GNAD>(); }, true, false},
        {"SADM", nullptr, " -SPECI MEN", [] { return screens().find<FRMSPD>(); }, true, false},
        {"SADM", "d", "D-DOCTOR DETAILS", [] { return screens().find<FRMDRE>(); }, true, false},
        {"SADM", "p", "P-PATHOLOGIST DETAILS", [] { return screens().find<FRMDR>(); }, false, false},
        {"SADM", "2", "2-SALE REGISTER", [] { return screens().find<FRMSLR>(); }, true, true},
    };
    // D_EDFM 1 makes row 0 BILL EDIT/MODIFY, so the final Enter must open FRMBILLed.
    settings().D_EDFM = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        responder.clear();
        logInAs(c.role);
        openMainWindow();
        flushEvents();
        FRMUT *list = screens().show<FRMUT>();
        flushEvents();
        auto *box = child<QListWidget>(list, "List1");
        if (c.key) {
            typeText(box, c.key);
            flushEvents();
        } else {
            // Lines without a key are chosen by Enter on the line.
            ASSERT_TRUE(chooseLine(box, c.line));
        }
        Screen *opened = c.screen();
        ASSERT_NE(opened, nullptr) << responder.messages.join("|").toStdString();
        present(opened);
        // Takes the last button whose text, with "&" removed and blanks trimmed, is QUIT.
        QAbstractButton *quit = nullptr;
        for (QAbstractButton *b : opened->findChildren<QAbstractButton *>())
            if (b->text().remove('&').trimmed() == QLatin1String("QUIT"))
                quit = b;
        ASSERT_NE(quit, nullptr);
        // Tab on until the screen is gone; Enter once the focus is on QUIT.
        // Each key's release goes where the focus is by then, as on a keyboard.
        bool entered = false;
        // At most 80 keys, and the loop stops as soon as the screen is gone. Only if the focus
        // lands on QUIT is Return sent instead of Tab.
        for (int i = 0; i < 80 && c.screen(); ++i) {
            QWidget *f = focused();
            ASSERT_NE(f, nullptr) << i;
            if (f == quit) {
                holdKeyOnFocus(Qt::Key_Return, 0);
                entered = true;
            } else {
                holdKeyOnFocus(Qt::Key_Tab, 0);
            }
        }
        ASSERT_EQ(c.screen(), nullptr) << "QUIT was not reached";
        // Only the sale register needs Enter; every other screen leaves as Tab reaches QUIT.
        EXPECT_EQ(entered, c.byEnter);
        // A stray key reaching the list would open one of these: FRMBILLed by Enter on row 0,
        // FRMBILLE or FRMTEJE by a typed key.
        EXPECT_EQ(screens().find<FRMBILLed>(), nullptr);
        EXPECT_EQ(screens().find<FRMBILLE>(), nullptr);
        EXPECT_EQ(screens().find<FRMTEJE>(), nullptr);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
        // The pathologist details return the main menu, not the list.
        if (!c.toList) {
            EXPECT_EQ(screens().find<FRMUT>(), nullptr);
            EXPECT_NE(screens().find<FRMI>(), nullptr);
            closeAll();
            flushEvents();
            continue;
        }
        list = screens().find<FRMUT>();
        ASSERT_NE(list, nullptr);
        box = child<QListWidget>(list, "List1");
        EXPECT_EQ(focused(), box) << (focused() ? focused()->objectName().toStdString() : "none");
        // Row 0 is current again, so the next Enter picks BILL EDIT/MODIFY.
        EXPECT_EQ(box->currentRow(), 0);

        // The Enter the operator presses next is the list's: its first entry.
        pressEnter(box);
        flushEvents();
        EXPECT_NE(screens().find<FRMBILLed>(), nullptr);
        closeAll();
        flushEvents();
    }
}
