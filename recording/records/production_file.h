#pragma once

#include "recording/records/file_series.h"
#include "state/readings.h"
#include "state/settings_state.h"

#include <QString>

// The production file prod/prod.csv of the record folder, when FICHIER_PROD_CSV
// is 1: meter CPT_PROD's EAIT index when a meter sent one, else meter 2's
// single-rate index as a count of Wh (historic or standard). Only the
// readings of a meter whose option was read since reading started and that
// is heard count. Each kind of row has its header ("horloge ; PROD" or
// "horloge ; base"); a row goes to the newest file of the series prod.csv,
// prod-2.csv... with its kind's header, or to a new one. `horloge` is the
// date and time of the tick, as the row gives them. Raises FileError, or
// ConversionError for a single-rate index that is neither a count nor a kWh
// text (no row is then written).
void enregistre_production(const Readings& readings, const Settings& settings,
                           const QString& horloge, FileSeries& fichiers);
