#include "acquisition/reading/frame_watch.h"

#include "platform/ui/message_box.h"

#include <QString>

void FrameWatch::debut_lecture() {
    signale_ = {};
}

void FrameWatch::selection() {
    echeance_.setRemainingTime(kSansTrameMs);
    octets_ = false;
}

void FrameWatch::octets_recus() {
    octets_ = true;
}

void FrameWatch::trame_reconnue() {
    selection();
}

bool FrameWatch::sans_trame(int meter) {
    if (!echeance_.hasExpired())
        return false;
    bool& signale = signale_[size_t(meter - 1)];
    if (octets_ && !signale) {
        signale = true;
        message_box::plain(QStringLiteral("Compteur %1 : des données arrivent mais aucune trame "
                                          "n'est reconnue. Vérifier son branchement et son mode "
                                          "TIC (historique ou standard) dans « Configuration ».")
                               .arg(meter));
    }
    return true;
}
