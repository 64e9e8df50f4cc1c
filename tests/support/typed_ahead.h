#pragma once
// A key the operator pressed while the program was busy, as the window
// system hands it over: queued, held while the program only paints, and
// given to the window that has the focus when the program next takes keys
// (as the X server's keys reach it). Tests use it for a key pressed before
// a notice showed.
#include <QEvent>
#include <QString>
#include <Qt>

class QWindow;

// The window system's input queue of Qt's platform layer (exported by
// QtGui; its header is not installed).
class QWindowSystemInterface {
public:
    class AsynchronousDelivery;
    template <typename Delivery>
    static bool handleKeyEvent(QWindow *window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                               const QString &text, bool autorep, ushort count);
    template <typename Delivery> static bool handleCloseEvent(QWindow *window);
};

// `key` pressed and released now, while the program is busy.
inline void keyTypedAhead(int key, const QString &text = {})
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            nullptr, type, key, Qt::NoModifier, text, false, 1);
}

// A window closed by the window system (Alt+F4, its title bar's close),
// queued as the X server's close reaches the program.
inline void closedByWindowSystem(QWindow *window)
{
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(window);
}
