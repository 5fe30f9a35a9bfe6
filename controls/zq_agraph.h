#pragma once

#include "controls/agraph_render.h"
#include "controls/agraph_render_cache.h"
#include "controls/buffered_control.h"
#include "controls/sample_store.h"

#include <QImage>
#include <QStringList>

#include <array>

// Strip chart: up to eight traces of samples, stored as text lines of values
// separated by ";", over a scaled graph area with grid, labels, limit lines,
// range markers, a position marker and over- and under-range signs. Each
// property write that changes a value repaints the chart; the samples are
// kept as numbers beside their texts.
class TzqAGraph : public BufferedControl {
    Q_OBJECT
public:
    explicit TzqAGraph(QWidget* parent = nullptr);

    TGridType GridType() const { return f_.GridType; }
    void setGridType(TGridType value);
    TGridSubDivType GridSubDiv() const { return f_.GridSubDiv; }
    void setGridSubDiv(TGridSubDivType value);
    uint16_t GridSubDivLen() const { return f_.GridSubDivLen; }
    void setGridSubDivLen(uint16_t value);
    bool CTL3D() const { return f_.CTL3D; }
    void setCTL3D(bool value);
    bool ShowOver() const { return f_.ShowOver; }
    void setShowOver(bool value);
    TValuePosition ValuePosition() const { return f_.ValuePosition; }
    void setValuePosition(TValuePosition value);
    TColor BGColor() const { return f_.BGColor; }
    void setBGColor(TColor value);
    TBorderType Border() const { return f_.Border; }
    void setBorder(TBorderType value);
    TColor GraphColor() const { return f_.GraphColor; }
    void setGraphColor(TColor value);
    TPenStyle GridStyle() const { return f_.GridStyle; }
    void setGridStyle(TPenStyle value);
    TColor GridColor() const { return f_.GridColor; }
    void setGridColor(TColor value);

    TColor Trace1Color() const { return f_.TraceColor[0]; }
    void setTrace1Color(TColor value) { setTraceColor(0, value); }
    TColor Trace2Color() const { return f_.TraceColor[1]; }
    void setTrace2Color(TColor value) { setTraceColor(1, value); }
    TColor Trace3Color() const { return f_.TraceColor[2]; }
    void setTrace3Color(TColor value) { setTraceColor(2, value); }
    TColor Trace4Color() const { return f_.TraceColor[3]; }
    void setTrace4Color(TColor value) { setTraceColor(3, value); }
    TColor Trace5Color() const { return f_.TraceColor[4]; }
    void setTrace5Color(TColor value) { setTraceColor(4, value); }
    TColor Trace6Color() const { return f_.TraceColor[5]; }
    void setTrace6Color(TColor value) { setTraceColor(5, value); }
    TColor Trace7Color() const { return f_.TraceColor[6]; }
    void setTrace7Color(TColor value) { setTraceColor(6, value); }
    TColor Trace8Color() const { return f_.TraceColor[7]; }
    void setTrace8Color(TColor value) { setTraceColor(7, value); }

    int LeftMargin() const { return f_.LeftMargin; }
    void setLeftMargin(int value);
    int RightMargin() const { return f_.RightMargin; }
    void setRightMargin(int value);
    int TopMargin() const { return f_.TopMargin; }
    void setTopMargin(int value);
    int BottomMargin() const { return f_.BottomMargin; }
    void setBottomMargin(int value);

    bool ShowVertLimit() const { return f_.ShowVertLimit; }
    void setShowVertLimit(bool value);
    TColor VertLimitColor() const { return f_.VertLimitColor; }
    void setVertLimitColor(TColor value);
    // The scale values are held as 32-bit floats.
    double VertMinLimit() const { return f_.VertMinLimit; }
    void setVertMinLimit(double value);
    double VertMaxLimit() const { return f_.VertMaxLimit; }
    void setVertMaxLimit(double value);
    double HorzMinVal() const { return f_.HorzMinVal; }
    void setHorzMinVal(double value);
    double VertMinVal() const { return f_.VertMinVal; }
    void setVertMinVal(double value);
    double HorzMaxVal() const { return f_.HorzMaxVal; }
    void setHorzMaxVal(double value);
    double VertMaxVal() const { return f_.VertMaxVal; }
    void setVertMaxVal(double value);

    QString HorzMinText() const { return f_.HorzMinText; }
    void setHorzMinText(const QString& value);
    QString VertMinText() const { return f_.VertMinText; }
    void setVertMinText(const QString& value);
    QString HorzMaxText() const { return f_.HorzMaxText; }
    void setHorzMaxText(const QString& value);
    QString VertMaxText() const { return f_.VertMaxText; }
    void setVertMaxText(const QString& value);
    QString HorzUnit() const { return f_.HorzUnit; }
    void setHorzUnit(const QString& value);
    QString VertUnit() const { return f_.VertUnit; }
    void setVertUnit(const QString& value);
    int HorzDecNum() const { return f_.HorzDecNum; }
    void setHorzDecNum(int value);
    int VertDecNum() const { return f_.VertDecNum; }
    void setVertDecNum(int value);
    int HorzDiv() const { return f_.HorzDiv; }
    void setHorzDiv(int value);
    int VertDiv() const { return f_.VertDiv; }
    void setVertDiv(int value);
    TScaleText ScaleText() const { return f_.ScaleText; }
    void setScaleText(TScaleText value);
    TTraces Traces() const { return f_.Traces; }
    void setTraces(TTraces value);
    TColor TextColor() const { return f_.TextColor; }
    void setTextColor(TColor value);
    int TextSize() const { return f_.TextSize; }
    void setTextSize(int value);

    bool RangeUse() const { return f_.RangeUse; }
    void setRangeUse(bool value);
    bool RangeMarker() const { return f_.RangeMarker; }
    void setRangeMarker(bool value);
    bool RangeAutoMove() const { return f_.RangeAutoMove; }
    void setRangeAutoMove(bool value);
    int RangeStart() const { return f_.RangeStart; }
    // Kept only when below RangeStop, else 0; forgets the position marker.
    void setRangeStart(int value);
    int RangeStop() const { return f_.RangeStop; }
    // Kept only when above RangeStart, else 100; forgets the position marker.
    void setRangeStop(int value);
    TColor MarkerColor() const { return f_.MarkerColor; }
    void setMarkerColor(TColor value);
    int MaxItems() const { return f_.MaxItems; }
    // Above 0: the oldest samples beyond that number are deleted at once.
    void setMaxItems(int value);

    // The samples, oldest first.
    const QStringList& LstValues() const { return samples_.lines(); }

    // Appends a sample line; returns the number of samples after trimming to
    // MaxItems. Under RangeAutoMove the range follows the newest samples.
    int AddValues(const QString& values, bool refresh);
    void Clear();
    // Deletes the sample at `index`; past the last sample nothing happens and
    // the number of samples is returned. A negative index throws
    // std::out_of_range.
    int DeleteValues(int index, bool refresh);
    // Reads the sample under pixel column x into the eight values (0 where a
    // field is missing); false when no sample lies there. `y` is not used.
    bool GetValues(int x, int y, std::array<double, 8>& values) const;

    // The position marker: a vertical line drawn over the image on the surface.
    void DrawPositionMarker(int x);
    void ClearMarker();

    void LoadDataFromFile(const QString& fileName);
    void SaveDataToFile(const QString& fileName);
    void SaveGraphToFile(bool color, const QString& fileName);
    void CopyGraphToClipboard(bool color);

    int GraphLeft() const;
    int GraphTop() const;
    int GraphRight() const;
    int GraphBottom() const;
    int GraphWidth() const;
    int GraphHeight() const;

    // The surface as shown: the image with the position marker over it.
    QImage surfaceImage();

protected:
    bool draw(QImage& image, bool color) override;
    QRect drawnRect() const override { return drawn_; }
    void boundsChanged() override;
    void paintOver(QPainter& painter) override;

private:
    void setTraceColor(int index, TColor value);
    void trimToMaxItems();
    // The image's column under the position marker, with the marker drawn.
    QImage markerColumn();

    AGraphFields f_;
    SampleStore samples_;
    AGraphPainter painter_;
    QRect drawn_;
    int MarkerOldPos = -1;
};
