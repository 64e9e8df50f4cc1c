/*
 * Copies the handed-over test name and reads both signatory rows into the context's own fields.
 */
#include "results/report_context.h"

#include "data/process_values.h"

namespace results {

void ReportContext::takeTestName() { testName = pv().CUR_TEST_NAME; }

bool ReportContext::readSignatories(NullField nullField, QString *error)
{
    return ::readSignatories(&sig1, &sig2, nullField, error);
}

} // namespace results
