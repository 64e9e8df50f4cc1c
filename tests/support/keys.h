#pragma once
// Keyboard helpers that drive real widgets as an operator would.
#include <QString>
#include <QWidget>

class QLineEdit;

void typeText(QWidget *w, const QString &text);
void pressKey(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
inline void pressEnter(QWidget *w) { pressKey(w, Qt::Key_Return); }
inline void pressTab(QWidget *w) { pressKey(w, Qt::Key_Tab); }
inline void pressEsc(QWidget *w) { pressKey(w, Qt::Key_Escape); }
inline void pressF(QWidget *w, int n) { pressKey(w, Qt::Key_F1 + n - 1); }
// The widget that has the focus now (within the application).
QWidget *focused();
// Finds a named child or fails the test.
template <class T> T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}
