#pragma once

#include "controls/vcl_canvas.h"

#include <QImage>

#include <optional>

enum TOrientation { otHorizontal, otVertical };
enum TBorderStyle { bsNone, bsSingle, bsRaised, bsLowered };
enum TGaugeStyle { gsBar, gsPoint };
enum TColorStyle { csMonoColorVar, csMonoColorFix, csMultiColor };

// The bar gauge's settings, with their defaults.
struct GaugeFields {
    TPen BGPen;
    TBrush BGBrush{clSilver, bsSolid};
    TGaugeStyle GaugeStyle = gsBar;
    TColorStyle ColorStyle = csMultiColor;
    TBorderStyle BorderStyle = bsLowered;
    bool Transparent = false;
    TColor Zone1Color = clLime;
    TColor Zone2Color = clYellow;
    TColor Zone3Color = clRed;
    bool UnusedColorFix = false;
    TColor UnusedColor = clSilver;
    uint16_t BorderSpacing = 3;
    bool PeakMemory = false;
    TColor PeakColor = clRed;
    uint8_t PointLength = 4;
    int MinValue = 0;
    int MaxValue = 100;
    int Zone1Limit = 60;
    int Zone2Limit = 80;
    int Position = 0;
    TOrientation Orientation = otHorizontal;
};

// Pixel position of `value` along a scale of inner length `length` starting at
// `spacing`, in whole-percent steps; none when it cannot be computed (a zero
// divisor or a result outside the integer range).
std::optional<int> GaugeScaledPos(int minValue, int maxValue, int spacing, int length, int value);

// Each byte of the colour value shifted right by one bit.
constexpr TColor HalfColor(TColor c) {
    return (c >> 1) & 0x7F7F7F7F;
}

// Renders the gauge into `image` (its size is the control's).
void DrawGauge(QImage& image, const GaugeFields& fields, int peakValue);
