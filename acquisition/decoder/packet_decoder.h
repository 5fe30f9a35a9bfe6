#pragma once

#include "acquisition/decoder/decoder_context.h"

#include "acquisition/decoder/tic_packet.h"

#include <QByteArray>

namespace decoder {

// Decodes one packet (the text between STX and CR ETX) for the meter
// selected in ctx.readings.cpt_actif: drop rule, frame kind, identity,
// yellow-tariff and readings sections under their gates, then the alert
// evaluation and the packet counts. A group whose hook raises an error is
// skipped and decoding goes on; an error of the alert evaluation is raised
// again once the packet has been counted.
void ComDataPacket1Packet(DecoderContext& ctx, const QByteArray& Str);

// What follows the drop rule, for a packet that was not dropped.
void decodePacket(DecoderContext& ctx, const tic::Packet& packet);

} // namespace decoder
