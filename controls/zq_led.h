#pragma once

#include "controls/buffered_control.h"
#include "controls/led_render.h"

// Lamp: a rectangle lit in one colour or unlit in another, on a background
// with an optional border. Each property write that changes a value renders
// the lamp at once.
class TzqLed : public BufferedControl {
    Q_OBJECT
public:
    explicit TzqLed(QWidget* parent = nullptr);

    TColor BGColor() const { return f_.BGColor; }
    void setBGColor(TColor value);
    TColor BorderColor() const { return f_.BorderColor; }
    void setBorderColor(TColor value);
    TColor LedOnColor() const { return f_.LedOnColor; }
    void setLedOnColor(TColor value);
    TColor LedOffColor() const { return f_.LedOffColor; }
    void setLedOffColor(TColor value);
    TBorderType Border() const { return f_.Border; }
    void setBorder(TBorderType value);
    int BorderMargin() const { return f_.BorderMargin; }
    void setBorderMargin(int value);
    bool LedOn() const { return f_.LedOn; }
    void setLedOn(bool value);

protected:
    bool draw(QImage& image, bool color) override;

private:
    LedFields f_;
};
