/*
 * Checks TzqGauge, a bar gauge rendered into an image, and its helpers GaugeScaledPos and
 * HalfColor. Most tests use the ProgramGauge fixture, which applies the program's settings and a
 * fuchsia peak colour. They then read one pixel row of the 100-wide image as characters with
 * rowText, so a whole row can be compared against runs of colours. In these images rows 3 to 13
 * hold the bar, and rows 2 and 14 are spacing.
 */
#include "controls/zq_gauge.h"
#include "tests/controls/pixels.h"
#include "tests/controls/program_settings.h"
#include "tests/controls/repaint.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// HalfColor turns each 0xFF channel into 0x7F. TColor is BGR, so lime is 0x00FF00 and red is
// 0x0000FF.
constexpr TColor dimLime = 0x007F00;
constexpr TColor dimYellow = 0x007F7F;
constexpr TColor dimRed = 0x00007F;

// One character per pixel of row y: L lime, Y yellow, R red, l y r dimmed,
// S silver, W white, G grey, P the peak colour (fuchsia), . anything else.
std::string rowText(const QImage& image, int y) {
    std::string text;
    for (int x = 0; x < image.width(); ++x) {
        switch (pixelAt(image, x, y)) {
        case clLime:
            text += 'L';
            break;
        case clYellow:
            text += 'Y';
            break;
        case clRed:
            text += 'R';
            break;
        case dimLime:
            text += 'l';
            break;
        case dimYellow:
            text += 'y';
            break;
        case dimRed:
            text += 'r';
            break;
        case clSilver:
            text += 'S';
            break;
        case clWhite:
            text += 'W';
            break;
        case clGray:
            text += 'G';
            break;
        case clFuchsia:
            text += 'P';
            break;
        default:
            text += '.';
            break;
        }
    }
    return text;
}

std::string run(char c, int n) {
    return std::string(size_t(n), c);
}

struct ProgramGauge : testing::Test {
    TzqGauge gauge;
    ProgramGauge() {
        applyProgramGaugeSettings(gauge);
        // No zone uses fuchsia, so the peak gets its own letter.
        gauge.setPeakColor(clFuchsia);
    }
    // Row 8 lies inside the bar, midway down the 17 rows.
    std::string middle() { return rowText(gauge.image(), 8); }
};

TEST(GaugeScale, PositionsMoveInWholePercents) {
    // The value is made a whole percent of the range before scaling: 10 of 30 is 33 %, 33 % of 94
    // is 31, and the start 3 gives 34.
    EXPECT_EQ(GaugeScaledPos(0, 30, 3, 94, 10), 34);
    EXPECT_EQ(GaugeScaledPos(0, 100, 3, 94, 50), 50);
    // 60 % of 94 is 56.4, cut to 56, so the result is 59.
    EXPECT_EQ(GaugeScaledPos(0, 100, 3, 94, 60), 59);
    EXPECT_EQ(GaugeScaledPos(0, 100, 3, 94, 80), 78);
    EXPECT_EQ(GaugeScaledPos(0, 100, 3, 94, 100), 97);
    EXPECT_EQ(GaugeScaledPos(0, 100, 3, 94, 200), 191);
    // Below the range the percent is negative: -50 % gives 3 - 47.
    EXPECT_EQ(GaugeScaledPos(10, 20, 3, 94, 5), 3 - 47);
    EXPECT_EQ(GaugeScaledPos(0, 100, 3, 94, 0), std::nullopt) << "at MinValue";
    EXPECT_EQ(GaugeScaledPos(5, 5, 3, 94, 60), std::nullopt) << "empty range";
    // An overflowing value gives no position.
    EXPECT_EQ(GaugeScaledPos(0, 1, 3, 94, std::numeric_limits<int>::max()), std::nullopt);
    EXPECT_EQ(HalfColor(clLime), TColor(0x007F00));
    EXPECT_EQ(HalfColor(clRed), TColor(0x00007F));
}

TEST_F(ProgramGauge, MultiColourBarOverTheDimmedZones) {
    gauge.setPosition(50);
    // The bar fills columns 3 to 49, up to position 50. The zone edges at 59, 78 and 97 are
    // GaugeScaledPos of 60, 80 and 100, and the unreached part of each zone is dimmed.
    EXPECT_EQ(middle(), "G" + run('S', 2) + run('L', 47) + run('l', 9) + run('y', 19) +
                            run('r', 19) + run('S', 2) + "W");
    EXPECT_EQ(rowText(gauge.image(), 0), run('G', 99) + "W") << "lowered: grey top";
    EXPECT_EQ(rowText(gauge.image(), 16), "G" + run('W', 99)) << "white bottom";
    // Row 2 holds only spacing, rows 3 to 13 match each other, and row 14 matches row 2.
    EXPECT_EQ(rowText(gauge.image(), 2), "G" + run('S', 98) + "W") << "spacing";
    EXPECT_EQ(rowText(gauge.image(), 3), rowText(gauge.image(), 13));
    EXPECT_EQ(rowText(gauge.image(), 14), rowText(gauge.image(), 2));
}

TEST_F(ProgramGauge, EachZoneInItsOwnColour) {
    gauge.setPosition(70);
    // Position 70 is column 68: lime up to 58, yellow from 59 to 67, dim yellow up to 77, then dim
    // red from 78.
    EXPECT_EQ(middle().substr(3, 76), run('L', 56) + run('Y', 9) + run('y', 10) + "r");
    gauge.setPosition(90);
    // 90 is column 87: red from 78 to 86, dim red up to 96, and spacing at 97.
    EXPECT_EQ(middle().substr(3, 95),
              run('L', 56) + run('Y', 19) + run('R', 9) + run('r', 10) + "S");
}

TEST_F(ProgramGauge, PositionAtMinimumShowsNoBarButScaleAndPeak) {
    gauge.setPeakMemory(true);
    // The peak at 30 sits at column 31. It is kept after the position drops to 0, which draws no
    // bar.
    gauge.setPosition(30);
    gauge.setPosition(0);
    EXPECT_EQ(middle(), "G" + run('S', 2) + run('l', 28) + "P" + run('l', 27) + run('y', 19) +
                            run('r', 19) + run('S', 2) + "W");
}

TEST_F(ProgramGauge, PeakStaysAtTheHighestPositionUntilReset) {
    gauge.setPeakMemory(true);
    gauge.setPosition(30);
    gauge.setPosition(70);
    gauge.setPosition(50);
    EXPECT_EQ(gauge.PeakValue(), 70);
    // 70 maps to column 68. The peak mark fills the bar's rows but not the spacing.
    EXPECT_EQ(middle()[68], 'P');
    EXPECT_EQ(rowText(gauge.image(), 3)[68], 'P');
    EXPECT_EQ(rowText(gauge.image(), 13)[68], 'P');
    EXPECT_EQ(rowText(gauge.image(), 14)[68], 'S');
    // Reset moves the peak to the current position 50, which is column 50.
    gauge.ResetPeakMemory();
    EXPECT_EQ(middle()[68], 'y');
    EXPECT_EQ(middle()[50], 'P');
    // Once peak memory is off, the peak is no longer drawn.
    gauge.setPeakMemory(false);
    EXPECT_EQ(middle()[50], 'l');
    EXPECT_EQ(gauge.PeakValue(), 50) << "switching off keeps the peak";
}

TEST_F(ProgramGauge, ValueWritersKeepTheRangeInOrder) {
    // A position below MinValue is raised to it.
    gauge.setPosition(-5);
    EXPECT_EQ(gauge.Position(), 0);
    // MinValue is held at MaxValue 100, and the position follows it up.
    gauge.setMinValue(150);
    EXPECT_EQ(gauge.MinValue(), 100);
    EXPECT_EQ(gauge.Position(), 100);
    gauge.setMinValue(0);
    // MaxValue is held at MinValue 0. With that empty range only the background is drawn.
    gauge.setMaxValue(-20);
    EXPECT_EQ(gauge.MaxValue(), 0);
    gauge.setPosition(50);
    EXPECT_EQ(middle(), "G" + run('S', 98) + "W") << "only the background";
}

TEST_F(ProgramGauge, ZoneLimitAtMinimumDrawsNeitherScaleNorBar) {
    gauge.setZone1Limit(0);
    // With the first zone ending at MinValue, neither scale nor bar is drawn.
    gauge.setPosition(50);
    EXPECT_EQ(middle(), "G" + run('S', 98) + "W");
}

TEST_F(ProgramGauge, PositionPastTheEndDrawsIntoTheBorder) {
    // 200 maps to column 191. The bar runs to the image edge over the spacing and right border: 1
    // + 2 + 56 + 19 + 22 = 100.
    gauge.setPosition(200);
    EXPECT_EQ(middle(), "G" + run('S', 2) + run('L', 56) + run('Y', 19) + run('R', 22));
}

TEST_F(ProgramGauge, BorderSpacingIsHeldByTheHeight) {
    // A height of 17 caps the spacing at 7, and a height of 1 leaves none.
    gauge.setBorderSpacing(10);
    EXPECT_EQ(gauge.BorderSpacing(), 7);
    gauge.resize(100, 1);
    gauge.setBorderSpacing(3);
    EXPECT_EQ(gauge.BorderSpacing(), 0);
}

TEST_F(ProgramGauge, VerticalBarsGrowFromTheBottom) {
    // The gauge is now 17 wide and 100 high. Column 8 is read from the top down, so the zones
    // appear in reverse.
    gauge.resize(17, 100);
    gauge.setOrientation(otVertical);
    gauge.setPosition(50);
    std::string column;
    for (int y = 0; y < 100; ++y)
        column += rowText(gauge.image(), y)[8];
    EXPECT_EQ(column, "G" + run('S', 2) + run('r', 19) + run('y', 19) + run('l', 9) + run('L', 47) +
                          run('S', 2) + "W");
}

TEST_F(ProgramGauge, SingleColourStyles) {
    // MonoColorVar paints the whole bar in the colour of the zone holding the position, and the
    // rest stays silver.
    gauge.setColorStyle(csMonoColorVar);
    gauge.setPosition(70);
    EXPECT_EQ(middle().substr(3, 95), run('Y', 65) + run('S', 30)) << "the zone's colour";
    // MonoColorFix uses the first zone's lime even though 70 lies in the yellow zone.
    gauge.setColorStyle(csMonoColorFix);
    EXPECT_EQ(middle().substr(3, 95), run('L', 65) + run('S', 30));
    // Point style draws only a short mark near the position, four columns here, on silver.
    gauge.setGaugeStyle(gsPoint);
    gauge.setPointLength(5);
    EXPECT_EQ(middle().substr(3, 95), run('S', 63) + run('L', 4) + run('S', 28));
    gauge.setColorStyle(csMultiColor);
    // With UnusedColorFix the unreached part takes UnusedColor instead of the dimmed zone colours.
    gauge.setUnusedColorFix(true);
    gauge.setUnusedColor(clWhite);
    EXPECT_EQ(middle().substr(3, 95), run('L', 56) + run('Y', 9) + run('W', 29) + "S");
}

TEST_F(ProgramGauge, BorderStyles) {
    // Raised swaps the edge colours: a white top and a grey right column.
    gauge.setBorderStyle(bsRaised);
    EXPECT_EQ(rowText(gauge.image(), 0), run('W', 99) + "G");
    gauge.setBorderStyle(bsNone);
    EXPECT_EQ(rowText(gauge.image(), 0), run('S', 100));
    gauge.setBorderStyle(bsSingle);
    EXPECT_EQ(rowText(gauge.image(), 0), run('.', 100)) << "the pen's black outline";
    EXPECT_EQ(pixelAt(gauge.image(), 0, 0), clBlack);
}

TEST_F(ProgramGauge, PenAndBrushChangesRepaintLater) {
    gauge.setPosition(10);
    const int before = gauge.renderCount();
    // The pen width is held at 1 whatever is written.
    gauge.setBGPen({clRed, 4, psSolid, pmCopy});
    EXPECT_EQ(gauge.BGPen().Width, 1);
    gauge.setBGBrush({clWhite, bsSolid});
    // These writes do not render; grabbing the widget renders once.
    gauge.setTransparent(true);
    EXPECT_TRUE(gauge.Transparent());
    EXPECT_EQ(gauge.renderCount(), before);
    const QImage shown = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(gauge.renderCount(), before + 1);
    EXPECT_EQ(shown, gauge.image());
    // The white brush now fills the spacing columns 1 and 2.
    EXPECT_EQ(rowText(shown, 8).substr(0, 4), "GWWL");
}

TEST_F(ProgramGauge, EqualValuesRenderNothing) {
    // Each write repeats a value the fixture already holds, so none of them renders.
    EXPECT_FALSE(outdates(gauge, [&] {
        gauge.setPosition(0);
        gauge.setMaxValue(100);
        gauge.setZone1Color(clLime);
        gauge.setBorderSpacing(3);
        gauge.setOrientation(otHorizontal);
    }));
    EXPECT_TRUE(outdates(gauge, [&] { gauge.setPosition(1); }));
}

TEST(Gauge, Defaults) {
    TzqGauge gauge;
    EXPECT_EQ(gauge.width(), 161);
    EXPECT_EQ(gauge.height(), 17);
    EXPECT_EQ(gauge.ColorStyle(), csMultiColor);
    EXPECT_EQ(gauge.BorderStyle(), bsLowered);
    EXPECT_EQ(gauge.BGBrush().Color, clSilver);
    EXPECT_EQ(gauge.BGPen().Color, clBlack);
    EXPECT_EQ(gauge.PointLength(), 4);
    EXPECT_EQ(gauge.Zone2Limit(), 80);
    EXPECT_EQ(gauge.PeakValue(), 0);
}

} // namespace
