#pragma once
// A descriptive report as the screen holds it, the rows it becomes in
// TEMPG_DT (the report printed last, print database) and PERG_DT (saved
// reports, data database), its bill line and its reload.
//
// A report is keyed by the reference number read as a number ("045" is 45),
// the test (PAD) and the reporting date. Saving replaces exactly that key's
// rows, all or nothing.
#include "layouts/report.h"
#include "layouts/report_preview.h"
#include "results/result_tables.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace textreports {

// One findings line: grid columns 1 to 6.
struct DescLine {
    QString description;
    QString value;
    QString range;
    QString type;
    QString unit;
    QString marker;
    bool operator==(const DescLine &) const = default;
};

// The catalogue lines that take grid rows: all of them up to `rows`, and
// after that only up to the last one that carries any text (a catalogue
// saved without an END line ends in many blank lines).
size_t linesToShow(const std::vector<DescLine> &lines, size_t rows);

struct DescReport {
    QString refNo;          // TXTREF as typed
    QString recDate;        // TXTRDT as shown (dd/MM/yyyy)
    QString title;          // txtmr
    QString name;           // txtname
    QString age;            // txtage
    QString unitSex;        // txtyfm
    QString specimen;       // TXTSPECI
    QString inv;            // TXTINV
    QString doctor;         // TXTDR
    QString receivedDate;   // txtcdt
    QString heading;        // Text1
    QString testName;       // CUR_TEST_NAME
    QString pickedDoctor;   // PICK_DR_NAME
    // The bill of the visit loaded, as loaded, and its identity; none (0)
    // for a report reopened from the report list without its bill.
    qint64 billNo = 0;
    QDate billDay;
    qint64 billId = 0;
    // The identity of the bill the report was made for, which its save keeps
    // with it: the loaded bill's, or the one the report kept when that bill is
    // gone (0: none known).
    qint64 keptBillId = 0;
    results::BillAsShown billShown;   // the bill's header and the test's lines as loaded
    std::vector<DescLine> lines;   // grid lines 1..last
    // The signatories as the screen's opening read them (DOCTOR1, DOCTOR2).
    std::array<QString, 4> sig1;
    std::array<QString, 4> sig2;
    bool operator==(const DescReport &) const = default;
};

// "END", "End" or "end", blanks around it allowed.
bool isEndMarker(const QString &description);
// The lines a save writes: those before the first end marker. `endRow` gets
// the end marker's line number (1-based), 0 when there is none.
std::vector<DescLine> linesToSave(const DescReport &report, int *endRow);

// The end line's value.
inline const QString DESC_END_LINE = QStringLiteral("------End of Report------");

// TEMPG_DT's rows of the report, in the order they print: the heading row,
// one row per line before the end marker and, when D_END_RPT is above 0 and
// there is an end marker, the end line. Columns as the table has them.
rpt::RowSet buildPrintRows(const DescReport &report, int D_END_RPT);
QStringList printColumns();

// The save's refusal for this report, or an empty text: a reference number
// that is a whole number and a reporting date are needed, then a name.
QString saveRefusal(const DescReport &report);

std::optional<qint64> descRefNumber(const QString &refNo);
QDate descDate(const QString &text);   // dd/MM/yyyy, d/M/yyyy or yyyy-MM-dd

// SAVE: TEMPG_DT of the print database emptied and written with `rows`, and
// its lines marked, in one transaction. False with `error` when it failed
// (the table then holds what it held).
bool SAVE(const rpt::RowSet &rows, QString *error);

// SAVEP: the report's rows in PERG_DT replaced, all or nothing. VisitMoved:
// the visit's bill no longer stands as it was loaded, or was cancelled
// (`message` tells it in the words of `act`, the save or the print it is
// made for); nothing is stored, and nothing is to be printed.
// BillChanged: the bill stands but its header or the test's line changed
// since the load (`message` says how).
// ChangedThere: a box or line changed here was changed on another counter
// since the load (`message` names them and what is stored now); nothing is
// stored.
// DeletedThere: the report stored when the screen read it (`read.stored`)
// was deleted on another counter since; nothing is stored (a report none
// stored when read is saved as new).
// Every box written on the rows (title, name, age, unit and sex, specimen,
// investigation, the doctor with his list name) and every line is laid over
// what is stored now as `read` says (DescAsRead).
enum class DescSaved { Saved, Refused, VisitMoved, Failed, BillChanged, ChangedThere, DeletedThere };
struct DescAsRead;
struct DescLaid;
DescSaved SAVEP(const DescReport &report, QString *message, results::VisitAct act, const DescAsRead &read,
                DescLaid *laid = nullptr);

// The bill line of a test on a reference number: the one of the reporting
// date, else the newest before it. Nothing when there is none; `error` set
// when the read failed. One search of the index on the reference's number,
// the test and the date, however many bills the file holds.
struct BillLine {
    QString name;      // WT_NAME
    QString age;       // AGE
    QString unitSex;   // SEX
    QString doctor;    // DR_NAME
    QDate billDate;
    qint64 billNo = 0;
    qint64 billId = 0;   // the bill's identity (its DSALE row id), 0 when it has none
    QString title;       // S_NAME
    // Its patient block (name, age, unit and sex, title, doctor).
    results::BillHeader header() const { return {title, name, age, unitSex, doctor}; }
};
std::optional<BillLine> findBillLine(qint64 refNo, const QString &testCode, const QDate &date, QString *error);
// The line of a test on the bill of identity `billId` as it stands now,
// while that bill still carries reference `refNo`: nothing when it was
// deleted, went to another reference or no longer bills the test.
std::optional<BillLine> findBillLineOfBill(qint64 billId, qint64 refNo, const QString &testCode, QString *error);
// A line of the bill of identity `billId` as it stands now, whatever it
// bills and under whatever reference: nothing when the bill is gone.
std::optional<BillLine> anyLineOfBill(qint64 billId, QString *error);
// The lines of the bills of reference `refNo` on or before `date` that name
// patient `name` (blanks at its ends and case aside), newest first: of test
// `testCode` only, or of any test when it is empty. For a report saved
// before reports kept their bill.
std::vector<BillLine> billLinesOfPatient(qint64 refNo, const QDate &date, const QString &name,
                                         const QString &testCode, QString *error);
// Their statements: findBillLine's binds the reference's number, the test's
// code and the ISO date; findBillLineOfBill's the bill's identity, the
// test's code and the reference's number.
const QString &billLineByReferenceSql();
const QString &billLineOfBillSql();

// A saved report read back from PERG_DT.
struct SavedLine {
    int row = 0;   // S_CODE
    QString description;
    QString value;
    QString marker;
};
struct SavedDescReport {
    QString title, name, age, unitSex, specimen, inv, doctor, pickedDoctor;
    qint64 billId = 0;   // the bill it was saved for (BILL_ID), 0 when it kept none
    std::vector<SavedLine> lines;   // in S_CODE order
};
std::optional<SavedDescReport> loadDescReport(qint64 refNo, const QString &testName, const QDate &date,
                                              QString *error);
// `shape` with a saved report put on it: the boxes written on its rows
// (the doctor and his list name too) and the lines it holds; `shape` itself
// when none is saved.
DescReport withSaved(const DescReport &shape, const std::optional<SavedDescReport> &saved);

// The report as the screen showed it at its load (or its last save) and as
// stored then (none: nothing was): with them, the save lays the report over
// what is stored now. A box or line left as read keeps what another counter
// stored since; one changed only here is stored; one both changed refuses.
struct DescAsRead {
    const DescReport &shown;
    const std::optional<SavedDescReport> &stored;
};
// The report a page of `paged` (the report as its print saved it) shows,
// read again at its preview's Print: stored as the page shows it, or what
// changed or that it is gone (rpt::printWhileAsPaged).
rpt::RecordNow descReportAtPrint(const DescReport &paged);
// `mine` (the screen's report) with `now` (the report stored now) laid over
// it as a save lays it over (`read`), nothing stored: a box or line left as
// read shows what is stored, one typed since stays as typed.
DescReport withStoredLaidOver(const DescReport &mine, const DescAsRead &read,
                              const std::optional<SavedDescReport> &now);

struct DescLaid {
    DescReport report;                          // as stored (refused: the screen's, lines left as read as stored)
    std::optional<SavedDescReport> storedNow;   // as stored after the save (refused: now)
    DescReport storedShown;                     // refused: what is stored now, as the screen shows it
};


// GLCH over the lines' values and markers: every "GHA" line after a "GHP"
// line takes the estimate of the nearest "GHP" line above it ("#.##"); a
// "GHA" line without one, or with an HbA1c outside 4-12 or unreadable, is
// emptied. Returns the new values.
std::vector<QString> glchValues(const std::vector<QString> &values, const std::vector<QString> &markers);

// The print database's report for the paper type and the background switch:
// "REPORT15_G", "REPORT15_G_BG", "REPORT6_G", "REPORT6_G_BG".
QString descReportName(int D_RPT_TY, int D_BG);

// The test's catalogue row and lines, as the screen opens on them.
struct DescCatalogue {
    std::optional<QString> code;   // T_CODE
    QString investigation;         // DV (" " when Null)
    QString printName;             // PV (" " when Null)
    bool found = false;
    std::vector<DescLine> lines;
};
DescCatalogue readCatalogue(const QString &testName, QString *error);

} // namespace textreports
