/*
 * Reads a bill and its dues collections into a Receipt, dresses the RPTDUEREC layout with it, and
 * prints or previews it. readReceipt loads the bill by number, then reads its RECEIVE rows by
 * date. receiptReport writes the header captions in section 2, binds the collections as rows, and
 * puts the collected sum, this collection and the due in section 5. printReceipt reports a layout
 * that fails to load and otherwise hands the report to rpt::sendOut.
 */
#include "dues/dues_receipt.h"

#include "billing/bill_edit_store.h"
#include "common/dialogs.h"
#include "common/printers.h"
#include "data/db.h"
#include "data/settings.h"
#include "dues/dues_collection.h"
#include "layouts/output.h"
#include "data/read_fault.h"

namespace dues {
namespace {

// Two decimals with no grouping: 1500 prints as 1500.00.
QString money(double v) { return QString::number(v, 'f', 2); }

} // namespace

std::optional<Receipt> readReceipt(qint64 billNo, const std::optional<Collection> &thisOne, QString *error)
{
    const billing::LoadResult found = billing::loadBillByNumber(billNo);
    if (found.status == billing::LoadStatus::Failed) {
        if (error)
            *error = found.error;
        return std::nullopt;
    }
    // A bill that is not found gives nothing and leaves `error` untouched.
    if (found.status != billing::LoadStatus::Found)
        return std::nullopt;
    const billing::LoadedBill &b = found.bill;
    QString err;
    // Ordered by date, then rowid, so collections of one day keep the order they were stored in
    // and the last row is the latest.
    const auto rows = db::rows(db::File::Data,
                               "SELECT REC_DT, DUES_RECE FROM RECEIVE WHERE DREC_NO = ? ORDER BY REC_DT, rowid",
                               {billNo}, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    // A bill without any collection gives no receipt and no error.
    if (rows.empty())
        return std::nullopt;
    Receipt r;
    r.billNo = b.BILL_NO;
    r.ref = b.DREF;
    r.billDate = b.BILL_DT;
    r.name = b.WT_NAME;
    r.net = static_cast<double>(netOf(b));
    r.paidAtBilling = b.PAYMENT;
    for (const db::Row &row : rows)
        r.collections.push_back({db::fromIsoDate(db::text(row[0])), db::number(row[1])});
    // Without a given collection, the last row read is taken; rows is non-empty here, so back()
    // has an element.
    r.thisOne = thisOne ? *thisOne : r.collections.back();
    r.due = dueOf(b);
    return r;
}

std::unique_ptr<rpt::Report> receiptReport(const Receipt &r, QString *error)
{
    auto rep = rpt::Report::load(QStringLiteral("RPTDUEREC"), error);
    if (!rep)
        return rep;
    const Settings &s = settings();
    rep->control(2, QStringLiteral("lblhd1")).setCaption(s.D_COMP_NAME);
    rep->control(2, QStringLiteral("LBLAD1")).setCaption(s.D_COMP_AD1);
    rep->control(2, QStringLiteral("LBLAD2")).setCaption(s.D_COMP_AD2);
    rep->control(2, QStringLiteral("LBLBILLNO")).setCaption(QString::number(r.billNo));
    rep->control(2, QStringLiteral("LBLREF")).setCaption(r.ref);
    rep->control(2, QStringLiteral("LBLBILLDT")).setCaption(db::showDate(r.billDate));
    rep->control(2, QStringLiteral("LBLNAME")).setCaption(r.name);
    rep->control(2, QStringLiteral("LBLNET")).setCaption(money(r.net));
    rep->control(2, QStringLiteral("LBLPAID")).setCaption(money(r.paidAtBilling));
    // The collected sum is added up from the rows: collections of 500 and 250 show 750.00.
    double collected = 0;
    rpt::RowSet rows;
    rows.columns = QStringList{QStringLiteral("REC_DT"), QStringLiteral("DUES_RECE")};
    for (const Collection &c : r.collections) {
        rows.addRow({db::showDate(c.day), c.amount});
        collected += c.amount;
    }
    rep->control(5, QStringLiteral("LBLCOLLECTED")).setCaption(money(collected));
    rep->control(5, QStringLiteral("LBLTHIS")).setCaption(money(r.thisOne.amount));
    rep->control(5, QStringLiteral("LBLTHISDT")).setCaption(db::showDate(r.thisOne.day));
    rep->control(5, QStringLiteral("LBLDUE")).setCaption(money(r.due));
    rep->bind(std::move(rows));
    return rep;
}

bool printReceipt(const Receipt &r, bool preview)
{
    QString error;
    auto rep = receiptReport(r, &error);
    if (!rep) {
        msg(QStringLiteral("RECEIPT NOT PRINTED. ") + db::errorMessage(error));
        return false;
    }
    // Only PrintOutcome::Done counts as printed; the prefix is passed to sendOut for its own
    // failure message.
    return rpt::sendOut(std::move(rep), preview, printers::reportPrinter(), QStringLiteral("RECEIPT NOT PRINTED. "))
           == rpt::PrintOutcome::Done;
}

} // namespace dues
