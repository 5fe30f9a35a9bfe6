#pragma once

#include "acquisition/reading/interface_scan.h"
#include "acquisition/reading/reading_start_hooks.h"

#include <cstdint>
#include <functional>

class QLabel;
class QTimer;
class QWidget;

struct AutoStartWidgets {
    QTimer* Timer_minimise = nullptr;
    QWidget* Panel_demauto = nullptr;
    QLabel* Label_demauto3 = nullptr;
};

struct AutoStartHooks : ReadingStartHooks {
    std::function<void()> minimise;
};

// The start with the session ("start" argument): starts reading and reduces
// the window as soon as the interface is found, rescanning every second,
// and gives up with "ERREUR" after 121 rescans. A reading started by hand
// meanwhile goes on: the window is then only reduced. A port that cannot be
// opened is tried again every second, with one error box for the run and
// nothing left running between the tries.
class AutoStart {
public:
    static constexpr int kFirstTickMs = 500;
    static constexpr int kRetryMs = 1000;
    static constexpr int32_t kMaxRescans = 120;

    AutoStart(const InterfaceState& interface_, AutoStartWidgets widgets, AutoStartHooks hooks);

    // Arms the first tick and counts the rescans from 0.
    void arme();
    void Timer_minimiseTimer();

    int32_t essais_demauto = 0;

private:
    bool echec_signale_ = false;
    const InterfaceState& interface_;
    AutoStartWidgets w_;
    AutoStartHooks hooks_;
};
