/*
 * Pure rules over one packet and the shared readings: which frame kind a packet is, whether it is
 * dropped, which decoding steps may run, and how the packet counters wrap. None of them change any
 * state.
 */
#include "acquisition/decoder/decoding_gates.h"

#include "state/readings.h"

namespace decoding_gates {

namespace {
constexpr int32_t kCountLimit = 1000000;
}

FrameKind frameKind(const tic::Packet& packet) {
    // The order of the tests sets precedence: a packet holding both ADCO and JAUNE counts as
    // historic.
    if (packet.locate("ADCO") > 0)
        return FrameKind::historique;
    if (packet.locate("ADSC") > 0)
        return FrameKind::standard;
    if (packet.locate("JAUNE") > 0)
        return FrameKind::jaune;
    if (packet.locate("CONTRAT") > 0)
        return FrameKind::contrat;
    return FrameKind::none;
}

bool recognised(FrameKind kind) {
    return kind == FrameKind::historique || kind == FrameKind::standard || kind == FrameKind::jaune;
}

bool dropped(int32_t trames_depuis_bascule, int32_t type_interface) {
    return trames_depuis_bascule < type_interface;
}

bool identityGate(const Readings& readings) {
    return (readings.cpt_actif == 1 && readings.trames_cpt1 < 2) ||
           (readings.cpt_actif == 2 && readings.trames_cpt2 < 2);
}

bool readingsGate(const Readings& readings) {
    return (readings.cpt_actif == 1 || readings.cpt_actif == 2) &&
           readings.cpt(readings.cpt_actif).tic_active == 1;
}

// Both counters wrap to 2, which stays past the identity gate's below-2 test and the drop test for
// either interface kind. nextSwitchCount wraps one step earlier than nextMeterCount: 999999 gives
// 2 instead of 1000000.
int32_t nextMeterCount(int32_t count) {
    return count >= kCountLimit ? 2 : count + 1;
}

int32_t nextSwitchCount(int32_t count) {
    return count + 1 >= kCountLimit ? 2 : count + 1;
}

} // namespace decoding_gates
