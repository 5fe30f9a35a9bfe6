/*
 * Renders a chart into a QImage through a TCanvas in two passes. DrawBackdrop paints the
 * background, border, graph area, grid, scale texts and limit lines. DrawSamples then draws the
 * traces over them and reports the rectangle the canvas drew into, and DrawGraph runs both passes
 * in order. Each pass builds a GraphRenderer whose plotting area is the image minus the margins in
 * AGraphFields. Zero divisors and pixel positions outside the 64-bit range throw RenderError
 * instead of going through undefined conversions.
 */
#include "controls/agraph_render.h"

#include "controls/sample_text.h"

#include <algorithm>
#include <cmath>

namespace {

// Scale values and rows are divided through here, so a zero division count or an empty vertical
// range (max equal to min) throws instead of giving an infinity or NaN.
double divide(double dividend, double divisor) {
    if (divisor == 0)
        throw RenderError("division by zero");
    return dividend / divisor;
}

// The negated test is also true for NaN, so NaN and values at or beyond ±2^63, whose conversion to
// long long is undefined, throw. Values in range are truncated toward zero.
long long trunc64(double value) {
    constexpr double limit = 9223372036854775807.0;
    if (!(value > -limit && value < limit))
        throw RenderError("pixel position out of range");
    return static_cast<long long>(value);
}

int truncInt(double value) {
    return static_cast<int>(trunc64(value));
}

// W and H are the image size, L, T, R and B the margins, and GW and GH the plotting area. For
// example, a 400×200 image with margins 40, 10, 10 and 20 gives GW 350 and GH 170.
struct Geometry {
    int W, H, L, T, R, B, GW, GH;
};

// Performs one drawing pass, and the canvas accumulates the rectangle it has touched, which
// drawn() returns. With color_ false, most configured colours give way to black on white.
class GraphRenderer {
public:
    GraphRenderer(QImage& image, const AGraphFields& fields, bool color)
        : c_(image), f_(fields),
          color_(color), g_{image.width(),
                            image.height(),
                            fields.LeftMargin,
                            fields.TopMargin,
                            fields.RightMargin,
                            fields.BottomMargin,
                            image.width() - fields.LeftMargin - fields.RightMargin,
                            image.height() - fields.TopMargin - fields.BottomMargin} {}

    void background();
    void graphArea();
    void grid();
    void scaleTexts();
    void limits();
    void traces(const SampleStore& samples);
    QRect drawn() const { return c_.DrawnRect(); }

private:
    // Row of a value on the vertical scale, not yet held inside the area.
    long long rowOf(double value) const;
    void verticalLabels();
    void horizontalLabels();
    void placeVerticalLabel(const QString& text, int y);
    void placeHorizontalLabel(const QString& text, int x);

    TCanvas c_;
    // Held by reference, so the fields must outlive the renderer; each Draw function keeps the
    // renderer local to the call.
    const AGraphFields& f_;
    const bool color_;
    const Geometry g_;
};

// In colour, btSingle gives a black outline, and raised or lowered borders add a shaded frame.
// Without colour, only btNone drops the black outline.
void GraphRenderer::background() {
    if (color_) {
        c_.Pen.Color = f_.Border == btSingle ? clBlack : f_.BGColor;
        c_.Brush.Color = f_.BGColor;
    } else {
        c_.Pen.Color = f_.Border == btNone ? clWhite : clBlack;
        c_.Brush.Color = clWhite;
    }
    c_.Rectangle(0, 0, g_.W, g_.H);
    if (color_ && f_.Border == btRaised)
        DrawShadedFrame(c_, g_.W, g_.H, clWhite, clGray);
    else if (color_ && f_.Border == btLowered)
        DrawShadedFrame(c_, g_.W, g_.H, clGray, clWhite);
}

// The 3D edge lies one pixel outside the area: grey on the left and top, white on the right and
// bottom.
void GraphRenderer::graphArea() {
    c_.Pen.Color = color_ ? f_.GraphColor : clBlack;
    c_.Brush.Color = color_ ? f_.GraphColor : clWhite;
    c_.Rectangle(g_.L, g_.T, g_.W - g_.R, g_.H - g_.B);
    if (!color_ || !f_.CTL3D)
        return;
    c_.Pen.Color = clGray;
    c_.MoveTo(g_.L - 1, g_.T + g_.GH);
    c_.LineTo(g_.L - 1, g_.T - 1);
    c_.LineTo(g_.L + g_.GW, g_.T - 1);
    c_.Pen.Color = clWhite;
    c_.LineTo(g_.L + g_.GW, g_.T + g_.GH);
    c_.LineTo(g_.L - 1, g_.T + g_.GH);
}

// Main lines split GW into HorzDiv parts and GH into VertDiv parts, leaving out the outer edges.
// Sub-division ticks split each part into ten and run GridSubDivLen long from the bottom or left
// edge. For example, with GW 350 and HorzDiv 5, lines fall at L+70, 140, 210 and 280, with a tick
// every 7 px. The products are computed in long long so they cannot overflow int.
void GraphRenderer::grid() {
    c_.Pen.Style = f_.GridStyle;
    c_.Pen.Color = color_ ? f_.GridColor : clBlack;
    if (f_.GridType == gtHorizontal || f_.GridType == gtBoth) {
        for (long long a = 1; a <= f_.HorzDiv - 1LL; ++a) {
            const int x = g_.L + truncInt(double(a * g_.GW) / f_.HorzDiv);
            c_.MoveTo(x, g_.T);
            c_.LineTo(x, g_.H - g_.B);
        }
        if (f_.GridSubDiv == sdHorizontal || f_.GridSubDiv == sdBoth) {
            const long long ticks = f_.HorzDiv * 10LL;
            for (long long b = 1; b <= ticks - 1; ++b) {
                const int x = g_.L + truncInt(double(b * g_.GW) / double(ticks));
                c_.MoveTo(x, g_.H - g_.B - f_.GridSubDivLen);
                c_.LineTo(x, g_.H - g_.B);
            }
        }
    }
    if (f_.GridType == gtVertical || f_.GridType == gtBoth) {
        for (long long a = 1; a <= f_.VertDiv - 1LL; ++a) {
            const int y = g_.T + truncInt(double(a * g_.GH) / f_.VertDiv);
            c_.MoveTo(g_.L, y);
            c_.LineTo(g_.W - g_.R, y);
        }
        if (f_.GridSubDiv == sdVertical || f_.GridSubDiv == sdBoth) {
            const long long ticks = f_.VertDiv * 10LL;
            for (long long b = 1; b <= ticks - 1; ++b) {
                const int y = g_.T + truncInt(double(b * g_.GH) / double(ticks));
                c_.MoveTo(g_.L, y);
                c_.LineTo(g_.L + f_.GridSubDivLen, y);
            }
        }
    }
    // Later steps draw with the solid pen restored here.
    c_.Pen.Style = psSolid;
}

void GraphRenderer::scaleTexts() {
    c_.Brush.Color = color_ ? f_.BGColor : clWhite;
    c_.Font.Color = color_ ? f_.TextColor : clBlack;
    c_.Font.Name = QStringLiteral("Arial");
    c_.Font.Size = f_.TextSize;
    if (f_.ScaleText.contains(stLeft) || f_.ScaleText.contains(stRight))
        verticalLabels();
    if (f_.ScaleText.contains(stBottom) || f_.ScaleText.contains(stTop))
        horizontalLabels();
}

// Without stUseVMinMax, only the two fixed texts are shown. Otherwise there is one label per
// division, from max at the top to min at the bottom: the top label is aligned with the area's
// top, the bottom one is raised by its text height minus 2, and inner labels are centred on their
// grid lines.
void GraphRenderer::verticalLabels() {
    if (!f_.ScaleText.contains(stUseVMinMax)) {
        placeVerticalLabel(f_.VertMaxText, g_.T);
        placeVerticalLabel(f_.VertMinText, g_.T + g_.GH - c_.TextHeight(f_.VertMinText) + 2);
        return;
    }
    const bool onlyExtremity = f_.ScaleText.contains(stVertOnlyExtremity);
    const double maxVal = f_.VertMaxVal;
    const double minVal = f_.VertMinVal;
    for (int i = 0; i <= f_.VertDiv; ++i) {
        if (onlyExtremity && i > 0 && i < f_.VertDiv)
            continue;
        // For example, max 50, min 0 and VertDiv 5 give 50, 40, 30, 20, 10 and 0.
        const double value = maxVal - divide(maxVal - minVal, f_.VertDiv) * i;
        const QString text = FormatScaleValue(f_.VertDecNum, value) + f_.VertUnit;
        const int textHeight = c_.TextHeight(text);
        int y;
        if (i == 0)
            y = g_.T;
        else if (i == f_.VertDiv)
            y = g_.T + g_.GH - textHeight + 2;
        else
            y = g_.T + truncInt(double(i * (long long)g_.GH) / f_.VertDiv) - textHeight / 2;
        placeVerticalLabel(text, y);
        if (i == f_.VertDiv)
            break;
    }
}

// Left labels end 4 px before the area and right labels start 4 px after it; both may be drawn.
void GraphRenderer::placeVerticalLabel(const QString& text, int y) {
    if (f_.ScaleText.contains(stLeft))
        c_.TextOut(g_.L - c_.TextWidth(text) - 4, y, text);
    if (f_.ScaleText.contains(stRight))
        c_.TextOut(g_.L + g_.GW + 4, y, text);
}

// Mirrors verticalLabels, from min at the left to max at the right, with the unit appended only to
// inner labels. The first label starts 2 px left of the area and the last one ends at its right
// edge.
void GraphRenderer::horizontalLabels() {
    if (!f_.ScaleText.contains(stUseHMinMax)) {
        placeHorizontalLabel(f_.HorzMinText, g_.L - 2);
        placeHorizontalLabel(f_.HorzMaxText, g_.L + g_.GW - c_.TextWidth(f_.HorzMaxText));
        return;
    }
    const bool onlyExtremity = f_.ScaleText.contains(stHorzOnlyExtremity);
    const double maxVal = f_.HorzMaxVal;
    const double minVal = f_.HorzMinVal;
    for (int i = 0; i <= f_.HorzDiv; ++i) {
        const bool inner = i > 0 && i < f_.HorzDiv;
        if (onlyExtremity && inner)
            continue;
        const double value = divide(maxVal - minVal, f_.HorzDiv) * i + minVal;
        const QString text =
            FormatScaleValue(f_.HorzDecNum, value) + (inner ? f_.HorzUnit : QString());
        const int textWidth = c_.TextWidth(text);
        int x;
        if (i == 0)
            x = g_.L - 2;
        else if (i == f_.HorzDiv)
            x = g_.L + g_.GW - textWidth;
        else
            x = g_.L + truncInt(double(i * (long long)g_.GW) / f_.HorzDiv) - textWidth / 2;
        placeHorizontalLabel(text, x);
        if (i == f_.HorzDiv)
            break;
    }
}

// Top labels sit 4 px above the area and bottom labels 4 px below it.
void GraphRenderer::placeHorizontalLabel(const QString& text, int x) {
    if (f_.ScaleText.contains(stTop))
        c_.TextOut(x, g_.T - c_.TextHeight(text) - 4, text);
    if (f_.ScaleText.contains(stBottom))
        c_.TextOut(x, g_.T + g_.GH + 4, text);
}

// Maps max to T and min to T+GH linearly. For example, with max 50, min 0 and GH 170, the value 25
// gives T+85 and the value 60 gives T-34, which is above the area.
long long GraphRenderer::rowOf(double value) const {
    const double maxVal = f_.VertMaxVal;
    const double minVal = f_.VertMinVal;
    return g_.T + trunc64(divide((maxVal - value) * g_.GH, maxVal - minVal));
}

// A limit is drawn only strictly inside the area, so one that maps to the top row, the bottom row
// or beyond is skipped.
void GraphRenderer::limits() {
    if (!f_.ShowVertLimit)
        return;
    c_.Pen.Color = f_.VertLimitColor;
    c_.Pen.Style = psDot;
    for (const double limit : {double(f_.VertMinLimit), double(f_.VertMaxLimit)}) {
        const long long y = rowOf(limit);
        if (g_.T < y && y < g_.T + g_.GH - 1) {
            c_.MoveTo(g_.L, int(y));
            c_.LineTo(g_.W - g_.R, int(y));
        }
    }
    c_.Pen.Style = psSolid;
}

// Draws one polyline per field across the sample range, which is RangeStart to RangeStop (clipped
// to the last sample) when RangeUse is set, and all samples otherwise. The first sample line
// lacking field n stops the drawing of that field and of every later field.
void GraphRenderer::traces(const SampleStore& samples) {
    const int count = int(samples.size());
    if (count == 0)
        return;
    const int first = f_.RangeUse ? f_.RangeStart : 0;
    const int last = f_.RangeUse ? std::min(f_.RangeStop, count - 1) : count - 1;
    // A negative start throws before any sample is read, while a start past the end leaves nothing
    // to draw.
    if (last >= first && first < 0)
        throw RenderError("sample index out of bounds");
    bool overRange = false;
    bool underRange = false;
    bool emptyLineMet = false;
    for (int n = 0; n < SampleStore::kFields && !emptyLineMet && last >= first; ++n) {
        const bool drawn = f_.Traces.contains(TTracesType(n));
        c_.Pen.Color = color_ ? f_.TraceColor[size_t(n)] : clBlack;
        for (int idx = first; idx <= last; ++idx) {
            const SampleStore::Values& line = samples.values(idx);
            if (line.count <= n) {
                emptyLineMet = true;
                break;
            }
            // Fields that are not drawn are still scanned, so a short line stops the drawing at
            // the same field either way.
            if (!drawn)
                continue;
            int x;
            // With vpPixels, there is one sample per pixel from the left edge, stopping past GW.
            // Otherwise samples are spread over GW: for example, with first 0, last 349 and GW
            // 350, sample 349 lands at L+350.
            if (f_.ValuePosition == vpPixels) {
                const int d = idx - first;
                if (d > g_.GW)
                    break;
                x = g_.L + d;
            } else {
                x = idx == first ? g_.L
                                 : g_.L + truncInt(double((long long)(idx - first) * g_.GW) /
                                                   double(last - first));
            }
            long long y = rowOf(line.value[size_t(n)]);
            // Values outside the area are clamped to the bottom or top row and flagged for the
            // range markers.
            if (y > g_.T + g_.GH - 1) {
                y = g_.T + g_.GH - 1;
                underRange = true;
            }
            if (y < g_.T) {
                y = g_.T;
                overRange = true;
            }
            // Moving at the first sample keeps each field's line from joining the previous field's
            // end.
            if (idx == first)
                c_.MoveTo(x, int(y));
            c_.LineTo(x, int(y));
        }
    }
    // The marker lines use RangeStart and RangeStop as pixel offsets whatever ValuePosition is,
    // and are drawn even when RangeUse is off.
    if (f_.RangeMarker) {
        c_.Pen.Color = f_.MarkerColor;
        for (const int index : {f_.RangeStart, f_.RangeStop}) {
            c_.MoveTo(g_.L + index, g_.T);
            c_.LineTo(g_.L + index, g_.H - g_.B);
        }
    }
    if (!f_.ShowOver)
        return;
    // An upward triangle near the top-right corner marks values over the range, and a downward one
    // below it marks values under.
    c_.Pen.Color = color_ ? clRed : clBlack;
    c_.Brush.Color = c_.Pen.Color;
    const int right = g_.L + g_.GW;
    if (overRange)
        c_.Polygon({{right - 8, g_.T + 4}, {right - 4, g_.T + 8}, {right - 12, g_.T + 8}});
    if (underRange)
        c_.Polygon({{right - 8, g_.T + 14}, {right - 4, g_.T + 10}, {right - 12, g_.T + 10}});
}

} // namespace

// Each step paints over the previous one, so the order matters.
void DrawBackdrop(QImage& image, const AGraphFields& fields, bool color) {
    GraphRenderer renderer(image, fields, color);
    renderer.background();
    renderer.graphArea();
    renderer.grid();
    renderer.scaleTexts();
    renderer.limits();
}

// drawn is filled before the error is rethrown, so it covers whatever was drawn up to the failure.
void DrawSamples(QImage& image, const AGraphFields& fields, const SampleStore& samples, bool color,
                 QRect& drawn) {
    GraphRenderer renderer(image, fields, color);
    try {
        renderer.traces(samples);
    } catch (const RenderError&) {
        drawn = renderer.drawn();
        throw;
    }
    drawn = renderer.drawn();
}

// The drawn rectangle is computed but discarded here.
void DrawGraph(QImage& image, const AGraphFields& fields, const SampleStore& samples, bool color) {
    DrawBackdrop(image, fields, color);
    QRect drawn;
    DrawSamples(image, fields, samples, color, drawn);
}
