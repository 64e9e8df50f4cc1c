#pragma once
// A saved bill found again as it was loaded. A screen that rewrites, cancels,
// deletes or collects on a bill it loaded earlier reads the bill again inside
// its own write transaction and goes on only when it stands as loaded; else it
// refuses, saying what another counter changed meanwhile.
//
// A bill is found again by its identity, the row id of its DSALE row, which
// every rewrite, correction and new number keeps (giveBillId) and which no
// other bill is ever given: a name, reference, date or number corrected on
// another counter is a change of this bill, not another bill.
#include "billing/bill_edit_store.h"
#include "layouts/report_preview.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

namespace billing {

// Why a cancelled bill is not saved, on every screen that saves a bill again.
inline const QString CANCELLED_NOT_SAVED = QStringLiteral("THIS BILL IS CANCELLED: IT CANNOT BE SAVED AGAIN");

// A row that names a bill, as a text of what an operator can change in it:
// `table` and every cell but the time and user a save writes; of a SALES
// line's RPT_REM only whether it is cancelled (a report printed meanwhile
// marks it, and changes nothing of the bill).
QString storedRowText(const QSqlQuery &q, const QString &table);
// The RECEIVE and older DUES_REC rows of bill `billNo`, sorted.
bool readCollectionRows(qint64 billNo, QStringList *out, QString *error);

// Inside the caller's transaction, right after the bill's DSALE row was
// inserted: the row takes the identity `keep` (the bill's, whose old row the
// caller deleted), or, with `keep` 0, one never given before. The identity,
// or 0 when it failed (`error`).
qint64 giveBillId(qint64 keep, QString *error);

// The bill `loaded` was, as stored now, found by its identity whatever its
// number is now; NotFound when it was deleted.
LoadResult loadSameBill(const LoadedBill &loaded, bool byTestCode = false);

// What a check of the loaded bill against the stored one found.
struct AsLoaded {
    bool failed = false;   // the read failed: `why` is the error
    QString why;           // what changed, for the operator; empty: as loaded
    LoadResult now;        // the bill as stored now (nothing when it was deleted)
};

// The words that end a refusal whose screen then shows the bill as stored.
inline const QString SHOWN_AS_STORED = QStringLiteral(". THE BILL IS SHOWN AS NOW STORED");

// The whole bill (lines, summary, collections, patient and doctor, number,
// reference and date) as it was loaded; read inside the caller's transaction.
// `nothingDone` ends the message ("NOTHING IS SAVED"), with `shown` after it
// where the bill changed; `since` says since when ("SINCE IT WAS LOADED").
AsLoaded findAsLoaded(const LoadedBill &loaded, const QString &nothingDone,
                      const QString &since = QStringLiteral("SINCE IT WAS LOADED"),
                      const QString &shown = SHOWN_AS_STORED);

// Its number, reference, date, patient name, net, paid at billing and
// collections as loaded (what a collection on it relies on and writes).
// `since` says since when (none: deleted "SINCE IT WAS LOADED", collected or
// changed "MEANWHILE").
AsLoaded findMoneyAsLoaded(const LoadedBill &loaded, const QString &nothingDone, const QString &since = {},
                           const QString &shown = QStringLiteral(". IT IS SHOWN AGAIN AS NOW STORED"));

// What a page of the bill `paged` (as stored when the page was made, or
// when it was saved) finds of it at its print, asked inside the print's one
// read (rpt::printsAsPaged): stored so, else changed (what, since `since`,
// ending "NOTHING IS PRINTED"), deleted or unread; findAsLoaded (`moneyOnly`,
// a receipt: findMoneyAsLoaded). `now`: the bill as stored now.
rpt::RecordNow billAtPrint(const LoadedBill &paged, const QString &since, bool moneyOnly = false,
                           LoadResult *now = nullptr);
inline const QString BILL_SHOWN_AS_STORED = QStringLiteral("THE BILL IS SHOWN AS NOW STORED");

// The preview window `preview` (none: nothing to do) of a page made of the
// bill `paged`, as stored when the page was made, prints only while the bill
// is stored so (findAsLoaded; `moneyOnly`, a receipt: findMoneyAsLoaded),
// asked at its Print (rpt::printWhileAsPaged). Otherwise nothing is printed,
// what changed is told, and `showStored` (the screen that made the page)
// shows the bill as stored now, true while it still holds that bill.
void printWhileBillAsPaged(QWidget *preview, const LoadedBill &paged,
                           std::function<bool(const LoadedBill &)> showStored, bool moneyOnly = false);
// Whether `held` and `paged` are the same bill: by its identity, else (a
// bill saved before bills kept one) by its number.
bool sameBill(const LoadedBill &held, const LoadedBill &paged);

// What a save over a stored bill found and did.
struct SavedOver {
    SaveStatus status = SaveStatus::Failed;   // Saved: written, the caller commits
    QString why;                              // Refused: what to tell; Failed: the error
    bool changedElsewhere = false;            // refused: another counter changed, cancelled or deleted it
    std::shared_ptr<const LoadedBill> storedNow;   // then: the bill as stored now (none when deleted)
    bool billNoTaken = false;                     // refused: the new number belongs to another bill
    QString owner;                                // then: the patient of that bill or kept collection
    int linesWritten = 0;
};

// The one road that saves a bill over the one stored, inside the caller's
// write transaction: the bill is found as `loaded` (`since` says since when)
// and refused when cancelled; the draft is written as bill `billNo` with the
// collections as stored (SALES the due after them, DSALE the due at
// billing), in place of the old rows, keeping the bill's identity. A new
// number must be free of other bills and kept collections; the bill's
// collections, saved results and notes move to it. Each line keeps its
// identity (SALES.LINE_ID) and its saved results wherever it moves; a line
// dropped takes its results with it. Nothing is told: the caller tells `why`
// and rolls back unless Saved.
SavedOver saveOverStored(BillDraft &draft, const LoadedBill &loaded, qint64 billNo,
                         const QString &since = QStringLiteral("SINCE IT WAS LOADED"));

// Gives the results of visit `refNo` saved before results kept their bill
// line (PER_DT.LINE_ID blank) the line each stands for on the result grid of
// bill `billNo` of `billDay` as stored now, inside the caller's write
// transaction; false with `error` when it failed. The result grid is the
// result screen's: its area sets this (unset, a test on one line alone gives
// its results that line). saveOverStored asks it before the bill's lines
// change, so that a line dropped takes its own results with it.
using OlderResultLines = std::function<bool(qint64 refNo, qint64 billNo, const QDate &billDay, QString *error)>;
OlderResultLines &olderResultLines();

} // namespace billing
