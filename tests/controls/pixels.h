#pragma once

#include "controls/vcl_color.h"

#include <QImage>

#include <vector>

// The colour of one pixel of a rendered image.
inline TColor pixelAt(const QImage& image, int x, int y) {
    return fromRgb32(image.pixel(x, y));
}

// Rows of column x that hold the colour, top to bottom.
inline std::vector<int> rowsOf(const QImage& image, int x, TColor colour) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (pixelAt(image, x, y) == colour)
            rows.push_back(y);
    return rows;
}

// Number of pixels of the colour in the rectangle [x1, x2) x [y1, y2).
inline int countOf(const QImage& image, int x1, int y1, int x2, int y2, TColor colour) {
    int count = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            count += pixelAt(image, x, y) == colour ? 1 : 0;
    return count;
}
