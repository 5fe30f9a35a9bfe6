/*
 * Keeps the cells in one vector, row after row, so cell (col, row) sits at index row * colCount +
 * col. Every change of a count goes through resize, which rebuilds the vector and moves over the
 * texts that still fit.
 */
#include "platform/base/text_grid.h"

#include <algorithm>

TextGrid::TextGrid(int colCount, int rowCount) {
    resize(colCount, rowCount);
}

void TextGrid::setColCount(int count) {
    resize(count, rowCount_);
}

void TextGrid::setRowCount(int count) {
    resize(colCount_, count);
}

QString TextGrid::cell(int col, int row) const {
    // Example: in a 3-column grid, cell (2, 1) is at index 1 * 3 + 2 = 5.
    return contains(col, row) ? cells_[size_t(row) * colCount_ + col] : QString();
}

void TextGrid::setCell(int col, int row, const QString& text) {
    if (contains(col, row))
        cells_[size_t(row) * colCount_ + col] = text;
}

void TextGrid::removeRow(int row) {
    if (row < 0 || row >= rowCount_ || rowCount_ == 1)
        return;
    const auto first = cells_.begin() + ptrdiff_t(row) * colCount_;
    cells_.erase(first, first + colCount_);
    --rowCount_;
}

bool TextGrid::contains(int col, int row) const {
    return col >= 0 && col < colCount_ && row >= 0 && row < rowCount_;
}

void TextGrid::resize(int colCount, int rowCount) {
    colCount = std::max(colCount, 1);
    rowCount = std::max(rowCount, 1);
    // A new vector is built because the row stride changes with the column count. Only the
    // overlapping corner is moved: going from 4x3 to 2x5 keeps columns 0-1 of rows 0-2, and every
    // other cell starts empty.
    std::vector<QString> cells(size_t(colCount) * rowCount);
    for (int row = 0; row < std::min(rowCount, rowCount_); ++row) {
        for (int col = 0; col < std::min(colCount, colCount_); ++col)
            cells[size_t(row) * colCount + col] = std::move(cells_[size_t(row) * colCount_ + col]);
    }
    cells_ = std::move(cells);
    colCount_ = colCount;
    rowCount_ = rowCount;
}
