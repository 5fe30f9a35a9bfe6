// The general settings dialog over a settings folder, an autostart folder and
// a simulated two-meter interface of its own.

#include "acquisition/reading/interface_scan.h"
#include "acquisition/windows/program_environment.h"
#include "acquisition/windows/unit_cfg.h"
#include "platform/desktop/autostart_entry.h"
#include "platform/ui/message_box.h"
#include "state/settings_files.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/files.h"
#include "tests/support/recorded_boxes.h"
#include "tests/support/scoped_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Drives the general settings dialog against temporary settings and config folders and a simulated
// two-meter device. Each test writes or loads the settings file, opens the dialog and changes its
// controls. It then saves with Button2 or cancels with Button1 or the close box. Afterwards it
// checks the Settings object, the file's exact bytes, the device's meter lines, the autostart
// entry and any notices shown. The notices are collected by a message-box handler that is swapped
// in for the length of each test.
class SettingsDialogTest : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        add(interface_spec());
        interface.nom_interface = QString::fromLatin1(wired_description);
        // Every box text goes into notices, so a test can assert that nothing was said. The
        // previous handler is kept so that TearDown can put it back.
        previousHandler =
            message_box::setHandler([this](const message_box::Box& box) { notices << box.text; });
    }
    // The handler is restored before the base teardown, so no later box reaches this fixture's
    // list.
    void TearDown() override {
        message_box::setHandler(previousHandler);
        SimulatorTest::TearDown();
    }

    QString teleinfo() const { return folder.filePath(QStringLiteral("teleinfo_cfg.ini")); }
    // This path lies under the config folder because configHome points XDG_CONFIG_HOME there.
    QString entry() const { return config.filePath(QStringLiteral("autostart/Dorvanel.desktop")); }

    // The settings as the program loads them from the folder's files.
    void load() { SettingsFiles(folder.path(), secrets).lecture_config(settings, alerts, streams); }
    // Only the [CONFIG_PRG] section is written. Keys left out take the loader's defaults, such as
    // NOM_CPT1 showing "EDF" in the first test.
    void loadWith(const QByteArray& prg) {
        putFileBytes(teleinfo(), "[CONFIG_PRG]\r\n" + prg);
        load();
    }

    void open() {
        dialog.show();
        ASSERT_TRUE(dialog.isVisible());
    }

    // Switches a meter line on, so that meterLinesOff can later tell whether the dialog switched
    // the lines off.
    void selectMeterLine1() { ASSERT_TRUE(ecrit_cbus(7, 1, interface.nom_interface)); }
    // True only when device 0 is in bit-bang mode with mask 0x70 and both of its lines are low.
    bool meterLinesOff() const {
        const DeviceState state = *sim.state(0);
        return state.bitBang && state.bitMask == 0x70 && !state.line[0] && !state.line[1];
    }

    QTemporaryDir folder;
    QTemporaryDir config;
    // Members are built in declaration order. The folders come before the environment variable,
    // the secrets and the environment that use their paths, and the dialog comes last because it
    // holds references to settings, interface and environment.
    ScopedEnv configHome{"XDG_CONFIG_HOME", config.path().toUtf8()};
    StoredSecrets secrets{config.path()};
    ManualClock clock;
    ProgramEnvironment environment{clock, secrets, folder.path() + u'/', {}};
    Settings settings;
    TextGrid alerts;
    TextGrid streams;
    InterfaceState interface;
    TForm_cfg dialog{settings, interface, environment};
    QStringList notices;
    message_box::Handler previousHandler;
};

TEST_F(SettingsDialogTest, ControlsShowTheSettingsWithTheDesignTexts) {
    // The controls are checked against these values. PERIODE_ENR=3 shows "Toutes les 15 minutes",
    // ENTETE_CSV=1 checks the no-header radio, and MODE_ECHELLE_GRAPHE=1 checks Imax. Keys that
    // are absent show defaults: two meters, "Historique" for meter 1 and no automatic restart.
    loadWith(
        "PERIODE_ENR=3\r\nMODE_MONO_TRI_cpt2=1\r\nMODE_TIC_cpt2=1\r\nNOM_CPT2=PV\r\n"
        "REPERTOIR_ENR=/srv/relev\xE9s\r\nENTETE_CSV=1\r\nCPT_PROD=1\r\nPTEC_A_ENREGISTRER=3\r\n"
        "MODE_ECHELLE_GRAPHE=1\r\nFICHIER_PROD_CSV=1\r\n");
    open();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configuration Interface Dorvanel"));
    EXPECT_EQ(dialog.ComboBox_delais->count(), 8);
    EXPECT_EQ(dialog.ComboBox_delais->itemText(7), QStringLiteral("10 sec en mode 1 compteur !"));
    EXPECT_EQ(dialog.ComboBox_mode_interface->currentText(), QStringLiteral("2 compteurs CPT1+2"));
    EXPECT_EQ(dialog.ComboBox_delais->currentText(), QStringLiteral("Toutes les 15 minutes"));
    EXPECT_EQ(dialog.ComboBox_type_abo->currentText(), QStringLiteral("Monophasé"));
    EXPECT_EQ(dialog.ComboBox_type_abo_cpt2->currentText(), QStringLiteral("Triphasé"));
    EXPECT_EQ(dialog.ComboBox_mode1->currentText(), QStringLiteral("Historique"));
    EXPECT_EQ(dialog.ComboBox_mode2->currentText(), QStringLiteral("Standard"));
    EXPECT_TRUE(dialog.ComboBox_mode1->isEditable());
    EXPECT_FALSE(dialog.ComboBox_type_abo->isEditable());
    EXPECT_EQ(dialog.Edit_nom_cpt1->text(), QStringLiteral("EDF"));
    EXPECT_EQ(dialog.Edit_nom_cpt2->text(), QStringLiteral("PV"));
    EXPECT_EQ(dialog.Edit_repertoire->text(), QStringLiteral("/srv/relevés"));
    EXPECT_TRUE(dialog.Radio_enregistrement->isChecked());
    // No file-name type was given, so plain record file names are chosen and the date format stays
    // disabled.
    EXPECT_FALSE(dialog.new_format_date->isEnabled());
    EXPECT_TRUE(dialog.RadioButton_sansentete->isChecked());
    EXPECT_TRUE(dialog.RadioPROD1->isChecked());
    EXPECT_TRUE(dialog.RadioButton_sansdemauto->isChecked());
    EXPECT_TRUE(dialog.RadioButton_intensite->isChecked());
    EXPECT_TRUE(dialog.RadioButton_Imax->isChecked());
    EXPECT_TRUE(dialog.CheckBox_PTEC->isChecked());
    EXPECT_TRUE(dialog.production_csv->isChecked());
    EXPECT_TRUE(dialog.ComboBox_mode_interface->isEnabled());
    EXPECT_TRUE(dialog.Edit_nom_cpt2->isEnabled());
    EXPECT_GE(dialog.width(), 647);
    EXPECT_GE(dialog.height(), 468);
}

// The 18 keys in their order, from the controls; the file's other sections
// stay byte for byte.
TEST_F(SettingsDialogTest, SavingWritesTheEighteenKeysInOrderAndLeavesTheRest) {
    // After the save, the new [CONFIG_PRG] section follows both of these sections, which stay byte
    // for byte.
    const QByteArray before = "[CONFIG_BDPV]\r\nBDPV actif=1\r\n";
    const QByteArray after = "[CONFIG_COSM]\r\nfeed=12\r\n[GENERAL]\r\nCOLCOUNT=5\r\n";
    putFileBytes(teleinfo(), before + after);
    load();
    selectMeterLine1();
    open();
    // The list indexes become the stored values: 6 becomes PERIODE_ENR=6, 0 becomes
    // MODE_INTERFACE=0, 1 becomes MODE_MONO_TRI=1 and 1 becomes MODE_TIC_cpt2=1.
    dialog.ComboBox_delais->setCurrentIndex(6);
    dialog.ComboBox_mode_interface->setCurrentIndex(0);
    dialog.ComboBox_type_abo->setCurrentIndex(1);
    dialog.ComboBox_mode2->setCurrentIndex(1);
    dialog.Edit_nom_cpt1->setText(QStringLiteral("Maison été"));
    dialog.Edit_repertoire->setText(QStringLiteral("/srv/relevés"));
    dialog.Radio_enregistrementdate->click();
    dialog.new_format_date->click();
    dialog.RadioButton_sansentete->click();
    dialog.RadioButton_PA->click();
    dialog.production_csv->click();
    dialog.RadioPROD1->click();
    dialog.CheckBox_PTEC->click();
    dialog.Button2->click();

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(meterLinesOff());
    // NOM_CPT2 was never set, so it is saved with its default, "Solaire".
    const QByteArray prg =
        "[CONFIG_PRG]\r\nPERIODE_ENR=6\r\nMODE_INTERFACE=0\r\nMODE_MONO_TRI=1\r\n"
        "MODE_MONO_TRI_cpt2=0\r\nMODE_TIC_cpt1=0\r\nMODE_TIC_cpt2=1\r\n"
        "NOM_CPT1=Maison \xE9t\xE9\r\nNOM_CPT2=Solaire\r\n"
        "REPERTOIR_ENR=/srv/relev\xE9s\r\nTYPE_NOM_FICHIER=1\r\nENTETE_CSV=1\r\n"
        "REDEMARRAGE_AUTOMATIQUE=0\r\nFORMAT_DATE=1\r\nPTEC_A_ENREGISTRER=1\r\n"
        "MODE_ECHELLE_GRAPHE=0\r\nGRAPHE IouPA=1\r\nFICHIER_PROD_CSV=1\r\n"
        "CPT_PROD=1\r\n";
    EXPECT_EQ(fileBytes(teleinfo()), before + after + prg);
    EXPECT_EQ(settings.periode_enr, 6);
    EXPECT_EQ(settings.nom_cpt1, QStringLiteral("Maison été"));
    EXPECT_TRUE(notices.isEmpty());
    // Automatic restart stays off, so the save writes no autostart entry.
    EXPECT_FALSE(QFile::exists(entry()));
}

TEST_F(SettingsDialogTest, EnterInAFieldSavesAndClosesWithoutOpeningTheFolderChooser) {
    loadWith("REDEMARRAGE_AUTOMATIQUE=0\r\n");
    // The same dialog is reopened for each of the four fields. A QLineEdit in a dialog passes
    // Enter to the default button.
    for (QLineEdit* field : {dialog.Edit_nom_cpt1, dialog.Edit_nom_cpt2,
                             dialog.ComboBox_mode1->lineEdit(), dialog.Edit_repertoire}) {
        SCOPED_TRACE(field->objectName().toStdString());
        open();
        // Only the save button may be the default; if Enter reached the folder button, it would
        // open a chooser.
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            EXPECT_EQ(button->isDefault(), button == dialog.Button2)
                << button->text().toStdString();
        // A default chooser would block here.
        ASSERT_FALSE(dialog.Button_repertoire->isDefault());
        // The 300-character name must survive both in memory and through a save and a reload from
        // the file.
        const QString name = QString(300, u'n');
        dialog.Edit_nom_cpt2->setText(name);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(field, &enter);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The settings keep a long name whole.
        EXPECT_EQ(settings.nom_cpt2, name);
        load();
        EXPECT_EQ(settings.nom_cpt2, name);
    }
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(SettingsDialogTest, CancelOrTheCloseBoxChangeNothingButCancelSwitchesTheLinesOff) {
    loadWith("REDEMARRAGE_AUTOMATIQUE=1\r\n");
    // These snapshots prove that neither way of closing touches the settings or the file.
    const QByteArray file = fileBytes(teleinfo());
    const Settings loaded = settings;
    selectMeterLine1();
    // The close box runs first, while the line selected above is still on. Only the Button1 pass
    // is expected to switch the lines off.
    for (const bool closeBox : {true, false}) {
        open();
        dialog.ComboBox_delais->setCurrentIndex(7);
        dialog.Edit_nom_cpt1->setText(QStringLiteral("autre"));
        dialog.RadioButton_sansdemauto->click();
        if (closeBox)
            dialog.close();
        else
            dialog.Button1->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(settings, loaded);
        EXPECT_EQ(fileBytes(teleinfo()), file);
        EXPECT_EQ(meterLinesOff(), !closeBox);
    }
    EXPECT_TRUE(notices.isEmpty());
    // The automatic-restart change was never saved, so no autostart folder appears.
    EXPECT_FALSE(QDir(config.filePath(QStringLiteral("autostart"))).exists());
}

TEST_F(SettingsDialogTest, AutomaticStartIsWrittenAtEverySaveWithIt) {
    loadWith("REDEMARRAGE_AUTOMATIQUE=0\r\n");
    // "SANS redémarrage" then "Redémarrage AUTO": written, nothing removed.
    open();
    dialog.RadioButton_sansdemauto->click();
    // Clicking an already-checked radio emits no toggle, so the counter stays at 0.
    EXPECT_EQ(dialog.clic_sansdemauto, 0); // already checked: no handler
    dialog.RadioButton_demAUTO->click();
    dialog.Button2->click();
    const QString program = QCoreApplication::applicationFilePath();
    // The entry launches this test binary's own path with the "start" argument.
    const QByteArray expected =
        "[Desktop Entry]\nType=Application\nName=Dorvanel\nTryExec=" + program.toUtf8() +
        "\nExec=\"" + program.toUtf8() + "\" start\n";
    EXPECT_EQ(fileBytes(entry()), expected);
    EXPECT_EQ(settings.redemarrage_automatique, 1);

    // Saved again with it: the same entry again, also after it was deleted.
    QFile::remove(entry());
    open();
    dialog.Button2->click();
    EXPECT_EQ(fileBytes(entry()), expected);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(SettingsDialogTest, MovingToSansRedemarrageRemovesTheEntryAndSaysHowItWent) {
    // No autostart folder: nothing to remove, nothing said.
    loadWith("REDEMARRAGE_AUTOMATIQUE=1\r\n");
    open();
    dialog.RadioButton_sansdemauto->click();
    EXPECT_EQ(dialog.clic_sansdemauto, 1);
    dialog.Button2->click();
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(settings.redemarrage_automatique, 0);

    // Opened on "SANS redémarrage" and saved as it is: the entry stays.
    ASSERT_TRUE(autostart::write(QStringLiteral("Dorvanel"), QStringLiteral("/x"), {}));
    open();
    // The counter is back at 0 when the dialog reopens, so removal happens only after a real move
    // away from AUTO.
    EXPECT_EQ(dialog.clic_sansdemauto, 0);
    dialog.Button2->click();
    EXPECT_TRUE(QFile::exists(entry()));
    EXPECT_TRUE(notices.isEmpty());

    // Moved from AUTO: removed, then absent at the next move.
    for (const char* notice : {"suppression réussie", "Erreur à la suppression"}) {
        // Settings start on AUTO, so clicking "SANS" counts as a move.
        settings.redemarrage_automatique = 1;
        open();
        dialog.RadioButton_sansdemauto->click();
        dialog.Button2->click();
        EXPECT_EQ(notices, QStringList{QString::fromUtf8(notice)});
        EXPECT_FALSE(QFile::exists(entry()));
        notices.clear();
    }
}

TEST_F(SettingsDialogTest, TheOneMeterInterfaceLocksTheMeterCountAndMeterTwo) {
    load();
    // A one-meter interface locks the meter count and meter 2's phase and name, but leaves meter
    // 2's mode list enabled.
    interface.interface_1_tic = 1;
    settings.mode_interface = 0; // as the scan sets it
    open();
    EXPECT_EQ(dialog.ComboBox_mode_interface->currentText(), QStringLiteral("1 compteur CPT1"));
    EXPECT_FALSE(dialog.ComboBox_mode_interface->isEnabled());
    EXPECT_FALSE(dialog.ComboBox_type_abo_cpt2->isEnabled());
    EXPECT_FALSE(dialog.Edit_nom_cpt2->isEnabled());
    EXPECT_TRUE(dialog.ComboBox_mode2->isEnabled());
    dialog.Button2->click();
    EXPECT_TRUE(fileBytes(teleinfo()).contains("MODE_INTERFACE=0\r\n"));

    // The locks are recomputed at each open, so clearing the flag unlocks the controls again.
    interface.interface_1_tic = 0;
    open();
    EXPECT_TRUE(dialog.ComboBox_mode_interface->isEnabled());
    EXPECT_TRUE(dialog.ComboBox_type_abo_cpt2->isEnabled());
    EXPECT_TRUE(dialog.Edit_nom_cpt2->isEnabled());
}

TEST_F(SettingsDialogTest, PuissanceApparenteDisablesTheScaleGroupWhoseChoiceIsStillSaved) {
    loadWith("GRAPHE IouPA=1\r\nMODE_ECHELLE_GRAPHE=0\r\n");
    open();
    EXPECT_TRUE(dialog.RadioButton_PA->isChecked());
    EXPECT_FALSE(dialog.GroupBox_echellegraphe->isEnabled());
    EXPECT_FALSE(dialog.RadioButton_Imax->isEnabled());

    dialog.RadioButton_intensite->click();
    EXPECT_TRUE(dialog.GroupBox_echellegraphe->isEnabled());
    // Imax is chosen while the group is enabled; disabling the group afterwards does not drop that
    // choice from the save.
    dialog.RadioButton_Imax->click();
    dialog.RadioButton_PA->click();
    EXPECT_FALSE(dialog.GroupBox_echellegraphe->isEnabled());
    EXPECT_FALSE(dialog.RadioButton_Isous->isEnabled());
    dialog.Button2->click();
    EXPECT_EQ(settings.graphe_IouPA, 1);
    EXPECT_EQ(settings.mode_echelle_graphe, 1);
}

TEST_F(SettingsDialogTest, EnregistrementsCsvClearsAndDisablesTheDateFormat) {
    loadWith("TYPE_NOM_FICHIER=1\r\nFORMAT_DATE=1\r\n");
    open();
    EXPECT_TRUE(dialog.Radio_enregistrementdate->isChecked());
    EXPECT_TRUE(dialog.new_format_date->isEnabled());
    EXPECT_TRUE(dialog.new_format_date->isChecked());
    // Switching to plain file names both unchecks and disables the date format, so 0 is saved.
    dialog.Radio_enregistrement->click();
    EXPECT_FALSE(dialog.new_format_date->isEnabled());
    EXPECT_FALSE(dialog.new_format_date->isChecked());
    dialog.Button2->click();
    EXPECT_EQ(settings.type_nom_fichier, 0);
    EXPECT_EQ(settings.format_date, 0);
    EXPECT_TRUE(fileBytes(teleinfo()).contains("FORMAT_DATE=0\r\n"));
}

// A value that is no position of its list shows no selection, and the save
// keeps it rather than storing -1; so does text typed into a mode list that
// is none of its items.
TEST_F(SettingsDialogTest, AListLeftWithoutSelectionKeepsTheEarlierValue) {
    // The lists hold no position for these values: 9 is beyond the eight delays, and -1 and 5 are
    // outside theirs. mode_mono_tri=2 is outside its list as well.
    loadWith("PERIODE_ENR=9\r\nMODE_INTERFACE=-1\r\nMODE_TIC_cpt1=5\r\nMODE_TIC_cpt2=0\r\n");
    settings.mode_mono_tri = 2; // a yellow-tariff meter
    open();
    for (const QComboBox* list : {dialog.ComboBox_delais, dialog.ComboBox_mode_interface,
                                  dialog.ComboBox_type_abo, dialog.ComboBox_mode1}) {
        EXPECT_EQ(list->currentIndex(), -1) << list->objectName().toStdString();
        EXPECT_TRUE(list->currentText().isEmpty()) << list->objectName().toStdString();
    }
    // "Standar" matches no item, so meter 2 keeps its earlier 0.
    dialog.ComboBox_mode2->setEditText(QStringLiteral("Standar"));
    dialog.Button2->click();
    EXPECT_EQ(settings.periode_enr, 9);
    EXPECT_EQ(settings.mode_interface, -1);
    EXPECT_EQ(settings.mode_mono_tri, 2);
    EXPECT_EQ(settings.mode_tic[0], 5);
    EXPECT_EQ(settings.mode_tic[1], 0);

    open();
    // The exact item text selects it, and 1 is saved.
    dialog.ComboBox_mode2->setEditText(QStringLiteral("Standard"));
    dialog.Button2->click();
    EXPECT_EQ(settings.mode_tic[1], 1);
    EXPECT_TRUE(fileBytes(teleinfo()).contains("MODE_TIC_cpt1=5\r\nMODE_TIC_cpt2=1\r\n"));
}

TEST_F(SettingsDialogTest, TheRecordFolderIsShownAndSavedAsItIs) {
    // None set: the program's folder, where the records then go.
    load();
    open();
    // With no folder stored, the dialog shows the program folder, cleaned of its trailing slash,
    // and saves it as shown.
    EXPECT_EQ(dialog.Edit_repertoire->text(), QDir::cleanPath(folder.path()));
    dialog.Button2->click();
    EXPECT_EQ(settings.repertoir_enr, QDir::cleanPath(folder.path()));

    // A folder that no longer exists stays as stored.
    const QString gone = folder.filePath(QStringLiteral("ancien/relevés"));
    settings.repertoir_enr = gone;
    open();
    EXPECT_EQ(dialog.Edit_repertoire->text(), gone);
    dialog.Button2->click();
    EXPECT_EQ(settings.repertoir_enr, gone);
    EXPECT_FALSE(QDir(gone).exists());
}

TEST_F(SettingsDialogTest, ASettingsFileThatCannotBeWrittenKeepsTheDialogOpen) {
    load();
    // A directory with the settings file's name makes every write fail.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("teleinfo_cfg.ini")));
    selectMeterLine1();
    open();
    RecordedBoxes recorded;
    dialog.Button2->click();
    // A failed save keeps the dialog open and leaves the lines on.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(meterLinesOff());
    dialog.Button2->click();
    // Both failures go into a single box, which counts them.
    ASSERT_EQ(recorded.boxes.size(), 1);
    const message_box::Box& box = recorded.boxes[0];
    EXPECT_EQ(box.road, message_box::Road::SettingsSaves);
    EXPECT_EQ(box.failures, 2);
    EXPECT_TRUE(box.latest.contains(QStringLiteral("teleinfo_cfg.ini"))) << box.text.toStdString();

    // Saved once the file can be written, the box tells it.
    ASSERT_TRUE(QDir(folder.path()).rmdir(QStringLiteral("teleinfo_cfg.ini")));
    // Once the directory is gone the save succeeds, the dialog closes and the same box records the
    // recovery.
    dialog.Button2->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(recorded.boxes[0].recovery.startsWith(QStringLiteral("Rétabli à ")));
}

} // namespace
