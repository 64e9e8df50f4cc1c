#pragma once
// Which visit of a reference a text report of a test is taken as where no
// saved report names its bill: the rule the text screens hold a visit by and
// bill modify asks before it moves a bill's reports.
#include <QString>

namespace billing {

// The condition on SALES of the bill line of a test under a reference: of
// the reporting day, else the newest before it (order and limit included).
// Its binds: the reference's number, the test's catalogue number and the
// ISO day. Its expressions are those of the index SALES_DREF_NUM_TEST.
const QString &visitOfTestWhere();

} // namespace billing
