#pragma once
// What a grid paints in its fixed column: the fixed cells stay at the left on
// a pane laid over the grid once it scrolls.
#include "common/flex_grid.h"

#include <QHeaderView>
#include <QTableView>

// The row whose fixed cells are painted at height y of the grid's viewport:
// the pane over the fixed column where there is one, else the grid's own.
inline int fixedColumnRowAt(FlexGrid *grid, int y)
{
    const QPoint inGrid = grid->viewport()->mapTo(grid, QPoint(1, y));
    for (QTableView *pane : grid->findChildren<QTableView *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (pane->isVisible() && pane->height() > pane->width() && pane->geometry().contains(inGrid))
            return pane->rowAt(pane->viewport()->mapFrom(grid, inGrid).y());
    }
    return grid->rowAt(y);
}
