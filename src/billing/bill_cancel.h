#pragma once
// rm "CANCELL": the bill cancel screen. A bill is found by its bill number
// (its lines in test-code order), cancelled after a confirmation, and
// previewed on the bill layout with its remark.
#include "billing/bill_edit.h"

// The profile of the bill cancel screen.
BillScreenProfile billCancelProfile();

class rm : public FRMBILLed {
    Q_OBJECT
public:
    rm();
    void formLoad() override;
    // The look-up of the number in txtkot (leaving the box).
    void lookUp();
    // Command3 "CANCEL" runs CANCEL; Command6 "PRINT PREVIEW" the preview.
    // Nothing on this screen saves the bill.
    void printCommand(billing::PrintCommand command, bool quietDate = false) override;
    // Command6: the bill's stored lines on RPTBILL with its remark, in the
    // preview window.
    void PRT();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
    void forgetShownBill() override
    {
        clearShown();
        emptyPatientBoxes();
    }

private:
    void clearShown();
    // The bill-number box's text at the last look-up.
    QString m_lookedUp;
    // The latest look-up asked for; a put-off one that is not runs no more.
    int m_lookUpTurn = 0;
};
