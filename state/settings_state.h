#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The settings of both INI files, one member per key, named after the key,
// and the values derived from them. Before the settings are loaded every
// member holds 0 or an empty text.
struct Settings {
    // teleinfo_cfg.ini, [CONFIG_PRG]
    int32_t periode_enr = 0;
    int32_t mode_interface = 0;
    int32_t mode_mono_tri = 0;
    int32_t mode_mono_tri_cpt2 = 0;
    std::array<int32_t, 2> mode_tic{}; // MODE_TIC_cpt1, MODE_TIC_cpt2
    QString nom_cpt1;
    QString nom_cpt2;
    QString repertoir_enr;
    int32_t type_nom_fichier = 0;
    int32_t entete_csv = 0;
    int32_t redemarrage_automatique = 0;
    int32_t format_date = 0;
    int32_t ptec_a_enregistrer = 0;
    int32_t mode_echelle_graphe = 0;
    int32_t graphe_IouPA = 0;
    int32_t fichier_prod_csv = 0;
    int32_t cpt_prod = 0;

    // teleinfo_cfg.ini, [CONFIG_BDPV]
    int32_t bdpv_actif = 0;
    QString bdpv_utilisateur;
    QString bdpv_mot_de_passe;
    QString heure_envoie_bdpv;
    int32_t compteur_production = 0;

    // teleinfo_cfg.ini, [CONFIG_COSM]
    int32_t cosm_actif = 0;
    int32_t cosm_feed = 0;
    QString cosm_key;
    int32_t cosm_interval_envoi = 0;
    QString cosm_tableau_vide;

    // alertes_mails.ini, [CONFIG_MAIL] and [CONFIG_ALERTE]
    int32_t mail_actif = 0;
    QString mail_emetteur;
    QString mail_destinataire;
    QString mail_smtp;
    QString mail_port_smtp;
    QString mail_entete;
    QString mail_password;
    QString alerte_reactivation;
    int32_t redemarrage_pc = 0;
    QString mail_tableau_vide;

    // Derived values
    int32_t periode_sauv_ms = 0;
    int32_t periode_cosm_min = 0;
    int32_t bdpv_heure = 0;
    int32_t bdpv_minute = 0;
    int32_t nb_alertes = 0;
    int32_t nb_datastreams = 0;

    // Phase setting of meter 1 or 2 (MODE_MONO_TRI or MODE_MONO_TRI_cpt2).
    int32_t& mode_mono_tri_of(int meter) { return meter == 1 ? mode_mono_tri : mode_mono_tri_cpt2; }
    int32_t mode_mono_tri_of(int meter) const {
        return meter == 1 ? mode_mono_tri : mode_mono_tri_cpt2;
    }

    bool operator==(const Settings&) const = default;
};
