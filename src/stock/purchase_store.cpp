/*
 * Stores raw-material purchase bills as one PUR row per line plus one DPUR header row per bill,
 * and works out the bill arithmetic. savePurchase writes a new or replaced bill inside one
 * transaction. resavePurchase and deletePurchaseAsRead first re-read the stored bill inside their
 * own transaction and match it to the copy the screen read by the header's rowid, then write or
 * delete. SUNCAL turns the lines total and the two percent boxes into the discount, GST and net
 * amounts, and keeps the first problem as text instead of stopping. Lines come in from the grid
 * through purchaseLines; the screen lists, the GST default and material lookups read SCHEEMR, TBL,
 * WTM and RPT.
 */
#include "stock/purchase_store.h"

#include "common/changed_meanwhile.h"
#include "common/numbers.h"
#include "common/quick_date.h"
#include "common/text.h"
#include "data/db.h"
#include "stock/line_merge.h"
#include "stock/master_store.h"

#include <cmath>
#include <limits>

namespace stock {

using db::File;

namespace {

// A cell that does not give a value above 0 counts as 0, so a quantity of -3 is kept as 0.
float cellNumber(const QString &text)
{
    const float v = float(num::Val(text));
    return v > 0 ? v : 0;
}

// The shown label of an amount, formatted by num::formatNumber with the grouped two-decimal
// pattern.
QString label(double v) { return num::formatNumber(v, QStringLiteral("##,###.00")); }

// Sets the caller's error only when one was passed, and returns false so a bool function can end
// with it; functions that return an optional call it and then return none.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Replaces the rows of `number` by the bill, inside the caller's
// transaction; its header keeps the bill's identity `id`. A line marked in
// `setsPrice` with a rate above 0 sets its raw material's PRICE.
bool writePurchase(qint32 number, qint64 id, const PurchaseBill &bill, const QString &time,
                   const std::vector<bool> &setsPrice, QString *error)
{
    // Deleting the old line and header rows first makes the write a full replacement, so a bill
    // now shorter than before leaves no stale lines; a later failure rolls these deletes back with
    // the caller's transaction.
    if (!db::exec(File::Data, "DELETE FROM PUR WHERE BILL_NO = ?", {number}, error)
        || !db::exec(File::Data, "DELETE FROM DPUR WHERE BILL_NO = ?", {number}, error))
        return false;
    const QString date = db::isoDate(bill.date);
    const QString party = txt::orBlank(bill.party);
    // sl counts from 0 and indexes setsPrice, while the stored SL is sl + 1; loadPurchase sorts by
    // SL to return the lines in entry order.
    int sl = 0;
    for (const PurchaseLine &l : bill.lines) {
        // Each line row repeats the bill's number, date, time and party and holds the bill's GST
        // percent in TAX; TBL_NO is written as 1 and ICODE as 0.
        if (!db::exec(File::Data,
                      "INSERT INTO PUR (BILL_NO, BILL_DT, TIME, TBL_NO, WT_NAME, SL, ICODE, ITEM, QTY, RATE, AMOUNT, "
                      "TAX, UNIT) VALUES (?, ?, ?, 1, ?, ?, 0, ?, ?, ?, ?, ?, ?)",
                      {number, date, time, party, sl + 1, txt::orBlank(l.item), storedSingle(l.qty),
                       storedSingle(l.rate), storedSingle(l.amount), storedSingle(bill.amounts.vatp),
                       txt::orBlank(l.unit)},
                      error))
            return false;
        // PRICE changes only for a line with a rate above 0 whose flag is set, matched by material
        // name; lines past the end of setsPrice never change a price.
        if (l.rate > 0 && size_t(sl) < setsPrice.size() && setsPrice[size_t(sl)]
            && !db::exec(File::Data, "UPDATE SCHEEMR SET PRICE = ? WHERE SG_NAME = ?", {storedSingle(l.rate), l.item},
                         error))
            return false;
        ++sl;
    }
    const PurchaseAmounts &a = bill.amounts;
    // The header takes the explicit rowid `id`, which is how a replaced bill keeps its identity;
    // GROSS is summed again from the lines, and the net goes in as a double of the whole-number
    // amount.
    return db::exec(File::Data,
                    "INSERT INTO DPUR (rowid, BILL_NO, BILL_DT, TBL_NO, TIME, WT_NAME, GROSS, DISCP, DISCOUNT, "
                    "SV_AMT, NET_AMOUNT) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)",
                    {id, number, date, time, party, storedSingle(purchaseGross(bill.lines)), storedSingle(a.disp),
                     storedSingle(a.dispam), storedSingle(a.vatam), double(a.netamt)},
                    error);
}

// The identity of the bill stored under `number` (its header's rowid); 0
// when none is stored or it has no header; none on a failed read.
std::optional<qint64> storedPurchaseId(qint32 number, QString *error)
{
    // `why` separates a failed read (text set) from a read that found no header (an invalid value
    // with empty text), and the latter gives 0.
    QString why;
    const QVariant id =
        db::scalar(File::Data, "SELECT rowid FROM DPUR WHERE BILL_NO = ? ORDER BY rowid LIMIT 1", {number}, &why);
    if (!why.isEmpty()) {
        fail(error, why);
        return std::nullopt;
    }
    return id.isValid() ? id.toLongLong() : 0;
}

} // namespace

// Rounds qty × rate half-even after adding 0.1. For qty 1.3 and rate 5, 6.5 + 0.1 = 6.6 gives 7,
// while plain half-even rounding of 6.5 would give 6.
float purchaseAmount(float qty, float rate)
{
    return float(num::roundHalfEven(double(qty) * double(rate) + 0.1));
}

std::vector<PurchaseLine> purchaseLines(const linegrid::CellTable &grid)
{
    std::vector<PurchaseLine> out;
    const auto &c = PURCHASE_COLUMNS;
    // Reads from row 1 up to PURCHASE_ROWS; the first row with a blank name ends the list, so
    // lines after a gap are not read.
    for (int r = 1; r < grid.rowCount() && r <= PURCHASE_ROWS; ++r) {
        const QString name = grid.cell(r, c.name);
        if (name.trimmed().isEmpty())
            break;
        out.push_back({name, cellNumber(grid.cell(r, c.qty)), cellNumber(grid.cell(r, c.rate)),
                       cellNumber(grid.cell(r, c.amount)), grid.cell(r, PURCHASE_UNIT_COL)});
    }
    return out;
}

float purchaseGross(const std::vector<PurchaseLine> &lines)
{
    // Summed in double and narrowed to float once at the end.
    double total = 0;
    for (const PurchaseLine &l : lines)
        total += l.amount;
    return float(total);
}

// Every check sends its message through `refuse`, which keeps only the first one, so a bad
// discount hides a later GST or net problem. The labels are still filled in for display.
PurchaseAmounts SUNCAL(float tot, const QString &discText, const QString &gstText)
{
    PurchaseAmounts a;
    a.discBox = discText;
    auto refuse = [&a](const QString &why) {
        if (a.problem.isEmpty())
            a.problem = why;
    };
    // A discount that is not above 0 counts as 0, and its box text is reset to "0"; otherwise the
    // text must pass as a percent box.
    if (!(num::Val(discText) > 0)) {
        a.disp = 0;
        a.discBox = QStringLiteral("0");
    } else if (const auto d = num::boxNumber(discText, num::PERCENT_BOX)) {
        a.disp = float(*d);
    } else {
        refuse(QStringLiteral("DISCOUNT % IS NOT CORRECT"));
    }
    // Worked case: tot 1000 with 10 % discount gives dispam 100 and afterDiscount 900; with 5 %
    // GST, vatam is 50 (worked on the full tot, not on 900) and the net is 950.
    a.dispam = float(tot * a.disp / 100.0f);
    const auto afterDiscount = num::toInt32(QVariant(double(float(tot - a.dispam))));
    a.vatp = 0;
    // A GST text above 0 must pass as a percent box; any other text must still pass as a
    // single-number box, or it is refused.
    if (num::Val(gstText) > 0) {
        if (const auto g = num::boxNumber(gstText, num::PERCENT_BOX))
            a.vatp = float(*g);
        else
            refuse(QStringLiteral("GST % IS NOT CORRECT"));
    } else if (!num::boxNumber(gstText, num::SINGLE_BOX)) {
        refuse(QStringLiteral("GST % IS NOT CORRECT"));   // neither a number nor empty
    }
    a.vatam = float(num::roundHalfEven(double(float(tot * a.vatp / 100.0f))));
    // When afterDiscount could not be made a whole number, or the sum with the GST does not fit,
    // there is no net, and the problem says the net is too large.
    const auto net = afterDiscount ? num::toInt32(QVariant(double(*afterDiscount) + double(a.vatam))) : std::nullopt;
    if (net)
        a.netamt = *net;
    else
        refuse(QStringLiteral("THE NET AMOUNT IS TOO LARGE"));
    a.lblTot = label(tot);
    a.lblDisAmt = label(a.dispam);
    a.lblSvAmt = label(a.vatam);
    // With no net the net label stays empty rather than showing a stale figure.
    a.lblNetAmt = net ? label(a.netamt) : QString();
    return a;
}

QDate purchaseDate(const QString &text) { return dateFromBox(text); }

QString purchaseDateText(const QDate &d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

// Checks run in a fixed order (date, number, arithmetic problem, lines) and the first failure is
// the message; an empty result means the bill may be written.
QString checkPurchase(const PurchaseBill &bill)
{
    if (!bill.date.isValid())
        return QStringLiteral("DATE IS NOT CORRECT");
    if (bill.number <= 0)
        return QStringLiteral("BILL NO IS NOT CORRECT");
    if (!bill.amounts.problem.isEmpty())
        return bill.amounts.problem;
    if (bill.lines.empty())
        return QStringLiteral("NO ITEM TO SAVE");
    return {};
}

std::optional<qint32> nextPurchaseNumber(QString *error)
{
    QString why;
    // MAX always gives one row, so an empty result means the read failed, and the message falls
    // back to a general one when no error text came back.
    const auto rows = db::rows(File::Data, "SELECT MAX(BILL_NO) FROM PUR", {}, &why);
    if (rows.empty()) {
        fail(error, why.isEmpty() ? QStringLiteral("THE PURCHASE BILLS COULD NOT BE READ") : why);
        return std::nullopt;
    }
    const double top = db::number(rows.front()[0]);
    // A top number at the qint32 maximum gives no number instead of overflowing. Otherwise the
    // floor of the top, kept at least 0, plus 1: a top of 41 gives 42.
    if (top >= double(std::numeric_limits<qint32>::max())) {
        fail(error, QStringLiteral("NO FREE PURCHASE BILL NUMBER IS LEFT"));
        return std::nullopt;
    }
    return qint32(std::max(0.0, std::floor(top))) + 1;
}

std::optional<qint32> savePurchase(const PurchaseBill &bill, bool replacing, const QString &time, QString *error)
{
    if (const QString why = checkPurchase(bill); !why.isEmpty()) {
        fail(error, why);
        return std::nullopt;
    }
    // Everything after this runs in one transaction; any early return leaves it uncommitted, so
    // nothing is written.
    db::Transaction t(File::Data);
    if (!t.ok()) {
        fail(error, t.error());
        return std::nullopt;
    }
    qint32 number = bill.number;
    // A bill replaced keeps its identity; a new one takes one never given.
    const auto kept = replacing ? storedPurchaseId(number, error) : std::optional<qint64>(0);
    if (!kept)
        return std::nullopt;
    const auto id = *kept > 0 ? kept : newRowId("DPUR", error);
    if (!id)
        return std::nullopt;
    // A new bill whose number was taken meanwhile moves to the next free number, and the number
    // returned tells the caller where it went.
    if (!replacing) {
        const QVariant held = db::scalar(File::Data, "SELECT COUNT(*) FROM PUR WHERE BILL_NO = ?", {number}, error);
        if (!held.isValid())
            return std::nullopt;
        if (held.toLongLong() > 0) {
            const auto next = nextPurchaseNumber(error);
            if (!next)
                return std::nullopt;
            number = *next;
        }
    }
    // Every line of a plain save is flagged, so each line with a positive rate sets its material's
    // price.
    if (!writePurchase(number, *id, bill, time, std::vector<bool>(bill.lines.size(), true), error))
        return std::nullopt;
    if (!t.commit(error))
        return std::nullopt;
    return number;
}

// Recovers the percent when the lines hold no GST percent. It accepts the first whole, tenth or
// hundredth near the exact ratio that gives the stored amount again through SUNCAL's float
// arithmetic and half-even rounding. For gross 333 and GST 17, exact is about 5.105, and 5 gives
// 16.65, which rounds to 17, so 5 is returned.
float gstPercentOf(double gross, double gstAmount)
{
    if (!(gross > 0) || !(gstAmount > 0))
        return 0;
    const double exact = gstAmount * 100.0 / gross;
    auto gives = [&](double p) { return num::roundHalfEven(double(float(float(gross) * float(p) / 100.0f))) == gstAmount; };
    // The plainest percent that gives the stored amount: whole, then tenths, then hundredths.
    for (const double step : {1.0, 0.1, 0.01}) {
        const double p = std::round(exact / step) * step;
        if (p > 0 && p <= 100 && gives(p))
            return float(p);
    }
    // When no candidate gives the amount back, the exact ratio rounded to two places is used.
    return float(std::round(exact * 100.0) / 100.0);
}

std::optional<StoredPurchase> loadPurchase(qint32 number, QString *error)
{
    QString why;
    const auto rows = db::rows(File::Data,
                               "SELECT BILL_DT, WT_NAME, TBL_NO, TIME, ITEM, QTY, RATE, AMOUNT, UNIT, TAX FROM PUR "
                               "WHERE BILL_NO = ? ORDER BY SL",
                               {number}, &why);
    if (!why.isEmpty()) {
        fail(error, why);
        return std::nullopt;
    }
    // No line rows gives none with the error left untouched, so callers tell "not stored" from a
    // failed read by whether error text was set.
    if (rows.empty())
        return std::nullopt;
    StoredPurchase p;
    p.number = number;
    const db::Row &first = rows.front();
    // Date, party, counter (TBL_NO) and time are taken from the first line, since each line
    // repeats them.
    p.date = db::fromIsoDate(db::text(first[0]));
    p.party = db::text(first[1]);
    p.counter = int(db::number(first[2]));
    p.time = db::text(first[3]);
    for (const db::Row &r : rows)
        p.lines.push_back({db::text(r[4]), float(db::number(r[5])), float(db::number(r[6])), float(db::number(r[7])),
                           db::text(r[8])});
    // Each line keeps the bill's GST percent.
    p.gstPercent = float(db::number(first[9]));
    // The header is read after the lines. With no header row, the GST percent from the lines
    // stands and no id comes from a header; resavePurchase and deletePurchaseAsRead treat id 0 as
    // a bill kept without its header.
    const auto head = db::rows(File::Data,
                               "SELECT DISCP, GROSS, SV_AMT, rowid FROM DPUR WHERE BILL_NO = ? ORDER BY rowid",
                               {number}, &why);
    if (!why.isEmpty()) {
        fail(error, why);
        return std::nullopt;
    }
    if (!head.empty()) {
        p.discountPercent = float(db::number(head.front()[0]));
        if (!(p.gstPercent > 0))
            p.gstPercent = gstPercentOf(db::number(head.front()[1]), db::number(head.front()[2]));
        p.id = head.front()[3].toLongLong();
    }
    return p;
}

namespace {

// Lines as value lists in the order item, qty, rate, amount, unit, the form mergeLines compares;
// numbers go through storedSingle, so they compare at stored precision.
QVariantList lineValues(const PurchaseLine &l)
{
    return {txt::orBlank(l.item), storedSingle(l.qty), storedSingle(l.rate), storedSingle(l.amount),
            txt::orBlank(l.unit)};
}

// Reads back the same order that lineValues writes.
PurchaseLine lineOf(const QVariantList &v)
{
    return {v[0].toString(), float(v[1].toDouble()), float(v[2].toDouble()), float(v[3].toDouble()), v[4].toString()};
}

std::vector<QVariantList> linesValues(const std::vector<PurchaseLine> &lines)
{
    std::vector<QVariantList> out;
    for (const PurchaseLine &l : lines)
        out.push_back(lineValues(l));
    return out;
}

} // namespace

// Steps: check the bill, open a transaction, re-read the stored bill, refuse when the number now
// holds a different bill, stop when the bill is gone, merge field by field and line by line, then
// write and commit only when nothing conflicts.
PurchaseResave resavePurchase(const PurchaseBill &bill, const StoredPurchase &read, const QString &time)
{
    PurchaseResave out;
    if (const QString why = checkPurchase(bill); !why.isEmpty()) {
        out.message = why;
        return out;
    }
    // Read and written under one write lock: nobody changes the bill between.
    db::Transaction t(File::Data);
    if (!t.ok()) {
        out.message = t.error();
        return out;
    }
    QString why;
    const auto now = loadPurchase(bill.number, &why);
    if (!why.isEmpty()) {
        out.message = why;
        return out;
    }
    // The bill read is the one stored under its number now only by its
    // identity: a bill deleted meanwhile may have left the number to another.
    if (now && now->id != read.id) {
        out.kind = PurchaseResave::GivenAgain;
        const QString record = QStringLiteral("PURCHASE BILL NO %1").arg(bill.number);
        const QString since = QStringLiteral("SINCE IT WAS BROUGHT BACK");
        if (read.id > 0)
            out.message = givenAgainText(record, read.party, since, QStringLiteral("NUMBER"), QStringLiteral("BILL"),
                                         now->party, QStringLiteral("NOTHING IS SAVED"));
        else   // kept without a header: whether it is still this bill cannot be told
            out.message = QStringLiteral("%1 (%2) WAS SAVED ON ANOTHER COUNTER %3, AND A BILL KEPT WITHOUT ITS "
                                         "HEADER CANNOT BE TOLD FROM ANOTHER BILL UNDER ITS NUMBER (%4): NOTHING IS "
                                         "SAVED")
                              .arg(record, read.party.trimmed(), since, now->party.trimmed());
        return out;
    }
    // No bill is stored under the number now, so the caller is told it was deleted, and nothing is
    // written.
    if (!now) {
        out.kind = PurchaseResave::Deleted;
        return out;
    }
    const auto dateText = [](const QDate &d) { return purchaseDateText(d); };
    // Each field gives its value as read, as the operator left it, as stored now, and the stored
    // value as shown text, for the three-way lay-over.
    const LaidOver laid = layOverStored({
        {QStringLiteral("Date"), db::isoDate(read.date), db::isoDate(bill.date), db::isoDate(now->date),
         dateText(now->date)},
        {QStringLiteral("Party Name"), txt::orBlank(read.party), txt::orBlank(bill.party), txt::orBlank(now->party),
         now->party.trimmed()},
        {QStringLiteral("Disc %"), storedSingle(read.discountPercent), storedSingle(bill.amounts.disp),
         storedSingle(now->discountPercent), singleText(now->discountPercent)},
        {QStringLiteral("GST %"), storedSingle(read.gstPercent), storedSingle(bill.amounts.vatp),
         storedSingle(now->gstPercent), singleText(now->gstPercent)},
    });
    const LineMerge lines = mergeLines(linesValues(read.lines), linesValues(bill.lines), linesValues(now->lines),
                                       quantityLineWords);
    // On a conflict the caller gets the stored bill and a proposed bill to show; the transaction
    // is never committed.
    if (!laid.conflicts.empty() || !lines.conflicts.isEmpty()) {
        out.kind = PurchaseResave::Conflict;
        out.message = (laid.message.isEmpty() ? changedOnBothText() : laid.message) + lines.conflicts;
        out.now = *now;
        // What stands now, with the operator's other changes on it.
        PurchaseBill &s = out.shown;
        s.number = bill.number;
        // A field takes the operator's value only when they changed it and the stored value still
        // equals what was read. Read 1st, mine 2nd, now 1st gives the 2nd; if now is the 3rd, the
        // 3rd stands.
        const bool dateMine = bill.date != read.date && now->date == read.date;
        s.date = dateMine ? bill.date : now->date;
        s.party = txt::orBlank(bill.party) != txt::orBlank(read.party) && now->party == read.party ? bill.party
                                                                                                    : now->party;
        const auto mineOnly = [](float asRead, float mine, float stored) {
            return storedSingle(mine) != storedSingle(asRead) && storedSingle(stored) == storedSingle(asRead);
        };
        s.discountPercent = mineOnly(read.discountPercent, bill.amounts.disp, now->discountPercent)
                                ? bill.amounts.disp
                                : now->discountPercent;
        s.amounts.vatp =
            mineOnly(read.gstPercent, bill.amounts.vatp, now->gstPercent) ? bill.amounts.vatp : now->gstPercent;
        for (const QVariantList &v : lines.shown)
            s.lines.push_back(lineOf(v));
        return out;   // rolled back: nothing written
    }
    // The written bill is made from the merged values, and its amounts are worked again by SUNCAL
    // from the merged lines, so gross, discount, GST and net agree with what is written.
    PurchaseBill &w = out.written;
    w.number = bill.number;
    w.date = QDate::fromString(laid.values[0].toString(), Qt::ISODate);
    w.party = laid.values[1].toString();
    for (const QVariantList &v : lines.written)
        w.lines.push_back(lineOf(v));
    w.amounts = SUNCAL(purchaseGross(w.lines), singleText(laid.values[2].toDouble()),
                       singleText(laid.values[3].toDouble()));
    w.discountPercent = w.amounts.disp;
    // Checked again because a merge can leave a bill that fails, for example one with no lines.
    if (const QString refused = checkPurchase(w); !refused.isEmpty()) {
        out.message = refused;
        return out;
    }
    // A bill kept without a header takes an identity as it gets one.
    const auto id = now->id > 0 ? std::optional<qint64>(now->id) : newRowId("DPUR", &out.message);
    // lines.fromHere flags only the lines taken from the operator's copy, so only those can change
    // a material price.
    if (!id || !writePurchase(w.number, *id, w, time, lines.fromHere, &out.message) || !t.commit(&out.message))
        return out;
    out.kind = PurchaseResave::Saved;
    // othersKept reports that something written differs from the operator's entry, meaning another
    // change to a field or a line was kept.
    out.othersKept = laid.values[0] != QVariant(db::isoDate(bill.date))
                     || laid.values[1] != QVariant(txt::orBlank(bill.party))
                     || laid.values[2] != QVariant(storedSingle(bill.amounts.disp))
                     || laid.values[3] != QVariant(storedSingle(bill.amounts.vatp))
                     || lines.written != linesValues(bill.lines);
    return out;
}

// Deletes only the bill the screen read: its identity must match, and deleteAsRead compares date,
// party, both percents and the lines as words; only the Stands result goes on to delete.
PurchaseDelete deletePurchaseAsRead(const StoredPurchase &read)
{
    PurchaseDelete out;
    db::Transaction t(File::Data);
    if (!t.ok()) {
        out.message = t.error();
        return out;
    }
    QString why;
    const auto now = loadPurchase(read.number, &why);
    if (!why.isEmpty()) {
        out.message = why;
        return out;
    }
    // The bill read is the one stored under its number only by its identity
    // (a bill kept without a header: by what it holds).
    const bool found = now && (now->id == read.id || read.id == 0);
    std::vector<ValueVersions> values;
    if (found) {
        const auto lines = [](const std::vector<PurchaseLine> &ls) {
            QStringList words;
            for (const PurchaseLine &l : ls)
                words << quantityLineWords(lineValues(l)) + QLatin1Char(' ') + l.unit.trimmed();
            return words.join(QStringLiteral("; "));
        };
        values = {
            {QStringLiteral("Date"), db::isoDate(read.date), {}, db::isoDate(now->date), purchaseDateText(now->date)},
            {QStringLiteral("Party Name"), txt::orBlank(read.party), {}, txt::orBlank(now->party),
             now->party.trimmed()},
            {QStringLiteral("Disc %"), storedSingle(read.discountPercent), {}, storedSingle(now->discountPercent),
             singleText(now->discountPercent)},
            {QStringLiteral("GST %"), storedSingle(read.gstPercent), {}, storedSingle(now->gstPercent),
             singleText(now->gstPercent)},
            {QStringLiteral("LINES"), lines(read.lines), {}, lines(now->lines), lines(now->lines)},
        };
    }
    const DeleteAsRead check = deleteAsRead(
        {QStringLiteral("PURCHASE BILL NO %1").arg(read.number), read.party, QStringLiteral("SINCE IT WAS BROUGHT BACK"),
         QStringLiteral("NUMBER"), QStringLiteral("BILL")},
        found, values, now && !found ? std::optional<QString>(now->party) : std::nullopt);
    out.message = check.message;
    switch (check.kind) {
    case DeleteAsRead::Stands: break;
    case DeleteAsRead::Gone: out.kind = PurchaseDelete::Gone; return out;
    case DeleteAsRead::GivenAgain: out.kind = PurchaseDelete::GivenAgain; return out;
    case DeleteAsRead::Changed:
        out.kind = PurchaseDelete::Changed;
        // On Changed the caller gets the stored bill to show; nothing is deleted.
        out.now = *now;
        return out;
    }
    if (!db::exec(File::Data, "DELETE FROM PUR WHERE BILL_NO = ?", {read.number}, &out.message)
        || !db::exec(File::Data, "DELETE FROM DPUR WHERE BILL_NO = ?", {read.number}, &out.message)
        || !t.commit(&out.message))
        return out;
    out.kind = PurchaseDelete::Deleted;
    return out;
}

namespace {

// Rows with a NULL first column are skipped; `why` carries a failed read back to the caller.
QStringList firstColumn(const QString &sql, QString *why)
{
    QStringList out;
    for (const db::Row &r : db::rows(File::Data, sql, {}, why))
        if (!r[0].isNull())
            out << db::text(r[0]);
    return out;
}

} // namespace

std::optional<QString> purchaseGstPercent(QString *error)
{
    QString why;
    const auto rows = db::rows(File::Data, "SELECT VATP FROM RPT", {}, &why);
    if (!why.isEmpty()) {
        fail(error, why);
        return std::nullopt;
    }
    // No RPT row gives "0", and a NULL VATP gives an empty string; only the first row is read.
    if (rows.empty())
        return QStringLiteral("0");
    const QVariant &v = rows.front()[0];
    return v.isNull() ? QString() : singleText(db::number(v));
}

std::optional<PurchaseScreenLists> purchaseScreenLists(QString *error)
{
    PurchaseScreenLists l;
    QString why;
    // The reads run in order and stop at the first failure; the GST percent is read last and fails
    // on its own error.
    l.materials = firstColumn(QStringLiteral("SELECT SG_NAME FROM SCHEEMR ORDER BY SG_NAME"), &why);
    if (why.isEmpty())
        l.counters = firstColumn(QStringLiteral("SELECT TBL_NO FROM TBL ORDER BY TBL_NO"), &why);
    if (why.isEmpty())
        l.parties = firstColumn(QStringLiteral("SELECT WT_NAME FROM WTM ORDER BY WT_NAME"), &why);
    if (!why.isEmpty()) {
        fail(error, why);
        return std::nullopt;
    }
    const auto gst = purchaseGstPercent(error);
    if (!gst)
        return std::nullopt;
    l.gstPercent = *gst;
    return l;
}

std::optional<PickedMaterial> findPurchaseMaterial(const QString &entry, bool byCode, QString *error)
{
    QString why;
    // Matched by exact name first; only when that finds nothing, byCode is set and the entry is a
    // whole number is SG_CODE tried. Not found gives none with the error left untouched.
    auto rows = db::rows(File::Data, "SELECT SG_NAME, PRICE, GR_NAME FROM SCHEEMR WHERE SG_NAME = ? LIMIT 1",
                         {entry}, &why);
    bool isCode = false;
    const qlonglong code = entry.trimmed().toLongLong(&isCode);
    if (why.isEmpty() && rows.empty() && byCode && isCode)
        rows = db::rows(File::Data, "SELECT SG_NAME, PRICE, GR_NAME FROM SCHEEMR WHERE SG_CODE = ? LIMIT 1",
                        {code}, &why);
    if (!why.isEmpty()) {
        fail(error, why);
        return std::nullopt;
    }
    if (rows.empty())
        return std::nullopt;
    const db::Row &r = rows.front();
    return PickedMaterial{db::text(r[0]), float(db::number(r[1])), db::text(r[2])};
}

} // namespace stock
