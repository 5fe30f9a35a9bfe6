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
constexpr int dotRuns[] = {3, 3};
constexpr int dashDotRuns[] = {9, 6, 3, 6};
constexpr int dashDotDotRuns[] = {9, 3, 3, 3, 3, 3};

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
    const int pixels = (std::abs(points) * 96 + 36) / 72;
    return std::max(pixels, 1);
}

} // namespace

TCanvas::TCanvas(QImage& image)
    : image_(image), bits_(image.bits()), stride_(image.bytesPerLine()), width_(image.width()),
      height_(image.height()) {}

TCanvas::~TCanvas() = default;

void TCanvas::plot(int x, int y, QRgb pen) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    auto* pixel = reinterpret_cast<QRgb*>(bits_ + y * stride_) + x;
    if (Pen.Mode == pmNotXor)
        *pixel = 0xFF000000u | (~(pen ^ *pixel) & 0xFFFFFFu);
    else
        *pixel = pen;
}

void TCanvas::fill(int x1, int y1, int x2, int y2, QRgb colour) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_);
    y2 = std::min(y2, height_);
    if (x1 >= x2)
        return;
    for (int y = y1; y < y2; ++y) {
        auto* row = reinterpret_cast<QRgb*>(bits_ + y * stride_);
        std::fill(row + x1, row + x2, colour);
    }
}

void TCanvas::line(QPoint from, QPoint to) {
    if (Pen.Style == psClear)
        return;
    const int w = width_;
    const int h = height_;
    // Wholly on one outer side of the image: nothing to set.
    if ((from.x() < 0 && to.x() < 0) || (from.y() < 0 && to.y() < 0) ||
        (from.x() >= w && to.x() >= w) || (from.y() >= h && to.y() >= h))
        return;
    const QRgb pen = toRgb32(Pen.Color);
    const auto runs = patternRuns(Pen.Style);
    int period = 0;
    for (int run : runs)
        period += run;
    const long long dx = std::llabs(static_cast<long long>(to.x()) - from.x());
    const long long dy = std::llabs(static_cast<long long>(to.y()) - from.y());
    const int sx = to.x() >= from.x() ? 1 : -1;
    const int sy = to.y() >= from.y() ? 1 : -1;
    const long long steps = std::max(dx, dy);
    if (dy == 0 || dx == 0) {
        // Axis-aligned: only the steps inside the image are walked.
        const bool horizontal = dy == 0;
        const long long start = horizontal ? from.x() : from.y();
        const long long limit = horizontal ? w : h;
        const int dir = horizontal ? sx : sy;
        long long first = 0;
        long long last = steps - 1;
        if (dir > 0) {
            first = std::max(first, -start);
            last = std::min(last, limit - 1 - start);
        } else {
            first = std::max(first, start - (limit - 1));
            last = std::min(last, start);
        }
        for (long long i = first; i <= last; ++i) {
            if (!patternSets(runs, period, i))
                continue;
            const long long p = start + dir * i;
            if (horizontal)
                plot(int(p), from.y(), pen);
            else
                plot(from.x(), int(p), pen);
        }
        return;
    }
    long long x = from.x();
    long long y = from.y();
    long long err = dx >= dy ? dx / 2 : dy / 2;
    for (long long i = 0; i < steps; ++i) {
        if (patternSets(runs, period, i))
            plot(int(x), int(y), pen);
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

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (x1 == x2 || y1 == y2)
        return;
    if (Brush.Style == bsSolid)
        fill(x1, y1, x2, y2, toRgb32(Brush.Color));
    if (Pen.Style == psClear)
        return;
    if (Pen.Style == psSolid && Pen.Mode == pmCopy) {
        const QRgb pen = toRgb32(Pen.Color);
        fill(x1, y1, x2, y1 + 1, pen);
        fill(x1, y2 - 1, x2, y2, pen);
        fill(x1, y1, x1 + 1, y2, pen);
        fill(x2 - 1, y1, x2, y2, pen);
        return;
    }
    line({x1, y1}, {x2 - 1, y1});
    line({x2 - 1, y1}, {x2 - 1, y2 - 1});
    line({x2 - 1, y2 - 1}, {x1, y2 - 1});
    line({x1, y2 - 1}, {x1, y1});
}

void TCanvas::MoveTo(int x, int y) {
    penPos_ = {x, y};
}

void TCanvas::LineTo(int x, int y) {
    line(penPos_, {x, y});
    penPos_ = {x, y};
}

QPainter& TCanvas::painter() {
    if (!painter_)
        painter_ = std::make_unique<QPainter>(&image_);
    return *painter_;
}

void TCanvas::applyFont() {
    if (fontApplied_ && appliedFont_.Name == Font.Name && appliedFont_.Size == Font.Size)
        return;
    font_ = QFont();
    font_.setFamilies(fontFamilies(Font.Name));
    font_.setPixelSize(pixelSizeOf(Font.Size));
    metrics_ = std::make_unique<QFontMetrics>(font_);
    appliedFont_ = Font;
    fontApplied_ = true;
}

void TCanvas::Polygon(std::initializer_list<QPoint> points) {
    QPainter& p = painter();
    p.setPen(Pen.Style == psClear ? QPen(Qt::NoPen) : QPen(toQColor(Pen.Color), 0));
    p.setBrush(Brush.Style == bsSolid ? QBrush(toQColor(Brush.Color)) : QBrush(Qt::NoBrush));
    p.drawPolygon(std::data(points), int(points.size()));
}

void TCanvas::TextOut(int x, int y, const QString& text) {
    applyFont();
    if (Brush.Style == bsSolid)
        fill(x, y, x + metrics_->horizontalAdvance(text), y + metrics_->height(),
             toRgb32(Brush.Color));
    QPainter& p = painter();
    p.setFont(font_);
    p.setPen(toQColor(Font.Color));
    p.drawText(x, y + metrics_->ascent(), text);
}

int TCanvas::TextWidth(const QString& text) {
    applyFont();
    return metrics_->horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString&) {
    applyFont();
    return metrics_->height();
}
