#pragma once
// Display formats of bound text boxes. Number patterns ("0", "0.00",
// "#,##0.00", "######.00", "#,##,###.00" ...) apply to values that read as
// numbers; date patterns ("dd. MM. yy", "dd/mm/yyyy", "DD-MMM-YYYY" ...) to
// values that read as dates. Anything else prints as it stands; Null prints
// empty. An empty format is the general format: numbers in their shortest
// form, texts as they stand.
#include <QString>
#include <QVariant>

namespace rpt {

QString formatValue(const QVariant &value, const QString &format);

} // namespace rpt
