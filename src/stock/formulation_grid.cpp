#include "stock/formulation_grid.h"

#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/numbers.h"
#include "data/process_values.h"
#include "stock/formulation_store.h"

#include <QLineEdit>
#include <QListWidget>

namespace stock {

namespace {

// Quantities, rates and amounts of a line stay within what an amount column
// holds.
constexpr num::BoxRange LINE_NUMBER{0, 99999999.0, false};

} // namespace

LineGridOptions FormulationGrid::formulationOptions()
{
    LineGridOptions o;
    o.rows = 105;
    o.cols = 6;
    o.headings = {"RAWMATERIAL", "QTY.", "RATE", "AMOUNT", "UNIT"};
    o.widths = {{0, 500}, {1, 6000}, {2, 1000}, {3, 1000}, {4, 1000}};
    o.columns = {1, 2, 3, 4, 0, 0, 0};
    // A line of amount 0 is still a line: the total runs to the first row
    // without a raw material.
    o.totalRule = linegrid::TotalRule::PositiveUntilEmptyName;
    o.gridKey = {MatchMode::Prefix, 1, Unmatched::DropKey};
    o.editorKey = {MatchMode::Prefix, 1, Unmatched::DropKey};
    o.listOffsetTwips = 300;
    o.growAtLastLine = true;
    return o;
}

FormulationGrid::FormulationGrid(QWidget *screen) : LineGrid(screen, formulationOptions())
{
    TEXT2->setObjectName(QStringLiteral("Text2"));
    QPalette p = List1->palette();
    p.setColor(QPalette::Base, QColor(255, 192, 255));
    List1->setPalette(p);
}

LineGrid::PickedLine FormulationGrid::lookUp(const QString &entry, PickFrom from)
{
    QString error;
    const auto rm = pickRawMaterial(entry, from == PickFrom::List, &error);
    if (!error.isEmpty())
        return {false, {}, QStringLiteral("THE RAW MATERIAL COULD NOT BE READ: ") + error};
    if (!rm)
        return {false, {}, QStringLiteral("BARCODE NOT FOUND")};
    // The list's pick takes the price as the amount; Enter in the editor
    // rounds it to two decimals.
    const float amount = from == PickFrom::List ? rm->price : formulationAmount(1, rm->price);
    pv().UNIT_TEXT = rm->unit;
    return {true,
            {rm->name, QStringLiteral("1"), linegrid::plainNumber(rm->price), linegrid::plainNumber(amount), rm->unit},
            {}};
}

std::optional<QString> FormulationGrid::lineAmount(int row)
{
    const linegrid::LineColumns &c = lineOptions.columns;
    const float qty = float(num::Val(MF2->textMatrix(row, c.qty)));
    const float rate = float(num::Val(MF2->textMatrix(row, c.rate)));
    return linegrid::plainNumber(formulationAmount(qty, rate));
}

bool FormulationGrid::editRefused(int, int col, const QString &text)
{
    const linegrid::LineColumns &c = lineOptions.columns;
    if (col != c.qty && col != c.rate && col != c.amount)
        return false;
    // A text without a number counts 0; a number must fit the line.
    const QString why = num::leadingNumberProblem(text, LINE_NUMBER);
    if (why.isEmpty())
        return false;
    msg(why);
    return true;
}

} // namespace stock
