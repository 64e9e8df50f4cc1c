#include "billing/bill_edit.h"

#include "billing/bill_as_loaded.h"
#include "common/dialogs.h"
#include "common/numbers.h"
#include "common/role_gate.h"
#include "layouts/report_preview.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "data/read_fault.h"

using namespace billing;

BillScreenProfile billEditProfile(bool editMode)
{
    BillScreenProfile p;
    p.formName = QStringLiteral("FRMBILLed");
    p.title = editMode ? QStringLiteral("BILL EDIT/MODIFY") : QStringLiteral("BILL CANCILLATION");
    p.messageBox = false;
    p.cancelButton = true;
    p.paidSoFarLabel = true;
    p.paidCaption = QStringLiteral("ADVANCE");
    p.entryAllowed = editMode;
    p.clearUhidAndMobile = false;
    p.referenceByDate = false;
    p.clearAgeOnNumbers = false;
    p.clearTitle = false;   // a bill looked up next brings its own
    p.gridEscAsks = false;
    p.uhidLoads = true;
    p.nameEscLeaves = true;
    p.startInReference = true;
    return p;
}

FRMBILLed::FRMBILLed() : FRMBILLed(billEditProfile(settings().D_EDFM >= 1)) {}

FRMBILLed::FRMBILLed(const BillScreenProfile &p) : BillScreen(p)
{
    if (CMDDEL)
        connect(CMDDEL, &QPushButton::clicked, this, &FRMBILLed::CANCEL);
}

void FRMBILLed::formLoad()
{
    BillScreen::formLoad();
    forgetBill();
}

void FRMBILLed::formActivate()
{
    BillScreen::formActivate();
    if (hasBill())
        useDiscountRule(grid->options.percentDiscount);
}

void FRMBILLed::forgetBill()
{
    loaded = LoadedBill{};
    collectedAfterBilling = 0;
    useDiscountRule(settings().D_DIS_PER >= 1);
}

void FRMBILLed::forgetShownBill()
{
    clearForNextBill();
    emptyPatientBoxes();
    TXTREF->setFocus();
}

bool FRMBILLed::showStoredAgain()
{
    // Found by its identity: a number, reference, date or name corrected
    // meanwhile is still this bill.
    const LoadResult now = loadSameBill(loaded, m_linesByTestCode);
    if (now.status != LoadStatus::Found) {
        forgetShownBill();
        return false;
    }
    m_quietLoad = true;
    showBill(now, false);
    m_quietLoad = false;
    return true;
}

bool FRMBILLed::referenceChecked()
{
    if (TXTREF->text().trimmed().isEmpty()) {
        msg(QStringLiteral("REF NO SHOULD NOT EMPTY"));
        TXTREF->setFocus();
        return false;
    }
    const LoadResult found = BILL_LOAD(TXTREF->text(), TXTRDT->text(), settings().D_REF_DT);
    if (found.status == LoadStatus::NotFound) {
        // Nothing of an earlier bill stays to be saved over; the reference is named.
        showBill(found, false);
        QString why = QStringLiteral("NO BILL WITH REF NO. ") + TXTREF->text().trimmed();
        if (settings().D_REF_DT >= 1)
            why += QStringLiteral(" ON ") + TXTRDT->text();
        msg(why);
        TXTREF->setFocus();
        TXTREF->selectAll();
        return false;
    }
    showBill(found, false);
    return false;   // the load placed the focus
}

void FRMBILLed::BILLGEON()
{
    BillScreen::BILLGEON();
    // This screen finds saved bills: its reference box waits for one.
    TXTREF->clear();
}

void FRMBILLed::uhidEntered()
{
    if (TXTUHID->text().trimmed().isEmpty())
        return;
    showBill(BILL_LOAD_UHID(TXTUHID->text()), true);
}

void FRMBILLed::showBill(const LoadResult &found, bool byUhid)
{
    if (found.status == LoadStatus::Failed) {
        msg(QStringLiteral("THE BILL CANNOT BE READ: ") + found.error);
        return;
    }
    if (found.status == LoadStatus::NotFound) {
        // No bill stays loaded: nothing of an earlier one can be saved over.
        forgetBill();
        grid->setLines({});
        grid->totalShownLines();
        if (byUhid)
            msg(QStringLiteral("BARCODE NOT FOUND"));
        if (grid->MF2->isEnabled())
            grid->MF2->setFocus();
        return;
    }
    loaded = found.bill;
    const LoadedBill &b = loaded;
    // The discount reads by the rule the bill was saved under, whatever the
    // setting says now.
    const LoadedBill::DiscountBox discount = b.discountAsSaved(settings().D_DIS_PER >= 1);
    useDiscountRule(discount.percent);
    showSavedBill(b, discount.text);

    if (b.cancelled && !m_quietLoad)
        msg(QStringLiteral("THIS BILL IS CANCELLED"));
    if (grid->MF2->isEnabled()) {
        grid->MF2->setFocus();
        grid->MF2->setCurrentCell(1, 1);
    } else if (CMDDEL) {
        CMDDEL->setFocus();
    }
}

void FRMBILLed::printCommand(PrintCommand command, bool quietDate)
{
    if (!roleLetsThrough(profile.formName))
        return;
    // A preview it opens asks the role again at its Print.
    const rpt::PreviewsAskRole previews(profile.formName);
    if (!profile.entryAllowed) {
        msg(QStringLiteral("THE BILL CANNOT BE CHANGED HERE: THIS SCREEN ONLY CANCELS BILLS"));
        return;
    }
    if (!openPrintCommand(quietDate))
        return;
    PrintOptions options;
    const LoadedBill bill = loaded;
    options.save = [bill](BillDraft &d) { return replaceBill(d, bill); };
    options.onlineReport = false;
    options.imageLetterhead = false;
    options.offerSlips = false;
    options.door = profile.formName;
    options.showStored = storedShownHere();
    grid->MF2->setEnabled(false);
    const CommandResult r = runPrintCommand(command, draft, options);
    afterSave(r.save, r.clearScreen);
}

QString FRMBILLed::billRefusal() const
{
    if (!hasBill())
        return QStringLiteral("CHECK BILL NO, DATE, NAME,TOTAL AMOUNT");
    if (loaded.cancelled)
        return CANCELLED_NOT_SAVED;
    return {};
}

void FRMBILLed::clearForNextBill()
{
    forgetBill();
    BillScreen::clearForNextBill();
}

void FRMBILLed::keepBillShown(const SaveResult &saved)
{
    grid->MF2->setEnabled(true);
    // Changed on another counter since the load: shown as stored now.
    if (saved.changedElsewhere) {
        showStoredAgain();
        return;
    }
    // Saved, but the print failed: the screen shows the bill as stored.
    if (saved.status == SaveStatus::Saved)
        showStored(saved);
}

bool FRMBILLed::showBillAsStoredNow(const LoadedBill &paged)
{
    return hasBill() && sameBill(loaded, paged) && showStoredAgain();
}

void FRMBILLed::showStored(const SaveResult &saved)
{
    // The bill as the save's own read found it stored; its rows take the
    // identities of the lines stored from them, so a save again keeps each
    // line and the results saved on it.
    LoadResult again;
    if (saved.savedNow) {
        again.status = LoadStatus::Found;
        again.bill = *saved.savedNow;
    } else {
        again = loadBillByNumber(saved.billNo);
    }
    if (again.status == LoadStatus::Found) {
        loaded = again.bill;
        grid->takeLineIds(loaded.lines);
        // The due as the save stored it, after what was collected by then.
        collectedAfterBilling = loaded.collected;
        lbldue->setText(draft.lbldue);
        lblrefund->setText(draft.lblrefund);
    }
    txtkot->setText(QString::number(saved.billNo));
}

void FRMBILLed::CANCEL()
{
    if (!roleLetsThrough(profile.formName))
        return;
    if (!hasBill()) {
        msg(QStringLiteral("CHECK BILL NO, DATE, NAME,TOTAL AMOUNT"));
        return;
    }
    if (loaded.cancelled) {
        msg(QStringLiteral("THIS BILL IS CANCELLED"));
        return;
    }
    if (!askThenRoleLetsThrough(profile.formName, cancelQuestion))
        return;
    QString error;
    bool elsewhere = false;
    LoadResult cancelled;
    const int changed = cancelBill(loaded, &error, cancelKeepsAmounts, &elsewhere, &cancelled, m_linesByTestCode);
    if (changed < 0 && elsewhere) {
        msg(error);
        showStoredAgain();
        return;
    }
    if (changed < 0) {
        msg(QStringLiteral("BILL IS NOT CANCELLED. ") + db::errorMessage(error));
        return;
    }
    if (changed == 0) {
        msg(QStringLiteral("BILL IS NOT CANCELLED: ITS LINES WERE NOT FOUND"));
        return;
    }
    msg(cancelDone);
    // Held as this cancellation left it: what is checked against the bill
    // stored from now on.
    if (cancelled.status == LoadStatus::Found)
        loaded = cancelled.bill;
    loaded.cancelled = true;
    if (!cancelKeepsAmounts) {
        for (int r = 1; r <= static_cast<int>(loaded.lines.size()); ++r)
            grid->MF2->setTextMatrix(r, COL_AMOUNT, QStringLiteral("0"));
    }
}
