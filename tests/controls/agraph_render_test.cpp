/*
 * Checks the chart control's pixels against positions computed by hand: the default grid and
 * frames, the row of each sample and when the range signs appear, how samples spread over the
 * columns, how missing fields and empty lines end traces, limit lines, labels, and renderings that
 * stop early on bad settings or values. ProgramChart applies the program's chart settings with one
 * red trace and no grid. The expected rows fit row = T + trunc((VertMaxVal - value) * GH /
 * VertMaxVal), clamped to T..T+GH-1.
 */
#include "controls/vcl_canvas.h"
#include "controls/zq_agraph.h"
#include "tests/controls/pixels.h"
#include "tests/controls/program_settings.h"

#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int L = 60; // the program's chart: 400 x 243, margins 60, 4, 4, 20
constexpr int T = 4;
// 60 + 336 + 4 gives the width of 400, and 4 + 219 + 20 the height of 243.
constexpr int GW = 336;
constexpr int GH = 219;

// The program's chart with one trace, no grid and the range signs on.
struct ProgramChart : testing::Test {
    TzqAGraph chart;
    ProgramChart() {
        applyProgramChartSettings(chart);
        chart.setGridType(gtNone);
        chart.setShowOver(true);
        chart.setTraces({Trace1});
    }
    void add(const QString& line, int times = 1) {
        for (int i = 0; i < times; ++i)
            chart.AddValues(line, true);
    }
    // Each sign is checked at a single pixel, 8 columns in from the area's right edge: the over
    // sign at row 11 and the under sign at row 15.
    bool overSign() { return pixelAt(chart.image(), L + GW - 8, T + 7) == clRed; }
    bool underSign() { return pixelAt(chart.image(), L + GW - 8, T + 11) == clRed; }
};

TEST(AGraphRender, DefaultGridLinesFallOnTheDivisions) {
    TzqAGraph chart;
    chart.setGridColor(clAqua); // renders with the defaults otherwise
    const QImage& image = chart.image();
    // The default area starts at x 45 and spans 384 columns in ten divisions of 38.4, truncated:
    // 45 + 38.4 = 83.4 gives 83, and 45 + 76.8 = 121.8 gives 121.
    for (int x : {83, 121, 160, 198, 237, 275, 313, 352, 390})
        EXPECT_EQ(pixelAt(image, x, 4), clAqua) << x;
    for (int x : {82, 84, 120, 391})
        EXPECT_EQ(pixelAt(image, x, 4), clBlack) << x;
    // Horizontal lines fall every 28 rows from the top of the area at 4: 4 + 28 = 32.
    for (int y : {32, 60, 88, 116, 144, 172, 200, 228, 256})
        EXPECT_EQ(pixelAt(image, 45, y), clAqua) << y;
    EXPECT_EQ(pixelAt(image, 45, 31), clBlack);
    // Dotted: three on, three off, from the top of the area.
    EXPECT_EQ(pixelAt(image, 83, 6), clAqua);
    EXPECT_EQ(pixelAt(image, 83, 7), clBlack);
}

TEST(AGraphRender, FramesBackgroundAndSunkenArea) {
    TzqAGraph chart;
    chart.setBGColor(clBtnFace);
    const TColor face = rgb(240, 240, 240);
    EXPECT_EQ(pixelAt(chart.image(), 0, 0), clWhite) << "raised: white top and left";
    EXPECT_EQ(pixelAt(chart.image(), 0, 304), clWhite);
    EXPECT_EQ(pixelAt(chart.image(), 432, 0), clGray);
    EXPECT_EQ(pixelAt(chart.image(), 432, 304), clGray) << "grey right and bottom";
    EXPECT_EQ(pixelAt(chart.image(), 5, 150), face);
    EXPECT_EQ(pixelAt(chart.image(), 44, 150), clGray) << "sunken frame left of the area";
    EXPECT_EQ(pixelAt(chart.image(), 100, 3), clGray);
    EXPECT_EQ(pixelAt(chart.image(), 429, 150), clWhite) << "and white right of it";
    EXPECT_EQ(pixelAt(chart.image(), 100, 285), clWhite);
    EXPECT_EQ(pixelAt(chart.image(), 46, 5), clBlack) << "graph area";
    EXPECT_EQ(pixelAt(chart.image(), 428, 284), clBlack);
    chart.setBorder(btLowered);
    EXPECT_EQ(pixelAt(chart.image(), 0, 0), clGray);
    EXPECT_EQ(pixelAt(chart.image(), 432, 304), clWhite);
    chart.setBorder(btSingle);
    EXPECT_EQ(pixelAt(chart.image(), 0, 0), clBlack);
    EXPECT_EQ(pixelAt(chart.image(), 432, 304), clBlack);
    chart.setBorder(btNone);
    EXPECT_EQ(pixelAt(chart.image(), 0, 0), face);
    chart.setCTL3D(false);
    EXPECT_EQ(pixelAt(chart.image(), 44, 150), face);
}

struct RowCase {
    double value;
    int row;
    bool over;
    bool under;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << "sample " << c.value;
}

class SampleRows : public ProgramChart, public testing::WithParamInterface<RowCase> {};

TEST_P(SampleRows, PlaceEachSampleAndRaiseTheRangeSigns) {
    const RowCase& c = GetParam();
    // Two samples are needed, since a single sample draws no trace.
    add(QString::number(c.value) + ";", 2);
    EXPECT_EQ(rowsOf(chart.image(), L, clRed), std::vector<int>{c.row});
    EXPECT_EQ(overSign(), c.over);
    EXPECT_EQ(underSign(), c.under);
}

// 25 gives 4 + trunc(109.5) = 113. 50.1 gives trunc(-0.438) = 0, so row 4 and no sign, while 60
// lies above the area and raises the over sign. 0 gives 223, clamped to 222 with the under sign,
// while 0.1 gives 222 itself and no sign.
INSTANTIATE_TEST_SUITE_P(
    Table, SampleRows,
    testing::Values(RowCase{25, 113, false, false}, RowCase{49.9, 4, false, false},
                    RowCase{50, 4, false, false}, RowCase{0, 222, false, true},
                    RowCase{0.1, 222, false, false}, RowCase{60, 4, true, false},
                    RowCase{50.1, 4, false, false}, RowCase{-7, 222, false, true}));

TEST_F(ProgramChart, SignsStayOffWithShowOverFalse) {
    chart.setShowOver(false);
    add("60;", 2);
    EXPECT_FALSE(overSign());
}

TEST_F(ProgramChart, SamplesTakeOneColumnEachOrSpreadOverTheWidth) {
    struct Case {
        TValuePosition position;
        int second; // column of the second sample
        int end;    // column of the third, the polyline's end
    };
    // 10 gives trunc(40 * 219 / 50) = 175, and 40 gives trunc(10 * 219 / 50) = 43.
    const int row10 = T + 175;
    const int row40 = T + 43;
    // With vpFullWidth, three samples split the 336 columns into two steps of 168.
    for (const Case& c : {Case{vpPixels, L + 1, L + 2}, Case{vpFullWidth, L + 168, L + 336}}) {
        chart.Clear();
        chart.setValuePosition(c.position);
        add("10;");
        add("40;");
        add("10;");
        const QImage& image = chart.image();
        EXPECT_EQ(pixelAt(image, L, row10), clRed) << c.position;
        EXPECT_EQ(pixelAt(image, c.second, row40), clRed) << c.position;
        // The last segment reaches only the column before the third sample.
        EXPECT_FALSE(rowsOf(image, c.end - 1, clRed).empty()) << c.position;
        EXPECT_NE(pixelAt(image, c.end, row10), clRed) << "the last point is an end";
    }
}

TEST_F(ProgramChart, WithoutRangeOnlyTheOldestColumnsAreDrawn) {
    chart.setRangeUse(false);
    chart.setRangeAutoMove(false);
    chart.setMaxItems(0);
    // 335 samples come first; then 25 at index 335 and 40 at index 336, which falls on column L +
    // 336, followed by five zeros past the area.
    for (int i = 0; i < 335; ++i)
        chart.AddValues("25;", false);
    add("25;");
    add("40;");
    add("0;", 5);
    const QImage& image = chart.image();
    EXPECT_FALSE(rowsOf(image, L + 336, clRed).empty()) << "sample 336 is the last drawn";
    EXPECT_LT(rowsOf(image, L + 336, clRed).back(), 113);
    for (int x = L + GW + 1; x < 400; ++x)
        EXPECT_TRUE(rowsOf(image, x, clRed).empty()) << x;
    EXPECT_FALSE(underSign()) << "samples past the area are not examined";
}

TEST_F(ProgramChart, ATraceEndsAtTheFirstLineWithoutItsField) {
    chart.setTraces({Trace1, Trace2, Trace3});
    // Lines with two fields give Trace3 no value, so no lime appears; Trace1 at 10 lands on row
    // 179 and Trace2 at 20 on row 135.
    add("10;20;", 3);
    const QImage& image = chart.image();
    EXPECT_EQ(rowsOf(image, L + 1, clRed), std::vector<int>{T + 175});
    EXPECT_EQ(rowsOf(image, L + 1, clBlue), std::vector<int>{T + 131});
    EXPECT_EQ(countOf(image, L, T, L + GW, T + GH, clLime), 0);
}

TEST_F(ProgramChart, AnEmptyLineStopsTheTracesButNotTheMarkers) {
    chart.setTraces({Trace1, Trace2});
    chart.setRangeMarker(true);
    chart.setMarkerColor(clFuchsia);
    chart.setRangeStop(5);
    chart.setRangeStart(1);
    add("10;20;", 3);
    add("");
    add("10;20;");
    const QImage& image = chart.image();
    EXPECT_EQ(rowsOf(image, L, clRed), std::vector<int>{T + 175}) << "samples 1 and 2";
    // Nothing red after column L: the trace does not resume at sample 4 after the empty line.
    EXPECT_EQ(countOf(image, L + 1, T, L + GW, T + GH, clRed), 0);
    EXPECT_EQ(countOf(image, L, T, L + GW, T + GH, clBlue), 0);
    // Markers sit at L + RangeStart and L + RangeStop and span all 219 rows, the empty line
    // notwithstanding.
    EXPECT_EQ(rowsOf(image, L + 1, clFuchsia).size(), size_t(GH));
    EXPECT_EQ(rowsOf(image, L + 5, clFuchsia).size(), size_t(GH));
}

TEST_F(ProgramChart, ATraceLeftOutStillTakesItsField) {
    chart.setTraces({Trace3});
    add("10;20;30;", 2);
    // Trace3 reads the third field, 30, giving 4 + trunc(20 * 219 / 50) = 4 + 87.
    EXPECT_EQ(rowsOf(chart.image(), L, clLime), std::vector<int>{T + 87});
}

TEST_F(ProgramChart, OneSampleShowsMarkersButNoTrace) {
    chart.setRangeMarker(true);
    chart.setMarkerColor(clFuchsia);
    EXPECT_EQ(countOf(chart.image(), L, T, L + 1, T + GH, clFuchsia), 0) << "no sample, no marker";
    add("25;");
    EXPECT_EQ(countOf(chart.image(), L, T, L + GW, T + GH, clRed), 0);
    EXPECT_EQ(rowsOf(chart.image(), L, clFuchsia).size(), size_t(GH));
}

TEST_F(ProgramChart, LimitLinesInsideTheAreaOnly) {
    chart.setShowVertLimit(true);
    chart.setVertLimitColor(clFuchsia);
    struct Case {
        double limit;
        int row;
    };
    // Limit lines appear only strictly between the top and bottom rows. 49.8 gives 4 +
    // trunc(0.876) = 4, the top edge, and is dropped, while 49.7 gives row 5. 0.2 gives 222, the
    // bottom edge, and is dropped, while 0.3 gives 221.
    for (const Case& c : {Case{49.8, -1}, Case{49.7, 5}, Case{50, -1}, Case{0, -1}, Case{25, 113},
                          Case{0.3, 221}, Case{0.2, -1}}) {
        chart.setVertMinLimit(c.limit);
        chart.setVertMaxLimit(c.limit);
        const auto rows = rowsOf(chart.image(), L, clFuchsia);
        if (c.row < 0)
            EXPECT_TRUE(rows.empty()) << c.limit;
        else
            EXPECT_EQ(rows, std::vector<int>{c.row}) << c.limit;
    }
}

// Number of pixels that are not the background in the left label band.
int inkIn(const QImage& image, int y1, int y2) {
    // The band spans columns 1 to L - 2, so the product is its pixel count and whatever is not
    // background is ink.
    return (y2 - y1) * (L - 2) - countOf(image, 1, y1, L - 1, y2, rgb(240, 240, 240));
}

TEST_F(ProgramChart, VerticalLabelsAtTopBottomAndDivisions) {
    chart.setVertDiv(2);
    EXPECT_GT(inkIn(chart.image(), T, T + 8), 0) << "top label";
    EXPECT_GT(inkIn(chart.image(), T + GH / 2 - 4, T + GH / 2 + 4), 0) << "middle label";
    EXPECT_GT(inkIn(chart.image(), T + GH - 8, T + GH), 0) << "bottom label";
    // stVertOnlyExtremity keeps the top and bottom labels and drops the middle one.
    chart.setScaleText({stUseVMinMax, stLeft, stBottom, stVertOnlyExtremity});
    EXPECT_EQ(inkIn(chart.image(), T + GH / 2 - 4, T + GH / 2 + 4), 0);
    EXPECT_GT(inkIn(chart.image(), T, T + 8), 0);
    chart.setScaleText({stBottom});
    EXPECT_EQ(inkIn(chart.image(), T, T + GH), 0) << "no vertical labels";
}

// The top label of a power scale of five digits lies whole inside the left
// margin: it holds as much ink as the same text drawn where nothing cuts it.
TEST_F(ProgramChart, FiveDigitPowerLabelsFitTheLeftMargin) {
    chart.setVertMaxVal(12000);
    chart.setVertUnit(QStringLiteral("VA"));
    // The reference text is drawn at x 2 on a band twice the margin wide, with the chart's
    // background, font size and colour, so none of it is cut.
    QImage alone(2 * L, 30, QImage::Format_RGB32);
    alone.fill(toRgb32(chart.BGColor()));
    TCanvas canvas(alone);
    canvas.Brush.Color = chart.BGColor();
    canvas.Font.Size = chart.TextSize();
    canvas.Font.Color = chart.TextColor();
    const QString top = QStringLiteral("12000.0VA");
    canvas.TextOut(2, 0, top);
    const int height = canvas.TextHeight(top);
    const int ink =
        alone.width() * 30 - countOf(alone, 0, 0, alone.width(), 30, rgb(240, 240, 240));
    ASSERT_GT(ink, 0);
    EXPECT_EQ(inkIn(chart.image(), T, T + height), ink);
}

TEST(AGraphRender, ZeroDivisorsAndHugeSamplesEndTheRenderingQuietly) {
    TzqAGraph chart;
    chart.setShowVertLimit(true);
    chart.setVertLimitColor(clFuchsia);
    chart.setVertDiv(0);
    // A zero divisor stops the rendering after the grid, so the limit lines that come after it
    // never appear.
    EXPECT_EQ(countOf(chart.image(), 45, 4, 429, 285, clFuchsia), 0) << "ended before limits";
    EXPECT_GT(countOf(chart.image(), 45, 4, 429, 285, clGreen), 0) << "the grid is there";
    chart.setVertDiv(10);
    EXPECT_GT(countOf(chart.image(), 45, 4, 429, 285, clFuchsia), 0);

    chart.setRangeMarker(true);
    chart.setMarkerColor(clWhite);
    // Two samples of 1E30 stop the rendering inside the traces, before the white range marker in
    // the area's left column is drawn.
    chart.AddValues("1E30;", false);
    chart.AddValues("1E30;", true);
    EXPECT_EQ(countOf(chart.image(), 45, 4, 46, 285, clWhite), 0) << "ended in the traces";
    chart.Clear();
    chart.AddValues("5;", false);
    // A zero scale likewise stops before the limit lines, and before the marker once a second
    // sample is added.
    chart.setVertMaxVal(0);
    EXPECT_EQ(countOf(chart.image(), 45, 4, 429, 285, clFuchsia), 0);
    chart.AddValues("5;", true);
    EXPECT_EQ(countOf(chart.image(), 45, 4, 46, 285, clWhite), 0);
}

TEST(AGraphRender, NegativeRangeStartEndsTheRenderingAtTheTraces) {
    TzqAGraph chart;
    chart.setRangeUse(true);
    chart.setRangeMarker(true);
    chart.setMarkerColor(clWhite);
    chart.AddValues("5;", false);
    chart.AddValues("5;", true);
    // The default area is 281 rows high, 4 to 284, all white in the marker column at x 45.
    EXPECT_EQ(countOf(chart.image(), 45, 4, 46, 285, clWhite), 281) << "marker at RangeStart 0";
    chart.setRangeStart(-3);
    EXPECT_EQ(chart.RangeStart(), -3);
    EXPECT_EQ(countOf(chart.image(), 40, 10, 46, 280, clWhite), 0);
}

TEST_F(ProgramChart, BlackOnWhiteKeepsTheLimitAndMarkerColours) {
    chart.setShowVertLimit(true);
    chart.setVertLimitColor(clFuchsia);
    chart.setVertMinLimit(40);
    chart.setRangeMarker(true);
    chart.setMarkerColor(clAqua);
    chart.setRangeStop(300);
    chart.setGridType(gtBoth);
    add("33;", 2);
    add("60;");
    QTemporaryDir dir;
    const QString file = dir.filePath("graph.bmp");
    // The saved file is black on white: a black outline with no shaded frames, and a black grid,
    // trace and over sign. The fuchsia limit line and the aqua markers keep their colours.
    chart.SaveGraphToFile(false, file);
    QImageReader reader(file);
    EXPECT_EQ(reader.format(), "bmp");
    const QImage saved = reader.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(saved.size(), QSize(400, 243));
    EXPECT_EQ(pixelAt(saved, 0, 0), clBlack) << "outline black, no shaded frame";
    EXPECT_EQ(pixelAt(saved, 1, 1), clWhite);
    EXPECT_EQ(pixelAt(saved, L - 1, 100), clWhite) << "no sunken frame";
    EXPECT_EQ(pixelAt(saved, L + GW - 1, 100), clBlack) << "area outline";
    EXPECT_EQ(pixelAt(saved, L, 100), clAqua) << "range marker at RangeStart";
    EXPECT_EQ(pixelAt(saved, 93, 5), clBlack) << "grid";
    // 33 gives 4 + trunc(17 * 219 / 50) = 78, and the limit of 40 gives row 47.
    EXPECT_EQ(pixelAt(saved, L + 1, 78), clBlack) << "trace";
    EXPECT_EQ(pixelAt(saved, L + 12, 47), clFuchsia);
    EXPECT_EQ(pixelAt(saved, L + 300, 150), clAqua);
    EXPECT_EQ(pixelAt(saved, L + GW - 8, T + 7), clBlack) << "over-range sign";
    EXPECT_EQ(pixelAt(saved, L + 50, 150), clWhite);
    EXPECT_EQ(pixelAt(chart.image(), L + 50, 150), clBlack) << "the colour image is back";
    EXPECT_EQ(pixelAt(chart.image(), L + 1, 78), clRed);
}

} // namespace
