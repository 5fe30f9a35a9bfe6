/*
 * Keeps each lamp property in the fields record through assign and leaves all painting to DrawLed,
 * which works from those fields alone.
 */
#include "controls/zq_led.h"

TzqLed::TzqLed(QWidget* parent) : BufferedControl(parent) {
    // The lamp starts 13 by 13 pixels; the size can be changed afterwards.
    resize(13, 13);
}

void TzqLed::setBGColor(TColor value) {
    assign(f_.BGColor, value);
}
void TzqLed::setBorderColor(TColor value) {
    assign(f_.BorderColor, value);
}
void TzqLed::setLedOnColor(TColor value) {
    assign(f_.LedOnColor, value);
}
void TzqLed::setLedOffColor(TColor value) {
    assign(f_.LedOffColor, value);
}
void TzqLed::setBorder(TBorderType value) {
    assign(f_.Border, value);
}
void TzqLed::setBorderMargin(int value) {
    assign(f_.BorderMargin, value);
}
void TzqLed::setLedOn(bool value) {
    assign(f_.LedOn, value);
}

// The colour flag is ignored: the lamp draws the same whatever its value.
bool TzqLed::draw(QImage& image, bool) {
    DrawLed(image, f_);
    return true;
}
