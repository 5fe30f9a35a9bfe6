#pragma once

#include "platform/base/text_grid.h"

#include <QString>
#include <QTime>

// What the alert dialog's editing fields hold; -1 for a list without a
// choice.
struct AlertFields {
    int compteur = -1;
    int quantite = -1;
    int signe = -1;
    QString valeur;           // the numeric edit, quantities 0 to 4
    int position_valeur = -1; // the value list, quantities 5 to 7
    QString message;
    int mode = -1;
    bool activer = false;
    bool plage = false;
    QTime debut;
    QTime fin;
};

// "Valider Alerte"'s checks, in their order: a meter, a quantity, a sign, a
// value, a message and a mode.
bool champs_complets(const AlertFields& champs);

// Whether the evaluation can read the threshold: for quantities 0 to 4 the
// value typed must be a 32-bit integer; a list position always reads.
bool seuil_lisible(const AlertFields& champs);

// Writes the row from complete fields: the shown texts, the indexes, the
// value compared, the mode; the row is armed, enabled in manual mode with
// "Activer", and given its time window when one is asked for.
void ecrit_alerte(TextGrid& grid, int rangee, const AlertFields& champs);

// Digits and backspace pass; every other character becomes character 0,
// which the edit ignores. The decimal point too: both fields hold integers.
QChar filtre_chiffres(QChar key);
