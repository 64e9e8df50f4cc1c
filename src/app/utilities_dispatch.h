#pragma once
// What a name chosen in the utilities list or the older launcher opens: the
// dispatch tables by name, their role and setting checks, and the openers of
// the screens behind them.
#include "data/stored_role.h"

#include <QString>
#include <functional>

// The role and settings the utilities list decides by.
struct UtilityContext {
    QString role;              // the role the entries are listed by, compared exactly
    // The role a chosen entry that needs one is decided by, asked as it is
    // chosen; when empty, `role`.
    std::function<StoredRole()> roleAtChoice;
    int D_EDFM = 0;
    int D_CNFG_SHOW = 0;
    int D_BCP_SHOW = 0;
    QString D_FRM_CL_SHOW = QStringLiteral("0");

    // The loaded settings, and the logged-in user's role asked of USM at
    // each choice; `role` is left for the list's load to fill.
    static UtilityContext current();
};

// D_FRM_CL_SHOW read as a number and on above 0; a text that is no number is on.
bool dataClearOn(const QString &D_FRM_CL_SHOW);

enum class ChoiceVia { Enter, TypedKey };

struct UtilityDecision {
    enum Kind {
        Open,      // open `target`
        Refuse,    // show `message`
        Nothing    // end the choice silently
    } kind = Nothing;
    QString target;    // screen class name: "FRMBILLed", "FRMTEJE", ...
    QString message;
};

// The dispatch of the utilities list for a chosen name (compared trimmed and
// case-sensitive); any name the table does not claim opens the test editor.
UtilityDecision decideUtility(const QString &name, const UtilityContext &ctx, ChoiceVia via);

// The older launcher's table: "UTILITY", "EXIT", "HISTOPATH", "GENERAL",
// anything else the result screen (compared exactly).
QString launcherTarget(const QString &name);

// Shows the screen named by a decision's target, modeless. A screen not yet
// wired shows "SCREEN NOT AVAILABLE YET" and changes nothing. False when it
// was not opened.
bool openScreenByName(const QString &target);
// True when an opener is wired for that screen name.
bool screenAvailable(const QString &target);
