#pragma once
// Printing a saved bill: the bill layouts (PRT on RPTBILL, PRTBL on RPTBILL2),
// the requisition slips (prt2 long on RPTSALES, prt3 short on RPTSALES2) and
// the print-database route (SAVEP, SelectPrinter3). The print commands that
// call these are declared in bill_save.h.
#include "billing/bill_draft.h"
#include "billing/bill_edit_store.h"
#include "layouts/output.h"
#include <QString>

#include <functional>

namespace billing {

// Done: went to the printer, the preview window or a PDF; Nothing: no stored
// lines for the bill number (told); Failed: refused or failed (told why).
using PrintOutcome = rpt::PrintOutcome;

// `lines`: the bill's lines as read with the check of the bill at the print
// (billPrintsAsSaved); none: read now.
PrintOutcome PRT(const BillDraft &draft, const rpt::RowSet *lines = nullptr);
PrintOutcome PRTBL(const BillDraft &draft, const rpt::RowSet *lines = nullptr);
PrintOutcome prt2(const BillDraft &draft, const rpt::RowSet *lines = nullptr);
PrintOutcome prt3(const BillDraft &draft, const rpt::RowSet *lines = nullptr);

// A page of the bill `saved` (as its save stored it) about to be made, with
// or without a preview: in one read, the bill found as saved and its lines
// (`lines`) read for the page. Otherwise nothing is printed and the operator
// is told what changed "SINCE IT WAS SAVED"; `now` says what is stored now
// (Found: the bill, which the screen then shows; NotFound: deleted; Failed:
// unread, the screen keeps what it shows).
bool billPrintsAsSaved(const LoadedBill &saved, rpt::RowSet *lines, LoadResult *now);
// Run by billPrintsAsSaved before its read (tests stand another counter's
// change there, where no question stands before the print).
inline std::function<void()> beforeBillPrintRead;

// The older bill screens' print of the stored bill on RPTBILL (bill modify,
// bill cancel), dressed with the screen's captions alone (no letterhead,
// pictures or age): the bill number (with "/" and the reference when
// `numberAndReference`), the date, name, doctor, total, paid, the due or
// refund line, the collection charge with its figure (no caption without
// one), the discount and net lines (none without a discount) and the remark
// draft.BILLREM when there is one. `preview`: the preview window, else the
// bill printer.
PrintOutcome printOlderBill(const BillDraft &draft, bool preview, bool numberAndReference);
// The same on `lines`, the bill's lines read in one state with what the page
// shows of it (billPageLines).
PrintOutcome printOlderBill(const BillDraft &draft, rpt::RowSet lines, bool preview, bool numberAndReference);
// The stored lines of bill `billNo` as a bill's page binds them, in SL order;
// `error` set when the read failed.
rpt::RowSet billPageLines(qint64 billNo, QString *error);

// Copies the stored bill into the print database's SALES (one transaction:
// emptied, then one row per line with letterhead, net amount and words, read
// back before the commit) and prints the rows read. Makes draft.AMT_WORDS
// "Rupees " + words + " Only.". Refused with a message when no print
// database is set, or when it is the data database itself.
PrintOutcome SAVEP(BillDraft &draft);
// Run by SAVEP between writing its rows and reading them back (tests stand
// another counter's print there).
inline std::function<void()> afterBillPrintRowsWritten;

// Prints rows of the print database's SALES on the RPTBILL layout, on
// d_kot_printer when it is set (it becomes the current printer; not
// installed: reported by name, nothing printed), else on the current printer,
// with the bill margins D_DG_TOP, D_DG_HT, D_DG_LEFT. The copy holds the due
// after collections but not the refund: `lblrefund` is the screen's.
PrintOutcome SelectPrinter3(rpt::RowSet rows, const QString &d_kot_printer, const QString &lblrefund);

} // namespace billing
