/*
 * Tracks, per meter, whether frames are recognised, using one deadline for the selected meter and
 * a clock per meter since it was left. The reading control calls selection, octets_recus and
 * trame_reconnue as events occur, and sans_trame and attend_son_essai at each alternation tick.
 * debut_lecture clears every flag and clock.
 */
#include "acquisition/reading/frame_watch.h"

#include "platform/ui/message_box.h"

#include <QString>

void FrameWatch::debut_lecture() {
    sans_trames_ = {};
    signale_ = {};
    selectionne_ = 0;
    for (QElapsedTimer& depuis : quitte_depuis_)
        depuis.invalidate();
}

void FrameWatch::selection(int meter) {
    if (selectionne_ != 0 && selectionne_ != meter)
        quitte_depuis_[size_t(selectionne_ - 1)].start();
    selectionne_ = meter;
    essai_ = sans_trames_[size_t(meter - 1)];
    // A meter already found without frames gets a 10 s try; otherwise it gets the full 30 s.
    echeance_.setRemainingTime(essai_ ? kEssaiMs : kSansTrameMs);
    octets_ = false;
}

void FrameWatch::octets_recus() {
    octets_ = true;
}

void FrameWatch::trame_reconnue(int meter) {
    sans_trames_[size_t(meter - 1)] = false;
    essai_ = false;
    echeance_.setRemainingTime(kSansTrameMs);
    octets_ = false;
}

bool FrameWatch::sans_trame(int meter) {
    // A try ends with at most 1000 ms left: a tick at 9.2 s of 10 s ends it. A full deadline must
    // expire.
    const bool fini = essai_ ? echeance_.remainingTime() <= kAvanceToleree : echeance_.hasExpired();
    if (!fini)
        return false;
    sans_trames_[size_t(meter - 1)] = true;
    bool& signale = signale_[size_t(meter - 1)];
    // Silence gives no box; only bytes without a recognised frame do.
    if (octets_ && !signale) {
        signale = true;
        message_box::plain(QStringLiteral("Compteur %1 : des données arrivent mais aucune trame "
                                          "n'est reconnue. Vérifier son branchement et son mode "
                                          "TIC (historique ou standard) : arrêter la lecture "
                                          "(« Arret Lecture ») puis ouvrir « Configuration ».")
                               .arg(meter));
    }
    return true;
}

bool FrameWatch::attend_son_essai(int meter) const {
    const QElapsedTimer& depuis = quitte_depuis(meter);
    // Left 58.5 s ago: 58500 < 59000, so it still waits. At 59.2 s it is tried.
    return sans_trames_[size_t(meter - 1)] && depuis.isValid() &&
           depuis.elapsed() < kEntreEssaisMs - kAvanceToleree;
}
