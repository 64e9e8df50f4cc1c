#pragma once
// The title and age-unit rules of the patient header, shared by the bill and
// report screens. The age-unit box holds a unit followed by a sex marker,
// "Yrs./M"; a marker alone ("/F") before a unit is chosen.
#include <QString>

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

} // namespace patient
