/*
 * Sets up the shared line grid for purchase lines and supplies its purchase hooks: looking up a
 * typed or picked raw material, working out a line's amount, refusing number cells out of range,
 * and opening the editor on the first key in barcode mode. Numbers go into cells as `singleText`
 * strings and are read back through `num::Val`.
 */
#include "stock/purchase_grid.h"

#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/numbers.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "stock/master_store.h"

#include <QLineEdit>
#include <QListWidget>

namespace stock {

namespace {

// A quantity, rate or amount cell: a number from 0 with seven digits at most.
constexpr num::BoxRange PURCHASE_CELL{0, 9999999.0, false};
// A line's amount stays within what a single-precision total keeps exactly.
constexpr double MAX_LINE_AMOUNT = 9999999.0;

LineGridOptions purchaseOptions()
{
    LineGridOptions o;
    o.rows = PURCHASE_ROWS + 1;
    o.cols = 6;
    o.headings = {"DESCRIPTION", "QTY.", "RATE", "AMOUNT", "UNIT"};
    o.widths = {{0, 500}, {1, 6000}, {2, 1000}, {3, 1000}, {4, 1000}};
    o.columns = PURCHASE_COLUMNS;
    // Lines run to the first empty description; a line of amount 0 counts.
    o.totalRule = linegrid::TotalRule::PositiveUntilEmptyName;
    o.gridKey = {MatchMode::Prefix, 0, Unmatched::DropKey};
    o.editorKey = {MatchMode::Prefix, 0, Unmatched::DropKey};
    o.listOffsetTwips = 300;
    o.clearLastCol = 5;
    o.growAtLastLine = false;
    return o;
}

} // namespace

PurchaseGrid::PurchaseGrid(QWidget *screen) : LineGrid(screen, purchaseOptions())
{
    placeTwips(MF2, 240, 1320, 11055, 3975);
    placeTwips(List1, 8760, 1320, 2415, 3420);
    MF2->setFixedBackColour(QColor(0, 255, 0));
    setBackground(List1, QColor(255, 192, 255));
    TEXT2->setObjectName(QStringLiteral("Text2"));
}

void PurchaseGrid::setLines(const std::vector<PurchaseLine> &lines)
{
    std::vector<QStringList> texts;
    for (const PurchaseLine &l : lines)
        texts.push_back({l.item, singleText(l.qty), singleText(l.rate), singleText(l.amount), l.unit});
    setLineTexts(texts);
}

std::vector<PurchaseLine> PurchaseGrid::lines() const { return purchaseLines(linegrid::GridTable(MF2)); }

LineGrid::PickedLine PurchaseGrid::lookUp(const QString &entry, PickFrom from)
{
    PickedLine p;
    QString why;
    // The pick list also takes a raw material's code; the editor its name only.
    const auto m = findPurchaseMaterial(entry, from == PickFrom::List, &why);
    if (!m) {
        p.message = why.isEmpty() ? QStringLiteral("BARCODE NOT FOUND")
                                  : QStringLiteral("THE RAW MATERIAL COULD NOT BE READ. ") + why;
        return p;
    }
    // The unit also goes into the shared process values.
    pv().UNIT_TEXT = m->unit;
    const QString rate = singleText(m->price);
    p.found = true;
    // A picked line starts at quantity 1, the price as rate, the price rounded through float as
    // amount, and the unit.
    p.cells = {m->name, QStringLiteral("1"), rate, singleText(float(1.0f * m->price)), m->unit};
    return p;
}

std::optional<QString> PurchaseGrid::lineAmount(int row)
{
    // Both cells are parsed and narrowed to float before `purchaseAmount` combines them.
    const float qty = float(num::Val(MF2->textMatrix(row, PURCHASE_COLUMNS.qty)));
    const float rate = float(num::Val(MF2->textMatrix(row, PURCHASE_COLUMNS.rate)));
    return singleText(purchaseAmount(qty, rate));
}

bool PurchaseGrid::editRefused(int row, int col, const QString &text)
{
    const linegrid::LineColumns &c = PURCHASE_COLUMNS;
    // Only the quantity, rate and amount cells are checked; other cells are always accepted.
    if (col != c.qty && col != c.rate && col != c.amount)
        return false;
    QString why;
    const auto value = num::boxNumber(text, PURCHASE_CELL, &why);
    if (!value) {
        msg(why);
        return true;
    }
    // For a quantity or rate edit, the new value times the other cell must stay within
    // MAX_LINE_AMOUNT. Example: quantity 1000 with rate 10000 gives 10,000,000, which is refused.
    // An amount edit gets the range check only.
    if (col != c.amount) {
        const double qty = col == c.qty ? *value : num::Val(MF2->textMatrix(row, c.qty));
        const double rate = col == c.rate ? *value : num::Val(MF2->textMatrix(row, c.rate));
        if (qty * rate > MAX_LINE_AMOUNT) {
            msg(QStringLiteral("THE AMOUNT IS TOO LARGE FOR A LINE (MORE THAN %1)")
                    .arg(QString::number(MAX_LINE_AMOUNT, 'f', 0)));
            return true;
        }
    }
    return false;
}

void PurchaseGrid::nameCellKey(int code)
{
    // Barcode mode puts the key's character in as the typed text and opens the editor with it,
    // without the pick list.
    if (!barcode) {
        LineGrid::nameCellKey(code);
        return;
    }
    typedText() = QString(QChar(code));
    MF2->openEditor(typedText());
}

} // namespace stock
