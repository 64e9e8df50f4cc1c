// Keys of the histopathology screen's header, narrative boxes and buttons.
#include "common/ui.h"
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/quick_date.h"
#include "data/db.h"
#include "data/process_values.h"
#include "textreports/hist_screen.h"
#include "textreports/report_doctor_pick.h"
#include "textreports/text_report_common.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

bool FRMHIST::dateKey(QKeyEvent *k)
{
    return textreports::receivedDateKey(k, TXTREF, TXTRDT, TXTRDTW, txtname, context.testName, true);
}

bool FRMHIST::headerKey(QLineEdit *box, QKeyEvent *k)
{
    const int key = k->key();
    const bool enter = isEnterKey(k);
    if (box == TXTREF) {
        if (enter || key == Qt::Key_Down) {
            // On the HISTOPATH test an empty reference keeps the focus where it is, yet Enter or
            // Down is still taken, so the box never sees it.
            if (!(context.testName == QLatin1String("HISTOPATH") && TXTREF->text().isEmpty()))
                TXTRDT->setFocus();
            return true;
        }
        if (key == Qt::Key_Escape) {
            leave();
            return true;
        }
        return false;
    }
    if (box == txtname) {
        if (key == Qt::Key_Up)
            TXTRDT->setFocus();
        else if (key == Qt::Key_Down)
            TXTSPECI->setFocus();
        else if (enter)
            txtage->setFocus();
        else {
            // Any other key in the name box goes through overtypeBox and is then still passed on
            // to the box (false).
            textreports::overtypeBox(box, k);
            return false;
        }
        return true;
    }
    if (box == txtage) {
        // The age box takes only Enter; every other key is left to the box itself.
        if (!enter)
            return false;
        TXTSPECI->setFocus();
        return true;
    }
    if (box == TXTSPECI || box == TXTINV)
        return textreports::specimenInvestigationKey(box, k, txtname, TXTSPECI, TXTINV, TXTDR, doctorPick);
    // Narrative boxes: F11 moves on, from the last one to the grid.
    if (key == Qt::Key_F11) {
        if (box == Text1)
            Text5->setFocus();
        else if (box == Text5)
            Text3->setFocus();
        else if (box == Text3)
            MF3->setFocus();
        // F11 is taken in any other line edit that reaches here, where it moves nothing.
        return true;
    }
    return false;
}

bool FRMHIST::eventFilter(QObject *obj, QEvent *e)
{
    // The handling quitOnFocus does returns false, so the event still reaches its target.
    if (textreports::quitOnFocus(this, obj, e, Command4, m_leaving, [this] { quit(); }))
        return false;
    if (obj == TXTREF && e->type() == QEvent::FocusOut && !m_leaving && isVisible()) {
        // Leaving the reference box within the screen loads its visit.
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        // Focus lost to another window or a popup loads nothing. The load is posted for later so
        // that it runs after the focus change ends, and it is skipped should the screen have begun
        // leaving meanwhile.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            db::later(this, [this] {
                if (!m_leaving)
                    loadVisit();
            });
    }
    // The FocusOut handled above also falls through to here.
    if (e->type() != QEvent::KeyPress)
        return Screen::eventFilter(obj, e);
    auto *k = static_cast<QKeyEvent *>(e);
    // Every key press on a button is settled by reportButtonKey; none go on to Screen.
    if (auto *button = qobject_cast<QPushButton *>(obj))
        return textreports::reportButtonKey(button, k, Command1, Command2, Command4);
    if (obj == TXTRDT)
        return dateKey(k);
    if (obj == TXTDR)
        return false;   // the doctor pick handles its keys
    if (auto *box = qobject_cast<QLineEdit *>(obj))
        return headerKey(box, k);
    return Screen::eventFilter(obj, e);
}
