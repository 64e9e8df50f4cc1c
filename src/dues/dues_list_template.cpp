/*
 * Registers the AS21 workbook definition (Sheet1, Arial 10) once: a function-local static runs the
 * registration on the first call only.
 */
#include "dues/dues_list_template.h"

#include "common/workbook.h"

namespace dues {

void defineAs21Template()
{
    static const bool done = [] {
        wb::Definition d;
        d.sheetName = QStringLiteral("Sheet1");
        d.defaultFont = wb::CellFont{QStringLiteral("arial"), 10, false, false};
        wb::defineTemplate(AS21_TEMPLATE, d);
        return true;
    }();
    (void)done;
}

} // namespace dues
