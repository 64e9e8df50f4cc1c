/*
 * Maps a test name, a type size and a report name to the name of a compiled-in layout. labKind
 * sorts the trimmed test name into one of four kinds. labLayoutName turns that kind into a base
 * name and adds suffixes for type size and method column. layoutForReportName handles the
 * REPORT15/REPORT6 family first, then exact layout names, then falls back to labLayoutName.
 * isColourReportName looks for a "C" part after the first.
 */
#include "layouts/report_names.h"

#include "layouts/report.h"

#include <QStringList>

namespace rpt {

LabKind labKind(const QString &testName)
{
    const QString t = testName.trimmed();
    if (t == "CULTURE")
        return LabKind::Culture;
    if (t == "BIOCHEM")
        return LabKind::Biochemistry;
    if (t == "URINE" || t == "STOOL")
        return LabKind::UrineStool;
    return LabKind::General;
}

QString labLayoutName(const QString &testName, int typeSize, bool methodColumn)
{
    QString name;
    switch (labKind(testName)) {
    case LabKind::Culture: name = "RPTCU"; break;
    case LabKind::Biochemistry: name = "RPTBIO"; break;
    case LabKind::UrineStool: name = "RPTUS"; break;
    case LabKind::General: name = "RPTID"; break;
    }
    // Example: size 12 adds "_B", 10 adds nothing and any other value (11, 0) adds "_M". Without
    // the method column "RPTCU" becomes "RPTCU_B_WM".
    if (typeSize == 12)
        name += "_B";
    else if (typeSize != 10)
        name += "_M";
    if (!methodColumn)
        name += "_WM";
    return name;
}

QString layoutForReportName(const QString &reportName, const QString &testName, int typeSize, bool methodColumn)
{
    const QString name = reportName.trimmed().toUpper();
    if (name.startsWith("REPORT15") || name.startsWith("REPORT6")) {
        // Only the parts after the first underscore count; "REPORT15" alone has none, so it gets
        // no method column. contains matches whole parts, so "BG" is not "G".
        const QStringList parts = name.mid(name.indexOf('_') < 0 ? name.size() : name.indexOf('_') + 1)
                                      .split('_', Qt::SkipEmptyParts);
        if (parts.contains("G"))
            return QStringLiteral("RPTGN");
        return labLayoutName(testName, typeSize, parts.contains("M"));
    }
    // Any other name equal to a compiled-in layout, ignoring case, returns the layout's own
    // spelling.
    for (const QString &layout : Report::layoutNames())
        if (layout.compare(name, Qt::CaseInsensitive) == 0)
            return layout;
    return labLayoutName(testName, typeSize, methodColumn);
}

bool isColourReportName(const QString &reportName)
{
    const QStringList parts = reportName.trimmed().toUpper().split('_', Qt::SkipEmptyParts);
    // The first part is skipped, so a lone "C" gives false and "REPORT15_C" gives true.
    return parts.size() > 1 && parts.mid(1).contains(QStringLiteral("C"));
}

} // namespace rpt
