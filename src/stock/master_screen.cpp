/*
 * Helpers shared by the code-and-name master screens. They fill the code box with the next free
 * code, read the typed code, look a code up when focus leaves its box, move through the boxes with
 * Enter, and tell the operator how a save ended. CodeNameMaster wires them into its event filter,
 * key handling and save checks.
 */
#include "stock/master_screen.h"

#include "common/dialogs.h"
#include "common/ui.h"
#include "data/read_fault.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace stock {

bool proposeCode(QLineEdit *codeBox, Master m, const QString &noCodeMessage, bool report)
{
    QString error;
    const auto code = nextCode(m, &error);
    // Without a code the box is emptied, and the message is shown only when `report` is set.
    if (!code) {
        codeBox->clear();
        if (report)
            msg(noCodeMessage + error);
        return false;
    }
    codeBox->setText(QString::number(*code));
    return true;
}

std::optional<int> codeInBox(QLineEdit *codeBox, const QString &caption)
{
    QString why;
    const auto code = readCode(codeBox->text(), &why);
    // A code that cannot be read shows the reason after `caption` and puts the focus back in the
    // box.
    if (!code) {
        msg(caption + why);
        codeBox->setFocus();
    }
    return code;
}

static bool walkBoxes(QObject *obj, QEvent *e, QLineEdit *codeBox, const std::function<void()> &lookUp,
                      const std::vector<QWidget *> &walk)
{
    if (e->type() == QEvent::FocusOut && obj == codeBox) {
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        // Focus lost because another window became active or a popup opened does not start a
        // lookup.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            lookUp();
    }
    if (e->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent *>(e)->key())) {
        // Enter moves to the next box in `walk` and is consumed; on the last box it passes on.
        for (auto it = walk.begin(); it != walk.end() && it + 1 != walk.end(); ++it) {
            if (obj == *it) {
                (*(it + 1))->setFocus();
                return true;
            }
        }
    }
    return false;
}

bool tellOutcome(Outcome o, const QString &error, const QString &doneMessage,
                 std::initializer_list<std::pair<Outcome, QString>> replies)
{
    if (o == Outcome::Done) {
        if (!doneMessage.isEmpty())
            msg(doneMessage);
        return true;
    }
    // The first reply listed for the outcome is shown; an outcome with no reply shows the database
    // error.
    for (const auto &[outcome, text] : replies) {
        if (outcome == o) {
            msg(text);
            return false;
        }
    }
    msg(db::errorMessage(error, QStringLiteral("ERROR")));
    return false;
}

} // namespace stock

using namespace stock;

void CodeNameMaster::CLEAR_FIELDS1() { TXTNAME->clear(); }

void CodeNameMaster::EXIT() { closeScreen(); }

bool CodeNameMaster::refusedAsGone(Outcome o, const QString &error)
{
    // Only a GivenAgain outcome is handled here, with the focus sent back to the code box.
    if (o != Outcome::GivenAgain)
        return false;
    msg(error);
    TXTCODE->setFocus();
    return true;
}

std::optional<int> CodeNameMaster::checkedCode(const QString &caption)
{
    if (!CHECK_FIELDS())
        return std::nullopt;
    return codeInBox(TXTCODE, caption);
}

bool CodeNameMaster::eventFilter(QObject *obj, QEvent *e)
{
    if (walkBoxes(obj, e, TXTCODE, [this] { lookUpCode(); }, m_walk))
        return true;
    return Screen::eventFilter(obj, e);
}


void CodeNameMaster::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        leaveByEsc();
        return;
    }
    Screen::keyPressEvent(e);
}
