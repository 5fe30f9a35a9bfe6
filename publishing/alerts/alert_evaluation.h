#pragma once

#include "platform/base/clock.h"
#include "platform/base/text_grid.h"
#include "publishing/alerts/mail_body.h"
#include "state/readings.h"
#include "state/settings_state.h"

#include <QDateTime>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

// What the alert evaluation reads and writes, owned by the main window.
struct MailAlertsContext {
    TextGrid& StringGrid_prog; // the live alert table
    const Settings& settings;
    const Readings& readings;
    const Clock& clock;
    MailBody& Memo_alerte;
};

struct MailAlertsHooks {
    // Hands Memo_alerte over as a mail (the program queues it); a hook that
    // throws MailError leaves the body as it is.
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
    // and changes its state. An after-delay row then waits until the delay
    // has passed, to the second; its re-arm cell shows the time of day it
    // waits for. A window bound that does not read as a time leaves the row
    // as it is.
    bool declenche_alerte(int32_t rangee, int32_t valeur);

    // Arms again every waiting row whose re-arm moment has come, a late tick
    // included. After the clock went back before a row fired, the row waits
    // no longer than its delay from then on. A row that waits for a time of
    // day that no firing here set (a hand-edited table) waits for the next
    // time the clock shows it.
    void Timer_mailTimer();

private:
    // A waiting after-delay row: when it fired, the second it is armed
    // again, and its cells as the firing left them, which find it again
    // after the rows above it were removed.
    struct Attente {
        QDateTime declenchement;
        QDateTime rearmement;
        QStringList cellules;
    };

    bool actif() const;
    QStringList cellules(int rangee) const;
    // Drops the waits that no visited row's cells match any more.
    void oublie_attentes_perimees();
    // Takes the wait kept for the row's cells, or makes one for them.
    Attente prend_attente(int rangee, const QTime& heure, const QDateTime& maintenant);

    MailAlertsContext c_;
    MailAlertsHooks hooks_;
    std::vector<Attente> attentes_;
};
