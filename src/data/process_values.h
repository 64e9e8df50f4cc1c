#pragma once
// Values shared by every screen for the whole run: who is logged in and what one
// screen leaves for the next one it opens.
#include <QDate>
#include <QString>
#include <array>

struct ProcessValues {
    QString CUR_USER_NAME;
    QString CUR_USER_PASS;   // never holds the password; kept empty
    QString CUR_USER_TYPE;
    QString ADM_USER_NAME;
    QString ADM_USER_PASS;   // never holds the password; kept empty
    QString ADM_USER_TYPE;
    bool CONN_OPEN = false;
    QString CUR_TEST_NAME;
    // The visit handed to the report screen opened next. Written whole by
    // the road that hands it (handOverVisit, handOverReportRow), read by the
    // screen it opens as it opens (takeHandOver): a later hand-over replaces
    // an earlier one, reference, day and road together.
    QString PICK_REF_NO;
    QDate PICK_REF_DT;     // the bill day of the visit PICK_REF_NO names; none when not known
    QString PICK_KEY2;     // the report list's row: its day
    QString PICK_RPT_TYPE;
    bool FROM_RPT_LIST = false;   // the hand-over came by the report list and is not taken yet
    QString CUR_PAT_NAME;
    QString CUR_PAT_AGE;
    QString CUR_PAT_TITLE;      // title box of the bill screen
    QString CUR_PAT_UNIT_SEX;   // age unit and sex, "Yrs./M"
    bool OVERTYPE_FLAG = false; // result screens' overtype typing
    std::array<QString, 16> WORD_PICK;
    bool WORD_PICKED = false;
    QString NOTE_LINE1, NOTE_LINE2, NOTE_LINE3, NOTE_LINE4, NOTE_LINE5;
    QString NOTE_LINE6, NOTE_LINE7, NOTE_LINE8, NOTE_LINE9, NOTE_LINE10;
    QString SIG1_LINE1, SIG1_LINE2, SIG1_LINE3, SIG1_LINE4;
    QString SIG2_LINE1, SIG2_LINE2, SIG2_LINE3, SIG2_LINE4;
    bool PREVIEW_FLAG = false;
    QString ACC_RPT_NAME;
    QString DR_TEXT;
    QString PICK_DR_NAME;
    bool RDT_PREFILL = false;
    QString DPASS;           // hash of RPT.DPASS as loaded
    QString FIND_CALLER;
    bool FIND_OPEN = false;
    QString RPT_FROM_DT;
    QString RPT_TO_DT;
    QString COL_CENTER_TEXT;

    // Word-list picker hand-over (result grids and FRMWI).
    QString TYPED_TEXT;          // the search text, first the character typed on the grid
    bool LIST_FLAG = false;      // a word was picked in the ordinary way
    bool WORD_F8_MODE = false;   // the result grid's F8 pattern mode

    // Stock screens: type-ahead of the name and unit boxes, the search
    // picker's hand-back and the pick list answered with Enter.
    QString NAME_TEXT;
    QString NAME_MATCH;
    QString UNIT_TEXT;
    QString UNIT_MATCH;
    bool LIST_PICKED = false;
    QString FOUND_CODE;
    QString FOUND_NAME;
    QString FOUND_UNIT;
    float FOUND_PRICE = 0;
    float FOUND_TAX = 0;
    float FOUND_MIN_QTY = 0;
    qint64 FOUND_ID = 0;     // the picked row's identity (its rowid)
    // Text report screens.
    QString SIG2_NAME;       // second signatory's name (DOCTOR2 FIELD1)
    bool DR_FOUND = false;   // the last search of a doctor list found PICK_DR_NAME

    // What a road hands the report screen opened next.
    struct HandOver {
        QString refNo;
        QDate billDay;                // the visit's bill day; none when not known
        bool fromReportList = false;  // a row of the report list, of day `rowDay`
        QString rowDay;
    };
    // A screen that holds a visit hands it on: its reference and bill day
    // (both empty: none). Any earlier hand-over, the report list's
    // included, ends here.
    void handOverVisit(const QString &refNo, const QDate &billDay);
    // The report list's reopen hands its row: the reference and the row's
    // day; the screen it opens finds the bill.
    void handOverReportRow(const QString &refNo, const QString &rowDay);
    HandOver handOver() const;
    void restoreHandOver(const HandOver &h);
    // Read by the screen a road opens, as it opens. The report list's row is
    // taken by the screen it opens and handed to no other: that screen hands
    // the visit on by its own load. A screen's hand-over stays for the next.
    HandOver takeHandOver();

    // NOTE_LINE1..NOTE_LINE10 by index 1..10.
    QString &noteLine(int n);
};

ProcessValues &pv();
void resetProcessValues();
