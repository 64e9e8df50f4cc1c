#pragma once
// Reading a result line's reference range and deciding whether its value lies
// outside; the digit grouping of typed results. Plain functions over texts.
#include <QString>
#include <optional>

namespace results {

// The patient is female: the age-unit-and-sex text ("Yrs./F"), blanks around
// it aside, holds a capital "F".
bool femaleFromSexBox(const QString &unitSex);

// Whether `value` lies outside the reference range text `range`:
//   "a-b"            a to b (limits included)
//   "b", "Upto b"    0 to b
//   "> a"            a lower bound only
//   "a-"             a lower bound only
//   "a-b M c-d F"    a to b, or c to d for a female patient
// Only digits, ".", "-", the capital "M" and "F" and a leading ">" mean
// anything; the digits of a limit are joined wherever they stand.
// Nothing (no mark either way) when the value is not a number as a whole
// (empty, "NIL", "12 mg") or the range that applies holds no digits.
std::optional<bool> outsideRange(const QString &value, const QString &range, bool female);

// The text a typed result is written as: a plain whole number from 1000 to
// 99999999 is grouped in lakhs and crores ("12345" 12,345, "250000"
// 2,50,000, "12345678" 1,23,45,678); every other text stays as typed.
QString groupedResultText(const QString &typed);

} // namespace results
