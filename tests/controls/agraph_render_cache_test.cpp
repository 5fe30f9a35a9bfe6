/*
 * Checks that the incremental chart painter, which returns the rectangle it redrew, leaves the
 * image exactly as a full DrawGraph onto a blank white image would. Chart feeds samples the way
 * the control does: it keeps the newest 350 and slides the range over the newest 337. check
 * renders, requires every pixel outside the returned rectangle to be unchanged and, when asked,
 * compares the pixels and any thrown RenderError with the full rendering. The tests go through
 * growth, range movement, trimming and settings changes, then pin the exact rectangle that one
 * flat sample dirties.
 */
#include "controls/agraph_render_cache.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// The program's chart, three traces, with the range signs on, fed as the
// control feeds it: the range follows the newest samples.
struct Chart {
    AGraphFields f;
    SampleStore samples;
    QImage image{400, 243, QImage::Format_RGB32};
    AGraphPainter painter;

    Chart() {
        f.LeftMargin = 60;
        f.BGColor = clBtnFace;
        f.GridColor = clGray;
        f.TraceColor[0] = clRed;
        f.TraceColor[1] = clBlue;
        f.Traces = {Trace1, Trace2, Trace3};
        f.VertMaxVal = 50;
        f.VertUnit = QStringLiteral("A");
        f.RangeUse = true;
        f.RangeStop = 350;
        image.fill(Qt::white);
    }

    void add(const QString& line) {
        samples.append(line);
        // Past 336 samples the range covers the newest 337: at 340 samples RangeStart is 3 and
        // RangeStop 339. Once the oldest are dropped beyond 350, RangeStart stays at 13.
        if (samples.size() > 350)
            samples.removeOldest(samples.size() - 350);
        const int count = int(samples.size());
        if (count > 336) {
            f.RangeStart = count - 337;
            f.RangeStop = count - 1;
        }
    }

    // Renders with the painter; no pixel changed outside the rectangle it
    // gave. Unless `compare` is false, the same pixels and the same error as
    // a rendering from nothing.
    void check(const std::string& step, bool compare = true) {
        const QImage before = image.copy();
        QRect changed;
        bool painterFailed = false;
        try {
            changed = painter.Render(image, f, samples);
        } catch (const RenderError&) {
            // A painter that throws counts the whole image as changed, so the outside check still
            // holds and the full rendering must throw too.
            painterFailed = true;
            changed = image.rect();
        }
        QImage outside = before;
        // Copies only the changed rectangle of the new image onto the old one; the result equals
        // the new image only if every other pixel is untouched.
        QPainter(&outside).drawImage(changed, image, changed);
        ASSERT_TRUE(outside == image) << step << ": a pixel changed outside the rectangle";
        if (!compare)
            return;
        QImage whole(image.size(), QImage::Format_RGB32);
        whole.fill(Qt::white);
        bool wholeFailed = false;
        try {
            DrawGraph(whole, f, samples, true);
        } catch (const RenderError&) {
            wholeFailed = true;
        }
        EXPECT_EQ(painterFailed, wholeFailed) << step;
        ASSERT_TRUE(image == whole) << step;
    }
};

// Three smooth traces with one decimal, each field ending in a semicolon; they stay within 8 to
// 32, 5 to 23 and 15 to 45, all under the scale of 50.
QString wave(int i) {
    const double t = i / 9.0;
    return QString::number(20 + 12 * std::sin(t), 'f', 1) + ";" +
           QString::number(14 + 9 * std::sin(t * 0.7 + 1), 'f', 1) + ";" +
           QString::number(30 + 15 * std::cos(t * 0.4), 'f', 1) + ";";
}

TEST(AGraphPainter, EveryRenderingEqualsTheWholeRendering) {
    Chart c;
    c.check("empty");
    for (int i = 0; i < 400; ++i) {
        c.add(wave(i));
        // Compared when the range starts to move and when the oldest go.
        const bool compared = i % 16 == 0 || (i >= 334 && i <= 339) || (i >= 348 && i <= 352);
        c.check("sample " + std::to_string(i), compared);
    }
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"flat", [&] { c.add("12;12;12;"); }},
        {"over the scale", [&] { c.add("80;-5;20;"); }},
        {"scale raised", [&] { c.f.VertMaxVal = 90; }},
        {"range markers",
         [&] {
             c.f.RangeMarker = true;
             c.f.MarkerColor = clFuchsia;
         }},
        {"one trace less",
         [&] {
             c.f.Traces = {Trace1, Trace3};
         }},
        {"short line", [&] { c.add("7;"); }},
        {"empty line", [&] { c.add(""); }},
        {"limit lines",
         [&] {
             c.f.ShowVertLimit = true;
             c.f.VertMaxLimit = 60;
         }},
        {"zero divisor in the labels", [&] { c.f.VertDiv = 0; }},
        {"labels back", [&] { c.f.VertDiv = 10; }},
        {"zero scale", [&] { c.f.VertMinVal = 90; }},
        {"scale back", [&] { c.f.VertMinVal = 0; }},
        {"no range", [&] { c.f.RangeUse = false; }},
        {"full width", [&] { c.f.ValuePosition = vpFullWidth; }},
        {"cleared", [&] { c.samples.clear(); }},
        {"one sample", [&] { c.add("30;30;30;"); }},
        {"new size",
         [&] {
             c.image = QImage(300, 200, QImage::Format_RGB32);
             c.image.fill(Qt::white);
         }},
        {"two samples", [&] { c.add("40;10;20;"); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        c.check(name);
        // A second render with nothing changed must agree too, so state cached by the first cannot
        // drift.
        c.check(name + ", again");
    }
}

TEST(AGraphPainter, ANewSampleRedrawsOnlyWhereTheTracesAre) {
    Chart c;
    for (int i = 0; i < 350; ++i)
        c.add("25;25;25;");
    c.painter.Render(c.image, c.f, c.samples);
    c.add("25;25;25;");
    const QRect changed = c.painter.Render(c.image, c.f, c.samples);
    // 25 on a scale of 50 lands on row 113. The rectangle starts at the left margin and spans the
    // 337 columns of the range, one row high, since the three flat traces share that row.
    EXPECT_EQ(changed, QRect(60, 113, 337, 1)) << "three flat traces on one row";
}

} // namespace
