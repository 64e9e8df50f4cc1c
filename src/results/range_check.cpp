#include "results/range_check.h"

#include "common/numbers.h"

#include <QRegularExpression>

namespace results {

namespace {

bool isLimitChar(QChar c) { return (c.isDigit() && c.unicode() < 128) || c == '.'; }

// The number of a collected limit text; 0 when it forms none.
double limit(const QString &collected)
{
    bool ok = false;
    const double d = collected.toDouble(&ok);
    return ok ? d : 0.0;
}

struct Bounds {
    bool readable = false;
    double low = 0;
    bool hasHigh = false;
    double high = 0;
};

// One range "a-b", "b", "> a", "a-" from position `from` up to the first
// `stop` character (or the end); `*end` receives the stop's position.
Bounds readRange(const QString &text, int from, QChar stop, int *end)
{
    QString low, high;
    bool dash = false, greater = false;
    int i = from;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == stop)
            break;
        if (c == '-' && !dash) {
            dash = true;
            continue;
        }
        if (c == '>' && !dash && low.isEmpty())
            greater = true;
        if (isLimitChar(c))
            (dash ? high : low) += c;
    }
    *end = i;
    Bounds b;
    if (dash) {
        b.readable = !low.isEmpty() || !high.isEmpty();
        b.low = limit(low);
        b.hasHigh = !high.isEmpty();
        b.high = limit(high);
    } else if (!low.isEmpty()) {
        b.readable = true;
        if (greater) {
            b.low = limit(low);
        } else {
            b.hasHigh = true;
            b.high = limit(low);
        }
    }
    return b;
}

// The range that applies to the patient; unreadable when it holds no digits.
Bounds applicableRange(const QString &range, bool female)
{
    int mPos = 0;
    Bounds b = readRange(range, 0, QLatin1Char('M'), &mPos);
    if (female && mPos < range.size()) {
        int fPos = 0;
        b = readRange(range, mPos + 1, QLatin1Char('F'), &fPos);
    }
    return b;
}

// "<n", "<=n", ">n", ">=n" with blanks anywhere between: the sign and n.
struct Bounded {
    bool below = false;    // "<": the value lies below the limit
    bool orEqual = false;  // "<=", ">=": or at it
    double limit = 0;
};

std::optional<Bounded> boundedValue(const QString &value)
{
    QString t = value.trimmed();
    if (t.isEmpty() || (t[0] != QLatin1Char('<') && t[0] != QLatin1Char('>')))
        return std::nullopt;
    Bounded b;
    b.below = t[0] == QLatin1Char('<');
    t = t.mid(1).trimmed();
    if (t.startsWith(QLatin1Char('='))) {
        b.orEqual = true;
        t = t.mid(1).trimmed();
    }
    const auto n = num::wholeResultNumber(t);
    if (!n)
        return std::nullopt;
    b.limit = *n;
    return b;
}

// A result written as a range of counts ("2-3", "0 - 1"): its two ends, the
// lower first.
std::optional<std::pair<double, double>> rangeValue(const QString &value)
{
    static const QRegularExpression form(QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]+)?)\\s*-\\s*([0-9]+(?:\\.[0-9]+)?)\\s*$"));
    const QRegularExpressionMatch m = form.match(value);
    if (!m.hasMatch())
        return std::nullopt;
    const double a = m.captured(1).toDouble();
    const double b = m.captured(2).toDouble();
    return std::make_pair(std::min(a, b), std::max(a, b));
}

} // namespace

bool femaleFromSexBox(const QString &unitSex) { return unitSex.trimmed().contains(QLatin1Char('F')); }

std::optional<bool> outsideRange(const QString &value, const QString &range, bool female)
{
    const auto v = num::wholeResultNumber(value);
    if (!v)
        return std::nullopt;
    const Bounds b = applicableRange(range, female);
    if (!b.readable)
        return std::nullopt;
    return *v < b.low || (b.hasHigh && *v > b.high);
}

bool rangeHoldsNumber(const QString &range)
{
    for (const QChar c : range)
        if (c.isDigit() && c.unicode() < 128)
            return true;
    return false;
}

QString resultRefusal(const QString &typed, bool holdsNumber)
{
    if (!holdsNumber)
        return {};   // a line of words stores what was typed
    const QString shown = typed.trimmed();
    switch (num::resultNumberFault(typed)) {
    case num::NumberFault::None:
        return {};
    case num::NumberFault::Comma:
        return QStringLiteral("\"%1\" IS NOT A NUMBER: A COMMA ONLY GROUPS DIGITS (7,500 OR 1,25,000). "
                              "TYPE DECIMALS WITH A POINT (4.9)")
            .arg(shown);
    case num::NumberFault::Points:
        return QStringLiteral("\"%1\" IS NOT A NUMBER: A NUMBER HAS ONE DECIMAL POINT (4.5)").arg(shown);
    case num::NumberFault::Notation:
        break;
    }
    return QStringLiteral("\"%1\" IS NOT A NUMBER: TYPE IT IN DIGITS WITH ONE DECIMAL POINT AT MOST (40 OR 4.5)")
        .arg(shown);
}

bool rangeBySex(const QString &range)
{
    const Bounds m = applicableRange(range, false);
    const Bounds f = applicableRange(range, true);
    return m.readable != f.readable || m.low != f.low || m.hasHigh != f.hasHigh || m.high != f.high;
}

ResultCheck checkResult(const QString &value, const QString &range, bool female)
{
    ResultCheck c;
    if (value.trimmed().isEmpty())
        return c;
    c.refusal = resultRefusal(value, rangeHoldsNumber(range));
    if (!c.refusal.isEmpty()) {
        c.marked = c.unchecked = true;   // a stored value of that kind is never shown as normal
        return c;
    }
    const Bounds b = applicableRange(range, female);
    if (!b.readable)
        return c;
    if (const auto outside = outsideRange(value, range, female)) {
        c.marked = *outside;
        return c;
    }
    // A range of counts is inside only when both its ends are.
    if (const auto r = rangeValue(value)) {
        c.marked = r->first < b.low || (b.hasHigh && r->second > b.high);
        return c;
    }
    // Lab values are never below 0: "<n" stands for 0 up to n, ">n" for
    // everything above n.
    if (const auto v = boundedValue(value)) {
        const bool allOutside = v->below ? (v->orEqual ? v->limit < b.low : v->limit <= b.low)
                                         : (b.hasHigh && (v->orEqual ? v->limit > b.high : v->limit >= b.high));
        const bool allInside = v->below ? (b.low <= 0 && (!b.hasHigh || v->limit <= b.high))
                                        : (!b.hasHigh && v->limit >= b.low);
        if (allOutside || allInside) {
            c.marked = allOutside;
            return c;
        }
    }
    c.marked = true;
    c.unchecked = true;
    return c;
}

QString groupedResultText(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty() || t.size() > 8)
        return typed;
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return typed;
    const qint64 v = t.toLongLong();
    if (v < 1000 || v > 99999999)
        return typed;
    QString digits = QString::number(v);
    QString out = digits.right(3);
    QString rest = digits.left(digits.size() - 3);
    while (rest.size() > 2) {
        out = rest.right(2) + ',' + out;
        rest.chop(2);
    }
    return rest + ',' + out;
}

QString printedRange(const QString &range, bool female)
{
    static const QRegularExpression bySex(
        QStringLiteral("^\\s*([0-9.][0-9.\\s-]*?)\\s*M\\s*([0-9.][0-9.\\s-]*?)\\s*F\\s*$"));
    const QRegularExpressionMatch m = bySex.match(range);
    if (!m.hasMatch())
        return range;
    return m.captured(female ? 2 : 1);
}

} // namespace results
