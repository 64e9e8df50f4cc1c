/*
 * Turns a cell value into display text according to a format pattern. A null or invalid value
 * gives empty text. An empty or "General" format prints doubles in their shortest form and
 * anything else through QVariant::toString. A pattern with any d, m or y letter, in either case,
 * is a date pattern. Any other pattern goes to num::formatNumber as a number format. A value that
 * cannot be read as the pattern's kind prints as its plain text.
 */
#include "layouts/display_format.h"

#include "common/numbers.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <optional>

namespace rpt {
namespace {

std::optional<double> asNumber(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return v.toDouble();
    default: break;
    }
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Text that parses to infinity or NaN is refused, so it prints as written rather than as a
    // formatted number.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<QDate> asDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Day-first patterns come first, so a slash date is read day-first and is never tried
    // month-first.
    for (const char *pattern : {"yyyy-MM-dd", "dd/MM/yyyy", "d/M/yyyy", "dd-MM-yyyy", "d-M-yyyy"}) {
        // The first ten characters are tried first, so a date followed by a time still matches;
        // the whole text is tried next.
        const QDate d = QDate::fromString(t.left(10), QString::fromLatin1(pattern));
        if (d.isValid())
            return d;
        const QDate d2 = QDate::fromString(t, QString::fromLatin1(pattern));
        if (d2.isValid())
            return d2;
    }
    return std::nullopt;
}

// A single d, m or y anywhere makes this a date pattern; number patterns such as "#,##0.00"
// contain none of these letters.
bool isDatePattern(const QString &f)
{
    for (QChar c : f) {
        const QChar l = c.toLower();
        if (l == 'd' || l == 'm' || l == 'y')
            return true;
    }
    return false;
}

// VB date letters are case-insensitive; Qt's month is "M".
QString qtDatePattern(const QString &f)
{
    QString out;
    // D and Y are lowered and m is raised to Qt's month letter, so "DD-MMM-YYYY" becomes
    // "dd-MMM-yyyy". Other letters are quoted so that Qt prints them literally.
    for (QChar c : f) {
        const QChar l = c.toLower();
        if (l == 'd' || l == 'y')
            out += l;
        else if (l == 'm')
            out += QChar('M');
        else if (c.isLetter())
            out += QStringLiteral("'") + c + QStringLiteral("'");
        else
            out += c;
    }
    return out;
}

QString generalNumber(double d)
{
    // Whole values below 1e15 print as integers with no exponent (1234567.0 gives "1234567"); the
    // bound keeps the qint64 cast in range.
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as "0.3".
    return QString::number(d, 'g', 15);
}

} // namespace

QString formatValue(const QVariant &value, const QString &format)
{
    if (value.isNull() || !value.isValid())
        return {};
    const QString f = format.trimmed();
    if (f.isEmpty() || f.compare("General", Qt::CaseInsensitive) == 0) {
        switch (value.typeId()) {
        case QMetaType::Double: case QMetaType::Float:
            return generalNumber(value.toDouble());
        default:
            return value.toString();
        }
    }
    if (isDatePattern(f)) {
        const auto d = asDate(value);
        if (!d)
            return value.toString();
        return d->toString(qtDatePattern(f));
    }
    const auto n = asNumber(value);
    if (!n)
        return value.toString();
    return num::formatNumber(*n, f);
}

} // namespace rpt
