/*
 * Checks TextGrid through its public calls alone. Column and row counts are held at one or more,
 * and resizing keeps the cells that stay inside the grid while new cells read as empty. Cells
 * outside the grid read as empty and ignore writes. Removing a row moves the rows below it up, but
 * the grid never loses its last row.
 */
#include "platform/base/text_grid.h"

#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

TEST(TextGrid, CountsNeverFallBelowOne) {
    TextGrid grid(0, -4);
    EXPECT_EQ(grid.colCount(), 1);
    EXPECT_EQ(grid.rowCount(), 1);
    grid.setColCount(17);
    grid.setRowCount(0);
    EXPECT_EQ(grid.colCount(), 17);
    EXPECT_EQ(grid.rowCount(), 1);
}

TEST(TextGrid, ResizingKeepsTheCellsInsideAndNewCellsAreEmpty) {
    TextGrid grid(2, 2);
    grid.setCell(0, 0, "a");
    grid.setCell(1, 1, "d");
    grid.setColCount(3);
    grid.setRowCount(3);
    EXPECT_EQ(grid.cell(0, 0), "a");
    EXPECT_EQ(grid.cell(1, 1), "d");
    EXPECT_EQ(grid.cell(2, 2), "");
    // Shrinking to one row drops row 1, so growing back to two rows must give an empty (1,1)
    // rather than the "d" set earlier.
    grid.setRowCount(1);
    grid.setRowCount(2);
    EXPECT_EQ(grid.cell(1, 1), "") << "a dropped row came back";
}

TEST(TextGrid, CellsOutsideTheGridAreEmptyAndCannotBeSet) {
    TextGrid grid(2, 1);
    grid.setCell(2, 0, "x");
    grid.setCell(0, 1, "x");
    grid.setCell(-1, 0, "x");
    EXPECT_EQ(grid, TextGrid(2, 1));
    EXPECT_EQ(grid.cell(5, 5), "");
}

TEST(TextGrid, RemovingARowMovesTheRowsBelowUpButKeepsTheOnlyRow) {
    TextGrid grid(2, 3);
    for (int row = 0; row < 3; ++row) {
        grid.setCell(0, row, QString::number(row));
        grid.setCell(1, row, QString::number(row * 10));
    }
    grid.removeRow(1);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.cell(0, 1), "2");
    EXPECT_EQ(grid.cell(1, 1), "20");
    grid.removeRow(0);
    grid.removeRow(0);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.cell(0, 0), "2");
}
