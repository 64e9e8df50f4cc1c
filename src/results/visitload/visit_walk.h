#pragma once
// The walk over a visit's bill lines: one block of result-grid rows per
// billed test, from the catalogue, with the saved results put back.
#include "results/visitload/visit_reader.h"

namespace visitload::detail {

// Builds visit.rows, visit.printChoices, the note lines and boxes and
// visit.curTestName (starting from `curTestName`) from the lines, which must
// not be empty. Single tests read " Single" when `daysCopy` (the reference
// number's load); their end-of-test marker rows are written then.
void walkLines(Reader &reader, const std::vector<BillLine> &lines, bool daysCopy, const QString &curTestName,
               Visit &visit);

} // namespace visitload::detail
