#pragma once

class QSlider;
class TzqAGraph;

// One meter's strip chart on the graphs window and its full-scale track bar.
struct MeterChart {
    TzqAGraph* Graphique = nullptr;    // Graphique1 / Graphique2
    QSlider* TrackBar_graph = nullptr; // TrackBar_graph1 / TrackBar_graph2
};
