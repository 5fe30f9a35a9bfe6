#pragma once

#include "acquisition/windows/window_style.h"
#include "controls/zq_agraph.h"
#include "controls/zq_gauge.h"
#include "controls/zq_led.h"
#include "recording/graphs/unit_graphiques.h"

// The controls as the program sets them up: the graphs window's charts, the
// main window's current gauges and lamps.
inline void applyProgramChartSettings(TzqAGraph& chart) {
    chart.resize(400, 243);
    applyChartDesign(chart, 350);
}

inline void applyProgramGaugeSettings(TzqGauge& gauge) {
    gauge.resize(100, 17);
    applyGaugeDesign(gauge);
}

inline void applyProgramLampSettings(TzqLed& lamp, int width, int height, TColor lit) {
    lamp.resize(width, height);
    applyLampDesign(lamp, lit);
}
