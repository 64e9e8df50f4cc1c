#include "billing/bill_save.h"

#include "billing/bill_arithmetic.h"
#include "billing/bill_as_loaded.h"
#include "billing/bill_edit_store.h"
#include "billing/bill_money.h"
#include "common/dialogs.h"
#include "common/numbers.h"
#include "common/text.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "data/read_fault.h"

#include <algorithm>

namespace billing {
namespace {

const QString BLANK = QStringLiteral(" ");

using txt::orBlank;
qint64 whole(const QString &s) { return static_cast<qint64>(num::roundHalfEven(num::Val(s))); }

} // namespace

// An empty box is stored as one blank; a mobile number loses its leading blanks.
void blankEmptyBoxes(BillDraft &d)
{
    for (QString *box : {&d.TXTREF, &d.TXTSAMP, &d.TXTUHID, &d.txtmr, &d.txtmob, &d.txtage, &d.txtyfm,
                         &d.TXT_SALES_PER}) {
        if (box->isEmpty())
            *box = BLANK;
    }
    if (d.txtmob != BLANK)
        d.txtmob = orBlank(txt::trimLeft(d.txtmob));
}

bool billNoTaken(qint64 billNo, QString *owner, QString *error)
{
    // A row without a name still holds the number.
    const QVariant name = db::scalar(
        db::File::Data,
        "SELECT COALESCE(WT_NAME, '') FROM SALES WHERE BILL_NO = ? UNION ALL SELECT COALESCE(NAME, '') FROM DSALE "
        "WHERE BILL_NO = ? UNION ALL SELECT COALESCE(NAME, '') FROM RECEIVE WHERE DREC_NO = ? "
        "UNION ALL SELECT COALESCE(NAME, '') FROM DUES_REC WHERE BILL_NO = ? LIMIT 1",
        {billNo, billNo, billNo, billNo}, error);
    if (owner)
        *owner = db::text(name).trimmed();
    return name.isValid();
}

bool isEndRow(const BillLine &l) { return l[COL_TEST_NAME] == QLatin1String("END") || l[COL_TEST_NAME] == QLatin1String("end"); }

namespace {

QString storedDate(const QString &boxText) { return db::isoDate(savedBillDay(boxText)); }

// The patient is named when the bill or collection holding the number has one.
QString numberTakenMessage(qint64 billNo, const QString &owner)
{
    return QStringLiteral("BILL NO %1 BELONGS TO ANOTHER BILL%2: NOTHING IS SAVED. TYPE A FREE BILL NO")
        .arg(QString::number(billNo), owner.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(owner));
}

bool isPricedLine(const BillLine &l) { return holdsTest(l) && num::Val(l[COL_AMOUNT]) != 0; }

// The number boxes and line cells the save stores, checked against their
// columns' ranges: the first fault's message, or "" when all hold.
QString numbersRefused(const BillDraft &d)
{
    MoneyInput in;
    in.discount = d.txtdisp;
    in.percentDiscount = settings().D_DIS_PER >= 1;
    in.collectionCharge = d.TXTCOL_CH;
    in.paid = d.txtpay;
    const MoneyBoxCheck boxes = checkMoneyBoxes(in, d.LBLTOT);
    if (!boxes.ok())
        return boxes.message;
    int lineNo = 0;
    for (const BillLine &l : d.lines) {
        if (isEndRow(l))
            break;
        ++lineNo;
        if (!holdsTest(l))
            continue;
        const double qty = num::Val(l[COL_QTY]);
        const double rate = num::Val(l[COL_RATE]);
        const double amount = num::Val(l[COL_AMOUNT]);
        if (qty < 0 || rate < 0 || amount < 0 || qty > BILL_QTY_BOX.max || rate > BILL_MONEY_BOX.max
            || amount > BILL_MONEY_BOX.max)
            return QStringLiteral("LINE %1 (%2): QUANTITY, RATE AND AMOUNT MUST BE FROM 0 TO %3")
                .arg(lineNo)
                .arg(l[COL_TEST_NAME].trimmed(), QString::number(BILL_MONEY_BOX.max, 'f', 0));
    }
    return {};
}

bool hasPricedLine(const BillDraft &d)
{
    for (const BillLine &l : d.lines) {
        if (isEndRow(l))
            break;
        if (isPricedLine(l))
            return true;
    }
    return false;
}

// The UHID formed from the bill and reference numbers follows them when the
// save had to take new ones; a UHID typed or scanned stays as it is.
void renumberUhid(BillDraft &d, const QString &typedBillNo, const QString &typedRef)
{
    const double barcode = settings().D_BARCODE_EN;
    const QTime midnight(0, 0);
    const int timeLength = 8;   // "HH:mm:ss" ends the UHID
    const QString oldUhid = BAR_CODE_CAL(typedBillNo, d.TXTRDT, typedRef, midnight, barcode);
    if (oldUhid.isEmpty() || d.TXTUHID.size() != oldUhid.size()
        || !d.TXTUHID.startsWith(oldUhid.chopped(timeLength)))
        return;
    const QString newPrefix = BAR_CODE_CAL(d.txtkot, d.TXTRDT, d.TXTREF, midnight, barcode).chopped(timeLength);
    d.TXTUHID = newPrefix + d.TXTUHID.right(timeLength);
}

} // namespace

QString contentRefusal(const BillDraft &d)
{
    // The reference number is numbered by its value: a whole number in range.
    if (QString why; !d.TXTREF.trimmed().isEmpty() && !num::boxNumber(d.TXTREF, BILL_NO_BOX, &why))
        return QStringLiteral("REF NO: ") + why;
    if (!hasPricedLine(d))
        return QStringLiteral("THE BILL HAS NO TEST WITH AN AMOUNT: NOTHING IS SAVED");
    return numbersRefused(d);
}

std::vector<QVariantList> salesLineValues(const BillDraft &d, qint64 billNo, const QTime &time)
{
    std::vector<QVariantList> out;
    const ProcessValues &p = pv();
    const QString billDt = storedDate(d.TXTRDT);
    const QString medDt = storedDate(d.TXTMDT);
    const SavedMoney m = savedMoney(d);
    int sl = 1;
    for (const BillLine &l : d.lines) {
        if (isEndRow(l))
            break;
        if (!holdsTest(l))
            continue;   // an empty grid row
        const QString name = l[COL_TEST_NAME];
        const double amount = num::Val(l[COL_AMOUNT]);
        out.push_back(QVariantList{
            billNo, billDt, d.txtname, sl, name,
            num::Val(l[COL_QTY]), num::Val(l[COL_RATE]), amount,
            d.TXTINV, orBlank(l[COL_TS_CODE]), orBlank(l[COL_GS_CODE]), orBlank(l[COL_TS_TYPE]),
            BLANK, orBlank(l[COL_T_CODE]),
            p.CUR_USER_NAME, QString(""), p.CUR_USER_TYPE, db::isoTime(time),
            money(d.txtpay), num::Val(d.txtdisp), fromPaise(paiseOf(d.DIS_AMT)),
            orBlank(d.TXTSAMP), whole(l[COL_DRCP]), d.TXTREF, d.txtmr, d.txtage, d.txtyfm,
            money(d.LBLTOT), fromPaise(m.dueNow),
            num::Val(l[COL_DLINE]), orBlank(l[COL_TEST_HEADING]), orBlank(l[COL_TEST_GROUP]),
            whole(l[COL_T_G_CODE]), d.TXTINVD, orBlank(l[COL_SHORT_DES]),
            d.TXTUHID, d.txtmob, num::Val(d.TXTCOL_CH), d.TXT_SALES_PER, medDt,
            orBlank(l[COL_TEST_PLACE]), d.QR_IMG});
        ++sl;
    }
    return out;
}

std::vector<const BillLine *> storedLinesOf(const BillDraft &d)
{
    std::vector<const BillLine *> out;
    for (const BillLine &l : d.lines) {
        if (isEndRow(l))
            break;
        if (holdsTest(l))
            out.push_back(&l);
    }
    return out;
}

std::vector<qint64> salesLineIds(const BillDraft &d, qint64 above)
{
    const std::vector<const BillLine *> written = storedLinesOf(d);
    qint64 top = std::max<qint64>(above, 0);
    for (const BillLine *l : written)
        top = std::max<qint64>(top, l->cell[COL_LINE_ID].trimmed().toLongLong());
    std::vector<qint64> out;
    for (const BillLine *l : written) {
        const qint64 held = l->cell[COL_LINE_ID].trimmed().toLongLong();
        const bool taken = std::find(out.begin(), out.end(), held) != out.end();
        out.push_back(held > 0 && !taken ? held : ++top);
    }
    return out;
}

bool writeBill(BillDraft &draft, qint64 billNo, const QTime &now, int *linesWritten, QString *error,
               qint64 idsAbove)
{
    const SavedMoney m = savedMoney(draft);
    draft.NET_AMT = fromPaise(m.net);
    QString err;
    bool ok = true;
    const QString billDt = storedDate(draft.TXTRDT);
    const std::vector<QVariantList> lines = salesLineValues(draft, billNo, now);
    const std::vector<qint64> ids = salesLineIds(draft, idsAbove);
    QString marks = QStringLiteral("?");
    for (int i = 1; i < 43; ++i)
        marks += QStringLiteral(",?");
    const QString insertLine = QStringLiteral("INSERT INTO SALES VALUES(") + marks + QStringLiteral(")");
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!ok)
            break;
        ok = db::exec(db::File::Data, insertLine, QVariantList(lines[i]) << ids[i], &err);
    }

    // The summary takes the group of the last grid row read (an "END" row ends the reading).
    BillLine lastRow;
    for (const BillLine &l : draft.lines) {
        lastRow = l;
        if (isEndRow(l))
            break;
    }
    if (ok) {
        ok = db::exec(db::File::Data,
                      "INSERT INTO DSALE VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                      {billNo, billDt, db::isoTime(now), draft.txtname, money(draft.LBLTOT),
                       num::Val(draft.txtdisp), fromPaise(m.net), money(draft.txtpay), fromPaise(m.dueAtBilling),
                       fromPaise(m.refund), draft.TXTREF, orBlank(lastRow[COL_TEST_GROUP]),
                       whole(lastRow[COL_T_G_CODE]), draft.TXT_SALES_PER, storedDate(draft.TXTMDT),
                       draft.OUT_AMT},
                      &err);
    }
    if (linesWritten)
        *linesWritten = static_cast<int>(lines.size());
    if (!ok && error)
        *error = err;
    return ok;
}

SaveResult SAVE(BillDraft &draft)
{
    SaveResult result;
    qint64 billNo = 0;
    const bool isNumber = parseBillNo(draft.txtkot, &billNo);
    if (!(isNumber && billNo > 0) && draft.txtname.isEmpty() && !(num::Val(draft.LBLTOT) > 0)) {
        result.status = SaveStatus::Refused;
        result.error = QStringLiteral("CHECK BILL NO, DATE, NAME,TOTAL AMOUNT");
        msg(result.error);
        return result;
    }
    if (!isNumber) {
        result.status = SaveStatus::Refused;
        result.error = QStringLiteral("BILL NO IS NOT CORRECT");
        msg(result.error);
        return result;
    }

    if (const QString why = contentRefusal(draft); !why.isEmpty()) {
        result.status = SaveStatus::Refused;
        result.error = why;
        msg(result.error);
        return result;
    }

    blankEmptyBoxes(draft);
    const QTime now = QTime::currentTime();

    // The transaction holds the write lock from its start: the number check
    // below and the writes see one state, whatever another counter does.
    db::Transaction t(db::File::Data);
    QString err;
    if (!t.ok()) {
        result.error = t.error();
        result.status = SaveStatus::Failed;
        msg(QStringLiteral("BILL IS NOT SAVED. ") + db::errorMessage(result.error));
        return result;
    }

    const qint64 typedBillNo = billNo;
    const QString typedRef = draft.TXTREF;
    // The bill saved here before is saved again over itself, whatever number
    // its header now gives it, by the road every screen saves a stored bill:
    // found as it was stored here (not changed, cancelled or deleted on
    // another counter since), keeping its identity and what was collected on
    // it; a new number moves it there with its collections and results.
    const bool again = draft.savedBill != nullptr;
    const qint64 heldBillId = again ? draft.savedBill->billId : 0;
    // A number another bill (or a deleted bill's collection) holds is never
    // written over: the proposed one gives way to the next free number, one
    // typed after the unlock is refused (the bill saved here, by the save
    // over it, once it is found as stored here).
    QString owner;
    if (!again && billNoTaken(billNo, &owner, &err)) {
        if (billNo != draft.proposedBillNo) {
            t.rollback();
            result.status = SaveStatus::Refused;
            result.billNoTaken = true;
            result.error = numberTakenMessage(billNo, owner);
            msg(result.error);
            return result;
        }
        billNo = nextFreeBillNo(&err);
        result.renumbered = true;
    }
    // A reference another visit holds that day (its bill, or a report left
    // under it): the proposed one gives way to the next free one, one typed
    // is refused as the box refuses it, however the box was left. The bill
    // saved here before is checked by the save over it: its reference is
    // its visit's, proposed or not, and is never passed on.
    const QDate billDay = savedBillDay(draft.TXTRDT);
    const bool proposedRef =
        !again && draft.proposedRefNo > 0 && draft.TXTREF.trimmed() == QString::number(draft.proposedRefNo);
    const bool billNoPassedOn = result.renumbered;
    RefHolder refHolder = RefHolder::None;
    if (err.isEmpty())
        refHolder = refNoHolder(draft.TXTREF, billDay, &err, heldBillId);
    if (err.isEmpty() && refHolder != RefHolder::None) {
        if (proposedRef) {
            const qint64 ref = nextFreeRefNo(draft.TXTRDT, settings().D_REF_DT, &err, heldBillId);
            if (err.isEmpty())
                draft.TXTREF = QString::number(ref);
            result.renumbered = true;
        } else if (!again) {
            t.rollback();
            result.status = SaveStatus::Refused;
            result.error = REF_NO_TAKEN;
            msg(result.error);
            return result;
        }
    }
    if (!err.isEmpty()) {
        // A failed look-up is no "free number": nothing is written.
        t.rollback();
        draft.TXTREF = typedRef;
        result.status = SaveStatus::Failed;
        result.error = err;
        msg(QStringLiteral("BILL IS NOT SAVED. ") + db::errorMessage(err));
        return result;
    }
    const QString typedUhid = draft.TXTUHID;
    const QString typedKot = draft.txtkot;
    if (result.renumbered) {
        draft.txtkot = QString::number(billNo);
        renumberUhid(draft, typedKot, typedRef);
    }
    draft.QR_IMG = settings().D_QR_LO.trimmed() + draft.TXTREF.trimmed() + QStringLiteral(".jpg");

    int written = 0;
    bool ok = true;
    if (again) {
        const SavedOver over =
            saveOverStored(draft, *draft.savedBill, billNo, QStringLiteral("SINCE IT WAS SAVED HERE"));
        if (over.status == SaveStatus::Refused) {
            t.rollback();
            draft.TXTREF = typedRef;
            draft.TXTUHID = typedUhid;
            draft.txtkot = typedKot;
            result.status = SaveStatus::Refused;
            result.changedElsewhere = over.changedElsewhere;
            result.storedNow = over.storedNow;
            result.billNoTaken = over.billNoTaken;
            result.error = over.billNoTaken ? numberTakenMessage(billNo, over.owner) : over.why;
            msg(result.error);
            return result;
        }
        ok = over.status == SaveStatus::Saved;
        if (!ok)
            err = over.why;
        written = over.linesWritten;
    } else {
        ok = db::exec(db::File::Data, "DELETE FROM SALES WHERE BILL_NO = ?", {billNo}, &err)
             && db::exec(db::File::Data, "DELETE FROM DSALE WHERE BILL_NO = ?", {billNo}, &err)
             && writeBill(draft, billNo, now, &written, &err) && giveBillId(0, &err) > 0;
    }
    LoadResult stored;
    if (ok) {
        stored = loadBillByNumber(billNo);
        ok = stored.status == LoadStatus::Found;
        if (stored.status == LoadStatus::Failed)
            err = stored.error;
    }
    if (ok)
        ok = t.commit(&err);
    if (!ok) {
        // Nothing was written: the numbers taken for it are given back.
        t.rollback();
        draft.TXTREF = typedRef;
        draft.TXTUHID = typedUhid;
        draft.txtkot = typedKot;
        result.status = SaveStatus::Failed;
        result.error = err;
        msg(QStringLiteral("BILL IS NOT SAVED. ") + db::errorMessage(err));
        return result;
    }

    draft.txtkot = QString::number(billNo);
    draft.savedBillNo = billNo;
    draft.savedBill = std::make_shared<const LoadedBill>(stored.bill);
    result.savedNow = draft.savedBill;

    result.status = SaveStatus::Saved;
    result.billNo = billNo;
    result.refNo = draft.TXTREF;
    result.linesWritten = written;
    if (result.renumbered) {
        // What held the proposed numbers: a bill saved from another counter,
        // or a report of another visit kept under the reference.
        const QString savedAs = QStringLiteral("THIS BILL IS SAVED AS BILL NO %1, REF NO %2")
                                    .arg(QString::number(billNo), draft.TXTREF.trimmed());
        // Only what was taken is named: the bill number, the reference, or both.
        const QString bill = QStringLiteral("BILL NO %1").arg(QString::number(typedBillNo));
        const QString ref = QStringLiteral("REF NO %1").arg(typedRef.trimmed());
        QString told;
        if (refHolder == RefHolder::Report)
            told = (billNoPassedOn ? bill + QStringLiteral(" WAS SAVED FROM ANOTHER COUNTER AND ") : QString()) + ref
                   + QStringLiteral(" HOLDS A SAVED REPORT OF ANOTHER VISIT. ");
        else if (refHolder == RefHolder::Bill)
            told = (billNoPassedOn ? bill + QStringLiteral(" / ") : QString()) + ref
                   + QStringLiteral(" WAS SAVED FROM ANOTHER COUNTER. ");
        else
            told = bill + QStringLiteral(" WAS SAVED FROM ANOTHER COUNTER. ");
        msg(told + savedAs);
    }
    return result;
}

} // namespace billing
