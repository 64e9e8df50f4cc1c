#pragma once
// The formulation grid MF2 of FRMNM: the formulation policy of LineGrid.
// Lines of RAWMATERIAL, QTY., RATE, AMOUNT and UNIT; the raw material picked
// from List1 (SCHEEMR names) by name, or from the list also by code; the
// amount quantity x rate rounded to two decimals; the total over every line
// down to the first without a raw material.
#include "common/line_grid.h"

namespace stock {

class FormulationGrid : public LineGrid {
    Q_OBJECT
public:
    explicit FormulationGrid(QWidget *screen);

    static LineGridOptions formulationOptions();

protected:
    PickedLine lookUp(const QString &entry, PickFrom from) override;
    std::optional<QString> lineAmount(int row) override;
    bool editRefused(int row, int col, const QString &text) override;
};

} // namespace stock
