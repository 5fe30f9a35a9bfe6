#pragma once

#include <functional>

// What starting reading by itself needs of the main window.
struct ReadingStartHooks {
    std::function<void()> scan_interface;
    // Throws ComPortError when the port cannot be opened.
    std::function<void()> connecter_deconnecter;
    // Stops what a start that failed has armed.
    std::function<void()> arret_lecture;
    // True once reading has been started.
    std::function<bool()> lecture_demarree;
};
