#include "state/text_helpers.h"

#include "platform/base/int_text.h"
#include "platform/base/regional.h"

int32_t index_liste(const QString& texte, const QStringList& table) {
    return int32_t(table.indexOf(texte));
}

QString supprime_zero(const QString& texte) {
    return QString::number(parseInt32(texte).value_or(0));
}

QString cut(const QString& text, int first, int count) {
    if (first < 1 || first > text.size())
        return QString();
    return text.mid(first - 1, count);
}

int32_t delai_heure_suivante(const Clock& horloge) {
    const QString heure = regional::longTime(horloge.now().time());
    const int32_t minutes = toInt32(cut(heure, 4, 2));
    const int32_t secondes = toInt32(cut(heure, 7, 2));
    return (60 - secondes + (59 - minutes) * 60) * 1000;
}

JourMoisAnnee date_du_jour(const Clock& horloge) {
    // One reading of the clock for the three parts, so that a call at
    // midnight cannot mix two days.
    const QString date = regional::shortDate(horloge.now().date());
    return {cut(date, 1, 2), cut(date, 4, 2), cut(date, 7, 4)};
}
