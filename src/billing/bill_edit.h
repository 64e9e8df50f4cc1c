#pragma once
// FRMBILLed: the bill edit screen. A saved bill is found by its reference
// number (and bill date when references restart daily) or its UHID, shown as
// it was billed with what has been collected since, and saved again in place
// of its rows, printed, or cancelled. With D_EDFM below 1 it only cancels.
#include "billing/bill_edit_store.h"
#include "billing/bill_screen.h"

// The profile of the bill edit screen; `editMode` false: cancellation mode.
BillScreenProfile billEditProfile(bool editMode);

class FRMBILLed : public BillScreen {
    Q_OBJECT
public:
    FRMBILLed();
    void formLoad() override;
    void formActivate() override;
    void BILLGEON() override;
    // The screens that find a bill as this one does (dues collection).
    explicit FRMBILLed(const BillScreenProfile &profile);

    // The bill on the screen (BILL_NO 0: none).
    billing::LoadedBill loaded;
    bool hasBill() const { return loaded.BILL_NO > 0; }

    // Shows a found bill; empties the screen's bill when nothing was found.
    virtual void showBill(const billing::LoadResult &found, bool byUhid);
    void printCommand(billing::PrintCommand command, bool quietDate = false) override;
    // CMDDEL "CANCEL".
    void CANCEL();
    // What CANCEL asks and says, and whether it zeroes the line amounts.
    QString cancelQuestion = QStringLiteral("ARE YOU SURE TO CANCEL THIS BILL");
    QString cancelDone = QStringLiteral("BILL IS CAMNCELLED SUCCESSFULLY");
    bool cancelKeepsAmounts = false;

protected:
    bool referenceChecked() override;
    void uhidEntered() override;

    void forgetBill();
    QString billRefusal() const override;
    void clearForNextBill() override;
    void keepBillShown(const billing::SaveResult &saved) override;
    bool showBillAsStoredNow(const billing::LoadedBill &paged) override;
    // The bill a save just stored, held as the save read it (its lines'
    // identities on the grid's rows), shown under its number.
    void showStored(const billing::SaveResult &saved);
    // After a refusal because another counter changed the loaded bill: the
    // bill as stored now is shown (true), or, when it is gone or its number
    // now holds another bill, the screen forgets it (false).
    bool showStoredAgain();
    // The screen shows no bill any more (the loaded one is gone): emptied
    // whole, it waits for the next reference.
    virtual void forgetShownBill();
    bool m_linesByTestCode = false;   // the screen loads a bill's lines in test-code order
    bool m_quietLoad = false;         // a bill shown again says nothing of itself
};
