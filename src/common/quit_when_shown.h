#pragma once
// Start-up timing: with VARNOLAB_QUIT_WHEN_SHOWN set, the program ends as soon
// as its first window has been painted, before any later work of the event
// loop. Header-only so that a bare Qt window can be timed the same way.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

class QuitWhenShown : public QObject {
public:
    static void installIfAsked(QCoreApplication &app)
    {
        if (qEnvironmentVariableIsSet("VARNOLAB_QUIT_WHEN_SHOWN"))
            app.installEventFilter(new QuitWhenShown(&app));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            QTimer::singleShot(0, [] { std::_Exit(0); });
        return false;
    }

private:
    using QObject::QObject;
};
