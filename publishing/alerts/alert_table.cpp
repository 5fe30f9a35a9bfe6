/*
 * Supplies the fixed texts of the alert editor's lists: two meters, eight quantities, six
 * comparison signs and two re-arm modes. Each list is built once in a function-local static and
 * returned by reference. The value lists serve the quantities that compare against a list entry
 * rather than a number. A text's position in its list is the index that the table's hidden columns
 * store and that the dialog's lists take as their current index.
 */
#include "publishing/alerts/alert_table.h"

#include "state/readings.h"

namespace alert_table {

const QStringList& compteurs() {
    // Built on first call and kept for the program's life, so the returned reference stays valid
    // for every caller.
    static const QStringList list{QStringLiteral("Compteur 1"), QStringLiteral("Compteur 2")};
    return list;
}

const QStringList& quantites() {
    static const QStringList list{
        QStringLiteral("Intensité Mono"),      QStringLiteral("Intensité PHASE 1"),
        QStringLiteral("Intensité PHASE 2"),   QStringLiteral("Intensité PHASE 3"),
        QStringLiteral("Puissance apparente"), QStringLiteral("Période tarifaire en cours"),
        QStringLiteral("Couleur lendemain"),   QStringLiteral("Préavis EJP"),
    };
    return list;
}

const QStringList& signes() {
    static const QStringList list{QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("="),
                                  QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
    return list;
}

const QStringList& modes() {
    static const QStringList list{QStringLiteral("Après tempo."), QStringLiteral("Manuel")};
    return list;
}

bool a_liste_de_valeurs(int position) {
    // Relies on the list-valued quantities having consecutive positions from periode_tarifaire to
    // preavis_ejp; a quantity placed between them would be treated as list-valued too.
    return position >= quantite::periode_tarifaire && position <= quantite::preavis_ejp;
}

// A new list on each call. The stored threshold is a position in this list: for couleur_demain,
// "BLANC" is kept as "1".
QStringList valeurs(int position) {
    switch (position) {
    case quantite::periode_tarifaire:
        return {QStringLiteral("H Creuse"),    QStringLiteral("H Pleine"),
                QStringLiteral("EJP Normale"), QStringLiteral("EJP Pointe"),
                QStringLiteral("HC BLEU"),     QStringLiteral("HP BLEU"),
                QStringLiteral("HC BLANC"),    QStringLiteral("HP BLANC"),
                QStringLiteral("HC ROUGE"),    QStringLiteral("HP ROUGE")};
    case quantite::couleur_demain:
        return {QStringLiteral("BLEU"), QStringLiteral("BLANC"), QStringLiteral("ROUGE")};
    case quantite::preavis_ejp:
        // A single entry, so position 0 is the only value this quantity can be compared against.
        return {QStringLiteral("OUI")};
    default:
        return {};
    }
}

} // namespace alert_table
