#include "recording/records/record_lines.h"

#include "platform/base/regional.h"
#include "recording/records/csv_text.h"
#include "recording/records/option_labels.h"
#include "state/text_helpers.h"

#include <algorithm>

namespace {

bool deux_compteurs(const Settings& settings) {
    return settings.mode_interface == 1;
}

QString courants(const MeterReadings& cpt, int32_t mode_mono_tri) {
    switch (mode_mono_tri) {
    case 1:
        return champs_csv({cpt.iinst1, cpt.iinst2, cpt.iinst3, cpt.papp});
    case 2:
        return champ_csv(cpt.papp);
    default:
        return champs_csv({cpt.iinst, cpt.papp});
    }
}

QString periode(const MeterReadings& cpt, const Settings& settings) {
    return settings.ptec_a_enregistrer == 1 ? u',' + champ_csv(cpt.ptec) : QString();
}

QString partie_donnees(const MeterReadings& cpt, int meter, const Settings& settings) {
    return valeurs_index(cpt, cpt.option_tarifaire) + u',' +
           courants(cpt, settings.mode_mono_tri_of(meter)) + periode(cpt, settings);
}

QString etiquettes_courants_cpt1(int32_t mode_mono_tri) {
    switch (mode_mono_tri) {
    case 1:
        return QStringLiteral("I ph 1,I ph 2,I ph 3,Pap VA");
    case 2:
        return QStringLiteral(",Pap VA");
    default:
        return QStringLiteral("I,Pap VA");
    }
}

QString etiquettes_courants_cpt2(int32_t mode_mono_tri) {
    switch (mode_mono_tri) {
    case 1:
        return QStringLiteral("I2 ph 1,I2 ph 2,I2 ph 3,Pap VA cpt2");
    case 2:
        return QStringLiteral("Pap VA cpt2");
    default:
        return QStringLiteral("I2,Pap VA cpt2");
    }
}

QString etiquette_ptec(const Settings& settings) {
    return settings.ptec_a_enregistrer == 1 ? QStringLiteral(",PTEC") : QString();
}

QString identite_cpt1(const MeterReadings& cpt, const QString& optarif) {
    switch (cpt.option_tarifaire) {
    case option_code::inconnu:
    case option_code::hc:
    case option_code::base:
    case option_code::ejp:
    case option_code::tempo:
        return QStringLiteral("ADCO cpt1: ") + cpt.adco +
               QStringLiteral(" - Intensité souscrite: ") + cpt.isousc +
               QStringLiteral(" A - Type d'abonnement: ") + optarif;
    case option_code::producteur:
    case option_code::jaune:
        return QStringLiteral("cpt1 Type d'abonnement: ") + optarif;
    default:
        return QString();
    }
}

QString identite_cpt2(const MeterReadings& cpt, const QString& optarif) {
    switch (cpt.option_tarifaire) {
    case option_code::inconnu:
    case option_code::hc:
    case option_code::base:
    case option_code::ejp:
    case option_code::tempo:
    case option_code::producteur:
        return QStringLiteral(" -  ADCO cpt2: ") + cpt.adco +
               QStringLiteral(" - Type d'abonnement: ") +
               etiquettes_option(cpt.option_tarifaire).abonnement_cpt2.toString();
    case option_code::jaune:
        return QStringLiteral(" - cpt2 Type d'abonnement: ") + optarif;
    default:
        return QString();
    }
}

} // namespace

QString valeurs_index(const MeterReadings& cpt, int32_t option_tarifaire) {
    switch (option_tarifaire) {
    case option_code::hc:
        return champs_csv({cpt.hchp, cpt.hchc});
    case option_code::base:
        return champ_csv(cpt.base);
    case option_code::ejp:
        return champs_csv({cpt.ejphn, cpt.ejphpm});
    case option_code::tempo:
        return champs_csv(
            {cpt.bbrhcjb, cpt.bbrhpjb, cpt.bbrhcjw, cpt.bbrhpjw, cpt.bbrhcjr, cpt.bbrhpjr});
    case option_code::producteur:
        return champ_csv(cpt.eait);
    case option_code::jaune:
        return champs_csv({cpt.hph, cpt.hch, cpt.hpe, cpt.hce});
    default:
        return QString();
    }
}

QString ligne_csv(const Readings& readings, const Settings& settings) {
    const MeterReadings& cpt1 = readings.cpt(1);
    if (cpt1.option_tarifaire == option_code::inconnu)
        return QString();
    QString ligne = partie_donnees(cpt1, 1, settings);
    const MeterReadings& cpt2 = readings.cpt(2);
    if (deux_compteurs(settings) && cpt2.option_tarifaire != option_code::inconnu)
        ligne += u',' + partie_donnees(cpt2, 2, settings);
    return ligne;
}

bool sans_donnees(const QString& partie_donnees) {
    return std::all_of(partie_donnees.cbegin(), partie_donnees.cend(),
                       [](QChar c) { return c == u','; });
}

QString ligne_identite(const Readings& readings, const Settings& settings,
                       const QString& optarif_cpt1, const QString& optarif_cpt2) {
    QString ligne = identite_cpt1(readings.cpt(1), optarif_cpt1);
    if (deux_compteurs(settings))
        ligne += identite_cpt2(readings.cpt(2), optarif_cpt2);
    return ligne;
}

QString ligne_colonnes(const Readings& readings, const Settings& settings) {
    QString ligne = QStringLiteral("date,hh:mm:ss,") +
                    etiquettes_option(readings.cpt(1).option_tarifaire).colonnes_cpt1.toString() +
                    etiquettes_courants_cpt1(settings.mode_mono_tri) + etiquette_ptec(settings);
    if (deux_compteurs(settings))
        ligne +=
            u',' + etiquettes_option(readings.cpt(2).option_tarifaire).colonnes_cpt2.toString() +
            u',' + etiquettes_courants_cpt2(settings.mode_mono_tri_cpt2) + etiquette_ptec(settings);
    return ligne;
}

QString base_nom_fichier_enr(const Settings& settings, const Clock& clock) {
    if (settings.type_nom_fichier != 1)
        return QStringLiteral("/enregistrements");
    if (settings.format_date == 1) {
        const JourMoisAnnee date = date_du_jour(clock);
        return QStringLiteral("/teleinfo") + date.annee + u'-' + date.mois + u'-' + date.jour;
    }
    return QStringLiteral("/teleinfo") + regional::shortDate(clock.now().date()).remove(u'/');
}
