/*
 * Builds the two dues reports and sends them to the report printer. RPTSLR is filled from the
 * grid's cell texts by listPrintRows, dressed by duesListReport and printed by printDuesList.
 * RPTDULIST is filled by duesPreview from the range's bill summaries and their totals, dressed by
 * duesPreviewReport and previewed by previewDuesList. Both reports share the company-name
 * letterhead and the "DUES LIST FROM … TO …" heading.
 */
#include "dues/dues_list_print.h"

#include "billing/bill_money.h"
#include "common/dialogs.h"
#include "common/numbers.h"
#include "common/printers.h"
#include "common/progress.h"
#include "data/settings.h"
#include "dues/dues_list_compute.h"
#include "layouts/output.h"
#include "data/read_fault.h"

#include <QApplication>

#include <cmath>

namespace dues {
namespace {

// A grid cell holding exactly this text ends the print rows.
const QString END_MARK = QStringLiteral("END");

// Sends a dressed report out on the one output path of the reports.
bool sendOut(std::unique_ptr<rpt::Report> rep, bool preview, const ProgressFn &progress = {})
{
    // True only for a Done outcome; every other outcome counts as not sent.
    return rpt::sendOut(std::move(rep), preview, printers::reportPrinter(), QStringLiteral("NOT PRINTED. "), progress)
           == rpt::PrintOutcome::Done;
}

void letterhead(rpt::Report &rep)
{
    const Settings &s = settings();
    // Section 2's lblhd1 is the letterhead caption that both reports set.
    rep.control(2, QStringLiteral("lblhd1")).setCaption(s.D_COMP_NAME);
}

} // namespace

QStringList listPrintFields()
{
    // Grid columns 1 to 8 fill these eight fields in order. Column 0, the row number, is skipped,
    // and columns 9 onward are dropped.
    return {QStringLiteral("BILL_NO"), QStringLiteral("BILL_DT"), QStringLiteral("WT_NAME"), QStringLiteral("SL"),
            QStringLiteral("ITEM"),    QStringLiteral("QTY"),     QStringLiteral("RATE"),    QStringLiteral("AMOUNT")};
}

rpt::RowSet listPrintRows(const std::vector<QStringList> &gridRows)
{
    rpt::RowSet set;
    set.columns = listPrintFields();
    for (const QStringList &cells : gridRows) {
        // Each record starts as eight empty texts, so a short grid row leaves its remaining fields
        // empty.
        std::vector<QVariant> record(8, QVariant(QString()));
        bool end = false;
        for (int c = 1; c < cells.size(); ++c) {
            // For example, the cells {"1","A","END","B"} give the record {"A","",…}. That record
            // is still added, and the loop then stops, so no later grid row is printed.
            if (cells[c] == END_MARK) {
                end = true;
                break;
            }
            if (c <= 8)
                record[c - 1] = cells[c];
        }
        set.addRow(record);
        if (end)
            break;
    }
    return set;
}

std::unique_ptr<rpt::Report> duesListReport(rpt::RowSet rows, const QString &fromText, const QString &toText,
                                            QString *error)
{
    auto rep = rpt::Report::load(QStringLiteral("RPTSLR"), error);
    // A report that failed to load comes back as the null pointer, and the caller shows the error.
    if (!rep)
        return rep;
    const Settings &s = settings();
    letterhead(*rep);
    rep->control(2, QStringLiteral("Label2")).setCaption(s.D_COMP_AD1);
    rep->control(2, QStringLiteral("LBLHD3")).setCaption(s.D_COMP_AD2);
    rep->control(2, QStringLiteral("Label19")).setCaption(s.D_COMP_AD3);
    rep->control(2, QStringLiteral("lblHD"))
        .setCaption(QStringLiteral("DUES LIST FROM ") + fromText + QStringLiteral(" TO ") + toText);
    rep->bind(std::move(rows));
    return rep;
}

bool printDuesList(const std::vector<QStringList> &gridRows, const QString &fromText, const QString &toText,
                   const ProgressFn &progress)
{
    QString error;
    auto rep = duesListReport(listPrintRows(gridRows), fromText, toText, &error);
    if (!rep) {
        msg(QStringLiteral("NOT PRINTED. ") + db::errorMessage(error));
        return false;
    }
    // Printed straight away (preview false), with "NOT PRINTED. " as the prefix for a failure
    // message.
    return rpt::sendOut(std::move(rep), false, printers::reportPrinter(), QStringLiteral("NOT PRINTED. "), progress)
           == rpt::PrintOutcome::Done;
}

DuesPreview duesPreview(const QDate &from, const QDate &to)
{
    DuesPreview p;
    const std::vector<BillSummary> bills = readBillSummaries(from, to, &p.error);
    // When the read fails, readBillSummaries has already cleared its list, so the preview has no
    // rows and its totals stay zero.
    if (!p.error.isEmpty())
        return p;
    p.rows.columns = QStringList{QStringLiteral("DREF"),       QStringLiteral("BILL_DT"), QStringLiteral("NAME"),
                                 QStringLiteral("GROSS"),      QStringLiteral("DISCOUNT"),
                                 QStringLiteral("NET_AMOUNT"), QStringLiteral("PAID"),    QStringLiteral("DUE"),
                                 QStringLiteral("amt_refund")};
    for (const BillSummary &b : bills) {
        // The net the totals add: a bill kept without one shows the net it
        // is worked out to.
        const QVariant net =
            num::strictNumber(b.NET_AMOUNT) ? b.NET_AMOUNT : QVariant(billing::fromPaise(b.netHundredths));
        // PAID and DUE are shown to the paisa. A cancelled bill's DUE cell shows CANCELLED.
        p.rows.addRow({b.DREF, plainText(b.BILL_DT), b.NAME, b.GROSS, b.DISCOUNT, net,
                       QVariant(billing::fromPaise(b.paidExact())),
                       b.cancelled ? QVariant(CANCELLED) : QVariant(billing::fromPaise(b.dueExact())), b.amt_refund});
        // Cancelled bills are still listed but add to none of the six totals. For example, nets of
        // 500 and 300 with the second cancelled give a net total of 50000 hundredths.
        if (b.cancelled)
            continue;
        // Gross and refund are taken from the stored values in paise, while discount, net, paid
        // and due come from the worked-out figures.
        p.gross += billing::storedPaise(b.GROSS);
        p.discount += b.discountHundredths;
        p.net += b.netHundredths;
        p.refund += billing::storedPaise(b.amt_refund);
        p.paid += b.paidExact();
        p.due += b.dueExact();
    }
    return p;
}

std::unique_ptr<rpt::Report> duesPreviewReport(const DuesPreview &preview, const QString &fromText,
                                               const QString &toText, QString *error)
{
    auto rep = rpt::Report::load(QStringLiteral("RPTDULIST"), error);
    if (!rep)
        return rep;
    letterhead(*rep);
    rep->control(2, QStringLiteral("LBLHD"))
        .setCaption(QStringLiteral("DUES LIST FROM ") + fromText + QStringLiteral(" TO ") + toText);
    // Section 5's totals are captioned in rupees from their hundredths.
    rep->control(5, QStringLiteral("LBLGROSS")).setCaption(billing::rupeesText(preview.gross));
    rep->control(5, QStringLiteral("LBLDIS")).setCaption(billing::rupeesText(preview.discount));
    rep->control(5, QStringLiteral("LBLNET")).setCaption(billing::rupeesText(preview.net));
    rep->control(5, QStringLiteral("LBLPAYMENT")).setCaption(billing::rupeesText(preview.paid));
    rep->control(5, QStringLiteral("LBLDUE")).setCaption(billing::rupeesText(preview.due));
    rep->control(5, QStringLiteral("LBLAMTR")).setCaption(billing::rupeesText(preview.refund));
    rep->bind(preview.rows);
    return rep;
}

bool previewDuesList(const QDate &from, const QDate &to, const QString &fromText, const QString &toText)
{
    // A year's bills take a second or more to read and their pages as long
    // to lay out: read aside while the windows paint, the pages laid out
    // under the same notice; CANCEL shows nothing.
    DuesPreview preview;
    ProgressRun run(QStringLiteral("MAKING THE DUES LIST"), QApplication::activeWindow());
    // The read runs aside under the progress notice. A false return, as on CANCEL, shows nothing
    // further.
    if (!dbWorkAside(run, [&] { preview = duesPreview(from, to); }))
        return false;
    if (!preview.error.isEmpty()) {
        msg(db::errorMessage(preview.error));
        return false;
    }
    QString error;
    auto rep = duesPreviewReport(preview, fromText, toText, &error);
    if (!rep) {
        msg(db::errorMessage(error));
        return false;
    }
    // The preview's pages are laid out under the same notice through run.callback().
    return sendOut(std::move(rep), true, run.callback());
}

} // namespace dues
