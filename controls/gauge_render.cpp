/*
 * Renders the bar gauge in passes over one canvas, each painting over the one before: background
 * with border, then the scale's zone or unused bars, then the value as a bar or point, then the
 * peak line. Every position along the scale comes from GaugeScaledPos, which works in whole
 * percents and yields none when it cannot compute. A segment or mark without a position is
 * therefore left out. Vertical gauges measure positions up from the bottom edge.
 */
#include "controls/gauge_render.h"

#include "controls/border.h"

#include <cmath>
#include <limits>

namespace {

// Truncates toward zero. Values outside (INT_MIN-1, INT_MAX+1) give none, and so does NaN, because
// every comparison with it is false.
std::optional<int> truncToInt(double value) {
    if (!(value > std::numeric_limits<int>::min() - 1.0 &&
          value < std::numeric_limits<int>::max() + 1.0))
        return std::nullopt;
    return static_cast<int>(value);
}

class GaugeRenderer {
public:
    // size_ is the extent along the orientation; length_ is what remains of it after BorderSpacing
    // at both ends.
    GaugeRenderer(QImage& image, const GaugeFields& fields)
        : c_(image), f_(fields), w_(image.width()), h_(image.height()), bs_(fields.BorderSpacing),
          size_(fields.Orientation == otHorizontal ? w_ : h_), length_(size_ - 2 * bs_) {}

    void background();
    void scale();
    void value();
    void peak(int peakValue);

private:
    std::optional<int> pos(int value) const {
        return GaugeScaledPos(f_.MinValue, f_.MaxValue, bs_, length_, value);
    }
    void fillBar(int a, int b, TColor colour);
    // Bar segments from the start of the scale through each limit in turn, in
    // the matching colours; stops at the first limit it cannot place.
    void fillSegments(std::initializer_list<std::pair<int, TColor>> segments);

    TCanvas c_;
    const GaugeFields& f_;
    const int w_, h_, bs_, size_, length_;
};

void GaugeRenderer::background() {
    c_.Pen = f_.BGPen;
    c_.Brush = f_.BGBrush;
    if (f_.BorderStyle != bsSingle)
        c_.Pen.Color = c_.Brush.Color;
    c_.Rectangle(0, 0, w_, h_);
    if (f_.BorderStyle == bsRaised)
        DrawShadedFrame(c_, w_, h_, clWhite, clGray);
    else if (f_.BorderStyle == bsLowered)
        DrawShadedFrame(c_, w_, h_, clGray, clWhite);
    // Later fills are solid whatever style the background brush had.
    c_.Brush.Style = bsSolid;
}

void GaugeRenderer::fillBar(int a, int b, TColor colour) {
    c_.Pen.Width = 0;
    c_.Pen.Color = colour;
    c_.Brush.Color = colour;
    if (f_.Orientation == otHorizontal)
        c_.Rectangle(a, bs_, b, h_ - bs_);
    else
        c_.Rectangle(bs_, h_ - a, w_ - bs_, h_ - b);
}

void GaugeRenderer::fillSegments(std::initializer_list<std::pair<int, TColor>> segments) {
    // Each segment starts where the one before ended, beginning at the scale's start.
    int from = bs_;
    for (const auto& [limit, colour] : segments) {
        const auto to = pos(limit);
        if (!to)
            return;
        fillBar(from, *to, colour);
        from = *to;
    }
}

void GaugeRenderer::scale() {
    // Multi-colour scales show each zone at half brightness behind the value; otherwise one
    // unused-colour bar spans the inner length.
    if (f_.ColorStyle == csMultiColor && !f_.UnusedColorFix)
        fillSegments({{f_.Zone1Limit, HalfColor(f_.Zone1Color)},
                      {f_.Zone2Limit, HalfColor(f_.Zone2Color)},
                      {f_.MaxValue, HalfColor(f_.Zone3Color)}});
    else
        fillBar(bs_, size_ - bs_, f_.UnusedColor);
}

void GaugeRenderer::value() {
    // At or below the minimum no value bar is drawn.
    if (f_.Position <= f_.MinValue)
        return;
    const int position = f_.Position;
    switch (f_.ColorStyle) {
    case csMonoColorVar: {
        // The whole bar takes the colour of the zone the position falls in.
        const TColor colour = position <= f_.Zone1Limit   ? f_.Zone1Color
                              : position <= f_.Zone2Limit ? f_.Zone2Color
                                                          : f_.Zone3Color;
        fillSegments({{position, colour}});
        break;
    }
    case csMonoColorFix:
        if (f_.GaugeStyle == gsBar) {
            fillSegments({{position, f_.Zone1Color}});
        } else if (const auto p = pos(position)) {
            // A point of PointLength 4 at pixel 50 fills x 48 to 51.
            const int half = f_.PointLength / 2;
            fillBar(*p - half, *p + half, f_.Zone1Color);
        }
        break;
    case csMultiColor:
        // Zones below the position are drawn in full in their own colours, and the last one is cut
        // at the position.
        if (position <= f_.Zone1Limit)
            fillSegments({{position, f_.Zone1Color}});
        else if (position <= f_.Zone2Limit)
            fillSegments({{f_.Zone1Limit, f_.Zone1Color}, {position, f_.Zone2Color}});
        else
            fillSegments({{f_.Zone1Limit, f_.Zone1Color},
                          {f_.Zone2Limit, f_.Zone2Color},
                          {position, f_.Zone3Color}});
        break;
    }
}

void GaugeRenderer::peak(int peakValue) {
    // A peak of zero or less counts as none, even when MinValue is negative.
    if (!f_.PeakMemory || peakValue <= 0)
        return;
    const auto p = pos(peakValue);
    if (!p)
        return;
    c_.Pen.Width = 1;
    c_.Pen.Color = f_.PeakColor;
    if (f_.Orientation == otHorizontal) {
        c_.MoveTo(*p, bs_);
        c_.LineTo(*p, h_ - bs_);
    } else {
        c_.MoveTo(bs_, h_ - *p);
        c_.LineTo(w_ - bs_, h_ - *p);
    }
}

} // namespace

// Example: min 0, max 100, value 50, length 200, spacing 3 gives ratio 2, percent 50, along 100,
// and the result 103. A value equal to the minimum, or equal min and max, gives none.
std::optional<int> GaugeScaledPos(int minValue, int maxValue, int spacing, int length, int value) {
    const double offset = double(value) - minValue;
    if (offset == 0)
        return std::nullopt;
    const double ratio = (double(maxValue) - minValue) / offset;
    if (ratio == 0)
        return std::nullopt;
    const auto percent = truncToInt(100 / ratio);
    if (!percent)
        return std::nullopt;
    const auto along = truncToInt(length / 100.0 * *percent);
    if (!along)
        return std::nullopt;
    return truncToInt(double(spacing) + *along);
}

// The order matters: each pass draws over the one before.
void DrawGauge(QImage& image, const GaugeFields& fields, int peakValue) {
    GaugeRenderer renderer(image, fields);
    renderer.background();
    renderer.scale();
    renderer.value();
    renderer.peak(peakValue);
}
