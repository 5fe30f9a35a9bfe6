#pragma once

#include "acquisition/reading/interface_scan.h"
#include "acquisition/reading/reading_start_hooks.h"

#include <QTimer>

// Reading that stopped because its port failed (the interface was unplugged)
// starts again by itself: the interface is looked for every second and read
// as soon as it is back with its port. A reading started meanwhile (by hand,
// by a reset) ends the search. Failed tries are silent: the port's failure
// was shown once already.
class ReadingRecovery {
public:
    static constexpr int kRetryMs = 1000;

    ReadingRecovery(const InterfaceState& state, ReadingStartHooks hooks);

    void arme();
    bool armee() const { return timer_.isActive(); }

private:
    void essai();

    const InterfaceState& interface_;
    ReadingStartHooks hooks_;
    QTimer timer_;
};
