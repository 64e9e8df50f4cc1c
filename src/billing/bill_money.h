#pragma once
// A bill's money as every screen, print and workbook reads it back: one rule
// for its net, its discount in rupees, what was collected on it and its due,
// all in paise.
//
// The net is the one the bill was saved with (DSALE.NET_AMOUNT): to the paisa
// for bills saved now, in whole rupees for bills saved by the earlier
// version. A bill without a summary row works it out from its lines: the
// total less the discount in rupees (SALES.DISCOUNT) plus the collection
// charge. The discount in rupees is what the net leaves of the total and the
// charge, so a percent typed (DSALE.DISCOUNT holds it as typed) never reads
// as rupees.
//
// Collected on a bill after billing: its RECEIVE rows (DUES_RECE, by
// DREC_NO) and its rows of the older dues table DUES_REC (PAYMENT, by
// BILL_NO). Nothing writes DUES_REC any more; its rows are collections kept
// from before RECEIVE, never the same collection as a RECEIVE row.
#include "billing/bill_arithmetic.h"
#include "billing/bill_draft.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace billing {

// A stored amount in paise; Null or no number gives 0.
qint64 storedPaise(const QVariant &v);

// What a bill's stored rows say of its money, in paise.
struct StoredMoney {
    qint64 gross = 0;                 // total of its tests
    qint64 lineDiscount = 0;          // SALES.DISCOUNT: the discount in rupees
    qint64 charge = 0;                // SALES.D_COL_CH
    std::optional<qint64> storedNet;  // DSALE.NET_AMOUNT
    qint64 paid = 0;                  // paid at billing
    qint64 collected = 0;             // collected after billing
};

struct BillFigures {
    qint64 gross = 0, discount = 0, charge = 0, net = 0, paid = 0, collected = 0;
    qint64 due() const { return net - paid - collected; }   // below 0: more was taken than the net
};

BillFigures billFigures(const StoredMoney &stored);

// Collected on one bill after billing.
std::optional<qint64> collectedPaise(qint64 billNo, QString *error);
// The statements that sum, per bill, what was collected on the bills the
// sub-select `billsOf` names (it binds its values once in each statement):
// each gives the bill number and the sum in paise.
QStringList collectedStatements(const QString &billsOf);

// The nets the bills dated in the range were saved with, in paise by bill.
bool storedNets(const QDate &from, const QDate &to, QHash<qlonglong, qint64> &out, QString *error);
// Its statement (binding From and To).
QString storedNetsStatement();

// An amount for a caption that shows whole rupees: "788" when whole,
// "787.50" when it has paise.
QString rupeesText(qint64 paise);

// What the two bill-save tails store of a bill's money: the net to the
// paisa, the due and refund at billing, and the due after what was
// collected since (the bill edit screen's loaded collections).
struct SavedMoney {
    qint64 net = 0, paid = 0, dueAtBilling = 0, refund = 0, dueNow = 0;
};
SavedMoney savedMoney(const BillDraft &draft);

// The bill screens' money rule (SUNCAL) run on a draft's boxes, as the screen
// runs it on its own: the total box, the discount (a percent when
// `percentDiscount`), the collection charge and the paid amount, with what
// was collected since; the labels, DIS_AMT and NET_AMT take the result.
MoneyResult applyMoney(BillDraft &draft, bool percentDiscount);

} // namespace billing
