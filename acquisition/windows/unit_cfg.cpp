/*
 * Runs the settings dialog. The constructor builds the widgets, wires the handlers and fills the
 * lists. Each show the program asks for reloads the controls from Settings. OK copies the controls
 * back, updates the login autostart entry, saves the general settings and turns the meter lines
 * off before closing; Cancel only turns the lines off. Stored values outside a list leave it
 * unselected, and reading an unselected list back keeps the old value.
 */
#include "acquisition/windows/unit_cfg.h"

#include "acquisition/interface/iotst.h"
#include "acquisition/reading/interface_scan.h"
#include "acquisition/windows/program_environment.h"
#include "platform/desktop/autostart_entry.h"
#include "platform/ui/message_box.h"
#include "state/settings_files.h"
#include "state/settings_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace {

// The dialog is never made smaller than this, even when its layout asks for less.
constexpr QSize kDesignSize(647, 468);
// The mask covers the three low bits; writing zero under it clears them all.
constexpr uint8_t kMeterLinesMask = 7;
constexpr uint8_t kNoMeterLine = 0;

// A value that is not a position of the list leaves it with no selection.
void select(QComboBox* list, int32_t position) {
    // For example, position 5 in the two-item interface list gives -1, an empty selection.
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

// The position of the list's item; a list with none, or with typed text that
// is no item, keeps the setting's earlier value.
void position(const QComboBox* list, int32_t& setting) {
    // An editable list is read by its text, because its index can stay on an old item while other
    // text is typed.
    const int index = list->isEditable() ? list->findText(list->currentText(), Qt::MatchExactly)
                                         : list->currentIndex();
    if (index >= 0)
        setting = index;
}

// A radio pair with neither button checked keeps the setting.
void choice(const QRadioButton* first, int32_t firstValue, const QRadioButton* second,
            int32_t secondValue, int32_t& setting) {
    if (first->isChecked())
        setting = firstValue;
    else if (second->isChecked())
        setting = secondValue;
}

void checkFirstOf(QRadioButton* first, QRadioButton* second, bool firstChecked) {
    (firstChecked ? first : second)->setChecked(true);
}

} // namespace

TForm_cfg::TForm_cfg(Settings& settings, const InterfaceState& interface,
                     const ProgramEnvironment& environment, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), settings_(settings),
      interface_(interface), environment_(environment) {
    setObjectName(QStringLiteral("Form_cfg"));
    setWindowTitle(QStringLiteral("Configuration Interface Dorvanel"));
    creer_composants();
    relier_evenements();
    FormCreate();
    // The folder the record writer takes while none is set.
    Edit_repertoire->setText(
        QDir::toNativeSeparators(QDir::cleanPath(environment.repertoire_programme)));
    // The layout is activated first so that sizeHint counts every widget; the size is then fixed
    // at the larger of that and the design size, so a hint of 600 by 500 gives 647 by 500.
    layout()->activate();
    setFixedSize(sizeHint().expandedTo(kDesignSize));
}

void TForm_cfg::relier_evenements() {
    // A radio checked by the program runs its handler as a click does; one
    // already checked runs none.
    const auto onChecked = [this](QRadioButton* button, void (TForm_cfg::*handler)()) {
        // Reacting to toggled rather than clicked makes FormShow's setChecked calls run the same
        // handlers, so dependent controls follow the loaded settings.
        connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                (this->*handler)();
        });
    };
    onChecked(RadioButton_sansdemauto, &TForm_cfg::RadioButton_sansdemautoClick);
    onChecked(Radio_enregistrementdate, &TForm_cfg::Radio_enregistrementdateClick);
    onChecked(Radio_enregistrement, &TForm_cfg::Radio_enregistrementClick);
    onChecked(RadioButton_PA, &TForm_cfg::RadioButton_PAClick);
    onChecked(RadioButton_intensite, &TForm_cfg::RadioButton_intensiteClick);
    connect(Button_repertoire, &QPushButton::clicked, this, &TForm_cfg::Button_repertoireClick);
    connect(Button1, &QPushButton::clicked, this, &TForm_cfg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm_cfg::Button2Click);
}

// Item order is what the stored positions index, so reordering items changes what each stored
// number means.
void TForm_cfg::FormCreate() {
    ComboBox_mode_interface->addItems(
        {QStringLiteral("1 compteur CPT1"), QStringLiteral("2 compteurs CPT1+2")});
    ComboBox_delais->addItems(
        {QStringLiteral("Toutes les minutes"), QStringLiteral("Toutes les 5 minutes"),
         QStringLiteral("Toutes les 10 minutes"), QStringLiteral("Toutes les 15 minutes"),
         QStringLiteral("Toutes les 30 minutes"), QStringLiteral("Toutes les heures"),
         QStringLiteral("Chaque heure 8h 9h..."), QStringLiteral("10 sec en mode 1 compteur !")});
    for (QComboBox* phases : {ComboBox_type_abo, ComboBox_type_abo_cpt2})
        phases->addItems({QStringLiteral("Monophasé"), QStringLiteral("Triphasé")});
    for (QComboBox* mode : {ComboBox_mode1, ComboBox_mode2})
        mode->addItems({QStringLiteral("Historique"), QStringLiteral("Standard")});
}

void TForm_cfg::showEvent(QShowEvent* event) {
    // Only shows the program asks for reload the settings; a spontaneous one from the window
    // system keeps what was being edited.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TForm_cfg::FormShow() {
    const Settings& s = settings_;
    // With a one-meter interface, the interface mode and meter 2's controls are locked.
    const bool un_compteur = interface_.interface_1_tic != 0;
    select(ComboBox_mode_interface, s.mode_interface);
    ComboBox_mode_interface->setEnabled(!un_compteur);
    ComboBox_type_abo_cpt2->setEnabled(!un_compteur);

    select(ComboBox_delais, s.periode_enr);
    select(ComboBox_type_abo, s.mode_mono_tri);
    select(ComboBox_type_abo_cpt2, s.mode_mono_tri_cpt2);
    select(ComboBox_mode1, s.mode_tic[0]);
    select(ComboBox_mode2, s.mode_tic[1]);

    Edit_nom_cpt1->setText(s.nom_cpt1);
    Edit_nom_cpt2->setText(s.nom_cpt2);
    Edit_nom_cpt2->setEnabled(!un_compteur);

    // Shown as stored, also a folder that no longer exists: the record
    // writer then names it when reading starts.
    if (!s.repertoir_enr.isEmpty())
        Edit_repertoire->setText(s.repertoir_enr);

    checkFirstOf(Radio_enregistrementdate, Radio_enregistrement, s.type_nom_fichier == 1);
    checkFirstOf(RadioButton_sansentete, RadioButton_entete, s.entete_csv != 0);
    // A cpt_prod other than 1 or 2 leaves both radios as they were, as does an automatic start or
    // graph type outside 0 and 1.
    if (s.cpt_prod == 2 || s.cpt_prod == 1)
        checkFirstOf(RadioPROD2, RadioPROD1, s.cpt_prod == 2);
    if (s.redemarrage_automatique == 0 || s.redemarrage_automatique == 1) {
        checkFirstOf(RadioButton_sansdemauto, RadioButton_demAUTO, s.redemarrage_automatique == 0);
        // Reset at each showing: demarrage_a_la_connexion removes the entry only while this is
        // nonzero.
        clic_sansdemauto = 0;
    }
    if (s.graphe_IouPA == 0 || s.graphe_IouPA == 1)
        checkFirstOf(RadioButton_intensite, RadioButton_PA, s.graphe_IouPA == 0);
    checkFirstOf(RadioButton_Imax, RadioButton_Isous, s.mode_echelle_graphe != 0);

    new_format_date->setChecked(s.format_date == 1);
    production_csv->setChecked(s.fichier_prod_csv == 1);
    CheckBox_PTEC->setChecked(s.ptec_a_enregistrer != 0);
}

void TForm_cfg::Radio_enregistrementdateClick() {
    new_format_date->setEnabled(true);
}

void TForm_cfg::Radio_enregistrementClick() {
    new_format_date->setEnabled(false);
    // Unticking as well as disabling means a save stores format_date 0 whenever plain names are
    // chosen.
    new_format_date->setChecked(false);
}

void TForm_cfg::RadioButton_PAClick() {
    // The scale radios are locked while power is charted, but a save still reads them.
    GroupBox_echellegraphe->setEnabled(false);
}

void TForm_cfg::RadioButton_intensiteClick() {
    GroupBox_echellegraphe->setEnabled(true);
}

void TForm_cfg::Button_repertoireClick() {
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Fichier(s) des enregistrements:"), Edit_repertoire->text());
    if (!chosen.isEmpty())
        Edit_repertoire->setText(QDir::toNativeSeparators(chosen));
}

void TForm_cfg::Button2Click() {
    // The controls are copied and the autostart updated before saving, so a failed save leaves
    // settings_ already changed in memory.
    reglages_depuis_composants();
    demarrage_a_la_connexion();
    // A save that fails keeps the dialog open.
    if (!message_box::runOnRoad(message_box::Road::SettingsSaves, [this] {
            SettingsFiles(environment_.repertoire_programme, environment_.secrets)
                .saveGeneralSettings(settings_);
        }))
        return;
    // The meter lines are turned off only once the save has worked.
    eteint_lignes_compteurs();
    accept();
}

void TForm_cfg::Button1Click() {
    eteint_lignes_compteurs();
    reject();
}

void TForm_cfg::reglages_depuis_composants() {
    Settings& s = settings_;
    position(ComboBox_delais, s.periode_enr);
    position(ComboBox_mode_interface, s.mode_interface);
    position(ComboBox_type_abo, s.mode_mono_tri);
    position(ComboBox_type_abo_cpt2, s.mode_mono_tri_cpt2);
    position(ComboBox_mode1, s.mode_tic[0]);
    position(ComboBox_mode2, s.mode_tic[1]);
    s.nom_cpt1 = Edit_nom_cpt1->text();
    s.nom_cpt2 = Edit_nom_cpt2->text();
    // Stored as typed, native separators included.
    s.repertoir_enr = Edit_repertoire->text();
    // Each call pairs a button with its value: plain names store 0 and dated names 1.
    choice(Radio_enregistrement, 0, Radio_enregistrementdate, 1, s.type_nom_fichier);
    choice(RadioButton_entete, 0, RadioButton_sansentete, 1, s.entete_csv);
    s.fichier_prod_csv = production_csv->isChecked() ? 1 : 0;
    choice(RadioButton_sansdemauto, 0, RadioButton_demAUTO, 1, s.redemarrage_automatique);
    choice(RadioButton_Isous, 0, RadioButton_Imax, 1, s.mode_echelle_graphe);
    choice(RadioButton_intensite, 0, RadioButton_PA, 1, s.graphe_IouPA);
    // RadioPROD2 stores 2 and RadioPROD1 stores 1; with neither checked, the old value stays.
    choice(RadioPROD2, 2, RadioPROD1, 1, s.cpt_prod);
    s.format_date = new_format_date->isChecked() ? 1 : 0;
    s.ptec_a_enregistrer = CheckBox_PTEC->isChecked() ? 1 : 0;
}

// Written at every save with the automatic start; removed only when the user
// moved the choice away from it in this showing. A folder that cannot be
// written is not reported.
void TForm_cfg::demarrage_a_la_connexion() {
    static const QString kEntry = QStringLiteral("Dorvanel");
    if (RadioButton_demAUTO->isChecked()) {
        // The entry starts this program's file with the argument "start".
        autostart::write(kEntry, QCoreApplication::applicationFilePath(),
                         {QStringLiteral("start")});
    } else if (RadioButton_sansdemauto->isChecked() && clic_sansdemauto != 0) {
        switch (autostart::remove(kEntry)) {
        case autostart::Removal::Removed:
            message_box::plain(QStringLiteral("suppression réussie"));
            break;
        case autostart::Removal::Failed:
            message_box::plain(QStringLiteral("Erreur à la suppression"));
            break;
        // A missing autostart folder leaves nothing to remove, so no message is shown.
        case autostart::Removal::NoFolder:
            break;
        }
    }
}

// Fails silently without an interface.
void TForm_cfg::eteint_lignes_compteurs() {
    // Clears the three meter-line bits on the named interface through ecrit_cbus.
    ecrit_cbus(kMeterLinesMask, kNoMeterLine, interface_.nom_interface);
}
