#pragma once
// Typing into a grid's cell as an operator does.
#include "common/flex_grid.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QString>
#include <gtest/gtest.h>

// Types a value on a row's value column: the first key on the grid opens the
// editor, the rest go into it, Enter writes it.
inline void typeValue(FlexGrid *grid, int row, const QString &text, int column = 3)
{
    grid->setCurrentCell(row, column);
    grid->setFocus();
    typeText(grid, text.left(1));
    ASSERT_TRUE(grid->editorOpen()) << "row " << row;
    typeText(grid->editor(), text.mid(1));
    pressEnter(grid->editor());
    flushEvents();
}
