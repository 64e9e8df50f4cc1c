#pragma once
// The rows the result screen's saves write, formed from a copy of the result
// grid and the header boxes, without a window:
//   working rows  - TEMP_DT, the printable lines of the visit (SAVE)
//   saved rows    - PER_DT, the lines that carry a value (SAVEP)
#include "layouts/report.h"

#include <QString>
#include <QVariantList>
#include <array>
#include <vector>

namespace results {

// One grid row: the texts of columns 0..14, and at GRID_LINE_ID the bill
// line the row was loaded for (its identity on the bill, as text; empty:
// none), which the screen keeps beside its grid.
using GridLine = std::array<QString, 16>;
constexpr int GRID_LINE_ID = 15;

// The header as the working save writes it (after its tidying).
struct WorkingHeader {
    QString SPECI, DREF, title, name, age, unitSex, card, reportDate, collectionDate, investigation,
        doctor, mobile, qrImage, salesPerson;
    std::array<QString, 3> SIG1;
    QString SIG2;
    std::array<QString, 3> footer;
    std::array<QString, 6> company;   // name (left-trimmed), address lines 1..5
    int DTCU = 0;                     // description indent width
    bool valueWithUnit = false;       // D_VL_UN at 1 or more
};

QString nameLine(const QString &title, const QString &name);   // "Mr. RAVI"
QString ageLine(const QString &age, const QString &unitSex);   // "25 Yrs./M"

struct WorkingRows {
    rpt::RowSet rows;        // TEMP_DT's columns
    // The bill line each row is of ([i] for row i): its grid row's, a
    // heading written before a valued line that line's (0: none).
    std::vector<qint64> lineIds;
    bool endFound = false;   // the walk met the "END" row
};
WorkingRows buildWorkingRows(const std::vector<GridLine> &grid, const WorkingHeader &header);

// The header of the saved rows.
struct SavedHeader {
    qint64 refNo = 0;
    qint64 billNo = 0;
    QString reportDate;   // ISO date
    QString name, SPECI, investigation, doctor, testName, pickedDoctor, age, title, unitSex, userName,
        userType, time, card, collectionDate;
};
std::vector<QVariantList> buildSavedRows(const std::vector<GridLine> &grid, const SavedHeader &header);
// The header's values as every saved row carries them (the line's blank).
QVariantList savedHeaderRow(const SavedHeader &header);

// Places in a saved row (PER_DT's columns): the header boxes, what finds a
// line and what a counter changes of it.
enum SavedAt { AT_P_NAME = 2, AT_SPECI = 3, AT_INV = 4, AT_DR_NAME = 5, AT_DESCRIPTION = 6, AT_TEST_V = 7,
               AT_SL = 8, AT_DR_PICK = 10, AT_AGE = 11, AT_S_NAME = 12, AT_L_AGE = 13, AT_T_CODE = 16,
               AT_S_TYPE = 18, AT_TS_CODE = 19, AT_DCARD = 26, AT_COL_DT = 27, AT_DMETHOD = 28, AT_D_BL_YN = 30,
               AT_LINE_ID = 31 };
// The heading row saved before a test's first valued line below a heading
// ("Y"): the line's row with the heading's place and description, a single
// blank for value and method, and the line's code less one (which another
// line of the test may carry too; stored files hold it so).
QVariantList headingRowBefore(const QVariantList &line, int sl, const QString &description);
// A saved row is such a heading, never a result line: no line is saved
// with a single blank for value.
bool isSavedHeading(const QVariantList &row);

// Text of a grid cell's line code ends the visit's rows.
bool isEndRow(const GridLine &line);

// A grid row without a test name: no line code, description, range or unit
// (a test's closing line, the lead row of a heading). A value on it is
// neither saved nor printed.
bool holdsNoLine(const GridLine &line);

// A grid row takes a typed value: a result line, not a heading, spacer or
// check row (line code "Y", "SP", "Y*", "*", blanks before them aside) and
// not a row that holds no line.
bool takesValue(const GridLine &line);

} // namespace results
