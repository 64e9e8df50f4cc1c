#pragma once
// NTOWORD: an amount in words, Indian grouping (Crore, lakh, Thousand,
// Hundred), the words for 0 to 99 taken from the table NUM of the data
// database. Without "Rupees " and " Only.".
#include <QString>
#include <QtGlobal>

namespace billing {

// 1250 -> "One Thousand Two Hundred Fifty"; 0 -> "Zero";
// 10.50 -> "Ten and Fifty Paise"; negative amounts start with "Minus ".
QString NTOWORD(double amount);
// The same; a read of NUM held up by another counter (its wait ran out or
// was cancelled) gives no words and its error in `heldUp`. Any other
// failure of the read falls back to the installation's words.
QString NTOWORD(double amount, QString *heldUp);

} // namespace billing
