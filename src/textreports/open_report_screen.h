#pragma once
// Every road that opens the descriptive or the histopathology screen (the
// descriptive launcher, which the main menu's REPORT opens, the older
// launcher and the report list) puts it on the test and the visit handed over
// at that moment: a screen already open is opened afresh, never brought
// forward on the test it had.
#include "common/dialogs.h"
#include "common/screens.h"

#include <QString>

namespace textreports {

// Asked before a report typed and not saved is dropped for the one asked for.
inline const QString DROP_UNSAVED_REPORT = QStringLiteral("THE REPORT ON THE SCREEN IS NOT SAVED: DROP IT?");

enum class Opened {
    Afresh,      // opened on the hand-over
    Kept,        // the operator kept the open screen's report: it came forward as it was
    NotOpened    // it could not read its data (told)
};

// Opens report screen S (FRMGN, FRMHIST) afresh on the hand-over of the
// moment. One already open is closed first; when it holds a report typed and
// not saved, only after Yes to DROP_UNSAVED_REPORT (No by default).
template <class S> Opened openOnHandOver()
{
    if (S *open = screens().find<S>()) {
        if (open->holdsUnsavedWork() && !askDefaultNo(DROP_UNSAVED_REPORT)) {
            screens().present(open);
            return Opened::Kept;
        }
        open->closeScreen();
    }
    return screens().show<S>() ? Opened::Afresh : Opened::NotOpened;
}

// The result screen, which reads its hand-over only as it opens: one already
// open is opened afresh, so that it takes the test and visit handed over now.
template <class S> void openAfresh()
{
    screens().close<S>();
    screens().show<S>();
}

} // namespace textreports
