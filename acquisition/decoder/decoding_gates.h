#pragma once

#include "acquisition/decoder/tic_packet.h"

#include <cstdint>

struct Readings;

// The rules that decide, for one packet, what the decoder runs and how the
// packet is counted.
namespace decoding_gates {

enum class FrameKind { none = 0, historique = 1, standard = 2, jaune = 3, contrat = 4 };

// "ADCO", then "ADSC", "JAUNE", "CONTRAT": the first found anywhere decides.
FrameKind frameKind(const tic::Packet& packet);
// A historic, standard or yellow-tariff frame: what a meter's line gives
// when it is read at its own rate.
bool recognised(FrameKind kind);

// The first packets after each start of reading or meter switch are dropped:
// as many as the interface kind's number (1 USB, 2 XBee).
bool dropped(int32_t trames_depuis_bascule, int32_t type_interface);

// The identity groups are read on the selected meter's first two counted
// packets; the readings once its tele-information output is known active.
bool identityGate(const Readings& readings);
bool readingsGate(const Readings& readings);

// The next value of a meter's packet count: 2 once it has reached 1000000.
int32_t nextMeterCount(int32_t count);
// The next value of the count since the last switch: 2 when it reaches 1000000.
int32_t nextSwitchCount(int32_t count);

} // namespace decoding_gates
