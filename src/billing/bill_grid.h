#pragma once
// BILL_GRID: the bill grid of the bill screens, the bill policy of LineGrid
// (floating cell editor TEXT2, test list List1 under the name cell, ROWDEL,
// ROWCH, TOTCAL): the test picker by name, list or scanned code, bill
// arithmetic (SUNCAL) and the grid part of the reset (CLEAR_FIELDS). The
// screens vary it through BillGridOptions.
#include "billing/bill_arithmetic.h"
#include "billing/bill_draft.h"
#include "common/flex_grid.h"
#include "common/line_grid.h"
#include "common/type_ahead.h"
#include "data/db.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace billing {

// A BNMK row as the picker reads it (Null columns are invalid QVariants).
struct BillableTest {
    QVariant TEST_NAME, TEST_CODE, PRICE, PRICE_CGS, PRICE_LAB, TS_CODE, GS_CODE, TS_TYPE, T_CODE,
        DLINE, TEST_HEADING, TEST_GROUP, TEST_GROUP_CODE, DSHORT_DES, TEST_PLACE;
    QVariant price(const QString &column) const;
};

// The first BNMK row of that test name, else (when `byCode`) of that
// TEST_CODE; none; or unread when a read did not answer.
db::Lookup<BillableTest> findBillableTest(const QString &text, bool byCode = true);
// A collection centre of that name in SAMPS (blanks around the name cut). A
// failed read finds nothing and sets `error`.
bool centreExists(const QString &name, QString *error = nullptr);
// Test names for the test list: every BNMK row in name order, of one group, or
// of one catalogue test (TNMK name -> T_CODE -> BNMK.TS_CODE).
// Unread when the read did not answer.
db::Lookup<QStringList> billableTestNames();
db::Lookup<QStringList> billableTestsOfGroup(const QString &group);
// Nothing when the catalogue has no test of that name (or the read failed:
// `error` says why).
std::optional<QStringList> billableTestsOfCatalogueTest(const QString &testName, QString *error = nullptr);

struct LineResult {
    BillLine line;
    float rate = 0;
    QString warning;   // the rate is 0 because the patient type or price is missing
};
// One bill line of a test, quantity 1, at the price of the bill's price list:
// the column the patient type chooses (priceColumn). A type that names no
// list bills at `unlistedColumn` (the older screens' box names a collection
// centre there), or, when that is empty, at rate 0 with a warning. Every bill
// screen prices a line by this.
LineResult billLineFromTest(const BillableTest &t, const QString &patientType, const QString &unlistedColumn,
                            int16_t drCper);

// The money boxes of a bill screen (absent ones are null).
struct MoneyBoxes {
    QLineEdit *LBLTOT = nullptr;
    QLineEdit *txtdisp = nullptr;
    QLineEdit *TXTCOL_CH = nullptr;
    QLineEdit *txtpay = nullptr;
    QLabel *lbldisamt = nullptr, *LBLCOL_CH = nullptr, *LBLDISTOT = nullptr, *lbldue = nullptr,
           *lblrefund = nullptr, *LBLDIS_C = nullptr;
    double collected = 0;   // collected after billing (dues collections)
};

struct BillGridOptions {
    int rows = 105;                       // row 0 headings, rows 1.. lines
    int cols = 16;
    QStringList headings{"TEST NAME", "QTY",    "RATE",         "AMOUNT",     "TS_CODE",
                         "GS_CODE",   "TS_TYPE", "T_CODE",      "DRCP",       "DLINE",
                         "TEST_HEADING", "TEST_GROUP", "T_G_CODE"};
    std::vector<std::pair<int, int>> widths{{0, 500}, {1, 7000}, {2, 1000}, {3, 1000}, {4, 1000}, {6, 1000}};
    LineColumns columns;
    TotalRule totalRule = TotalRule::PositiveUntilEmptyName;
    MatchMode firstKeyMode = MatchMode::Prefix;    // the grid's first key
    MatchMode nameBoxMode = MatchMode::Contains;   // keys in the name box
    int firstSearchIndex = 1;
    bool keepUnmatchedKeys = true;    // a scanned code is not cut short
    bool lookupByCode = true;
    bool percentDiscount = false;     // SUNCAL: discount typed as percent
    bool useDiscount = true;
    bool useCollectionCharge = true;
    // The price column of a test picked while the patient-type box names no
    // price list; empty: rate 0 and the operator is told.
    QString unlistedPriceColumn;
    // The end-of-tests row "NO" hands over to the total box on Enter only
    // (else on any key in its name cell).
    bool endOfTestsOnEnterOnly = false;
    // The key on "NO" ends there: the test list and the editor stay closed
    // and the grid's cell stays (else the key goes on as on any name cell).
    bool endOfTestsEndsKey = false;
    // Enter on the grid moves right in the columns below this one and ends
    // the line from it on (0: the quantity and other-column limits of the
    // sixteen-column grid).
    int enterMovesRightBelow = 0;
    // TOTCAL paints the amount cell of a line it does not count light red.
    bool markUnpriced = true;
};

// The grid of the older bill screens (bill modify, bill delete): 105 x 10,
// the line's columns 1 to 9 shown and the rest of a line kept unseen, a test
// at the price of the bill's list (PRICE when the box names a collection
// centre), the typed name matched at the start of the entries from the
// second entry on, a key that matches nothing dropped.
BillGridOptions olderBillGridOptions();

// The bill policy of the line grid: sixteen columns of a test's codes, the
// test list by name or scanned code, the price of the patient type, totals
// to the paisa with the short descriptions and "OUTSIDE" lines.
class BILL_GRID : public LineGrid {
    Q_OBJECT
public:
    // Creates MF2 (with TEXT2) and List1 on `screen`.
    BILL_GRID(QWidget *screen, const BillGridOptions &options = {});

    BillGridOptions options;

    // What the screen supplies.
    std::function<QString()> patientType;          // TXTSAMP
    std::function<int16_t()> drCper;               // DR_CPER
    std::function<bool()> askQuit;                 // ES_CALL2: true when the screen closed

    // Values the handlers keep.
    float WORK_RATE = 0;
    QString SHORT_DES_TEXT;
    double BILL_TOTAL = 0;   // the sum of the lines, to the paisa
    double OUT_AMT = 0;
    QString investigations;   // TXTINVD

    // Fills the test list with every billable test (the load).
    // False (told) when the list could not be read: it keeps what it showed.
    bool loadTests();
    void setTests(const QStringList &names);

    // The procedures.
    bool ADD_TEST_LINE(const BillableTest &t);
    // The grid part of CLEAR_FIELDS.
    void CLEAR_FIELDS();
    // SUNCAL over the money boxes; false when the discount was refused (the
    // operator was told; the boxes keep what was typed).
    bool SUNCAL(const MoneyBoxes &boxes, MoneyResult *result = nullptr);

    // Shows a saved bill's lines from line 1, every other cell emptied; the
    // grid grows when the bill has more lines than it has rows.
    void setLines(const std::vector<BillLine> &lines);
    // The rows that hold a test, in order, take the identities of the lines
    // a save just stored from them (`stored`, in SL order); every other row
    // holds none.
    void takeLineIds(const std::vector<BillLine> &stored);
    // TOTCAL over lines just shown by setLines: the total and the
    // investigation list, no cell painted.
    void totalShownLines();
    // Lines 1 .. rows-1 as the draft takes them.
    std::vector<BillLine> lines() const;
    // The cut percent of the bill's doctor goes into column 9 of every line
    // but one marked with F12 (its column 9 reads 1 while the lines' cut
    // before, `previous`, is not 1).
    void carryDoctorCut(int16_t cut, int16_t previous);

    bool listEnter() override;

signals:
    void totalChanged(double total, const QString &investigations);
    void testAdded(int row, const QString &shortDescription);
    void noEntered();     // "NO" in the name cell: to the total box

protected:
    std::optional<QString> lineAmount(int row) override;
    bool editRefused(int row, int col, const QString &text) override;
    void amountEdited(int row, int col) override;
    void totalled(const linegrid::TotalResult &r) override;
    void rowDeleted(const linegrid::RowDeleteResult &r) override;
    bool functionKey(int key) override;
    void gridEsc() override;
    void rowChecked() override;
    bool nameKeyTaken(int code, bool rowOk) override;
    bool enterEndsLine(int col) const override;
    bool cellTakesTyping(int col) const override;
    void nameEditorEnter() override;

private:
    void finishPick(bool nextRow);
    bool lastLineRefused();
    // A line's columns beyond the grid's last column, kept per row unseen.
    BillLine &unseen(int row);
    void keepUnseen(int row, const BillLine &line);
    std::vector<BillLine> m_unseen;
    int m_lastKey = 0;   // the key the grid took last
    bool m_quietTotal = false;   // totalShownLines is running
};

} // namespace billing
