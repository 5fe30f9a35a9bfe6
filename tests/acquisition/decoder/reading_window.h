#pragma once

#include "tests/acquisition/decoder/decoder_window.h"

// A window reading meter `meter` on the USB interface, past the dropped packet.
struct Reading : DecoderWindow {
    explicit Reading(int meter) {
        type_interface = 1;
        readings.cpt_actif = meter;
        readings.trames_depuis_bascule = 1;
    }
    // Later packets of the meter read no identity group.
    void pastIdentity() { readings.trames_of(readings.cpt_actif) = 2; }
};
