#pragma once
// Purchase bills (PUR lines, DPUR header) without a window: the lines a grid
// holds, the bill arithmetic SUNCAL, numbering, save, reload and delete.
// Every statement binds its values; every change runs in one transaction.
#include "common/line_grid.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace stock {

// Grid rows of MF2 under the heading row, and its five line columns.
inline constexpr int PURCHASE_ROWS = 104;
inline constexpr int PURCHASE_UNIT_COL = 5;
inline constexpr linegrid::LineColumns PURCHASE_COLUMNS{1, 2, 3, 4, 0, 0, PURCHASE_UNIT_COL};

// Quantity x rate + 0.1, rounded to a whole (halves to even), single
// precision: 2 x 10.25 = 21, 1 x 10.4 = 10.
float purchaseAmount(float qty, float rate);

struct PurchaseLine {
    QString item;
    float qty = 0;
    float rate = 0;
    float amount = 0;
    QString unit;
    bool operator==(const PurchaseLine &) const = default;
};

// The lines of a grid: rows from 1 down to the first empty DESCRIPTION. A
// QTY., RATE or AMOUNT cell that is not above zero counts 0; a line of amount
// 0 is a line.
std::vector<PurchaseLine> purchaseLines(const linegrid::CellTable &grid);
// The gross total of the lines (TOT).
float purchaseGross(const std::vector<PurchaseLine> &lines);

// The bill arithmetic: discount percent on the gross total, GST percent on
// the gross total, whole-rupee net. The labels are "##,###.00".
struct PurchaseAmounts {
    float disp = 0;          // discount percent in force
    float dispam = 0;        // discount amount
    float vatp = 0;          // GST percent in force
    float vatam = 0;         // GST amount, a whole number
    qint32 netamt = 0;       // net amount
    QString discBox;         // the discount box's text after the run
    QString lblTot, lblDisAmt, lblSvAmt, lblNetAmt;
    QString problem;         // why the percents cannot be saved ("" when they can)
};
PurchaseAmounts SUNCAL(float tot, const QString &discText, const QString &gstText);

// The date box's text as a date (read as every date box is: day, month,
// year); invalid when it is none.
QDate purchaseDate(const QString &text);
// The date as the box shows it: DD-MM-YYYY.
QString purchaseDateText(const QDate &d);

struct PurchaseBill {
    qint32 number = 0;
    QDate date;
    QString party;
    std::vector<PurchaseLine> lines;
    float discountPercent = 0;
    PurchaseAmounts amounts;  // as SUNCAL left them for the lines' gross
};

// "" when the bill may be saved, else the message for the operator.
QString checkPurchase(const PurchaseBill &bill);

// MAX(BILL_NO) + 1 (1 for an empty table); none with `error` set when the
// table cannot be read or no 32-bit number is left.
std::optional<qint32> nextPurchaseNumber(QString *error);

// Saves the bill in one transaction: the stored rows of its number are
// replaced (the bill replaced keeps its identity), each line keeping the GST
// percent in TAX; each line with a rate above 0 sets that raw material's
// PRICE.
// A new bill (`replacing` false) whose number was taken meanwhile is saved
// under the next free number. Returns the number saved under; none with
// `error` set when nothing was written (stored rows untouched).
std::optional<qint32> savePurchase(const PurchaseBill &bill, bool replacing, const QString &time, QString *error);

struct StoredPurchase {
    qint32 number = 0;
    QDate date;
    QString party;
    int counter = 1;
    QString time;
    float discountPercent = 0;
    float gstPercent = 0;
    std::vector<PurchaseLine> lines;
    // The bill's identity: its header's rowid, which every save of the bill
    // keeps and no other bill is ever given (0: a bill kept without one).
    qint64 id = 0;
};
// The GST percent of a bill kept without one: the plainest percent whose
// rounded GST on `gross` is the stored amount.
float gstPercentOf(double gross, double gstAmount);
// A stored bill's lines in SL order, its header's discount percent and the
// GST percent its lines keep (older bills: worked out of the header);
// none when the number holds no bill (a failed read sets `error`).
std::optional<StoredPurchase> loadPurchase(qint32 number, QString *error);

// A bill brought back (`read`, as loadPurchase gave it) saved again over
// what another counter stored since: a box or line left as read keeps what
// is stored now, one changed only here is written, one both changed refuses
// the save (nothing written); the figures are worked again over what is
// written. The bill is found again by its identity: one deleted meanwhile
// is not saved again (Deleted), nor over another bill that took its number
// (GivenAgain, which is left as its counter stored it). Only the lines this
// save writes of its own set their raw material's PRICE.
struct PurchaseResave {
    enum Kind { Saved, Conflict, Deleted, GivenAgain, Failed } kind = Failed;
    QString message;          // Conflict: what both changed and what is stored now; GivenAgain, Failed: why
    StoredPurchase now;       // Conflict: the bill as stored now (the screen's new reading of it)
    PurchaseBill shown;       // Conflict: stored now with the operator's other changes
    PurchaseBill written;     // Saved: the bill as written
    bool othersKept = false;  // Saved: it holds what another counter stored since the bill was read
};
PurchaseResave resavePurchase(const PurchaseBill &bill, const StoredPurchase &read, const QString &time);

// Deletes the bill brought back (`read`, as loadPurchase gave it), in one
// transaction, only as read: found again by its identity, its date, party,
// percents and lines unchanged. Changed on another counter since: not
// deleted (`now` the bill as stored now); deleted there: Gone, or GivenAgain
// when its number is another bill's now, which is kept. `message` says so.
struct PurchaseDelete {
    enum Kind { Deleted, Gone, GivenAgain, Changed, Failed } kind = Failed;
    QString message;      // all but Deleted: what the operator is told
    StoredPurchase now;   // Changed: the bill as stored now
};
PurchaseDelete deletePurchaseAsRead(const StoredPurchase &read);

// What the purchase screen lists when it loads: raw-material names in name
// order (SCHEEMR), counters (TBL) and parties (WTM), and the GST percent
// RPT.VATP as the GST box shows it ("0" without a row, "" when Null).
struct PurchaseScreenLists {
    QStringList materials, counters, parties;
    QString gstPercent;
};
// None with `error` set when a table cannot be read.
std::optional<PurchaseScreenLists> purchaseScreenLists(QString *error);
// RPT.VATP alone, as above.
std::optional<QString> purchaseGstPercent(QString *error);

// A raw material as the pick fills a line.
struct PickedMaterial {
    QString name;
    float price = 0;
    QString unit;
};
// The raw material of that name, else (when `byCode`) of that SG_CODE; none
// when there is none. A failed read sets `error`.
std::optional<PickedMaterial> findPurchaseMaterial(const QString &entry, bool byCode, QString *error);

} // namespace stock
