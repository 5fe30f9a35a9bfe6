#pragma once

#include "mode_tool/unit_principal.h"

#include <memory>

namespace quilbrane {

class TForm_a_propos;

// The tool's two windows: the main window, then the about box it owns.
struct FenetresOutil {
    std::unique_ptr<TForm1> Form1;
    TForm_a_propos* Form_a_propos = nullptr;
};

FenetresOutil creer_fenetres();

} // namespace quilbrane
