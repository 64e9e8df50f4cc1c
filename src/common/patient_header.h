#pragma once
// The title and age-unit rules of the patient header, shared by the bill and
// report screens. The age-unit box holds a unit followed by a sex marker,
// "Yrs./M"; a marker alone ("/F") before a unit is chosen.
#include <QString>
#include <QStringList>

namespace patient {

// "/M" for "Mr. ", "Master" and "Md. ", "/F" for "Mrs. ", "Miss " and
// "Baby " (compared exactly); empty for every other title.
QString sexMarkerOfTitle(const QString &title);

// The unit-and-sex text with its sex marker replaced by `marker`; the unit
// it holds stays. An empty marker changes nothing.
QString withSexMarker(const QString &unitSex, const QString &marker);

// The unit-and-sex text with `unit` (trimmed) in place of the unit it holds:
// a unit never stacks on a unit.
QString withUnit(const QString &unitSex, const QString &unit);

// The unit the text holds before its sex marker (blanks around cut).
QString unitOf(const QString &unitSex);

// True when the text holds a unit before its sex marker.
bool hasUnit(const QString &unitSex);

// The units a patient's age is billed in, in the order the unit lists show
// them: "Yrs.", "Months", "Day", "Hours".
QStringList ageUnits();

enum class AgeUnit { Years, Months, Days, Hours, Other };

// What an age unit, as written, counts in: no unit and "Yrs." ("Yrs",
// "Years") years, "Months", "Day" ("Days"), "Hours"; every other text Other.
AgeUnit ageUnitOf(const QString &unit);

// A unit list opened on the unit a unit-and-sex box holds: `entries`, and
// after them the box's unit when none of them is written alike or counts
// alike; `current` is the entry of the box's unit (one written alike first,
// else the first not blank that counts alike: "Days" opens on "Day").
struct UnitList {
    QStringList entries;
    int current = 0;
};
UnitList unitListFor(const QStringList &entries, const QString &unitSex);

} // namespace patient
