/*
 * Keeps the gauge's settings in f_ and draws them with DrawGauge into the base class's buffered
 * image. Most setters go through assign; those with rules clamp the value against the others
 * before repainting. MinValue bounds Position from below, MaxValue stays at or above MinValue, and
 * BorderSpacing is limited by the height. peakValue_ follows the highest Position while PeakMemory
 * is set, until ResetPeakMemory.
 */
#include "controls/zq_gauge.h"

#include <algorithm>

TzqGauge::TzqGauge(QWidget* parent) : BufferedControl(parent) {
    resize(161, 17);
}

// The pen and brush setters repaint on every call, with no equality test.
void TzqGauge::setBGPen(const TPen& value) {
    f_.BGPen = value;
    StyleChanged();
}

void TzqGauge::setBGBrush(const TBrush& value) {
    f_.BGBrush = value;
    StyleChanged();
}

// Widths above 1 are cut to 1, since the canvas draws only one-pixel lines.
void TzqGauge::StyleChanged() {
    if (f_.BGPen.Width > 1)
        f_.BGPen.Width = 1;
    Paint();
}

void TzqGauge::setGaugeStyle(TGaugeStyle value) {
    assign(f_.GaugeStyle, value);
}
void TzqGauge::setColorStyle(TColorStyle value) {
    assign(f_.ColorStyle, value);
}
void TzqGauge::setBorderStyle(TBorderStyle value) {
    assign(f_.BorderStyle, value);
}
void TzqGauge::setZone1Color(TColor value) {
    assign(f_.Zone1Color, value);
}
void TzqGauge::setZone2Color(TColor value) {
    assign(f_.Zone2Color, value);
}
void TzqGauge::setZone3Color(TColor value) {
    assign(f_.Zone3Color, value);
}
void TzqGauge::setUnusedColorFix(bool value) {
    assign(f_.UnusedColorFix, value);
}
void TzqGauge::setUnusedColor(TColor value) {
    assign(f_.UnusedColor, value);
}
void TzqGauge::setPeakMemory(bool value) {
    assign(f_.PeakMemory, value);
}
void TzqGauge::setPeakColor(TColor value) {
    assign(f_.PeakColor, value);
}
void TzqGauge::setPointLength(uint8_t value) {
    assign(f_.PointLength, value);
}
void TzqGauge::setZone1Limit(int value) {
    assign(f_.Zone1Limit, value);
}
void TzqGauge::setZone2Limit(int value) {
    assign(f_.Zone2Limit, value);
}
// There is no designer here, where the orientation would also swap the sides.
void TzqGauge::setOrientation(TOrientation value) {
    assign(f_.Orientation, value);
}

void TzqGauge::setTransparent(bool value) {
    if (value == f_.Transparent)
        return;
    f_.Transparent = value;
    Paint();
}

// The spacing is capped at half the height less one. Example: height 17 gives a limit of 7, so 20
// is stored as 7. Because the test compares the unclamped value, setting 20 again repaints again.
void TzqGauge::setBorderSpacing(uint16_t value) {
    if (value == f_.BorderSpacing)
        return;
    const int limit = std::max(height() / 2 - 1, 0);
    f_.BorderSpacing = uint16_t(std::min<int>(value, limit));
    Paint();
}

// MinValue is capped at MaxValue, and Position is raised to it.
void TzqGauge::setMinValue(int value) {
    if (value == f_.MinValue)
        return;
    f_.MinValue = std::min(value, f_.MaxValue);
    f_.Position = std::max(f_.Position, f_.MinValue);
    Paint();
}

void TzqGauge::setMaxValue(int value) {
    if (value == f_.MaxValue)
        return;
    f_.MaxValue = std::max(value, f_.MinValue);
    Paint();
}

// Position is raised to MinValue but is not capped at MaxValue.
void TzqGauge::setPosition(int value) {
    if (value == f_.Position)
        return;
    f_.Position = std::max(value, f_.MinValue);
    if (f_.PeakMemory && f_.Position > peakValue_)
        peakValue_ = f_.Position;
    Paint();
}

void TzqGauge::ResetPeakMemory() {
    peakValue_ = f_.Position;
    Paint();
}

// The colour flag is ignored, and drawing always reports success.
bool TzqGauge::draw(QImage& image, bool) {
    DrawGauge(image, f_, peakValue_);
    return true;
}
