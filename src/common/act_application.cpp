#include "common/act_application.h"
#include "common/dialogs.h"

#include <QEvent>

bool ActApplication::notify(QObject *receiver, QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const ActGuard act;
        return QApplication::notify(receiver, e);
    }
    default:
        return QApplication::notify(receiver, e);
    }
}
