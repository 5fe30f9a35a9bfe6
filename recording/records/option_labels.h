#pragma once

#include "state/readings.h"

#include <QStringView>

#include <cstdint>
#include <span>

// One column of the record formats: its label in meter 1's and in meter 2's
// part of the record file's column line, and the reading it holds.
struct Colonne {
    QStringView cpt1;
    QStringView cpt2;
    Lecture MeterReadings::*lecture;
};

// The texts that the record formats give each tariff option code.
struct OptionLabels {
    int32_t code;
    // The index columns, in their order (also the yearly file's indexes).
    std::span<const Colonne> index;
    // Option name in meter 2's part of the identity line.
    QStringView abonnement_cpt2;
    // Beginning of the yearly file's descriptor line; null where the line
    // takes another form or is left out.
    QStringView descripteur_cpt1;
    // Meter 2's label in that line.
    QStringView descripteur_cpt2;
};

// The labels of a code; a code outside the known ones has none (as -1).
const OptionLabels& etiquettes_option(int32_t code);
