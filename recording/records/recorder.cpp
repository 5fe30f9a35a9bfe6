#include "recording/records/recorder.h"

#include "platform/base/regional.h"
#include "recording/records/csv_text.h"
#include "recording/records/durable_file.h"
#include "recording/records/production_file.h"
#include "recording/records/record_lines.h"

#include <QStringList>

namespace {

constexpr int32_t periode_10_secondes = 7;
constexpr int32_t une_heure_ms = 3600000;

} // namespace

Recorder::Recorder(const Readings& readings, const Settings& settings, const Clock& clock,
                   RecorderHooks hooks)
    : readings_(readings), settings_(settings), clock_(clock), hooks_(std::move(hooks)) {}

void Recorder::Sauv_Timer() {
    const QString heure = regional::longTime(clock_.now().time());

    nom_fichier_enr = base_nom_fichier_enr(settings_, clock_);
    const QString chemin = settings_.repertoir_enr + nom_fichier_enr + QStringLiteral(".csv");
    if (!durable::hasContent(chemin)) {
        QStringList entete;
        if (settings_.entete_csv == 0)
            entete << ligne_version
                   << ligne_identite(readings_, settings_, hooks_.texte_optarif(1),
                                     hooks_.texte_optarif(2));
        entete << ligne_colonnes(readings_, settings_);
        durable::createOrReplaceEmpty(chemin, lignes_csv(entete));
    }

    const QString donnees = ligne_csv(readings_, settings_);
    durable::append(chemin, lignes_csv({regional::shortDate(clock_.now().date()) + u',' + heure +
                                        u',' + donnees}));
    surveille_donnees_figees(donnees);

    enregistre_production(readings_, settings_, clock_, heure);

    if (sauv_horaire_arme == 0) {
        hooks_.regler_intervalle_sauv(une_heure_ms);
        sauv_horaire_arme = 1;
    }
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
