#pragma once

#include "acquisition/interface/iotst.h"
#include "mode_tool/configuration_record.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quilbrane {

class TForm_a_propos;

// The tool's main window: finds a two-meter interface, shows its COM port
// and its mode, switches its meter lines by hand and programs its
// configuration memory for one-meter or two-meter mode.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    void relier_a_propos(TForm_a_propos* Form_a_propos);

    // The start-up: finds the interface, drives again the meter line found
    // on, shows the port and the mode. Runs once, when the shown window
    // first gives the focus to one of its controls.
    void Panel1Enter();
    bool demarrage_fait() const { return demarrage_fait_; }

    // The meter line the chip has on: 1 or 2, 0 for none or both, 3 when
    // the pins cannot be read.
    uint8_t lecture_cpt_actif() const;
    void affiche_mode_1cpt();
    void affiche_mode_2cpt();

    void Radio_cpt1Click();
    void Radio_cpt2Click();
    void fermlecture2cptClick();
    void Button_1cptClick();
    void Button_2cptClick();
    void Button1Click();
    void Button_quitterClick();
    // Asks for the interface to be plugged in again, then ends the tool.
    void fin_modification();

    TableDescriptions liste_interfaces;
    QString descr_interface_USB;
    QString descr_interface_XBEE;
    QString nom_interface;
    uint8_t interface_trouvee = 0;
    int32_t type_interface = 0; // 1 wired, 2 XBee, 0 before any find
    int32_t numero_port_com = 0;
    // The configuration memory as read at start-up; programming writes it
    // back only when the read succeeded, so the serial number is the chip's.
    ConfigurationInterface configuration;
    bool configuration_lue = false;

    QFrame* Panel1 = nullptr;
    QLabel* Image_outil = nullptr;
    QLabel* Label_messages_interface = nullptr;
    QLabel* Label13 = nullptr;
    QLineEdit* Edit_port_com = nullptr;
    QLabel* StaticText_mode = nullptr;
    QFrame* Panel4 = nullptr;
    QLabel* Label_USB = nullptr;
    QLabel* Image_interface = nullptr;
    QRadioButton* Radio_cpt1 = nullptr;
    QRadioButton* Radio_cpt2 = nullptr;
    QPushButton* fermlecture2cpt = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button_quitter = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Image_attention = nullptr;
    QPushButton* Button_1cpt = nullptr;
    QPushButton* Button_2cpt = nullptr;

private:
    void creer_composants();
    void creer_choix_ligne();
    void creer_modification_mode();
    void relier_evenements();

    void efface_marques();
    void cherche_interface();
    void lit_port_et_mode();
    void programme_mode(bool deux_compteurs);

    TForm_a_propos* Form_a_propos_ = nullptr;
    bool demarrage_fait_ = false;
};

} // namespace quilbrane
