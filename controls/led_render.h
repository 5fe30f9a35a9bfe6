#pragma once

#include "controls/border.h"

#include <QImage>

// The lamp's settings, with their defaults.
struct LedFields {
    TColor BGColor = clSilver;
    TColor BorderColor = clBlack;
    TColor LedOnColor = clLime;
    TColor LedOffColor = clGreen;
    TBorderType Border = btRaised;
    int BorderMargin = 3;
    bool LedOn = false;
};

// Renders the lamp into `image` (its size is the control's).
void DrawLed(QImage& image, const LedFields& fields);
