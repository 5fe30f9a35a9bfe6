#include "recording/records/recorder.h"

#include "platform/base/regional.h"
#include "recording/records/production_file.h"
#include "recording/records/record_lines.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr int32_t periode_10_secondes = 7;
constexpr int32_t une_heure_ms = 3600000;

// The wait for a silent meter: three ticks, and at least a minute of them.
constexpr int32_t ticks_minimum_attente = 3;
constexpr int32_t minute_attente_ms = 60000;

int32_t ticks_attente(const Settings& settings) {
    // Below a second the period stands for the full-hour mode.
    const int32_t periode_ms =
        settings.periode_sauv_ms >= 1000 ? settings.periode_sauv_ms : une_heure_ms;
    const int32_t ticks_minute = (minute_attente_ms + periode_ms - 1) / periode_ms;
    return std::max(ticks_minimum_attente, ticks_minute);
}

bool options_lues(const Readings& readings, const Settings& settings) {
    return readings.option_lue_of(1) && (settings.mode_interface != 1 || readings.option_lue_of(2));
}

} // namespace

Recorder::Recorder(const Readings& readings, const Settings& settings, const Clock& clock,
                   RecorderHooks hooks)
    : readings_(readings), settings_(settings), clock_(clock), hooks_(std::move(hooks)),
      fichiers_enr_(debut_ligne_colonnes) {}

void Recorder::debut_lecture() {
    derniere_ligne_donnees.clear();
    ticks_depuis_debut_ = 0;
    fichiers_enr_.oublie();
    fichiers_production_.oublie();
}

void Recorder::Sauv_Timer() {
    const QString heure = regional::longTime(clock_.now().time());
    if (lignes_permises()) {
        enregistre_ligne(heure);
        enregistre_production(readings_, settings_, clock_, heure, fichiers_production_);
    }

    if (sauv_horaire_arme == 0) {
        hooks_.regler_intervalle_sauv(une_heure_ms);
        sauv_horaire_arme = 1;
    }
}

// Counts the tick; rows describe the meters once the options of the meters
// they cover are known, or when a meter keeps them waiting too long.
bool Recorder::lignes_permises() {
    const int32_t attente = ticks_attente(settings_);
    if (ticks_depuis_debut_ < attente)
        ++ticks_depuis_debut_;
    return options_lues(readings_, settings_) || ticks_depuis_debut_ >= attente;
}

void Recorder::enregistre_ligne(const QString& heure) {
    nom_fichier_enr = base_nom_fichier_enr(settings_, clock_);
    const QString colonnes = ligne_colonnes(readings_, settings_);
    QStringList entete;
    if (settings_.entete_csv == 0)
        entete << ligne_version
               << ligne_identite(readings_, settings_, hooks_.texte_optarif(1),
                                 hooks_.texte_optarif(2));
    entete << colonnes;

    const QString donnees = ligne_csv(readings_, settings_);
    fichiers_enr_.ajoute(settings_.repertoir_enr + nom_fichier_enr, colonnes, entete,
                         regional::shortDate(clock_.now().date()) + u',' + heure + u',' + donnees);
    surveille_donnees_figees(donnees);
}

// A row equal to the previous one means the interface stopped delivering;
// a row without readings is not frozen data, only data not received yet.
void Recorder::surveille_donnees_figees(const QString& donnees) {
    if (donnees == derniere_ligne_donnees && !sans_donnees(donnees) &&
        settings_.periode_enr < periode_10_secondes) {
        hooks_.reset_module();
        return;
    }
    derniere_ligne_donnees = donnees;
}
