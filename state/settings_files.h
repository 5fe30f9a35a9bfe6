#pragma once

#include "platform/base/stored_secret.h"
#include "platform/base/text_grid.h"
#include "state/settings_state.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The two settings files of the program's folder: teleinfo_cfg.ini (general,
// BDPV and Cosm settings, the stored datastream table) and alertes_mails.ini
// (mail and alert settings, the stored alert table).
class SettingsFiles {
public:
    static constexpr QStringView kTeleinfoFile = u"teleinfo_cfg.ini";
    static constexpr QStringView kAlertesFile = u"alertes_mails.ini";

    SettingsFiles(QString programFolder, const StoredSecrets& secrets);

    QString teleinfoPath() const;
    QString alertesPath() const;

    // Reads both files into the settings, the stored secrets included, fills
    // the alert table and the datastream table when they were stored
    // non-empty, then derives the periods and the BDPV send time. A missing
    // file or key gives the defaults. Returns the problems met, for the
    // caller to show: a file that exists but cannot be read (read as empty)
    // and a stored secret that cannot be restored (read as empty). The
    // texts never hold a secret. The temporary files that an earlier run left
    // beside the settings files and the record files are removed first.
    QStringList lecture_config(Settings& settings, TextGrid& StringGrid_prog,
                               TextGrid& StringGrid_datastream) const;

    // The saves of the four settings dialogs, each writing its own keys in
    // their order; every other key and section stays as it is. Each save
    // replaces its file once: the file holds either all of the save or, when
    // the save fails, its old content. A failure throws FileError: the file
    // cannot be read or written, or a secret cannot be sealed (the user's
    // key file is unusable), which refuses the whole save.
    void saveGeneralSettings(const Settings& settings) const;
    void saveBdpvSettings(const Settings& settings) const;
    // The grids are written as they are (the alert dialog arms every alert
    // of its grid before it saves).
    void saveCosmSettings(const Settings& settings, const TextGrid& StringGrid_datastream) const;
    void saveAlertSettings(const Settings& settings, const TextGrid& StringGrid_prog) const;

private:
    QString programFolder_;
    const StoredSecrets& secrets_;
};

// periode_sauv_ms from periode_enr; 1 marks the full-hour mode.
void calcul_periode_enr(Settings& settings);
// periode_cosm_min from cosm_interval_envoi.
void calcul_periode_cosm(Settings& settings);

struct BdpvTime {
    int32_t heure = 0;
    int32_t minute = 0;
};
// Characters 1-2 and 3-4 of "heure envoie BDPV" as integers (leading blanks
// allowed); nothing when either pair is not an integer.
std::optional<BdpvTime> bdpvSendTime(const QString& heure_envoie_bdpv);
