#pragma once

#include <QString>

#include <vector>

// A grid of text cells, addressed by (column, row) from (0, 0). It never has
// fewer than one column or one row: a smaller count becomes 1. Cells that a
// larger count adds are empty; a smaller count drops the cells beyond it.
class TextGrid {
public:
    explicit TextGrid(int colCount = 1, int rowCount = 1);

    int colCount() const { return colCount_; }
    int rowCount() const { return rowCount_; }
    void setColCount(int count);
    void setRowCount(int count);

    // Outside the grid, cell() is empty and setCell() does nothing.
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);

    // Moves every row below up by one, then drops the last row; the only row
    // of a grid keeps its texts.
    void removeRow(int row);

    bool operator==(const TextGrid&) const = default;

private:
    bool contains(int col, int row) const;
    void resize(int colCount, int rowCount);

    int colCount_ = 1;
    int rowCount_ = 1;
    std::vector<QString> cells_ = std::vector<QString>(1); // row after row
};
