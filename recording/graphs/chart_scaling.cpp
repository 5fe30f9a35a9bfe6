/*
 * Rescales a meter's chart to its running maximum and feeds it apparent-power samples. `graphe_pa`
 * raises the stored maximum when a sample exceeds it, and only then calls `echelle_graphe` to
 * apply the new maximum to the chart and the track bar.
 */
#include "recording/graphs/chart_scaling.h"

#include "controls/zq_agraph.h"
#include "platform/base/int_text.h"

#include <QSlider>

void echelle_graphe(const Settings& settings, const Readings& readings, const MeterChart& cpt1,
                    const MeterChart& cpt2) {
    // Proceeds when either setting is 1.
    if (settings.mode_echelle_graphe != 1 && settings.graphe_IouPA != 1)
        return;
    if (readings.cpt_actif != 1 && readings.cpt_actif != 2)
        return;
    const MeterChart& f = readings.cpt_actif == 1 ? cpt1 : cpt2;
    const int32_t maximum = readings.max_graphe_of(readings.cpt_actif);
    f.Graphique->setVertMaxVal(maximum);
    f.Graphique->setVertMaxLimit(maximum);
    // The slider's maximum is raised before `setValue`, because a slider clamps its value to its
    // range: without this, a maximum of 3200 on a 15–50 slider would leave the value at 50.
    if (f.TrackBar_graph->maximum() < maximum)
        f.TrackBar_graph->setMaximum(maximum);
    f.TrackBar_graph->setValue(maximum);
}

void graphe_pa(int meter, const Settings& settings, Readings& readings, const MeterChart& cpt1,
               const MeterChart& cpt2) {
    TzqAGraph* chart = (meter == 1 ? cpt1 : cpt2).Graphique;
    chart->setVertUnit(QStringLiteral("VA"));
    const QString& papp = readings.cpt(meter).papp;
    const int32_t power = toInt32(papp);
    int32_t& maximum = readings.max_graphe_of(meter);
    if (power > maximum) {
        maximum = power;
        echelle_graphe(settings, readings, cpt1, cpt2);
    }
    // The power text, ended by ';', goes in as the first trace value.
    chart->AddValues(papp + QLatin1Char(';'), true);
}
