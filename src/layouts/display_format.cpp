#include "layouts/display_format.h"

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
    for (const char *pattern : {"yyyy-MM-dd", "dd/MM/yyyy", "d/M/yyyy", "dd-MM-yyyy", "d-M-yyyy"}) {
        const QDate d = QDate::fromString(t.left(10), QString::fromLatin1(pattern));
        if (d.isValid())
            return d;
        const QDate d2 = QDate::fromString(t, QString::fromLatin1(pattern));
        if (d2.isValid())
            return d2;
    }
    return std::nullopt;
}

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
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
}

QString group(const QString &digits, bool indian)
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

QString numberPattern(double d, const QString &f)
{
    const int dot = f.indexOf('.');
    const QString intPat = dot < 0 ? f : f.left(dot);
    const QString fracPat = dot < 0 ? QString() : f.mid(dot + 1);
    int decimals = 0, minDecimals = 0;
    for (QChar c : fracPat) {
        if (c == '0') { ++decimals; minDecimals = decimals; }
        else if (c == '#') ++decimals;
    }
    const int minInt = intPat.count('0');
    bool grouping = intPat.contains(',');
    bool indian = false;
    if (grouping) {
        // "#,##,###": groups of two before the last three.
        const QStringList parts = intPat.split(',');
        indian = parts.size() >= 3 && parts[parts.size() - 2].size() == 2;
    }
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(std::fabs(d) * scale) / scale;   // half away from zero
    QString s = QString::number(rounded, 'f', decimals);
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
        whole = group(whole, indian);
    QString out = whole;
    if (dot >= 0 && (!frac.isEmpty() || minDecimals > 0))
        out += '.' + frac;
    else if (!frac.isEmpty())
        out += '.' + frac;
    if (d < 0 && rounded != 0)
        out.prepend('-');
    return out;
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
    return numberPattern(*n, f);
}

} // namespace rpt
