/*
 * Builds the record file's text from the current readings and settings: the column line, the
 * identity line, a row's data part, and the file's base name and path. champs_enregistrement is
 * the only place that picks fields, and both ligne_colonnes and ligne_csv walk its result, so a
 * row has as many fields as its column line when both are called with the same readings and
 * settings. compteurs_enregistres decides which meters take part. ligne_identite uses the same
 * choice, so the identity line names the same meters as the columns.
 */
#include "recording/records/record_lines.h"

#include "platform/base/regional.h"
#include "recording/records/csv_text.h"
#include "recording/records/option_labels.h"
#include "state/text_helpers.h"

#include <vector>

namespace {

using M = MeterReadings;

// Each Colonne pairs a meter-1 label, a meter-2 label and a pointer to the MeterReadings member it
// reads. These tables are the parts that depend on the phase setting.
constexpr Colonne kCourantsMono[] = {{u"I", u"I2", &M::iinst},
                                     {u"Pap VA", u"Pap VA cpt2", &M::papp}};
constexpr Colonne kCourantsTri[] = {{u"I ph 1", u"I2 ph 1", &M::iinst1},
                                    {u"I ph 2", u"I2 ph 2", &M::iinst2},
                                    {u"I ph 3", u"I2 ph 3", &M::iinst3},
                                    {u"Pap VA", u"Pap VA cpt2", &M::papp}};
constexpr Colonne kPuissanceJaune[] = {{u"Pap VA", u"Pap VA cpt2", &M::papp}};
constexpr Colonne kPeriode[] = {{u"PTEC", u"PTEC", &M::ptec}};

// Mode 1 gives the three phase currents plus apparent power, and mode 2 gives apparent power
// alone. Every other value, including unexpected ones, falls back to the single-phase current plus
// apparent power.
std::span<const Colonne> colonnes_courants(int32_t mode_mono_tri) {
    switch (mode_mono_tri) {
    case 1:
        return kCourantsTri;
    case 2:
        return kPuissanceJaune;
    default:
        return kCourantsMono;
    }
}

// A field of a row: its label in the column line and its reading.
struct Champ {
    // valeur points into the meter readings taken from the Readings passed to
    // champs_enregistrement, so a Champ is only usable while that object lives.
    QStringView etiquette;
    const Lecture* valeur;
};

// The meters whose parts the rows carry: meter 1, and meter 2 with two meters,
// each once its option has been read since reading started.
std::vector<int> compteurs_enregistres(const Readings& readings, const Settings& settings) {
    std::vector<int> compteurs;
    for (int meter : {1, 2}) {
        // Meter 2 is considered only when mode_interface is 1, and each meter also needs its
        // option read. With two meters set and meter 1 not yet read, the list is just {2}.
        if ((meter == 1 || settings.mode_interface == 1) && readings.option_lue_of(meter))
            compteurs.push_back(meter);
    }
    return compteurs;
}

// The fields of a row after date and time, in order: for each recorded meter
// its indexes under its option code, its currents under its phase type, then
// its period when PTEC is recorded.
std::vector<Champ> champs_enregistrement(const Readings& readings, const Settings& settings) {
    std::vector<Champ> champs;
    for (int meter : compteurs_enregistres(readings, settings)) {
        const MeterReadings& cpt = readings.cpt(meter);
        // Appends one field per column, picking the meter-1 or meter-2 label by the current meter
        // and pointing at that meter's reading.
        const auto ajoute = [&](std::span<const Colonne> colonnes) {
            for (const Colonne& colonne : colonnes)
                champs.push_back(
                    {meter == 1 ? colonne.cpt1 : colonne.cpt2, &(cpt.*colonne.lecture)});
        };
        // The order is indexes, then currents, then PTEC, meter 1 before meter 2. For example,
        // meter 1 single-phase with PTEC on gives its index columns, then I, Pap VA, PTEC.
        ajoute(etiquettes_option(cpt.option_tarifaire).index);
        ajoute(colonnes_courants(settings.mode_mono_tri_of(meter)));
        if (settings.ptec_a_enregistrer == 1)
            ajoute(kPeriode);
    }
    return champs;
}

// Codes from inconnu through tempo give ADCO, subscribed current and the window's option text.
// producteur and jaune give the option text only, and any other code adds nothing.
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

// Starts with a separator so it can follow meter 1's part. Unlike meter 1, producteur falls in the
// first group here, and there the subscription text comes from the option table; only jaune uses
// the window field.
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

// Uses the same index table as champs_enregistrement, so the values line up with the record file's
// index columns. Unlike ligne_csv, no heard check is made here.
QString valeurs_index(const MeterReadings& cpt, int32_t option_tarifaire) {
    QStringList valeurs;
    for (const Colonne& colonne : etiquettes_option(option_tarifaire).index)
        valeurs << cpt.*colonne.lecture;
    return champs_csv(valeurs);
}

QString ligne_csv(const Readings& readings, const Settings& settings) {
    // A reading not heard becomes an empty field rather than its stored text, which keeps the
    // field count fixed.
    QStringList valeurs;
    for (const Champ& champ : champs_enregistrement(readings, settings))
        valeurs << (champ.valeur->entendue() ? champ.valeur->texte() : QString());
    return champs_csv(valeurs);
}

QString ligne_identite(const Readings& readings, const Settings& settings,
                       const QString& optarif_cpt1, const QString& optarif_cpt2) {
    // Parts are joined with no separator, because meter 2's part carries its own leading " - ".
    QString ligne;
    for (int meter : compteurs_enregistres(readings, settings))
        ligne += meter == 1 ? identite_cpt1(readings.cpt(1), optarif_cpt1)
                            : identite_cpt2(readings.cpt(2), optarif_cpt2);
    return ligne;
}

QString ligne_colonnes(const Readings& readings, const Settings& settings) {
    QStringList etiquettes;
    for (const Champ& champ : champs_enregistrement(readings, settings))
        etiquettes << champ.etiquette.toString();
    // debut_ligne_colonnes already ends with a comma; with no recorded meter the line is only that
    // prefix.
    return debut_ligne_colonnes + etiquettes.join(u',');
}

// Any type_nom_fichier other than 1 gives one fixed name. With format_date 1 the name is
// year-month-day joined by dashes; otherwise the regional short date is used with its slashes
// removed, so its digits run together.
QString base_nom_fichier_enr(const Settings& settings, const Clock& clock) {
    if (settings.type_nom_fichier != 1)
        return QStringLiteral("/enregistrements");
    if (settings.format_date == 1) {
        const JourMoisAnnee date = date_du_jour(clock);
        return QStringLiteral("/teleinfo") + date.annee + u'-' + date.mois + u'-' + date.jour;
    }
    return QStringLiteral("/teleinfo") + regional::shortDate(clock.now().date()).remove(u'/');
}

QString chemin_enr(const Settings& settings, const QString& nom) {
    QString dossier = settings.repertoir_enr;
    // Strips every trailing slash, so "dir//" and "dir/" both give "dir" before nom, which brings
    // its own "/".
    while (dossier.endsWith(u'/'))
        dossier.chop(1);
    return dossier + nom;
}
