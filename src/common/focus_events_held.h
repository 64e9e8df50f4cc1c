#pragma once
// Eats the focus events of a screen and its controls while it lives: each
// control keeps the focus it had and no box acts on losing or taking it.
#include <QApplication>
#include <QEvent>
#include <QWidget>

class FocusEventsHeld : public QObject {
public:
    explicit FocusEventsHeld(QWidget *screen) : m_screen(screen) { qApp->installEventFilter(this); }
    ~FocusEventsHeld() override { qApp->removeEventFilter(this); }
    FocusEventsHeld(const FocusEventsHeld &) = delete;
    FocusEventsHeld &operator=(const FocusEventsHeld &) = delete;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut && e->type() != QEvent::FocusAboutToChange)
            return false;
        auto *w = qobject_cast<QWidget *>(obj);
        return w && (w == m_screen || m_screen->isAncestorOf(w));
    }

private:
    QWidget *m_screen;
};
