#pragma once
// Text rules shared by every area: trimming blanks as the screens' boxes and
// the stored columns expect (blanks only; other white space is kept).
#include <QString>

namespace txt {

// Without the blanks at its end.
inline QString trimRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// Without the blanks at its start.
inline QString trimLeft(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

// Without the blanks at both ends.
inline QString trimBlanks(const QString &s) { return txt::trimLeft(txt::trimRight(s)); }

// Without any white space (blanks, tabs, line ends) at its end; at both ends
// QString::trimmed() does the same.
inline QString trimSpaceRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

// Without any white space at its start.
inline QString trimSpaceLeft(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    return s.mid(i);
}

// An empty text as one blank, as the stored text columns hold it.
inline QString orBlank(const QString &s) { return s.isEmpty() ? QStringLiteral(" ") : s; }

} // namespace txt
