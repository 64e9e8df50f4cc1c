#pragma once
// Storing, printing and announcing a bill of the new-bill screen. The screen
// fills a BillDraft from its controls and calls these; they show their own
// messages and questions (common/dialogs.h).
#include "billing/bill_draft.h"
#include "billing/numbering.h"
#include "billing/bill_message.h"
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantList>
#include <functional>
#include <vector>

namespace billing {

enum class SaveStatus {
    Saved,     // SALES lines and DSALE row stored
    Refused,   // "CHECK BILL NO, DATE, NAME,TOTAL AMOUNT" or an unusable value; nothing written
    Failed     // the database refused; nothing changed, the operator was told why
};

struct SaveResult {
    SaveStatus status = SaveStatus::Failed;
    qint64 billNo = 0;         // number the bill is stored under
    QString refNo;             // reference number stored
    bool renumbered = false;   // the proposed number was taken meanwhile; stored under the next free one
    int linesWritten = 0;
    QString error;             // why, when not saved
    // Refused: the bill loaded earlier was changed, cancelled or deleted on
    // another counter since (the screen shows it as stored now).
    bool changedElsewhere = false;
    // Then, on the new-bill screen: the bill as stored now (none when it was
    // deleted).
    std::shared_ptr<const LoadedBill> storedNow;
    // Refused: the bill number typed after the unlock belongs to another bill.
    bool billNoTaken = false;
    // Saved: the bill as the save stored it, read inside its transaction
    // (what a page of it printed after the save is of).
    std::shared_ptr<const LoadedBill> savedNow;
};

// SAVE: one transaction that replaces the bill's SALES lines and its DSALE
// row. Writes the blanks of empty header boxes back into the draft, and on a
// renumbered save the new bill/reference number into txtkot/TXTREF (the
// operator is told). A bill this draft saved before (savedBill) is saved
// over itself by saveOverStored, under the number txtkot gives it now: a new
// number renumbers it. An "END" grid row ends the lines, the summary row is
// still written. Keeps draft.QR_IMG and draft.NET_AMT (the stored net).
// Afterwards the caller empties its doctor and collection-centre texts and
// its type-ahead texts and sets MATCH_INDEX to 1.
SaveResult SAVE(BillDraft &draft);

// Why the draft's content cannot be stored (no priced line, a number out of
// its column's range); empty when it can.
QString contentRefusal(const BillDraft &draft);
// Whether a bill or a kept collection names bill number `billNo`; `owner`
// (may be null) is the patient of its bill or collection. A failed read
// sets `error`; the answer then means nothing.
bool billNoTaken(qint64 billNo, QString *owner, QString *error);
// Empty header boxes as one blank, as the save stores them.
void blankEmptyBoxes(BillDraft &draft);
// Inserts the draft's SALES lines and DSALE row under `billNo` inside the
// caller's transaction, their money by savedMoney() (the net to the paisa,
// DSALE the due and refund at billing, SALES the due after the draft's
// collections); sets draft.NET_AMT to the stored net.
// Each line takes its identity by salesLineIds (a line added: above `idsAbove`
// too, the identities of the bill it is saved over).
bool writeBill(BillDraft &draft, qint64 billNo, const QTime &now, int *linesWritten, QString *error,
               qint64 idsAbove = 0);

// The 42 SALES values of each line SAVE stores (every row that holds a test,
// at its amount, 0 included) from the draft as it stands
// (after SAVE: with its blanks and numbers), in table order. The print-
// database copy appends its six columns to these.
std::vector<QVariantList> salesLineValues(const BillDraft &draft, qint64 billNo, const QTime &time);
// The grid rows those lines come from (every row that holds a test, up to an
// "END" row), in order.
std::vector<const BillLine *> storedLinesOf(const BillDraft &draft);
// The identity (SALES.LINE_ID) of each of those lines, in the same order: the
// one the line held when it was loaded (its grid row's COL_LINE_ID), else the
// next above every identity the draft's lines hold and `above`, so a line
// added never takes the identity, nor the saved results, of another line.
std::vector<qint64> salesLineIds(const BillDraft &draft, qint64 above = 0);

// The print commands of the new-bill screen, run after the screen has checked
// the bill date ("DATE IS NOT CORRECT" is the screen's) and, for Preview and
// SalesPersonEnter, after SUNCAL has filled the money texts and NET_AMT.
enum class PrintCommand {
    Print,             // Command3 "PRINT": SAVE, QR_GEN, "PRINT BILL" -> PRT/PRTBL by D_BILL_IMG, slips by D_REQ_P
    Preview,           // Command6 "PRINT PREVIEW", F2 in txtdisp / TXT_SALES_PER: NTOWORD, SAVE, QR_GEN, "PRINT BILL" -> PRT or SAVEP by D_BILL_NETWORK
    SalesPersonEnter   // Enter in TXT_SALES_PER: SAVE, "PRINT BILL" -> PRT
};

struct CommandResult {
    SaveResult save;
    bool printed = false;      // a bill or slip went out (printer, preview or PDF)
    bool printFailed = false;  // a print was asked for and failed (the operator was told)
    // true: CLEAR_FIELDS and BILLGEON now. false: the save was refused or failed,
    // or a print failed - the screen keeps the bill (and the draft's numbers).
    bool clearScreen = false;
};

// How a bill screen's print commands differ from the new-bill screen's.
struct PrintOptions {
    std::function<SaveResult(BillDraft &)> save;   // empty: SAVE
    // A preview of the bill (or its slip) whose bill changed before its
    // Print: the screen shows the bill as stored now, true while it still
    // holds that bill (printWhileBillAsPaged).
    std::function<bool(const LoadedBill &)> showStored;
    bool onlineReport = true;     // QR_GEN after the save
    bool imageLetterhead = true;  // PRINT: RPTBILL2 when D_BILL_IMG is 1 or more
    bool offerSlips = true;       // PRINT: the requisition slips by D_REQ_P
    // The guarded screen's door: its role is asked again once "PRINT BILL" is
    // answered Yes (empty: a screen every role opens).
    QString door;
};

CommandResult runPrintCommand(PrintCommand command, BillDraft &draft, const PrintOptions &options = {});

} // namespace billing
