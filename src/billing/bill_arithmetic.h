#pragma once
// Bill arithmetic of the bill screens, without widgets: the money boxes
// (SUNCAL) and line amounts; the grid total (TOTCAL), line delete (ROWDEL)
// and row check (ROWCH) over any table of cell texts are the line grid's.
#include "common/line_grid.h"
#include "common/numbers.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <vector>

namespace billing {

// "######.00": two decimals, no leading zero (0 -> ".00", 0.5 -> ".50",
// -50 -> "-50.00").
QString amountText(double v);
// A number in its plain shortest form: 1 -> "1", 250.0 -> "250", 12.5 -> "12.5".
using linegrid::plainNumber;
// Rounded to whole rupees (half to even).
using linegrid::wholeRupees;

// The ranges of the bill's number boxes and cells. Amounts stay within eight
// whole digits so that every total, net and due of a bill fits its column.
inline constexpr num::BoxRange BILL_MONEY_BOX{0, 99999999.0, false};
inline constexpr num::BoxRange BILL_QTY_BOX{0, 9999.0, false};

// Money to the paisa: an amount as whole paise, and back; a box's leading
// number rounded to the paisa (the stored form of a money box).
qint64 paiseOf(double rupees);
double fromPaise(qint64 paise);
double money(const QString &text);
// What an amount typed into a money box cannot be (no number, out of
// `range`, finer than a paisa: it would not be stored as typed); empty when
// it is fine. `blankValue`: what an empty box reads as.
QString moneyProblem(const QString &text, const num::BoxRange &range,
                     std::optional<double> blankValue = 0.0);

// A line's amount after a cell edit of quantity or rate: quantity x rate + 0.1
// rounded to whole rupees for a rate in whole rupees; quantity x rate to the
// paisa for a rate in paise (1 x 95.50 is 95.50, never 96).
double editedLineAmount(const QString &qtyText, const QString &rateText);

// The price column a patient type chooses ("GENERAL" PRICE, "CGS" PRICE_CGS,
// "LAB" PRICE_LAB; blanks around are cut, case counts). Empty for any other
// text.
QString priceColumn(const QString &patientType);

// The line arithmetic shared with the other line grids.
using linegrid::CellTable;
using linegrid::LineColumns;
using linegrid::MemoryTable;
using linegrid::TotalResult;
using linegrid::TotalRule;
using linegrid::TOTCAL;

// ---- SUNCAL
struct MoneyInput {
    double billTotal = 0;        // the sum of the lines, to the paisa
    QString discount;            // txtdisp as typed
    bool percentDiscount = false;   // D_DIS_PER 1 or more
    bool useDiscount = true;     // screens without a discount box
    QString collectionCharge;    // TXTCOL_CH
    bool useCollectionCharge = true;
    QString paid;                // txtpay
    double collected = 0;        // collected after billing: counts as paid for the due
};

enum class DiscountRefusal { None, AboveTotal, AbovePercent };

struct MoneyResult {
    DiscountRefusal refused = DiscountRefusal::None;
    float DIS_AMT = 0;
    double net = 0;              // the net to the paisa
    double NET_AMT = 0;          // the net to the paisa (the amount in words)
    QString discountBox;         // text the discount box takes (unchanged or "0")
    QString collectionBox;       // likewise
    QString paidBox;             // likewise
    QString lbldisamt, LBLCOL_CH, LBLDISTOT, lbldue, lblrefund;
};

// The money boxes checked against their ranges before SUNCAL reads them: the
// first box whose text is no number or out of range, with the message that
// says why ("" when all are fine). Empty boxes read as 0.
struct MoneyBoxCheck {
    QString box;        // "txtdisp", "TXTCOL_CH", "txtpay" or "LBLTOT"
    QString message;
    bool ok() const { return box.isEmpty(); }
};
MoneyBoxCheck checkMoneyBoxes(const MoneyInput &in, const QString &totalText = QString());

// The refusal messages of a discount.
QString refusalText(DiscountRefusal r);

// The bill arithmetic from the total to the due or refund, to the paisa: the
// discount and payment as typed, the net not rounded, the due "######.00"
// (the whole net when nothing is paid). A discount above
// the total (or a percent above 100) is refused: the result then carries the
// refusal and nothing else is worked out.
MoneyResult SUNCAL(const MoneyInput &in);

// The due and refund captions of a net and of all that was paid on it (at
// billing and collected since), in paise: the due when less was paid (the
// whole net when nothing was), the refund when more; both empty when they meet.
struct DueCaptions {
    QString lbldue, lblrefund;
};
DueCaptions dueCaptions(qint64 netPaise, qint64 paidPaise);

// ---- ROWDEL / ROWCH (the shared line arithmetic)
using linegrid::ROWCH;
using linegrid::ROWDEL;
using linegrid::RowCheckResult;
using linegrid::RowDeleteResult;

} // namespace billing
