/*
 * Turns reading values into CSV fields and record-file bytes: each value is quoted only when
 * needed, the fields are joined by the separator, and the lines are cleaned before going to the
 * CP1252 encoder.
 */
#include "recording/records/csv_text.h"

#include "platform/base/cp1252.h"

#include <algorithm>

namespace {

bool est_controle(QChar c) {
    return c.category() == QChar::Other_Control;
}

} // namespace

QString champ_csv(const QString& valeur, QChar separateur) {
    // For example, with ';' the value a;b becomes "a;b", and the value say "x" becomes "say
    // ""x""".
    if (!valeur.contains(separateur) && !valeur.contains(u'"'))
        return valeur;
    QString champ = valeur;
    champ.replace(u'"', QStringLiteral("\"\""));
    return u'"' + champ + u'"';
}

QString champs_csv(const QStringList& valeurs, QChar separateur) {
    QStringList champs;
    champs.reserve(valeurs.size());
    for (const QString& valeur : valeurs)
        champs.append(champ_csv(valeur, separateur));
    return champs.join(separateur);
}

QByteArray lignes_csv(const QStringList& lignes) {
    QStringList propres = lignes;
    for (QString& ligne : propres)
        std::replace_if(ligne.begin(), ligne.end(), est_controle, QChar(u'?'));
    return cp1252::encodeLines(propres);
}
