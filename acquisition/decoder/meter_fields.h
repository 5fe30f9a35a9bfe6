#pragma once

#include "platform/ui/reading_field.h"
#include "recording/graphs/meter_chart.h"

#include <array>

class QLabel;
class TzqGauge;
class TzqLed;

// The components of one meter's group on the main window, and of its chart
// on the graphs window, that the frame decoder writes. Members are named
// after meter 1's components; the comments give meter 2's.
struct MeterFields : MeterChart {
    ReadingField* Edit_ADCO = nullptr;          // Edit_ADCO1 / Edit_ADCO2
    QLabel* Label_ADCO = nullptr;               // Label_ADCO / Label_adco_cpt2
    ReadingField* Edit_injection = nullptr;     // Edit_injection1 / Edit_injection2
    QLabel* Label_injection = nullptr;          // Label_injection1 / Label_injection2
    ReadingField* Edit_ISOUSC = nullptr;        // Edit_ISOUSC / Edit_ISOUSC2
    QLabel* Label_isousc = nullptr;             // Label_isousc / Label_isousc2
    QLabel* Label_cpt_jaune = nullptr;          // Label_cpt1_jaune / Label_cpt2_jaune
    ReadingField* Edit_optarif = nullptr;       // Edit_optarif / Edit_optarif_cpt2
    QLabel* Label_PA = nullptr;                 // Label_PA1 / Label_PA2
    ReadingField* Edit_papp = nullptr;          // Edit_papp1 / Edit_papp2
    std::array<QLabel*, 3> Label_imax{};        // Label_imax1..3 / Label_imax1_cpt2..
    std::array<ReadingField*, 3> Edit_IMAX{};   // Edit_IMAX1..3 / Edit_IMAX1_cpt2..
    std::array<TzqGauge*, 3> zqGauge_I{};       // zqGauge_I1_cpt1.. / zqGauge_I1_cpt2..
    std::array<QLabel*, 3> Label_i_inst{};      // Label_i_inst1.. / Label_i_inst1_cpt2..
    std::array<ReadingField*, 3> Edit_i_inst{}; // Edit_i_inst1.. / Edit_i_inst1_cpt2..
    QLabel* Labelsaison_encours = nullptr;      // Labelsaison_encours / _cpt2
    ReadingField* Edit_saison1 = nullptr;       // Edit_saison1 / Edit_saison1_cpt2
    QLabel* Label_ptec = nullptr;               // Label_ptec / Label14
    ReadingField* Edit_ptec = nullptr;          // Edit_ptec / Edit_ptec_cpt2
    QLabel* Label_sortie_pilote = nullptr;      // Label_sortie_pilote / _cpt2
    TzqLed* zqLed_pilote = nullptr;             // zqLed_pilote / zqLed_pilote_cpt2
    QLabel* Label_couleur_demain = nullptr;     // Label_couleur_demain / _cpt2
    TzqLed* zqLed_preavis = nullptr;            // zqLed2 / zqLed3
    std::array<QLabel*, 6> Label_index{};       // Label_index1..6 / Label_index11..16
    std::array<ReadingField*, 6> Edit_index{};  // Edit_index1..6 / Edit_index11..16
};
