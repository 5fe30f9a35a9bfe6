#pragma once

#include "acquisition/windows/unit_principal.h"
#include "state/readings.h"
#include "state/settings_state.h"

#include <memory>

// The program's eight windows: the main window owns the seven others, which
// it gets linked to once they all exist.
struct ProgramWindows {
    std::unique_ptr<TForm1> Form1;
    OtherWindows others;
};

// Creates the windows in the program's order: main window, about box,
// settings dialog, graphs window, mail alerts, BDPV, notice, Cosm.
ProgramWindows createProgramWindows(Settings& settings, Readings& readings,
                                    const ProgramEnvironment& environment);
