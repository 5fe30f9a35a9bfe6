#pragma once

#include <QColor>
#include <QRgb>

#include <cstdint>

// Colours as 32-bit values $00BBGGRR; a value with the high byte $FF names a
// system colour (its low byte is the system colour index).
using TColor = uint32_t;

constexpr TColor rgb(int r, int g, int b) {
    return TColor(r & 0xFF) | TColor(g & 0xFF) << 8 | TColor(b & 0xFF) << 16;
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

// Face colour of buttons and dialogs, a system colour.
constexpr TColor clBtnFace = 0xFF00000F;

// The plain $00BBGGRR value of a colour, system colours resolved.
constexpr TColor ColorToRGB(TColor c) {
    if ((c >> 24) == 0xFF)
        return (c & 0xFF) == 0x0F ? rgb(240, 240, 240) : clBlack;
    return c & 0xFFFFFF;
}

// The pixel value of a colour in a QImage::Format_RGB32 image.
constexpr QRgb toRgb32(TColor c) {
    const TColor plain = ColorToRGB(c);
    return 0xFF000000u | (plain & 0xFF) << 16 | (plain & 0xFF00) | (plain >> 16 & 0xFF);
}

// The colour of a QImage::Format_RGB32 pixel.
constexpr TColor fromRgb32(QRgb pixel) {
    return rgb(int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF));
}

inline QColor toQColor(TColor c) {
    return QColor::fromRgb(toRgb32(c));
}
