/*
 * Builds the main window first, then the seven dialogs as its children, each given the shared
 * settings and the main window's parts it uses. Only when all exist are they linked into the main
 * window.
 */
#include "acquisition/windows/program_windows.h"

#include "acquisition/windows/unit_a_propos.h"
#include "acquisition/windows/unit_cfg.h"
#include "acquisition/windows/unit_pas_teleinfo.h"
#include "publishing/alerts/unit_alertes_mail.h"
#include "publishing/uploads/unit2_bdpv.h"
#include "publishing/uploads/unit_cosm.h"
#include "recording/graphs/unit_graphiques.h"
#include "state/settings_files.h"

ProgramWindows createProgramWindows(Settings& settings, Readings& readings,
                                    const ProgramEnvironment& environment) {
    ProgramWindows w;
    w.Form1 = std::make_unique<TForm1>(settings, readings, environment);
    TForm1* main = w.Form1.get();
    const SettingsFiles files(environment.repertoire_programme, environment.secrets);
    // Given the main window as parent, each dialog is deleted with it, and the returned unique_ptr
    // owns the main window.
    w.others.Form_a_propos = new TForm_a_propos(main);
    w.others.Form_cfg = new TForm_cfg(settings, main->etat_interface, environment, main);
    w.others.Form_graphiques = new TForm_graphiques(settings, main);
    w.others.Form_alertes_mail =
        new TForm_alertes_mail(settings, main->StringGrid_prog, main->Memo_alerte, files, main);
    w.others.Form2_BDPV = new TForm2_BDPV(settings, files, main);
    w.others.Form_pas_teleinfo = new TForm_pas_teleinfo(main);
    w.others.Form_Cosm = new TForm_Cosm(settings, main->StringGrid_datastream, files, main);
    main->relier_fenetres(w.others);
    return w;
}
