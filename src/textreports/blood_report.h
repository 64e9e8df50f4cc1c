#pragma once
// The blood report's print rows: the grid's lines turned into one printed
// line each (description, value, unit and normal value laid out on a line),
// headings printed before the first marked line with a value under them;
// stored in the application database's TEMP_DT and printed on RPTIB.
#include "layouts/output.h"

#include <QDate>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace rpt {
class Report;
}

namespace textreports {

// One grid line as the save reads it (cells as shown).
struct BloodLine {
    QString description;   // column 1
    QString value;         // column 2
    QString normal;        // column 3
    QString unit;          // column 5
    QString mark;          // column 6
};

// One print row of TEMP_DT.
struct BloodRow {
    QString specimen;
    QString description;
    QString text;   // TEST_V: the print line, or the heading
    int serial = 0; // S_CODE
    bool operator==(const BloodRow &) const = default;
};

// Description, four blanks, value, four blanks, unit, 51 blanks and the
// normal value with its leading blanks removed.
QString bloodPrintLine(const QString &description, const QString &value, const QString &unit,
                       const QString &normal);

// The rows of one save. A "Y" line is a heading held for the next "N" line
// with a value; lines without a mark print when they have a value; "END" in
// a description ends the lines. The serial counts described lines from 1, so
// the first described line carries 2; a heading carries its line's serial and
// comes just before it. A heading no line took is not printed.
std::vector<BloodRow> buildBloodRows(const QString &specimen, const std::vector<BloodLine> &lines);

// Replaces every row of the application database's TEMP_DT with `rows`, in
// one transaction. On failure nothing changed and `error` says why.
bool saveBloodRows(const std::vector<BloodRow> &rows, QString *error);

// The header of the printed report and the signatories the screen's opening
// read (DOCTOR1, DOCTOR2).
struct BloodHeader {
    QString refNo, received, name, specimen, investigation, doctor;
    std::array<QString, 4> sig1, sig2;
};

// A fresh RPTIB dressed with the header, the signatories and the configured
// letterhead and footers, bound to `rows`; nullptr (and `error`) when the
// layout cannot be loaded.
std::unique_ptr<rpt::Report> dressBloodReport(const BloodHeader &header, const std::vector<BloodRow> &rows,
                                              const QDate &today, QString *error = nullptr);

} // namespace textreports
