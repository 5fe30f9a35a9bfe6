/*
 * Runs the automatic start on a timer. arme starts the timer at its first-tick interval and clears
 * the retry count. On each tick, once an interface has been found, the code connects and minimises
 * and the timer stops. Otherwise it rescans and counts one more attempt, until the count passes
 * kMaxRescans and the panel shows an error.
 */
#include "acquisition/auto_start.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

AutoStart::AutoStart(const InterfaceState& interface_, AutoStartWidgets widgets,
                     AutoStartHooks hooks)
    : interface_(interface_), w_(widgets), hooks_(std::move(hooks)) {}

void AutoStart::arme() {
    w_.Timer_minimise->setInterval(kFirstTickMs);
    w_.Timer_minimise->start();
    essais_demauto = 0;
}

void AutoStart::Timer_minimiseTimer() {
    // arme clears the count and each rescan adds one, so the error appears on the tick after
    // kMaxRescans + 1 rescans.
    if (essais_demauto > kMaxRescans) {
        w_.Timer_minimise->stop();
        w_.Label_demauto3->setText(QStringLiteral("ERREUR"));
        return;
    }
    w_.Panel_demauto->show();
    if (interface_.interface_trouvee == 1) {
        // A port that cannot be opened is tried again a second later.
        w_.Timer_minimise->setInterval(kRetryMs);
        hooks_.connecter_deconnecter();
        hooks_.minimise();
        w_.Timer_minimise->stop();
        w_.Panel_demauto->hide();
    } else {
        hooks_.scan_interface();
        w_.Timer_minimise->setInterval(kRetryMs);
        ++essais_demauto;
    }
}
