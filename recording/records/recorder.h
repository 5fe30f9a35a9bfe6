#pragma once

#include "platform/base/clock.h"
#include "recording/records/file_series.h"
#include "state/readings.h"
#include "state/settings_state.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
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
//
// Each tick takes a row of the readings as they stand, with empty fields for
// a meter that is not heard; a tick of a start whose port did not open takes
// none. Rows wait while their columns cannot be decided yet: until every
// meter they cover has had its option read since reading started or has
// ended its first turn of the alternation. They are then written in order,
// each with its own date and time, under the columns of that moment; when
// reading stops, under the columns known. A row goes to its
// day's record file (created with its header lines), or, when that file's
// columns or identity line are not the row's, to the newest file of the day
// that has them, or to a new one (NAME-2.csv...). The production file takes
// its row after each record row.
class Recorder {
public:
    Recorder(const Readings& readings, const Settings& settings, const Clock& clock,
             RecorderHooks hooks);

    // One tick: takes its row and writes the rows that can be; the tick's
    // own row resets the interface when its data have not changed since the
    // previous row. After the first full-hour tick, sets the one-hour
    // interval. Returns whether a row was written. Raises RecordFailure when
    // a row could not be written (the other rows are written; the interval
    // waits for the next tick).
    bool Sauv_Timer();

    // Writes the rows that wait, once their columns can be decided; returns
    // whether a row was written. Raises RecordFailure as Sauv_Timer does.
    bool ecrit_lignes_retenues();

    // Reading stopped: the rows that wait are written under the columns
    // known. Raises RecordFailure as Sauv_Timer does.
    bool fin_lecture();

    // At every start of reading, before its port is opened: empties
    // derniere_ligne_donnees, takes no row until the port is open, waits
    // afresh for the meters' options before rows are written and reads the
    // files' headers again.
    void debut_lecture();
    // The port of the reading started is open.
    void port_ouvert();

    // Base name of the record file, rebuilt at every row.
    QString nom_fichier_enr;
    // Data part of the last row that did not trigger a reset; the reading
    // control empties it at every start of reading.
    QString derniere_ligne_donnees;
    // 0 while the record timer waits for its first full hour; the reading
    // control sets 0 when it arms the timer for the next full hour.
    int32_t sauv_horaire_arme = 1;

private:
    // A tick's row before it is written: its moment and both meters'
    // readings as they stood then.
    struct Releve {
        QDateTime moment;
        QString heure;
        std::array<MeterReadings, 2> compteurs;
        std::array<bool, 2> entendu;
    };

    Releve releve() const;
    bool colonnes_decidees();
    bool ecrit_releves(bool surveille_dernier);
    void ecrit(const Releve& releve, bool surveille);
    void ecrit_ligne(const Releve& releve, const Readings& lectures, bool surveille);
    Readings lectures_de(const Releve& releve) const;
    void surveille_donnees_figees(const QString& donnees);

    const Readings& readings_;
    const Settings& settings_;
    const Clock& clock_;
    RecorderHooks hooks_;
    // The rows taken and not yet written, oldest first.
    QList<Releve> retenus_;
    // The columns have been decided since the start of reading.
    bool attente_finie_ = false;
    // The start of reading has not opened its port yet.
    bool port_attendu_ = false;
    // A row has been written since the start of reading.
    bool ligne_precedente_ = false;
    FileSeries fichiers_enr_;
    FileSeries fichiers_production_;
};
