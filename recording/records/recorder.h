#pragma once

#include "platform/base/clock.h"
#include "recording/records/file_series.h"
#include "state/readings.h"
#include "state/settings_state.h"

#include <QString>

#include <cstdint>
#include <functional>

// What the record tick needs of the main window and the reading control;
// every hook must be set.
struct RecorderHooks {
    // Resets the interface and restarts reading (which empties
    // derniere_ligne_donnees and re-arms the record timer).
    std::function<void()> reset_module;
    // Sets the interval of the record timer Timer_sauv, restarting it.
    std::function<void(int32_t ms)> regler_intervalle_sauv;
    // Text of the tariff option field of meter 1 (Edit_optarif) or meter 2
    // (Edit_optarif_cpt2).
    std::function<QString(int meter)> texte_optarif;
};

// The record file, the production file and the frozen-data watchdog, run at
// every tick of the record timer while reading.
class Recorder {
public:
    Recorder(const Readings& readings, const Settings& settings, const Clock& clock,
             RecorderHooks hooks);

    // One tick: appends a row to the day's record file (created with its
    // header lines), resets the interface when the data have not changed
    // since the previous row, appends to the production file and, after the
    // first full-hour tick, sets the one-hour interval. Rows are written
    // once every meter they cover has had its option read since reading
    // started, or, for a meter that sends nothing, after three ticks and at
    // least a minute of them, with what is known; until then the tick writes
    // no row. A row whose columns are not those of the day's file goes to the
    // newest file of the day that has them, or to a new one (NAME-2.csv...).
    // Raises FileError (or ConversionError from the production file); the
    // steps after it are then skipped and the next tick tries again.
    void Sauv_Timer();

    // At every start of reading: empties derniere_ligne_donnees, waits
    // afresh for the meters' options before rows are written and reads the
    // files' headers again.
    void debut_lecture();

    // Base name of the record file, rebuilt at every tick.
    QString nom_fichier_enr;
    // Data part of the last row that did not trigger a reset; the reading
    // control empties it at every start of reading.
    QString derniere_ligne_donnees;
    // 0 while the record timer waits for its first full hour; the reading
    // control sets 0 when it arms the timer for the next full hour.
    int32_t sauv_horaire_arme = 1;

private:
    bool lignes_permises();
    void enregistre_ligne(const QString& heure);
    void surveille_donnees_figees(const QString& donnees);

    const Readings& readings_;
    const Settings& settings_;
    const Clock& clock_;
    RecorderHooks hooks_;
    // Ticks since the start of reading, counted up to the end of the wait.
    int32_t ticks_depuis_debut_ = 0;
    FileSeries fichiers_enr_;
    FileSeries fichiers_production_;
};
