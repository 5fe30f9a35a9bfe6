/*
 * Checks TCanvas, which draws into a QImage with a pen, a brush and a font: which pixels a
 * rectangle and a line cover, the dotted pen, the NOT-XOR pen mode, clipping to the image, text
 * cells, and the BGR layout of TColor. pixelAt and countOf read pixels back as TColor, and countOf
 * leaves out its far edges.
 */
#include "controls/vcl_canvas.h"
#include "tests/controls/pixels.h"

#include <gtest/gtest.h>

namespace {

// A black RGB32 image, so any colour a test draws stands out.
QImage blank(int w = 20, int h = 20) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(toRgb32(clBlack));
    return image;
}

TEST(Canvas, RectangleCoversUpToButNotIncludingTheFarCorner) {
    QImage image = blank();
    TCanvas canvas(image);
    canvas.Pen.Color = clRed;
    canvas.Brush.Color = clBlue;
    // Covers columns 2 to 7 and rows 3 to 6, which is 6 × 4 = 24 pixels. The blue inside is 4 × 2
    // = 8, so the red outline is 16.
    canvas.Rectangle(2, 3, 8, 7);
    EXPECT_EQ(pixelAt(image, 2, 3), clRed);
    EXPECT_EQ(pixelAt(image, 7, 6), clRed);
    EXPECT_EQ(pixelAt(image, 8, 6), clBlack);
    EXPECT_EQ(pixelAt(image, 7, 7), clBlack);
    EXPECT_EQ(pixelAt(image, 3, 4), clBlue);
    EXPECT_EQ(countOf(image, 0, 0, 20, 20, clBlue), 4 * 2);
    EXPECT_EQ(countOf(image, 0, 0, 20, 20, clRed), 6 * 4 - 4 * 2);
}

TEST(Canvas, RectangleCornersInAnyOrderCoverTheSamePixels) {
    QImage a = blank();
    QImage b = blank();
    // The corners are put in order first, so swapped y values give the same rectangle.
    TCanvas(a).Rectangle(3, 15, 12, 4);
    TCanvas(b).Rectangle(3, 4, 12, 15);
    EXPECT_EQ(a, b);
}

TEST(Canvas, LineLeavesOutItsEndAndMovesThePosition) {
    QImage image = blank();
    TCanvas canvas(image);
    canvas.Pen.Color = clLime;
    canvas.MoveTo(2, 5);
    canvas.LineTo(9, 5);
    EXPECT_EQ(canvas.PenPos(), QPoint(9, 5));
    // Columns 2 to 8 are set; the end column 9 is not.
    EXPECT_EQ(rowsOf(image, 2, clLime), std::vector<int>{5});
    EXPECT_EQ(rowsOf(image, 8, clLime), std::vector<int>{5});
    EXPECT_TRUE(rowsOf(image, 9, clLime).empty());
    canvas.LineTo(9, 5);
    EXPECT_TRUE(rowsOf(image, 9, clLime).empty()) << "a line to its own start sets nothing";
    // From (9,5) up to (9,1) sets rows 5 down to 2. The end row 1 is left out, and row 5 is now
    // set as the start.
    canvas.LineTo(9, 1);
    EXPECT_EQ(rowsOf(image, 9, clLime), (std::vector<int>{2, 3, 4, 5}));
}

TEST(Canvas, DiagonalLineStepsOnePixelPerColumn) {
    QImage image = blank();
    TCanvas canvas(image);
    canvas.Pen.Color = clWhite;
    canvas.MoveTo(0, 0);
    canvas.LineTo(10, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(pixelAt(image, i, i), clWhite) << i;
    EXPECT_EQ(pixelAt(image, 10, 10), clBlack);
    // Exactly the ten pixels (0,0) to (9,9), one per column, with the end left out.
    EXPECT_EQ(countOf(image, 0, 0, 20, 20, clWhite), 10);
}

TEST(Canvas, DottedPenSetsThreeAndSkipsThree) {
    QImage image = blank(30, 2);
    TCanvas canvas(image);
    canvas.Pen.Color = clGreen;
    canvas.Pen.Style = psDot;
    canvas.MoveTo(0, 0);
    canvas.LineTo(30, 0);
    QString pattern;
    for (int x = 0; x < 12; ++x)
        pattern += pixelAt(image, x, 0) == clGreen ? u'#' : u'.';
    // The pattern starts with a set pixel.
    EXPECT_EQ(pattern, "###...###...");
}

TEST(Canvas, NotXorTwiceRestoresThePixels) {
    QImage image = blank();
    {
        TCanvas paint(image);
        paint.Brush.Color = clSilver;
        paint.Pen.Color = clSilver;
        paint.Rectangle(0, 0, 10, 20);
    }
    const QImage before = image;
    TCanvas canvas(image);
    canvas.Pen.Color = clRed;
    canvas.Pen.Mode = pmNotXor;
    canvas.MoveTo(5, 0);
    canvas.LineTo(5, 20);
    // NOT(red XOR silver) and NOT(red XOR black)
    EXPECT_EQ(pixelAt(image, 5, 3), ~(clRed ^ clSilver) & 0xFFFFFF);
    // Silver 0xC0C0C0 XOR red 0x0000FF is 0xC0C03F. NOT within 24 bits gives 0x3F3FC0.
    EXPECT_EQ(pixelAt(image, 5, 3), TColor(0x3F3FC0));
    EXPECT_EQ(pixelAt(image, 15, 3), clBlack);
    // The same line a second time inverts the same pixels back.
    canvas.MoveTo(5, 0);
    canvas.LineTo(5, 20);
    EXPECT_EQ(image, before);
}

TEST(Canvas, DrawingOutsideTheImageIsLeftOut) {
    QImage image = blank();
    TCanvas canvas(image);
    canvas.Pen.Color = clRed;
    canvas.Brush.Color = clRed;
    // Only rows 0 to 2 of the rectangle fall inside, giving 20 × 3. The line on row 10 adds 20,
    // and the one at column -1 adds none.
    canvas.Rectangle(-5, -5, 1000000, 3);
    canvas.MoveTo(-2000000000, 10);
    canvas.LineTo(2000000000, 10);
    canvas.MoveTo(-1, 0);
    canvas.LineTo(-1, 20);
    EXPECT_EQ(countOf(image, 0, 0, 20, 20, clRed), 20 * 3 + 20);
}

TEST(Canvas, LinesInsideTheImageSetTheSamePixelsAsClippedOnes) {
    // On white, NOT(pen XOR pixel) is the pen: the copy mode, which draws a
    // line with both ends inside on its own, must set the same pixels, all
    // inside the drawn rectangle.
    for (int x1 = 0; x1 < 12; ++x1)
        for (int y1 = 0; y1 < 12; y1 += 3)
            for (int x2 = 0; x2 < 12; x2 += 2)
                for (int y2 = 0; y2 < 12; ++y2) {
                    QImage copied(12, 12, QImage::Format_RGB32);
                    copied.fill(Qt::white);
                    QImage xored = copied;
                    QRect drawn;
                    for (QImage* image : {&copied, &xored}) {
                        TCanvas canvas(*image);
                        canvas.Pen.Color = clRed;
                        canvas.Pen.Mode = image == &copied ? pmCopy : pmNotXor;
                        canvas.MoveTo(x1, y1);
                        canvas.LineTo(x2, y2);
                        // DrawnRect's right and bottom are inclusive, hence the +1 for countOf
                        // below.
                        drawn = canvas.DrawnRect();
                    }
                    // A mismatch reports the line's two ends.
                    ASSERT_EQ(copied, xored) << x1 << "," << y1 << " to " << x2 << "," << y2;
                    const int set = countOf(copied, 0, 0, 12, 12, clRed);
                    EXPECT_EQ(countOf(copied, drawn.left(), drawn.top(), drawn.right() + 1,
                                      drawn.bottom() + 1, clRed),
                              set);
                }
}

TEST(Canvas, TextSitsOnACellOfTheBrushColour) {
    QImage image = blank(80, 30);
    TCanvas canvas(image);
    canvas.Brush.Color = clSilver;
    canvas.Font.Color = clBlue;
    const QString text = "50.0A";
    // Measured before drawing so that the cell's edges can be checked.
    const int w = canvas.TextWidth(text);
    const int h = canvas.TextHeight(text);
    EXPECT_GT(w, 15);
    EXPECT_GE(h, 11);
    canvas.TextOut(4, 2, text);
    // The top-left and bottom-right corners of the w × h cell take the brush colour, and the
    // pixels just outside stay black.
    EXPECT_EQ(pixelAt(image, 4, 2), clSilver);
    EXPECT_EQ(pixelAt(image, 4 + w - 1, 2 + h - 1), clSilver);
    EXPECT_EQ(pixelAt(image, 4 + w, 2), clBlack);
    EXPECT_EQ(pixelAt(image, 3, 2), clBlack);
    EXPECT_LT(countOf(image, 4, 2, 4 + w, 2 + h, clSilver), w * h) << "some text drawn";
}

TEST(Colour, ConversionsKeepTheBgrLayout) {
    EXPECT_EQ(rgb(255, 0, 0), clRed);
    EXPECT_EQ(rgb(0, 0, 255), clBlue);
    EXPECT_EQ(toRgb32(clRed), 0xFFFF0000u);
    EXPECT_EQ(toQColor(clAqua), QColor(0, 255, 255));
    EXPECT_EQ(fromRgb32(toRgb32(rgb(1, 2, 3))), rgb(1, 2, 3));
    // The system colour clBtnFace maps to 240, 240, 240 here.
    EXPECT_EQ(ColorToRGB(clBtnFace), rgb(240, 240, 240));
}

} // namespace
