#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The alert table: one row per alert, every cell a text. The visible
// columns are for the user, the hidden ones for the evaluation.
namespace alert_table {

inline constexpr int kColumnCount = 17;

inline constexpr int col_compteur = 0;        // "Compteur 1" or "Compteur 2"
inline constexpr int col_quantite = 1;        // text of the quantity entry
inline constexpr int col_signe = 2;           // "<" ... "<>"
inline constexpr int col_seuil_affiche = 3;   // value as shown
inline constexpr int col_message = 4;         // the mail line, may hold "%V"
inline constexpr int col_indice_compteur = 5; // "0" meter 1, "1" meter 2
inline constexpr int col_indice_quantite = 6; // "0" to "7"
inline constexpr int col_indice_signe = 7;    // "0" to "5"
inline constexpr int col_seuil = 8;           // value compared (list position for 5 to 7)
inline constexpr int col_mode_texte = 9;      // "Après tempo." or "Manuel"
inline constexpr int col_etat = 10;           // "Actif", "Inactif" or " "
inline constexpr int col_rearmement = 11;     // "0" armed, else the re-arm time
inline constexpr int col_active = 12;         // "1" enabled (manual mode)
inline constexpr int col_mode = 13;           // "0" after delay, "1" manual
inline constexpr int col_plage = 14;          // "1" only inside the time window
inline constexpr int col_debut = 15;          // window start
inline constexpr int col_fin = 16;            // window end

// Widths of the shown columns in pixels; 0 for the hidden ones.
inline constexpr std::array<int, kColumnCount> kColumnWidths{71, 158, 21, 81, 241, 0, 0,  0, 0,
                                                             81, 50,  0,  0,  0,   0, 55, 55};

inline constexpr int mode_apres_tempo = 0;
inline constexpr int mode_manuel = 1;

const QStringList& compteurs();
const QStringList& quantites();
const QStringList& signes();
const QStringList& modes();

// Quantities 5 to 7 take their value from a list; the others from a number.
bool a_liste_de_valeurs(int position);
// The value list of quantities 5 to 7; empty for the others.
QStringList valeurs(int position);

} // namespace alert_table
