#pragma once
// How a failing comparison shows Qt's texts: the texts themselves, quoted,
// not the bytes of the objects. Included into every test file by the build.
#include <QString>
#include <QStringList>

#include <ostream>

// Beside the types, where the printer looks for them.
QT_BEGIN_NAMESPACE

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            *os << ", ";
        PrintTo(list.at(i), os);
    }
    *os << ']';
}

QT_END_NAMESPACE
