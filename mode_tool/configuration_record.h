#pragma once

#include "platform/device/d2xx.h"

#include <cstdint>

namespace quilbrane {

// The interface's configuration record, version 2, with the buffers that
// its four texts point at. Prepared as the read of the configuration memory
// wants it: signatures and version set, the texts empty, every other field 0.
struct ConfigurationInterface {
    ConfigurationInterface();
    ConfigurationInterface(const ConfigurationInterface&) = delete;
    ConfigurationInterface& operator=(const ConfigurationInterface&) = delete;

    // Back to the prepared state.
    void prepare();

    FT_PROGRAM_DATA donnees{};
    char Manufacturer[FT_MANUFACTURER_SIZE]{};
    char ManufacturerId[FT_MANUFACTURER_ID_SIZE]{};
    char Description[FT_DESCRIPTION_SIZE]{};
    char SerialNumber[FT_SERIAL_NUMBER_SIZE]{};
};

// Two-meter mode: both meter-line pins (CBUS0, CBUS1) in I/O mode, switched
// by bit-bang.
bool est_mode_2_compteurs(const FT_PROGRAM_DATA& donnees);

// Sets the fields that programming writes for the interface kind
// (`type_interface` 1 wired, 2 XBee) and the mode. The serial number and
// the FT2232 extension keep the values read.
void remplit_configuration(ConfigurationInterface& configuration, int32_t type_interface,
                           bool deux_compteurs);

} // namespace quilbrane
