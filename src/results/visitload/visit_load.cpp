/*
 * Loads a visit for the result screen. readVisit finds the bill lines by reference and day or by
 * card, refuses a cancelled bill, fills the header from the first line, takes the bill as it
 * stands for later comparison, and walks the lines into the visit. duesNow rereads a bill's dues.
 * writeOlderResultLines reuses readVisit to give saved rows stored without a bill line the line a
 * load now gives them, and is hooked into billing when this file's statics initialise.
 * fillResultGrid puts the loaded rows on the grid.
 */
#include "results/visitload/visit_load.h"

#include "billing/bill_as_loaded.h"
#include "billing/bill_cancelled.h"
#include "common/flex_grid.h"
#include "common/numbers.h"
#include "common/quick_date.h"
#include "common/text.h"
#include "data/db.h"
#include "results/result_tables.h"
#include "results/visitload/visit_walk.h"

#include <QColor>
#include <algorithm>

namespace visitload {
namespace {

using detail::BillLine;
using detail::cellText;

// The date box as typed; an incomplete date is none.
QDate typedDate(const QString &text) { return dateFromBox(text); }

// Header, dues and message from the visit's first line.
void fillHeader(const BillLine &first, const Request &request, Visit &visit)
{
    VisitIdentity &id = visit.identity;
    id.refText = cellText(first.DREF);
    // Saved results are keyed by the number; a reference that is not a whole
    // number has none.
    bool whole = false;
    // Example: " 1234 " gives 1234; "12A" fails to parse and sets no number.
    const qint64 refNo = id.refText.trimmed().toLongLong(&whole);
    if (whole)
        id.refNo = refNo;
    id.billNo = detail::wholeNumber(first.BILL_NO).value_or(0);
    id.billDate = db::fromIsoDate(cellText(first.BILL_DT));
    id.card = cellText(first.DUHID);

    Header &h = visit.header;
    // On a load by reference the box keeps the text as typed; on a load by card it shows the
    // bill's.
    h.TXTREF = request.trigger == Trigger::Reference ? request.refText : id.refText;
    h.dues = detail::wholeNumber(first.DUE_AMT).value_or(0);
    h.TXT_QR_IMG = cellText(first.D_QR_IMG);
    h.TXTRDT = db::showDate(id.billDate);
    h.CTM = cellText(first.TIME);
    h.txtmr = cellText(first.S_NAME);
    h.txtname = cellText(first.WT_NAME);
    h.txtage = cellText(first.AGE);
    h.txtyfm = cellText(first.SEX);
    h.TXTDR = cellText(first.DR_NAME);
    h.TXTINV = cellText(first.DINV);
    h.TXTCARD = id.card;
    h.txtmob = txt::trimLeft(cellText(first.DMBN));
    h.TXTBILL = cellText(first.BILL_NO);
    h.TXT_SALES_PER = first.D_SALES_PER.isNull() ? QStringLiteral(" ") : cellText(first.D_SALES_PER);
    h.TXT_MSG = QStringLiteral("Hi ") + h.txtname + QStringLiteral(" Your Final Pathology Report with Lab No./Ref. No. ")
                + h.TXTREF + QStringLiteral("  is Ready Please Collect Your Report");
}

} // namespace

db::Lookup<qint64> duesNow(qint64 billNo)
{
    // Uses the first line in the same order billAsItStands reads, the line the header comes from.
    const db::Lookup<QVariant> due =
        db::firstValue(db::File::Data,
                       QStringLiteral("SELECT DUE_AMT FROM SALES WHERE BILL_NO = ? ORDER BY TEST_GROUP_CODE, T_CODE, SL"),
                       {billNo});
    // Not found or a failed read passes its answer and error through with dues 0. A found value
    // that is not a whole number also gives 0.
    if (!due.found())
        return {due.answer, 0, due.error};
    return {db::Answer::Found, detail::wholeNumber(due.value).value_or(0), {}};
}

LoadResult readVisit(const Request &request)
{
    LoadResult result;
    detail::Reader reader;
    std::vector<BillLine> lines;
    if (request.trigger == Trigger::Reference) {
        // A reference that is not a positive number starts no read. With no reference and no card
        // text, lines stay empty and the result is NotFound.
        if (!(num::Val(request.refText) > 0)) {
            result.outcome = Outcome::NotStarted;
            return result;
        }
        lines = reader.linesByReference(request.refText, typedDate(request.reportDate));
    } else if (!request.cardText.trimmed().isEmpty()) {
        lines = reader.linesByCard(request.cardText);
    }
    // Checked before emptiness, so a failed read is not reported as not found.
    if (reader.failed()) {
        result.outcome = Outcome::Failed;
        result.error = reader.error();
        return result;
    }
    if (lines.empty()) {
        result.outcome = Outcome::NotFound;
        return result;
    }
    // The visit's lines are its bill's: any of them marked cancelled refuses it.
    if (std::any_of(lines.begin(), lines.end(), [](const BillLine &l) { return billing::isCancelledMark(l.RPT_REM); })) {
        result.outcome = Outcome::Cancelled;
        return result;
    }

    Visit &visit = result.visit;
    fillHeader(lines.front(), request, visit);
    visit.identity.billId = reader.billIdentity(visit.identity.billNo);
    QString billError;
    // Read before walkLines fills the rest. A failure of either step clears the visit, so Failed
    // never carries a half-filled one.
    if (const auto shown = results::billAsItStands(visit.identity.billNo, &billError)) {
        visit.billShown = *shown;
    } else {
        result.outcome = Outcome::Failed;
        result.error = billError;
        result.visit = Visit{};
        return result;
    }
    detail::walkLines(reader, lines, request.trigger == Trigger::Reference, request.curTestName, visit);
    if (reader.failed()) {
        result.outcome = Outcome::Failed;
        result.error = reader.error();
        result.visit = Visit{};
        return result;
    }
    result.outcome = Outcome::Loaded;
    return result;
}

bool writeOlderResultLines(qint64 refNo, qint64 billNo, const QDate &billDay, QString *error)
{
    const QVariantList visit{refNo, billNo};
    const db::Lookup<QVariant> older = db::firstValue(
        db::File::Data, QStringLiteral("SELECT 1 FROM PER_DT WHERE REF_NO = ? AND BILL_NO = ? AND LINE_ID IS NULL LIMIT 1"),
        visit);
    // `error` is written without a null check and must start empty, since the read below is judged
    // failed by `error` holding text.
    if (older.unread()) {
        *error = older.error;
        return false;
    }
    if (older.none())
        return true;
    // The rows as the load reads them (by rowid), each with its row id and
    // whether it keeps a line of its own.
    const auto stored = db::rows(db::File::Data,
                                 QStringLiteral("SELECT rowid, LINE_ID IS NULL FROM PER_DT WHERE REF_NO = ? AND "
                                                "BILL_NO = ? ORDER BY rowid"),
                                 visit, error);
    if (!error->isEmpty())
        return false;
    Request request;
    request.refText = QString::number(refNo);
    request.reportDate = db::showDate(billDay);
    // The visit is loaded again by its reference number and bill day, so each saved row gets the
    // bill line a load would give it.
    const LoadResult loaded = readVisit(request);
    if (loaded.outcome == Outcome::Failed) {
        *error = loaded.error;
        return false;
    }
    // Rows of a bill the reference and day no longer name keep what they have.
    if (loaded.outcome != Outcome::Loaded || loaded.visit.identity.billNo != billNo
        || loaded.visit.savedRows.size() != stored.size())
        return true;
    for (size_t i = 0; i < stored.size(); ++i) {
        const qint64 line = results::resultLineKey(loaded.visit.savedRows[i]).lineId;
        // Only a row still without a line, given a positive line by the load, is written; rows
        // that already keep a line are never touched.
        if (!stored[i][1].toBool() || line <= 0)
            continue;
        if (!db::exec(db::File::Data, QStringLiteral("UPDATE PER_DT SET LINE_ID = ? WHERE rowid = ?"),
                      {line, stored[i][0]}, error))
            return false;
    }
    return true;
}

namespace {
// Every save over a stored bill asks the result grid's rule where this is
// linked (the program's result screen is).
const bool olderLinesAsked = [] {
    // Assigned as this file's statics initialise, so the hook is set only when this file is linked
    // in.
    billing::olderResultLines() = writeOlderResultLines;
    return true;
}();
} // namespace

void fillResultGrid(FlexGrid &grid, const std::vector<GridRow> &rows)
{
    FlexGrid::Batch batch(&grid);
    if (grid.cols() < GRID_COLS)
        grid.setCols(GRID_COLS);
    // Row 0 is the heading, so n rows need n + 1. The grid only grows, and each new row gets its
    // number in column 0.
    const int needed = int(rows.size()) + 1;
    if (grid.rows() < needed) {
        const int old = grid.rows();
        grid.setRows(needed);
        for (int r = old; r < needed; ++r)
            grid.setTextMatrix(r, 0, QString::number(r));
    }
    static const GridRow empty;
    const QColor outOfRange(255, 100, 100);
    for (int r = 1; r < grid.rows(); ++r) {
        // Rows past the given ones get an empty row, clearing what an earlier visit left: a 20-row
        // grid loaded with 5 rows blanks rows 6 to 19.
        const GridRow &g = size_t(r) <= rows.size() ? rows[size_t(r - 1)] : empty;
        QStringList texts;
        texts.reserve(GRID_COLS - 1);
        for (int c = 1; c < GRID_COLS; ++c)
            texts << g.cells[size_t(c)];
        grid.setRowTexts(r, texts, 1);
        for (int c = 1; c < GRID_COLS; ++c) {
            const bool flagged = c == COL_VALUE && g.outOfRange;
            // Only the value cell of an out-of-range row turns red and bold. Colour and bold are
            // reset only where one is set, so plain cells are not rewritten.
            if (flagged || grid.cellForeColour(r, c).isValid())
                grid.setCellForeColour(r, c, flagged ? outOfRange : QColor());
            if (flagged || grid.cellBold(r, c))
                grid.setCellBold(r, c, flagged);
        }
    }
    grid.setCurrentCell(1, COL_VALUE);
}

} // namespace visitload
