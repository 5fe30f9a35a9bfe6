#pragma once

#include "acquisition/decoder/meter_fields.h"
#include "state/readings.h"
#include "state/settings_state.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class QLabel;

// What the frame decoder calls outside itself. Each may be left empty.
struct DecoderHooks {
    // Chart full-scale update of the selected meter's chart.
    std::function<void()> echelle_graphe;
    // One apparent-power sample on meter 1's or meter 2's chart; may throw
    // when the stored power is not a number.
    std::function<void()> graphe_pa_cpt1;
    std::function<void()> graphe_pa_cpt2;
    // Alert evaluation, after every decoded packet.
    std::function<void()> mail_alerte;
    // Shows the not-activated notice window without blocking.
    std::function<void()> afficher_pas_teleinfo;
    // A packet held a historic, standard or yellow-tariff frame.
    std::function<void()> trame_reconnue;
};

// Everything the decoder reads and writes for one packet: the shared state
// owned by the main window, both meters' fields and the notice label.
struct DecoderContext {
    Readings& readings;
    Settings& settings;
    const int32_t& type_interface; // 1 USB, 2 XBee, 0 none found
    const MeterFields& fields_cpt1;
    const MeterFields& fields_cpt2;
    QLabel* Label_pas_tele = nullptr;
    DecoderHooks hooks;

    const MeterFields& fields(int meter) const { return meter == 1 ? fields_cpt1 : fields_cpt2; }
    void echelle_graphe() const { call(hooks.echelle_graphe); }
    void graphe_pa(int meter) const {
        call(meter == 1 ? hooks.graphe_pa_cpt1 : hooks.graphe_pa_cpt2);
    }
    void trame_reconnue() const { call(hooks.trame_reconnue); }

private:
    static void call(const std::function<void()>& hook) {
        if (hook)
            hook();
    }
};
