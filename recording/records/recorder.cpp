#include "recording/records/recorder.h"

#include "platform/base/file_error.h"
#include "platform/base/int_text.h"
#include "platform/base/regional.h"
#include "recording/records/production_file.h"
#include "recording/records/record_failure.h"
#include "recording/records/record_lines.h"

#include <QStringList>

#include <optional>

namespace {

constexpr int32_t periode_10_secondes = 7;
constexpr int32_t une_heure_ms = 3600000;

// Nothing more to wait for before the meter's columns are decided.
bool compteur_connu(const Readings& readings, int meter) {
    return readings.option_lue_of(meter) || readings.premier_tour_fini_of(meter);
}

} // namespace

Recorder::Recorder(const Readings& readings, const Settings& settings, const Clock& clock,
                   RecorderHooks hooks)
    : readings_(readings), settings_(settings), clock_(clock), hooks_(std::move(hooks)),
      fichiers_enr_(debut_ligne_colonnes) {}

void Recorder::debut_lecture() {
    derniere_ligne_donnees.clear();
    ligne_precedente_ = false;
    attente_finie_ = false;
    port_attendu_ = true;
    fichiers_enr_.oublie();
    fichiers_production_.oublie();
}

void Recorder::port_ouvert() {
    port_attendu_ = false;
}

bool Recorder::Sauv_Timer() {
    // A start whose port could not be opened has heard no meter: its ticks
    // have nothing to record, and their rows, kept for a reading that may
    // never come, would fill the memory.
    if (!port_attendu_)
        retenus_.append(releve());
    const bool ecrite = colonnes_decidees() && ecrit_releves(true);
    if (sauv_horaire_arme == 0) {
        hooks_.regler_intervalle_sauv(une_heure_ms);
        sauv_horaire_arme = 1;
    }
    return ecrite;
}

bool Recorder::ecrit_lignes_retenues() {
    return !retenus_.isEmpty() && colonnes_decidees() && ecrit_releves(false);
}

bool Recorder::fin_lecture() {
    attente_finie_ = true;
    return ecrit_releves(false);
}

Recorder::Releve Recorder::releve() const {
    const QDateTime maintenant = clock_.now();
    return {maintenant, regional::longTime(maintenant.time()), readings_.meters, readings_.entendu};
}

bool Recorder::colonnes_decidees() {
    if (!attente_finie_)
        attente_finie_ = compteur_connu(readings_, 1) &&
                         (settings_.mode_interface != 1 || compteur_connu(readings_, 2));
    return attente_finie_;
}

// Writes the rows taken, oldest first. A row that cannot be written is lost,
// as at its own tick; the others are still written, and the first failure
// is raised once they are.
bool Recorder::ecrit_releves(bool surveille_dernier) {
    bool ecrite = false;
    std::optional<RecordFailure> echec;
    while (!retenus_.isEmpty()) {
        // Taken out first: a reset of the interface stops reading, which
        // writes what waits, here nothing more.
        const Releve releve = retenus_.takeFirst();
        try {
            ecrit(releve, surveille_dernier && retenus_.isEmpty());
            ecrite = true;
        } catch (const RecordFailure& erreur) {
            if (!echec)
                echec = erreur;
        }
    }
    if (echec)
        throw *echec;
    return ecrite;
}

// The row's readings: those of its tick, under the options as they stand
// now.
Readings Recorder::lectures_de(const Releve& releve) const {
    Readings lectures = readings_;
    for (int meter : {1, 2}) {
        MeterReadings& cpt = lectures.cpt(meter);
        const int32_t option = cpt.option_tarifaire;
        cpt = releve.compteurs[size_t(meter - 1)];
        cpt.option_tarifaire = option;
    }
    lectures.entendu = releve.entendu;
    return lectures;
}

void Recorder::ecrit(const Releve& releve, bool surveille) {
    const Readings lectures = lectures_de(releve);
    try {
        ecrit_ligne(releve, lectures, surveille);
    } catch (const FileError& erreur) {
        throw RecordFailure(QStringLiteral("la ligne de %1 n'a pas été écrite").arg(releve.heure),
                            erreur);
    }
    try {
        enregistre_production(lectures, settings_,
                              regional::shortDate(releve.moment.date()) + u' ' + releve.heure,
                              fichiers_production_);
    } catch (const FileError& erreur) {
        throw RecordFailure(
            QStringLiteral("la ligne de production de %1 n'a pas été écrite").arg(releve.heure),
            erreur);
    } catch (const ConversionError& erreur) {
        throw RecordFailure(
            QStringLiteral("la ligne de production de %1 n'a pas été écrite").arg(releve.heure),
            erreur);
    }
}

// The record row, under the columns and identity line of the meters as they
// stand now.
void Recorder::ecrit_ligne(const Releve& releve, const Readings& lectures, bool surveille) {
    nom_fichier_enr = base_nom_fichier_enr(settings_, ManualClock(releve.moment));
    const QString colonnes = ligne_colonnes(readings_, settings_);
    const QString identite =
        ligne_identite(readings_, settings_, hooks_.texte_optarif(1), hooks_.texte_optarif(2));
    QStringList entete;
    if (settings_.entete_csv == 0)
        entete << ligne_version << identite;
    entete << colonnes;

    const QString donnees = ligne_csv(lectures, settings_);
    fichiers_enr_.ajoute(
        chemin_enr(settings_, nom_fichier_enr), colonnes, entete,
        regional::shortDate(releve.moment.date()) + u',' + releve.heure + u',' + donnees, identite);
    if (surveille)
        surveille_donnees_figees(donnees);
    else
        derniere_ligne_donnees = donnees;
    ligne_precedente_ = true;
}

// A row equal to the previous one, its empty fields included, means the
// interface stopped delivering. The first row since the start of reading
// has no previous one: empty fields there are only data not received yet.
void Recorder::surveille_donnees_figees(const QString& donnees) {
    if (ligne_precedente_ && donnees == derniere_ligne_donnees &&
        settings_.periode_enr < periode_10_secondes) {
        hooks_.reset_module();
        return;
    }
    derniere_ligne_donnees = donnees;
}
