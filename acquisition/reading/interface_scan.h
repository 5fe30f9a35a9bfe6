#pragma once

#include "acquisition/interface/interface_descriptions.h"
#include "acquisition/interface/iotst.h"
#include "acquisition/reading/reading_widgets.h"
#include "state/settings_state.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class ComPort;

// What the known interfaces set when a scan finds them.
struct InterfaceConnue {
    const char* description; // USB description, compared exactly
    const char* libelle;     // caption of Label_type_interface
    int periode_veille_ms;   // interval of Timer_presence_signal
    int32_t type_interface;
    uint8_t reset_quotidien;
    uint8_t interface_1_tic;
};

inline constexpr std::array<InterfaceConnue, 3> interfaces_connues{{
    {description_usb, "USB 2 compteurs", 5000, 1, 0, 0},
    {description_xbee, " XBEE 2 compteurs", 10000, 2, 1, 0},
    {description_usb_1_tic, "USB 1 compteur", 5000, 1, 1, 1},
}};

// The interface found by the last scans.
struct InterfaceState {
    TableDescriptions liste_interfaces;
    // Kept from the last scan that found an interface, as are the kind's
    // values below.
    QString nom_interface;
    uint8_t interface_trouvee = 0;
    int32_t type_interface = 0; // 1 USB, 2 XBee, 0 before any find
    uint8_t reset_quotidien = 0;
    uint8_t interface_1_tic = 0;
    int32_t numero_port_com = 0;
};

// Lists the attached FTDI devices, selects the first known interface, sets
// its kind's values, shows its kind and COM port, names ComPort1 after that
// port and enables "Lecture"; with nothing found shows "pas d'Interface" and
// disables "Lecture". The one-meter interface sets mode_interface to 0 (in
// memory) and lays the window out for one meter. Call while the port is
// closed.
class InterfaceScanner {
public:
    InterfaceScanner(InterfaceState& state, Settings& settings, ComPort& ComPort1,
                     const ReadingWidgets& widgets, std::function<void()> affiche_compteur2);

    void scan_interface();

private:
    void applique(const InterfaceConnue& connue);
    void lit_port_com();

    InterfaceState& state_;
    Settings& settings_;
    ComPort& ComPort1_;
    const ReadingWidgets& widgets_;
    std::function<void()> affiche_compteur2_;
};
