#pragma once

#include "platform/base/clock.h"
#include "state/readings.h"
#include "state/settings_state.h"

#include <QString>

// The production file prod/prod.csv of the record folder, when FICHIER_PROD_CSV
// is 1: meter CPT_PROD's EAIT index when a meter sent one, else meter 2's
// single-rate index as a count of Wh (historic or standard). `heure` is the
// time of the tick. Raises FileError, or ConversionError for a single-rate
// index that is neither a count nor a kWh text (no row is then written).
// While `creation` is false a file that does not exist yet is left absent
// and gets no row.
void enregistre_production(const Readings& readings, const Settings& settings, const Clock& clock,
                           const QString& heure, bool creation);
