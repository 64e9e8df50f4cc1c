#include "common/screens.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

#include "common/dialogs.h"
#include "common/ui.h"

Screen::Screen(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void Screen::closeScreen()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void Screen::placeScreen(int left, int top, int width, int height)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        setMinimumSize(twips(width), twips(height));
        frame->move(twips(left), twips(top));
        frame->adjustSize();
    } else {
        placeTwips(this, left, top, width, height);
    }
}

bool Screen::quitButtonFocused(QObject *obj, QEvent *e, QObject *quitButton, const std::function<void()> &quit)
{
    if (obj != quitButton || e->type() != QEvent::FocusIn)
        return false;
    const Qt::FocusReason why = static_cast<QFocusEvent *>(e)->reason();
    if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason)
        return false;
    // Tab can reach QUIT by a key too many: a bare Enter keeps the screen.
    if ((why == Qt::TabFocusReason || why == Qt::BacktabFocusReason)
        && !askDefaultNo(QStringLiteral("DO WANT TO QUIT "))) {
        focusNextPrevChild(why == Qt::TabFocusReason);
        return true;
    }
    quit();
    return true;
}

void Screen::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
    if (e->isAccepted()) {
        emit screenClosed();
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->deleteLater();
    }
}

bool Screen::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        formActivate();
    return QWidget::event(e);
}

void ScreenRegistry::adopt(std::type_index key, Screen *s)
{
    m_screens.insert(key, s);
    QObject *raw = s;
    auto forget = [this, key, raw]() {
        auto it = m_screens.find(key);
        if (it != m_screens.end() && (it.value().isNull() || it.value().data() == raw))
            m_screens.erase(it);
    };
    QObject::connect(s, &QObject::destroyed, forget);
    QObject::connect(s, &Screen::screenClosed, forget);
}

void ScreenRegistry::present(Screen *s)
{
    if (s->isChildScreen() && m_mdi) {
        auto *frame = qobject_cast<QMdiSubWindow *>(s->parentWidget());
        if (!frame) {
            // A screen without a layout gives no size hint: its frame takes
            // the size the screen gave itself.
            const QRect placed = s->geometry();
            frame = m_mdi->addSubWindow(s);
            frame->setAttribute(Qt::WA_DeleteOnClose);
            frame->setWindowTitle(s->windowTitle());
            if (!s->layout() && placed.width() > 50 && placed.height() > 50) {
                s->setMinimumSize(placed.size());
                frame->move(placed.topLeft());
                frame->adjustSize();
            }
            // Placed before it is first shown: a frame moved once shown
            // keeps, where it now stands, what was drawn there before until
            // each part of it is painted again.
            s->formActivate();
        }
        frame->show();
        m_mdi->setActiveSubWindow(frame);
        s->show();
        s->formActivate();
    } else {
        s->show();
        s->raise();
        s->activateWindow();
        s->formActivate();
    }
}

void ScreenRegistry::closeAll()
{
    const auto list = m_screens.values();
    for (const QPointer<Screen> &s : list) {
        if (s)
            s->closeScreen();
    }
}

ScreenRegistry &screens()
{
    static ScreenRegistry registry;
    return registry;
}
