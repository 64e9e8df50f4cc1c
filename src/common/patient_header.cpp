#include "common/patient_header.h"

namespace patient {

QString sexMarkerOfTitle(const QString &title)
{
    if (title == QLatin1String("Mr. ") || title == QLatin1String("Master") || title == QLatin1String("Md. "))
        return QStringLiteral("/M");
    if (title == QLatin1String("Mrs. ") || title == QLatin1String("Miss ") || title == QLatin1String("Baby "))
        return QStringLiteral("/F");
    return {};
}

QString unitOf(const QString &unitSex)
{
    const int slash = unitSex.indexOf(QLatin1Char('/'));
    return (slash >= 0 ? unitSex.left(slash) : unitSex).trimmed();
}

bool hasUnit(const QString &unitSex) { return !unitOf(unitSex).isEmpty(); }

QString withSexMarker(const QString &unitSex, const QString &marker)
{
    if (marker.isEmpty())
        return unitSex;
    return unitOf(unitSex) + marker;
}

QString withUnit(const QString &unitSex, const QString &unit)
{
    const int slash = unitSex.indexOf(QLatin1Char('/'));
    const QString marker = slash >= 0 ? unitSex.mid(slash).trimmed() : QString();
    return unit.trimmed() + marker;
}

} // namespace patient
