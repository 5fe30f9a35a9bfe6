/*
 * Checks the lamp control's rendered pixels and when it renders again. picture() turns an image
 * into rows of letters, so a whole bitmap compares as a list of strings. outdates() from repaint.h
 * reports whether a change makes the next image() call render again. The tests cover the default
 * image pixel by pixel, the lit and unlit colours, the border styles and a zero margin. The last
 * test counts renders of a lamp shown in a window whose updates are switched off and then on.
 */
#include "controls/zq_led.h"
#include "tests/controls/pixels.h"
#include "tests/controls/repaint.h"
#include "tests/support/wait_for.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <string>

namespace {

// One character per pixel: S silver, W white, G grey, g green, L lime, B blue.
std::vector<std::string> picture(const QImage& image) {
    // Any colour outside the six listed becomes '.', so an unexpected colour shows up in a failed
    // comparison instead of matching a letter.
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            switch (pixelAt(image, x, y)) {
            case clSilver:
                row += 'S';
                break;
            case clWhite:
                row += 'W';
                break;
            case clGray:
                row += 'G';
                break;
            case clGreen:
                row += 'g';
                break;
            case clLime:
                row += 'L';
                break;
            case clBlue:
                row += 'B';
                break;
            default:
                row += '.';
                break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Led, DefaultImage) {
    TzqLed lamp;
    EXPECT_EQ(lamp.width(), 13);
    EXPECT_EQ(lamp.height(), 13);
    EXPECT_FALSE(lamp.LedOn());
    lamp.setBorderMargin(4);
    // The last margin set, 3, is the one the expected picture uses: the lamp colour runs from
    // column 3 to column 9, since 13 - 2 × 3 leaves 7 columns.
    lamp.setBorderMargin(3); // renders the defaults
    // Raised frame: white on the top row and left column, grey on the bottom row and right column,
    // with the top-right corner grey and the bottom-left corner white.
    const std::vector<std::string> expected = {
        "WWWWWWWWWWWWG", //
        "WSSSSSSSSSSSG", //
        "WSSSSSSSSSSSG", //
        "WSSgggggggSSG", //
        "WSSgggggggSSG", //
        "WSSgggggggSSG", //
        "WSSgggggggSSG", //
        "WSSgggggggSSG", //
        "WSSgggggggSSG", //
        "WSSgggggggSSG", //
        "WSSSSSSSSSSSG", //
        "WSSSSSSSSSSSG", //
        "WGGGGGGGGGGGG", //
    };
    EXPECT_EQ(picture(lamp.image()), expected);
}

TEST(Led, LitAndUnlitColours) {
    TzqLed lamp;
    lamp.setLedOn(true);
    EXPECT_EQ(pixelAt(lamp.image(), 6, 6), clLime);
    EXPECT_FALSE(outdates(lamp, [&] { lamp.setLedOn(true); })) << "an equal value draws nothing";
    const QImage lit = lamp.image();
    EXPECT_TRUE(outdates(lamp, [&] { lamp.setLedOffColor(clRed); }));
    EXPECT_EQ(lamp.image(), lit) << "redrawn, looks the same";
    lamp.setLedOn(false);
    EXPECT_EQ(pixelAt(lamp.image(), 6, 6), clRed);
}

TEST(Led, BorderTypes) {
    TzqLed lamp;
    lamp.setBorderColor(clBlue);
    lamp.setBorder(btSingle);
    auto rows = picture(lamp.image());
    EXPECT_EQ(rows[0], std::string(13, 'B'));
    EXPECT_EQ(rows[6], "BSSgggggggSSB");
    EXPECT_EQ(rows[12], std::string(13, 'B'));
    lamp.setBorder(btNone);
    rows = picture(lamp.image());
    EXPECT_EQ(rows[0], std::string(13, 'S'));
    EXPECT_EQ(rows[6], "SSSgggggggSSS");
    // Lowered reverses the raised frame: the top row is grey except its last pixel, and the bottom
    // row is white except its first.
    lamp.setBorder(btLowered);
    rows = picture(lamp.image());
    EXPECT_EQ(rows[0], std::string(12, 'G') + "W");
    EXPECT_EQ(rows[12], "G" + std::string(12, 'W'));
}

TEST(Led, MarginZeroFillsTheControlUnderTheFrame) {
    TzqLed lamp;
    lamp.resize(6, 4);
    lamp.setBorderMargin(0);
    // At 6 × 4 with margin 0, the one-pixel frame surrounds a 4 × 2 block of lamp colour with no
    // silver between them.
    const std::vector<std::string> expected = {"WWWWWG", "WggggG", "WggggG", "WGGGGG"};
    EXPECT_EQ(picture(lamp.image()), expected);
    // The grab is converted to RGB32 so it can compare with image(), which shows that the widget
    // paints exactly its buffered image.
    const QImage shown = lamp.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, lamp.image());
}

} // namespace

TEST(Led, ALampInAWindowThatDrawsNothingRendersWhenItDrawsAgain) {
    QWidget window;
    auto* lamp = new TzqLed(&window);
    window.show();
    // waitFor polls until the first render after showing, so the count is read only once the lamp
    // has painted.
    ASSERT_TRUE(waitFor([&] { return lamp->renderCount() > 0; }));
    const int shown = lamp->renderCount();
    window.setUpdatesEnabled(false);
    lamp->setLedOn(!lamp->LedOn());
    QCoreApplication::processEvents();
    EXPECT_EQ(lamp->renderCount(), shown);
    window.setUpdatesEnabled(true);
    EXPECT_TRUE(waitFor([&] { return lamp->renderCount() > shown; }));
}
