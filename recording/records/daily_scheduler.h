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
    std::function<void()> envoie_BDPV;
    std::function<void()> send_Cosm;
};

// The one-minute scheduler: the 23:59 daily job (yearly totals row, daily
// interface reset, chart clearing), the daily BDPV upload and the Cosm upload
// period.
class DailyScheduler {
public:
    DailyScheduler(const Readings& readings, const Settings& settings, const Clock& clock,
                   SchedulerHooks hooks);

    // One tick, whether reading runs or not. Every minute since the previous
    // tick is tested once, in order, so that a late tick still runs the jobs
    // of the minutes it passed; at most the last 24 hours are caught up, and
    // the first tick tests only its own minute. An error (FileError, or one
    // raised by a hook) ends the tick: the minutes after the failing one are
    // tested at the next tick.
    void Timer_donnees_jourTimer();

    // Minutes counted since the last Cosm upload.
    int32_t compteur_minutes_cosm = 0;

private:
    void teste_minute(const QDateTime& minute);
    void tache_journaliere(const QDateTime& minute);

    const Readings& readings_;
    const Settings& settings_;
    const Clock& clock_;
    SchedulerHooks hooks_;
    // The last minute tested, in minutes since the epoch.
    std::optional<qint64> derniere_minute_testee_;
};
