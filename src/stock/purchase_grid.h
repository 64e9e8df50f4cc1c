#pragma once
// The purchase lines MF2 of FRMPUR, the purchase policy of LineGrid:
// DESCRIPTION, QTY., RATE, AMOUNT, UNIT on lines 1 to 104; type-ahead over
// the raw materials from the first entry, the pick filling a line with
// quantity 1, the raw material's price and unit ("BARCODE NOT FOUND"), the
// amount quantity x rate + 0.1 rounded to a whole, F2 to the discount box,
// F7 deleting a line, the total down to the first empty description.
#include "common/line_grid.h"
#include "stock/purchase_store.h"

#include <vector>

namespace stock {

class PurchaseGrid : public LineGrid {
    Q_OBJECT
public:
    // Creates MF2 (with its editor) and List1 on `screen`.
    explicit PurchaseGrid(QWidget *screen);

    // Barcode selection: the first key on a description cell opens the
    // editor alone, without the pick list.
    bool barcode = false;

    // Every line emptied, then the lines from line 1.
    void setLines(const std::vector<PurchaseLine> &lines);
    // The lines down to the first empty description.
    std::vector<PurchaseLine> lines() const;

protected:
    PickedLine lookUp(const QString &entry, PickFrom from) override;
    std::optional<QString> lineAmount(int row) override;
    bool editRefused(int row, int col, const QString &text) override;
    void nameCellKey(int code) override;
};

} // namespace stock
