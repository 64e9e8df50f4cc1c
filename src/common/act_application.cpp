/*
 * Runs the handling of each event that could reach the data (input, activation, focus, show, hide,
 * close, timers and queued calls) inside an ActGuard on the application's thread, so that handling
 * counts as one act. Other event types, and events delivered on other threads, go straight to
 * QApplication.
 */
#include "common/act_application.h"
#include "common/dialogs.h"
#include "data/db.h"

#include <QEvent>
#include <QThread>

ActApplication::ActApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Work that db puts off is wrapped by ActGuard::carried, so when it runs later it runs inside
    // the act that put it off, if there was one.
    db::setPutOffCarried([](std::function<void()> work) { return ActGuard::carried(std::move(work)); });
}

bool ActApplication::notify(QObject *receiver, QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Close:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Timer:
    case QEvent::MetaCall: {
        // A thread's own loop (work aside) runs no act of the windows.
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, e);
        const ActGuard act(receiver, e);
        return QApplication::notify(receiver, e);
    }
    default:
        return QApplication::notify(receiver, e);
    }
}
