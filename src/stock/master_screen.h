#pragma once
// The pieces the code-and-name master screens (collection centres, raw
// materials) share: proposing the next code, reading the typed code, and the
// code box's look-up on leaving plus the Enter walk through the boxes.
#include "stock/master_store.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QEvent;
class QLineEdit;
class QObject;
class QWidget;

namespace stock {

// Puts the next free code of `m` into `codeBox`. When none can be formed the
// box is emptied, `noCodeMessage` plus the reason is shown (if `report`) and
// false comes back.
bool proposeCode(QLineEdit *codeBox, Master m, const QString &noCodeMessage, bool report);

// The code typed in `codeBox`; when it cannot be a code, `caption` plus the
// reason is shown, the box gets the focus and none comes back.
std::optional<int> codeInBox(QLineEdit *codeBox, const QString &caption);

// The shared key and focus handling of a master screen's boxes: leaving
// `codeBox` (not by a window or pop-up change) runs `lookUp`; Enter in a
// widget of `walk` moves to the one after it. True when the event was used.
bool masterBoxEvent(QObject *obj, QEvent *e, QLineEdit *codeBox, const std::function<void()> &lookUp,
                    std::initializer_list<QWidget *> walk);

// Tells the operator how a store action ended: `doneMessage` when it was done
// (nothing when empty), the message `replies` holds for the outcome, or else
// "ERROR" and the reason in `error`. True when the action was done.
bool tellOutcome(Outcome o, const QString &error, const QString &doneMessage,
                 std::initializer_list<std::pair<Outcome, QString>> replies);

} // namespace stock
