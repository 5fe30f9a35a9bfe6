#pragma once

#include "state/lecture.h"

#include <QString>

#include <array>
#include <cstdint>

// The latest readings of one meter, as the frame decoder stored them. The
// member `x` of meter n is the reading the programs call `x_cptn`
// (adco_cpt1, papp_cpt2, ...). Texts are empty until the first good group.
struct MeterReadings {
    // Identity and option
    QString adco;
    QString isousc;
    QString optarif;
    int32_t option_tarifaire = 0;
    int32_t vtic = 0;
    uint8_t tic_active = 0;

    // Energy indexes
    Lecture hchp, hchc;
    Lecture base;
    Lecture ejphn, ejphpm;
    Lecture bbrhcjb, bbrhpjb, bbrhcjw, bbrhpjw, bbrhcjr, bbrhpjr;
    Lecture eait;
    Lecture hph, hch, hpe, hce; // yellow tariff

    // Instantaneous values
    Lecture ptec;
    Lecture iinst;
    Lecture iinst1, iinst2, iinst3;
    Lecture papp;
    Lecture urms1;

    // Every reading is not heard until it is stored again.
    void non_entendu() {
        for (Lecture* lecture :
             {&hchp,    &hchc,    &base,    &ejphn,  &ejphpm, &bbrhcjb, &bbrhpjb, &bbrhcjw,
              &bbrhpjw, &bbrhcjr, &bbrhpjr, &eait,   &hph,    &hch,     &hpe,     &hce,
              &ptec,    &iinst,   &iinst1,  &iinst2, &iinst3, &papp,    &urms1})
            lecture->non_entendue();
    }
};

// Tariff option codes of option_tarifaire.
namespace option_code {
inline constexpr int32_t hc = 0;
inline constexpr int32_t base = 1;
inline constexpr int32_t ejp = 2;
inline constexpr int32_t tempo = 3;
inline constexpr int32_t producteur = 4;
inline constexpr int32_t jaune = 20;
inline constexpr int32_t inconnu = -1;
} // namespace option_code

// Quantities of valeurs_surveillees; entry = quantity * 2 + meter index.
namespace quantite {
inline constexpr int courant_mono = 0;
inline constexpr int courant_phase1 = 1;
inline constexpr int courant_phase2 = 2;
inline constexpr int courant_phase3 = 3;
inline constexpr int puissance_apparente = 4;
inline constexpr int periode_tarifaire = 5;
inline constexpr int couleur_demain = 6;
inline constexpr int preavis_ejp = 7;
constexpr int entry(int quantity, int meter) {
    return quantity * 2 + (meter - 1);
}
} // namespace quantite

// Both meters' readings and the decoder's shared state.
struct Readings {
    std::array<MeterReadings, 2> meters;
    std::array<int32_t, 4> energ_jaune{};
    std::array<int32_t, 16> valeurs_surveillees{};

    int32_t cpt_actif = 0;
    int32_t trames_depuis_bascule = 0;
    int32_t trames_cpt1 = 0;
    int32_t trames_cpt2 = 0;
    int32_t max_graphe_cpt1 = 0;
    int32_t max_graphe_cpt2 = 0;
    // Whether each meter's option has been read (its identity or yellow-tariff
    // group) since the start of reading; cleared at every start.
    std::array<bool, 2> option_lue{};
    // Whether each meter has been heard: its readings decoded from a frame
    // since it was last marked not heard (at the start of reading, and when
    // the frame watch finds it without frames).
    std::array<bool, 2> entendu{};
    // Whether each meter's first turn since the start of reading is over:
    // the alternation left it or could not select it, the frame watch found
    // it without frames, or the longest first turn has passed. The record
    // rows then wait for nothing more of it.
    std::array<bool, 2> premier_tour_fini{};

    MeterReadings& cpt(int meter) { return meters[meter == 1 ? 0 : 1]; }
    const MeterReadings& cpt(int meter) const { return meters[meter == 1 ? 0 : 1]; }
    bool& option_lue_of(int meter) { return option_lue[meter == 1 ? 0 : 1]; }
    bool option_lue_of(int meter) const { return option_lue[meter == 1 ? 0 : 1]; }
    bool& entendu_of(int meter) { return entendu[meter == 1 ? 0 : 1]; }
    bool entendu_of(int meter) const { return entendu[meter == 1 ? 0 : 1]; }
    // The meter and each of its readings are not heard until decoded again.
    void marque_non_entendu(int meter) {
        entendu_of(meter) = false;
        cpt(meter).non_entendu();
    }
    bool& premier_tour_fini_of(int meter) { return premier_tour_fini[meter == 1 ? 0 : 1]; }
    bool premier_tour_fini_of(int meter) const { return premier_tour_fini[meter == 1 ? 0 : 1]; }
    int32_t& trames_of(int meter) { return meter == 1 ? trames_cpt1 : trames_cpt2; }
    int32_t& max_graphe_of(int meter) { return meter == 1 ? max_graphe_cpt1 : max_graphe_cpt2; }
    int32_t max_graphe_of(int meter) const {
        return meter == 1 ? max_graphe_cpt1 : max_graphe_cpt2;
    }
    int32_t& surveillee(int quantity, int meter) {
        return valeurs_surveillees[quantite::entry(quantity, meter)];
    }
};
