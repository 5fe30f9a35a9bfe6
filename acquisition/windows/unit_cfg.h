#pragma once

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct InterfaceState;
struct ProgramEnvironment;
struct Settings;

// The general settings dialog: one or two meters, the record period, each
// meter's name, TIC mode and phase type, the record files, the graphs and the
// automatic start at login. Each opening shows the settings; "Sauvegarder et
// Quitter" stores them, writes or removes the autostart entry and writes
// [CONFIG_PRG] of teleinfo_cfg.ini. Both buttons switch the meter lines off
// before closing; the close box closes without either.
class TForm_cfg : public QDialog {
    Q_OBJECT
public:
    TForm_cfg(Settings& settings, const InterfaceState& interface,
              const ProgramEnvironment& environment, QWidget* parent = nullptr);

    // Copies the settings into the controls; runs at each opening.
    void FormShow();
    // "Sauvegarder et Quitter". A settings file that cannot be written
    // throws FileError and the dialog stays open.
    void Button2Click();
    // "Quitter sans sauvegarder".
    void Button1Click();

    // The controls that depend on others.
    void RadioButton_sansdemautoClick() { clic_sansdemauto = 1; }
    void Radio_enregistrementdateClick();
    void Radio_enregistrementClick();
    void RadioButton_PAClick();
    void RadioButton_intensiteClick();
    // Opens the desktop's folder chooser on the record folder.
    void Button_repertoireClick();

    QComboBox* ComboBox_mode_interface = nullptr;
    QComboBox* ComboBox_delais = nullptr;
    QLineEdit* Edit_nom_cpt1 = nullptr;
    QComboBox* ComboBox_mode1 = nullptr;
    QComboBox* ComboBox_type_abo = nullptr;
    QLineEdit* Edit_nom_cpt2 = nullptr;
    QComboBox* ComboBox_mode2 = nullptr;
    QComboBox* ComboBox_type_abo_cpt2 = nullptr;
    QRadioButton* RadioButton_demAUTO = nullptr;
    QRadioButton* RadioButton_sansdemauto = nullptr;
    QGroupBox* GroupBox_echellegraphe = nullptr;
    QRadioButton* RadioButton_Isous = nullptr;
    QRadioButton* RadioButton_Imax = nullptr;
    QRadioButton* RadioButton_intensite = nullptr;
    QRadioButton* RadioButton_PA = nullptr;
    QCheckBox* CheckBox_PTEC = nullptr;
    // The record folder, chosen with Button_repertoire.
    QLineEdit* Edit_repertoire = nullptr;
    QPushButton* Button_repertoire = nullptr;
    QRadioButton* Radio_enregistrement = nullptr;
    QRadioButton* Radio_enregistrementdate = nullptr;
    QCheckBox* new_format_date = nullptr;
    QCheckBox* production_csv = nullptr;
    QRadioButton* RadioPROD1 = nullptr;
    QRadioButton* RadioPROD2 = nullptr;
    QRadioButton* RadioButton_entete = nullptr;
    QRadioButton* RadioButton_sansentete = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    // 1 once the user moved the choice to "SANS redémarrage" in this showing.
    uint8_t clic_sansdemauto = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void creer_composants();
    void relier_evenements();
    void FormCreate();
    void reglages_depuis_composants();
    void demarrage_a_la_connexion();
    void eteint_lignes_compteurs();

    Settings& settings_;
    const InterfaceState& interface_;
    const ProgramEnvironment& environment_;
};
