#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A strict reader of CSV text as RFC 4180 gives it: fields split at the
// separator, records ended by CR LF (a lone CR or LF ends one as well), a
// field inside double quotes may hold the separator and doubled quotes.
// Nothing is returned for a text that breaks the rules: a quote inside an
// unquoted field, text after a closing quote, a quote never closed.
inline std::optional<QList<QStringList>> lis_csv(const QString& texte, QChar separateur = u',') {
    const auto fin_de_champ = [&](qsizetype i) {
        return i == texte.size() || texte[i] == separateur || texte[i] == u'\r' ||
               texte[i] == u'\n';
    };
    QList<QStringList> enregistrements;
    qsizetype i = 0;
    while (i < texte.size()) {
        QStringList champs;
        for (;;) {
            QString champ;
            if (i < texte.size() && texte[i] == u'"') {
                for (++i;; ++i) {
                    if (i == texte.size())
                        return std::nullopt;
                    if (texte[i] == u'"' && (i + 1 == texte.size() || texte[i + 1] != u'"'))
                        break;
                    if (texte[i] == u'"')
                        ++i;
                    champ += texte[i];
                }
                if (!fin_de_champ(++i))
                    return std::nullopt;
            } else {
                for (; !fin_de_champ(i); ++i) {
                    if (texte[i] == u'"')
                        return std::nullopt;
                    champ += texte[i];
                }
            }
            champs.append(champ);
            if (i == texte.size() || texte[i] != separateur)
                break;
            ++i;
        }
        if (i < texte.size() && texte[i] == u'\r' && i + 1 < texte.size() && texte[i + 1] == u'\n')
            ++i;
        ++i;
        enregistrements.append(champs);
    }
    return enregistrements;
}
