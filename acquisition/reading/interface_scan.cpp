/*
 * Lists the devices into InterfaceState, applies the first known interface's values to the state,
 * settings and widgets, then reads its active line and COM port. Nothing found leaves the previous
 * kind's values in the state and only updates the labels and button.
 */
#include "acquisition/reading/interface_scan.h"

#include "controls/zq_led.h"
#include "platform/base/cp1252.h"
#include "platform/device/com_port.h"
#include "platform/device/d2xx.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

InterfaceScanner::InterfaceScanner(InterfaceState& state, Settings& settings, ComPort& ComPort1,
                                   const ReadingWidgets& widgets,
                                   std::function<void()> affiche_compteur2)
    : state_(state), settings_(settings), ComPort1_(ComPort1), widgets_(widgets),
      affiche_compteur2_(std::move(affiche_compteur2)) {}

void InterfaceScanner::scan_interface() {
    // liste_descriptions keeps entries past those it fills, so stale names from an earlier scan
    // could otherwise match.
    state_.liste_interfaces.fill(QString());
    liste_descriptions(state_.liste_interfaces);

    for (const QString& entree : state_.liste_interfaces) {
        // Reset for each entry, so interface_trouvee ends 0 when no entry, empty ones included,
        // matches.
        state_.interface_trouvee = 0;
        for (const InterfaceConnue& connue : interfaces_connues) {
            if (entree == QLatin1String(connue.description)) {
                applique(connue);
                break;
            }
        }
        if (state_.interface_trouvee == 1)
            break;
    }

    if (state_.interface_trouvee == 1) {
        // Lights the lamp of the line the chip has on. A result of 0 or 3 leaves both lamps as
        // they were.
        switch (lecture_cpt_actif(state_.nom_interface)) {
        case 1:
            widgets_.zqLed_Led_verte->setLedOn(true);
            break;
        case 2:
            widgets_.zqLed_Led_jaune->setLedOn(true);
            break;
        default:
            break;
        }
        lit_port_com();
    } else {
        widgets_.Label_type_interface->setText(QStringLiteral("pas d'Interface"));
        widgets_.Label_com->clear();
        widgets_.Button_lecture->setEnabled(false);
    }
}

void InterfaceScanner::applique(const InterfaceConnue& connue) {
    state_.nom_interface = QLatin1String(connue.description);
    state_.interface_trouvee = 1;
    widgets_.Label_type_interface->setText(QLatin1String(connue.libelle));
    state_.interface_1_tic = connue.interface_1_tic;
    widgets_.Timer_presence_signal->setInterval(connue.periode_veille_ms);
    state_.type_interface = connue.type_interface;
    state_.reset_quotidien = connue.reset_quotidien;
    // mode_interface 0 keeps Cpts_Timer from ever switching meters.
    if (connue.interface_1_tic == 1) {
        settings_.mode_interface = 0;
        affiche_compteur2_();
    }
}

void InterfaceScanner::lit_port_com() {
    QByteArray description = cp1252::encode(state_.nom_interface);
    FT_HANDLE handle = nullptr;
    // A separate handle from handle_interface. If the open fails, the label and button keep their
    // earlier state.
    if (FT_OpenEx(description.data(), FT_OPEN_BY_DESCRIPTION, &handle) != FT_OK)
        return;
    if (FT_GetComPortNumber(handle, &state_.numero_port_com) != FT_OK) {
        widgets_.Button_lecture->setEnabled(false);
    } else {
        const QString numero = QString::number(state_.numero_port_com);
        // Number 5 gives "sur COM 5" and names the port "COM5".
        widgets_.Label_com->setText(QStringLiteral("sur COM ") + numero);
        ComPort1_.setPort(QStringLiteral("COM") + numero);
        widgets_.Button_lecture->setEnabled(true);
    }
    FT_Close(handle);
}
