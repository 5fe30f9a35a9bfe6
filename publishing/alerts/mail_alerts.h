#pragma once

#include "platform/base/clock.h"
#include "platform/base/text_grid.h"
#include "publishing/alerts/mail_body.h"
#include "state/readings.h"
#include "state/settings_state.h"

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <optional>

// What the alert evaluation reads and writes, owned by the main window.
struct MailAlertsContext {
    TextGrid& StringGrid_prog; // the live alert table
    const Settings& settings;
    const Readings& readings;
    const Clock& clock;
    MailBody& Memo_alerte;
};

struct MailAlertsHooks {
    // Sends Memo_alerte; throws MailError when the mail cannot be sent.
    std::function<void()> envoie_mail;
    // A fired row's cells changed.
    std::function<void(int row)> rangee_modifiee;
};

// The alerts of the table against the monitored values, after every packet,
// and the re-arm of the after-delay alerts, every second.
class MailAlerts {
public:
    MailAlerts(MailAlertsContext context, MailAlertsHooks hooks);

    // Visits rows 0 to nb_alertes - 1 and fires those whose condition holds,
    // then sends one mail when any fired and starts the body again. A row
    // whose hidden cells do not read as integers, or whose indexes lie
    // outside the monitored values, is skipped. A sending error goes on to
    // the caller; the body then keeps its lines and the rows their states.
    void mail_alerte();

    // Fires the row for the value when it is inside its time window and
    // armed (after delay) or enabled (manual): appends its line to the body
    // and changes its state. A window bound that does not read as a time
    // leaves the row as it is.
    bool declenche_alerte(int32_t rangee, int32_t valeur);

    // Arms again every waiting row whose re-arm second came since the
    // previous tick, so that a late tick misses none; a first tick, or one
    // after the clock went back, arms the rows of its own second.
    void Timer_mailTimer();

private:
    bool actif() const;

    MailAlertsContext c_;
    MailAlertsHooks hooks_;
    std::optional<QDateTime> tick_precedent_;
};
