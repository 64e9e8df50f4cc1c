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

static QString unitOf(const QString &unitSex)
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
    if (hasUnit(unitSex))
        return unitSex;
    return unit.trimmed() + unitSex.trimmed();
}

} // namespace patient
