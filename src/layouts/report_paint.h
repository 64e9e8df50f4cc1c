#pragma once
// Pagination and painting shared by the PDF, printer and preview outputs.
// Coordinates are twips from the paper's top-left corner.
#include "layouts/report.h"

#include <QSizeF>
#include <vector>

class QPainter;

namespace rpt::paint {

struct PlacedBand {
    int section = 0;                 // position 1..5
    int row = -1;                    // bound row shown by the band
    double y = 0;                    // top of the band on the page
    double height = 0;               // after growing
    std::vector<double> heights;     // each control's height after growing
    std::vector<double> offsets;     // how far growing controls above pushed it down
};

struct Page {
    std::vector<PlacedBand> bands;
};

QSizeF paperTwips(const QPageSize &size);
std::vector<Page> paginate(const Report &report, const QSizeF &paper);
void paintPage(QPainter &painter, const Report &report, const Page &page);
// The text a label or text box shows for a row.
QString controlText(const Control &c, const RowSet &rows, int row);

} // namespace rpt::paint
