#pragma once
// Damage done to a database file on disk, as a failing disk or a cut write
// leaves it.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

enum class Damage { Truncated, HeaderOverwritten, UserTablePageOverwritten, EveryPageAfterTheFirst };

// `userRootPage` is the first page of USM (pages of 4096 bytes).
inline void damage(const QString &path, Damage how, int userRootPage)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    const int page = 4096;
    const QByteArray junk(page, '\x5a');
    switch (how) {
    case Damage::Truncated:
        ASSERT_TRUE(f.resize(size / 2));
        break;
    case Damage::HeaderOverwritten:
        f.seek(0);
        f.write(junk.left(100));
        break;
    case Damage::UserTablePageOverwritten:
        f.seek(qint64(userRootPage - 1) * page);
        f.write(junk);
        break;
    case Damage::EveryPageAfterTheFirst:
        for (qint64 at = page; at < size; at += page) {
            f.seek(at);
            f.write(junk);
        }
        break;
    }
}
