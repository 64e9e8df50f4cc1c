/*
 * Decides what a name chosen in the utilities list opens, and opens screens by their class name.
 * decideUtility walks DISPATCH in order and the first row whose name or second name equals the
 * trimmed choice settles it: the row's setting is checked, then, for role-checked rows, the rule
 * of the screen about to open, against the role asked at the moment of choice. A name no row
 * claims falls through to the test editor. openScreenByName looks the target up in the static
 * openers table; launcherTarget is a separate, exact-match table for the older launcher.
 */
#include "app/utilities_dispatch.h"

#include "app/backup_restore.h"
#include "app/bulk_sms.h"
#include "app/main_window.h"
#include "app/older_launcher.h"
#include "app/user_master.h"
#include "app/utilities_list.h"
#include "billing/bill_cancel.h"
#include "billing/bill_delete.h"
#include "billing/bill_edit.h"
#include "billing/bill_modify.h"
#include "catalogue/test_editor.h"
#include "catalogue/test_name_list.h"
#include "common/dialogs.h"
#include "common/screens.h"
#include "dues/dues_list.h"
#include "dues/dues_collection.h"
#include "dues/record_purge.h"
#include "data/settings.h"
#include "sales/sale_register.h"
#include "settings/config_screen.h"
#include "settings/doctors_list.h"
#include "settings/genders_list.h"
#include "settings/printer_setup.h"
#include "settings/signatories.h"
#include "settings/specimens_list.h"
#include "textreports/descriptive_screen.h"
#include "stock/collection_centre_master.h"
#include "stock/data_clear_screen.h"
#include "stock/formulation_screen.h"
#include "stock/purchase_screen.h"
#include "stock/stock_register_screen.h"
#include "stock/raw_material_master.h"
#include "results/result_entry.h"
#include "textreports/hist_screen.h"
#include "textreports/open_report_screen.h"
#include "textreports/report_list.h"

#include <QHash>

namespace {

// Which loaded setting gates a row; None always passes.
enum class Setting { None, DataClear, Configuration, Backup };

// The utilities list's dispatch, in the order its rows are tried. A row
// without a target closes the list and opens nothing. A row that checks the
// role asks the rule of the screen it opens (roleRule), the rule every act
// of that screen asks again.
struct DispatchRow {
    const char *name;
    const char *otherName;     // a second name for the same row
    Setting setting;           // checked first; off ends the choice silently
    bool roleChecked;          // then the role, by the rule of the screen opened
    const char *target;        // the screen opened
    const char *typedTarget;   // the screen a typed key opens for `name`
};

// Only the first matching row counts. In the first row, Enter on either name opens FRMBILLed, and
// so does a typed key on "BILL CANCILLATION", because the typed target is used only when `name`
// itself matched; a typed key on "BILL EDIT/MODIFY" opens FRMBILLE, whose own role rule is then
// asked. Rows with a null target, such as HISTOPATH, end the choice with Nothing.
const DispatchRow DISPATCH[] = {
    {"BILL EDIT/MODIFY", "BILL CANCILLATION", Setting::None, true, "FRMBILLed", "FRMBILLE"},
    {"HISTOPATH", nullptr, Setting::None, false, nullptr, nullptr},
    {"DUES COLLECTION", nullptr, Setting::None, true, "FRMDUECOL", nullptr},
    {"BILL DELETE", nullptr, Setting::None, false, "FRMBILLD", nullptr},
    {"UTILITY", nullptr, Setting::None, false, "FRMUT", nullptr},
    {"EXIT", nullptr, Setting::None, false, "FRMI", nullptr},
    {"DOCTOR DETAILS", nullptr, Setting::None, false, "FRMDRE", nullptr},
    {"PATHOLOGIST DETAILS", nullptr, Setting::None, false, "FRMDR", nullptr},
    {"USER CHECK LIST", nullptr, Setting::None, false, "FRMRPL", nullptr},
    {"ADD TEST NAME", nullptr, Setting::None, false, "FRMTADD", nullptr},
    {"PRODUCT MASTER", nullptr, Setting::None, false, "FRMRMA", nullptr},
    {"FORMULATION", nullptr, Setting::None, false, "FRMNM", nullptr},
    {"PURCHASE", nullptr, Setting::None, false, "FRMPUR", nullptr},
    {"STOCK", nullptr, Setting::None, false, "FRMSTOCK", nullptr},
    {"DUES LIST", nullptr, Setting::None, false, "FRMDULIST", nullptr},
    {"CANCEL BILL", nullptr, Setting::None, true, "rm", nullptr},
    {"SALE REGISTER", nullptr, Setting::None, true, "FRMSLR", nullptr},
    {"USER MASTER", nullptr, Setting::None, true, "FRMADM", nullptr},
    {"DELETE RECORDS", nullptr, Setting::None, false, "FRMDELREC", nullptr},
    {"COLLECTION CENTER", nullptr, Setting::None, false, "frmuna", nullptr},
    {"SPECI MEN", nullptr, Setting::None, false, "FRMSPD", nullptr},
    {"GENDER ADD", nullptr, Setting::None, false, "FRM_GNAD", nullptr},
    {"TEST GROUP ADD", nullptr, Setting::None, false, nullptr, nullptr},
    {"PRINTER SETUP", nullptr, Setting::None, true, "FRMPRINTER", nullptr},
    {"DATA CLEAR", nullptr, Setting::DataClear, true, "FRMCLEAN", nullptr},
    {"CONFIGURATION", nullptr, Setting::Configuration, true, "FRM_CONFO", nullptr},
    {"BACKUP DATA", nullptr, Setting::Backup, true, "FRMBCP", nullptr},
    {"RESTORE DATA", nullptr, Setting::Backup, true, "FRMRCP", nullptr},
};

// Every other name: the test editor on that test.
constexpr const char *TEST_EDITOR = "FRMTEJE";

// Configuration and Backup are on at 1 or more, so 0 and negatives turn them off; DataClear uses
// the text test of dataClearOn.
bool settingOn(Setting s, const UtilityContext &ctx)
{
    switch (s) {
    case Setting::None: return true;
    case Setting::DataClear: return dataClearOn(ctx.D_FRM_CL_SHOW);
    case Setting::Configuration: return ctx.D_CNFG_SHOW >= 1;
    case Setting::Backup: return ctx.D_BCP_SHOW >= 1;
    }
    // Reached only for a value outside the enumerators listed.
    return false;
}

// Plain function wrappers, so every table entry has the same void(*)() type.
template <class T> void showScreen() { screens().show<T>(); }
// A report screen is put on the test and visit handed over now.
template <class T> void showReportScreen() { textreports::openOnHandOver<T>(); }

// The screens that can be opened by name. A target missing here is not
// available yet.
const QHash<QString, void (*)()> &openers()
{
    // A function-local static: built once, on the first call. Keys are compared exactly, so the
    // lowercase "frmuna" and "rm" must match DISPATCH's targets letter for letter.
    static const QHash<QString, void (*)()> table{
        {"FRMI", &showMainMenu},
        {"FRMUT", &showScreen<FRMUT>},
        {"FRMADM", &showScreen<FRMADM>},
        {"FRMBCP", &showScreen<FRMBCP>},
        {"FRMRCP", &showScreen<FRMRCP>},
        {"FRMSMS", &showScreen<FRMSMS>},
        {"Form1", &showScreen<Form1>},
        {"FRMDRE", &showScreen<FRMDRE>},
        {"FRMDR", &showScreen<FRMDR>},
        {"FRMSPD", &showScreen<FRMSPD>},
        {"FRM_GNAD", &showScreen<FRM_GNAD>},
        {"FRM_CONFO", &showScreen<FRM_CONFO>},
        {"FRMPRINTER", &showScreen<FRMPRINTER>},
        {"FRMDULIST", &showScreen<FRMDULIST>},
        {"FRMTEJE", &showScreen<FRMTEJE>},
        {"FRMTADD", &showScreen<FRMTADD>},
        {"FRMHIST", &showReportScreen<FRMHIST>},
        {"FRMRP", &textreports::openAfresh<FRMRP>},
        {"FRMSLR", &showScreen<FRMSLR>},
        {"FRMRPL", &showScreen<FRMRPL>},
        {"FRMGN", &showReportScreen<FRMGN>},
        // stock masters
        {"FRMRMA", &showScreen<FRMRMA>},
        {"frmuna", &showScreen<frmuna>},
        {"FRMNM", &showScreen<FRMNM>},
        // Bill edit, cancel and delete, dues collection and record purge.
        {"FRMBILLed", &showScreen<FRMBILLed>},
        {"FRMDUECOL", &showScreen<FRMDUECOL>},
        {"FRMDELREC", &showScreen<FRMDELREC>},
        {"rm", &showScreen<rm>},
        {"FRMBILLD", &showScreen<FRMBILLD>},
        // Bill modify, opened by a typed key.
        {"FRMBILLE", &showScreen<FRMBILLE>},
        // purchases, stock registers and data clear
        {"FRMCLEAN", &showScreen<FRMCLEAN>},
        {"FRMSTOCK", &showScreen<FRMSTOCK>},
        {"FRMPUR", &showScreen<FRMPUR>},

    };
    return table;
}

} // namespace

// roleAtChoice is bound to loggedInRole itself, not to its result, so each decision asks USM
// again. The settings are copied as they stand at this call, and `role` stays empty.
UtilityContext UtilityContext::current()
{
    UtilityContext c;
    c.roleAtChoice = &loggedInRole;
    const Settings &s = settings();
    c.D_EDFM = s.D_EDFM;
    c.D_CNFG_SHOW = s.D_CNFG_SHOW;
    c.D_BCP_SHOW = s.D_BCP_SHOW;
    c.D_FRM_CL_SHOW = s.D_FRM_CL_SHOW;
    return c;
}

// Trimmed text read as a number: "0" and "-1" are off, " 2 " is on, and "X", being no number, is
// on.
bool dataClearOn(const QString &D_FRM_CL_SHOW)
{
    bool isNumber = false;
    const double v = D_FRM_CL_SHOW.trimmed().toDouble(&isNumber);
    return !isNumber || v > 0;
}

// The result starts as Nothing, and every early return hands back whatever kind has been set by
// then.
UtilityDecision decideUtility(const QString &name, const UtilityContext &ctx, ChoiceVia via)
{
    const QString n = name.trimmed();
    UtilityDecision d;
    for (const DispatchRow &row : DISPATCH) {
        const bool first = n == QLatin1String(row.name);
        if (!first && !(row.otherName && n == QLatin1String(row.otherName)))
            continue;
        // A setting that is off ends the whole choice with Nothing; later rows are not tried.
        if (!settingOn(row.setting, ctx))
            return d;
        const char *target = (via == ChoiceVia::TypedKey && first && row.typedTarget) ? row.typedTarget : row.target;
        // A role-checked row whose target has no rule from roleRule opens without any role check.
        const RoleRule *rule = row.roleChecked ? roleRule(QString::fromLatin1(target)) : nullptr;
        if (rule) {
            // The default is the listed role, treated as found; roleAtChoice replaces it whenever
            // it is set, which current() always does.
            StoredRole who;
            who.state = StoredRole::Found;
            who.role = ctx.role;
            if (ctx.roleAtChoice)
                who = ctx.roleAtChoice();
            // A user removed, or a role that cannot be read, is told why.
            if (!who.found()) {
                d.kind = UtilityDecision::Refuse;
                d.message = who.message;
                return d;
            }
            // An empty refusal text means a disallowed role gets Nothing, with no message.
            if (!rule->allowed(who.role)) {
                if (!rule->refusal.isEmpty()) {
                    d.kind = UtilityDecision::Refuse;
                    d.message = rule->refusal;
                }
                return d;
            }
        }
        // A row without a target, once past its checks, leaves the result as Nothing.
        if (target) {
            d.kind = UtilityDecision::Open;
            d.target = QString::fromLatin1(target);
        }
        return d;
    }
    // Any name claimed by no row, a catalogue test name for example, opens the test editor.
    d.kind = UtilityDecision::Open;
    d.target = QString::fromLatin1(TEST_EDITOR);
    return d;
}

// Compared exactly and untrimmed, so " UTILITY" falls through to FRMRP. "EXIT" returns that word
// itself, which is not a key of openers(), so screenAvailable is false for it.
QString launcherTarget(const QString &name)
{
    if (name == QLatin1String("UTILITY"))
        return QStringLiteral("FRMUT");
    if (name == QLatin1String("EXIT"))
        return QStringLiteral("EXIT");
    if (name == QLatin1String("HISTOPATH"))
        return QStringLiteral("FRMHIST");
    if (name == QLatin1String("GENERAL"))
        return QStringLiteral("FRMGN");
    return QStringLiteral("FRMRP");
}

bool screenAvailable(const QString &target) { return openers().contains(target); }

bool openScreenByName(const QString &target)
{
    // value() gives a null pointer for a missing key, which is the not-available case.
    const auto open = openers().value(target);
    if (!open) {
        msg(QStringLiteral("SCREEN NOT AVAILABLE YET"));
        return false;
    }
    open();
    return true;
}
