#include "stock/purchase_grid.h"

#include "common/flex_grid.h"
#include "common/ui.h"
#include "stock/master_store.h"

#include <QLineEdit>
#include <QListWidget>

namespace stock {

namespace {

const QColor LINE_CELLS(255, 255, 192);
const QColor FIXED_CELLS(0, 255, 0);
const QColor LEFT_CELL(255, 255, 200);
const QColor LIST_COLOUR(255, 192, 255);

class GridCells : public billing::CellTable {
public:
    explicit GridCells(FlexGrid *g) : m_g(g) {}
    int rowCount() const override { return m_g->rows(); }
    int colCount() const override { return m_g->cols(); }
    QString cell(int r, int c) const override { return m_g->textMatrix(r, c); }
    void setCell(int r, int c, const QString &t) override { m_g->setTextMatrix(r, c, t); }

private:
    FlexGrid *m_g;
};

} // namespace

PurchaseGrid::PurchaseGrid(QWidget *screen) : QObject(screen)
{
    MF2 = placed<FlexGrid>(screen, "MF2", 240, 1320, 11055, 3975);
    MF2->setRows(PURCHASE_ROWS + 1);
    MF2->setCols(6);
    MF2->setFixedRows(1);
    MF2->setFixedCols(1);
    MF2->setFixedBackColour(FIXED_CELLS);
    setBackground(MF2, LINE_CELLS);
    {
        FlexGrid::Batch batch(MF2);
        QStringList numbers;
        for (int r = 1; r <= PURCHASE_ROWS; ++r)
            numbers << QString::number(r);
        MF2->setColumnTexts(0, numbers, 1);
        MF2->setRowTexts(0, {"", "DESCRIPTION", "QTY.", "RATE", "AMOUNT", "UNIT"});
    }
    for (const auto &[c, w] : std::vector<std::pair<int, int>>{{0, 500}, {1, 6000}, {2, 1000}, {3, 1000}, {4, 1000}})
        MF2->setColWidthTwips(c, w);
    MF2->highlightCurrentCell(FOCUS_COLOUR, LEFT_CELL);
    TEXT2 = MF2->editor();
    TEXT2->setObjectName(QStringLiteral("Text2"));
    List1 = placed<QListWidget>(screen, "List1", 8760, 1320, 2415, 3420);
    setBackground(List1, LIST_COLOUR);
    List1->hide();
}

void PurchaseGrid::setEntries(const QStringList &names)
{
    List1->clear();
    List1->addItems(names);
}

void PurchaseGrid::readyFirstLine()
{
    GRID_ROW = 1;
    GRID_COL = 1;
    MF2->setCurrentCell(1, 1);
}

void PurchaseGrid::setLines(const std::vector<PurchaseLine> &lines)
{
    FlexGrid::Batch batch(MF2);
    MF2->clearRows(1, MF2->rows() - 1);
    QStringList numbers;
    for (int r = 1; r < MF2->rows(); ++r)
        numbers << QString::number(r);
    MF2->setColumnTexts(0, numbers, 1);
    int r = 0;
    for (const PurchaseLine &l : lines) {
        if (++r >= MF2->rows())
            break;
        MF2->setRowTexts(r, {l.item, singleText(l.qty), singleText(l.rate), singleText(l.amount), l.unit}, 1);
    }
}

std::vector<PurchaseLine> PurchaseGrid::lines() const { return purchaseLines(GridCells(MF2)); }

void PurchaseGrid::clearLines()
{
    for (int r = 1; r < MF2->rows(); ++r) {
        if (MF2->textMatrix(r, 1).isEmpty()) {
            MF2->setCurrentCell(r, 1);
            MF2->setCellBackColour(r, 1, LEFT_CELL);
            GRID_ROW = r;
            GRID_COL = 1;
            return;
        }
        for (int c = 1; c <= 5; ++c)
            MF2->setTextMatrix(r, c, {});
    }
}

void PurchaseGrid::TOTCAL() { emit linesTotalled(purchaseGross(lines())); }

} // namespace stock
