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
