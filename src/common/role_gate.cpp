/*
 * Lets an act through by role. The first overload tests an already-read role, the door overload
 * finds the door's rule and reads the logged-in role, and the question overload asks first and
 * checks only on Yes.
 */
#include "common/role_gate.h"

#include "common/dialogs.h"

bool roleLetsThrough(const StoredRole &who, const RoleTest &allowed, const QString &refusal)
{
    if (!who.found()) {
        msg(who.message);
        return false;
    }
    if (allowed(who.role))
        return true;
    if (!refusal.isEmpty())
        msg(refusal);
    return false;
}

bool askThenRoleLetsThrough(const QString &door, const QString &question, bool defaultYes)
{
    // The && means the role is never read, and no refusal is shown, when the answer is No.
    const bool yes = defaultYes ? ask(question) : askDefaultNo(question);
    return yes && roleLetsThrough(door);
}

bool roleLetsThrough(const QString &door)
{
    const RoleRule *rule = roleRule(door);
    if (!rule)
        return true;
    // An act refused says why, even behind a silent entry.
    const QString refusal = rule->refusal.isEmpty() ? QStringLiteral("YOU ARE NOT AUTHORISED") : rule->refusal;
    return roleLetsThrough(loggedInRole(), rule->allowed, refusal);
}
