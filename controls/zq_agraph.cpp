/*
 * Holds the chart's settings in f_ and its samples in samples_, and draws them into the base
 * class's buffered image. draw renders colour images through the AGraphPainter cache and
 * monochrome ones directly, and records in drawn_ the area it touched. The position marker is
 * never drawn into that image: paintOver and surfaceImage lay an inverted one-pixel column over it
 * at MarkerOldPos, where -1 means no marker. File and clipboard operations report their failures
 * in a message box.
 */
#include "controls/zq_agraph.h"

#include "platform/base/cp1252.h"
#include "platform/ui/message_box.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <stdexcept>

TzqAGraph::TzqAGraph(QWidget* parent) : BufferedControl(parent) {
    resize(433, 305);
}

void TzqAGraph::setGridType(TGridType value) {
    assign(f_.GridType, value);
}
void TzqAGraph::setGridSubDiv(TGridSubDivType value) {
    assign(f_.GridSubDiv, value);
}
void TzqAGraph::setGridSubDivLen(uint16_t value) {
    assign(f_.GridSubDivLen, value);
}
void TzqAGraph::setCTL3D(bool value) {
    assign(f_.CTL3D, value);
}
void TzqAGraph::setShowOver(bool value) {
    assign(f_.ShowOver, value);
}
void TzqAGraph::setValuePosition(TValuePosition value) {
    assign(f_.ValuePosition, value);
}
void TzqAGraph::setBGColor(TColor value) {
    assign(f_.BGColor, value);
}
void TzqAGraph::setBorder(TBorderType value) {
    assign(f_.Border, value);
}
void TzqAGraph::setGraphColor(TColor value) {
    assign(f_.GraphColor, value);
}
void TzqAGraph::setGridStyle(TPenStyle value) {
    assign(f_.GridStyle, value);
}
void TzqAGraph::setGridColor(TColor value) {
    assign(f_.GridColor, value);
}
// The index is not checked here; the public Trace1Color..Trace8Color setters pass 0 to 7, one for
// each entry of TraceColor.
void TzqAGraph::setTraceColor(int index, TColor value) {
    assign(f_.TraceColor[size_t(index)], value);
}
void TzqAGraph::setLeftMargin(int value) {
    assign(f_.LeftMargin, value);
}
void TzqAGraph::setRightMargin(int value) {
    assign(f_.RightMargin, value);
}
void TzqAGraph::setTopMargin(int value) {
    assign(f_.TopMargin, value);
}
void TzqAGraph::setBottomMargin(int value) {
    assign(f_.BottomMargin, value);
}
void TzqAGraph::setShowVertLimit(bool value) {
    assign(f_.ShowVertLimit, value);
}
void TzqAGraph::setVertLimitColor(TColor value) {
    assign(f_.VertLimitColor, value);
}
// The value is narrowed to float before the comparison in assign, so a double that rounds to the
// stored float causes no repaint.
void TzqAGraph::setVertMinLimit(double value) {
    assign(f_.VertMinLimit, float(value));
}
void TzqAGraph::setVertMaxLimit(double value) {
    assign(f_.VertMaxLimit, float(value));
}
void TzqAGraph::setHorzMinVal(double value) {
    assign(f_.HorzMinVal, float(value));
}
void TzqAGraph::setVertMinVal(double value) {
    assign(f_.VertMinVal, float(value));
}
void TzqAGraph::setHorzMaxVal(double value) {
    assign(f_.HorzMaxVal, float(value));
}
void TzqAGraph::setVertMaxVal(double value) {
    assign(f_.VertMaxVal, float(value));
}
void TzqAGraph::setHorzMinText(const QString& value) {
    assign(f_.HorzMinText, value);
}
void TzqAGraph::setVertMinText(const QString& value) {
    assign(f_.VertMinText, value);
}
void TzqAGraph::setHorzMaxText(const QString& value) {
    assign(f_.HorzMaxText, value);
}
void TzqAGraph::setVertMaxText(const QString& value) {
    assign(f_.VertMaxText, value);
}
void TzqAGraph::setHorzUnit(const QString& value) {
    assign(f_.HorzUnit, value);
}
void TzqAGraph::setVertUnit(const QString& value) {
    assign(f_.VertUnit, value);
}
void TzqAGraph::setHorzDecNum(int value) {
    assign(f_.HorzDecNum, value);
}
void TzqAGraph::setVertDecNum(int value) {
    assign(f_.VertDecNum, value);
}
void TzqAGraph::setHorzDiv(int value) {
    assign(f_.HorzDiv, value);
}
void TzqAGraph::setVertDiv(int value) {
    assign(f_.VertDiv, value);
}
void TzqAGraph::setScaleText(TScaleText value) {
    assign(f_.ScaleText, value);
}
void TzqAGraph::setTraces(TTraces value) {
    assign(f_.Traces, value);
}
void TzqAGraph::setTextColor(TColor value) {
    assign(f_.TextColor, value);
}
void TzqAGraph::setTextSize(int value) {
    assign(f_.TextSize, value);
}
void TzqAGraph::setRangeUse(bool value) {
    assign(f_.RangeUse, value);
}
void TzqAGraph::setRangeMarker(bool value) {
    assign(f_.RangeMarker, value);
}
void TzqAGraph::setRangeAutoMove(bool value) {
    assign(f_.RangeAutoMove, value);
}
void TzqAGraph::setMarkerColor(TColor value) {
    assign(f_.MarkerColor, value);
}

// Example: with RangeStop at 100, a call with 150 stores 0. The marker is dropped because the
// column it marked now shows a different sample.
void TzqAGraph::setRangeStart(int value) {
    if (value == f_.RangeStart)
        return;
    f_.RangeStart = value < f_.RangeStop ? value : 0;
    MarkerOldPos = -1;
    Paint();
}

// Example: with RangeStart at 20, a call with 10 stores 100 rather than 10.
void TzqAGraph::setRangeStop(int value) {
    if (value == f_.RangeStop)
        return;
    f_.RangeStop = value > f_.RangeStart ? value : 100;
    MarkerOldPos = -1;
    Paint();
}

void TzqAGraph::setMaxItems(int value) {
    if (value == f_.MaxItems)
        return;
    f_.MaxItems = value;
    trimToMaxItems();
    Paint();
}

// A MaxItems of 0 or below means no limit. Example: MaxItems 3 with 5 samples removes the 2
// oldest.
void TzqAGraph::trimToMaxItems() {
    if (f_.MaxItems > 0 && f_.MaxItems < samples_.size())
        samples_.removeOldest(samples_.size() - f_.MaxItems);
}

// Example: with a graph width of 400, the 450th sample sets the range to 49..449, keeping the
// newest samples at the right edge. With refresh false, the samples and the range still change,
// but nothing is repainted.
int TzqAGraph::AddValues(const QString& values, bool refresh) {
    samples_.append(values);
    trimToMaxItems();
    const int count = int(samples_.size());
    const int graphWidth = GraphWidth();
    if (f_.RangeAutoMove && f_.ValuePosition == vpPixels && count > graphWidth) {
        f_.RangeStart = count - graphWidth - 1;
        f_.RangeStop = count - 1;
    }
    if (refresh)
        Paint();
    return count;
}

void TzqAGraph::Clear() {
    samples_.clear();
    Paint();
}

// On an empty store, index 0 returns 0 through the first test, while -1 is not above -1 and so
// throws.
int TzqAGraph::DeleteValues(int index, bool refresh) {
    if (index > samples_.size() - 1)
        return int(samples_.size());
    if (index < 0)
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    samples_.removeAt(index);
    if (refresh)
        Paint();
    return int(samples_.size());
}

// The pixel column maps onto a sample counted from RangeStart. Example: LeftMargin 30, RangeStart
// 10 and x 35 read sample 15. The sum is formed in long long so that extreme x values cannot
// overflow int.
bool TzqAGraph::GetValues(int x, int, std::array<double, 8>& values) const {
    values.fill(0);
    const long long index = static_cast<long long>(x) - f_.LeftMargin + f_.RangeStart;
    if (index < 0 || index >= samples_.size())
        return false;
    values = samples_.values(qsizetype(index)).value;
    return true;
}

void TzqAGraph::DrawPositionMarker(int x) {
    if (x > width() - f_.RightMargin || x < f_.LeftMargin)
        return;
    // The surface shows the image with the marker over it at MarkerOldPos, so
    // removing the old line and drawing the new one is moving that position.
    MarkerOldPos = x;
    update();
}

// Skips the repaint when no marker is shown.
void TzqAGraph::ClearMarker() {
    if (MarkerOldPos == -1)
        return;
    MarkerOldPos = -1;
    update();
}

// Decodes the file as CP1252, splits it into lines and replaces all samples. On an open or read
// error the samples are kept, a message is shown, and the chart is repainted.
void TzqAGraph::LoadDataFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        message_box::plain(QStringLiteral("Can't load data from file !"));
        Paint();
        return;
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        message_box::plain(QStringLiteral("Can't load data from file !"));
        Paint();
        return;
    }
    samples_.assign(cp1252::splitLines(cp1252::decode(content)));
    Paint();
}

// An empty store only shows a message, without repainting. QSaveFile writes to a temporary file
// and replaces the target only on commit, so a failed or short write leaves an existing file
// untouched.
void TzqAGraph::SaveDataToFile(const QString& fileName) {
    if (samples_.isEmpty()) {
        message_box::plain(QStringLiteral("No data to save !"));
        return;
    }
    QSaveFile file(fileName);
    const QByteArray content = cp1252::encodeLines(samples_.lines());
    const bool saved =
        file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
    if (!saved)
        message_box::plain(QStringLiteral("Can't save data to file !"));
    Paint();
}

// The last rendering is written as BMP only when render reports success; any failure along the way
// gives the same single message.
void TzqAGraph::SaveGraphToFile(bool color, const QString& fileName) {
    bool saved = render(color);
    if (saved) {
        QSaveFile file(fileName);
        saved = file.open(QIODevice::WriteOnly) &&
                QImageWriter(&file, "bmp").write(lastRendering()) && file.commit();
    }
    if (!saved)
        message_box::plain(QStringLiteral("Can't save graph to file !"));
    Paint();
}

// Copies only when render succeeds and a clipboard exists; a missing clipboard counts as a
// failure.
void TzqAGraph::CopyGraphToClipboard(bool color) {
    bool copied = render(color);
    if (copied) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        copied = clipboard != nullptr;
        if (copied)
            clipboard->setImage(lastRendering());
    }
    if (!copied)
        message_box::plain(QStringLiteral("Can't copy graph to clipboard !"));
    Paint();
}

// The graph area is the widget minus the margins. Example: width 433 with margins 30 and 10 gives
// GraphRight 423 and GraphWidth 393.
int TzqAGraph::GraphLeft() const {
    return f_.LeftMargin;
}
int TzqAGraph::GraphTop() const {
    return f_.TopMargin;
}
int TzqAGraph::GraphRight() const {
    return width() - f_.RightMargin;
}
int TzqAGraph::GraphBottom() const {
    return height() - f_.BottomMargin;
}
int TzqAGraph::GraphWidth() const {
    return width() - f_.LeftMargin - f_.RightMargin;
}
int TzqAGraph::GraphHeight() const {
    return height() - f_.TopMargin - f_.BottomMargin;
}

// Pixel positions no longer match the old image, so both the marker and the painter's cache are
// dropped.
void TzqAGraph::boundsChanged() {
    MarkerOldPos = -1;
    painter_.Invalidate();
}

// The monochrome image is drawn without the cache, so the cache is invalidated and the next colour
// render does not reuse it. A RenderError marks the whole image as drawn and returns false instead
// of passing on the exception.
bool TzqAGraph::draw(QImage& image, bool color) {
    try {
        if (color) {
            drawn_ = painter_.Render(image, f_, samples_);
        } else {
            painter_.Invalidate();
            drawn_ = image.rect();
            DrawGraph(image, f_, samples_, false);
        }
        return true;
    } catch (const RenderError&) {
        drawn_ = image.rect();
        return false;
    }
}

// The line runs from TopMargin down to, but not including, height - BottomMargin. NotXor inverts
// pixels against the marker colour only in this copy, so the buffered image itself stays unmarked.
QImage TzqAGraph::markerColumn() {
    QImage column = image().copy(MarkerOldPos, 0, 1, height());
    TCanvas canvas(column);
    canvas.Pen.Color = f_.MarkerColor;
    canvas.Pen.Mode = pmNotXor;
    canvas.MoveTo(0, f_.TopMargin);
    canvas.LineTo(0, height() - f_.BottomMargin);
    return column;
}

void TzqAGraph::paintOver(QPainter& painter) {
    if (MarkerOldPos != -1)
        painter.drawImage(MarkerOldPos, 0, markerColumn());
}

// Works on a copy so that the buffer keeps no marker; a null image is returned as it is.
QImage TzqAGraph::surfaceImage() {
    QImage surface = image().copy();
    if (!surface.isNull()) {
        QPainter painter(&surface);
        paintOver(painter);
    }
    return surface;
}
