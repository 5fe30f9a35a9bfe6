// The main window's work on the chip: the start-up that finds the interface
// and reads its port and mode, the meter lines switched through the switching
// component, and the programming of its configuration memory through the
// driver.
#include "mode_tool/unit_principal.h"

#include "acquisition/interface/interface_descriptions.h"
#include "mode_tool/unit_a_propos.h"
#include "platform/base/cp1252.h"
#include "platform/device/d2xx.h"
#include "platform/ui/message_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace quilbrane {
namespace {

const QString sans_port = QStringLiteral("------");

// The line controls and the programming buttons, which a found interface's
// mode enables or disables.
struct EtatsCommandes {
    bool fermlecture2cpt, Button_1cpt, Button_2cpt, Radio_cpt1, Radio_cpt2;
};

// Opens the interface by its description; false when it cannot be opened.
bool ouvre_par_description(const QString& nom_interface, FT_HANDLE& handle) {
    QByteArray description = cp1252::encode(nom_interface);
    return FT_OpenEx(description.data(), FT_OPEN_BY_DESCRIPTION, &handle) == FT_OK;
}

void applique(TForm1& form, const QString& mode, const EtatsCommandes& etats) {
    form.StaticText_mode->setText(mode);
    form.StaticText_mode->show();
    form.fermlecture2cpt->setEnabled(etats.fermlecture2cpt);
    form.Button_1cpt->setEnabled(etats.Button_1cpt);
    form.Button_2cpt->setEnabled(etats.Button_2cpt);
    form.Radio_cpt1->setEnabled(etats.Radio_cpt1);
    form.Radio_cpt2->setEnabled(etats.Radio_cpt2);
}

} // namespace

void TForm1::Panel1Enter() {
    // Focus entering again later (the window activated anew) repeats nothing.
    if (demarrage_fait_)
        return;
    demarrage_fait_ = true;
    efface_marques();
    descr_interface_USB = QLatin1String(description_usb);
    descr_interface_XBEE = QLatin1String(description_xbee);
    d2xx_set_error_boxes(false);
    liste_interfaces.fill(QString());
    liste_descriptions(liste_interfaces);
    cherche_interface();

    if (interface_trouvee == 1) {
        Label_messages_interface->setText(u'\'' + nom_interface + QStringLiteral("' : détectée !"));
        Label_messages_interface->show();
        // Marking a radio button drives its line again with the tool's byte.
        switch (lecture_cpt_actif()) {
        case 1:
            Radio_cpt1->setChecked(true);
            break;
        case 2:
            Radio_cpt2->setChecked(true);
            break;
        default:
            break;
        }
        lit_port_et_mode();
    } else {
        Label_messages_interface->setText(QStringLiteral("Aucune interface détectée !"));
        Label_messages_interface->show();
        for (QWidget* commande : std::initializer_list<QWidget*>{
                 Radio_cpt1, Radio_cpt2, Button_1cpt, Button_2cpt, fermlecture2cpt})
            commande->setEnabled(false);
        interface_trouvee = 0;
        Edit_port_com->setText(sans_port);
    }
}

void TForm1::cherche_interface() {
    // The first recognised description in driver order; the table's first
    // empty entry is the end of the device list.
    for (const QString& entree : liste_interfaces) {
        if (entree.isEmpty())
            break;
        const int32_t type =
            entree == descr_interface_USB ? 1 : (entree == descr_interface_XBEE ? 2 : 0);
        if (type != 0) {
            interface_trouvee = 1;
            nom_interface = entree;
            type_interface = type;
            break;
        }
    }
}

void TForm1::lit_port_et_mode() {
    Edit_port_com->setText(sans_port);
    FT_HANDLE handle = nullptr;
    if (!ouvre_par_description(nom_interface, handle))
        return;
    if (FT_GetComPortNumber(handle, &numero_port_com) == FT_OK) {
        Edit_port_com->setText(QStringLiteral("COM") + QString::number(numero_port_com));
        configuration.prepare();
        configuration_lue = FT_EE_Read(handle, &configuration.donnees) == FT_OK;
        // Without a record read there is no mode to show.
        if (configuration_lue) {
            if (est_mode_2_compteurs(configuration.donnees))
                affiche_mode_2cpt();
            else
                affiche_mode_1cpt();
        }
    }
    FT_Close(handle);
}

uint8_t TForm1::lecture_cpt_actif() const {
    return uint8_t(::lecture_cpt_actif(nom_interface));
}

void TForm1::affiche_mode_1cpt() {
    // Meter line 1 is held on by the chip: only the way back is offered.
    applique(*this, QStringLiteral("Mode 1 compteur"), {false, false, true, false, false});
}

void TForm1::affiche_mode_2cpt() {
    applique(*this, QStringLiteral("Mode 2 compteurs"), {true, true, false, true, true});
}

void TForm1::efface_marques() {
    // Radio buttons of one group cannot all be cleared while they exclude
    // each other.
    for (QRadioButton* radio : {Radio_cpt1, Radio_cpt2}) {
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
}

void TForm1::Radio_cpt1Click() {
    ecrit_cbus(1, 1, nom_interface);
}

void TForm1::Radio_cpt2Click() {
    ecrit_cbus(2, 2, nom_interface);
}

void TForm1::fermlecture2cptClick() {
    ecrit_cbus(0, 0, nom_interface);
    efface_marques();
}

void TForm1::Button_1cptClick() {
    programme_mode(false);
}

void TForm1::Button_2cptClick() {
    programme_mode(true);
}

void TForm1::programme_mode(bool deux_compteurs) {
    // The record goes back whole: one not read would give the chip a blank
    // serial number and configuration.
    if (!configuration_lue) {
        message_box::show(message_box::Kind::Warning,
                          QStringLiteral("ERREUR lecture configuration interface ! "
                                         "Mode non modifié"));
        return;
    }
    FT_HANDLE handle = nullptr;
    if (!ouvre_par_description(nom_interface, handle))
        return;
    remplit_configuration(configuration, type_interface, deux_compteurs);
    const bool ecrite = FT_EE_Program(handle, &configuration.donnees) == FT_OK;
    FT_Close(handle);
    if (!ecrite) {
        message_box::show(message_box::Kind::Warning,
                          QStringLiteral("ERREUR écriture configuration interface !"));
        return;
    }
    fin_modification();
}

void TForm1::fin_modification() {
    message_box::show(message_box::Kind::Warning,
                      QStringLiteral("Débrancher puis rebrancher l'interface"),
                      QStringLiteral("Fin de modification"));
    close();
}

void TForm1::Button1Click() {
    if (Form_a_propos_)
        Form_a_propos_->exec();
}

void TForm1::Button_quitterClick() {
    close();
}

} // namespace quilbrane
