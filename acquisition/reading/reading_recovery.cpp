/*
 * A one-second timer runs essai, which stops the timer once reading has started and otherwise
 * rescans. When the scan reports interface_trouvee equal to 1, it tries to connect. A port error
 * undoes the failed start and leaves the timer running for the next try.
 */
#include "acquisition/reading/reading_recovery.h"

#include "platform/device/com_port.h"

ReadingRecovery::ReadingRecovery(const InterfaceState& state, ReadingStartHooks hooks)
    : interface_(state), hooks_(std::move(hooks)) {
    timer_.setInterval(kRetryMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { essai(); });
}

void ReadingRecovery::arme() {
    timer_.start();
}

void ReadingRecovery::essai() {
    if (hooks_.lecture_demarree()) {
        timer_.stop();
        return;
    }
    hooks_.scan_interface();
    if (interface_.interface_trouvee != 1)
        return;
    try {
        hooks_.connecter_deconnecter();
    } catch (const ComPortError&) {
        // The chip is back but its port not yet: the next try will do.
        hooks_.arret_lecture();
        return;
    }
    timer_.stop();
}
