#pragma once

#include "controls/vcl_canvas.h"

// Outer border of the strip chart and of the lamp.
enum TBorderType { btNone, btRaised, btLowered, btSingle };

// The one-pixel shaded frame of a W x H control: from (0, H-1) up to (0, 0) and
// on to (W-1, 0) in `first`, then on to (W-1, H-1) and back to (0, H-1) in
// `second`. The pen's other settings stay as they are.
void DrawShadedFrame(TCanvas& canvas, int width, int height, TColor first, TColor second);
