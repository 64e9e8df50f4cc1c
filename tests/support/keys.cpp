/*
 * Builds mouse and key events by hand and delivers them with sendEvent, so each event is handled
 * before the call returns. The helpers cover clicks, typed characters, named keys, a key held down
 * with auto-repeat, typing into a grid cell, and choosing a list line. The helpers that act on
 * focus look up QApplication's focus widget again for each event, so input follows focus when a
 * key moves it. Most of them end with flushEvents, so deferred deletes and posted work have run
 * before the test checks anything.
 */
#include "keys.h"

#include "common/flex_grid.h"
#include "fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <gtest/gtest.h>

// The press reports the left button as held, and the release reports no buttons, which is the
// button state after releasing it.
void clickAt(QWidget *w, const QPointF &at)
{
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

void typeText(QWidget *w, const QString &text)
{
    // Each character goes out with key code 0 and only its text, so widgets that read text()
    // receive it and widgets that look at key() see no key.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

namespace {

// Only Return, Escape and Tab carry text; every other key is sent with empty text.
QString keyText(int key)
{
    if (key == Qt::Key_Return)
        return "\r";
    if (key == Qt::Key_Escape)
        return QString(QChar(27));
    if (key == Qt::Key_Tab)
        return "\t";
    return {};
}

} // namespace

void pressKey(QWidget *w, int key, Qt::KeyboardModifiers mods)
{
    const QString text = keyText(key);
    // The press may close the widget's screen (a line that opens another
    // screen): its release then goes nowhere, as a window system sends it.
    QPointer<QWidget> alive(w);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    if (!alive)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &release);
}

QWidget *focused() { return QApplication::focusWidget(); }

void typeIntoFocus(const QString &text)
{
    // focused() is looked up per character, so a character that moves focus sends the next one to
    // the new widget.
    for (const QChar c : text)
        typeText(focused(), QString(c));
    flushEvents();
}

void enterOnFocus()
{
    pressEnter(focused());
    flushEvents();
}

void holdKeyOnFocus(int key, int repeats, bool marked)
{
    const QString text = keyText(key);
    // When no widget has focus, the event is skipped rather than sent to null.
    auto send = [&](QEvent::Type type, quint64 at, bool repeat) {
        QWidget *w = focused();
        if (!w)
            return;
        QKeyEvent k(type, key, Qt::NoModifier, text, repeat);
        k.setTimestamp(at);
        QCoreApplication::sendEvent(w, &k);
        flushEvents();
    };
    // With repeats 2, the key is pressed at 1000, released and pressed again at 1500 and 1540, and
    // released at 1600. marked flags only the repeated pairs as auto-repeat.
    quint64 at = 1000;
    send(QEvent::KeyPress, at, false);
    at += 500;   // the keyboard's delay before it repeats
    for (int i = 0; i < repeats; ++i, at += 40) {
        send(QEvent::KeyRelease, at, marked);
        send(QEvent::KeyPress, at, marked);
    }
    send(QEvent::KeyRelease, at + 20, false);
}

void typeCell(FlexGrid *grid, int row, int col, const QString &text)
{
    // The cell is cleared first, so the editor opened by the first character starts out empty.
    // Unlike typeValue, this neither checks that the editor opened nor flushes events.
    grid->setFocus();
    grid->setCurrentCell(row, col);
    grid->setTextMatrix(row, col, QString());
    typeText(grid, text.left(1));
    typeText(grid->editor(), text.mid(1));
    pressEnter(grid->editor());
}

bool chooseLine(QListWidget *list, const QString &line)
{
    // The text must match exactly one line; zero or several matches record a test failure and
    // return false without pressing anything.
    const auto found = list->findItems(line, Qt::MatchExactly);
    if (found.size() != 1) {
        ADD_FAILURE() << "the list holds \"" << line.toStdString() << "\" " << found.size() << " times";
        return false;
    }
    list->setCurrentItem(found.front());
    list->setFocus();
    pressEnter(list);
    flushEvents();
    return true;
}
