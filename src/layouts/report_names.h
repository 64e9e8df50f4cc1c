#pragma once
// Which layout prints a report.
#include <QString>

namespace rpt {

enum class LabKind { Culture, Biochemistry, UrineStool, General };

// The kind chosen by the test name, trimmed and compared exactly: "CULTURE",
// "BIOCHEM", "URINE" or "STOOL"; anything else is general.
LabKind labKind(const QString &testName);

// The laboratory report layout for a test name, a type size (10: no suffix,
// 12: "_B", any other: "_M") and the method column ("_WM" without it):
// "RPTCU", "RPTBIO_M", "RPTID_B_WM" ...
QString labLayoutName(const QString &testName, int typeSize, bool methodColumn);

// The layout that prints a report named on the print-database route:
// "RPTBILL" (and any other layout name) is itself; "REPORT15..." and
// "REPORT6..." are the laboratory layout of the test's kind and the type size,
// with the method column when the name carries "_M"; "..._G..." is the
// descriptive layout "RPTGN"; a catalogue report name is the laboratory layout
// of the test's kind with `methodColumn` deciding.
QString layoutForReportName(const QString &reportName, const QString &testName = {}, int typeSize = 10,
                            bool methodColumn = true);

// A report named on the print-database route in its colour variant: a
// "_C" part ("REPORT15_C", "REPORT15_BG_C_DES", a catalogue name with "_C").
bool isColourReportName(const QString &reportName);

} // namespace rpt
