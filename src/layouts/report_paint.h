#pragma once
// Pagination and painting shared by the PDF, printer and preview outputs.
// Coordinates are twips from the paper's top-left corner.
#include "layouts/report.h"

#include <QSizeF>
#include <vector>

class QPainter;

namespace rpt::paint {

// How a label's or text box's text is set in a band: the width it wraps in
// (cut short of the next column that shows text on the same line), its type
// size (shrunk when a word or a box that does not grow would not hold it),
// and whether a word still too long breaks anywhere.
struct TextFit {
    double width = 0;
    double size = 0;        // points
    bool breakWords = false;
    bool marked = false;    // the row's mark: bold in the control's mark colour
    double room = 0;        // a box that does not grow: the height its text must keep
                            // within; what still does not fit ends in an ellipsis
};

struct PlacedBand {
    int section = 0;                 // position 1..5
    int row = -1;                    // bound row shown by the band
    double y = 0;                    // top of the band on the page
    double height = 0;               // after growing
    std::vector<double> heights;     // each control's height after growing
    std::vector<double> offsets;     // how far growing controls above pushed it down
    std::vector<TextFit> fits;       // each text control's setting (width 0: nothing to draw)
};

struct Page {
    std::vector<PlacedBand> bands;
};

QSizeF paperTwips(const QPageSize &size);
// `progress` hears the rows measured (of the rows bound); when it says stop
// the pages made so far are given, `*stopped` set.
std::vector<Page> paginate(const Report &report, const QSizeF &paper, const ProgressFn &progress = {},
                           bool *stopped = nullptr);
void paintPage(QPainter &painter, const Report &report, const Page &page);
// The text a label or text box shows for a row.
QString controlText(const Control &c, const RowSet &rows, int row);

} // namespace rpt::paint
