#pragma once

#include <QStringView>

#include <cstdint>

// The texts that the record formats give each tariff option code.
struct OptionLabels {
    int32_t code;
    // Index column labels of the record file, meter 1 and meter 2.
    QStringView colonnes_cpt1;
    QStringView colonnes_cpt2;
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
