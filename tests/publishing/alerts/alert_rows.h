/*
 * Build AlertFields the way the dialog's validation fills them, for tests to write into the alert
 * table. apres_tempo makes an after-delay row, manuelle turns one into a manual row that starts
 * enabled, and dans_plage adds a time window to any of them.
 */
#pragma once

#include "publishing/alerts/alert_fields.h"
#include "publishing/alerts/alert_table.h"

#include <QTime>

// Alerts as the dialog's "Valider Alerte" writes them.
namespace alert_rows {

inline AlertFields apres_tempo(int quantite, int signe, const QString& valeur,
                               const QString& message, int compteur = 0) {
    AlertFields f;
    f.compteur = compteur;
    f.quantite = quantite;
    f.signe = signe;
    // For a quantity with a list of values, the text is read with toInt as a list position, so "0"
    // picks the first entry and text that is not a number also gives 0.
    if (alert_table::a_liste_de_valeurs(quantite))
        f.position_valeur = valeur.toInt();
    else
        f.valeur = valeur;
    f.message = message;
    f.mode = alert_table::mode_apres_tempo;
    return f;
}

inline AlertFields manuelle(int quantite, int signe, const QString& valeur, const QString& message,
                            int compteur = 0) {
    AlertFields f = apres_tempo(quantite, signe, valeur, message, compteur);
    f.mode = alert_table::mode_manuel;
    f.activer = true;
    return f;
}

inline AlertFields dans_plage(AlertFields f, QTime debut, QTime fin) {
    f.plage = true;
    f.debut = debut;
    f.fin = fin;
    return f;
}

} // namespace alert_rows
