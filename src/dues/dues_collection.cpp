#include "dues/dues_collection.h"

#include "billing/bill_arithmetic.h"
#include "billing/bill_as_loaded.h"
#include "common/dialogs.h"
#include "common/role_gate.h"
#include "layouts/output.h"
#include "layouts/report_preview.h"
#include "common/numbers.h"
#include "common/ui.h"
#include "data/db.h"
#include "dues/dues_receipt.h"
#include "data/read_fault.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

using namespace billing;

namespace dues {

double netOf(const LoadedBill &b) { return fromPaise(b.figures().net); }

double dueOf(const LoadedBill &b) { return fromPaise(b.figures().due()); }

CollectResult collectDue(const LoadedBill &b, const QString &amountText, const QString &dateText)
{
    CollectResult r;
    auto refuse = [&r](const QString &why) {
        r.status = CollectStatus::Refused;
        r.message = why;
        return r;
    };
    if (b.BILL_NO <= 0)
        return refuse(QStringLiteral("CHECK BILL NO, DATE, NAME,TOTAL AMOUNT"));
    if (b.cancelled)
        return refuse(QStringLiteral("THIS BILL IS CANCELLED: NOTHING CAN BE COLLECTED"));
    if (const QString why = moneyProblem(amountText, BILL_MONEY_BOX, std::nullopt); !why.isEmpty())
        return refuse(why);
    const auto amount = num::boxNumber(amountText, BILL_MONEY_BOX, nullptr, std::nullopt);
    if (!(*amount > 0))
        return refuse(QStringLiteral("THE AMOUNT SHOULD BE MORE THAN 0"));
    const double due = dueOf(b);
    if (*amount > due + 1e-9)
        return refuse(QStringLiteral("THE AMOUNT IS MORE THAN THE DUE (%1)").arg(billing::amountText(due)));
    const QDate day = dateFromBox(dateText);
    if (!day.isValid())
        return refuse(QStringLiteral("DATE IS NOT CORRECT"));
    if (b.BILL_DT.isValid() && day < b.BILL_DT)
        return refuse(QStringLiteral("RECEIVED ON %1 IS BEFORE THE BILL DATE %2: NOTHING IS SAVED")
                          .arg(db::showDate(day), db::showDate(b.BILL_DT)));
    if (day > QDate::currentDate())
        return refuse(QStringLiteral("RECEIVED ON %1 IS AFTER TODAY: NOTHING IS SAVED").arg(db::showDate(day)));

    QString err;
    auto failed = [&r](const QString &why) {
        r.status = CollectStatus::Failed;
        r.message = QStringLiteral("THE AMOUNT IS NOT SAVED. ") + db::errorMessage(why);
        return r;
    };
    // The bill is found again under the write lock as it was shown: its
    // patient, net, paid at billing and collections. Another counter's
    // change since is told and shown; none can slip in before the commit.
    db::Transaction t(db::File::Data);
    if (!t.ok())
        return failed(t.error());
    const AsLoaded found = findMoneyAsLoaded(b, QStringLiteral("NOTHING IS SAVED"));
    if (found.failed)
        return failed(found.why);
    if (!found.why.isEmpty()) {
        r.billChanged = true;
        return refuse(found.why);
    }
    const double freshDue = dueOf(found.now.bill);
    if (*amount > freshDue + 1e-9)
        return refuse(QStringLiteral("THE AMOUNT IS MORE THAN THE DUE (%1)").arg(billing::amountText(freshDue)));
    r.newDue = fromPaise(paiseOf(freshDue) - paiseOf(*amount));
    const bool ok = db::exec(db::File::Data,
                             "INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) "
                             "VALUES (?, ?, ?, ?, ?, ?)",
                             {b.BILL_NO, b.DREF, db::isoDate(day), db::isoDate(b.BILL_DT), b.WT_NAME, *amount}, &err)
                    && db::exec(db::File::Data, "UPDATE SALES SET DUE_AMT = ? WHERE BILL_NO = ? AND DREF = ?",
                                {r.newDue, b.BILL_NO, b.DREF}, &err)
                    && t.commit(&err);
    if (!ok)
        return failed(err);
    r.day = day;
    r.amount = *amount;
    r.status = CollectStatus::Saved;
    return r;
}

} // namespace dues

namespace {

BillScreenProfile duesProfile()
{
    BillScreenProfile p = billEditProfile(false);
    p.formName = QStringLiteral("FRMDUECOL");
    p.title = QStringLiteral("DUES COLLECTION");
    p.cancelButton = false;
    p.moneyAllowed = false;
    p.printButtons = false;
    p.centresFromSamps = true;
    p.paidCaption = QStringLiteral("Paid at Billing");
    p.quitDefaultNo = true;
    return p;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, int l, int t, int w)
{
    auto *c = placed<QLabel>(parent, name, l, t, w, 300, text);
    setBackground(c, SCREEN_BACKGROUND);
    return c;
}

} // namespace

FRMDUECOL::FRMDUECOL() : FRMBILLed(duesProfile())
{
    // The collection stands beside the bill's money, row by row, above the
    // bill's last caption: the whole screen shows on the desks' displays.
    label(this, "Label_COLLECTED", QStringLiteral("Collected"), 12240, 8400, 2000);
    LBL_COLLECTED = label(this, "LBL_COLLECTED", QString(), 14300, 8400, 1815);
    label(this, "Label_DUE_NOW", QStringLiteral("Due Now"), 12240, 8850, 2000);
    LBL_DUE_NOW = label(this, "LBL_DUE_NOW", QString(), 14300, 8850, 1815);
    LBL_PAID_BL = findChild<QLabel *>(QStringLiteral("Label9"));
    label(this, "Label_AMT", QStringLiteral("AMOUNT RECEIVED"), 12240, 9250, 2000);
    TXTAMT = placed<QLineEdit>(this, "TXTAMT", 14300, 9195, 1815, 405);
    TXTAMT->setAlignment(Qt::AlignRight);
    label(this, "Label_RECDT", QStringLiteral("RECEIVED ON"), 12240, 9700, 2000);
    TXTRECDT = placed<MaskedDateBox>(this, "TXTRECDT", 14300, 9645, 1575, 405);
    CMDSAVE = placed<QPushButton>(this, "CMDSAVE", 12240, 10100, 1200, 495, QStringLiteral("SAVE"));
    CMDPRINT = placed<QPushButton>(this, "CMDPRINT", 13560, 10100, 1950, 495, QStringLiteral("PRINT RECEIPT"));
    CMDPREVIEW = placed<QPushButton>(this, "CMDPREVIEW", 15630, 10100, 1950, 495, QStringLiteral("RECEIPT PREVIEW"));
    for (QLabel *l : {LBL_COLLECTED, LBL_DUE_NOW})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTabOrder(TXTAMT, TXTRECDT);
    setTabOrder(TXTRECDT, CMDSAVE);
    setTabOrder(CMDSAVE, CMDPRINT);
    setTabOrder(CMDPRINT, CMDPREVIEW);
    setTabOrder(CMDPREVIEW, Command2);   // QUIT leaves for the utilities list
    for (QWidget *w : std::initializer_list<QWidget *>{TXTAMT, TXTRECDT, CMDSAVE, CMDPRINT, CMDPREVIEW})
        w->installEventFilter(this);
    connect(CMDSAVE, &QPushButton::clicked, this, &FRMDUECOL::SAVE);
    connect(CMDPRINT, &QPushButton::clicked, this, [this] { PRINT_RECEIPT(false); });
    connect(CMDPREVIEW, &QPushButton::clicked, this, [this] { PRINT_RECEIPT(true); });
}

void FRMDUECOL::formLoad()
{
    FRMBILLed::formLoad();
    TXTRECDT->setDate(QDate::currentDate());
    // The box finds a saved bill: no proposed reference stands in it for the
    // typed one to join.
    TXTREF->clear();
    lblrefpp->clear();
    // Read-only: the bill's boxes show it, nothing of it is changed here.
    for (QLineEdit *b : {txtmob, txtmr, txtage, txtyfm, TXTINV, TXT_SALES_PER, TXTSAMP, TXTGP})
        b->setReadOnly(true);
}

void FRMDUECOL::showBill(const LoadResult &found, bool byUhid)
{
    FRMBILLed::showBill(found, byUhid);
    // Each bill loaded starts from today's date; the one just collected on
    // keeps the date its collection was entered with.
    if (!m_reloading)
        TXTRECDT->setDate(QDate::currentDate());
    showFigures();
    if (hasBill())
        TXTAMT->setFocus();
}

void FRMDUECOL::forgetShownBill()
{
    // As when nothing was found: the screen waits for the next reference.
    forgetBill();
    CLEAR_FIELDS();
    emptyPatientBoxes();
    showFigures();
    TXTREF->setFocus();
}

void FRMDUECOL::showFigures()
{
    TXTAMT->clear();
    if (!hasBill()) {
        LBL_COLLECTED->clear();
        LBL_DUE_NOW->clear();
        return;
    }
    // The bill's money as it was saved, by the rule every report reads it.
    const BillFigures f = loaded.figures();
    lbldisamt->setText(f.discount != 0 ? amountText(fromPaise(f.discount)) : QString());
    LBLDISTOT->setText(amountText(fromPaise(f.net)));
    lbldue->setText(f.due() > 0 ? amountText(fromPaise(f.due())) : QString());
    lblrefund->setText(f.due() < 0 ? amountText(fromPaise(-f.due())) : QString());
    LBL_COLLECTED->setText(amountText(fromPaise(f.collected)));
    LBL_DUE_NOW->setText(amountText(fromPaise(f.due())));
}

void FRMDUECOL::printCommand(PrintCommand, bool)
{
    // Nothing of the bill is saved or printed from this screen.
}

void FRMDUECOL::SAVE()
{
    if (!roleLetsThrough(profile.formName))
        return;
    const dues::CollectResult r = dues::collectDue(loaded, TXTAMT->text(), TXTRECDT->text());
    if (r.status != dues::CollectStatus::Saved) {
        msg(r.message);
        if (r.billChanged && !showStoredAgain())
            return;   // gone: the screen waits for the next bill
        TXTAMT->setFocus();
        return;
    }
    msg(QStringLiteral("AMOUNT RECEIVED IS SAVED. DUE NOW ") + amountText(r.newDue));
    const qint64 billNo = loaded.BILL_NO;
    m_reloading = true;
    showBill(loadBillByNumber(billNo), false);
    m_reloading = false;
    if (hasBill() && loaded.BILL_NO == billNo) {
        m_saved = {billNo, {r.day, r.amount}};
        CMDPRINT->setFocus();
    }
}

void FRMDUECOL::PRINT_RECEIPT(bool preview)
{
    if (!roleLetsThrough(profile.formName))
        return;
    // A preview it opens asks the role again at its Print.
    const rpt::PreviewsAskRole previews(profile.formName);
    if (!hasBill()) {
        msg(QStringLiteral("CHECK BILL NO, DATE, NAME,TOTAL AMOUNT"));
        return;
    }
    std::optional<dues::Collection> thisOne;
    if (m_saved && m_saved->first == loaded.BILL_NO)
        thisOne = m_saved->second;
    // One state of the bill: found as it was shown (its number, patient,
    // net, paid at billing and collections), and its receipt of the rows
    // stored.
    QString error;
    AsLoaded found;
    std::optional<dues::Receipt> receipt;
    {
        db::ReadTransaction one(db::File::Data);
        if (!one.ok()) {
            error = one.error();
        } else {
            found = findMoneyAsLoaded(loaded, QStringLiteral("NOTHING IS PRINTED"));
            if (found.failed)
                error = found.why;
            else if (found.why.isEmpty())
                receipt = dues::readReceipt(loaded.BILL_NO, thisOne, &error);
        }
    }
    // Changed on another counter since it was shown: no receipt of the copy
    // shown is printed; the screen shows the bill as stored now.
    if (error.isEmpty() && !found.why.isEmpty()) {
        msg(found.why);
        showStoredAgain();
        return;
    }
    if (!receipt) {
        msg(error.isEmpty() ? QStringLiteral("NO COLLECTION IS RECORDED FOR THIS BILL: NO RECEIPT TO PRINT")
                            : QStringLiteral("RECEIPT NOT PRINTED. ") + db::errorMessage(error));
        return;
    }
    // Printed: a further Enter must not print the receipt again, so the
    // focus goes to the date, where the next bill starts.
    const bool printed = dues::printReceipt(*receipt, preview);
    if (printed && !preview)
        TXTRDT->setFocus(Qt::OtherFocusReason);
    // Its preview prints only while the bill's money stands as the receipt
    // shows it.
    if (printed)
        printWhileBillAsPaged(rpt::lastPreviewWindow(), found.now.bill, storedShownHere(), true);
}

bool FRMDUECOL::eventFilter(QObject *obj, QEvent *e)
{
    // The reference box waits for the next reference: what it holds (the
    // bill just shown) is selected, so that typing replaces it.
    if (obj == TXTREF && e->type() == QEvent::FocusIn
        && static_cast<QFocusEvent *>(e)->reason() != Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] {
            if (TXTREF->hasFocus())
                TXTREF->selectAll();
        });
    const bool button = obj == CMDSAVE || obj == CMDPRINT || obj == CMDPREVIEW;
    if (e->type() == QEvent::KeyPress && (obj == TXTAMT || obj == TXTRECDT || button)) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (!button && isEnterKey(k->key())) {
            if (obj == TXTAMT)
                TXTRECDT->setFocus();
            else
                CMDSAVE->setFocus();
            return true;
        }
        // After a collection is saved the next bill starts at the date.
        const bool saved = m_saved && hasBill() && m_saved->first == loaded.BILL_NO;
        if (button && saved && (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Backtab)) {
            TXTRDT->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            ES_CALL2();
            return true;
        }
        return false;
    }
    return FRMBILLed::eventFilter(obj, e);
}
