/*
 * Validates the alert dialog's fields and writes them into a table row. champs_complets and
 * seuil_lisible check the choices; ecrit_alerte then writes the shown texts, indexes and states
 * from the same list positions, and its at() calls need those checks to have passed.
 * filtre_chiffres screens the keys typed into the numeric edits.
 */
#include "publishing/alerts/alert_fields.h"

#include "platform/base/int_text.h"
#include "platform/base/regional.h"
#include "publishing/alerts/alert_table.h"

using namespace alert_table;

namespace {

bool choisi(int position, const QStringList& list) {
    // A position is chosen when it indexes the list; -1, the no-choice value, fails.
    return position >= 0 && position < list.size();
}

} // namespace

bool champs_complets(const AlertFields& champs) {
    if (!choisi(champs.compteur, compteurs()) || !choisi(champs.quantite, quantites()) ||
        !choisi(champs.signe, signes()))
        return false;
    // List quantities need a chosen position and the others a non-empty text; seuil_lisible is
    // what parses that text.
    const bool valeur = a_liste_de_valeurs(champs.quantite)
                            ? choisi(champs.position_valeur, valeurs(champs.quantite))
                            : !champs.valeur.isEmpty();
    return valeur && !champs.message.isEmpty() && choisi(champs.mode, modes());
}

bool seuil_lisible(const AlertFields& champs) {
    return a_liste_de_valeurs(champs.quantite) || parseInt32(champs.valeur).has_value();
}

void ecrit_alerte(TextGrid& grid, int rangee, const AlertFields& champs) {
    const auto set = [&](int col, const QString& text) { grid.setCell(col, rangee, text); };
    // For list quantities the shown threshold is the list entry, while the compared one is its
    // position written as a number.
    const bool liste = a_liste_de_valeurs(champs.quantite);
    set(col_compteur, compteurs().at(champs.compteur));
    set(col_quantite, quantites().at(champs.quantite));
    set(col_signe, signes().at(champs.signe));
    set(col_seuil_affiche,
        liste ? valeurs(champs.quantite).at(champs.position_valeur) : champs.valeur);
    set(col_message, champs.message);
    set(col_indice_compteur, QString::number(champs.compteur));
    set(col_indice_quantite, QString::number(champs.quantite));
    set(col_indice_signe, QString::number(champs.signe));
    set(col_seuil, liste ? QString::number(champs.position_valeur) : champs.valeur);
    set(col_mode_texte, modes().at(champs.mode));
    set(col_rearmement, QStringLiteral("0"));
    // "Activer" wins over the mode. A manual row without it is inactive; an after-delay row gets a
    // blank state and its active cell is left as it was.
    if (champs.activer) {
        set(col_etat, QStringLiteral("Actif"));
        set(col_active, QStringLiteral("1"));
    } else if (champs.mode == mode_manuel) {
        set(col_etat, QStringLiteral("Inactif"));
        set(col_active, QStringLiteral("0"));
    } else {
        set(col_etat, QStringLiteral(" "));
    }
    set(col_mode, QString::number(champs.mode));
    // Without a window only the flag is written; earlier bounds stay in their cells, but the
    // evaluation ignores them while the flag is not "1".
    if (champs.plage) {
        set(col_plage, QStringLiteral("1"));
        set(col_debut, regional::longTime(champs.debut));
        set(col_fin, regional::longTime(champs.fin));
    } else {
        set(col_plage, QStringLiteral("0"));
    }
}

QChar filtre_chiffres(QChar key) {
    constexpr char16_t kBackspace = 8;
    // Backspace, character 8, must pass, or the field could not be corrected.
    if ((key >= u'0' && key <= u'9') || key == QChar(kBackspace))
        return key;
    return QChar(0);
}
