/*
 * Splits the age-unit box's text into the unit before the first '/' and the sex marker from it on,
 * rebuilds it with either part replaced, and chooses where a unit list opens: on an entry written
 * alike, else on one that counts alike through ageUnitOf, else on the box's unit appended.
 */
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
    // "Yrs./M" gives "Yrs."; "/F" gives an empty unit.
    return (slash >= 0 ? unitSex.left(slash) : unitSex).trimmed();
}

bool hasUnit(const QString &unitSex) { return !unitOf(unitSex).isEmpty(); }

QString withSexMarker(const QString &unitSex, const QString &marker)
{
    if (marker.isEmpty())
        return unitSex;
    // The unit is kept trimmed: "Yrs. /F" with "/M" gives "Yrs./M".
    return unitOf(unitSex) + marker;
}

QString withUnit(const QString &unitSex, const QString &unit)
{
    const int slash = unitSex.indexOf(QLatin1Char('/'));
    // The marker runs from the first '/' to the end: "Day/F" with " Months " gives "Months/F"; a
    // text without '/' gives the unit alone.
    const QString marker = slash >= 0 ? unitSex.mid(slash).trimmed() : QString();
    return unit.trimmed() + marker;
}

QStringList ageUnits()
{
    return {QStringLiteral("Yrs."), QStringLiteral("Months"), QStringLiteral("Day"), QStringLiteral("Hours")};
}

AgeUnit ageUnitOf(const QString &unit)
{
    const QString u = unit.trimmed().toLower();
    if (u.isEmpty() || u.startsWith(QLatin1Char('y')))
        return AgeUnit::Years;
    if (u.contains(QLatin1String("month")))
        return AgeUnit::Months;
    if (u.contains(QLatin1String("day")))
        return AgeUnit::Days;
    if (u.contains(QLatin1String("hour")))
        return AgeUnit::Hours;
    return AgeUnit::Other;
}

UnitList unitListFor(const QStringList &entries, const QString &unitSex)
{
    UnitList l{entries, -1};
    const QString unit = unitOf(unitSex);
    for (int i = 0; i < entries.size() && l.current < 0; ++i)
        if (entries[i].trimmed() == unit)
            l.current = i;
    // "Days/F" over the four ageUnits opens on "Day" (2); "Weeks" counts as Other, skips this pass
    // and is appended at 4.
    const AgeUnit kind = ageUnitOf(unit);
    for (int i = 0; i < entries.size() && l.current < 0 && kind != AgeUnit::Other; ++i)
        if (!entries[i].trimmed().isEmpty() && ageUnitOf(entries[i]) == kind)
            l.current = i;
    if (l.current < 0) {
        l.entries << unit;
        l.current = int(l.entries.size()) - 1;
    }
    return l;
}

} // namespace patient
