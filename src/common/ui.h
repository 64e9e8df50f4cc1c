#pragma once
// Small widget helpers shared by every screen.
#include <QColor>
#include <QRect>
#include <QWidget>

#include <utility>

class QKeyEvent;
class QLineEdit;

// Twips to pixels (1 px = 15 twips at 96 dpi).
inline int twips(int n) { return n / 15; }
void placeTwips(QWidget *w, int left, int top, int width, int height);
// A window placed by its frame: `left` and `top` are where the frame, title
// bar included, stands on the screen; `width` and `height` are the client
// area's; a screen is held to the free area of the display (see
// Screen::holdWithin). A widget inside another is placed as placeTwips
// places it.
void placeWindowTwips(QWidget *w, int left, int top, int width, int height);

// A control W(args..., parent) named `name` (none if null), placed in twips.
template <class W, class... A>
W *placed(QWidget *parent, const char *name, int left, int top, int width, int height, A &&...args)
{
    auto *w = new W(std::forward<A>(args)..., parent);
    if (name)
        w->setObjectName(QString::fromLatin1(name));
    placeTwips(w, left, top, width, height);
    return w;
}

// The same with the place as a rectangle in twips.
template <class W, class... A>
W *placed(QWidget *parent, const char *name, const QRect &r, A &&...args)
{
    return placed<W>(parent, name, r.x(), r.y(), r.width(), r.height(), std::forward<A>(args)...);
}

// Widens `w` so `text` shows whole in its font with `padding` pixels beside
// it: first to the right, up to `maxRight` (pixels in its parent), then, when
// that is not room enough, by starting further left. Never narrows it.
void fitText(QWidget *w, const QString &text, int padding, int maxRight);

// A password box that shows each typed character as "*".
void showAsterisks(QLineEdit *box);

// Text boxes (and buttons) of the screen turn RGB(255,100,100) with the focus
// and white without it.
void enableFocusTint(QWidget *screen, bool buttonsToo = false);
extern const QColor FOCUS_COLOUR;
// The tint itself: a text box's base, or a button's face, light red with the
// focus and white without it.
void setFocusTint(QWidget *w, bool focused);

// Return or the keypad's Enter.
bool isEnterKey(int key);
bool isEnterKey(const QKeyEvent *e);
// A key that types one character into a box: no Enter, Backspace, Tab, Esc
// or Delete, and neither Ctrl nor Alt held.
bool isTypedCharacter(const QKeyEvent *e);
// A money or percent box that reads "0" takes a typed character in place of
// the "0": call it on the key press, before the box types the key.
void replaceZeroOnType(QLineEdit *box, const QKeyEvent *e);
// A box that opened holding only blanks (a stored empty text) takes a typed visible
// character in their place (typed blanks stay): call it on the key press.
void replaceBlanksOnType(QLineEdit *box, const QKeyEvent *e);
extern const QColor SCREEN_BACKGROUND;   // RGB(128,128,255)
void setBackground(QWidget *w, const QColor &c);

// Enter on a focused button presses it, as on every screen of the program,
// unless the screen handled the key itself; the focused button shows a frame
// (a child named FOCUS_MARKER_NAME) so the operator sees which one it is.
// An Enter held down acts once: its repeats reach no widget, dialog or
// message box. Installed once per application.
void installEnterPressesButtons();
inline constexpr const char *FOCUS_MARKER_NAME = "vl_focusMarker";
extern const QColor FOCUS_MARKER_COLOUR;
