#pragma once
// FRMBILLE "BILL EDIT/ MODIFY": a saved bill found by its bill date and
// reference number, changed and saved again in place of its rows, then
// printed (PRINT, the bill staying) or previewed (PRINT PREVIEW, the screen
// cleared). Loaded lines keep the columns the grid does not show.
#include "billing/bill_edit.h"

// The profile of the bill modify screen.
BillScreenProfile billModifyProfile();

// The bill carrying a reference on a bill date ("dd/MM/yyyy"): its number, 0
// when none, -1 when the read failed (`error`).
qint64 billOfReference(const QString &refText, const QString &billDateText, QString *error = nullptr);

class FRMBILLE : public FRMBILLed {
    Q_OBJECT
public:
    FRMBILLE();
    void formLoad() override;
    // Enter in TXTREF: the bill of that reference on the bill date.
    void lookUp();
    void showBill(const billing::LoadResult &found, bool byUhid) override;
    // PRINT: save, print, the bill staying; PRINT PREVIEW: save, preview,
    // the screen cleared. A refused or failed save prints nothing.
    void printCommand(billing::PrintCommand command, bool quietDate = false) override;

protected:
    QString billRefusal() const override;
    void clearForNextBill() override;
    void keepBillShown(const billing::SaveResult &saved) override;
    bool referenceChecked() override;
    bool eventFilter(QObject *obj, QEvent *e) override;
};
