#include "billing/bill_cancel.h"

#include "billing/bill_as_loaded.h"
#include "billing/bill_cancelled.h"
#include "billing/bill_print.h"
#include "billing/numbering.h"
#include "common/dialogs.h"
#include "common/role_gate.h"
#include "layouts/report_preview.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/process_values.h"

#include <QKeyEvent>
#include <QTimer>

using namespace billing;

BillScreenProfile billCancelProfile()
{
    BillScreenProfile p = billEditProfile(false);
    p.formName = QStringLiteral("rm");
    p.title = QStringLiteral("CANCELL");
    p.cancelButton = false;
    p.paidSoFarLabel = false;
    p.paidCaption = QStringLiteral("Amount Paid");
    p.paidAsAmount = true;
    p.uhidLoads = false;
    p.nameEscLeaves = true;   // Esc in the name box leaves for the main menu, no question
    p.escOnlyInName = true;
    p.startInReference = false;
    p.grid.cols = 10;
    p.grid.headings = {"TEST NAME", "QTY", "RATE", "AMOUNT", "TS_CODE"};
    p.grid.widths = {{0, 500}, {1, 4000}, {2, 1000}, {3, 1000}, {4, 1000}, {6, 1000}};
    p.discountCaption = QStringLiteral("Disc.");
    p.captions = {{"Label16", "Sample From"},
                  {"Label4", "BILL NO."},
                  {"Label23", "PRESS F10 TO GO FOR SAVE "},
                  {"Label24", "PRESS F9 TO DELETE A LINE"}};
    p.grid.markUnpriced = false;   // the total paints no cell here
    p.grid.columns.shortDes = 0;
    p.grid.columns.place = 0;
    p.hiddenControls = {"TXTMDT", "LBL_MED_DT", "TXTREF", "Label17", "txtmob", "LBL_MOB", "txtmr", "txtage",
                        "Label18", "txtyfm", "TXTUHID", "LBL_EXFL", "TXTGP", "lbl_ts_gp", "TXTINVD", "LBLINV",
                        "TXTCOL_CH", "Label27", "LBLCOL_CH", "TXT_SALES_PER", "LBL_SL_PR_C", "Frame2"};
    return p;
}

rm::rm() : FRMBILLed(billCancelProfile())
{
    cancelQuestion = QStringLiteral("CANCELLATION CONFIRMED");
    cancelDone = QStringLiteral("BILL IS CANCELLED SUCCESSFULY");
    cancelKeepsAmounts = true;
    m_linesByTestCode = true;
    Command3->setText(QStringLiteral("CANCEL"));
    txtkot->installEventFilter(this);
    // "Sample From" is free text here: Enter in it opens the doctor list.
    TXTSAMP->installEventFilter(this);
    // A date typed into the date box is read as a short date and written back.
    TXTRDTW->serve(TXTRDT);
    TXTRDTW->setNext(txtname);
}

void rm::formLoad()
{
    FRMBILLed::formLoad();
    LBL_DT->setText(QStringLiteral("DATE"));
    TXTRDT->setDate(QDate::currentDate());
    txtkot->clear();
    txtkot->setEnabled(true);
    // Cancelling needs no entry: the grid and the buttons of this screen stay usable.
    Command3->setEnabled(true);
    Command6->setEnabled(true);
    txtname->setEnabled(true);
    grid->MF2->setEnabled(true);
    txtkot->setFocus();
}

void rm::clearShown()
{
    forgetBill();
    for (QLineEdit *b : {txtname, TXTINV, TXTSAMP, txtdisp, txtpay})
        b->clear();
    for (QLabel *l : {lbldisamt, LBLDISTOT, lbldue, lblrefund})
        l->clear();
    grid->setLines({});
    grid->totalShownLines();
}

void rm::lookUp()
{
    m_lookedUp = txtkot->text();
    // Nothing of an earlier bill stays on the screen.
    clearShown();
    qint64 billNo = 0;
    const LoadResult found = parseBillNo(txtkot->text(), &billNo) ? loadBillByNumber(billNo, true) : LoadResult{};
    if (found.status == LoadStatus::Failed) {
        msg(QStringLiteral("THE BILL CANNOT BE READ: ") + found.error);
        return;
    }
    if (found.status == LoadStatus::NotFound) {
        msg(QStringLiteral("BILL/REG. NO NOT FOUND"));
        return;
    }
    // The bill stays this screen's own (`loaded`): its number is no visit to
    // hand to the report screens.
    showBill(found, false);
    pv().CUR_PAT_NAME = found.bill.WT_NAME;
    grid->List1->setEnabled(false);
    Command6->setFocus();
}

void rm::printCommand(PrintCommand command, bool)
{
    // The bill-number box typed over and its look-up not yet run: the bill
    // it names is looked up and shown now, and nothing else is done, so that
    // CANCEL never marks the bill shown before.
    if (txtkot->text() != m_lookedUp) {
        ++m_lookUpTurn;
        lookUp();
        return;
    }
    if (command == PrintCommand::Print)
        CANCEL();
    else if (command == PrintCommand::Preview)
        PRT();
    // A bill shown again as stored now (another counter gave it a new
    // number) is the bill looked up.
    m_lookedUp = txtkot->text();
}

void rm::PRT()
{
    if (!roleLetsThrough(profile.formName))
        return;
    // A preview it opens asks the role again at its Print.
    const rpt::PreviewsAskRole previews(profile.formName);
    if (!hasBill())
        return;   // nothing found: nothing to show
    // One state of the bill: found as it was loaded (by its identity), shown
    // as it stands, its remark and the lines the page binds.
    AsLoaded found;
    LoadResult shown;
    db::Lookup<QVariant> remark;
    rpt::RowSet lines;
    QString unread;
    {
        db::ReadTransaction one(db::File::Data);
        if (!one.ok())
            unread = one.error();
        if (unread.isEmpty()) {
            found = findAsLoaded(loaded, QStringLiteral("NOTHING IS PRINTED"));
            if (found.failed)
                unread = found.why;
        }
        if (unread.isEmpty() && found.why.isEmpty()) {
            shown = loadSameBill(loaded, m_linesByTestCode);
            if (shown.status == LoadStatus::Failed)
                unread = shown.error;
        }
        if (unread.isEmpty() && found.why.isEmpty() && shown.status == LoadStatus::Found) {
            remark = db::firstValue(db::File::Data, "SELECT RPT_REM FROM SALES WHERE BILL_NO = ? ORDER BY SL LIMIT 1",
                                    {shown.bill.BILL_NO});
            if (remark.unread())
                unread = remark.error;
            else
                lines = billPageLines(shown.bill.BILL_NO, &unread);
        }
    }
    if (!unread.isEmpty()) {
        msg(QStringLiteral("BILL IS NOT PRINTED. ") + db::unreadText(db::File::Data, unread));
        return;
    }
    // Changed on another counter since the look-up: nothing of the copy
    // loaded is printed; the screen shows the bill as stored now.
    if (!found.why.isEmpty() || shown.status != LoadStatus::Found) {
        if (!found.why.isEmpty())
            msg(found.why);
        // Shown again as a look-up shows it: Enter on PRINT PREVIEW next
        // previews the bill as stored.
        if (showStoredAgain())
            Command6->setFocus();
        return;
    }
    // The page is the bill as stored, and so is the screen: its header and
    // amounts by the screen's own arithmetic, over the lines the page lists
    // (this screen saves nothing, so nothing typed over here is the bill).
    m_quietLoad = true;
    showBill(shown, false);
    m_quietLoad = false;
    fillDraft();
    draft.txtkot = QString::number(loaded.BILL_NO);
    draft.TXTREF = draft.txtkot;   // the bill is known here by its number
    // A cancelled bill shows the mark whatever its first line carries.
    draft.BILLREM = loaded.cancelled ? CANCELLED_MARK : db::text(remark.value);
    // Its window prints only while the bill stands as this page shows it.
    if (printOlderBill(draft, std::move(lines), true, false) == PrintOutcome::Done)
        printWhileBillAsPaged(rpt::lastPreviewWindow(), shown.bill, storedShownHere());
    // Enter goes on from the preview to CANCEL.
    if (Command3->isVisibleTo(this) && Command3->isEnabled())
        Command3->setFocus();
}

bool rm::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == TXTRDT && e->type() == QEvent::KeyPress && !m_closing) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (isEnterKey(k)) {
            txtname->setFocus();
            return true;
        }
    }
    if (obj == TXTSAMP && e->type() == QEvent::KeyPress && !m_closing && isEnterKey(static_cast<QKeyEvent *>(e))) {
        docPick->PICK_OWNER = QStringLiteral("DOCTOR");
        DLIST->show();
        DLIST->raise();
        if (DLIST->count() > 0)
            DLIST->setCurrentRow(0);
        DLIST->setFocus();
        return true;
    }
    if (obj == txtkot && !m_closing) {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (isEnterKey(k)) {
                Command6->setFocus();
                return true;
            }
            return false;
        }
        if (e->type() == QEvent::FocusOut) {
            // A look-up run meanwhile by CANCEL or PRINT PREVIEW stands for this one.
            const int turn = ++m_lookUpTurn;
            db::later(this, [this, turn] {
                if (!m_closing && turn == m_lookUpTurn)
                    lookUp();
            });
            return false;
        }
    }
    return FRMBILLed::eventFilter(obj, e);
}
