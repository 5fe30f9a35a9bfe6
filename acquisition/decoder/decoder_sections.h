#pragma once

#include "acquisition/decoder/decoder_context.h"

#include "acquisition/decoder/tic_packet.h"

// The decoding sections of one packet, each for the meter its caller chose.
namespace decoder {

void historicIdentity(DecoderContext& ctx, const tic::Packet& packet);
void historicReadings(DecoderContext& ctx, const tic::Packet& packet);
void standardIdentity(DecoderContext& ctx, const tic::Packet& packet);
void standardReadings(DecoderContext& ctx, const tic::Packet& packet);
void yellowTariff(DecoderContext& ctx, const tic::Packet& packet);

// Whether the option group of a historic or standard packet passes with
// another option than the one the selected meter has, or while the meter's
// option has not been read since the start of reading.
bool historicOptionChanged(const DecoderContext& ctx, const tic::Packet& packet);
bool standardOptionChanged(const DecoderContext& ctx, const tic::Packet& packet);

} // namespace decoder
