#pragma once
// Number rules shared by every area: leading-number reading, round half to
// even into 16/32 bits, strict conversion of stored values, display formats.
// Header-only so that data/ can use it too.
#include <QString>
#include <QStringList>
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

// An amount of money with no digit past the paisa (95.50, not 95.555).
inline bool wholePaise(double v)
{
    const double p = v * 100.0;
    return std::fabs(p - std::nearbyint(p)) <= 1e-6 + std::fabs(p) * 4e-16;
}

// What is said of an amount typed finer than a paisa.
inline QString paiseProblem(const QString &text)
{
    return QStringLiteral("\"%1\": AN AMOUNT HAS AT MOST TWO DECIMALS (PAISE)").arg(text.trimmed());
}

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

namespace detail {

// Digits grouped by thousands, or Indian style (two-digit groups before the
// last three).
inline QString groupDigits(const QString &digits, bool indian)
{
    if (digits.size() <= 3)
        return digits;
    QString rest = digits.left(digits.size() - 3);
    QString out = digits.right(3);
    const int step = indian ? 2 : 3;
    while (rest.size() > step) {
        out = rest.right(step) + ',' + out;
        rest.chop(step);
    }
    return rest + ',' + out;
}

} // namespace detail

// A number in a display pattern: "0", "0.00", "######.00", "#,##0.00",
// "#,##,###.00" ... '0' is a digit always shown, '#' one shown when needed,
// ',' groups the whole part (Indian style when the groups before the last
// three are of two). Halves round away from zero; "-" only when the shown
// value is not zero.
inline QString formatNumber(double d, const QString &pattern)
{
    const int dot = pattern.indexOf('.');
    const QString intPat = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPat = dot < 0 ? QString() : pattern.mid(dot + 1);
    int decimals = 0, minDecimals = 0;
    for (QChar c : fracPat) {
        if (c == '0') {
            ++decimals;
            minDecimals = decimals;
        } else if (c == '#') {
            ++decimals;
        }
    }
    const int minInt = intPat.count('0');
    const bool grouping = intPat.contains(',');
    bool indian = false;
    if (grouping) {
        const QStringList parts = intPat.split(',');
        indian = parts.size() >= 3 && parts[parts.size() - 2].size() == 2;
    }
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(std::fabs(d) * scale) / scale;
    const QString s = QString::number(rounded, 'f', decimals);
    QString whole = s, frac;
    if (decimals > 0) {
        whole = s.left(s.indexOf('.'));
        frac = s.mid(s.indexOf('.') + 1);
        while (frac.size() > minDecimals && frac.endsWith('0'))
            frac.chop(1);
    }
    if (whole == "0" && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend('0');
    if (grouping)
        whole = detail::groupDigits(whole, indian);
    QString out = whole;
    if (!frac.isEmpty() || (dot >= 0 && minDecimals > 0))
        out += '.' + frac;
    if (d < 0 && rounded != 0)
        out.prepend('-');
    return out;
}

// "#,##,###.00": Indian grouping with two decimals.
inline QString indian2(double v) { return formatNumber(v, QStringLiteral("#,##,###.00")); }

// "#,##0.00": western grouping with two decimals.
inline QString grouped2(double v) { return formatNumber(v, QStringLiteral("#,##0.00")); }

// A number typed into a box, checked against the range of the column it is
// stored in. Every number box reads through this: what is no number, is not
// finite, is out of the column's range, or has decimals where the column
// holds whole numbers is refused with `message` set to say why.
struct BoxRange {
    double min;
    double max;
    bool whole;   // the column holds whole numbers
};

// The ranges of the column types the boxes write.
inline constexpr BoxRange INT16_BOX{-32768, 32767, true};
inline constexpr BoxRange INT32_BOX{-2147483648.0, 2147483647.0, true};
inline constexpr BoxRange COUNT_BOX{0, 2147483647.0, true};         // codes, numbers, quantities
inline constexpr BoxRange MONEY_BOX{0, 999999999999.0, false};       // amounts, 12 whole digits
inline constexpr BoxRange PERCENT_BOX{0, 100, false};
inline constexpr BoxRange SINGLE_BOX{-3.4028234663852886e38, 3.4028234663852886e38, false};

// `blankValue`: what an empty box reads as; without it an empty box is refused.
inline std::optional<double> boxNumber(const QString &text, const BoxRange &range,
                                       QString *message = nullptr,
                                       std::optional<double> blankValue = 0.0)
{
    auto fail = [&](const QString &why) -> std::optional<double> {
        if (message)
            *message = why;
        return std::nullopt;
    };
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        if (blankValue)
            return blankValue;
        return fail(QStringLiteral("PLEASE ENTER A NUMBER"));
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return fail(QStringLiteral("\"%1\" IS NOT A NUMBER").arg(t));
    if (range.whole && d != std::floor(d))
        return fail(QStringLiteral("\"%1\" SHOULD BE A WHOLE NUMBER").arg(t));
    if (d < range.min || d > range.max) {
        return fail(QStringLiteral("\"%1\" IS OUT OF RANGE (%2 TO %3)")
                        .arg(t, QString::number(range.min, 'f', 0),
                             QString::number(range.max, 'f', 0)));
    }
    if (message)
        message->clear();
    return d;
}

// A box read by its leading number (letters after it, or no number at all,
// read as the rule of that box says): the number found is checked against
// the column's range all the same. Empty when in range, else the message.
inline QString leadingNumberProblem(const QString &text, const BoxRange &range)
{
    const double d = Val(text);
    if (!std::isfinite(d) || d < range.min || d > range.max) {
        return QStringLiteral("\"%1\" IS OUT OF RANGE (%2 TO %3)")
            .arg(text.trimmed(), QString::number(range.min, 'f', 0), QString::number(range.max, 'f', 0));
    }
    return {};
}

// ---- result values (the result grids)
// A comma in a typed number is a digit-group separator only where it groups
// digits as a grouping does: the last group three digits, the groups before it
// all of three ("1,500,000") or all of two ("1,25,000"), the first group one to
// three digits not starting with 0, and no comma after the decimal point.
// "7,500" and "1,25,000" are grouped numbers; "4,9", "1,40" and "0,9" are not.
namespace detail {

inline bool asciiDigit(QChar c) { return c.isDigit() && c.unicode() < 128; }

// `whole`: the digits and commas before the decimal point.
inline bool groupsDigits(const QString &whole)
{
    const QStringList groups = whole.split(QLatin1Char(','));
    if (groups.size() < 2)
        return true;
    const QString &head = groups.first();
    if (head.isEmpty() || head.size() > 3 || head.startsWith(QLatin1Char('0')))
        return false;
    if (groups.last().size() != 3)
        return false;
    const int n = groups.size();
    if (n == 2)
        return true;
    const int middle = groups[1].size();
    if (middle != 2 && middle != 3)
        return false;
    for (int i = 1; i < n - 1; ++i)
        if (groups[i].size() != middle)
            return false;
    return middle == 3 || head.size() <= 2;
}

} // namespace detail

// Whether every comma of the text that stands inside a number (a digit on
// both sides) groups digits. Commas between words ("Few cells, no casts")
// are text and are not looked at.
inline bool commasGroupDigits(const QString &s)
{
    const int n = s.size();
    int i = 0;
    while (i < n) {
        if (!detail::asciiDigit(s[i])) {
            ++i;
            continue;
        }
        // A run of digits, commas and points that starts with a digit.
        int j = i;
        while (j < n && (detail::asciiDigit(s[j]) || s[j] == QLatin1Char(',') || s[j] == QLatin1Char('.')))
            ++j;
        QString run = s.mid(i, j - i);
        while (!run.isEmpty() && !detail::asciiDigit(run.back()))
            run.chop(1);
        if (run.contains(QLatin1Char(','))) {
            const int dot = run.indexOf(QLatin1Char('.'));
            const QString whole = dot < 0 ? run : run.left(dot);
            const QString rest = dot < 0 ? QString() : run.mid(dot);
            if (rest.contains(QLatin1Char(',')) || !detail::groupsDigits(whole))
                return false;
        }
        i = j;
    }
    return true;
}

// The number at the start of a result text: blanks, tabs and line feeds
// skipped, an optional sign, digits with digit-group commas ("7,500",
// "1,50,000") and at most one decimal point, an optional exponent; the first
// other character ends it ("12.5 mg/dl" gives 12.5). A comma that does not
// group digits ends the number ("4,9" gives 4). No leading number: none.
inline std::optional<double> leadingResultNumber(const QString &s)
{
    int i = 0;
    const int n = s.size();
    auto isBlank = [](QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    auto isDigit = detail::asciiDigit;
    while (i < n && isBlank(s[i]))
        ++i;
    QString t;
    if (i < n && (s[i] == '-' || s[i] == '+'))
        t += s[i++];
    // The whole part with its commas, taken only when they group digits.
    int w = i;
    while (w < n && (isDigit(s[w]) || (s[w] == ',' && w > i && w + 1 < n && isDigit(s[w + 1]))))
        ++w;
    QString whole = s.mid(i, w - i);
    if (whole.contains(QLatin1Char(',')) && !detail::groupsDigits(whole)) {
        whole = whole.left(whole.indexOf(QLatin1Char(',')));
        w = i + whole.size();
    }
    bool any = !whole.isEmpty();
    t += QString(whole).remove(QLatin1Char(','));
    i = w;
    if (i < n && s[i] == '.') {
        t += QLatin1Char('.');
        ++i;
        while (i < n && isDigit(s[i])) {
            t += s[i++];
            any = true;
        }
    }
    if (!any)
        return std::nullopt;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        int j = i + 1;
        QString e = QStringLiteral("e");
        if (j < n && (s[j] == '-' || s[j] == '+'))
            e += s[j++];
        int digits = 0;
        while (j < n && isDigit(s[j])) {
            e += s[j++];
            ++digits;
        }
        if (digits > 0)
            t += e;
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// The same as a value: 0 without a leading number.
inline double resultNumber(const QString &s) { return leadingResultNumber(s).value_or(0.0); }

// A result text that is a number as a whole: blanks around, a sign, one
// decimal point and digit-group commas allowed ("1,50,000"); anything else
// ("NIL", "12 mg", "4,9", "4e1", "") is none.
inline std::optional<double> wholeResultNumber(const QString &s)
{
    const QString t = s.trimmed();
    if (t.isEmpty() || !commasGroupDigits(t))
        return std::nullopt;
    QString plain;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == ',') {
            const bool between = i > 0 && t[i - 1].isDigit() && i + 1 < t.size() && t[i + 1].isDigit();
            if (!between)
                return std::nullopt;
            continue;
        }
        plain += c;
    }
    // Digits with one point at most, after a sign: no exponent ("4e1").
    int digits = 0, points = 0;
    for (int i = 0; i < plain.size(); ++i) {
        const QChar c = plain[i];
        if (detail::asciiDigit(c))
            ++digits;
        else if (c == QLatin1Char('.'))
            ++points;
        else if (i > 0 || (c != QLatin1Char('+') && c != QLatin1Char('-')))
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    bool ok = false;
    const double d = plain.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// Why a result text is no number on a line that holds one; None when it is
// a number ("12.5", "-3", "7,500", "1.020") or words ("NIL", "+++", "1:320",
// "<0.5", "12 mg"). The number a text starts with (after blanks, a "<",
// ">", "<=" or ">=" and a sign) is written in digits with one point at most;
// a comma inside a number only groups digits (commasGroupDigits).
enum class NumberFault {
    None,
    Comma,      // "4,9", "1:80,1:160"
    Points,     // "4..5", "4.9.1"
    Notation,   // "4e1", "1E3", "4e-1", "0x10", "inf", "nan"
};

inline NumberFault resultNumberFault(const QString &s)
{
    const QString t = s.trimmed();
    if (!commasGroupDigits(t))
        return NumberFault::Comma;
    int i = 0;
    const int n = t.size();
    auto blanks = [&] {
        while (i < n && t[i].isSpace())
            ++i;
    };
    if (i < n && (t[i] == QLatin1Char('<') || t[i] == QLatin1Char('>'))) {
        ++i;
        if (i < n && t[i] == QLatin1Char('='))
            ++i;
        blanks();
    }
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    const QString rest = t.mid(i).toLower();
    for (const char *word : {"inf", "infinity", "nan"})
        if (rest == QLatin1String(word))
            return NumberFault::Notation;
    const int start = i;
    int points = 0, digits = 0;
    while (i < n && (detail::asciiDigit(t[i]) || t[i] == QLatin1Char('.') || t[i] == QLatin1Char(','))) {
        if (t[i] == QLatin1Char('.'))
            ++points;
        else if (t[i] != QLatin1Char(','))
            ++digits;
        ++i;
    }
    if (digits == 0)
        return NumberFault::None;   // words
    if (points > 1)
        return NumberFault::Points;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (t[j] == QLatin1Char('-') || t[j] == QLatin1Char('+')))
            ++j;
        if (j < n && detail::asciiDigit(t[j]))
            return NumberFault::Notation;
    }
    if (i - start == 1 && t[start] == QLatin1Char('0') && i + 1 < n
        && (t[i] == QLatin1Char('x') || t[i] == QLatin1Char('X'))
        && (detail::asciiDigit(t[i + 1]) || QStringLiteral("abcdefABCDEF").contains(t[i + 1])))
        return NumberFault::Notation;
    return NumberFault::None;
}

} // namespace num
