#pragma once
// The bill as the new-bill screen holds it, handed to SAVE, the numbering and
// the print commands. Members are named after the screen's controls and hold
// their texts exactly as shown (labels: their captions); the save reads them
// by the bill's rules (leading numbers, rounding, blanks for empty boxes).
//
// The screen keeps one BillDraft for the bill on it: it refreshes the texts
// from its controls before each command, and resets the whole draft with
// `BillDraft{}` in CLEAR_FIELDS. The numbering members (proposedBillNo,
// proposedRefNo, savedBillNo) are written by BILLGEON and SAVE only.
#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>
#include <vector>

namespace billing {

struct LoadedBill;

// Columns of the bill grid MF2 (column 0 is the line number).
enum BillCol {
    COL_TEST_NAME = 1,
    COL_QTY = 2,
    COL_RATE = 3,
    COL_AMOUNT = 4,
    COL_TS_CODE = 5,
    COL_GS_CODE = 6,
    COL_TS_TYPE = 7,
    COL_T_CODE = 8,
    COL_DRCP = 9,
    COL_DLINE = 10,
    COL_TEST_HEADING = 11,
    COL_TEST_GROUP = 12,
    COL_T_G_CODE = 13,
    COL_SHORT_DES = 14,
    COL_TEST_PLACE = 15,
    // The identity of the stored line the row holds (SALES.LINE_ID, or its SL
    // where it has none); empty: a line added on this screen. Never shown: it
    // moves with its row until the row is removed, whatever test is typed
    // over it; the save keeps the line only while the row holds its test.
    COL_LINE_ID = 16,
    BILL_COLS = 17
};

// One grid row (rows 1 .. Rows-1 of MF2), cells by column number as the grid
// shows them; cell[0] is unused.
struct BillLine {
    std::array<QString, BILL_COLS> cell;
    const QString &operator[](int c) const { return cell[c]; }
    QString &operator[](int c) { return cell[c]; }
};

// A grid row that holds a test: one with a test name other than the
// end-of-tests mark "NO". The save stores it at its amount, 0 (a test at no
// charge) included, and the visit's investigations and message name it; a
// row without a name is an empty grid row.
inline bool holdsTest(const QString &testName)
{
    const QString name = testName.trimmed();
    return !name.isEmpty() && name != QLatin1String("NO");
}
inline bool holdsTest(const BillLine &l) { return holdsTest(l[COL_TEST_NAME]); }

struct BillDraft {
    // Header boxes.
    QString txtkot;          // bill number
    QString TXTRDT;          // bill date "dd/MM/yyyy"
    QString TXTMDT;          // medical date "dd/MM/yyyy" (may be empty / "  /  /    ")
    QString TXTREF;          // laboratory reference number
    QString txtmob;          // mobile (or proposal) number
    QString TXTSAMP;         // patient type "GENERAL" / "CGS" / "LAB"
    QString txtmr;           // title
    QString txtname;         // patient name
    QString txtage;          // age
    QString txtyfm;          // unit and sex, e.g. "Yrs./M"
    QString TXTUHID;         // UHID / card
    QString TXTINV;          // referring doctor as shown
    QString TXTINVD;         // short descriptions, each followed by ","
    QString TXT_SALES_PER;   // collection centre / sales person

    // Money boxes and labels.
    QString LBLTOT;          // bill total (text box)
    QString txtdisp;         // discount as typed (percent or rupees)
    QString lbldisamt;       // discount in rupees (caption)
    QString TXTCOL_CH;       // collection charge
    QString LBLDISTOT;       // net amount (caption)
    QString txtpay;          // amount paid
    QString lbldue;          // balance due (caption)
    QString lblrefund;       // refund (caption)

    // Values the bill arithmetic keeps for the screen.
    float DIS_AMT = 0;       // discount in rupees
    double OUT_AMT = 0;      // amount of the "OUTSIDE" lines
    double NET_AMT = 0;      // net amount, to the paisa (the amount in words, the print copy)
    qint64 collectedPaise = 0;   // collected after billing (a saved bill worked on again)
    QString AMT_WORDS;       // amount in words (set by the preview steps)

    // The patient's text message.
    QString TXT_MSG;

    // Grid rows 1 .. Rows-1 in order, including the empty rows below the last
    // line (an "END" row ends the lines).
    std::vector<BillLine> lines;

    // Numbering state (not screen texts).
    qint64 proposedBillNo = 0;  // what BILLGEON proposed for this bill
    qint64 proposedRefNo = 0;   // likewise for the reference number
    qint64 savedBillNo = 0;     // set once this bill has been stored
    // The bill as this screen's save stored it: a later save of the same
    // bill finds it so, or another counter changed it.
    std::shared_ptr<const LoadedBill> savedBill;
    QString QR_IMG;             // D_QR_LO + reference + ".jpg", kept by SAVE

    // Printing: the bill's remark for the layout's BILLREM (empty: left as
    // it is).
    QString BILLREM;
};

} // namespace billing
