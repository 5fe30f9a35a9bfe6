#pragma once

#include "platform/base/clock.h"
#include "state/readings.h"
#include "state/settings_state.h"

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <optional>

// What the minute scheduler calls in other parts of the program. An empty
// hook is skipped.
struct SchedulerHooks {
    // Resets the interface and starts reading.
    std::function<void()> reset_module;
    // 1 when the last scan found an interface that needs a daily reset.
    std::function<int32_t()> reset_quotidien;
    // Clears the strip chart of meter 1 (Graphique1) or meter 2 (Graphique2).
    std::function<void(int meter)> clear_graphique;
    // The minute the upload stands for, which a late tick has already left:
    // its local date and time of day, held in a UTC date and time.
    std::function<void(const QDateTime& minute)> envoie_BDPV;
    // False when the upload was skipped (the previous one still runs): the
    // next tick tries again.
    std::function<bool()> send_Cosm;
};

// The one-minute scheduler: the 23:59 daily job (yearly totals row, daily
// interface reset, chart clearing), the daily BDPV upload and the Cosm upload
// period.
class DailyScheduler {
public:
    DailyScheduler(const Readings& readings, const Settings& settings, const Clock& clock,
                   SchedulerHooks hooks);

    // One tick, whether reading runs or not. Every minute of the local
    // time of day since the previous tick is tested once, in order: a tick up
    // to five minutes late still runs the daily jobs of the minutes it passed,
    // while a jump of the clock further forward (a wake from sleep, a
    // corrected clock) leaves them undone. A clock set back less than a day,
    // the autumn's repeated hour included, does not test a minute twice. The
    // first tick tests only its own minute. The Cosm upload period is counted
    // in ticks, whatever the clock says; an upload skipped or failed goes at
    // the next tick. An error (FileError, or one raised
    // by a hook) ends the tick: the minutes after the failing one wait for
    // the next tick and this tick is not counted for Cosm.
    void Timer_donnees_jourTimer();

    // Ticks counted since the last Cosm upload.
    int32_t compteur_minutes_cosm = 0;

private:
    void teste_minute(const QDateTime& minute);
    void tache_journaliere(const QDateTime& minute);
    void compte_cosm();

    const Readings& readings_;
    const Settings& settings_;
    const Clock& clock_;
    SchedulerHooks hooks_;
    // The last minute tested: the local date and time of day counted in
    // minutes as if it were UTC, so that the clock's own changes show.
    std::optional<qint64> derniere_minute_testee_;
};
