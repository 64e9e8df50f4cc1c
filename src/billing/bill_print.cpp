/*
 * Prints a bill or its requisition slip from a BillDraft through report layouts. The bill's stored
 * SALES lines, or lines handed in, are bound to a layout, captions are filled from the draft and
 * the settings, and the result goes to the bill printer or a preview. SAVEP takes a different
 * route: inside one transaction it copies the bill into a separate print database, reads that copy
 * back, and prints it through SelectPrinter3. runPrintCommand is the whole print action. It saves
 * the bill, then asks before each page, and re-checks each page through billPrintsAsSaved against
 * the bill as saved, so a bill changed on another counter stops printing.
 */
#include "billing/bill_print.h"

#include "billing/amount_words.h"
#include "billing/bill_as_loaded.h"
#include "billing/bill_arithmetic.h"
#include "billing/bill_save.h"
#include "billing/online_report.h"
#include "common/dialogs.h"
#include "common/numbers.h"
#include "common/printers.h"
#include "common/role_gate.h"
#include "common/text.h"
#include "data/db.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "layouts/report.h"
#include "data/read_fault.h"

#include <QFileInfo>
#include <QSqlRecord>

#include <algorithm>

namespace billing {
namespace {

const QString NOT_PRINTED = QStringLiteral("BILL IS NOT PRINTED. ");
const QString BILL_TITLE = QStringLiteral("BILL");
const QString SLIP_TITLE = QStringLiteral("REQUISITION SLIP");
// 1440 twips is one inch.
constexpr int OLDER_BILL_MARGIN = 1440;   // twips

PrintOutcome sendBill(std::unique_ptr<rpt::Report> rep, bool preview, const QString &printer)
{
    // Every send passes NOT_PRINTED to rpt::sendOut as the prefix of its failure text.
    return rpt::sendOut(std::move(rep), preview, printer, NOT_PRINTED);
}

std::unique_ptr<rpt::Report> loadLayout(const QString &name)
{
    QString error;
    auto rep = rpt::Report::load(name, &error);
    // The failure is reported here, so callers only have to map a null layout to Failed.
    if (!rep)
        msg(QStringLiteral("BILL IS NOT PRINTED. ") + db::errorMessage(error));
    return rep;
}

// The stored lines of the bill on the screen: Done with rows, Nothing for a
// bill number that is not a number or has no lines, Failed when the read
// failed (the operator was told).
PrintOutcome storedLines(const BillDraft &d, rpt::RowSet *rows)
{
    qint64 billNo = 0;
    // A bill number that does not parse has no stored lines to look for, so the result is Nothing,
    // not Failed.
    if (!parseBillNo(d.txtkot, &billNo))
        return PrintOutcome::Nothing;
    QString error;
    *rows = billPageLines(billNo, &error);
    // An error text marks the read as failed even when some rows came back.
    if (!error.isEmpty()) {
        msg(QStringLiteral("BILL IS NOT PRINTED. ") + db::errorMessage(error));
        return PrintOutcome::Failed;
    }
    return rows->size() > 0 ? PrintOutcome::Done : PrintOutcome::Nothing;
}

void placePicture(rpt::Report &rep, const char *control, const QString &what, const QString &file, int top,
                  int left, int width, int height)
{
    rpt::ControlRef c = rep.control(2, QLatin1String(control));
    // With no file set, the picture control is hidden. A file that fails to load leaves the
    // control visible at its placed size, and the operator is told.
    if (file.trimmed().isEmpty()) {
        c.setVisible(false);
        return;
    }
    c.setVisible(true);
    c.setTop(top).setLeft(left).setWidth(width).setHeight(height);
    if (!c.setPicture(file))
        msg(rpt::pictureNotLoadedText(what, file, QStringLiteral("BILL")));
}

struct BillFields {
    QString txtkot, TXTREF, TXTUHID, TXTRDT, txtname, txtage, txtyfm, TXTINV, LBLTOT, lbldisamt, LBLDISTOT,
        txtpay, lbldue, lblrefund, TXTCOL_CH;
    QString compName, compAd1, compAd2, compAd3;
};

BillFields fieldsOf(const BillDraft &d)
{
    // The braces fill BillFields by position, so this order must follow the order the fields are
    // declared in.
    const Settings &s = settings();
    return {d.txtkot, d.TXTREF, d.TXTUHID, d.TXTRDT, d.txtname, d.txtage, d.txtyfm, d.TXTINV, d.LBLTOT,
            d.lbldisamt, d.LBLDISTOT, d.txtpay, d.lbldue, d.lblrefund, d.TXTCOL_CH,
            s.D_COMP_NAME, s.D_COMP_AD1, s.D_COMP_AD2, s.D_COMP_AD3};
}

// The discount and the net under it when the bill has a discount; without
// one neither line prints, captions included.
void dressDiscountLines(rpt::Report &rep, const QString &lbldisamt, const QString &LBLDISTOT)
{
    // num::Val of the discount text decides. A zero or empty discount clears all four captions,
    // labels included.
    if (num::Val(lbldisamt) > 0) {
        rep.control(5, "lbldisamt").setCaption(lbldisamt);
        rep.control(5, "lbldistot").setCaption(LBLDISTOT);
    } else {
        for (const char *name : {"lbldis", "lbldist", "lbldisamt", "lbldistot"})
            rep.control(5, QLatin1String(name)).setCaption(QString());
    }
}

// Dresses RPTBILL (letterhead) or RPTBILL2 (image letterhead) as the bill screen does.
void dressBill(rpt::Report &rep, const BillFields &f, bool imageLetterhead)
{
    const Settings &s = settings();
    placePicture(rep, "IMG1", QStringLiteral("LOGO"), s.D_LOGO_FL, s.D_LOGO_TOP, s.D_LOGO_LEFT, s.D_LOGO_WD,
                 s.D_LOGO_HT);
    // On the image letterhead the signature, company lines and barcode caption stay as the layout
    // has them.
    if (!imageLetterhead) {
        placePicture(rep, "IMG2", QStringLiteral("SIGNATURE"), s.D_DIGIT_SIG_FL, s.D_DG_TOP, s.D_DG_LEFT,
                     s.D_DG_WD, s.D_DG_HT);
        rep.control(2, "LBLHD1").setCaption(f.compName).setFontSize(s.D_HD_FNT_SZ).setTop(s.D_BL_HD_TOP)
            .setHeight(s.D_BL_HD_H);
        rep.control(2, "LBLHD2").setCaption(f.compAd1).setFontSize(s.D_HD2_FNT_SZ);
        rep.control(2, "LBLHD3").setCaption(f.compAd2).setFontSize(s.D_HD3_FNT_SZ);
        rep.control(2, "LBLHD4").setCaption(f.compAd3).setFontSize(s.D_HD4_FNT_SZ);
        rep.control(2, "LBL_BARCODE").setCaption(f.TXTUHID.trimmed());
    }
    // A bill number whose value is below 0 leaves lblref as the layout has it.
    if (!(num::Val(f.txtkot) < 0))
        rep.control(2, "lblref").setCaption(f.TXTREF.trimmed());
    // Today's date is the fallback, and the draft's bill date replaces it when present.
    rep.control(2, "lbldt").setCaption(db::showDate(QDate::currentDate()));
    if (!f.TXTRDT.isEmpty())
        rep.control(2, "lbldt").setCaption(f.TXTRDT);
    rep.control(2, "lbln").setCaption(f.txtname);
    rep.control(2, "LBLAGE").setCaption(QStringLiteral("AGE : ") + f.txtage.trimmed() + QLatin1Char(' ')
                                        + f.txtyfm.trimmed());
    rep.control(2, "lblinv").setCaption(f.TXTINV);
    rep.control(5, "LBLAMT").setCaption(f.LBLTOT);
    dressDiscountLines(rep, f.lbldisamt, f.LBLDISTOT);
    rep.control(5, "lblpay").setCaption(f.txtpay);
    // A positive due wins over a refund, so at most one of them prints; with neither, lbldr and
    // lbldrm keep the layout's captions.
    if (num::Val(f.lbldue) > 0) {
        rep.control(5, "lbldr").setCaption(QStringLiteral("Amount Due"));
        rep.control(5, "lbldrm").setCaption(f.lbldue);
    } else if (num::Val(f.lblrefund) > 0) {
        rep.control(5, "lbldr").setCaption(QStringLiteral("Amount to be Refund"));
        rep.control(5, "lbldrm").setCaption(f.lblrefund);
    }
    const double colCh = num::Val(f.TXTCOL_CH);
    // The collection-charge caption is only set when the charge is above 0.
    if (colCh > 0)
        rep.control(5, "LBL_COL_CH_AMT").setCaption(plainNumber(colCh));
    rep.control(5, "LBLFOR").setCaption(QStringLiteral("For ") + txt::trimSpaceLeft(f.compName));
}

// Layout `name` bound to the stored lines of the bill on the screen; nothing
// (and `outcome` says why, the operator was told) without lines or layout.
std::unique_ptr<rpt::Report> billLayout(const BillDraft &d, const QString &name, PrintOutcome *outcome,
                                        const rpt::RowSet *given = nullptr)
{
    rpt::RowSet rows;
    // Lines handed in skip the read, and an empty set counts as Nothing. Otherwise the stored
    // lines are read, and that read has already told the operator of any failure.
    const PrintOutcome read = given ? (given->size() > 0 ? PrintOutcome::Done : PrintOutcome::Nothing)
                                    : storedLines(d, &rows);
    if (given)
        rows = *given;
    if (read != PrintOutcome::Done) {
        // Only Nothing is reported here; a Failed read was already reported inside storedLines.
        if (read == PrintOutcome::Nothing)
            msg(QStringLiteral("NO BILL LINES TO PRINT"));
        *outcome = read;
        return nullptr;
    }
    auto rep = loadLayout(name);
    if (!rep) {
        *outcome = PrintOutcome::Failed;
        return nullptr;
    }
    rep->bind(std::move(rows));
    return rep;
}

PrintOutcome printBill(const BillDraft &d, bool imageLetterhead, const rpt::RowSet *lines)
{
    PrintOutcome outcome = PrintOutcome::Failed;
    auto rep = billLayout(d, imageLetterhead ? QStringLiteral("RPTBILL2") : QStringLiteral("RPTBILL"), &outcome,
                          lines);
    if (!rep)
        return outcome;
    const Settings &s = settings();
    // The image letterhead takes DlFM in the left position and 500 in the third; the plain
    // letterhead sets only the left margin, D_BILL_LEFTM.
    if (imageLetterhead)
        rep->setMargins(0, s.DlFM, 500, 0);
    else
        rep->setMargins(0, s.D_BILL_LEFTM, 0, 0);
    dressBill(*rep, fieldsOf(d), imageLetterhead);
    rep->setDocumentTitle(rpt::jobTitle(BILL_TITLE, d.txtname));
    if (!d.BILLREM.isEmpty())
        rep->control(2, "BILLREM").setCaption(d.BILLREM);
    // Whether this is a preview comes from the D_BILL_PP setting, not from the caller.
    return sendBill(std::move(rep), s.D_BILL_PP >= 1, printers::billPrinter());
}

PrintOutcome printOlder(const BillDraft &d, bool preview, bool numberAndReference,
                        const rpt::RowSet *lines = nullptr)
{
    PrintOutcome outcome = PrintOutcome::Failed;
    auto rep = billLayout(d, QStringLiteral("RPTBILL"), &outcome, lines);
    if (!rep)
        return outcome;
    // No margin setting is read here: the layout's own default margins, an inch
    // all round, keep the bill clear of a printer's unprintable edge on A4.
    rep->setMargins(OLDER_BILL_MARGIN, OLDER_BILL_MARGIN, OLDER_BILL_MARGIN, OLDER_BILL_MARGIN);
    rep->setDocumentTitle(rpt::jobTitle(BILL_TITLE, d.txtname));
    // With `numberAndReference` the caption is the trimmed bill number and reference, for example
    // "123/45"; otherwise it is the bill number as typed.
    if (!(num::Val(d.txtkot) < 0))
        rep->control(2, "lblref").setCaption(numberAndReference
                                                 ? d.txtkot.trimmed() + QLatin1Char('/') + d.TXTREF.trimmed()
                                                 : d.txtkot);
    rep->control(2, "lbldt").setCaption(d.TXTRDT.isEmpty() ? db::showDate(QDate::currentDate()) : d.TXTRDT);
    if (!d.BILLREM.isEmpty())
        rep->control(2, "BILLREM").setCaption(d.BILLREM);
    rep->control(2, "lbln").setCaption(d.txtname);
    rep->control(2, "lblinv").setCaption(d.TXTINV);
    rep->control(5, "LBLAMT").setCaption(d.LBLTOT);
    dressDiscountLines(*rep, d.lbldisamt, d.LBLDISTOT);
    // The collection charge counted in the net shows with its figure; a
    // bill without one shows no caption for it.
    if (const double colCh = num::Val(d.TXTCOL_CH); colCh > 0)
        rep->control(5, "LBL_COL_CH_AMT").setCaption(plainNumber(colCh));
    else
        rep->control(5, "Label1").setCaption(QString());
    rep->control(5, "lblpay").setCaption(d.txtpay);
    if (num::Val(d.lbldue) > 0) {
        rep->control(5, "lbldr").setCaption(QStringLiteral("Amount Due"));
        rep->control(5, "lbldrm").setCaption(d.lbldue);
    } else if (num::Val(d.lblrefund) > 0) {
        rep->control(5, "lbldr").setCaption(QStringLiteral("Amount to be Refund"));
        rep->control(5, "lbldrm").setCaption(d.lblrefund);
    }
    return sendBill(std::move(rep), preview, printers::billPrinter());
}

PrintOutcome printSlip(const BillDraft &d, bool longSlip, const rpt::RowSet *lines)
{
    PrintOutcome outcome = PrintOutcome::Failed;
    auto rep = billLayout(d, longSlip ? QStringLiteral("RPTSALES") : QStringLiteral("RPTSALES2"), &outcome, lines);
    if (!rep)
        return outcome;
    rep->setDocumentTitle(rpt::jobTitle(SLIP_TITLE, d.txtname));
    rep->control(2, "lblkot").setCaption(d.TXTREF.trimmed());
    rep->control(2, "lbldt").setCaption(d.TXTRDT);
    // The slip shows the time it is printed, not the time the bill was made.
    rep->control(2, "lbltm").setCaption(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    // txtmr and the name are trimmed and joined by a single space.
    rep->control(2, "lbln").setCaption(d.txtmr.trimmed() + QLatin1Char(' ') + d.txtname.trimmed());
    if (!longSlip)
        rep->control(2, "LBL_TEST_D").setCaption(d.TXTINVD);
    // Slips are always sent with preview set.
    return sendBill(std::move(rep), true, printers::billPrinter());
}

// The print database, when it is set and is a file of its own.
bool printDatabaseReady(QString *why)
{
    // The settings must name a print database before anything else is checked.
    if (!db::usePrintDatabaseFromSettings(why))
        return false;
    const QString print = QFileInfo(db::printPath()).absoluteFilePath();
    // SAVEP empties the print database's SALES table, so that database must not be the data or
    // application database. Canonical paths, which resolve links, are compared when both files
    // exist; otherwise absolute paths are compared.
    for (const QString &other : {db::dataPath(), db::appDatabasePath()}) {
        const QFileInfo a(print), b(other);
        if (a.exists() && b.exists() ? a.canonicalFilePath() == b.canonicalFilePath()
                                     : a.absoluteFilePath() == b.absoluteFilePath()) {
            *why = QStringLiteral("THE PRINT DATABASE IS THE DATA DATABASE");
            return false;
        }
    }
    QString err;
    QSqlDatabase database = db::conn(db::File::Print, &err);
    if (!database.isOpen()) {
        *why = err;
        return false;
    }
    // SAVEP inserts exactly 48 values per row. A missing table gives a record with no fields, and
    // a table of any other width would refuse the insert.
    if (database.record(QStringLiteral("SALES")).count() != 48) {
        *why = QStringLiteral("THE PRINT DATABASE HAS NO BILL TABLE");
        return false;
    }
    return true;
}

} // namespace

// PRT prints on the plain letterhead layout and PRTBL on the image letterhead layout; both take
// lines handed in or read them.
PrintOutcome PRT(const BillDraft &draft, const rpt::RowSet *lines) { return printBill(draft, false, lines); }
PrintOutcome PRTBL(const BillDraft &draft, const rpt::RowSet *lines) { return printBill(draft, true, lines); }
PrintOutcome printOlderBill(const BillDraft &draft, bool preview, bool numberAndReference)
{
    return printOlder(draft, preview, numberAndReference);
}
PrintOutcome printOlderBill(const BillDraft &draft, rpt::RowSet lines, bool preview, bool numberAndReference)
{
    return printOlder(draft, preview, numberAndReference, &lines);
}
rpt::RowSet billPageLines(qint64 billNo, QString *error)
{
    // Ordering by SL prints the lines in the order they were entered.
    return rpt::RowSet::select(db::File::Data, "SELECT * FROM SALES WHERE BILL_NO = ? ORDER BY SL", {billNo}, error);
}
PrintOutcome prt2(const BillDraft &draft, const rpt::RowSet *lines) { return printSlip(draft, true, lines); }
PrintOutcome prt3(const BillDraft &draft, const rpt::RowSet *lines) { return printSlip(draft, false, lines); }

bool billPrintsAsSaved(const LoadedBill &saved, rpt::RowSet *lines, LoadResult *now)
{
    // If an optional hook is set, it runs before the re-read.
    if (beforeBillPrintRead)
        beforeBillPrintRead();
    *now = {};
    // The result starts as Failed, so a read that never answers is never taken to mean the bill
    // changed.
    now->status = LoadStatus::Failed;   // until the read answers
    return rpt::printsAsPaged(
        [&saved, lines, now] {
            // The bill is read again and compared with the copy as saved. Only when it still
            // matches are its lines read, so the page and its lines come from the same check.
            const rpt::RecordNow found = billAtPrint(saved, QStringLiteral("SINCE IT WAS SAVED"), false, now);
            if (found.kind != rpt::RecordNow::AsPaged)
                return found;
            QString error;
            *lines = billPageLines(saved.BILL_NO, &error);
            if (!error.isEmpty()) {
                // A fault reading the lines turns the outcome into Unread, and `now` says Failed,
                // so the caller does not treat it as a change.
                now->status = LoadStatus::Failed;
                return rpt::RecordNow{rpt::RecordNow::Unread, error};
            }
            return found;
        },
        [now]() -> std::optional<rpt::ShownAsStored> {
            // Only a bill found changed is offered for showing as stored; a deleted or unread bill
            // is not.
            if (now->status != LoadStatus::Found)
                return std::nullopt;
            return rpt::ShownAsStored{BILL_SHOWN_AS_STORED, {}};
        },
        NOT_PRINTED, rpt::PRINT_IT_AGAIN);
}

PrintOutcome SAVEP(BillDraft &draft)
{
    QString why;
    if (!printDatabaseReady(&why)) {
        msg(QStringLiteral("BILL IS NOT PRINTED. ") + why);
        return PrintOutcome::Failed;
    }
    qint64 billNo = 0;
    if (!parseBillNo(draft.txtkot, &billNo)) {
        msg(QStringLiteral("BILL NO IS NOT CORRECT"));
        return PrintOutcome::Failed;
    }
    const Settings &s = settings();
    // The draft's words are changed in place, so the copy carries "Rupees <words> Only.".
    draft.AMT_WORDS = QStringLiteral("Rupees ") + draft.AMT_WORDS + QStringLiteral(" Only.");

    std::vector<QVariantList> lines = salesLineValues(draft, billNo, QTime::currentTime());
    // The 48 markers match the column count checked by printDatabaseReady; the six values appended
    // below complete each row.
    QString marks = QStringLiteral("?");
    for (int i = 1; i < 48; ++i)
        marks += QStringLiteral(",?");
    const QString insert = QStringLiteral("INSERT INTO SALES VALUES(") + marks + QStringLiteral(")");
    QString err;
    db::Transaction t(db::File::Print);
    // The print SALES table holds one bill at a time: it is emptied and refilled within a single
    // transaction.
    bool ok = t.ok() && db::exec(db::File::Print, "DELETE FROM SALES", {}, &err);
    for (QVariantList &v : lines) {
        // The first failed insert stops the loop, and the commit below is then skipped.
        if (!ok)
            break;
        v << s.D_COMP_NAME << s.D_COMP_AD1 << s.D_COMP_AD2 << s.D_COMP_AD3 << draft.NET_AMT << draft.AMT_WORDS;
        ok = db::exec(db::File::Print, insert, v, &err);
    }
    // The page is what this transaction wrote: read before the commit, no
    // other counter's print into the same print database lands between.
    rpt::RowSet rows;
    if (ok) {
        // An optional hook runs between writing the rows and reading them back.
        if (afterBillPrintRowsWritten)
            afterBillPrintRowsWritten();
        rows = rpt::RowSet::select(db::File::Print, "SELECT * FROM SALES ORDER BY SL", {}, &err);
        ok = err.isEmpty();
    }
    if (ok)
        ok = t.commit(&err);
    if (!ok) {
        // The statement's own error is preferred, and the transaction's error is used when the
        // statement reported none.
        msg(QStringLiteral("BILL IS NOT PRINTED. ") + db::errorMessage(err.isEmpty() ? t.error() : err));
        return PrintOutcome::Failed;
    }
    // The page prints from the rows read back from the print database, not from the draft.
    return SelectPrinter3(std::move(rows), s.d_kot_printer, draft.lblrefund);
}

PrintOutcome SelectPrinter3(rpt::RowSet rows, const QString &d_kot_printer, const QString &lblrefund)
{
    if (rows.size() == 0) {
        msg(QStringLiteral("NO BILL LINES TO PRINT"));
        return PrintOutcome::Nothing;
    }
    auto rep = loadLayout(QStringLiteral("RPTBILL"));
    if (!rep)
        return PrintOutcome::Failed;
    const Settings &s = settings();
    // The header of the copy: its first row, as SAVEP wrote it.
    auto v = [&](const char *column) { return db::text(rows.value(0, QLatin1String(column))); };
    BillFields f;
    f.txtkot = v("BILL_NO");
    f.TXTREF = v("DREF");
    f.TXTUHID = v("DUHID");
    // BILL_DT is stored in ISO form and shown in the screen's date format.
    f.TXTRDT = db::showDate(db::fromIsoDate(v("BILL_DT")));
    f.txtname = v("WT_NAME");
    f.txtage = v("AGE");
    f.txtyfm = v("SEX");
    f.TXTINV = v("DR_NAME");
    f.LBLTOT = amountText(rows.value(0, "TOT_AMT").toDouble());
    const double discount = rows.value(0, "DISCOUNT").toDouble();
    // A zero discount is left blank, so dressDiscountLines clears the discount lines.
    f.lbldisamt = discount > 0 ? amountText(discount) : QString();
    f.LBLDISTOT = amountText(rows.value(0, "NET_AMT").toDouble());
    f.txtpay = v("PAYMENT");
    const double due = rows.value(0, "DUE_AMT").toDouble();
    f.lbldue = due > 0 ? amountText(due) : QString();
    // The refund as the screen shows it, after what was collected since billing.
    f.lblrefund = due <= 0 && num::Val(lblrefund) > 0 ? lblrefund : QString();
    f.TXTCOL_CH = v("D_COL_CH");
    f.compName = v("COMP_NAME");
    f.compAd1 = v("COMP_AD1");
    f.compAd2 = v("COMP_AD2");
    f.compAd3 = v("COMP_AD3");
    const QString words = v("AMT_WORDS");
    rep->bind(std::move(rows));
    // The bill alignment margins; the left one is held so the bill stays on the paper.
    const int paperWidth = static_cast<int>(rep->pageSize().size(QPageSize::Point).width() * 20);
    const int left = std::clamp<int>(s.D_DG_LEFT, 0, std::max(0, paperWidth - rep->width()));
    rep->setMargins(s.D_DG_TOP, left, 0, s.D_DG_HT);
    dressBill(*rep, f, false);
    rep->setDocumentTitle(rpt::jobTitle(BILL_TITLE, f.txtname));
    // The copy carries the amount in words: one line above "For ...".
    if (rpt::Section *footer = rep->section(5)) {
        rpt::Control line;
        line.kind = rpt::ControlKind::Label;
        line.name = QStringLiteral("AMT_WORDS");
        line.left = 0;
        line.top = 1950;
        line.width = 8000;
        line.height = 250;
        line.font = rpt::FontSpec{QStringLiteral("Arial"), 9, 700, true, false};
        line.canGrow = true;
        line.caption = words;
        footer->controls.push_back(line);
    }

    // The named printer becomes the current one; a named printer that is not
    // installed is reported by name, never replaced by another.
    const bool named = !d_kot_printer.trimmed().isEmpty();
    // The named printer is selected, and the same name is passed on to the send.
    if (named)
        printers::select(d_kot_printer);
    return sendBill(std::move(rep), false, named ? d_kot_printer : printers::current());
}

CommandResult runPrintCommand(PrintCommand command, BillDraft &draft, const PrintOptions &options)
{
    CommandResult r;
    const Settings &s = settings();
    if (command == PrintCommand::Preview) {
        QString heldUp;
        // Only the preview path works out the amount in words, which SAVEP then writes into the
        // copy.
        draft.AMT_WORDS = NTOWORD(draft.NET_AMT, &heldUp);
        // The words' wait is the act's: held up or cancelled there, nothing is saved.
        if (const QString end = db::saveHeldUp(heldUp); !end.isEmpty()) {
            r.save.status = SaveStatus::Failed;
            r.save.error = end;
            msg(QStringLiteral("BILL IS NOT SAVED. ") + db::errorMessage(end));
            return r;
        }
    }
    // A screen can supply its own save in place of SAVE.
    r.save = options.save ? options.save(draft) : SAVE(draft);
    if (r.save.status != SaveStatus::Saved)
        return r;   // the screen keeps the bill; the save told the operator why
    // The sales-person Enter path skips the QR step; every other path needs the report address
    // before anything prints.
    if (command != PrintCommand::SalesPersonEnter && options.onlineReport) {
        // The saved bill is not printed without its QR picture and link.
        QString unread;
        QR_GEN(draft.TXTREF, &unread);
        if (!unread.isEmpty()) {
            msg(QStringLiteral("THE BILL IS SAVED BUT NOT PRINTED: ITS REPORT ADDRESS COULD NOT BE READ. ") + unread);
            r.printFailed = true;
            return r;
        }
    }

    // Done marks the bill printed; Failed marks the print failed; Nothing marks neither.
    auto note = [&r, &options](PrintOutcome o) {
        if (o == PrintOutcome::Done) {
            r.printed = true;
            // A preview of it prints only while the bill stands as saved.
            if (r.save.savedNow)
                printWhileBillAsPaged(rpt::lastPreviewWindow(), *r.save.savedNow, options.showStored);
        } else if (o == PrintOutcome::Failed) {
            r.printFailed = true;
        }
    };
    // Each page is of the bill as stored at its Yes: found as saved in one
    // read with the lines it lists. Changed or deleted since, nothing more
    // prints and the screen shows the bill as stored now.
    bool changed = false;
    auto page = [&r, &changed](const std::function<PrintOutcome(const rpt::RowSet *)> &print) {
        // Once one page has found the bill changed, every later page fails without reading again.
        if (changed)
            return PrintOutcome::Failed;
        if (!r.save.savedNow)
            return print(nullptr);   // no stored copy to hold it to: its lines are read as it prints
        rpt::RowSet lines;
        LoadResult now;
        if (billPrintsAsSaved(*r.save.savedNow, &lines, &now))
            return print(&lines);
        // A failed read does not count as a change. A deleted bill leaves storedNow null.
        if (now.status != LoadStatus::Failed) {
            changed = true;
            r.save.changedElsewhere = true;
            r.save.storedNow =
                now.status == LoadStatus::Found ? std::make_shared<const LoadedBill>(now.bill) : nullptr;
        }
        return PrintOutcome::Failed;
    };
    // The Yes is the print: the role is asked as stored then. A print refused
    // keeps the saved bill on the screen, as a failed one does.
    const bool printBill = ask(QStringLiteral("PRINT BILL"));
    // A role that refuses the print counts as a failed print, so the saved bill stays on the
    // screen.
    if (printBill && !roleLetsThrough(options.door))
        r.printFailed = true;
    else if (printBill) {
        // The image letterhead is used only for Print, with D_BILL_IMG of 1 or more and the screen
        // allowing it. A Preview with D_BILL_NETWORK of 1 or more goes through SAVEP, which
        // ignores the lines handed in. Every other case uses PRT.
        if (command == PrintCommand::Print && !(s.D_BILL_IMG < 1 || !options.imageLetterhead))
            note(page([&draft](const rpt::RowSet *l) { return PRTBL(draft, l); }));
        else if (command == PrintCommand::Preview && s.D_BILL_NETWORK >= 1)
            note(page([&draft](const rpt::RowSet *) { return SAVEP(draft); }));
        else
            note(page([&draft](const rpt::RowSet *l) { return PRT(draft, l); }));
    }
    // Slips are offered only after a Print whose bill is still as saved, when the screen offers
    // slips and D_REQ_P is above 0.
    if (!changed && command == PrintCommand::Print && options.offerSlips && s.D_REQ_P > 0
        && ask(QStringLiteral("PRINT Requisition Slip"))) {
        const bool longSlip = ask(QStringLiteral("LONG REQUISITION"));
        note(page([&draft, longSlip](const rpt::RowSet *l) { return longSlip ? prt2(draft, l) : prt3(draft, l); }));
    }
    // The screen is cleared unless a print failed; declining "PRINT BILL" still clears it.
    r.clearScreen = !r.printFailed;
    return r;
}

} // namespace billing
