/*
 * Creates the main window, then the about box as its child so that the main window deletes it, and
 * hands the box over for the main window to open.
 */
#include "mode_tool/tool_windows.h"

#include "mode_tool/unit_a_propos.h"

namespace quilbrane {

FenetresOutil creer_fenetres() {
    FenetresOutil fenetres;
    fenetres.Form1 = std::make_unique<TForm1>();
    fenetres.Form_a_propos = new TForm_a_propos(fenetres.Form1.get());
    fenetres.Form1->relier_a_propos(fenetres.Form_a_propos);
    return fenetres;
}

} // namespace quilbrane
