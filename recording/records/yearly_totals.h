#pragma once

#include "state/readings.h"
#include "state/settings_state.h"
#include "state/text_helpers.h"

#include <QString>

#include <optional>

// The yearly totals file: one descriptor line when it is created, then one
// row of index readings a day. Nothing is written for either line while
// meter 1's option code is -1.

// The record folder's file of the year of `date`.
QString chemin_totaux_annuels(const Settings& settings, const JourMoisAnnee& date);

std::optional<QString> ligne_descripteur(const Readings& readings, const Settings& settings);
// Month, day, meter 1's indexes, then with two meters meter 2's indexes (none,
// and no separator, while meter 2's option code is -1).
std::optional<QString> ligne_totaux(const Readings& readings, const Settings& settings,
                                    const JourMoisAnnee& date);

// Appends the day's row, creating the file with its descriptor line. Raises
// FileError.
void ecrit_totaux_du_jour(const Readings& readings, const Settings& settings,
                          const JourMoisAnnee& date);
