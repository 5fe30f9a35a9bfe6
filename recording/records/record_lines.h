#pragma once

#include "platform/base/clock.h"
#include "state/readings.h"
#include "state/settings_state.h"

#include <QString>

// The lines of the record file. Columns are chosen by the meters' tariff
// option codes, phase settings and the PTEC and meter-count settings; a meter
// whose option has not been read since reading started has none. The column
// line and the data part come from the same choice, so that a row has the
// fields its column line names. Every reading goes in as the text the decoder
// stored, made a field by champ_csv; a reading not heard (not stored since
// its meter was last marked not heard) is an empty field.

// The index readings of one meter under its option code, comma-separated
// (also the index columns of the yearly totals file); empty for a code
// without indexes.
QString valeurs_index(const MeterReadings& cpt, int32_t option_tarifaire);

// The data part of a row, the part after date and time.
QString ligne_csv(const Readings& readings, const Settings& settings);

inline const QString ligne_version = QStringLiteral("Dorvanel V 1.43J");

// The identity line, with a part for each meter that has columns;
// `optarif_cpt1` and `optarif_cpt2` are the texts of the main window's two
// tariff option fields.
QString ligne_identite(const Readings& readings, const Settings& settings,
                       const QString& optarif_cpt1, const QString& optarif_cpt2);

// "date,hh:mm:ss," followed by the labels of the data part's fields.
QString ligne_colonnes(const Readings& readings, const Settings& settings);

inline const QString debut_ligne_colonnes = QStringLiteral("date,hh:mm:ss,");

// The base name of the record file, with its leading separator, for today.
QString base_nom_fichier_enr(const Settings& settings, const Clock& clock);

// The path of `nom`, which begins with a separator, in the record folder;
// a folder that ends with a separator (the program's folder) does not
// double it.
QString chemin_enr(const Settings& settings, const QString& nom);
