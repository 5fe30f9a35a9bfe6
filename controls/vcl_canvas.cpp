/*
 * Implements a canvas that writes straight into a QImage's 32-bit pixels. Rectangles and solid
 * copy-mode outlines are filled row by row. Other pens are walked pixel by pixel with a repeating
 * on/off pattern and an optional not-xor mode. Polygons and text go through a QPainter made on
 * first use. Every drawing call widens a drawn rectangle, which DrawnRect clips to the image. The
 * font is turned into a QFont and metrics lazily, and rebuilt only when its name or size changes.
 */
#include "controls/vcl_canvas.h"

#include "platform/ui/pixel_font.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <span>

namespace {

// On and off run lengths of the pattern styles, in pixels.
constexpr int dashRuns[] = {18, 6};
// The periods are the sums of the runs: 24 for dash, dash-dot and dash-dot-dot, and 6 for dot.
constexpr int dotRuns[] = {3, 3};
constexpr int dashDotRuns[] = {9, 6, 3, 6};
constexpr int dashDotDotRuns[] = {9, 3, 3, 3, 3, 3};

// Any other style gets an empty span, which patternSets treats as every pixel set.
std::span<const int> patternRuns(TPenStyle style) {
    switch (style) {
    case psDash:
        return dashRuns;
    case psDot:
        return dotRuns;
    case psDashDot:
        return dashDotRuns;
    case psDashDotDot:
        return dashDotDotRuns;
    default:
        return {};
    }
}

// Whether the pixel at `index` along a line is set by the pattern that
// repeats every `period` pixels.
bool patternSets(std::span<const int> runs, int period, long long index) {
    if (runs.empty())
        return true;
    // Even runs are on and odd runs off. With dotRuns, index 7 is 1 into the period and set; index
    // 4 lies in the off run.
    long long pos = index % period;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (pos < runs[i])
            return i % 2 == 0;
        pos -= runs[i];
    }
    return false;
}

// Font size in points to the pixel height of the em, at 96 pixels per inch.
int pixelSizeOf(int points) {
    // Rounds to the nearest pixel: 8 points give (768 + 36) / 72 = 11 pixels. The sign is ignored
    // and the result is at least 1.
    const int pixels = (std::abs(points) * 96 + 36) / 72;
    return std::max(pixels, 1);
}

} // namespace

// The drawn rectangle starts empty, with left past the right edge and right at -1, so the first
// noteDrawn sets it.
TCanvas::TCanvas(QImage& image)
    : image_(image), bits_(image.bits()), stride_(image.bytesPerLine()), width_(image.width()),
      height_(image.height()), drawnLeft_(image.width()), drawnTop_(image.height()),
      drawnRight_(-1), drawnBottom_(-1) {}

TCanvas::~TCanvas() = default;

// Widens the drawn rectangle to the pixels x1..x2, y1..y2 (in any order).
inline void TCanvas::noteDrawn(int x1, int y1, int x2, int y2) {
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    drawnLeft_ = std::min(drawnLeft_, x1);
    drawnRight_ = std::max(drawnRight_, x2);
    drawnTop_ = std::min(drawnTop_, y1);
    drawnBottom_ = std::max(drawnBottom_, y2);
}

QRect TCanvas::DrawnRect() const {
    // With nothing drawn, the corners form an invalid rectangle whose intersection is empty.
    return QRect(QPoint(drawnLeft_, drawnTop_), QPoint(drawnRight_, drawnBottom_))
        .intersected(image_.rect());
}

void TCanvas::plot(int x, int y, QRgb pen) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    auto* pixel = reinterpret_cast<QRgb*>(bits_ + y * stride_) + x;
    if (Pen.Mode == pmNotXor)
        *pixel = 0xFF000000u | (~(pen ^ *pixel) & 0xFFFFFFu);
    else
        *pixel = pen;
}

// Fills the half-open range x1 to x2, y1 to y2, clipped to the image, and notes only the clipped
// pixels.
void TCanvas::fill(int x1, int y1, int x2, int y2, QRgb colour) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_);
    y2 = std::min(y2, height_);
    if (x1 >= x2 || y1 >= y2)
        return;
    noteDrawn(x1, y1, x2 - 1, y2 - 1);
    for (int y = y1; y < y2; ++y) {
        auto* row = reinterpret_cast<QRgb*>(bits_ + y * stride_);
        std::fill(row + x1, row + x2, colour);
    }
}

namespace {

// Calls set(i, x, y) for each pixel i of the line from `from` up to, not
// including, `to`. Clipped, an axis-aligned line skips the pixels outside the
// w x h image. Int holds the coordinates' differences: int is enough when both
// ends are in the image, which holds every pixel between them.
template <typename Int, bool Clipped, typename Set>
void walkLine(QPoint from, QPoint to, int w, int h, Set&& set) {
    // The differences are taken in Int, so ends far outside the image do not overflow when Int is
    // long long.
    const Int dx = to.x() >= from.x() ? Int(to.x()) - from.x() : Int(from.x()) - to.x();
    const Int dy = to.y() >= from.y() ? Int(to.y()) - from.y() : Int(from.y()) - to.y();
    const int sx = to.x() >= from.x() ? 1 : -1;
    const int sy = to.y() >= from.y() ? 1 : -1;
    // steps is the larger difference, and that many pixels are visited; the end point itself is
    // not set.
    const Int steps = std::max(dx, dy);
    // Axis-aligned lines visit only the index range inside the image. From x -5 to 20 on a 10-wide
    // image: steps 25, first 5, last 14, which sets x 0 to 9.
    if (Clipped && (dy == 0 || dx == 0)) {
        const bool horizontal = dy == 0;
        const Int start = horizontal ? from.x() : from.y();
        const Int limit = horizontal ? w : h;
        const int dir = horizontal ? sx : sy;
        Int first = 0;
        Int last = steps - 1;
        if (dir > 0) {
            first = std::max(first, -start);
            last = std::min(last, limit - 1 - start);
        } else {
            first = std::max(first, start - (limit - 1));
            last = std::min(last, start);
        }
        for (Int i = first; i <= last; ++i) {
            const Int p = start + dir * i;
            if (horizontal)
                set(i, p, from.y());
            else
                set(i, from.x(), p);
        }
        return;
    }
    Int x = from.x();
    Int y = from.y();
    // The error starts at half the major difference. From (0,0) to (4,2) this sets (0,0), (1,0),
    // (2,1) and (3,1).
    Int err = dx >= dy ? dx / 2 : dy / 2;
    for (Int i = 0; i < steps; ++i) {
        set(i, x, y);
        if (dx >= dy) {
            x += sx;
            err -= dy;
            if (err < 0) {
                y += sy;
                err += dx;
            }
        } else {
            y += sy;
            err -= dx;
            if (err < 0) {
                x += sx;
                err += dy;
            }
        }
    }
}

} // namespace

void TCanvas::line(QPoint from, QPoint to) {
    if (Pen.Style == psClear)
        return;
    const int w = width_;
    const int h = height_;
    // Wholly on one outer side of the image: nothing to set.
    if ((from.x() < 0 && to.x() < 0) || (from.y() < 0 && to.y() < 0) ||
        (from.x() >= w && to.x() >= w) || (from.y() >= h && to.y() >= h))
        return;
    // The end point is noted although it is not set; the rectangle has only to hold every pixel
    // set.
    noteDrawn(from.x(), from.y(), to.x(), to.y());
    const QRgb pen = toRgb32(Pen.Color);
    const auto runs = patternRuns(Pen.Style);
    int period = 0;
    for (int run : runs)
        period += run;
    // Diagonal lines are walked whole and plot drops the pixels off the image. i counts from the
    // start point, so the pattern keeps its phase when the line starts outside.
    walkLine<long long, true>(from, to, w, h, [&](long long i, long long x, long long y) {
        if (patternSets(runs, period, i))
            plot(int(x), int(y), pen);
    });
}

// A solid line in the copy mode whose two ends lie in the image, and with
// them every pixel between.
void TCanvas::solidLineInside(QPoint from, QPoint to) {
    noteDrawn(from.x(), from.y(), to.x(), to.y());
    const QRgb pen = toRgb32(Pen.Color);
    // Pen.Style and Pen.Mode are not read here, and no pixel is checked against the image bounds.
    walkLine<int, false>(from, to, width_, height_, [&](int, int x, int y) {
        reinterpret_cast<QRgb*>(bits_ + y * stride_)[x] = pen;
    });
}

// Half-open like fill: Rectangle(0, 0, 10, 5) covers x 0 to 9 and y 0 to 4, and its outline lies
// on those outer pixels.
void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    // A zero width or height draws nothing, not even the outline.
    if (x1 == x2 || y1 == y2)
        return;
    if (Brush.Style == bsSolid)
        fill(x1, y1, x2, y2, toRgb32(Brush.Color));
    if (Pen.Style == psClear)
        return;
    // Four one-pixel fills give the same outline as walking the lines, but faster.
    if (Pen.Style == psSolid && Pen.Mode == pmCopy) {
        const QRgb pen = toRgb32(Pen.Color);
        fill(x1, y1, x2, y1 + 1, pen);
        fill(x1, y2 - 1, x2, y2, pen);
        fill(x1, y1, x1 + 1, y2, pen);
        fill(x2 - 1, y1, x2, y2, pen);
        return;
    }
    // Each edge stops short of its end, which is the next edge's start, so each corner is set
    // once; this matters for not-xor.
    line({x1, y1}, {x2 - 1, y1});
    line({x2 - 1, y1}, {x2 - 1, y2 - 1});
    line({x2 - 1, y2 - 1}, {x1, y2 - 1});
    line({x1, y2 - 1}, {x1, y1});
}

void TCanvas::MoveTo(int x, int y) {
    penPos_ = {x, y};
}

QPainter& TCanvas::painter() {
    // The painter is kept for the canvas's life and draws into the same pixels as the direct
    // writes.
    if (!painter_)
        painter_ = std::make_unique<QPainter>(&image_);
    return *painter_;
}

void TCanvas::applyFont() {
    if (fontApplied_ && appliedFont_.Name == Font.Name && appliedFont_.Size == Font.Size)
        return;
    // Starting from a default QFont leaves nothing of the font set before.
    font_ = QFont();
    font_.setFamilies(fontFamilies(Font.Name));
    font_.setPixelSize(pixelSizeOf(Font.Size));
    metrics_ = std::make_unique<QFontMetrics>(font_);
    appliedFont_ = Font;
    fontApplied_ = true;
}

void TCanvas::Polygon(std::initializer_list<QPoint> points) {
    // The vertices' bounding box, widened by one pixel, stands for the polygon's pixels.
    for (const QPoint& point : points)
        noteDrawn(point.x() - 1, point.y() - 1, point.x() + 1, point.y() + 1);
    QPainter& p = painter();
    // Width 0 is QPainter's one-pixel cosmetic pen.
    p.setPen(Pen.Style == psClear ? QPen(Qt::NoPen) : QPen(toQColor(Pen.Color), 0));
    p.setBrush(Brush.Style == bsSolid ? QBrush(toQColor(Brush.Color)) : QBrush(Qt::NoBrush));
    p.drawPolygon(std::data(points), int(points.size()));
}

void TCanvas::TextOut(int x, int y, const QString& text) {
    applyFont();
    const int width = metrics_->horizontalAdvance(text);
    // Glyphs may reach a little past their cell.
    noteDrawn(x - 2, y - 2, x + width + 2, y + metrics_->height() + 2);
    // The background covers the text's advance and line height, under the glyphs.
    if (Brush.Style == bsSolid)
        fill(x, y, x + width, y + metrics_->height(), toRgb32(Brush.Color));
    QPainter& p = painter();
    p.setFont(font_);
    p.setPen(toQColor(Font.Color));
    // drawText places the baseline, so adding the ascent puts the top of the text at y.
    p.drawText(x, y + metrics_->ascent(), text);
}

int TCanvas::TextWidth(const QString& text) {
    applyFont();
    return metrics_->horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString&) {
    applyFont();
    // The text is not read; every string gives the font's line height.
    return metrics_->height();
}
