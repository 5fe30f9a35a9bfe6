// The three controls with the program's settings, side by side. With
// DORVANEL_SHOWCASE set to a file name, the picture is saved there.
#include "tests/controls/pixels.h"
#include "tests/controls/program_settings.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds the chart, three gauges and five lamps in one window with the program's settings, grabs
// the window, and checks a few pixels at known offsets.
TEST(Showcase, ProgramControlsLookTheirPart) {
    QWidget window;
    window.resize(420, 340);
    window.setStyleSheet("background: #f0f0f0");

    auto* chart = new TzqAGraph(&window);
    applyProgramChartSettings(*chart);
    chart->move(5, 5);
    // 360 samples at t = i / 18, each line holding three fields that end in ';', so each trace
    // spans 20 radians of its sine or cosine.
    for (int i = 0; i < 360; ++i) {
        const double t = i / 18.0;
        chart->AddValues(QString::number(20 + 12 * std::sin(t), 'f', 1) + ";" +
                             QString::number(14 + 9 * std::sin(t * 0.7 + 1), 'f', 1) + ";" +
                             QString::number(30 + 15 * std::cos(t * 0.4), 'f', 1) + ";",
                         true);
    }

    const int positions[] = {35, 72, 93};
    for (int i = 0; i < 3; ++i) {
        auto* gauge = new TzqGauge(&window);
        applyProgramGaugeSettings(*gauge);
        gauge->move(5, 260 + i * 22);
        gauge->setPosition(positions[i]);
    }

    struct Lamp {
        int w, h;
        TColor lit;
        bool on;
    };
    const Lamp lamps[] = {{25, 25, clLime, true},
                          {25, 25, clYellow, false},
                          {25, 25, clYellow, true},
                          {33, 20, clRed, true},
                          {33, 20, clRed, false}};
    // Lamps sit in a row starting at x = 130, each placed 12 pixels after the previous lamp's
    // width. The second lamp therefore starts at 130 + 25 + 12 = 167, which is the 130 + 37
    // checked below.
    int x = 130;
    for (const Lamp& l : lamps) {
        auto* lamp = new TzqLed(&window);
        applyProgramLampSettings(*lamp, l.w, l.h, l.lit);
        lamp->setLedOn(l.on);
        lamp->move(x, 265);
        x += l.w + 12;
    }

    // Converted to RGB32 so pixelAt reads colours the same way as in the other control tests.
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString target = qEnvironmentVariable("DORVANEL_SHOWCASE");
    if (!target.isEmpty())
        shot.save(target);

    EXPECT_EQ(pixelAt(shot, 5 + 60, 5 + 4 + 21), clGray) << "grid at the chart's first row";
    EXPECT_GT(countOf(shot, 65, 9, 401, 228, clRed), 300) << "trace 1";
    EXPECT_GT(countOf(shot, 65, 9, 401, 228, clLime), 300) << "trace 3";
    // Gauges are stacked 22 pixels apart from y = 260. The first is at position 35 and must show
    // lime 20 pixels in.
    EXPECT_EQ(pixelAt(shot, 5 + 20, 260 + 8), clLime) << "first gauge";
    EXPECT_EQ(pixelAt(shot, 130 + 12, 265 + 12), clLime) << "first lamp lit";
    EXPECT_EQ(pixelAt(shot, 130 + 37 + 12, 265 + 12), clGray) << "second lamp unlit";
}

} // namespace
