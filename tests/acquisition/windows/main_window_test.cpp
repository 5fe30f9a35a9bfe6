/*
 * Checks the main window that the WindowsTest fixture builds: that its components exist and are
 * reachable by name, and their design captions, colours, visibility, sizes, menus and sub-windows.
 * Each test reads the fixture's form, and some also read graphs and readings, straight after
 * construction. No test starts reading or changes the form's state, except the visibility test,
 * which shows the window. The two tables kFields and kLabels pair meter 1's and meter 2's object
 * names, so one loop checks both meters' components against the same expectation.
 */
#include "tests/support/window_fixture.h"

#include "acquisition/decoder/field_style.h"
#include "controls/zq_gauge.h"
#include "controls/zq_led.h"
#include "platform/ui/reading_field.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// Meter 1's and meter 2's names of each reading field.
const std::vector<std::pair<const char*, const char*>> kFields = {
    {"Edit_ADCO1", "Edit_ADCO2"},           {"Edit_ISOUSC", "Edit_ISOUSC2"},
    {"Edit_optarif", "Edit_optarif_cpt2"},  {"Edit_papp1", "Edit_papp2"},
    {"Edit_IMAX1", "Edit_IMAX1_cpt2"},      {"Edit_IMAX2", "Edit_IMAX2_cpt2"},
    {"Edit_IMAX3", "Edit_IMAX3_cpt2"},      {"Edit_i_inst1", "Edit_i_inst1_cpt2"},
    {"Edit_i_inst2", "Edit_i_inst2_cpt2"},  {"Edit_i_inst3", "Edit_i_inst3_cpt2"},
    {"Edit_saison1", "Edit_saison1_cpt2"},  {"Edit_ptec", "Edit_ptec_cpt2"},
    {"Edit_index1", "Edit_index11"},        {"Edit_index2", "Edit_index12"},
    {"Edit_index3", "Edit_index13"},        {"Edit_index4", "Edit_index14"},
    {"Edit_index5", "Edit_index15"},        {"Edit_index6", "Edit_index16"},
    {"Edit_injection1", "Edit_injection2"},
};

// Design captions of the labels of both groups.
const std::vector<std::tuple<const char*, const char*, QString>> kLabels = {
    {"Label_ADCO", "Label_adco_cpt2", "ADCO"},
    {"Label_isousc", "Label_isousc2", "Intensité souscrite"},
    {"Label_cpt1_jaune", "Label_cpt2_jaune", "Compteur « Jaune » (CJE)"},
    {"Label_type_abonnement", "Label15", "Type d'abonnement"},
    {"Label_PA1", "Label_PA2", "Puissance apparente"},
    {"Label_imax1", "Label_imax1_cpt2", "I Max"},
    {"Label_imax2", "Label_imax2_cpt2", "I Max 2"},
    {"Label_imax3", "Label_imax3_cpt2", "I Max 3"},
    {"Label_i_inst1", "Label_i_inst1_cpt2", "I instantanée"},
    {"Label_i_inst2", "Label_i_inst2_cpt2", "phase 2"},
    {"Label_i_inst3", "Label_i_inst3_cpt2", "phase 3"},
    {"Labelsaison_encours", "Labelsaison_encours_cpt2", "Saison en cours"},
    {"Label_ptec", "Label14", "Période tarifaire en cours"},
    {"Label_sortie_pilote", "Label_sortie_pilote_cpt2", "Etat sortie pilote"},
    {"Label_couleur_demain", "Label_couleur_demain_cpt2", "Couleur du lendemain"},
    {"Label_index1", "Label_index11", "Heures creuses jours bleus"},
    {"Label_index2", "Label_index12", "Heures pleines jours bleus"},
    {"Label_index3", "Label_index13", "Heures creuses jours blancs"},
    {"Label_index4", "Label_index14", "Heures pleines jours blancs"},
    {"Label_index5", "Label_index15", "Heures creuses jours rouges"},
    {"Label_index6", "Label_index16", "Heures pleines jours rouges"},
    {"Label_injection1", "Label_injection2", "Injection réseau"},
};

// Returns the Text role of the field's palette, which is the foreground that the colour test
// compares with yellow or with a field's own design colour.
QColor textColor(const ReadingField* field) {
    return field->palette().color(QPalette::Text);
}

} // namespace

// For each sampled name, the object found by name must be the very pointer held in the form's
// member, so a rename in the design breaks here rather than in code that uses the member.
TEST_F(WindowsTest, EveryComponentIsFoundByItsNameAndIsItsMember) {
    const std::vector<std::pair<const char*, QObject*>> members = {
        {"Panel1", form.Panel1},
        {"GroupBox_cpt1", form.GroupBox_cpt1},
        {"GroupBox_cpt2", form.GroupBox_cpt2},
        {"zqLed_Led_verte", form.zqLed_Led_verte},
        {"zqLed_Led_jaune", form.zqLed_Led_jaune},
        {"Edit_ADCO1", form.Edit_ADCO1},
        {"Edit_index16", form.Edit_index16},
        {"Label15", form.Label15},
        {"Label14", form.Label14},
        {"zqLed2", form.zqLed2},
        {"zqLed3", form.zqLed3},
        {"zqGauge_I3_cpt1", form.zqGauge_I3_cpt1},
        {"zqGauge_I2_cpt2", form.zqGauge_I2_cpt2},
        {"zqLed_pilote_cpt2", form.zqLed_pilote_cpt2},
        {"Label_i_inst3_cpt2", form.Label_i_inst3_cpt2},
        {"Edit_injection2", form.Edit_injection2},
        {"Button_lecture", form.Button_lecture},
        {"Button_scan", form.Button_scan},
        {"Button1", form.Button1},
        {"Button_graphes", form.Button_graphes},
        {"Panel2", form.Panel2},
        {"Label16", form.Label16},
        {"Label_type_interface", form.Label_type_interface},
        {"Label_com", form.Label_com},
        {"Panel_demauto", form.Panel_demauto},
        {"Label_demauto3", form.Label_demauto3},
        {"zqLed_Led_bleu", form.zqLed_Led_bleu},
        {"Image3", form.Image3},
        {"MainMenu1", form.MainMenu1},
        {"PopupsytrayMenu", form.PopupsytrayMenu},
        {"transfert_HTTP", form.transfert_HTTP},
    };
    for (const auto& [name, member] : members) {
        SCOPED_TRACE(name);
        // Exactly one object must answer to the name; a second object with the same name would
        // make name lookups ambiguous.
        EXPECT_EQ(findOwn(name).size(), 1);
        EXPECT_EQ(find<QObject>(name), member);
    }
    // Every reading field of both meters must exist with the ReadingField type; a wrong type or a
    // missing field makes find return null.
    for (const auto& [one, two] : kFields) {
        EXPECT_NE(find<ReadingField>(one), nullptr) << one;
        EXPECT_NE(find<ReadingField>(two), nullptr) << two;
    }
}

TEST_F(WindowsTest, DesignCaptionsOfBothGroups) {
    // Both meters' labels share one caption, so each tuple checks two labels against the same text
    // and both must be bold.
    for (const auto& [one, two, caption] : kLabels) {
        for (const char* name : {one, two}) {
            auto* label = find<QLabel>(name);
            // ASSERT stops the test here because the next lines dereference the label.
            ASSERT_NE(label, nullptr) << name;
            EXPECT_EQ(label->text(), caption) << name;
            EXPECT_TRUE(label->font().bold()) << name;
        }
    }
    EXPECT_EQ(form.windowTitle(), "Dorvanel");
    EXPECT_EQ(form.GroupBox_cpt1->title(), "Compteur 1 :");
    EXPECT_EQ(form.GroupBox_cpt2->title(), "Compteur 2 : Production électricité solaire");
    // Panel1's design width is fixed at 900 pixels.
    EXPECT_EQ(form.Panel1->width(), 900);
}

TEST_F(WindowsTest, ReadingFieldsAreReadOnlyYellowOnTheirDesignColours) {
    // The only fields with their own colours, as background and text pairs; every other field has
    // the black field colour and yellow text.
    const std::map<QString, std::pair<QColor, QColor>> ownColours = {
        {"Edit_i_inst1", {Qt::red, Qt::black}},
        {"Edit_i_inst2", {Qt::blue, Qt::white}},
        {"Edit_i_inst3", {QColor(0, 255, 0), Qt::black}},
    };
    for (const auto& [one, two] : kFields) {
        for (const char* name : {one, two}) {
            SCOPED_TRACE(name);
            auto* field = find<ReadingField>(name);
            EXPECT_EQ(field->focusPolicy(), Qt::NoFocus);
            EXPECT_EQ(field->font().pixelSize(), 13);
            // Removing "_cpt2" lets meter 2's current fields share meter 1's colours, e.g.
            // "Edit_i_inst2_cpt2" becomes "Edit_i_inst2" and expects blue on white. Meter 2 names
            // without that suffix, such as "Edit_index11", stay as they are, find no entry and
            // take the default branch.
            const QString key = QString(name).remove("_cpt2");
            const auto own = ownColours.find(key);
            if (own == ownColours.end()) {
                EXPECT_EQ(fieldColor(field), kFieldBlack);
                EXPECT_EQ(textColor(field), QColor(Qt::yellow));
            } else {
                EXPECT_EQ(fieldColor(field), own->second.first);
                EXPECT_EQ(textColor(field), own->second.second);
            }
        }
    }
}

TEST_F(WindowsTest, DesignVisibilityAndEnabledStates) {
    // The window is shown first because isVisible is false for every child of a hidden window,
    // which would make the hidden checks pass trivially.
    form.show();
    for (const char* hidden :
         {"Label_cpt1_jaune", "Label_cpt2_jaune", "Labelsaison_encours", "Edit_saison1",
          "Labelsaison_encours_cpt2", "Edit_saison1_cpt2", "Panel_demauto", "Image3"})
        EXPECT_FALSE(find(hidden)->isVisible()) << hidden;
    for (const char* shown : {"GroupBox_cpt2", "Edit_index1", "Edit_index16", "zqGauge_I3_cpt2",
                              "zqLed_Led_bleu", "Panel2"})
        EXPECT_TRUE(find(shown)->isVisible()) << shown;
    for (const char* disabled : {"Label_sortie_pilote", "Label_couleur_demain",
                                 "Label_sortie_pilote_cpt2", "Label_couleur_demain_cpt2"})
        EXPECT_FALSE(find(disabled)->isEnabled()) << disabled;
    // Label_ptec stays enabled, unlike the pilot-output and next-day-colour labels of both meters
    // above.
    EXPECT_TRUE(form.Label_ptec->isEnabled());
}

TEST_F(WindowsTest, LampsAndGaugesHaveTheirDesignColoursAndSizes) {
    const std::vector<std::tuple<const char*, QSize, TColor>> lamps = {
        {"zqLed_Led_verte", {25, 25}, clLime}, {"zqLed_Led_jaune", {25, 25}, clYellow},
        {"zqLed_pilote", {20, 20}, clLime},    {"zqLed_pilote_cpt2", {20, 20}, clLime},
        {"zqLed2", {33, 20}, clRed},           {"zqLed3", {33, 20}, clRed},
        {"zqLed_Led_bleu", {41, 33}, clBlue},
    };
    // Every lamp starts off, with gray as its off colour, a silver background and a border margin
    // of 3; only the size and the on colour differ by lamp.
    for (const auto& [name, size, lit] : lamps) {
        auto* lamp = find<TzqLed>(name);
        EXPECT_EQ(lamp->size(), size) << name;
        EXPECT_EQ(lamp->LedOnColor(), lit) << name;
        EXPECT_EQ(lamp->LedOffColor(), clGray) << name;
        EXPECT_EQ(lamp->BGColor(), clSilver) << name;
        EXPECT_EQ(lamp->BorderMargin(), 3) << name;
        EXPECT_FALSE(lamp->LedOn()) << name;
    }
    // All gauges share one design, so the loop checks each gauge that findChildren returns.
    for (auto* gauge : form.findChildren<TzqGauge*>()) {
        EXPECT_EQ(gauge->size(), QSize(100, 17));
        EXPECT_EQ(gauge->Zone1Limit(), 60);
        EXPECT_EQ(gauge->Zone2Limit(), 80);
        EXPECT_EQ(gauge->MaxValue(), 100);
        EXPECT_EQ(gauge->BorderStyle(), bsLowered);
    }
    // The count check keeps the loop above from passing on an empty list; three current gauges per
    // meter give six.
    EXPECT_EQ(form.findChildren<TzqGauge*>().size(), 6);
}

TEST_F(WindowsTest, MiddleColumnCaptions) {
    EXPECT_EQ(form.Button_lecture->text(), "Lecture");
    EXPECT_EQ(form.Button_lecture->size(), QSize(100, 41));
    EXPECT_EQ(form.Button_scan->text(), "Scan Interface");
    EXPECT_EQ(form.Button1->text(), "Réduire");
    EXPECT_EQ(form.Button_graphes->text(), "Afficher graphiques");
    EXPECT_EQ(form.Label16->text(), "Interface");
    EXPECT_EQ(form.Label_com->text(), "port COM");
    EXPECT_EQ(form.Label_demauto3->text(), "Patienter");
    EXPECT_EQ(form.Panel2->size(), QSize(113, 105));
    EXPECT_EQ(form.Panel_demauto->size(), QSize(113, 89));
    EXPECT_TRUE(form.Label_type_interface->wordWrap());
    // Label_trame_recue has no member in the form, so it is looked up by name.
    EXPECT_EQ(form.findChild<QLabel*>("Label_trame_recue")->text(), "Trame reçue");
}

TEST_F(WindowsTest, MenusHoldTheirItemsInOrder) {
    QStringList main;
    // Only the main menu's top-level action texts are compared, in order; submenu items are
    // checked separately below.
    for (QAction* action : form.MainMenu1->actions())
        main << action->text();
    EXPECT_EQ(main, QStringList({"Quitter", "Configuration", "Alertes Mail", "Transfert HTTP",
                                 "Scan Interface", "Réduire", "A propos"}));
    // Comparing the action pointers checks both the order of the items and that they are the
    // form's own members, not copies.
    EXPECT_EQ(form.transfert_HTTP->actions(), QList<QAction*>({form.BDPV, form.Cosm}));
    EXPECT_EQ(form.Cosm->text(), "Cosm (Pachube)");
    EXPECT_EQ(form.PopupsytrayMenu->actions(),
              QList<QAction*>({form.Show1, form.show_graphes, form.show_all, form.Minimize}));
    QStringList tray;
    // The tray menu's texts are checked as well as its pointers, so that both the members' order
    // and their captions are pinned.
    for (QAction* action : form.PopupsytrayMenu->actions())
        tray << action->text();
    EXPECT_EQ(tray,
              QStringList({"Afficher contrôle", "Afficher Graphes", "Afficher Tout", "Réduire"}));
    // These are object names, not captions, and they are kept exactly as the design spells them.
    for (const char* name :
         {"Quitter1", "Comfiguration1", "AlerteMail1", "BDPV", "Cosm", "Diagnostique1", "Rduire1",
          "Apropos1", "Show1", "show_graphes", "show_all", "Minimize"})
        EXPECT_NE(find<QAction>(name), nullptr) << name;
}

TEST_F(WindowsTest, EightWindowsInTheProgramsOrder) {
    QStringList order{form.objectName()};
    // Only direct children of the form that are top-level windows are kept, and menus are
    // excluded, so the list holds the sub-windows in children() order after Form1. Each entry is
    // "name|title".
    for (QObject* child : form.children())
        if (auto* window = qobject_cast<QWidget*>(child);
            window && window->isWindow() && !qobject_cast<QMenu*>(window))
            order << window->objectName() + "|" + window->windowTitle();
    EXPECT_EQ(
        order,
        QStringList({"Form1", "Form_a_propos|A propos", "Form_cfg|Configuration Interface Dorvanel",
                     "Form_graphiques|TELEINFO graphiques",
                     "Form_alertes_mail|Configuration Alerte Mail", "Form2_BDPV|Réglage BDPV",
                     "Form_pas_teleinfo|Téléinfo compteur non activée !",
                     "Form_Cosm|Cosm (pachube)"}));
    // Both graph maxima are 15 right after the windows are created.
    EXPECT_EQ(readings.max_graphe_cpt1, 15);
    EXPECT_EQ(readings.max_graphe_cpt2, 15);
}

TEST_F(WindowsTest, MeterFieldsGiveEachMetersComponents) {
    // champs_compteur maps a meter number to that meter's components. Arrays are zero-based, so
    // Label_index[5] is the sixth index label (Label_index16 for meter 2) and zqGauge_I[2] is the
    // third-phase gauge.
    const MeterFields one = form.champs_compteur(1);
    const MeterFields two = form.champs_compteur(2);
    EXPECT_EQ(one.Edit_ADCO, form.Edit_ADCO1);
    EXPECT_EQ(two.Label_ADCO, form.Label_adco_cpt2);
    EXPECT_EQ(one.zqLed_preavis, form.zqLed2);
    EXPECT_EQ(two.zqLed_preavis, form.zqLed3);
    EXPECT_EQ(two.Label_ptec, form.Label14);
    EXPECT_EQ(two.Label_index[5], form.Label_index16);
    EXPECT_EQ(one.zqGauge_I[2], form.zqGauge_I3_cpt1);
    EXPECT_EQ(two.Label_cpt_jaune, form.Label_cpt2_jaune);
    // The graph and trackbar members come from the graphs window, not from the form, so
    // MeterFields ties each meter to components of both windows.
    EXPECT_EQ(one.Graphique, graphs.Graphique1);
    EXPECT_EQ(two.Graphique, graphs.Graphique2);
    EXPECT_EQ(one.TrackBar_graph, graphs.TrackBar_graph1);
    EXPECT_EQ(two.TrackBar_graph, graphs.TrackBar_graph2);
}
