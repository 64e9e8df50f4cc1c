/*
 * Reads a saved bill into a LoadedBill from its SALES lines, its DSALE summary rows and its
 * collections, and writes it back. replaceBill saves an edited draft over the bill, cancelBill
 * marks its lines and deleteBill removes it with its results and notes. The look-ups by reference
 * or UHID only pick the newest matching bill number, then load that bill whole through
 * loadBillByNumber. Each write opens a transaction on the data file and checks inside it that the
 * bill is still stored as loaded. A change from another counter then refuses the write instead of
 * being saved over, and a failed step rolls back and reports -1 or a Failed status.
 */
#include "billing/bill_edit_store.h"

#include "billing/bill_arithmetic.h"
#include "billing/bill_as_loaded.h"
#include "billing/bill_cancelled.h"
#include "billing/numbering.h"
#include "common/dialogs.h"
#include "common/numbers.h"
#include "data/db.h"
#include "data/read_fault.h"

#include <QSqlError>
#include <QSqlRecord>

namespace billing {
namespace {

// The grid column each SALES column of a line goes to.
const std::pair<int, const char *> LINE_COLUMNS[] = {
    {COL_TEST_NAME, "ITEM"},         {COL_QTY, "QTY"},           {COL_RATE, "RATE"},
    {COL_AMOUNT, "AMOUNT"},          {COL_TS_CODE, "TS_CODE"},   {COL_GS_CODE, "GS_CODE"},
    {COL_TS_TYPE, "TS_TYPE"},        {COL_T_CODE, "T_CODE"},     {COL_DRCP, "CPER"},
    {COL_DLINE, "DLINE"},            {COL_TEST_HEADING, "TEST_HEADING"},
    {COL_TEST_GROUP, "TEST_GROUP"},  {COL_T_G_CODE, "TEST_GROUP_CODE"},
    {COL_SHORT_DES, "DSH_DES"},      {COL_TEST_PLACE, "TEST_PLACE"}};

// A number cell as the grid shows it: 1, 250, 12.5; Null stays empty.
QString numberCell(const QVariant &v)
{
    // A Null column gives an empty cell, not "0".
    if (v.isNull())
        return {};
    // Only a value that strictNumber accepts is reformatted by plainNumber. Anything else, such as
    // text stored in a number column, shows as its stored text.
    const auto n = num::strictNumber(v);
    return n ? plainNumber(*n) : db::text(v);
}

// A Failed result that carries the database's message, unlike the empty result returned when
// nothing matches.
LoadResult failed(const QString &error)
{
    LoadResult r;
    r.status = LoadStatus::Failed;
    r.error = error;
    return r;
}

// The number of the most recent bill a look-up finds.
LoadResult newestBill(const QString &sql, const QVariantList &binds)
{
    QString error;
    const auto rows = db::rows(db::File::Data, sql, binds, &error);
    if (!error.isEmpty())
        return failed(error);
    // No row, or a Null first cell, gives an empty result. Otherwise only the first row's number
    // is loaded, so each query's ORDER BY and LIMIT 1 decide which bill is chosen.
    if (rows.empty() || rows.front()[0].isNull())
        return {};
    return loadBillByNumber(rows.front()[0].toLongLong());
}

} // namespace

LoadResult loadBillByNumber(qint64 billNo, bool byTestCode)
{
    QString error;
    // With byTestCode the lines come ordered by T_CODE and then SL, so lines of one test keep
    // their entry order. Without it they come by SL alone, and the grid rows follow whichever
    // order is used.
    QSqlQuery q = db::run(db::File::Data,
                          byTestCode ? "SELECT * FROM SALES WHERE BILL_NO = ? ORDER BY T_CODE, SL"
                                     : "SELECT * FROM SALES WHERE BILL_NO = ? ORDER BY SL",
                          {billNo}, &error);
    if (!q.isActive())
        return failed(error);
    LoadResult r;
    LoadedBill &b = r.bill;
    const QSqlRecord rec = q.record();
    // Columns are found by name in the record, so the column order of SELECT * does not matter.
    auto at = [&](const char *column) { return q.value(rec.indexOf(QLatin1String(column))); };
    bool first = true;
    while (q.next()) {
        // Header fields come from the first line only. Each later line adds only its grid row, its
        // stored text and its cancelled mark.
        if (first) {
            first = false;
            b.BILL_NO = at("BILL_NO").toLongLong();
            b.DREF = db::text(at("DREF"));
            b.BILL_DT = db::fromIsoDate(db::text(at("BILL_DT")));
            b.M_DT = db::fromIsoDate(db::text(at("M_DT")));
            b.DMBN = db::text(at("DMBN"));
            b.WT_NAME = db::text(at("WT_NAME"));
            b.DUHID = db::text(at("DUHID"));
            b.S_NAME = db::text(at("S_NAME"));
            b.AGE = db::text(at("AGE"));
            b.SEX = db::text(at("SEX"));
            b.DSAMP = db::text(at("DSAMP"));
            b.DR_NAME = db::text(at("DR_NAME"));
            // A Null sales person becomes a single space, as a Null DSH_DES does below.
            b.D_SALES_PER = at("D_SALES_PER").isNull() ? QStringLiteral(" ") : db::text(at("D_SALES_PER"));
            b.D_QR_IMG = db::text(at("D_QR_IMG"));
            b.TOT_AMT = db::number(at("TOT_AMT"));
            b.DISCP = db::number(at("DISCP"));
            b.DISCOUNT = db::number(at("DISCOUNT"));
            b.PAYMENT = db::number(at("PAYMENT"));
            // A Null collection charge stays a Null QVariant, which figures() and discountAsSaved
            // treat apart from a charge of 0.
            b.D_COL_CH = at("D_COL_CH").isNull() ? QVariant() : at("D_COL_CH");
        }
        if (isCancelledMark(at("RPT_REM")))
            b.cancelled = true;   // any line marked: the bill is cancelled
        BillLine line;
        for (const auto &[col, name] : LINE_COLUMNS) {
            const QVariant v = at(name);
            if (col == COL_SHORT_DES)
                line[col] = v.isNull() ? QStringLiteral(" ") : db::text(v);
            else if (col == COL_QTY || col == COL_RATE || col == COL_AMOUNT || col == COL_T_CODE
                     || col == COL_DRCP || col == COL_DLINE || col == COL_T_G_CODE)
                line[col] = numberCell(v);
            else
                line[col] = db::text(v);
        }
        // A line written before its identity was kept is known by its SL.
        const QVariant id = at("LINE_ID").isNull() ? at("SL") : at("LINE_ID");
        // A line with neither LINE_ID nor SL gets an empty cell, the same as a row added on the
        // screen.
        line[COL_LINE_ID] = id.isNull() ? QString() : QString::number(id.toLongLong());
        b.lines.push_back(line);
        b.storedLines << storedRowText(q, QStringLiteral("SALES"));
    }
    // An error while stepping through the rows fails the whole load, even when some lines were
    // already read.
    if (q.lastError().isValid())
        return failed(q.lastError().text());
    // No line was read, so the number holds no bill and the result is empty.
    if (first)
        return {};
    // The collections are read before what the screen shows of them: a bill
    // found again as these rows shows no older sum.
    if (!readCollectionRows(b.BILL_NO, &b.storedCollections, &error))
        return failed(error);
    const auto collected = collectedPaise(b.BILL_NO, &error);
    if (!collected)
        return failed(error);
    // The summary rows of the number and the net from the same read.
    QSqlQuery summary =
        db::run(db::File::Data, "SELECT rowid, * FROM DSALE WHERE BILL_NO = ? ORDER BY rowid", {b.BILL_NO}, &error);
    if (!summary.isActive())
        return failed(error);
    QVariant net;
    QStringList summaries;
    const int netAt = summary.record().indexOf(QStringLiteral("NET_AMOUNT"));
    const int refAt = summary.record().indexOf(QStringLiteral("DREF"));
    while (summary.next()) {
        summaries << storedRowText(summary, QStringLiteral("DSALE"));
        // The bill's identity: the row id of its summary (of its reference).
        if (!net.isValid() && db::text(summary.value(refAt)) == b.DREF) {
            net = summary.value(netAt);
            b.billId = summary.value(0).toLongLong();
        } else if (b.billId == 0 && !net.isValid()) {
            b.billId = summary.value(0).toLongLong();
        }
    }
    if (summary.lastError().isValid())
        return failed(summary.lastError().text());
    b.storedLines << summaries;
    // Summary texts join the line texts and the list is sorted, so it does not depend on the order
    // the rows came back in.
    b.storedLines.sort();
    // A Null net, or one that is not strictly numeric, leaves storedNet untouched.
    if (num::strictNumber(net))
        b.storedNet = storedPaise(net);
    b.collected = fromPaise(*collected);
    // Both amounts are in paise: a PAYMENT of 200 with 5000 paise collected later gives 25000.
    b.PAID_TOTAL = paiseOf(b.PAYMENT) + *collected;
    r.status = LoadStatus::Found;
    return r;
}

LoadResult BILL_LOAD(const QString &refText, const QString &billDateText, int D_REF_DT)
{
    qint64 ref = 0;
    // A reference that parseBillNo rejects finds nothing, and no query is run.
    if (!parseBillNo(refText, &ref))
        return {};
    // The date box is ignored here. The newest bill of that reference on any date is chosen, by
    // bill date and then by bill number.
    if (D_REF_DT < 1) {
        // "+ 0" lets the reference index serve the look-up.
        return newestBill("SELECT BILL_NO FROM SALES WHERE CAST(DREF AS INTEGER) + 0 = ? "
                          "ORDER BY BILL_DT DESC, BILL_NO DESC LIMIT 1",
                          {ref});
    }
    // An unreadable date finds nothing.
    const QDate day = billDate(billDateText);
    if (!day.isValid())
        return {};
    // CAST compares the reference by number, so a stored "007" matches a typed 7.
    return newestBill("SELECT BILL_NO FROM SALES WHERE BILL_DT = ? AND CAST(DREF AS INTEGER) = ? "
                      "ORDER BY BILL_NO DESC LIMIT 1",
                      {db::isoDate(day), ref});
}

LoadResult BILL_LOAD_UHID(const QString &uhid)
{
    // Both the typed and the stored UHID are trimmed before they are compared. A blank UHID finds
    // nothing.
    const QString u = uhid.trimmed();
    if (u.isEmpty())
        return {};
    return newestBill("SELECT BILL_NO FROM SALES WHERE TRIM(DUHID) = ? ORDER BY BILL_DT DESC, BILL_NO DESC LIMIT 1",
                      {u});
}

QString paidSoFarCaption(qint64 paidTotalPaise)
{
    return QStringLiteral("TOTAL AMOUNT PAID ") + QStringLiteral(" Rs.") + rupeesText(paidTotalPaise)
           + QStringLiteral("/=");
}

BillFigures LoadedBill::figures() const
{
    // The stored rupee amounts become paise before billFigures works on them. The charge goes
    // through storedPaise because it may be Null.
    StoredMoney s;
    s.gross = paiseOf(TOT_AMT);
    s.lineDiscount = paiseOf(DISCOUNT);
    s.charge = storedPaise(D_COL_CH);
    s.storedNet = storedNet;
    s.paid = paiseOf(PAYMENT);
    s.collected = paiseOf(collected);
    return billFigures(s);
}

LoadedBill::DiscountBox LoadedBill::discountAsSaved(bool percentNow) const
{
    const BillFigures f = figures();
    const QString typed = plainNumber(DISCP);
    // A negative discount, or none at all with DISCP 0, leaves the box as typed under today's
    // rule.
    if (f.discount < 0 || (f.discount == 0 && DISCP == 0))
        return {typed, percentNow};
    // The bill screens' own arithmetic, run on the box as typed.
    auto givesStoredNet = [&](bool percent) {
        MoneyInput in;
        in.billTotal = fromPaise(paiseOf(TOT_AMT));
        in.discount = typed;
        in.percentDiscount = percent;
        in.collectionCharge = D_COL_CH.isNull() ? QString() : plainNumber(db::number(D_COL_CH));
        const MoneyResult r = SUNCAL(in);
        return r.refused == DiscountRefusal::None && paiseOf(r.net) == f.net;
    };
    // Today's rule is tried first, so it wins when both readings give the stored net. Otherwise
    // the reading whose SUNCAL result matches the stored net to the paisa is used.
    for (const bool percent : {percentNow, !percentNow})
        if (givesStoredNet(percent))
            return {typed, percent};
    // When neither reading reproduces the stored net, the discount worked out from the stored
    // amounts is shown as a rupee amount.
    return {plainNumber(fromPaise(f.discount)), false};
}

SaveResult replaceBill(BillDraft &draft, const LoadedBill &loaded)
{
    SaveResult result;
    auto refuse = [&result](const QString &why) {
        result.status = SaveStatus::Refused;
        result.error = why;
        msg(why);
        return result;
    };
    // Every refusal comes before any write, in this order: no bill loaded, a cancelled bill, an
    // unreadable or non-positive bill number, then the draft's content check.
    if (loaded.BILL_NO <= 0)
        return refuse(QStringLiteral("CHECK BILL NO, DATE, NAME,TOTAL AMOUNT"));
    if (loaded.cancelled)
        return refuse(CANCELLED_NOT_SAVED);
    qint64 billNo = 0;
    if (!parseBillNo(draft.txtkot, &billNo) || billNo <= 0)
        return refuse(QStringLiteral("BILL NO IS NOT CORRECT"));
    if (const QString why = contentRefusal(draft); !why.isEmpty())
        return refuse(why);

    // Empty boxes are blanked on the draft itself, and the QR image name is kept from the stored
    // bill.
    blankEmptyBoxes(draft);
    draft.QR_IMG = loaded.D_QR_IMG;
    // The write lock is held from here: the bill as it stands and whether its
    // new number is free hold until the commit, whatever another counter does
    // meanwhile.
    db::Transaction t(db::File::Data);
    QString err;
    // The collected amount as the screen showed it is kept here. It is put back on the draft when
    // the save fails, whatever the save left there.
    const qint64 shownCollected = draft.collectedPaise;
    if (!t.ok()) {
        err = t.error();
    } else {
        const SavedOver over = saveOverStored(draft, loaded, billNo);
        // A refusal rolls back and passes on whether another counter changed the bill, together
        // with the bill as it is stored now.
        if (over.status == SaveStatus::Refused) {
            t.rollback();
            result.changedElsewhere = over.changedElsewhere;
            result.storedNow = over.storedNow;
            return refuse(over.why);
        }
        // The bill as this save leaves it, of the save's own state: what a
        // page printed after it is of.
        LoadResult stored;
        if (over.status == SaveStatus::Saved) {
            // The bill is read back inside the same transaction before the commit, so savedNow
            // holds it exactly as this save left it. A failed read sets err, and the commit is
            // then skipped.
            stored = loadBillByNumber(billNo);
            if (stored.status == LoadStatus::Failed)
                err = stored.error;
        }
        // The commit runs only after a successful save and read. A failed commit fills err and
        // leads to the rollback below.
        if (over.status == SaveStatus::Saved && err.isEmpty() && t.commit(&err)) {
            result.linesWritten = over.linesWritten;
            if (stored.status == LoadStatus::Found)
                result.savedNow = std::make_shared<const LoadedBill>(stored.bill);
        } else if (over.status == SaveStatus::Failed) {
            err = over.why;
        }
    }
    if (!err.isEmpty()) {
        t.rollback();
        // The draft's collected amount returns to what was shown before the save.
        draft.collectedPaise = shownCollected;
        result.status = SaveStatus::Failed;
        result.error = err;
        msg(QStringLiteral("BILL IS NOT SAVED. ") + db::errorMessage(err));
        return result;
    }
    // Only a committed save writes the bill number back into the draft.
    draft.txtkot = QString::number(billNo);
    draft.savedBillNo = billNo;
    result.status = SaveStatus::Saved;
    result.billNo = billNo;
    result.refNo = draft.TXTREF;
    return result;
}

namespace {

// Inside the caller's transaction: false when the loaded bill is not stored
// as loaded any more (`error` says what changed, or why the read failed).
bool stillAsLoaded(const LoadedBill &loaded, const QString &nothingDone, QString *error, bool *changedElsewhere)
{
    const AsLoaded found = findAsLoaded(loaded, nothingDone);
    if (found.why.isEmpty())
        return true;
    if (error)
        *error = found.why;
    if (changedElsewhere)
        *changedElsewhere = !found.failed;
    return false;
}

} // namespace

int cancelBill(const LoadedBill &loaded, QString *error, bool keepAmounts, bool *changedElsewhere,
               LoadResult *cancelled, bool byTestCode)
{
    QString err;
    db::Transaction t(db::File::Data);
    if (!t.ok()) {
        if (error)
            *error = t.error();
        return -1;
    }
    // The check runs in the same transaction as the update that follows.
    if (!stillAsLoaded(loaded, QStringLiteral("NOTHING IS CANCELLED"), error, changedElsewhere))
        return -1;
    // Every SALES row with the bill's number and reference gets the mark, and without keepAmounts
    // its AMOUNT is also set to 0. The count of changed rows is returned, which is 0 when none
    // matched.
    QSqlQuery q = db::run(db::File::Data,
                          keepAmounts ? "UPDATE SALES SET RPT_REM = ? WHERE BILL_NO = ? AND DREF = ?"
                                      : "UPDATE SALES SET AMOUNT = 0, RPT_REM = ? WHERE BILL_NO = ? AND DREF = ?",
                          {CANCELLED_MARK, loaded.BILL_NO, loaded.DREF}, &err);
    const int changed = q.isActive() ? q.numRowsAffected() : -1;
    // The bill as this cancellation leaves it, for the screen to hold as loaded.
    if (changed >= 0 && cancelled) {
        *cancelled = loadSameBill(loaded, byTestCode);
        if (cancelled->status == LoadStatus::Failed)
            err = cancelled->error;
    }
    if (changed < 0 || !err.isEmpty() || !t.commit(&err)) {
        t.rollback();
        if (error)
            *error = err;
        return -1;
    }
    return changed;
}

int deleteBill(const LoadedBill &loaded, QString *error, bool *changedElsewhere)
{
    QString err;
    db::Transaction t(db::File::Data);
    if (!t.ok()) {
        if (error)
            *error = t.error();
        return -1;
    }
    // With no bill loaded the check is skipped and ok starts false. Nothing is deleted, and the
    // error reads NO BILL IS LOADED.
    if (loaded.BILL_NO > 0 && !stillAsLoaded(loaded, QStringLiteral("NOTHING IS DELETED"), error, changedElsewhere))
        return -1;
    qint64 ref = 0;
    const bool numericRef = parseBillNo(loaded.DREF, &ref);
    bool ok = loaded.BILL_NO > 0;
    // PER_DT is matched by a numeric reference, so a DREF that parseBillNo rejects skips this
    // table.
    if (ok && numericRef)
        ok = db::exec(db::File::Data, "DELETE FROM PER_DT WHERE REF_NO = ? AND BILL_NO = ?", {ref, loaded.BILL_NO},
                      &err);
    ok = ok
         && db::exec(db::File::Data, "DELETE FROM DNOTE_PER WHERE DREF = ? AND BILL_NO = ?",
                     {loaded.DREF, loaded.BILL_NO}, &err);
    // Rows are deleted in this order: PER_DT, DNOTE_PER, SALES, then DSALE. Each step runs only
    // when the one before succeeded, and the commit comes last.
    QSqlQuery lines;
    if (ok) {
        lines = db::run(db::File::Data, "DELETE FROM SALES WHERE BILL_NO = ? AND DREF = ?",
                        {loaded.BILL_NO, loaded.DREF}, &err);
        ok = lines.isActive();
    }
    // The SALES row count is the result, returned only when every later step and the commit
    // succeed.
    const int deleted = ok ? lines.numRowsAffected() : -1;
    ok = ok
         && db::exec(db::File::Data, "DELETE FROM DSALE WHERE BILL_NO = ? AND DREF = ?",
                     {loaded.BILL_NO, loaded.DREF}, &err)
         && t.commit(&err);
    if (!ok) {
        t.rollback();
        if (error)
            *error = loaded.BILL_NO > 0 ? err : QStringLiteral("NO BILL IS LOADED");
        return -1;
    }
    return deleted;
}

} // namespace billing
