#include "common/ui.h"

#include "common/screens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTextEdit>
#include <QWindow>

const QColor FOCUS_COLOUR(255, 100, 100);
const QColor SCREEN_BACKGROUND(128, 128, 255);

void placeTwips(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

void placeWindowTwips(QWidget *w, int left, int top, int width, int height)
{
    if (auto *s = qobject_cast<Screen *>(w); s && s->isWindow()) {
        s->holdWithin(QPoint(twips(left), twips(top)), QSize(twips(width), twips(height)));
        return;
    }
    if (!w->isWindow()) {
        placeTwips(w, left, top, width, height);
        return;
    }
    w->resize(twips(width), twips(height));
    const QPoint at(twips(left), twips(top));
    // A window's own position includes its frame; once the window exists the
    // frame is placed explicitly (a move just after showing it would place
    // the client area there and push the title bar off the screen).
    if (QWindow *handle = w->windowHandle())
        handle->setFramePosition(at);
    else
        w->move(at);
}

void fitText(QWidget *w, const QString &text, int padding, int maxRight)
{
    const int need = w->fontMetrics().horizontalAdvance(text) + padding;
    if (w->width() >= need)
        return;
    QRect g = w->geometry();
    g.setRight(std::max(g.right(), std::min(maxRight, g.left() + need - 1)));
    if (g.width() < need)
        g.setLeft(std::max(0, g.right() + 1 - need));
    w->setGeometry(g);
}

namespace {

class AsteriskPasswordStyle : public QProxyStyle {
public:
    explicit AsteriskPasswordStyle(QStyle *base) : QProxyStyle(base) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void showAsterisks(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    auto *asterisks = new AsteriskPasswordStyle(QStyleFactory::create(QApplication::style()->name()));
    asterisks->setParent(box);
    box->setStyle(asterisks);
}

void setBackground(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

namespace {

// 0: not tinted, 1: text boxes, 2: text boxes and buttons
int tintMode(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget()) {
        const QVariant v = p->property("vl_focusTint");
        if (v.isValid())
            return v.toInt();
    }
    return 0;
}

void paint(QWidget *w, bool focused)
{
    if (!w)
        return;
    const int mode = tintMode(w);
    if (mode == 0)
        return;
    const bool textBox = qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w)
                         || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QComboBox *>(w);
    const bool button = qobject_cast<QAbstractButton *>(w) != nullptr;
    if (!(textBox || (button && mode == 2)))
        return;
    setFocusTint(w, focused);
}

} // namespace

void setFocusTint(QWidget *w, bool focused)
{
    const bool button = qobject_cast<QAbstractButton *>(w) != nullptr;
    QPalette p = w->palette();
    p.setColor(button ? QPalette::Button : QPalette::Base, focused ? FOCUS_COLOUR : QColor(Qt::white));
    w->setPalette(p);
    if (button)
        w->setAutoFillBackground(true);
}

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
bool isEnterKey(const QKeyEvent *e) { return e && isEnterKey(e->key()); }

bool isTypedCharacter(const QKeyEvent *e)
{
    const QString t = e->text();
    return t.size() == 1 && t.at(0).unicode() >= 32 && t.at(0).unicode() != 127
           && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

void replaceZeroOnType(QLineEdit *box, const QKeyEvent *e)
{
    const QString typed = e ? e->text() : QString();
    if (box && !typed.isEmpty() && typed[0].isPrint() && box->text() == QLatin1String("0") && !box->hasSelectedText())
        box->clear();
}

void replaceBlanksOnType(QLineEdit *box, const QKeyEvent *e)
{
    const QString typed = e ? e->text() : QString();
    if (box && !typed.isEmpty() && typed[0].unicode() > 32 && !box->isModified() && !box->text().isEmpty()
        && box->text().trimmed().isEmpty())
        box->clear();
}

void enableFocusTint(QWidget *screen, bool buttonsToo)
{
    screen->setProperty("vl_focusTint", buttonsToo ? 2 : 1);
    static bool connected = false;
    if (!connected && qApp) {
        connected = true;
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *old, QWidget *now) {
            paint(old, false);
            paint(now, true);
        });
    }
}

namespace {

// Drops the repeats of an Enter held down, before any widget sees them; else
// sees a key press only after the focused widget and its screen let it pass
// on to the window.
class EnterPressesButtons : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        const int key = k->key();
        if (!isEnterKey(key))
            return false;
        if (e->type() == QEvent::KeyRelease) {
            m_releasedAt = k->timestamp();
            return false;
        }
        // One Enter is one act: a held key's repeats would press the button
        // the act moved the focus to, or answer the question it asked. The
        // keyboard repeats a held key as a release and a press of the same
        // moment, which the platform does not always mark as a repeat.
        if (k->isAutoRepeat() || (k->timestamp() != 0 && k->timestamp() == m_releasedAt))
            return true;
        auto *w = qobject_cast<QWidget *>(obj);
        auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        if (!w || !w->isWindow() || !button || button == w || button->window() != w)
            return false;
        if (!button->isEnabled() || !button->isVisible())
            return false;
        button->click();
        return true;
    }

private:
    quint64 m_releasedAt = 0;   // the time of the last Enter released
};

} // namespace

namespace {

// A frame drawn inside the focused button, whatever its face colour, so the
// operator sees which button Enter presses.
class FocusMarker : public QWidget {
public:
    explicit FocusMarker(QWidget *button) : QWidget(button)
    {
        setObjectName(QString::fromLatin1(FOCUS_MARKER_NAME));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        button->installEventFilter(this);
        setGeometry(button->rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(FOCUS_MARKER_COLOUR, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
};

void markFocus(QWidget *w, bool focused)
{
    auto *button = qobject_cast<QAbstractButton *>(w);
    if (!button)
        return;
    auto *marker = button->findChild<QWidget *>(QString::fromLatin1(FOCUS_MARKER_NAME), Qt::FindDirectChildrenOnly);
    if (!marker && focused)
        marker = new FocusMarker(button);
    if (marker) {
        marker->setVisible(focused);
        if (focused)
            marker->raise();
    }
}

} // namespace

const QColor FOCUS_MARKER_COLOUR(0, 0, 128);

void installEnterPressesButtons()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new EnterPressesButtons(qApp));
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *old, QWidget *now) {
        markFocus(old, false);
        markFocus(now, true);
    });
}
