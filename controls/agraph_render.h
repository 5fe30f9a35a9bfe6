#pragma once

#include "controls/border.h"
#include "controls/sample_store.h"
#include "controls/vcl_canvas.h"
#include "controls/vcl_set.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <stdexcept>

enum TGridType { gtNone, gtVertical, gtHorizontal, gtBoth };
enum TGridSubDivType { sdNone, sdVertical, sdHorizontal, sdBoth };
enum TValuePosition { vpPixels, vpFullWidth };
enum TTextType {
    stUseHMinMax,
    stUseVMinMax,
    stLeft,
    stRight,
    stBottom,
    stTop,
    stHorzOnlyExtremity,
    stVertOnlyExtremity
};
enum TTracesType { Trace1, Trace2, Trace3, Trace4, Trace5, Trace6, Trace7, Trace8 };

using TScaleText = TSet<TTextType>;
using TTraces = TSet<TTracesType>;

// The strip chart's settings, with their defaults.
struct AGraphFields {
    TGridType GridType = gtBoth;
    TGridSubDivType GridSubDiv = sdNone;
    uint16_t GridSubDivLen = 3;
    bool CTL3D = true;
    bool ShowOver = true;
    TValuePosition ValuePosition = vpPixels;
    TColor BGColor = clSilver;
    TBorderType Border = btRaised;
    TColor GraphColor = clBlack;
    TPenStyle GridStyle = psDot;
    TColor GridColor = clGreen;
    std::array<TColor, 8> TraceColor{clLime,    clRed,  clAqua,  clYellow,
                                     clFuchsia, clBlue, clGreen, clSilver};
    int LeftMargin = 45;
    int RightMargin = 4;
    int TopMargin = 4;
    int BottomMargin = 20;
    bool ShowVertLimit = false;
    TColor VertLimitColor = clRed;
    float VertMinLimit = 30;
    float VertMaxLimit = 80;
    float HorzMinVal = 0;
    float VertMinVal = 0;
    float HorzMaxVal = 100;
    float VertMaxVal = 100;
    QString HorzMinText = QStringLiteral("HMin");
    QString VertMinText = QStringLiteral("VMin");
    QString HorzMaxText = QStringLiteral("HMax");
    QString VertMaxText = QStringLiteral("VMax");
    QString HorzUnit;
    QString VertUnit;
    int HorzDecNum = 0;
    int VertDecNum = 1;
    int HorzDiv = 10;
    int VertDiv = 10;
    TScaleText ScaleText{stUseVMinMax, stLeft, stBottom};
    TTraces Traces{Trace1, Trace2, Trace3, Trace4};
    TColor TextColor = clBlue;
    int TextSize = 8;
    bool RangeUse = false;
    bool RangeMarker = false;
    bool RangeAutoMove = false;
    int RangeStart = 0;
    int RangeStop = 100;
    TColor MarkerColor = clRed;
    int MaxItems = 0;

    bool operator==(const AGraphFields&) const = default;
};

// Raised when a rendering cannot go on: a zero divisor, a pixel position out of
// the integer range, a sample index outside the samples.
struct RenderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Renders the chart into `image` (its size is the control's), in colour or
// black on white. Throws RenderError; the image then keeps what was drawn.
void DrawGraph(QImage& image, const AGraphFields& fields, const SampleStore& samples, bool color);

// The two parts of DrawGraph, one after the other. The backdrop is what does
// not depend on the samples: background, graph area, grid, scale labels and
// limit lines; it covers the whole image.
void DrawBackdrop(QImage& image, const AGraphFields& fields, bool color);
// Over the backdrop: the traces, the range marker lines and the range signs.
// `drawn` receives a rectangle that holds every pixel set, also when a
// RenderError is thrown.
void DrawSamples(QImage& image, const AGraphFields& fields, const SampleStore& samples, bool color,
                 QRect& drawn);
