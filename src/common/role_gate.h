#pragma once
// The gate of an act a role opens: the role read at the act (loggedInRole(),
// verifiedUserRole()) and, when it does not pass, the operator told why.
#include "data/stored_role.h"

#include <QString>

// True when `who` was read and its role passes `allowed`. A role that does
// not is told `refusal` (nothing when it is empty); a user no longer in USM,
// or a role that could not be read, is told so.
bool roleLetsThrough(const StoredRole &who, const RoleTest &allowed, const QString &refusal);

// The gate of an act behind `door` (roleRule): the logged-in user's role as
// stored now, by the rule the door's entry asks. True when no rule guards
// the door. A role the door is not for is told the entry's refusal, or,
// where the entry refuses without a word, "YOU ARE NOT AUTHORISED".
bool roleLetsThrough(const QString &door);

// A question standing between a guarded button and its change: the answer is
// the act, so the role is asked again once Yes is taken (a user lowered or
// removed while the question stood open is refused). True when Yes was
// taken and the door still lets the user through. Enter answers No unless
// `defaultYes`.
bool askThenRoleLetsThrough(const QString &door, const QString &question, bool defaultYes = false);
