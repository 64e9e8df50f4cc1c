#pragma once
// The purchase lines MF2 of FRMPUR: DESCRIPTION, QTY., RATE, AMOUNT, UNIT,
// lines 1 to 104, with the raw-material pick list List1 under the
// description cell and the floating cell editor Text2.
#include "stock/purchase_store.h"

#include <QObject>
#include <QStringList>
#include <vector>

class FlexGrid;
class QLineEdit;
class QListWidget;
class QWidget;

namespace stock {

class PurchaseGrid : public QObject {
    Q_OBJECT
public:
    // Creates MF2 (with Text2) and List1 on `screen`.
    explicit PurchaseGrid(QWidget *screen);

    FlexGrid *MF2 = nullptr;
    QListWidget *List1 = nullptr;
    QLineEdit *TEXT2 = nullptr;

    // The row and column the handlers work on (srow / scol).
    int GRID_ROW = 1;
    int GRID_COL = 1;

    // The raw-material names of the pick list.
    void setEntries(const QStringList &names);
    // Cursor on line 1 of the description column.
    void readyFirstLine();
    // Every line emptied, then the lines from line 1.
    void setLines(const std::vector<PurchaseLine> &lines);
    // The lines down to the first empty description.
    std::vector<PurchaseLine> lines() const;
    // The grid part of CLEAR_FIELDS: the lines emptied down to the first
    // without a description, whose description cell turns light yellow.
    void clearLines();
    // TOT: the amounts of the lines down to the first empty description.
    void TOTCAL();

signals:
    void f2Pressed();
    // TOTCAL ran.
    void linesTotalled(float total);
};

} // namespace stock
