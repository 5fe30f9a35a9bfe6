#pragma once

#include "platform/base/clock.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// Position, from 0, of the first entry equal to `texte` (exact, case-sensitive),
// or -1.
int32_t index_liste(const QString& texte, const QStringList& table);

// The integer text without leading zeros or plus sign; "0" for a text that is
// not an integer as a whole.
QString supprime_zero(const QString& texte);

// Milliseconds from now to just after the next full hour, 1000 to 3600000,
// from the minutes and seconds of the regional long time. Raises
// ConversionError when those positions do not hold numbers.
int32_t delai_heure_suivante(const Clock& horloge);

// Today's day, month and year, cut from the regional short date at
// characters 1-2, 4-5 and 7-10.
struct JourMoisAnnee {
    QString jour;
    QString mois;
    QString annee;
};
JourMoisAnnee date_du_jour(const Clock& horloge);

// Characters `first` to `first + count - 1` (from 1) of a text, as far as they
// exist.
QString cut(const QString& text, int first, int count);
