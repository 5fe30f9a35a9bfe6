/*
 * Paints the lamp in three steps. First a background rectangle, outlined in the border colour only
 * for a single border. Then the lamp rectangle, inset by BorderMargin, in its on or off colour.
 * Last, for raised or lowered borders, a bevel over the outermost pixels.
 */
#include "controls/led_render.h"

void DrawLed(QImage& image, const LedFields& fields) {
    TCanvas canvas(image);
    const int w = image.width();
    const int h = image.height();
    const int m = fields.BorderMargin;
    canvas.Pen.Color = fields.Border == btSingle ? fields.BorderColor : fields.BGColor;
    canvas.Brush.Color = fields.BGColor;
    canvas.Rectangle(0, 0, w, h);
    const TColor lamp = fields.LedOn ? fields.LedOnColor : fields.LedOffColor;
    canvas.Pen.Color = lamp;
    canvas.Brush.Color = lamp;
    canvas.Rectangle(m, m, w - m, h - m);
    if (fields.Border == btRaised)
        DrawShadedFrame(canvas, w, h, clWhite, clGray);
    else if (fields.Border == btLowered)
        DrawShadedFrame(canvas, w, h, clGray, clWhite);
}
