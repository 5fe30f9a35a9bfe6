#pragma once

#include "controls/buffered_control.h"
#include "controls/gauge_render.h"

// Bar gauge: an integer value shown as a bar over a scale of three coloured
// zones, with an optional peak line. Each property write that changes a value
// renders the gauge at once.
class TzqGauge : public BufferedControl {
    Q_OBJECT
public:
    explicit TzqGauge(QWidget* parent = nullptr);

    // The pen's width is held at 1 at most.
    const TPen& BGPen() const { return f_.BGPen; }
    void setBGPen(const TPen& value);
    const TBrush& BGBrush() const { return f_.BGBrush; }
    void setBGBrush(const TBrush& value);
    TGaugeStyle GaugeStyle() const { return f_.GaugeStyle; }
    void setGaugeStyle(TGaugeStyle value);
    TColorStyle ColorStyle() const { return f_.ColorStyle; }
    void setColorStyle(TColorStyle value);
    TBorderStyle BorderStyle() const { return f_.BorderStyle; }
    void setBorderStyle(TBorderStyle value);
    // Stored only; the drawing does not use it.
    bool Transparent() const { return f_.Transparent; }
    void setTransparent(bool value);
    TColor Zone1Color() const { return f_.Zone1Color; }
    void setZone1Color(TColor value);
    TColor Zone2Color() const { return f_.Zone2Color; }
    void setZone2Color(TColor value);
    TColor Zone3Color() const { return f_.Zone3Color; }
    void setZone3Color(TColor value);
    bool UnusedColorFix() const { return f_.UnusedColorFix; }
    void setUnusedColorFix(bool value);
    TColor UnusedColor() const { return f_.UnusedColor; }
    void setUnusedColor(TColor value);
    uint16_t BorderSpacing() const { return f_.BorderSpacing; }
    // Held at Height div 2 - 1 at most (0 on a gauge under 2 pixels high).
    void setBorderSpacing(uint16_t value);
    bool PeakMemory() const { return f_.PeakMemory; }
    void setPeakMemory(bool value);
    TColor PeakColor() const { return f_.PeakColor; }
    void setPeakColor(TColor value);
    uint8_t PointLength() const { return f_.PointLength; }
    void setPointLength(uint8_t value);
    int MinValue() const { return f_.MinValue; }
    // Held at MaxValue at most; raises Position to it.
    void setMinValue(int value);
    int MaxValue() const { return f_.MaxValue; }
    // Held at MinValue at least.
    void setMaxValue(int value);
    int Zone1Limit() const { return f_.Zone1Limit; }
    void setZone1Limit(int value);
    int Zone2Limit() const { return f_.Zone2Limit; }
    void setZone2Limit(int value);
    int Position() const { return f_.Position; }
    // Held at MinValue at least; raises the peak while PeakMemory is on.
    void setPosition(int value);
    TOrientation Orientation() const { return f_.Orientation; }
    void setOrientation(TOrientation value);

    // The peak goes back to the current Position.
    void ResetPeakMemory();
    int PeakValue() const { return peakValue_; }

protected:
    bool draw(QImage& image, bool color) override;

private:
    void StyleChanged();

    GaugeFields f_;
    int peakValue_ = 0;
};
