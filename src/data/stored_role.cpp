/*
 * Looks up a user's current role in USM and decides which doors that role may open. storedRole
 * runs one short read through db::tryWhileHeld, which retries while another counter holds the
 * lock. It sorts the outcome into Found, Gone or Unread, with a message for the operator. roleRule
 * keeps a fixed table of door rules, and roleOpens applies them, letting every role through a door
 * that has no rule.
 */
#include "data/stored_role.h"

#include "data/process_values.h"
#include "data/read_fault.h"

#include <QHash>

StoredRole storedRole(db::File f, const QString &userName)
{
    // The state starts as Unread, so each early return below that sets only a message reports the
    // read as failed.
    StoredRole r;
    // Nobody named: no role, and nothing to read.
    if (userName.isEmpty()) {
        r.state = StoredRole::Found;
        return r;
    }
    QString failure;
    std::vector<db::Row> found;
    bool cancelled = false;
    // Another counter's save holds the read up: it waits, and says so.
    db::tryWhileHeld(
        [&] {
            QString error;
            const db::ReadWatch watch;
            // ORDER BY rowid with LIMIT 1 means a name stored twice yields its first stored row.
            found = db::rows(f, "SELECT P_TYPE FROM USM WHERE USER_NAME = ? ORDER BY rowid LIMIT 1", {userName},
                             &error);
            // readFailure turns the raw error into operator text only when the statement failed;
            // an empty failure means the read succeeded.
            failure = error.isEmpty() ? QString() : db::readFailure(f, watch, error);
            // The returned kind drives tryWhileHeld: a busy kind is tried again until the busy
            // wait runs out, and any other kind ends the tries.
            return error.isEmpty() ? db::Fault::None : watch.failed() ? watch.kind() : db::Fault::Other;
        },
        QStringLiteral("TO CHECK THE ROLE OF %1").arg(userName), &cancelled);
    if (cancelled && !failure.isEmpty()) {
        r.message = QStringLiteral("THE ROLE OF %1 COULD NOT BE CHECKED: THE WAIT FOR ANOTHER COUNTER USING THE DATA "
                                   "WAS CANCELLED. NOTHING IS CHANGED")
                        .arg(userName);
        return r;
    }
    if (!failure.isEmpty()) {
        r.message = QStringLiteral("THE ROLE OF %1 COULD NOT BE CHECKED: %2").arg(userName, failure);
        return r;
    }
    if (found.empty()) {
        r.state = StoredRole::Gone;
        r.message = QStringLiteral("User Not Found: %1 IS NO LONGER A USER").arg(userName);
        return r;
    }
    r.state = StoredRole::Found;
    // Column 0 is P_TYPE, the only selected column.
    r.role = db::text(found.front()[0]);
    return r;
}

StoredRole loggedInRole() { return storedRole(db::File::App, pv().CUR_USER_NAME); }

StoredRole verifiedUserRole() { return storedRole(db::File::Data, pv().ADM_USER_NAME); }

RoleTest roleIn(std::initializer_list<const char *> roles)
{
    QStringList allowed;
    for (const char *r : roles)
        allowed << QString::fromLatin1(r);
    // The list is captured by value, so the test outlives the initializer list it was built from.
    return [allowed](const QString &role) { return allowed.contains(role, Qt::CaseSensitive); };
}

bool opensUtilities(const QString &role) { return roleOpens(QStringLiteral("FRMUT"), role); }

const RoleRule *roleRule(const QString &door)
{
    const QString refused = QStringLiteral("YOU ARE NOT AUTHORISED");
    // Built once, on the first call; the hash is never changed afterwards, so the pointers
    // returned below stay valid.
    static const QHash<QString, RoleRule> rules{
        // the main menu's UTILITY and BULK SMS
        {QStringLiteral("FRMUT"), {roleIn({"ADM", "SADM", "SUADM"}), refused}},
        {QStringLiteral("FRMSMS"), {roleIn({"SADM"}), refused}},
        // the utilities list's entries
        {QStringLiteral("FRMBILLed"), {roleIn({"SADM"}), refused}},
        {QStringLiteral("FRMBILLE"), {roleIn({"SADM"}), refused}},
        {QStringLiteral("rm"), {roleIn({"SADM"}), refused}},
        {QStringLiteral("FRMDUECOL"), {roleIn({"SADM"}), refused}},
        {QStringLiteral("FRMSLR"), {roleIn({"SADM"}), QStringLiteral(" YOU ARE NOT AUTHORISED")}},
        {QStringLiteral("FRMADM"), {roleIn({"SADM"}), QString()}},
        {QStringLiteral("FRMCLEAN"), {roleIn({"SADM"}), refused}},
        {QStringLiteral("FRMPRINTER"), {roleIn({"SUADM"}), refused}},
        {QStringLiteral("FRM_CONFO"), {roleIn({"SUADM"}), refused}},
        {QStringLiteral("FRMBCP"), {roleIn({"SUADM"}), refused}},
        {QStringLiteral("FRMRCP"), {roleIn({"SUADM"}), refused}},
        // acts a role opens on screens every role opens
        {QStringLiteral("FRMRPL DELETE"), {roleIn({"SADM", "SUADM"}), refused}},
        {QStringLiteral("FRMSTOCK CLEAR DATA"), {roleIn({"SADM"}), refused}},
    };
    const auto it = rules.constFind(door);
    return it == rules.cend() ? nullptr : &it.value();
}

bool roleOpens(const QString &door, const QString &role)
{
    const RoleRule *rule = roleRule(door);
    // A door with no rule opens for any role. For example, "FRMSMS" with "ADM" gives false, while
    // "FRMRPL" gives true for every role.
    return !rule || rule->allowed(role);
}
