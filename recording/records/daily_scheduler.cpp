#include "recording/records/daily_scheduler.h"

#include "platform/base/int_text.h"
#include "platform/base/regional.h"
#include "recording/records/yearly_totals.h"
#include "state/text_helpers.h"

namespace {

constexpr qint64 minutes_par_jour = 24 * 60;
// The most minutes a late tick catches up; a longer gap is a jump of the clock.
constexpr qint64 minutes_rattrapees_max = 5;

// Local date and time of day, to the minute, counted as if they were UTC.
qint64 minute_locale(const QDateTime& moment) {
    const QTime heure = moment.time();
    return QDateTime(moment.date(), QTime(heure.hour(), heure.minute()), Qt::UTC)
               .toSecsSinceEpoch() /
           60;
}

// The local date and time of day of such a count, held in a UTC date and
// time, which has no gaps.
QDateTime minute_murale(qint64 minute) {
    return QDateTime::fromSecsSinceEpoch(minute * 60, Qt::UTC);
}

template <typename... Params, typename... Args>
void appelle(const std::function<void(Params...)>& hook, const Args&... args) {
    if (hook)
        hook(args...);
}

} // namespace

DailyScheduler::DailyScheduler(const Readings& readings, const Settings& settings,
                               const Clock& clock, SchedulerHooks hooks)
    : readings_(readings), settings_(settings), clock_(clock), hooks_(std::move(hooks)) {}

void DailyScheduler::Timer_donnees_jourTimer() {
    const qint64 maintenant = minute_locale(clock_.now());
    qint64 premiere = maintenant;
    if (derniere_minute_testee_) {
        const qint64 derniere = *derniere_minute_testee_;
        // A clock set back less than a day waits for the minutes it already
        // tested; set back further, it starts afresh.
        if (derniere >= maintenant && derniere - maintenant < minutes_par_jour)
            premiere = derniere + 1;
        else if (derniere < maintenant && maintenant - derniere - 1 <= minutes_rattrapees_max)
            premiere = derniere + 1;
    }
    for (qint64 minute = premiere; minute <= maintenant; ++minute) {
        derniere_minute_testee_ = minute;
        teste_minute(minute_murale(minute));
    }
    compte_cosm();
}

void DailyScheduler::teste_minute(const QDateTime& minute) {
    const QString temps = regional::longTime(minute.time());
    const int32_t heure = toInt32(cut(temps, 1, 2));
    const int32_t minutes = toInt32(cut(temps, 4, 2));

    if (heure == 23 && minutes == 59)
        tache_journaliere(minute);
    if (settings_.bdpv_actif == 1 && heure == settings_.bdpv_heure &&
        minutes == settings_.bdpv_minute)
        appelle(hooks_.envoie_BDPV, minute);
}

void DailyScheduler::tache_journaliere(const QDateTime& minute) {
    // The date of the minute tested, which a late tick has already left.
    const ManualClock horloge_minute(minute);
    ecrit_totaux_du_jour(readings_, settings_, date_du_jour(horloge_minute));
    if (hooks_.reset_quotidien && hooks_.reset_quotidien() == 1)
        appelle(hooks_.reset_module);
    appelle(hooks_.clear_graphique, 1);
    if (settings_.mode_interface == 1)
        appelle(hooks_.clear_graphique, 2);
}

void DailyScheduler::compte_cosm() {
    if (settings_.cosm_actif != 1)
        return;
    ++compteur_minutes_cosm;
    if (compteur_minutes_cosm >= settings_.periode_cosm_min &&
        (!hooks_.send_Cosm || hooks_.send_Cosm()))
        compteur_minutes_cosm = 0;
}
