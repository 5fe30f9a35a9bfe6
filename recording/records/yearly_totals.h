#pragma once

#include "state/readings.h"
#include "state/settings_state.h"
#include "state/text_helpers.h"

#include <QString>

#include <optional>

// The yearly totals file: one descriptor line when it is created, then one
// row of index readings a day. A meter whose option was not read since
// reading started is left out of both as an option code -1 is; nothing is
// written for either line without meter 1's indexes. A row whose descriptor
// is not the file's goes to the newest file of the year with its descriptor
// (YEARteleinfo-2.csv...), or to a new one.

// The record folder's file of the year of `date`.
QString chemin_totaux_annuels(const Settings& settings, const JourMoisAnnee& date);

std::optional<QString> ligne_descripteur(const Readings& readings, const Settings& settings);
// Month, day, meter 1's indexes, then with two meters meter 2's indexes (none,
// and no separator, while meter 2 has none).
std::optional<QString> ligne_totaux(const Readings& readings, const Settings& settings,
                                    const JourMoisAnnee& date);

// Appends the day's row, creating the file with its descriptor line; without
// a row, creates the year's file empty when it does not exist. Raises
// FileError.
void ecrit_totaux_du_jour(const Readings& readings, const Settings& settings,
                          const JourMoisAnnee& date);
