/*
 * Drives the automatic start from Timer_minimise ticks. Until the shared InterfaceState reports a
 * find, each tick rescans and counts a try. Once it reports one, each tick starts reading through
 * the hooks and, on success, minimises and stops. arme must run first, since it resets the counter
 * and the one-box flag.
 */
#include "acquisition/reading/auto_start.h"

#include "platform/device/com_port.h"
#include "platform/ui/message_box.h"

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
    echec_signale_ = false;
}

void AutoStart::Timer_minimiseTimer() {
    // The count reaches 121 only after 121 rescan ticks, since the check is > 120.
    if (essais_demauto > kMaxRescans) {
        w_.Timer_minimise->stop();
        w_.Label_demauto3->setText(QStringLiteral("ERREUR"));
        return;
    }
    w_.Panel_demauto->show();
    if (interface_.interface_trouvee == 1) {
        // The box opens outside the tick, so that the tries go on while it
        // is shown.
        w_.Timer_minimise->setInterval(kRetryMs);
        try {
            // A reading already started is not toggled, which would stop it; it is only minimised.
            if (!hooks_.lecture_demarree())
                hooks_.connecter_deconnecter();
        } catch (const ComPortError& error) {
            hooks_.arret_lecture();
            // echec_signale_ is cleared only by arme, so one box per arming. The early return
            // keeps the timer ticking each second.
            if (!echec_signale_) {
                echec_signale_ = true;
                // The context object drops the queued box if the timer is destroyed first.
                QTimer::singleShot(0, w_.Timer_minimise,
                                   [text = QString::fromStdString(error.what())] {
                                       message_box::failed(message_box::Road::SerialPort, text);
                                   });
            }
            return;
        }
        hooks_.minimise();
        w_.Timer_minimise->stop();
        w_.Panel_demauto->hide();
    } else {
        hooks_.scan_interface();
        w_.Timer_minimise->setInterval(kRetryMs);
        ++essais_demauto;
    }
}
