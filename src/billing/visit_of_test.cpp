/*
 * Builds one static SQL condition on first call and returns it by reference.
 */
#include "billing/visit_of_test.h"

namespace billing {

const QString &visitOfTestWhere()
{
    // Newest bill on or before the bound day wins.
    static const QString sql = QStringLiteral("WHERE CAST(DREF AS INTEGER) + 0 = ? AND T_CODE = ? AND BILL_DT <= ? "
                                              "ORDER BY BILL_DT DESC LIMIT 1");
    return sql;
}

} // namespace billing
