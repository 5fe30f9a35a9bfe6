#pragma once

#include "controls/vcl_color.h"
#include "platform/ui/pixel_font.h"

#include <QString>

class QFont;
class QLabel;
class ReadingField;
class QWidget;
class TzqGauge;
class TzqLed;

// The look shared by the program's windows: bold 13 px labels, read-only
// reading fields (black, yellow 13 px text), lamps and current gauges.

// A bold 13 px label at (x, y), `width` wide. A text that the program puts
// there and that is wider than the label is drawn in a smaller size.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y,
                  int width);
// The font such a label draws its text in.
QFont fittingFont(const QLabel& label);

// A read-only reading field at (x, y), `width` wide: black background, yellow
// 13 px text.
ReadingField* makeField(QWidget* parent, const QString& name, int x, int y, int width);

// A lamp on silver with a raised border, margin 3, unlit grey, lit `lit`.
void applyLampDesign(TzqLed& lamp, TColor lit);
TzqLed* makeLamp(QWidget* parent, const QString& name, int x, int y, int width, int height,
                 TColor lit);

// A 100 x 17 horizontal current gauge: lime, yellow and red zones with limits
// 60 and 80 on 0 to 100, lowered border, silver background.
void applyGaugeDesign(TzqGauge& gauge);
TzqGauge* makeGauge(QWidget* parent, const QString& name, int x, int y);
