#include "keys.h"

#include "common/flex_grid.h"
#include "fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <gtest/gtest.h>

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
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

void pressKey(QWidget *w, int key, Qt::KeyboardModifiers mods)
{
    QString text;
    if (key == Qt::Key_Return)
        text = "\r";
    else if (key == Qt::Key_Escape)
        text = QString(QChar(27));
    else if (key == Qt::Key_Tab)
        text = "\t";
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &release);
}

QWidget *focused() { return QApplication::focusWidget(); }

void typeIntoFocus(const QString &text)
{
    for (const QChar c : text)
        typeText(focused(), QString(c));
    flushEvents();
}

void enterOnFocus()
{
    pressEnter(focused());
    flushEvents();
}

void typeCell(FlexGrid *grid, int row, int col, const QString &text)
{
    grid->setFocus();
    grid->setCurrentCell(row, col);
    grid->setTextMatrix(row, col, QString());
    typeText(grid, text.left(1));
    typeText(grid->editor(), text.mid(1));
    pressEnter(grid->editor());
}

bool chooseLine(QListWidget *list, const QString &line)
{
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
