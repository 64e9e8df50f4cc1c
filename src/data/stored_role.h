#pragma once
// A user's role as USM holds it now. Every act a role opens or refuses asks it
// at the act, with one short statement, so a user lowered, raised or removed
// on another counter counts from the next act on, not from the next login.
#include "data/db.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

struct StoredRole {
    enum State {
        Found,    // `role` is the stored role; no name at all is found with no role
        Gone,     // the name is no longer a user
        Unread    // USM could not be read (another counter's lock, the disk, damage)
    };
    State state = Unread;
    QString role;      // USM.P_TYPE when found
    QString message;   // Gone, Unread: what the operator is told

    bool found() const { return state == Found; }
    // The role when found; no role otherwise.
    QString roleOrNone() const { return found() ? role : QString(); }
};

// The role of the user stored exactly as `userName` in `f`'s USM.
StoredRole storedRole(db::File f, const QString &userName);
// The logged-in user (CUR_USER_NAME), in the application database, where the
// login found him.
StoredRole loggedInRole();
// The user last verified on the user master (ADM_USER_NAME), in the data
// database, where that screen found him.
StoredRole verifiedUserRole();

// A role test: true for a role that may act. Roles compare exactly (letter
// case and blanks count).
using RoleTest = std::function<bool(const QString &role)>;
RoleTest roleIn(std::initializer_list<const char *> roles);
// The roles the utilities list is opened for: "ADM", "SADM", "SUADM".
bool opensUtilities(const QString &role);

// A door a role opens: the roles it is for, and what a role it is not for is
// told at the entry ("": nothing).
struct RoleRule {
    RoleTest allowed;
    QString refusal;
};

// The doors a role opens, each written once: the entry that opens a screen
// (the main menu, the utilities list) and every act behind it ask the same
// rule. A door is a screen by its form name ("FRMCLEAN"), or an act a role
// opens on a screen every role opens ("FRMRPL DELETE"). Null for a door
// every role opens.
const RoleRule *roleRule(const QString &door);
// True when `door` has no rule or its rule lets `role` through.
bool roleOpens(const QString &door, const QString &role);
