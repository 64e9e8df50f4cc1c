#pragma once
// A saved bill found again and worked on: BILL_LOAD by reference number (and
// bill date when references restart daily) or by UHID, the replace save of
// the bill edit screen, and the bill's cancellation. Plain functions: the
// bill screens show what they find and hand back what the operator changed.
#include "billing/bill_draft.h"
#include "billing/bill_money.h"
#include "billing/bill_save.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace billing {

// One saved bill as the screens show it. Null header columns read as empty
// texts or 0.
struct LoadedBill {
    qint64 BILL_NO = 0;
    QString DREF;
    QDate BILL_DT, M_DT;
    QString DMBN, WT_NAME, DUHID, S_NAME, AGE, SEX, DSAMP, DR_NAME, D_SALES_PER, D_QR_IMG;
    double TOT_AMT = 0;
    double DISCP = 0;
    double DISCOUNT = 0;
    double PAYMENT = 0;          // paid at billing
    QVariant D_COL_CH;           // Null when the bill has none
    double collected = 0;        // collected after billing (billing/bill_money.h), rupees
    std::optional<qint64> storedNet;   // the net it was saved with (DSALE), paise
    qint64 PAID_TOTAL = 0;       // PAYMENT + collected, paise
    // Its money by the one rule of billing/bill_money.h.
    BillFigures figures() const;
    bool cancelled = false;      // by the rule of billing/bill_cancelled.h
    // The bill's identity (billing/bill_as_loaded.h): the row id of its
    // DSALE row, kept by every rewrite; 0 when it has none.
    qint64 billId = 0;
    std::vector<BillLine> lines; // columns 1 to 16 of the grid (16: the line's identity), in SL order
    // Every row that named its number when it was read, as read
    // (billing/bill_as_loaded.h): SALES and DSALE rows, RECEIVE and DUES_REC rows.
    QStringList storedLines, storedCollections;
    // The discount box as the bill was saved, whatever the discount setting
    // is now: its text and whether it is a percent. A discount as typed that
    // gives the stored net neither as a percent nor in rupees shows as the
    // rupees the net leaves.
    struct DiscountBox {
        QString text;
        bool percent = false;
    };
    DiscountBox discountAsSaved(bool percentNow) const;
};

enum class LoadStatus { Found, NotFound, Failed };

struct LoadResult {
    LoadStatus status = LoadStatus::NotFound;
    LoadedBill bill;
    QString error;   // why a read failed
};

// The bill of a reference number: its value as a whole number (anything else
// finds nothing), on the bill date "dd/MM/yyyy" when D_REF_DT is 1 or more.
// Several bills carry it (a reference used again on another day): the most
// recent one.
LoadResult BILL_LOAD(const QString &refText, const QString &billDateText, int D_REF_DT);
// The most recent bill of a UHID (compared without surrounding blanks).
LoadResult BILL_LOAD_UHID(const QString &uhid);
// The bill of a bill number; its lines in SL order, or in T_CODE order.
LoadResult loadBillByNumber(qint64 billNo, bool byTestCode = false);

// "TOTAL AMOUNT PAID " + " Rs." + amount + "/=": whole rupees as they are,
// paise when there are (787.50).
QString paidSoFarCaption(qint64 paidTotalPaise);

// Replaces the loaded bill's rows (by its loaded number and reference) with
// the draft, in one transaction, by the one road every save over a stored
// bill takes (saveOverStored, billing/bill_as_loaded.h). Refused when nothing
// is loaded or the bill is cancelled; refused too (saying what changed,
// `changedElsewhere`) unless the bill is found inside the transaction as it
// was loaded: its lines, summary, collections and patient; and when the
// number was changed to one another bill or a kept collection names. A new
// number takes the bill's collections (RECEIVE, DUES_REC), saved results and
// notes with it. SALES keeps the due after what was collected, DSALE the due
// at billing.
SaveResult replaceBill(BillDraft &draft, const LoadedBill &loaded);

// Marks the loaded bill's lines "CANCELLED" (with amount 0 unless
// `keepAmounts`), in one transaction. The number of lines changed, or -1 when
// it failed (`error`); -1 too, with `changedElsewhere` set and `error` saying
// what changed, when the bill is not found as it was loaded. With
// `cancelled`, the bill as the cancellation left it, read in its transaction
// (its lines in T_CODE order with `byTestCode`).
int cancelBill(const LoadedBill &loaded, QString *error, bool keepAmounts = false, bool *changedElsewhere = nullptr,
               LoadResult *cancelled = nullptr, bool byTestCode = false);

// Deletes the loaded bill in one transaction: its saved results and notes
// (PER_DT, DNOTE_PER by reference and bill number), its SALES lines and its
// DSALE row. Its RECEIVE rows stay. The number of bill lines deleted, or -1
// when it failed (`error`); -1 too, with `changedElsewhere` set and `error`
// saying what changed, when the bill is not found as it was loaded.
int deleteBill(const LoadedBill &loaded, QString *error, bool *changedElsewhere = nullptr);

} // namespace billing
