/*
 * Turns catalogue tests (BNMK rows) into priced bill lines and drives the bill screen's test grid
 * on top of LineGrid. Look-ups return db::Lookup, so a database that could not be read is told
 * apart from a test that is not there. BILL_GRID keeps the columns beyond the visible grid in
 * m_unseen, one BillLine per row, so a narrow grid still carries every column of a line, its
 * identity in COL_LINE_ID included. ADD_TEST_LINE, setLines, rowDeleted, takeLineIds and lines()
 * keep that store in step with the rows. totalled takes LineGrid's total result, and SUNCAL turns
 * the bill total and the money boxes into the discount, due and refund texts.
 */
#include "billing/bill_grid.h"

#include "billing/bill_money.h"

#include "common/dialogs.h"
#include "common/numbers.h"
#include "common/ui.h"
#include "data/db.h"

#include <QHash>

#include <algorithm>

namespace billing {

namespace {

const QColor PICK_RED(225, 100, 100);
const QColor PALE_YELLOW(255, 255, 200);
const QColor GRID_BACK(255, 255, 192);

// The fifteen columns in the exact order testFromRow assigns them to BillableTest fields; both
// queries share the list so the two orders cannot drift apart.
#define BILLABLE_TEST_COLUMNS                                                                          \
    "TEST_NAME, TEST_CODE, PRICE, PRICE_CGS, PRICE_LAB, TS_CODE, GS_CODE, TS_TYPE, T_CODE, DLINE, "     \
    "TEST_HEADING, TEST_GROUP, TEST_GROUP_CODE, DSHORT_DES, TEST_PLACE"
// With several rows of the same name or code, ORDER BY rowid LIMIT 1 takes the earliest stored
// one.
const char *const TEST_BY_NAME =
    "SELECT " BILLABLE_TEST_COLUMNS " FROM BNMK WHERE TEST_NAME = ? ORDER BY rowid LIMIT 1";
const char *const TEST_BY_CODE =
    "SELECT " BILLABLE_TEST_COLUMNS " FROM BNMK WHERE TEST_CODE = ? ORDER BY rowid LIMIT 1";
#undef BILLABLE_TEST_COLUMNS

// Fills fields by position, so the column list above and this array must keep the same order; a
// shorter row leaves the later fields invalid, and a Null cell becomes an invalid QVariant, so
// every later check sees one kind of "no value".
BillableTest testFromRow(const db::Row &r)
{
    BillableTest t;
    QVariant *cols[] = {&t.TEST_NAME, &t.TEST_CODE, &t.PRICE,   &t.PRICE_CGS,    &t.PRICE_LAB,
                        &t.TS_CODE,   &t.GS_CODE,   &t.TS_TYPE, &t.T_CODE,       &t.DLINE,
                        &t.TEST_HEADING, &t.TEST_GROUP, &t.TEST_GROUP_CODE, &t.DSHORT_DES, &t.TEST_PLACE};
    for (size_t i = 0; i < std::size(cols) && i < r.size(); ++i)
        *cols[i] = r[i].isNull() ? QVariant() : r[i];
    return t;
}

// Only the first column is read; Null names are skipped, so the list can be shorter than the rows.
QStringList names(const std::vector<db::Row> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        if (!r[0].isNull())
            out << r[0].toString();
    return out;
}

// Text of a column, or the given text when it is Null or empty.
QString orDefault(const QVariant &v, const QString &fallback)
{
    const QString t = db::text(v);
    return t.isEmpty() ? fallback : t;
}

// A column that does not read as a single-precision number gives the fallback; for example a Null
// T_CODE gives the empty text it is called with.
QString numberCell(const QVariant &v, const QString &fallback)
{
    const auto n = num::toSingle(v);
    return n ? plainNumber(*n) : fallback;
}

} // namespace

// Any column name other than the three price columns gives an invalid QVariant, which
// billLineFromTest reports as no price and a rate of 0.
QVariant BillableTest::price(const QString &column) const
{
    if (column == QLatin1String("PRICE"))
        return PRICE;
    if (column == QLatin1String("PRICE_CGS"))
        return PRICE_CGS;
    if (column == QLatin1String("PRICE_LAB"))
        return PRICE_LAB;
    return {};
}

// The code is tried only when the name found nothing and byCode is set; a name look-up that could
// not be read is passed back with its answer and error, and the code is never tried then.
db::Lookup<BillableTest> findBillableTest(const QString &text, bool byCode)
{
    db::Lookup<db::Row> row = db::firstRow(db::File::Data, QString::fromLatin1(TEST_BY_NAME), {text});
    if (row.none() && byCode)
        row = db::firstRow(db::File::Data, QString::fromLatin1(TEST_BY_CODE), {text});
    if (!row.found())
        return {row.answer, {}, row.error};
    return {db::Answer::Found, testFromRow(row.value), {}};
}

// A blank name answers false without a query; both sides are compared trimmed, and only a valid
// scalar counts as a centre.
bool centreExists(const QString &name, QString *error)
{
    if (name.trimmed().isEmpty())
        return false;
    return db::scalar(db::File::Data, QStringLiteral("SELECT 1 FROM SAMPS WHERE TRIM(UN_NAME) = ? LIMIT 1"),
                      {name.trimmed()}, error)
        .isValid();
}

// Any error text means the list was not read; a table with no rows still answers Found with an
// empty list.
db::Lookup<QStringList> billableTestNames()
{
    QString error;
    const auto rows = db::rows(db::File::Data, QStringLiteral("SELECT TEST_NAME FROM BNMK ORDER BY TEST_NAME"), {}, &error);
    if (!error.isEmpty())
        return db::Lookup<QStringList>::unreadFor(db::unreadText(db::File::Data, error));
    return {db::Answer::Found, names(rows), {}};
}

db::Lookup<QStringList> billableTestsOfGroup(const QString &group)
{
    QString error;
    const auto rows =
        db::rows(db::File::Data, QStringLiteral("SELECT TEST_NAME FROM BNMK WHERE TEST_GROUP = ? ORDER BY TEST_NAME"),
                 {group}, &error);
    if (!error.isEmpty())
        return db::Lookup<QStringList>::unreadFor(db::unreadText(db::File::Data, error));
    return {db::Answer::Found, names(rows), {}};
}

// Two steps: the catalogue test's T_CODE from TNMK, then every billable test whose TS_CODE equals
// it. nullopt both when a read fails and when the test is missing or its code is Null; only in the
// first case does `error` hold text, since in the second it is set to the empty text.
std::optional<QStringList> billableTestsOfCatalogueTest(const QString &testName, QString *error)
{
    QString err;
    const QVariant code = db::scalar(db::File::Data, QStringLiteral("SELECT T_CODE FROM TNMK WHERE TEST_NAME = ?"),
                                     {testName}, &err);
    if (err.isEmpty() && code.isValid() && !code.isNull()) {
        const auto rows =
            db::rows(db::File::Data, QStringLiteral("SELECT TEST_NAME FROM BNMK WHERE TS_CODE = ? ORDER BY TEST_NAME"),
                     {db::text(code)}, &err);
        if (err.isEmpty())
            return names(rows);
    }
    if (error)
        *error = err;
    return std::nullopt;
}

// The price column is the patient type's own one, or `unlistedColumn` when the type has none;
// without a column, or without a number in it, the rate is 0 and a warning says why. The quantity
// is always 1, so a rate of 450 gives an amount of 450, and empty group, short description and
// place cells become a blank, group code "0" and DLINE "0".
LineResult billLineFromTest(const BillableTest &t, const QString &patientType, const QString &unlistedColumn,
                            int16_t drCper)
{
    LineResult res;
    const QString listed = priceColumn(patientType);
    const QString column = listed.isEmpty() ? unlistedColumn : listed;
    if (column.isEmpty()) {
        res.warning = QStringLiteral("PATIENT TYPE \"%1\" HAS NO PRICE: RATE IS 0").arg(patientType.trimmed());
    } else if (const auto p = num::toSingle(t.price(column))) {
        res.rate = *p;
    } else {
        res.warning = listed.isEmpty()
                          ? QStringLiteral("NO PRICE FOR THIS TEST: RATE IS 0")
                          : QStringLiteral("NO %1 PRICE FOR THIS TEST: RATE IS 0").arg(patientType.trimmed());
    }
    BillLine &l = res.line;
    l[COL_TEST_NAME] = db::text(t.TEST_NAME);
    l[COL_QTY] = QStringLiteral("1");
    l[COL_RATE] = plainNumber(res.rate);
    l[COL_AMOUNT] = plainNumber(1.0f * res.rate);
    l[COL_TS_CODE] = db::text(t.TS_CODE);
    l[COL_GS_CODE] = db::text(t.GS_CODE);
    l[COL_TS_TYPE] = db::text(t.TS_TYPE);
    l[COL_T_CODE] = numberCell(t.T_CODE, QString());
    l[COL_DRCP] = QString::number(drCper);
    l[COL_DLINE] = numberCell(t.DLINE, QStringLiteral("0"));
    l[COL_TEST_HEADING] = db::text(t.TEST_HEADING);
    l[COL_TEST_GROUP] = orDefault(t.TEST_GROUP, QStringLiteral(" "));
    l[COL_T_G_CODE] = orDefault(t.TEST_GROUP_CODE, QStringLiteral("0"));
    l[COL_SHORT_DES] = orDefault(t.DSHORT_DES, QStringLiteral(" "));
    l[COL_TEST_PLACE] = orDefault(t.TEST_PLACE, QStringLiteral(" "));
    return res;
}

// ---------------------------------------------------------------- the grid

namespace {

// Hands the bill options to LineGrid along with the bill screen's fixed look: its colours, list
// offset and key behaviour.
LineGridOptions lineOptionsOf(const BillGridOptions &o)
{
    LineGridOptions l;
    l.rows = o.rows;
    l.cols = o.cols;
    l.headings = o.headings;
    l.widths = o.widths;
    l.rowNumber = QStringLiteral(" %1");
    l.columns = o.columns;
    // Columns beyond the grid are summed by the policy from the unseen cells.
    if (l.columns.shortDes >= o.cols)
        l.columns.shortDes = 0;
    if (l.columns.place >= o.cols)
        l.columns.place = 0;
    l.totalRule = o.totalRule;
    // The grid and the name editor start their search at the same index and treat unmatched keys
    // alike; only their match modes differ.
    const Unmatched unmatched = o.keepUnmatchedKeys ? Unmatched::KeepKey : Unmatched::DropKey;
    l.gridKey = {o.firstKeyMode, o.firstSearchIndex, unmatched};
    l.editorKey = {o.nameBoxMode, o.firstSearchIndex, unmatched};
    l.listOffsetTwips = 350;
    l.clearLastCol = 8;
    l.growAtLastLine = false;
    l.editorEscCancels = true;
    l.background = GRID_BACK;
    l.currentCell = FOCUS_COLOUR;
    l.leftCell = PALE_YELLOW;
    l.pickedCell = PICK_RED;
    return l;
}

} // namespace

// A ten-column layout: column 0 plus the nine headed columns are shown, and every column from 10
// up lives only in m_unseen.
BillGridOptions olderBillGridOptions()
{
    BillGridOptions o;
    o.cols = 10;
    o.headings = {"TEST NAME", "QTY", "RATE", "AMOUNT", "TS_CODE", "GS_CODE", "TS_TYPE", "T_CODE", "DRCP"};
    o.widths = {{0, 500}, {1, 7000}, {2, 1000}, {3, 1000}, {4, 1000}, {6, 1000}};
    o.nameBoxMode = MatchMode::Prefix;
    o.firstSearchIndex = 1;
    o.keepUnmatchedKeys = false;
    o.unlistedPriceColumn = QStringLiteral("PRICE");
    o.endOfTestsOnEnterOnly = true;
    o.endOfTestsEndsKey = true;
    o.totalRule = TotalRule::PositiveToLastRow;
    // 10 - 6 gives 4, so enterEndsLine ends the line on Enter from column 4 on and moves right in
    // columns 1 to 3.
    o.enterMovesRightBelow = o.cols - 6;   // quantity and rate move right, the amount ends the line
    return o;
}

// Keeps the last key pressed in the grid, so rowChecked can tell whether Enter put the "NO" there.
BILL_GRID::BILL_GRID(QWidget *screen, const BillGridOptions &opts)
    : LineGrid(screen, lineOptionsOf(opts)), options(opts)
{
    connect(MF2, &FlexGrid::keyDown, this, [this](int key, Qt::KeyboardModifiers, bool *) { m_lastKey = key; });
}

// Answers false only when the list could not be read; an empty table still replaces what was
// shown.
bool BILL_GRID::loadTests()
{
    // A list that could not be read keeps what it showed.
    const db::Lookup<QStringList> tests = billableTestNames();
    if (tests.unread()) {
        msg(tests.error);
        return false;
    }
    setTests(tests.value);
    return true;
}

void BILL_GRID::setTests(const QStringList &names) { setEntries(names); }

// True, with the list and editor closed, once the current row is the grid's last; listEnter and
// nameEditorEnter stop there, so no test is ever written into that row.
bool BILL_GRID::lastLineRefused()
{
    if (GRID_ROW < lastRow())
        return false;
    msg(QStringLiteral("THE BILL IS FULL: NO MORE TESTS CAN BE ADDED"));
    List1->hide();
    MF2->closeEditor(true);
    return true;
}

// Grows the store on demand to at least the grid's row count, so any row can be asked for; the
// reference returned stays good only until the next growth.
BillLine &BILL_GRID::unseen(int row)
{
    if (row >= static_cast<int>(m_unseen.size()))
        m_unseen.resize(std::max(row + 1, MF2->rows()));
    return m_unseen[row];
}

// Row 0 and a grid that already shows every column keep nothing; otherwise only the columns from
// MF2->cols() up are copied.
void BILL_GRID::keepUnseen(int row, const BillLine &line)
{
    if (row < 1 || MF2->cols() >= BILL_COLS)
        return;
    BillLine &kept = unseen(row);
    for (int c = MF2->cols(); c < BILL_COLS; ++c)
        kept[c] = line[c];
}

bool BILL_GRID::ADD_TEST_LINE(const BillableTest &t)
{
    // Every bill screen prices a line from the bill's own price list.
    const LineResult lr = billLineFromTest(t, patientType ? patientType() : QString(), options.unlistedPriceColumn,
                                           drCper ? drCper() : 0);
    if (!lr.warning.isEmpty())
        msg(lr.warning);
    WORK_RATE = lr.rate;
    typedText() = lr.line[COL_TEST_NAME];
    SHORT_DES_TEXT = db::text(t.DSHORT_DES);
    // The row keeps the identity of the stored line it came from, whatever
    // test is typed over it; the save judges by the row's last test whether
    // it is still that line.
    BillLine line = lr.line;
    if (GRID_ROW >= 1 && MF2->cols() < BILL_COLS && GRID_ROW < static_cast<int>(m_unseen.size()))
        line[COL_LINE_ID] = m_unseen[GRID_ROW][COL_LINE_ID];
    {
        // The visible cells are written from column 1 up to the grid's width or BILL_COLS,
        // whichever is smaller.
        FlexGrid::Batch batch(MF2);
        for (int c = 1; c < std::min<int>(BILL_COLS, MF2->cols()); ++c)
            MF2->setTextMatrix(GRID_ROW, c, line[c]);
    }
    // The hidden columns go to m_unseen after the visible ones, so lines() later joins the two
    // halves back into one line.
    keepUnseen(GRID_ROW, line);
    // On the ten-column grid the cursor lands on column 9, the last one shown, since min(15, 10 -
    // 1) is 9.
    GRID_COL = 15;
    emit testAdded(GRID_ROW, SHORT_DES_TEXT);
    MF2->closeEditor(false);
    MF2->setCurrentCell(GRID_ROW, std::min(15, MF2->cols() - 1));
    MF2->setCellBackColour(GRID_ROW, std::min(15, MF2->cols() - 1), FOCUS_COLOUR);
    // The total is redone after the new line is written, so totalled sees it.
    TOTCAL();
    return true;
}

// Moving down never passes lastRow; column 1 of the row the cursor lands on is coloured for the
// next pick, and the typed text and last match are cleared.
void BILL_GRID::finishPick(bool nextRow)
{
    GRID_COL = 1;
    if (nextRow && GRID_ROW < lastRow())
        ++GRID_ROW;
    MF2->setCurrentCell(GRID_ROW, 1);
    MF2->setCellBackColour(GRID_ROW, 1, PICK_RED);
    typedText().clear();
    LAST_MATCH_TEXT.clear();
    MF2->closeEditor(true);
    List1->hide();
}

// Three outcomes: a failed read adds nothing and leaves the list open, a test not found closes
// list and editor, and a found test is added with the cursor moved one row down.
bool BILL_GRID::listEnter()
{
    if (lastLineRefused())
        return false;
    const QString entry = List1->currentItem() ? List1->currentItem()->text() : QString();
    const auto t = findBillableTest(entry, options.lookupByCode);
    if (t.unread()) {
        // Nothing added: the list stays on the entry.
        msg(t.error);
        return false;
    }
    if (!t.found()) {
        WORK_RATE = 0;
        msg(QStringLiteral("BARCODE NOT FOUND"));
        List1->hide();
        MF2->closeEditor(true);
        return false;
    }
    ADD_TEST_LINE(t.value);
    finishPick(true);
    return true;
}

void BILL_GRID::totalled(const linegrid::TotalResult &r)
{
    BILL_TOTAL = fromPaise(r.totalPaise);
    OUT_AMT = r.outAmt;
    const LineColumns &lc = options.columns;
    const bool unseenDes = lc.shortDes >= MF2->cols(), unseenPlace = lc.place >= MF2->cols();
    // The visit's investigations: every line the save stores, a test at no
    // charge included, in grid order.
    investigations.clear();
    qint64 outPaise = 0;
    // Rows past r.lastRow are never read, and rows without a test are skipped before anything is
    // added.
    for (int row = 1; row <= r.lastRow; ++row) {
        if (!holdsTest(MF2->textMatrix(row, lc.name)))
            continue;   // an empty row or the end-of-tests mark
        const BillLine &kept = unseen(row);
        if (lc.shortDes > 0)
            investigations += (unseenDes ? kept[lc.shortDes] : MF2->textMatrix(row, lc.shortDes)) + QLatin1Char(',');
        if (!(num::Val(MF2->textMatrix(row, lc.amount)) > 0))
            continue;   // not totalled
        // When the place column is hidden, outside amounts are summed in whole paise from the
        // hidden cells, each capped at 1e13 rupees so llround stays in range; 150.50 and 200 give
        // 35050 paise, shown as 350.5, which replaces r.outAmt.
        if (unseenPlace && lc.place > 0 && kept[lc.place].trimmed() == QLatin1String("OUTSIDE"))
            outPaise += std::llround(std::min(num::Val(MF2->textMatrix(row, lc.amount)), 1e13) * 100.0);
    }
    if (unseenPlace)
        OUT_AMT = static_cast<double>(outPaise) / 100.0;
    // A quiet total (totalShownLines) leaves unpriced amount cells uncoloured.
    if (options.markUnpriced && !m_quietTotal)
        for (int row : r.unpricedRows)
            MF2->setCellBackColour(row, options.columns.amount, FOCUS_COLOUR);
    emit totalChanged(BILL_TOTAL, investigations);
}

// The rate of the deleted line is taken back; the hidden cells move only when the grid hides
// columns.
void BILL_GRID::rowDeleted(const linegrid::RowDeleteResult &r)
{
    WORK_RATE = r.workRate;
    if (MF2->cols() >= BILL_COLS || r.gridRow < 1)
        return;
    // The unseen cells move up with the lines: down to the row the lines
    // now end on, which is emptied.
    int end = r.gridRow;
    while (end < lastRow() && !MF2->textMatrix(end, options.columns.name).isEmpty())
        ++end;
    for (int row = r.gridRow; row < end; ++row)
        unseen(row) = unseen(row + 1);
    unseen(end) = BillLine{};
}

void BILL_GRID::CLEAR_FIELDS()
{
    BILL_TOTAL = 0;
    OUT_AMT = 0;
    investigations.clear();
    SHORT_DES_TEXT.clear();
    clearLines();
    // The hidden cells are dropped along with the lines, so no stored line identity attaches to a
    // later row.
    m_unseen.clear();
}

// Two stages can refuse: the box check, which puts the focus on the box it names, and then the
// discount rule, which puts it on the discount box. `result`, when given, is reset to an empty
// MoneyResult on the first kind of refusal.
bool BILL_GRID::SUNCAL(const MoneyBoxes &b, MoneyResult *result)
{
    MoneyInput in;
    in.billTotal = BILL_TOTAL;
    in.percentDiscount = options.percentDiscount;
    in.useDiscount = options.useDiscount && b.txtdisp;
    in.useCollectionCharge = options.useCollectionCharge && b.TXTCOL_CH;
    in.discount = b.txtdisp ? b.txtdisp->text() : QString();
    in.collectionCharge = b.TXTCOL_CH ? b.TXTCOL_CH->text() : QString();
    in.paid = b.txtpay ? b.txtpay->text() : QString();
    in.collected = b.collected;
    const MoneyBoxCheck check = checkMoneyBoxes(in, b.LBLTOT ? b.LBLTOT->text() : QString());
    if (!check.ok()) {
        msg(check.message);
        if (result)
            *result = MoneyResult{};
        // check.box names the box at fault; a name outside these four, or a box the screen does
        // not have, moves the focus nowhere.
        const QHash<QString, QLineEdit *> boxes{
            {"LBLTOT", b.LBLTOT}, {"txtdisp", b.txtdisp}, {"TXTCOL_CH", b.TXTCOL_CH}, {"txtpay", b.txtpay}};
        if (QLineEdit *w = boxes.value(check.box))
            w->setFocus();
        return false;
    }
    const MoneyResult r = billing::SUNCAL(in);
    if (result)
        *result = r;
    if (r.refused != DiscountRefusal::None) {
        msg(refusalText(r.refused));
        if (b.txtdisp)
            b.txtdisp->setFocus();
        return false;
    }
    // A rupee discount above 0 renames the discount label; a percent discount leaves it as it is.
    if (in.useDiscount && !options.percentDiscount && num::Val(in.discount) > 0 && b.LBLDIS_C)
        b.LBLDIS_C->setText(QStringLiteral("DISCOUNT"));
    auto set = [](auto *w, const QString &t) {
        if (w)
            w->setText(t);
    };
    // The discount and collection-charge boxes are rewritten only when they take part; the paid
    // box and the result labels always are.
    if (in.useDiscount)
        set(b.txtdisp, r.discountBox);
    if (in.useCollectionCharge)
        set(b.TXTCOL_CH, r.collectionBox);
    set(b.txtpay, r.paidBox);
    set(b.lbldisamt, r.lbldisamt);
    set(b.LBLCOL_CH, r.LBLCOL_CH);
    set(b.LBLDISTOT, r.LBLDISTOT);
    set(b.lbldue, r.lbldue);
    set(b.lblrefund, r.lblrefund);
    return true;
}

// Rows with no test or an empty cut are skipped. A row holding 1 was marked with F12 and keeps it,
// unless the previous common cut was itself 1, in which case 1 was not a mark: with previous 0 and
// cut 5, marked rows stay 1 and the rest become 5; with previous 1, every row becomes 5.
void BILL_GRID::carryDoctorCut(int16_t cut, int16_t previous)
{
    const QString text = QString::number(cut);
    for (int r = 1; r < MF2->rows(); ++r) {
        const QString held = MF2->textMatrix(r, COL_DRCP);
        if (MF2->textMatrix(r, COL_TEST_NAME).trimmed().isEmpty() || held.trimmed().isEmpty())
            continue;   // no line (the end-of-tests row has no cut)
        if (num::Val(held) == 1 && previous != 1)
            continue;   // marked with F12
        MF2->setTextMatrix(r, COL_DRCP, text);
    }
}

// The visible texts go through setLineTexts; then the hidden store is rebuilt from scratch, line i
// going to row i + 1.
void BILL_GRID::setLines(const std::vector<BillLine> &lines)
{
    const int lastCol = std::min<int>(BILL_COLS, MF2->cols()) - 1;
    std::vector<QStringList> texts;
    texts.reserve(lines.size());
    for (const BillLine &line : lines) {
        QStringList row;
        for (int c = 1; c <= lastCol; ++c)
            row << line[c];
        texts.push_back(row);
    }
    setLineTexts(texts);
    m_unseen.clear();
    for (size_t i = 0; i < lines.size(); ++i)
        keepUnseen(static_cast<int>(i) + 1, lines[i]);
}

// After a save, the stored lines hand their identities, in order, to the rows that hold tests;
// with rows CBC, LFT and the end-of-tests mark and two stored lines, rows 1 and 2 take the
// identities and row 3 is cleared.
void BILL_GRID::takeLineIds(const std::vector<BillLine> &stored)
{
    if (MF2->cols() >= BILL_COLS)
        return;
    // A row the save did not store (the end-of-tests mark, a row after an
    // "END" row) holds no stored line any more.
    size_t k = 0;
    bool ended = false;
    for (int r = 1; r <= lastRow(); ++r) {
        const QString name = MF2->textMatrix(r, COL_TEST_NAME);
        ended = ended || name == QLatin1String("END") || name == QLatin1String("end");
        QString &id = unseen(r)[COL_LINE_ID];
        if (!ended && holdsTest(name) && k < stored.size())
            id = stored[k++][COL_LINE_ID];
        else
            id.clear();
    }
}

// The flag is set only for this one TOTCAL, so the total of lines put on the grid leaves their
// unpriced cells uncoloured.
void BILL_GRID::totalShownLines()
{
    m_quietTotal = true;
    TOTCAL();
    m_quietTotal = false;
}

// One line per row from 1 to lastRow, empty rows included; hidden columns come only from rows the
// store has reached, and the others stay empty.
std::vector<BillLine> BILL_GRID::lines() const
{
    std::vector<BillLine> out;
    for (int r = 1; r <= lastRow(); ++r) {
        BillLine l;
        for (int c = 1; c < std::min<int>(BILL_COLS, MF2->cols()); ++c)
            l[c] = MF2->textMatrix(r, c);
        if (r < static_cast<int>(m_unseen.size()))
            for (int c = MF2->cols(); c < BILL_COLS; ++c)
                l[c] = m_unseen[r][c];
        out.push_back(l);
    }
    return out;
}

// ---------------------------------------------------------------- keys

bool BILL_GRID::functionKey(int key)
{
    // F12 flips the row's DRCP between 0 and 1 and colours the name cell to match; carryDoctorCut
    // leaves rows holding 1 alone.
    switch (key) {
    case Qt::Key_F12: {
        const int r = MF2->row();
        const bool marked = num::Val(MF2->textMatrix(r, COL_DRCP)) == 1;
        MF2->setCellForeColour(r, 1, marked ? QColor(Qt::black) : FOCUS_COLOUR);
        MF2->setCellBold(r, 1, true);
        MF2->setTextMatrix(r, COL_DRCP, marked ? QStringLiteral("0") : QStringLiteral("1"));
        MF2->setCurrentCell(r, COL_DRCP);
        return true;
    }
    case Qt::Key_F3:
        return true;   // no window behind it
    default:
        return false;
    }
}

void BILL_GRID::gridEsc()
{
    if (askQuit)
        askQuit();
}

// Used only when the end-of-tests mark does not end the key itself; "NO" in column 1 ends the
// tests, and only on Enter when endOfTestsOnEnterOnly is set.
void BILL_GRID::rowChecked()
{
    if (options.endOfTestsEndsKey)
        return;   // nameKeyTaken hands over
    if (MF2->textMatrix(MF2->row(), 1) == QLatin1String("NO")
        && (!options.endOfTestsOnEnterOnly || isEnterKey(m_lastKey)))
        emit noEntered();
}

// Takes the key only when it ends the tests; code 13 is Enter, and a row that failed its check is
// left for the grid to report first.
bool BILL_GRID::nameKeyTaken(int code, bool rowOk)
{
    if (!options.endOfTestsEndsKey || MF2->textMatrix(MF2->row(), 1) != QLatin1String("NO"))
        return false;
    // On Enter only, a row that failed its check is told first.
    if (options.endOfTestsOnEnterOnly && (code != 13 || !rowOk))
        return false;
    List1->hide();
    MF2->closeEditor(false);
    emit noEntered();
    return true;
}

// A set column from the options wins; otherwise the limit follows the grid's width, so with 17
// columns Enter ends the line from column 8 in the quantity column and from column 9 elsewhere.
bool BILL_GRID::enterEndsLine(int col) const
{
    if (options.enterMovesRightBelow > 0)
        return col >= options.enterMovesRightBelow;
    const int C = MF2->cols();
    const int limit = col == options.columns.qty ? C - 9 : C - 8;
    return col >= limit;
}

// Name, quantity, rate and amount; the codes beside them come from the
// catalogue and are stored with the line as picked.
bool BILL_GRID::cellTakesTyping(int col) const
{
    return col >= options.columns.name && col <= options.columns.amount;
}

void BILL_GRID::nameEditorEnter()
{
    if (lastLineRefused())
        return;
    const QString typed = typedText().trimmed();
    // Keys count as unmatched when the typed text goes beyond what the list matched last.
    const bool unmatchedKeys = !typed.isEmpty() && typed != LAST_MATCH_TEXT.trimmed();
    // A typed or scanned text that is a test name or code is taken as it is.
    db::Lookup<BillableTest> t;
    if (!typed.isEmpty())
        t = findBillableTest(typed, options.lookupByCode);
    // A look-up that did not answer adds nothing; what was typed stays.
    if (t.unread()) {
        msg(t.error);
        return;
    }
    // Keys that matched nothing are a scanned code when no name matched at
    // all or when they hold a digit; otherwise they are a typing slip and
    // the entry matched last is taken.
    const QString unmatched = typed.mid(LAST_MATCH_TEXT.trimmed().size());
    const bool scanned = LAST_MATCH_TEXT.trimmed().isEmpty()
                         || std::any_of(unmatched.begin(), unmatched.end(), [](QChar ch) { return ch.isDigit(); });
    if (!t.found() && unmatchedKeys && scanned) {
        // An unknown code: the next scan or name starts afresh on this line.
        msg(QStringLiteral("BARCODE NOT FOUND"));
        typedText().clear();
        LAST_MATCH_TEXT.clear();
        List1->hide();
        MF2->closeEditor(true);
        MF2->setCurrentCell(GRID_ROW, 1);
        return;
    }
    // The fall-back searches by name only, with the list's current entry.
    if (!t.found()) {
        const QString entry = List1->currentItem() ? List1->currentItem()->text() : QString();
        t = findBillableTest(entry, false);
        if (t.unread()) {
            msg(t.error);
            return;
        }
        if (!t.found()) {
            msg(QStringLiteral("TEST NOT FOUND"));
            List1->hide();
            moveOn();
            return;
        }
        // The list entry "NO" is written as the end-of-tests mark instead of being priced as a
        // line.
        if (entry == QLatin1String("NO")) {
            MF2->setTextMatrix(GRID_ROW, 1, QStringLiteral("NO"));
            List1->hide();
            MF2->closeEditor(true);
            return;
        }
    }
    ADD_TEST_LINE(t.value);
    typedText().clear();
    LAST_MATCH_TEXT.clear();
    List1->hide();
    finishPick(false);
}

// Only quantity, rate and amount are checked: each must fit its box, and money cells must be whole
// paise. The line amount is rebuilt as quantity times rate unless the amount cell itself was
// edited, so quantity 2 on a rate of 300 is checked as 600, and again with every other row's
// positive amount added.
bool BILL_GRID::editRefused(int r, int c, const QString &text)
{
    const LineColumns &lc = options.columns;
    if (c != lc.qty && c != lc.rate && c != lc.amount)
        return false;
    QString why;
    const auto value = num::boxNumber(text, c == lc.qty ? BILL_QTY_BOX : BILL_MONEY_BOX, &why);
    if (!value) {
        msg(why);
        return true;
    }
    if (c != lc.qty && !num::wholePaise(*value)) {
        msg(num::paiseProblem(text));
        return true;
    }
    // The line amount and the bill total must stay within the bill's amounts.
    double amount = *value;
    if (c != lc.amount) {
        const double qty = c == lc.qty ? *value : num::Val(MF2->textMatrix(r, lc.qty));
        const double rate = c == lc.rate ? *value : num::Val(MF2->textMatrix(r, lc.rate));
        amount = qty * rate;
    }
    double total = amount;
    for (int row = 1; row <= lastRow(); ++row) {
        if (row != r && num::Val(MF2->textMatrix(row, lc.amount)) > 0)
            total += num::Val(MF2->textMatrix(row, lc.amount));
    }
    if (amount > BILL_MONEY_BOX.max || total > BILL_MONEY_BOX.max) {
        msg(QStringLiteral("THE AMOUNT IS TOO LARGE FOR A BILL (MORE THAN %1)")
                .arg(QString::number(BILL_MONEY_BOX.max, 'f', 0)));
        return true;
    }
    return false;
}

// Keeps the row's rate as the working rate and gives the amount as rupee text, rounded through
// whole paise.
std::optional<QString> BILL_GRID::lineAmount(int r)
{
    const LineColumns &lc = options.columns;
    WORK_RATE = static_cast<float>(num::Val(MF2->textMatrix(r, lc.rate)));
    return rupeesText(paiseOf(editedLineAmount(MF2->textMatrix(r, lc.qty), MF2->textMatrix(r, lc.rate))));
}

// After an amount edit the cursor goes back to the quantity cell of the same row.
void BILL_GRID::amountEdited(int r, int) { MF2->setCurrentCell(r, options.columns.qty); }

} // namespace billing
