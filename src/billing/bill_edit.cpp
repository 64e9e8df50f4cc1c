#include "billing/bill_edit.h"

#include "billing/bill_as_loaded.h"
#include "common/dialogs.h"
#include "common/numbers.h"
#include "data/process_values.h"
#include "data/settings.h"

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

void FRMBILLed::useDiscountRule(bool percent)
{
    grid->options.percentDiscount = percent;
    if (profile.discountCaption.isEmpty())
        LBLDIS_C->setText(percent ? QStringLiteral("DIS. % ") : QStringLiteral("DISCOUNT"));
}

bool FRMBILLed::showStoredAgain()
{
    const LoadedBill was = loaded;
    const LoadResult now = loadBillByNumber(was.BILL_NO, m_linesByTestCode);
    if (now.status != LoadStatus::Found || !sameBill(was, now.bill)) {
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
    auto showDate = [](MaskedDateBox *box, const QDate &d) {
        if (d.isValid())
            box->setDate(d);
        else
            box->setText(QString());
    };
    showDate(TXTRDT, b.BILL_DT);
    showDate(TXTMDT, b.M_DT);
    txtkot->setText(QString::number(b.BILL_NO));
    txtmob->setText(b.DMBN);
    txtname->setText(b.WT_NAME);
    TXTREF->setText(b.DREF);
    TXTUHID->setText(b.DUHID);   // the stored UHID stays the bill's
    txtmr->setText(b.S_NAME);
    txtage->setText(b.AGE);
    pv().CUR_PAT_AGE = b.AGE;
    txtyfm->setText(b.SEX);
    holdUnitOfBox();
    pv().CUR_PAT_UNIT_SEX = b.SEX;
    pv().COL_CENTER_TEXT = b.DSAMP;
    TXTSAMP->setText(b.DSAMP);
    pv().DR_TEXT = b.DR_NAME;
    TXTINV->setText(b.DR_NAME);
    // The loaded doctor is set: Enter in the doctor box goes on with it.
    docPick->PICK_ACCEPTED = !b.DR_NAME.isEmpty();
    docPick->doctorTyped = false;
    docPick->salesTyped = false;
    // A loaded patient type is looked up only once an entry is chosen.
    SAMPLIST->setCurrentRow(-1);
    SAMPLIST->hide();
    sampPick->EMPTY_ENTER_SEEN = false;
    // Lines added to this bill take its cut percent: that of its first line
    // not marked with F12.
    int16_t cut = 0;
    for (const BillLine &l : b.lines) {
        cut = static_cast<int16_t>(num::roundHalfEven(num::Val(l[COL_DRCP])));
        if (num::Val(l[COL_DRCP]) != 1)
            break;
    }
    takeBillCut(cut);
    docPick->SALES_PER_TEXT = b.D_SALES_PER;
    TXT_SALES_PER->setText(b.D_SALES_PER);

    grid->setLines(b.lines);
    grid->totalShownLines();   // total and investigation list from the lines
    if (b.cancelled) {
        grid->BILL_TOTAL = fromPaise(paiseOf(b.TOT_AMT));
        LBLTOT->setText(amountText(b.TOT_AMT));
    }
    // The discount reads by the rule the bill was saved under, whatever the
    // setting says now.
    const LoadedBill::DiscountBox discount = b.discountAsSaved(settings().D_DIS_PER >= 1);
    useDiscountRule(discount.percent);
    txtdisp->setText(discount.text);
    lbldisamt->setText(amountText(b.DISCOUNT));
    TXTCOL_CH->setText(b.D_COL_CH.isNull() ? QStringLiteral("0") : plainNumber(db::number(b.D_COL_CH)));
    txtpay->setText(plainNumber(b.PAYMENT));
    collectedAfterBilling = b.collected;
    if (LBL_TOT_AMT_PAID)
        LBL_TOT_AMT_PAID->setText(paidSoFarCaption(b.PAID_TOTAL));
    lbldue->clear();
    lblrefund->clear();
    SUNCAL();
    if (profile.paidAsAmount)
        txtpay->setText(amountText(b.PAYMENT));
    draft = BillDraft{};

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
    grid->MF2->setEnabled(false);
    const CommandResult r = runPrintCommand(command, draft, options);
    afterSave(r.save, r.clearScreen);
}

QString FRMBILLed::billRefusal() const
{
    if (!hasBill())
        return QStringLiteral("CHECK BILL NO, DATE, NAME,TOTAL AMOUNT");
    if (loaded.cancelled)
        return QStringLiteral("THIS BILL IS CANCELLED: IT CANNOT BE SAVED AGAIN");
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
        showStored(saved.billNo);
}

void FRMBILLed::showStored(qint64 billNo)
{
    const LoadResult again = loadBillByNumber(billNo);
    if (again.status == LoadStatus::Found) {
        loaded = again.bill;
        // The due as the save stored it, after what was collected by then.
        collectedAfterBilling = loaded.collected;
        lbldue->setText(draft.lbldue);
        lblrefund->setText(draft.lblrefund);
    }
    txtkot->setText(QString::number(billNo));
}

void FRMBILLed::CANCEL()
{
    if (!hasBill()) {
        msg(QStringLiteral("CHECK BILL NO, DATE, NAME,TOTAL AMOUNT"));
        return;
    }
    if (loaded.cancelled) {
        msg(QStringLiteral("THIS BILL IS CANCELLED"));
        return;
    }
    if (!askDefaultNo(cancelQuestion))
        return;
    QString error;
    bool elsewhere = false;
    const int changed = cancelBill(loaded, &error, cancelKeepsAmounts, &elsewhere);
    if (changed < 0 && elsewhere) {
        msg(error);
        showStoredAgain();
        return;
    }
    if (changed < 0) {
        msg(QStringLiteral("BILL IS NOT CANCELLED. ERROR ") + error);
        return;
    }
    if (changed == 0) {
        msg(QStringLiteral("BILL IS NOT CANCELLED: ITS LINES WERE NOT FOUND"));
        return;
    }
    msg(cancelDone);
    loaded.cancelled = true;
    if (!cancelKeepsAmounts) {
        for (int r = 1; r <= static_cast<int>(loaded.lines.size()); ++r)
            grid->MF2->setTextMatrix(r, COL_AMOUNT, QStringLiteral("0"));
    }
}
