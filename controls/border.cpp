/*
 * Draws the one-pixel bevel frame used for the raised and lowered borders of the chart, gauge and
 * lamp.
 */
#include "controls/border.h"

void DrawShadedFrame(TCanvas& canvas, int width, int height, TColor first, TColor second) {
    canvas.Pen.Color = first;
    canvas.MoveTo(0, height - 1);
    canvas.LineTo(0, 0);
    canvas.LineTo(width - 1, 0);
    canvas.Pen.Color = second;
    canvas.LineTo(width - 1, height - 1);
    canvas.LineTo(0, height - 1);
}
