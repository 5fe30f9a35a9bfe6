#pragma once

class QFont;

// The programs' font: `pixels` high, bold when asked, in the narrowest of
// the faces the design's captions were measured in.
QFont pixelFont(int pixels, bool bold);
