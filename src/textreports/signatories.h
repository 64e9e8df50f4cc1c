#pragma once
// The signatories of the report screens: the first from DOCTOR1, the second
// from DOCTOR2, four fields each.
#include <QString>

#include <initializer_list>

namespace textreports {

// Reads both signatory rows into the given values. A table without a row
// leaves its values; a Null field leaves its value when `nullKeepsValue`,
// else empties it. False with `error` set when a read failed.
bool readSignatories(std::initializer_list<QString *> first, std::initializer_list<QString *> second,
                     bool nullKeepsValue, QString *error);

} // namespace textreports
