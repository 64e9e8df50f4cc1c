#pragma once
// The pieces the code-and-name master screens (collection centres, raw
// materials) share: proposing the next code, reading the typed code, and the
// code box's look-up on leaving plus the Enter walk through the boxes.
#include "common/screens.h"
#include "stock/master_store.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class QEvent;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

namespace stock {

// Puts the next free code of `m` into `codeBox`. When none can be formed the
// box is emptied, `noCodeMessage` plus the reason is shown (if `report`) and
// false comes back.
bool proposeCode(QLineEdit *codeBox, Master m, const QString &noCodeMessage, bool report);

// The code typed in `codeBox`; when it cannot be a code, `caption` plus the
// reason is shown, the box gets the focus and none comes back.
std::optional<int> codeInBox(QLineEdit *codeBox, const QString &caption);

// Tells the operator how a store action ended: `doneMessage` when it was done
// (nothing when empty), the message `replies` holds for the outcome, or else
// "ERROR" and the reason in `error` (a wait for another counter in its own
// words alone). True when the action was done.
bool tellOutcome(Outcome o, const QString &error, const QString &doneMessage,
                 std::initializer_list<std::pair<Outcome, QString>> replies);

} // namespace stock

// A master screen of codes and names: its code and name boxes and five
// buttons, the focus-out look-up of the code and the Enter walk through the
// boxes it names, and the first steps every store action shares.
class CodeNameMaster : public Screen {
public:
    void CLEAR_FIELDS1();
    void EXIT();
    // The code look-up run when the code box loses the focus.
    virtual void lookUpCode() = 0;
    virtual bool CHECK_FIELDS() = 0;
    // An UPDATE refused because the record read was deleted and its code
    // given to a new one: told, and the code box gets the focus (the code is
    // not updated until looked up again). False for any other outcome.
    bool refusedAsGone(stock::Outcome o, const QString &error);

    QLineEdit *TXTCODE = nullptr;
    QLineEdit *TXTNAME = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;

protected:
    // The widgets Enter walks through, in order.
    void setEnterWalk(std::initializer_list<QWidget *> walk) { m_walk.assign(walk.begin(), walk.end()); }
    // The boxes checked, then the typed code (`caption` names it when it
    // cannot be one); none when either step refused.
    std::optional<int> checkedCode(const QString &caption);
    bool eventFilter(QObject *obj, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;   // Esc leaves

private:
    std::vector<QWidget *> m_walk;
};

