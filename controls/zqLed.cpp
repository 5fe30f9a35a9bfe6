/*
 * Renders the lamp into an off-screen RGB32 image and copies that image to the widget on paint.
 * Each setter goes through assign, which re-renders and schedules a repaint only when the value
 * really changes. A resize only marks the image stale, so the next paint event renders it again at
 * the new size.
 */
#include "controls/zqLed.h"

#include <QPainter>

TzqLed::TzqLed(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(13, 13);
}

template <typename T> void TzqLed::assign(T& field, const T& value) {
    if (field == value)
        return;
    field = value;
    Paint();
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

void TzqLed::render() {
    // The buffer is reallocated only when the size differs. A zero size gives a null image:
    // DrawLed is then skipped, but renderCount_ still rises.
    if (buffer_.size() != size())
        buffer_ = QImage(size(), QImage::Format_RGB32);
    ++renderCount_;
    stale_ = false;
    if (!buffer_.isNull())
        DrawLed(buffer_, f_);
}

void TzqLed::Paint() {
    render();
    update();
}

void TzqLed::paintEvent(QPaintEvent*) {
    if (stale_)
        render();
    QPainter(this).drawImage(0, 0, buffer_);
}

void TzqLed::resizeEvent(QResizeEvent*) {
    if (buffer_.size() != size())
        stale_ = true;
}
