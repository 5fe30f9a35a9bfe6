/*
 * Writes the yearly totals file: a descriptor line with meter 1's option, phase count, subscribed
 * current and meter 2's state, then a daily row of month, day and index values. Both lines follow
 * only options read since reading started (code_lu). ecrit_totaux_du_jour appends through a
 * FileSeries keyed on the descriptor, so a changed descriptor sends rows to another file of the
 * same year.
 */
#include "recording/records/yearly_totals.h"

#include "recording/records/csv_text.h"
#include "recording/records/durable_file.h"
#include "recording/records/file_series.h"
#include "recording/records/option_labels.h"
#include "recording/records/record_lines.h"

namespace {

bool deux_compteurs(const Settings& settings) {
    return settings.mode_interface == 1;
}

// The option code the lines follow: that of a meter whose option was read
// since reading started, else -1.
int32_t code_lu(const Readings& readings, int meter) {
    return readings.option_lue_of(meter) ? readings.cpt(meter).option_tarifaire
                                         : option_code::inconnu;
}

QString base_totaux_annuels(const Settings& settings, const JourMoisAnnee& date) {
    // FileSeries::chemin with number 1 turns this base into the path of the series' first file.
    return chemin_enr(settings, u'/' + date.annee + QStringLiteral("teleinfo"));
}

} // namespace

QString chemin_totaux_annuels(const Settings& settings, const JourMoisAnnee& date) {
    return FileSeries::chemin(base_totaux_annuels(settings, date), 1);
}

std::optional<QString> ligne_descripteur(const Readings& readings, const Settings& settings) {
    const QString etat_cpt2 =
        deux_compteurs(settings) ? QStringLiteral("CPT2 actif") : QStringLiteral("pas de CPT2");
    const QString etiquette =
        deux_compteurs(settings)
            ? etiquettes_option(code_lu(readings, 2)).descripteur_cpt2.toString()
            : QString();
    const int32_t code_cpt1 = code_lu(readings, 1);
    // Jaune is handled before the table lookup, and its descriptor has no phase count or
    // subscribed current.
    if (code_cpt1 == option_code::jaune)
        return QStringLiteral("JAUNE,") + etat_cpt2 + etiquette;
    const QStringView debut = etiquettes_option(code_cpt1).descripteur_cpt1;
    // A null start means the table has no descriptor for that code, so no line can be written.
    if (debut.isNull())
        return std::nullopt;
    // Only mode_mono_tri 1 counts as three phases; every other value writes 1.
    const QString phases = settings.mode_mono_tri == 1 ? QStringLiteral("3") : QStringLiteral("1");
    return debut.toString() + phases + u',' + champ_csv(readings.cpt(1).isousc) + u',' + etat_cpt2 +
           etiquette;
}

std::optional<QString> ligne_totaux(const Readings& readings, const Settings& settings,
                                    const JourMoisAnnee& date) {
    const int32_t code_cpt1 = code_lu(readings, 1);
    // Without meter 1's option there is no row, even when meter 2's option is known.
    if (code_cpt1 == option_code::inconnu)
        return std::nullopt;
    QString ligne = date.mois + u',' + date.jour + u',' + valeurs_index(readings.cpt(1), code_cpt1);
    const int32_t code_cpt2 = code_lu(readings, 2);
    if (deux_compteurs(settings) && code_cpt2 != option_code::inconnu)
        ligne += u',' + valeurs_index(readings.cpt(2), code_cpt2);
    return ligne;
}

void ecrit_totaux_du_jour(const Readings& readings, const Settings& settings,
                          const JourMoisAnnee& date) {
    const std::optional<QString> descripteur = ligne_descripteur(readings, settings);
    const std::optional<QString> ligne = ligne_totaux(readings, settings, date);
    // A missing line leaves an existing file untouched. The empty file is created only when
    // absent, so nothing already written is replaced.
    if (!descripteur || !ligne) {
        const QString chemin = chemin_totaux_annuels(settings, date);
        if (!durable::exists(chemin))
            durable::create(chemin, QByteArray());
        return;
    }
    // The descriptor is both the series key and the only header line, so a new file starts with
    // it.
    FileSeries().ajoute(base_totaux_annuels(settings, date), *descripteur, {*descripteur}, *ligne);
}
