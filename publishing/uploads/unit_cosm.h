#pragma once

#include "platform/base/text_grid.h"
#include "state/settings_files.h"
#include "state/settings_state.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The Cosm upload dialog: the switch, feed, key and interval, and the
// datastream table. The table shown is the live one that the uploads read
// (`datastreams`, filled by the loader); the settings enter memory and the
// file on "Enregistrer".
class TForm_Cosm : public QDialog {
    Q_OBJECT
public:
    TForm_Cosm(Settings& settings, TextGrid& datastreams, SettingsFiles files,
               QWidget* parent = nullptr);

    // Event handlers; the buttons' handlers show an escaping error in the
    // error box.
    void FormShow();
    void StringGrid_datastreamClick() { affiche_selection(); }
    void Button_validerDataClick();
    void Button_nouveauDataClick();
    void Button_effacerDataClick();
    void Button_enregistrerClick();
    void Button_siteCosmClick();
    void Button_fermerClick() { reject(); }

    // The grid's current row into the editing fields. Raises
    // ConversionError for a row whose hidden cells are not integers, after
    // the identifier was shown.
    void affiche_selection();

    // The row last copied into the editing fields.
    int32_t ligne_datastream = 0;

    QCheckBox* CheckBox_cosm_actif = nullptr;
    QLineEdit* Edit_key = nullptr;
    QLineEdit* Edit_feed = nullptr;
    QComboBox* Combo_interval_envoi = nullptr;
    QLabel* Label_datastream = nullptr;
    QTableWidget* StringGrid_datastream = nullptr;
    QLineEdit* Edit_dataID = nullptr;
    QComboBox* ComboBox_cpt = nullptr;
    QComboBox* ComboBox_valeur = nullptr;
    QPushButton* Button_validerData = nullptr;
    QPushButton* Button_nouveauData = nullptr;
    QPushButton* Button_effacerData = nullptr;
    QPushButton* Button_fermer = nullptr;
    QPushButton* Button_enregistrer = nullptr;
    QPushButton* Button_siteCosm = nullptr;
    QLabel* Image_pachube = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void relie_evenements();
    int ligne_courante() const;
    // Shows the live table, keeping the current row within it.
    void montre_table(int ligneCourante);
    void oublie_choix();

    Settings& settings_;
    TextGrid& datastreams_;
    SettingsFiles files_;
};
