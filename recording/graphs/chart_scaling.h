#pragma once

#include "recording/graphs/meter_chart.h"
#include "state/readings.h"
#include "state/settings_state.h"

// Full scale of the selected meter's chart (cpt_actif 1 or 2), when the scale
// follows the running maximum or the charts show apparent power: the chart's
// scale and limit take the meter's running maximum, its track bar's Max grows
// to it and its Position takes it. Other cases change nothing.
void echelle_graphe(const Settings& settings, const Readings& readings, const MeterChart& cpt1,
                    const MeterChart& cpt2);

// One apparent-power sample of meter `meter` on its chart: unit "VA", the
// running maximum raised (then echelle_graphe) when the power exceeds it, and
// the power text added as the first trace value. Throws ConversionError when
// the power text is not an integer; the unit is then already "VA" and
// nothing else changed.
void graphe_pa(int meter, const Settings& settings, Readings& readings, const MeterChart& cpt1,
               const MeterChart& cpt2);
