#pragma once
// Keyboard (and mouse) helpers that drive real widgets as an operator would.
#include <QPointF>
#include <QString>
#include <QWidget>

class FlexGrid;
class QLineEdit;
class QListWidget;

void typeText(QWidget *w, const QString &text);
void pressKey(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
inline void pressEnter(QWidget *w) { pressKey(w, Qt::Key_Return); }
inline void pressTab(QWidget *w) { pressKey(w, Qt::Key_Tab); }
inline void pressEsc(QWidget *w) { pressKey(w, Qt::Key_Escape); }
inline void pressF(QWidget *w, int n) { pressKey(w, Qt::Key_F1 + n - 1); }
// A left-button press and release at `at` (in `w`'s coordinates), sent
// straight to `w`: the focus is not moved and no events are run.
void clickAt(QWidget *w, const QPointF &at);
// The widget that has the focus now (within the application).
QWidget *focused();
// Types `text` a key at a time into whatever has the focus (the focus may move
// between keys), then lets the events run.
void typeIntoFocus(const QString &text);
// Enter on whatever has the focus, then lets the events run.
void enterOnFocus();
// A key held down on whatever has the focus: its press, then `repeats`
// repeats as the keyboard sends them (a release and a press of the same
// moment, marked as repeats unless `marked` is false, as the platform does
// not always tell them), each to whatever has the focus by then, then its
// release; the events run after each.
void holdKeyOnFocus(int key, int repeats, bool marked = true);
// Types `text` into a grid cell as the operator does: the first key opens
// the cell's editor, the rest go into it, Enter ends it.
void typeCell(FlexGrid *grid, int row, int col, const QString &text);
// Makes the line that reads `line` current in `list` and presses Enter on
// it, then lets the events run; a test failure (and false) when the list
// does not hold that line exactly once.
bool chooseLine(QListWidget *list, const QString &line);
// Finds a named child or fails the test.
template <class T> T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}
