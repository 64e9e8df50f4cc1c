#include "billing/bill_modify.h"

#include "billing/bill_as_loaded.h"
#include "billing/bill_print.h"
#include "billing/numbering.h"
#include "common/dialogs.h"
#include "common/role_gate.h"
#include "layouts/report_preview.h"
#include "common/ui.h"
#include "data/db.h"

#include <QKeyEvent>

using namespace billing;

BillScreenProfile billModifyProfile()
{
    BillScreenProfile p = billEditProfile(true);
    p.formName = QStringLiteral("FRMBILLE");
    p.title = QStringLiteral("BILL EDIT/ MODIFY");
    p.cancelButton = false;
    p.paidSoFarLabel = false;
    p.paidCaption = QStringLiteral("Amount Paid");
    p.uhidLoads = false;
    // Lines show columns 1 to 9; the later columns of a loaded line are kept
    // unseen and saved with it.
    p.grid = olderBillGridOptions();
    p.centresFromSamps = true;
    p.centreLookedUp = true;
    // The collection charge stored with the bill is kept and counted, but has
    // no box here.
    // The boxes the older screen has no place for keep the loaded bill's
    // values unseen; they are saved as loaded.
    p.hiddenControls = {"TXTCOL_CH", "LBLCOL_CH", "Label27", "txtmob", "LBL_MOB",       "TXTMDT",
                        "LBL_MED_DT", "TXTGP",     "lbl_ts_gp", "TXTINVD", "LBLINV", "TXT_SALES_PER",
                        "LBL_SL_PR_C"};
    p.uhidChecked = false;
    p.escOnlyInName = true;
    p.fixedTitles = true;
    p.blankCentreFirst = true;
    p.endOfTestsRow = true;
    p.catalogueTestList = true;
    p.captions = {{"Label4", "BILL NO."}, {"LBL_DT", "DATE"}, {"Label17", "Ref. No."}, {"Label16", "Sample From"}};
    return p;
}

qint64 billOfReference(const QString &refText, const QString &billDateText, QString *error)
{
    const LoadResult found = BILL_LOAD(refText, billDateText, 1);
    if (found.status == LoadStatus::Failed) {
        if (error)
            *error = found.error;
        return -1;
    }
    return found.status == LoadStatus::Found ? found.bill.BILL_NO : 0;
}

FRMBILLE::FRMBILLE() : FRMBILLed(billModifyProfile()) {}

void FRMBILLE::formLoad()
{
    FRMBILLed::formLoad();
    txtkot->setEnabled(false);
    TXTREF->clear();
    TXTREF->setFocus();
}

void FRMBILLE::lookUp()
{
    const LoadResult found = BILL_LOAD(TXTREF->text(), TXTRDT->text(), 1);
    if (found.status == LoadStatus::Failed) {
        msg(QStringLiteral("THE BILL CANNOT BE READ: ") + found.error);
        return;
    }
    if (found.status == LoadStatus::NotFound) {
        msg(QStringLiteral("REF NO NOT FOUND"));
        TXTREF->setFocus();
        return;
    }
    showBill(found, false);
}

void FRMBILLE::showBill(const LoadResult &found, bool byUhid)
{
    // A bill found after PRINT can be changed again.
    grid->MF2->setEnabled(true);
    FRMBILLed::showBill(found, byUhid);
    if (found.status != LoadStatus::Found)
        return;
    markEndOfTests(static_cast<int>(found.bill.lines.size()));
    if (!found.bill.cancelled)
        TXTSAMP->setFocus();
}

void FRMBILLE::printCommand(PrintCommand command, bool quietDate)
{
    if (!roleLetsThrough(profile.formName))
        return;
    // A preview it opens asks the role again at its Print.
    const rpt::PreviewsAskRole previews(profile.formName);
    if (!openPrintCommand(quietDate))
        return;
    const SaveResult saved = replaceBill(draft, loaded);
    if (saved.changedElsewhere) {
        // Changed on another counter since the load: shown as stored now.
        showStoredAgain();
        return;
    }
    if (saved.status != SaveStatus::Saved)
        return;   // the save told why; the bill stays as it was
    // The printed bill is not changed further until it is looked up again.
    grid->MF2->setEnabled(false);
    const bool preview = command == PrintCommand::Preview;
    PrintOutcome printed = PrintOutcome::Failed;
    if (preview || !saved.savedNow) {
        printed = printOlderBill(draft, preview, preview);
    } else {
        // Printed at once, of the bill as stored now: found as saved in one
        // read with its lines; changed or deleted since, nothing prints and
        // the screen shows the bill as stored now.
        rpt::RowSet lines;
        LoadResult now;
        if (billPrintsAsSaved(*saved.savedNow, &lines, &now)) {
            printed = printOlderBill(draft, std::move(lines), false, false);
        } else if (now.status != LoadStatus::Failed) {
            if (!showStoredAgain())
                clearForNextBill();
            return;
        }
    }
    // Its preview prints only while the bill stands as saved.
    if (printed == PrintOutcome::Done && saved.savedNow)
        printWhileBillAsPaged(rpt::lastPreviewWindow(), *saved.savedNow, storedShownHere());
    afterSave(saved, preview && printed == PrintOutcome::Done);
    // Printed, the bill stays on the screen: a further Enter must not save and
    // print it again, so the focus waits in the reference box for a look-up.
    if (!preview && printed == PrintOutcome::Done && hasBill())
        TXTREF->setFocus(Qt::OtherFocusReason);
}

QString FRMBILLE::billRefusal() const
{
    return hasBill() ? QString() : QStringLiteral("CHECK BILL NO, DATE, NAME, TOTAL AMOUNT");
}

void FRMBILLE::clearForNextBill()
{
    forgetBill();
    CLEAR_FIELDS();
}

void FRMBILLE::keepBillShown(const SaveResult &saved)
{
    // The bill stays on the screen as stored; the grid waits for a look-up.
    showStored(saved);
}

bool FRMBILLE::referenceChecked()
{
    if (TXTREF->text().isEmpty()) {
        msg(QStringLiteral("REF NO SHOULD NOT EMPTY"));
        TXTREF->setFocus();
        return false;
    }
    QString error;
    const qint64 bill = billOfReference(TXTREF->text(), TXTRDT->text(), &error);
    if (bill < 0) {
        msg(QStringLiteral("THE BILL CANNOT BE READ: ") + error);
        TXTREF->setFocus();
        return false;
    }
    // A reference or day the bill moves to is free only when no other visit
    // holds it: a report left under it that day holds it too.
    const bool moved = TXTREF->text() != loaded.DREF || billDate(TXTRDT->text()) != loaded.BILL_DT;
    const bool taken = (bill != 0 && bill != loaded.BILL_NO)
                       || (moved && refNoTaken(TXTREF->text(), TXTRDT->text(), &error, loaded.billId));
    if (!error.isEmpty()) {
        msg(error);
        TXTREF->setFocus();
        return false;
    }
    if (!taken) {
        TXTSAMP->setFocus();
        return false;
    }
    msg(REF_NO_TAKEN);
    TXTREF->setFocus();
    return false;
}

bool FRMBILLE::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == TXTREF && e->type() == QEvent::KeyPress && !m_closing) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (isEnterKey(k)) {
            lookUp();
            return true;
        }
    }
    if (obj == TXTRDT && e->type() == QEvent::KeyPress && !m_closing) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (isEnterKey(k)) {
            TXTREF->setFocus();
            return true;
        }
    }
    // Esc where a look-up starts or on the print buttons (where a save
    // leaves the focus) asks to leave; a changed bill is kept unless Yes.
    if (e->type() == QEvent::KeyPress && !m_closing && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape
        && (obj == TXTREF || obj == TXTRDT || obj == Command6 || obj == Command3)) {
        if (askDefaultNo(QStringLiteral("DO WANT TO QUIT ")))
            leaveForMainMenu();
        return true;
    }
    return FRMBILLed::eventFilter(obj, e);
}
