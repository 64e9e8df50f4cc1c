#include "billing/bill_delete.h"

#include "common/dialogs.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/read_fault.h"

#include <QFocusEvent>
#include <QKeyEvent>

using namespace billing;

BillScreenProfile billDeleteProfile()
{
    BillScreenProfile p = billEditProfile(true);
    p.formName = QStringLiteral("FRMBILLD");
    p.title = QStringLiteral("BILL DELETE");
    p.cancelButton = false;
    p.paidSoFarLabel = false;
    p.paidCaption = QStringLiteral("Amount Paid");
    p.uhidLoads = false;
    p.grid = olderBillGridOptions();
    p.grid.endOfTestsOnEnterOnly = false;   // any key on "NO" hands over to the total box
    p.centresFromSamps = true;
    p.centreLookedUp = true;
    p.hiddenControls = {"TXTUHID", "LBL_EXFL", "Command3", "Frame2", "TXTCOL_CH", "LBLCOL_CH", "Label27",
                        "txtmob", "LBL_MOB", "TXTMDT", "LBL_MED_DT", "TXTGP", "lbl_ts_gp", "TXTINVD", "LBLINV",
                        "TXT_SALES_PER", "LBL_SL_PR_C"};
    p.escOnlyInName = true;
    p.fixedTitles = true;
    p.blankCentreFirst = true;
    p.endOfTestsRow = true;
    p.catalogueTestList = true;
    p.dateLeavesForReference = false;   // a click from the date box lands where it was aimed
    p.captions = {{"Label4", "BILL NO."}, {"LBL_DT", "DATE"}, {"Label17", "Ref No."}, {"Label16", "Sample From"}};
    return p;
}

FRMBILLD::FRMBILLD() : FRMBILLed(billDeleteProfile())
{
    Command6->setText(QStringLiteral("DELETE"));
    disconnect(Command6, &QPushButton::clicked, nullptr, nullptr);
    connect(Command6, &QPushButton::clicked, this, &FRMBILLD::DELETE_BILL);
}

void FRMBILLD::formLoad()
{
    FRMBILLed::formLoad();
    Command3->hide();
    TXTREF->clear();
    TXTREF->setFocus();
}

bool FRMBILLD::referenceChecked()
{
    // Leaving the reference box checks nothing here; Enter looks the bill up.
    return false;
}

void FRMBILLD::lookUp()
{
    m_lookedUpRef = TXTREF->text();
    m_lookedUpDate = TXTRDT->text();
    const LoadResult found = BILL_LOAD(TXTREF->text(), TXTRDT->text(), 1);
    if (found.status == LoadStatus::Failed) {
        msg(QStringLiteral("THE BILL CANNOT BE READ: ") + found.error);
        return;
    }
    if (found.status == LoadStatus::NotFound) {
        forgetBill();
        msg(QStringLiteral("REF NO NOT FOUND"));
        return;
    }
    showBill(found, false);
    markEndOfTests(static_cast<int>(found.bill.lines.size()));
    Command6->setFocus();
}

void FRMBILLD::printCommand(PrintCommand, bool)
{
    // This screen prints and saves nothing.
}

void FRMBILLD::DELETE_BILL()
{
    if (!TXTRDT->hasValidDate()) {
        msg(QStringLiteral("DATE IS NOT CORRECT"));
        TXTRDT->setFocus();
        return;
    }
    // A reference or date typed over since the look-up: the bill they name is
    // looked up and shown now, and nothing is deleted, so that DELETE never
    // takes the bill shown before.
    if (TXTREF->text() != m_lookedUpRef || TXTRDT->text() != m_lookedUpDate) {
        lookUp();
        return;
    }
    if (!hasBill()) {
        msg(QStringLiteral("REF NO NOT FOUND"));
        TXTREF->setFocus();
        return;
    }
    if (!askDefaultNo(QStringLiteral("DELETE BILL")))
        return;
    QString error;
    bool elsewhere = false;
    const int deleted = deleteBill(loaded, &error, &elsewhere);
    if (deleted < 0 && elsewhere) {
        // Changed on another counter since the look-up: shown as stored now.
        msg(error);
        if (showStoredAgain()) {
            markEndOfTests(static_cast<int>(loaded.lines.size()));
            Command6->setFocus();
        }
        return;
    }
    if (deleted < 0) {
        msg(QStringLiteral("BILL IS NOT DELETED. ") + db::errorMessage(error));
        return;
    }
    msg(QStringLiteral("BILL IS DELETED"));
    forgetShownBill();
}

void FRMBILLD::forgetShownBill()
{
    forgetBill();
    CLEAR_FIELDS();
    grid->setLines({});
    emptyPatientBoxes();
    TXTREF->setFocus();
}

bool FRMBILLD::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && !m_closing) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (obj == TXTREF && isEnterKey(k)) {
            lookUp();
            return true;
        }
        // Where the screen starts and where a look-up leads, Esc leaves as
        // in the name box: this screen holds nothing unsaved.
        if (k->key() == Qt::Key_Escape && (obj == TXTREF || obj == TXTRDT || obj == Command6)) {
            leaveForMainMenu();
            return true;
        }
    }
    return FRMBILLed::eventFilter(obj, e);
}
