#pragma once
// BILL_GRID: the bill grid of the bill screens on FlexGrid, with its floating
// cell editor (TEXT2), the test list under the name cell (List1), the test
// picker by name, list or scanned code, line delete (ROWDEL), row check
// (ROWCH), total (TOTCAL), bill arithmetic (SUNCAL) and the grid part of the
// reset (CLEAR_FIELDS). The screens vary it through BillGridOptions.
#include "billing/bill_arithmetic.h"
#include "billing/bill_draft.h"
#include "common/flex_grid.h"
#include "common/type_ahead.h"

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
// TEST_CODE. A query that cannot run finds nothing.
std::optional<BillableTest> findBillableTest(const QString &text, bool byCode = true);
// Test names for the test list: every BNMK row in name order, of one group, or
// of one catalogue test (TNMK name -> T_CODE -> BNMK.TS_CODE).
QStringList billableTestNames();
QStringList billableTestsOfGroup(const QString &group);
QStringList billableTestsOfCatalogueTest(const QString &testName);

struct LineResult {
    BillLine line;
    float rate = 0;
    QString warning;   // the rate is 0 because the patient type or price is missing
};
// One bill line of a test at the price of `priceColumn` (empty: no column for
// the patient type), quantity 1.
LineResult billLineFromTest(const BillableTest &t, const QString &priceColumn, const QString &patientType,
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
};

class BILL_GRID : public QObject {
    Q_OBJECT
public:
    // Creates MF2 (with TEXT2) and List1 on `screen`.
    BILL_GRID(QWidget *screen, const BillGridOptions &options = {});

    FlexGrid *MF2 = nullptr;
    QListWidget *List1 = nullptr;
    QLineEdit *TEXT2 = nullptr;
    BillGridOptions options;

    // What the screen supplies.
    std::function<QString()> patientType;          // TXTSAMP
    std::function<int16_t()> drCper;               // DR_CPER
    std::function<bool()> askQuit;                 // ES_CALL2: true when the screen closed
    void shareMatchIndex(int *matchIndex) { m_matchIndex = matchIndex; }

    // Values the handlers keep.
    int GRID_ROW = 1;
    int GRID_COL = 1;
    bool ROW_OK = true;
    float WORK_RATE = 0;
    QString LAST_MATCH_TEXT;
    QString SHORT_DES_TEXT;
    int32_t BILL_TOTAL = 0;
    double OUT_AMT = 0;
    QString investigations;   // TXTINVD

    // Fills the test list with every billable test (the load).
    void loadTests();
    void setTests(const QStringList &names);
    // Puts the cursor on line 1 of the name column, ready for the first test.
    void readyFirstLine();

    // The procedures.
    bool ADD_TEST_LINE(const BillableTest &t);
    void TOTCAL();
    void ROWDEL();
    void ROWCH();
    // The grid part of CLEAR_FIELDS.
    void CLEAR_FIELDS();
    // SUNCAL over the money boxes; false when the discount was refused (the
    // operator was told; the boxes keep what was typed).
    bool SUNCAL(const MoneyBoxes &boxes, MoneyResult *result = nullptr);

    // Shows a saved bill's lines from line 1, every other cell emptied; the
    // grid grows when the bill has more lines than it has rows.
    void setLines(const std::vector<BillLine> &lines);
    // Lines 1 .. rows-1 as the draft takes them.
    std::vector<BillLine> lines() const;
    QString cell(int r, int c) const { return MF2->textMatrix(r, c); }

    // Key handlers (public so that screens with other keys can reuse them).
    void gridKeyDown(int key, Qt::KeyboardModifiers mods, bool *handled);
    void gridKeyPress(int code, bool *handled);
    void editorKeyDown(int key, Qt::KeyboardModifiers mods, bool *handled);
    void editorKeyPress(int code, bool *handled);
    bool listEnter();

signals:
    void totalChanged(int32_t total, const QString &investigations);
    void testAdded(int row, const QString &shortDescription);
    void f2Pressed();
    void noEntered();     // "NO" in the name cell: to the total box

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void placeListUnderCell();
    // The test name typed over the list: Backspace, and one character
    // searched with `mode` (returns the entry to select, -1 for none).
    void nameBackspace();
    int nameKey(int code, MatchMode mode);
    void openNameEditor();
    void moveRight();
    void nextLine();
    void moveOn();
    void nameBoxEnter();
    void commitEdit();
    // A quantity, rate or amount cell edit that is no number, negative or
    // too large is refused with a message (true).
    bool editRefused(int row, int col, const QString &text);
    void finishPick(bool nextRow);
    bool lastLineRefused();
    int lastRow() const { return MF2->rows() - 1; }

    int m_ownMatchIndex = 0;
    int *m_matchIndex = &m_ownMatchIndex;
};

} // namespace billing
