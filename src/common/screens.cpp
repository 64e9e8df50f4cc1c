#include "common/screens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>

#include "common/dialogs.h"
#include "common/focus_events_held.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/read_fault.h"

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
    holdWithin(QPoint(twips(left), twips(top)), QSize(twips(width), twips(height)));
}

namespace {

// Room left beside a control that reaches past the screen's own size.
constexpr int CONTROL_MARGIN = 4;

QMdiSubWindow *frameOf(const QWidget *w) { return qobject_cast<QMdiSubWindow *>(w->parentWidget()); }

QMargins shownFrameMargins(const QWidget *w)
{
    const QWindow *handle = w->windowHandle();
    return handle && handle->isVisible() ? handle->frameMargins() : QMargins();
}

// The scrolled view of a screen's controls: keys the controls leave go on to
// the screen, as they did before the controls scrolled.
class ControlsScroller : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void keyPressEvent(QKeyEvent *e) override { e->ignore(); }
};

// Scrolls the area just enough to show `r` (canvas pixels) whole, or its
// top-left part when it is larger than the view.
void scrollToShow(QScrollArea *area, QRect r)
{
    const QSize view = area->viewport()->size();
    QScrollBar *h = area->horizontalScrollBar();
    QScrollBar *v = area->verticalScrollBar();
    int x = h->value();
    int y = v->value();
    if (r.right() >= x + view.width())
        x = r.right() + 1 - view.width();
    if (r.left() < x)
        x = r.left();
    if (r.bottom() >= y + view.height())
        y = r.bottom() + 1 - view.height();
    if (r.top() < y)
        y = r.top();
    h->setValue(x);
    v->setValue(y);
}

} // namespace

QMargins Screen::frameDecoration() const
{
    if (QMdiSubWindow *frame = frameOf(this)) {
        if (frame->isMaximized())
            return {};
        const QMargins m = frame->contentsMargins();
        if (!m.isNull())
            return m;
        QStyle *st = frame->style();
        const int side = st->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
        return QMargins(side, st->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame), side, side);
    }
    if (!isWindow() || (windowFlags() & Qt::FramelessWindowHint))
        return {};
    const QMargins own = shownFrameMargins(this);
    if (!own.isNull())
        return own;
    // Not shown yet: the window manager will give it the frame the program's
    // other windows have.
    for (QWidget *other : QApplication::topLevelWidgets()) {
        if (other == this || !other->isVisible() || (other->windowFlags() & Qt::FramelessWindowHint)
            || (other->windowType() != Qt::Window && other->windowType() != Qt::Dialog))
            continue;
        const QMargins m = shownFrameMargins(other);
        if (!m.isNull())
            return m;
    }
    return {};
}

void Screen::holdWithin(QPoint framePos, QSize size)
{
    m_wanted = size;
    m_wantedPos = framePos;
    m_placed = true;
    m_held = QSize();
    fitToFreeArea();
}

void Screen::fitToFreeArea()
{
    if (m_fitting)
        return;
    const QScopedValueRollback<bool> guard(m_fitting, true);
    QMdiSubWindow *frame = frameOf(this);
    if (!frame && !isWindow())
        return;
    const QPoint framePos = frame                               ? frame->pos()
                            : windowHandle() && testAttribute(Qt::WA_WState_Created) ? windowHandle()->framePosition()
                                                                                     : pos();
    if (m_held.isValid() ? size() != m_held : !m_placed) {
        // Sized by other code since it was last held, or never placed: what
        // it has now is what it asks for.
        m_wanted = size();
        m_wantedPos = framePos;
        m_placed = true;
    }
    QRect area;
    if (frame) {
        QMdiArea *mdi = frame->mdiArea();
        // An area not laid out yet is no measure; it is held again when it is.
        if (!mdi || !mdi->window()->isVisible() || mdi->viewport()->width() < 200 || mdi->viewport()->height() < 150)
            return;
        area = QRect(QPoint(0, 0), mdi->viewport()->size());
    } else {
        QScreen *sc = QGuiApplication::screenAt(framePos + QPoint(1, 1));
        if (!sc)
            sc = screen();
        if (!sc)
            return;
        area = sc->availableGeometry();
    }
    const QMargins deco = frameDecoration();
    const QSize room(area.width() - deco.left() - deco.right(), area.height() - deco.top() - deco.bottom());
    // A control that reaches past the size asked for is shown whole too.
    QSize need = m_wanted;
    const QRect asked(QPoint(0, 0), m_wanted);
    for (const QWidget *w : content()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Controls put wholly outside are the screen's way of hiding them.
        if (w == m_scroller || w->isWindow() || w->isHidden() || !asked.intersects(w->geometry()))
            continue;
        if (w->geometry().right() + 1 > m_wanted.width())
            need.setWidth(std::max(need.width(), w->geometry().right() + 1 + CONTROL_MARGIN));
        if (w->geometry().bottom() + 1 > m_wanted.height())
            need.setHeight(std::max(need.height(), w->geometry().bottom() + 1 + CONTROL_MARGIN));
    }
    const QSize held = need.boundedTo(room).expandedTo(QSize(1, 1));
    if (held != need)
        scrollControls();
    if (m_canvas && m_canvas->size() != need) {
        m_canvas->resize(need);
        m_canvas->update();
    }
    const QSize outer(held.width() + deco.left() + deco.right(), held.height() + deco.top() + deco.bottom());
    const QPoint at(std::max(area.left(), std::min(m_wantedPos.x(), area.left() + area.width() - outer.width())),
                    std::max(area.top(), std::min(m_wantedPos.y(), area.top() + area.height() - outer.height())));
    m_held = held;
    if (frame) {
        setMinimumSize(held);
        resize(held);
        frame->resize(outer);
        if (at != frame->pos())
            frame->move(at);
        // A shown frame is painted again whole, or a part it came to cover
        // keeps what was drawn there before.
        if (frame->isVisible()) {
            frame->update();
            update();
        }
        return;
    }
    resize(held);
    if (at == framePos)
        return;
    // A window's own position includes its frame; once the window exists the
    // frame is placed explicitly (a move just after showing it would place
    // the client area there and push the title bar off the screen).
    if (windowHandle() && testAttribute(Qt::WA_WState_Created))
        windowHandle()->setFramePosition(at);
    else
        move(at);
}

QWidget *Screen::content() { return m_canvas ? m_canvas : this; }

void Screen::scrollControls()
{
    if (m_scroller)
        return;
    m_scroller = new ControlsScroller(this);
    m_scroller->setObjectName(QStringLiteral("vl_scroller"));
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->viewport()->setAutoFillBackground(false);
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("vl_canvas"));
    m_canvas->resize(m_wanted);
    m_scroller->setWidget(m_canvas);
    // The screen's own background shows through, as it did before.
    m_canvas->setAutoFillBackground(false);
    m_scroller->setGeometry(rect());
    m_scroller->lower();
    m_scroller->show();
    adoptStrays();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { keepInView(now); });
    // Each scroll paints the view again whole: moving what was drawn leaves
    // parts of the controls unpainted on some window systems.
    for (QScrollBar *bar : {m_scroller->horizontalScrollBar(), m_scroller->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, m_scroller->viewport(), qOverload<>(&QWidget::update));
}

void Screen::adoptStrays()
{
    m_adoptPending = false;
    if (!m_canvas)
        return;
    QList<QWidget *> strays;
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w != m_scroller && !w->isWindow())
            strays << w;
    if (strays.isEmpty())
        return;
    // Each control keeps the focus it had, and none acts on losing it.
    QPointer<QWidget> focused = focusWidget();
    {
        const FocusEventsHeld held(this);
        for (QWidget *w : strays) {
            const bool hidden = w->isHidden();
            const QRect at = w->geometry();
            w->setParent(m_canvas);
            w->setGeometry(at);
            if (!hidden)
                w->show();
        }
    }
    if (focused && focusWidget() != focused)
        focused->setFocus(Qt::OtherFocusReason);
}

void Screen::keepInView(QWidget *w)
{
    if (!m_scroller || !w || !m_canvas->isAncestorOf(w))
        return;
    const int margin = 4;
    scrollToShow(m_scroller, QRect(w->mapTo(m_canvas, QPoint(0, 0)), w->size()).adjusted(-margin, -margin, margin, margin));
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

void Screen::leaveByEsc()
{
    const auto boxes = findChildren<QLineEdit *>();
    const bool typed = std::any_of(boxes.begin(), boxes.end(), [](const QLineEdit *b) { return b->isModified(); });
    if (typed && !askDefaultNo(QStringLiteral("DO WANT TO QUIT ")))
        return;
    closeScreen();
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
    switch (e->type()) {
    case QEvent::WindowActivate:
        formActivate();
        // The window manager's frame is known once the window is shown.
        if (isWindow())
            fitToFreeArea();
        break;
    case QEvent::Resize:
        if (m_scroller)
            m_scroller->setGeometry(rect());
        break;
    case QEvent::ChildPolished:
        // A control made once the controls scroll joins them.
        if (m_canvas && !m_adoptPending) {
            auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(e)->child());
            if (w && w != m_scroller && !w->isWindow()) {
                m_adoptPending = true;
                QMetaObject::invokeMethod(this, &Screen::adoptStrays, Qt::QueuedConnection);
            }
        }
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

namespace {

// Holds the child screens again whenever the main window's area changes size.
class AreaWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        // Once the area has taken its new size.
        if (e->type() == QEvent::Resize)
            if (auto *mdi = qobject_cast<QMdiArea *>(obj))
                QMetaObject::invokeMethod(
                    mdi,
                    [mdi] {
                        for (QMdiSubWindow *frame : mdi->subWindowList())
                            if (auto *s = qobject_cast<Screen *>(frame->widget()))
                                s->fitToFreeArea();
                        mdi->viewport()->update();
                    },
                    Qt::QueuedConnection);
        return false;
    }
};

} // namespace

void ScreenRegistry::setMdiArea(QMdiArea *area)
{
    m_mdi = area;
    if (area)
        area->installEventFilter(new AreaWatcher(area));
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

bool ScreenRegistry::loaded(Screen *s)
{
    QString fault;
    {
        const db::ReadWatch watch;
        // What the screen would say of each read after the first that failed
        // is said once below.
        const QuietMessages quiet([&watch, s] { return watch.failed() && !s->opensUnread(); });
        s->formLoad();
        if (!watch.failed() || s->opensUnread())
            return true;
        fault = watch.error();
    }
    for (auto it = m_screens.begin(); it != m_screens.end(); ++it) {
        if (it.value().data() == s) {
            m_screens.erase(it);
            break;
        }
    }
    const QString title = s->windowTitle().trimmed();
    s->hide();
    s->deleteLater();
    msg(QStringLiteral("%1 IS NOT OPENED: %2").arg(title.isEmpty() ? QStringLiteral("THE SCREEN") : title, fault));
    return false;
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
            if (!s->layout() && placed.width() > 50 && placed.height() > 50)
                s->holdWithin(placed.topLeft(), placed.size());
            // Placed before it is first shown: a frame moved once shown
            // keeps, where it now stands, what was drawn there before until
            // each part of it is painted again.
            s->formActivate();
        }
        frame->show();
        m_mdi->setActiveSubWindow(frame);
        s->show();
        s->formActivate();
        s->fitToFreeArea();
    } else {
        if (!s->isVisible())
            s->fitToFreeArea();
        s->show();
        s->raise();
        s->activateWindow();
        s->formActivate();
        s->fitToFreeArea();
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
