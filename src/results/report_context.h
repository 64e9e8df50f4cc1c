#pragma once
// What every report screen (result entry, descriptive, histopathology and
// blood report) takes as it opens and works from until it closes: the test
// handed over at that moment and the signatories its opening read. Another
// screen open beside it may write the process-wide values again; these stay
// the screen's own.
#include "settings/signatories.h"

#include <QString>
#include <array>

namespace results {

struct ReportContext {
    QString testName;     // CUR_TEST_NAME as handed over
    SignatoryBlock sig1;  // DOCTOR1 FIELD1 to FIELD4
    SignatoryBlock sig2;  // DOCTOR2 FIELD1 to FIELD4

    // CUR_TEST_NAME as handed over now.
    void takeTestName();
    // Both signatory rows, a Null field read by `nullField`. False with
    // `error` when a read failed.
    bool readSignatories(NullField nullField, QString *error);
};

// The result screen's context: besides the test and the signatories, the
// print choice it showed last and the visit's note lines, which its print
// and save take.
struct ResultScreenContext : ReportContext {
    bool preview = false;            // PRINT PREVIEW (true) or PRINT chose the print choice shown
    std::array<QString, 10> notes;   // the visit's note lines: DNOTE_PER and the page's comments
};

} // namespace results
