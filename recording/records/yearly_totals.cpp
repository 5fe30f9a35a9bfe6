#include "recording/records/yearly_totals.h"

#include "recording/records/csv_text.h"
#include "recording/records/durable_file.h"
#include "recording/records/option_labels.h"
#include "recording/records/record_lines.h"

namespace {

bool deux_compteurs(const Settings& settings) {
    return settings.mode_interface == 1;
}

} // namespace

QString chemin_totaux_annuels(const Settings& settings, const JourMoisAnnee& date) {
    return settings.repertoir_enr + u'/' + date.annee + QStringLiteral("teleinfo.csv");
}

std::optional<QString> ligne_descripteur(const Readings& readings, const Settings& settings) {
    const QString etat_cpt2 =
        deux_compteurs(settings) ? QStringLiteral("CPT2 actif") : QStringLiteral("pas de CPT2");
    const QString etiquette =
        deux_compteurs(settings)
            ? etiquettes_option(readings.cpt(2).option_tarifaire).descripteur_cpt2.toString()
            : QString();
    const MeterReadings& cpt1 = readings.cpt(1);
    if (cpt1.option_tarifaire == option_code::jaune)
        return QStringLiteral("JAUNE,") + etat_cpt2 + etiquette;
    const QStringView debut = etiquettes_option(cpt1.option_tarifaire).descripteur_cpt1;
    if (debut.isNull())
        return std::nullopt;
    const QString phases = settings.mode_mono_tri == 1 ? QStringLiteral("3") : QStringLiteral("1");
    return debut.toString() + phases + u',' + champ_csv(cpt1.isousc) + u',' + etat_cpt2 + etiquette;
}

std::optional<QString> ligne_totaux(const Readings& readings, const Settings& settings,
                                    const JourMoisAnnee& date) {
    const MeterReadings& cpt1 = readings.cpt(1);
    if (cpt1.option_tarifaire == option_code::inconnu)
        return std::nullopt;
    QString ligne =
        date.mois + u',' + date.jour + u',' + valeurs_index(cpt1, cpt1.option_tarifaire);
    const MeterReadings& cpt2 = readings.cpt(2);
    if (deux_compteurs(settings) && cpt2.option_tarifaire != option_code::inconnu)
        ligne += u',' + valeurs_index(cpt2, cpt2.option_tarifaire);
    return ligne;
}

void ecrit_totaux_du_jour(const Readings& readings, const Settings& settings,
                          const JourMoisAnnee& date) {
    const QString chemin = chemin_totaux_annuels(settings, date);
    if (!durable::exists(chemin)) {
        const std::optional<QString> descripteur = ligne_descripteur(readings, settings);
        durable::create(chemin, descripteur ? lignes_csv({*descripteur}) : QByteArray());
    }
    if (const std::optional<QString> ligne = ligne_totaux(readings, settings, date))
        durable::append(chemin, lignes_csv({*ligne}));
}
