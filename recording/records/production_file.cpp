#include "recording/records/production_file.h"

#include "platform/base/int_text.h"
#include "platform/base/regional.h"
#include "recording/records/csv_text.h"
#include "recording/records/durable_file.h"
#include "recording/records/record_lines.h"

#include <QDir>

#include <optional>

namespace {

constexpr QChar separateur = u';';

enum class Branche { aucune, eait, base };

// Whether the meter's readings count: its option was read since reading
// started and it is heard.
bool lu(const Readings& readings, int meter) {
    return readings.option_lue_of(meter) && readings.entendu_of(meter);
}

// A meter's injected energy, none while its readings do not count.
QString eait_lu(const Readings& readings, int meter) {
    return lu(readings, meter) ? readings.cpt(meter).eait : QString();
}

Branche branche_production(const Readings& readings) {
    if (!eait_lu(readings, 1).isEmpty() || !eait_lu(readings, 2).isEmpty())
        return Branche::eait;
    if (lu(readings, 2) && readings.cpt(2).option_tarifaire == option_code::base)
        return Branche::base;
    return Branche::aucune;
}

QString entete(Branche branche) {
    return branche == Branche::eait ? QStringLiteral("horloge ; PROD")
                                    : QStringLiteral("horloge ; base");
}

// The Wh count that a single-rate index stands for: a historic index is that
// count, a standard one its kWh text, three decimals after the regional
// separator. Raises ConversionError for any other text.
int32_t wh_index_base(const QString& index) {
    const qsizetype position_separateur = index.size() - 4;
    if (position_separateur > 0 && index[position_separateur] == regional::decimalSeparator() &&
        index[position_separateur - 1].isDigit()) {
        if (const std::optional<int32_t> wh =
                parseInt32(QString(index).remove(position_separateur, 1)))
            return *wh;
    }
    return toInt32(index);
}

// The value of the row, none when the row is left out.
std::optional<QString> valeur(Branche branche, const Readings& readings, const Settings& settings) {
    if (branche == Branche::base)
        return QString::number(wh_index_base(readings.cpt(2).base));
    if (settings.cpt_prod == 1 || settings.cpt_prod == 2)
        return eait_lu(readings, settings.cpt_prod);
    return std::nullopt;
}

} // namespace

void enregistre_production(const Readings& readings, const Settings& settings,
                           const QString& horloge, FileSeries& fichiers) {
    if (settings.fichier_prod_csv != 1)
        return;
    const Branche branche = branche_production(readings);
    if (branche == Branche::aucune)
        return;

    const QString dossier = chemin_enr(settings, QStringLiteral("/prod"));
    if (!durable::exists(dossier))
        QDir().mkdir(dossier); // a failure shows when the file is created
    const QString chemin =
        fichiers.fichier(dossier + QStringLiteral("/prod"), entete(branche), {entete(branche)});
    const std::optional<QString> ligne = valeur(branche, readings, settings);
    if (!ligne)
        return;
    fichiers.ajoute_a(chemin, champs_csv({horloge, *ligne}, separateur));
}
