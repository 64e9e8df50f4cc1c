#pragma once
// Bill arithmetic of the bill screens, without widgets: the grid total
// (TOTCAL), the money boxes (SUNCAL), line amounts, the line delete (ROWDEL)
// and row check (ROWCH) over any table of cell texts.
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
QString plainNumber(double v);
// The leading number of a text rounded to whole rupees (half to even).
int32_t wholeRupees(double v);

// The ranges of the bill's number boxes and cells. Amounts stay within eight
// whole digits so that every total, net and due of a bill fits its column.
inline constexpr num::BoxRange BILL_MONEY_BOX{0, 99999999.0, false};
inline constexpr num::BoxRange BILL_QTY_BOX{0, 9999.0, false};

// Quantity x rate + 0.1 rounded to whole rupees (a cell edit of quantity or rate).
int32_t editedLineAmount(const QString &qtyText, const QString &rateText);

// The price column a patient type chooses ("GENERAL" PRICE, "CGS" PRICE_CGS,
// "LAB" PRICE_LAB; blanks around are cut, case counts). Empty for any other
// text.
QString priceColumn(const QString &patientType);

// ---- Cell tables: the grid as rows x columns of texts (row 0 headings,
// column 0 line numbers).
class CellTable {
public:
    virtual ~CellTable() = default;
    virtual int rowCount() const = 0;
    virtual int colCount() const = 0;
    virtual QString cell(int r, int c) const = 0;
    virtual void setCell(int r, int c, const QString &text) = 0;
};

// A plain table in memory (tests, and screens that keep lines without a grid).
class MemoryTable : public CellTable {
public:
    MemoryTable(int rows, int cols) : m_rows(rows), m_cols(cols), m_cells(rows * cols) {}
    int rowCount() const override { return m_rows; }
    int colCount() const override { return m_cols; }
    QString cell(int r, int c) const override;
    void setCell(int r, int c, const QString &text) override;

private:
    int m_rows, m_cols;
    std::vector<QString> m_cells;
};

// Which columns of a bill line mean what (the bill grid's by default).
struct LineColumns {
    int name = 1;
    int qty = 2;
    int rate = 3;
    int amount = 4;
    int shortDes = 14;   // 0: the screen has none
    int place = 15;      // 0: the screen has none
};

// ---- TOTCAL
enum class TotalRule {
    // Every line with a positive amount, down to the first line without a
    // test name; a zero-priced line is skipped, not an end.
    PositiveUntilEmptyName,
    // Stops at the first line whose amount is not positive.
    StopAtFirstNonPositive
};

struct TotalResult {
    int32_t billTotal = 0;       // whole rupees: the exact sum of the lines, rounded once
    double outAmt = 0;           // amounts of the "OUTSIDE" lines
    QString investigations;      // short descriptions, each followed by ","
    std::vector<int> unpricedRows;   // amount cells to mark (not above 0)
    int lastRow = 0;             // the row the walk ended on
};

TotalResult TOTCAL(const CellTable &t, TotalRule rule = TotalRule::PositiveUntilEmptyName,
                   const LineColumns &cols = {});

// ---- SUNCAL
struct MoneyInput {
    int32_t billTotal = 0;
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
    int32_t NET_AMT = 0;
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

// The bill arithmetic from the total to the due or refund. A discount above
// the total (or a percent above 100) is refused: the result then carries the
// refusal and nothing else is worked out.
MoneyResult SUNCAL(const MoneyInput &in);

// ---- ROWDEL / ROWCH
struct RowDeleteResult {
    int gridRow = 0;        // the deleted line's row
    float workRate = 0;     // the rate read last
};

// Deletes the line at `row` and moves the lines below up one row; columns 1
// to cols-1 move, quantity, rate and amount as plain numbers. The caller
// re-totals.
RowDeleteResult ROWDEL(CellTable &t, int row, const LineColumns &cols = {});

struct RowCheckResult {
    int gridRow = 1;        // the row the cursor belongs on
    bool ROW_OK = true;
};

// A line may take a test when it is line 1 or the line above holds one;
// otherwise the cursor belongs on the line above.
RowCheckResult ROWCH(const CellTable &t, int gridRow, const LineColumns &cols = {});

} // namespace billing
