#pragma once
// Checks that texts appear one after another in a printed page's text.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// Each of `parts` after the one before in `text`; stops at the first missing.
inline void expectInOrder(const QString &text, const QStringList &parts)
{
    int at = 0;
    for (const QString &p : parts) {
        const int i = text.indexOf(p, at);
        ASSERT_GE(i, 0) << "missing or out of order: " << p.toStdString() << "\n" << text.toStdString();
        at = i + p.size();
    }
}

// The same, reporting every missing part; a missing one moves nothing on.
inline void expectEachInOrder(const QString &text, const QStringList &expected)
{
    int at = 0;
    for (const QString &e : expected) {
        const int found = text.indexOf(e, at);
        EXPECT_GE(found, 0) << e.toStdString() << "\nin: " << text.toStdString();
        if (found >= 0)
            at = found + e.size();
    }
}
