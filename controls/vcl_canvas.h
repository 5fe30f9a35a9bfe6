#pragma once

#include "controls/vcl_color.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <initializer_list>
#include <memory>

class QFontMetrics;
class QPainter;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TPenMode { pmCopy, pmNotXor };
enum TBrushStyle { bsSolid, bsClear };

struct TPen {
    TColor Color = clBlack;
    int Width = 1; // drawing is always one pixel wide
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
    bool operator==(const TPen&) const = default;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    bool operator==(const TBrush&) const = default;
};

struct TFont {
    QString Name = QStringLiteral("Arial");
    int Size = 8; // points, at 96 pixels per inch
    TColor Color = clBlack;
};

// Drawing on a QImage (Format_RGB32) with the pixel rules the controls rely on:
// - Rectangle(x1, y1, x2, y2) covers x1..x2-1 and y1..y2-1 (corners in any
//   order), filled with the brush and outlined with the pen;
// - LineTo sets the pixels from the current position up to, not including, the
//   end point, which becomes the current position;
// - a one-pixel pen; pattern styles restart at each line; pmNotXor sets each
//   pixel to NOT(pen XOR pixel);
// - TextOut puts the text's top-left corner at the point, on a cell of the
//   brush colour.
// Pixels outside the image are left out. The canvas keeps the bounding
// rectangle of what it has drawn.
class TCanvas {
public:
    explicit TCanvas(QImage& image);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen Pen;
    TBrush Brush;
    TFont Font;

    void Rectangle(int x1, int y1, int x2, int y2);
    void MoveTo(int x, int y);
    void LineTo(int x, int y) {
        const QPoint from = penPos_;
        penPos_ = {x, y};
        if (Pen.Style == psSolid && Pen.Mode == pmCopy && inside(from) && inside(penPos_))
            solidLineInside(from, penPos_);
        else
            line(from, penPos_);
    }
    QPoint PenPos() const { return penPos_; }
    void Polygon(std::initializer_list<QPoint> points);
    void TextOut(int x, int y, const QString& text);
    int TextWidth(const QString& text);
    int TextHeight(const QString& text);

    // Holds every pixel drawn so far, inside the image; empty when none.
    QRect DrawnRect() const;

private:
    void noteDrawn(int x1, int y1, int x2, int y2);
    bool inside(QPoint p) const {
        return p.x() >= 0 && p.y() >= 0 && p.x() < width_ && p.y() < height_;
    }
    void plot(int x, int y, QRgb pen);
    void solidLineInside(QPoint from, QPoint to);
    void fill(int x1, int y1, int x2, int y2, QRgb colour);
    void line(QPoint from, QPoint to);
    QPainter& painter();
    void applyFont();

    QImage& image_;
    uchar* bits_;
    qsizetype stride_;
    int width_;
    int height_;
    QPoint penPos_;
    int drawnLeft_, drawnTop_, drawnRight_, drawnBottom_;
    std::unique_ptr<QPainter> painter_;
    TFont appliedFont_;
    QFont font_;
    std::unique_ptr<QFontMetrics> metrics_;
    bool fontApplied_ = false;
};
