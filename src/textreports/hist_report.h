#pragma once
// A histopathology report as the screen holds it, the printed lines it
// becomes, and its rows in PERH_DT (saved reports) and TEMPH_DT (the report
// last sent to the printer).
//
// A report is the rows of one reference number, reporting date and
// department. Saving replaces exactly those rows, all or nothing.
#include "layouts/report_preview.h"
#include "results/result_tables.h"
#include "results/visit_bill.h"

#include <QDate>
#include <QTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace textreports {

// One grid line as the save reads it: description, value and kind mark.
struct HistLine {
    QString description;
    QString value;
    QString kind;
    bool operator==(const HistLine &) const = default;
};

struct HistReport {
    QString refNo;      // TXTREF as typed
    QString recDate;    // TXTRDT as shown (dd/MM/yyyy)
    QString name;       // txtname
    QString age;        // txtage
    QString specimen;   // TXTSPECI
    QString inv;        // TXTINV
    QString doctor;     // TXTDR
    QString testName;   // CUR_TEST_NAME
    QString pickedDoctor;   // PICK_DR_NAME
    // The bill of the visit loaded, as loaded, and its identity; none (0)
    // for a report reopened from the report list without its bill.
    qint64 billNo = 0;
    QDate billDay;
    qint64 billId = 0;
    // The identity of the bill the report was made for, which its save keeps
    // with it: the loaded bill's, or the one the report kept when that bill is
    // gone (0: none known). Read back from BILL_ID with a stored report.
    qint64 keptBillId = 0;
    results::BillAsShown billShown;   // the bill's header and the department's lines as loaded
    std::array<QString, 3> narratives;   // Text1, Text5, Text3
    std::vector<HistLine> lines;         // grid lines 1..last

    bool operator==(const HistReport &) const = default;
};

// One printed line.
struct HistRow {
    QString text;   // TEST_V
    int code = 0;   // S_CODE
    bool operator==(const HistRow &) const = default;
};

// The printed lines in S_CODE order: narrative boxes with text get 1, 3, 5;
// grid line r gets N + r (N is 2, 4 or 6 after the last box with text, else
// 1); a heading ("Y") is written just before the first "N" line under it
// that has a value; lines of blank kind are written when they have a value;
// "END" in a description ends the lines.
std::vector<HistRow> buildHistRows(const HistReport &report);

// The save's refusal for this report, or an empty text. The reference number
// must be a whole number and the date a date.
QString refusalOf(const HistReport &report);

// The reference number and the reporting date as stored.
std::optional<qint64> refNumber(const QString &refNo);
QDate reportDate(const QString &text);   // dd/MM/yyyy or yyyy-MM-dd

// The save of a report: refused with the refusal's message (nothing
// deleted), or its lines built and stored in place of the report's earlier
// rows, all or nothing (`message` then holds the database's reason). The
// first narrative box's time goes into S_TIME when that box has text.
// ChangedThere: a box or line changed here was changed on another counter
// since the load (`message` names them and what is stored now); nothing is
// stored.
// DeletedThere: the report stored when the screen read it (`read.stored`)
// was deleted on another counter since; nothing is stored (a report none
// stored when read is saved as new).
// Every box written on the rows (name, age, specimen, investigation, the
// doctor with his list name), every narrative box and every line is laid
// over what is stored now as `read` says (HistAsRead).
// With `printRows` (PRINT), the report's rows in TEMPH_DT are replaced in the
// same transaction with the rows saved: what PRINT prints is the report as
// stored, never the screen's copy of it.
enum class SaveOutcome { Saved, Refused, Failed, ChangedThere, DeletedThere };
struct HistAsRead;
struct HistLaid;
SaveOutcome SAVEP(const HistReport &report, const QTime &now, QString *message, results::VisitAct act,
                  const HistAsRead &read, HistLaid *laid = nullptr, bool printRows = false);

// A stored report read back: header, narrative boxes and lines in S_CODE
// order. Nothing when no row is stored under that key; `error` set when the
// read failed.
struct StoredHistReport {
    HistReport header;          // refNo, recDate, name, age, specimen, inv, doctor, testName, pickedDoctor,
                                // keptBillId
    std::vector<HistRow> rows;  // in S_CODE order
    QString time;               // S_TIME
};
std::optional<StoredHistReport> loadHistReport(qint64 refNo, const QDate &date, const QString &testName,
                                               QString *error);

// `shape` (the screen's report: its lines' kinds and descriptions) with a
// stored report put on it as the screen puts it back: the boxes written on
// its rows (the doctor and his list name too), the narrative boxes, the
// headings' and lines' texts. `shape` when none is stored.
HistReport withStored(const HistReport &shape, const std::optional<StoredHistReport> &stored);

// The report as the screen showed it at its load (or its last save) and as
// stored then (none: nothing was): with them, the save lays the report over
// what is stored now. A box or line left as read keeps what another counter
// stored since; one changed only here is stored; one both changed refuses.
struct HistAsRead {
    const HistReport &shown;
    const std::optional<StoredHistReport> &stored;
};
// The report a page of `paged` (the report as its print saved it) shows,
// read again at its preview's Print: stored as the page shows it, or what
// changed or that it is gone (rpt::printWhileAsPaged).
rpt::RecordNow histReportAtPrint(const HistReport &paged);
// `mine` (the screen's report) with `now` (the report stored now) laid over
// it as a save lays it over (`read`), nothing stored: a box or line left as
// read shows what is stored, one typed since stays as typed.
HistReport withStoredLaidOver(const HistReport &mine, const HistAsRead &read,
                              const std::optional<StoredHistReport> &now);

struct HistLaid {
    HistReport report;                           // as stored (refused: the screen's, the rest as stored)
    std::optional<StoredHistReport> storedNow;   // as stored after the save (refused: now)
    HistReport storedShown;                      // refused: what is stored now, as the screen shows it
    bool changedThere = false;                   // refused for that
    bool deletedThere = false;                   // refused: deleted on another counter since it was read
};

} // namespace textreports
