#pragma once

#include "controls/zqAGraph.h"
#include "controls/zqGauge.h"
#include "controls/zqLed.h"

// The settings the program gives its controls: the graphs window's charts, the
// main window's current gauges and lamps.
inline void applyProgramChartSettings(TzqAGraph& chart) {
    chart.resize(400, 243);
    chart.setGridType(gtBoth);
    chart.setGridSubDiv(sdNone);
    chart.setGridSubDivLen(3);
    chart.setValuePosition(vpPixels);
    chart.setBGColor(clBtnFace);
    chart.setCTL3D(true);
    chart.setShowOver(false);
    chart.setBorder(btRaised);
    chart.setGraphColor(clBlack);
    chart.setGridStyle(psDot);
    chart.setGridColor(clGray);
    chart.setTrace1Color(clRed);
    chart.setTrace2Color(clBlue);
    chart.setTrace3Color(clLime);
    chart.setTrace4Color(clGray);
    chart.setTrace5Color(clGray);
    chart.setTrace6Color(clGray);
    chart.setTrace7Color(clGray);
    chart.setTrace8Color(clGray);
    chart.setLeftMargin(60);
    chart.setRightMargin(4);
    chart.setTopMargin(4);
    chart.setBottomMargin(20);
    chart.setHorzMaxVal(100);
    chart.setHorzMinText("HMin");
    chart.setHorzMaxText("Temps");
    chart.setHorzDiv(10);
    chart.setHorzDecNum(0);
    chart.setShowVertLimit(false);
    chart.setVertLimitColor(clRed);
    chart.setVertMinLimit(20);
    chart.setVertMaxLimit(50);
    chart.setVertMaxVal(50);
    chart.setVertMinText("VMin");
    chart.setVertMaxText("VMax");
    chart.setVertUnit("A");
    chart.setVertDecNum(1);
    chart.setVertDiv(10);
    chart.setScaleText({stUseVMinMax, stLeft, stBottom});
    chart.setTraces({Trace1, Trace2, Trace3});
    chart.setTextColor(clBlack);
    chart.setTextSize(8);
    chart.setRangeUse(true);
    chart.setRangeAutoMove(true);
    chart.setRangeMarker(false);
    chart.setRangeStart(0);
    chart.setRangeStop(350);
    chart.setMarkerColor(clGray);
    chart.setMaxItems(350);
}

inline void applyProgramGaugeSettings(TzqGauge& gauge) {
    gauge.resize(100, 17);
    gauge.setColorStyle(csMultiColor);
    gauge.setGaugeStyle(gsBar);
    gauge.setBorderStyle(bsLowered);
    gauge.setBorderSpacing(3);
    gauge.setBGBrush({clSilver, bsSolid});
    gauge.setMinValue(0);
    gauge.setMaxValue(100);
    gauge.setZone1Limit(60);
    gauge.setZone2Limit(80);
    gauge.setZone1Color(clLime);
    gauge.setZone2Color(clYellow);
    gauge.setZone3Color(clRed);
}

inline void applyProgramLampSettings(TzqLed& lamp, int width, int height, TColor lit) {
    lamp.resize(width, height);
    lamp.setBGColor(clSilver);
    lamp.setBorder(btRaised);
    lamp.setBorderMargin(3);
    lamp.setLedOffColor(clGray);
    lamp.setLedOnColor(lit);
}
