#pragma once
// Small widget helpers shared by every screen.
#include <QColor>
#include <QWidget>

// Twips to pixels (1 px = 15 twips at 96 dpi).
inline int twips(int n) { return n / 15; }
void placeTwips(QWidget *w, int left, int top, int width, int height);

// Text boxes (and buttons) of the screen turn RGB(255,100,100) with the focus
// and white without it.
void enableFocusTint(QWidget *screen, bool buttonsToo = false);
extern const QColor FOCUS_COLOUR;
extern const QColor SCREEN_BACKGROUND;   // RGB(128,128,255)
void setBackground(QWidget *w, const QColor &c);

// Enter on a focused button presses it, as on every screen of the program,
// unless the screen handled the key itself. Installed once per application.
void installEnterPressesButtons();
