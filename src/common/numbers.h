#pragma once
// Number rules shared by every area: leading-number reading, round half to
// even into 16/32 bits, strict conversion of stored values, display formats.
// Header-only so that data/ can use it too.
#include <QString>
#include <QVariant>
#include <cmath>
#include <cstdint>
#include <optional>

namespace num {

// The number at the start of a text: blanks skipped, optional sign, digits
// with at most one decimal point; anything else ends it. "12ab" gives 12,
// "abc" gives 0.
inline double Val(const QString &s)
{
    int i = 0;
    const int n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    QString digits;
    if (i < n && (s[i] == '-' || s[i] == '+'))
        digits += s[i++];
    bool dot = false;
    bool any = false;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            any = true;
        } else if (c == '.' && !dot) {
            digits += c;
            dot = true;
        } else if (c == ' ') {
            continue;
        } else {
            break;
        }
    }
    if (!any)
        return 0;
    return digits.toDouble();
}

// Round to the nearest integer, a half to the even neighbour.
inline double roundHalfEven(double v) { return std::nearbyint(v); }

// A stored value read as a number: numbers, and texts that hold a number with
// or without surrounding blanks. Null, empty and other texts are failures.
inline std::optional<double> strictNumber(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    bool ok = false;
    double d = 0;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return std::nullopt;
        d = t.toDouble(&ok);
    } else {
        d = v.toDouble(&ok);
    }
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

inline std::optional<int16_t> toInt16(const QVariant &v)
{
    auto d = strictNumber(v);
    if (!d)
        return std::nullopt;
    const double r = roundHalfEven(*d);
    if (r < -32768 || r > 32767)
        return std::nullopt;
    return static_cast<int16_t>(r);
}

inline std::optional<int32_t> toInt32(const QVariant &v)
{
    auto d = strictNumber(v);
    if (!d)
        return std::nullopt;
    const double r = roundHalfEven(*d);
    if (r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return static_cast<int32_t>(r);
}

inline std::optional<float> toSingle(const QVariant &v)
{
    auto d = strictNumber(v);
    if (!d)
        return std::nullopt;
    return static_cast<float>(*d);
}

// "######.00": plain number with two decimals.
inline QString fixed2(double v) { return QString::number(v, 'f', 2); }

// "#,##,###.00": Indian grouping with two decimals.
inline QString indian2(double v)
{
    const bool neg = v < 0;
    QString s = QString::number(std::fabs(v), 'f', 2);
    const int dot = s.indexOf('.');
    QString whole = s.left(dot);
    const QString frac = s.mid(dot);
    QString out;
    if (whole.size() > 3) {
        out = whole.right(3);
        whole.chop(3);
        while (whole.size() > 2) {
            out = whole.right(2) + ',' + out;
            whole.chop(2);
        }
        out = whole + ',' + out;
    } else {
        out = whole;
    }
    return (neg ? "-" : "") + out + frac;
}

// "#,##0.00": western grouping with two decimals.
inline QString grouped2(double v)
{
    const bool neg = v < 0;
    QString s = QString::number(std::fabs(v), 'f', 2);
    const int dot = s.indexOf('.');
    QString whole = s.left(dot);
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, ',');
    return (neg ? "-" : "") + whole + s.mid(dot);
}

} // namespace num
