#include "recording/records/production_file.h"

#include "platform/base/int_text.h"
#include "platform/base/regional.h"
#include "recording/records/csv_text.h"
#include "recording/records/durable_file.h"

#include <QDir>

#include <optional>

namespace {

constexpr QChar separateur = u';';

enum class Branche { aucune, eait, base };

Branche branche_production(const Readings& readings) {
    if (!readings.cpt(1).eait.isEmpty() || !readings.cpt(2).eait.isEmpty())
        return Branche::eait;
    if (readings.cpt(2).option_tarifaire == option_code::base)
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
        return readings.cpt(settings.cpt_prod).eait;
    return std::nullopt;
}

} // namespace

void enregistre_production(const Readings& readings, const Settings& settings, const Clock& clock,
                           const QString& heure, bool creation) {
    if (settings.fichier_prod_csv != 1)
        return;
    const Branche branche = branche_production(readings);
    if (branche == Branche::aucune)
        return;

    const QString dossier = settings.repertoir_enr + QStringLiteral("/prod");
    const QString chemin = dossier + QStringLiteral("/prod.csv");
    if (!durable::hasContent(chemin)) {
        if (!creation)
            return;
        QDir().mkdir(dossier); // a failure shows when the file is created
        durable::createOrReplaceEmpty(chemin, lignes_csv({entete(branche)}));
    }
    const std::optional<QString> ligne = valeur(branche, readings, settings);
    if (!ligne)
        return;
    const QString horloge = regional::shortDate(clock.now().date()) + u' ' + heure;
    durable::append(chemin, lignes_csv({champs_csv({horloge, *ligne}, separateur)}));
}
