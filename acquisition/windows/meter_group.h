#pragma once

#include "acquisition/decoder/meter_fields.h"

class QGroupBox;
class QWidget;

// One meter's group of the main window: every row of readings, from the
// meter-line lamp to the injection index, with its design captions and colours.
struct MeterGroup {
    QGroupBox* GroupBox = nullptr;
    TzqLed* zqLed_ligne = nullptr;           // zqLed_Led_verte / zqLed_Led_jaune
    QLabel* Label_type_abonnement = nullptr; // Label_type_abonnement / Label15
    MeterFields fields;                      // without the graphs window's chart
};

// Builds meter `meter`'s group (1 or 2) in `parent` at x `left`, with its
// components named as that meter's.
MeterGroup buildMeterGroup(QWidget* parent, int meter, int left);
