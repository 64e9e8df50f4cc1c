#pragma once
// FRMBILLD "BILL DELETE": a saved bill found by its bill date and reference
// number, deleted with its saved results and notes after "DELETE BILL".
#include "billing/bill_edit.h"

// The profile of the bill delete screen.
BillScreenProfile billDeleteProfile();

class FRMBILLD : public FRMBILLed {
    Q_OBJECT
public:
    FRMBILLD();
    void formLoad() override;
    // Enter in TXTREF: the bill of that reference on the bill date.
    void lookUp();
    // Command6 "DELETE".
    void DELETE_BILL();
    void printCommand(billing::PrintCommand command, bool quietDate = false) override;

protected:
    bool referenceChecked() override;
    void forgetShownBill() override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    // The reference and date boxes' texts at the last look-up.
    QString m_lookedUpRef, m_lookedUpDate;
};
