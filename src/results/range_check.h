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

// The range a report prints for the patient: a range written for both sexes
// ("13-17M12-15F", "13.0 - 17.0 M 12.0 - 15.5 F") gives the limits before
// the "M", or for a female patient those between the "M" and the "F";
// every other text prints as it is.
QString printedRange(const QString &range, bool female);

// What the range check makes of a result value.
struct ResultCheck {
    // Not empty: the value is refused with this message (on a line whose
    // range holds a number, a text that is no number as written: "4,9",
    // "4..5", "4e1"); the cell keeps what it held.
    QString refusal;
    // The out-of-range mark: the value lies outside the range, or it holds no
    // number that can be checked against a readable range ("12a", "NIL", or
    // "<5" against 2-10), which is left to the operator marked.
    bool marked = false;
    // Set when the mark stands for a value that could not be checked.
    bool unchecked = false;
};

// The typed value `value` against the range text `range`:
//   empty value                   no mark
//   "4,9", "4..5", "4e1"          refused (resultRefusal) when the range
//                                 holds a number
//   a number ("7,500" too)        marked when outside (outsideRange)
//   "<n", ">n" ("<= n", "> n")    checked by the number and its sign: marked
//                                 when every value it stands for lies outside,
//                                 unmarked when every one lies inside, else
//                                 marked as unchecked
//   "a-b" ("2-3", "0 - 1")        a range of counts: marked unless both ends
//                                 lie inside
//   any other text                marked as unchecked when the range reads
// A range without digits ("Negative", "") checks nothing and marks nothing.
ResultCheck checkResult(const QString &value, const QString &range, bool female);

// The refusal message for a typed result, empty when it is taken. A line
// that holds a number (`holdsNumber`: its range holds one, or a calculation
// reads or fills it) takes a number written in digits with one point at most and
// digit-group commas ("12.5", "-3", "7,500"), or words ("NIL", "POSITIVE",
// "+++", "1:320", "<0.5", ">1000"); it refuses a comma that does not group
// digits ("4,9", "1:80,1:160"), a second decimal point ("4..5") and a number
// in another notation ("4e1", "1E3", "0x10", "inf"). A line of words takes
// every text as typed ("Few cells seen, 1,2 per hpf").
QString resultRefusal(const QString &typed, bool holdsNumber);

// The range reads otherwise for a female patient than for a male one
// ("13-17M12-15F").
bool rangeBySex(const QString &range);

// The reference range holds a digit: its line holds a number.
bool rangeHoldsNumber(const QString &range);

// The text a typed result is written as: a plain whole number from 1000 to
// 99999999 is grouped in lakhs and crores ("12345" 12,345, "250000"
// 2,50,000, "12345678" 1,23,45,678); every other text stays as typed.
QString groupedResultText(const QString &typed);

} // namespace results
