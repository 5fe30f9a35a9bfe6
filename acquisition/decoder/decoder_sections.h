#pragma once

#include "acquisition/decoder/decoder_context.h"

#include <QByteArray>

// The decoding sections of one packet, each for the meter its caller chose.
namespace decoder {

void historicIdentity(DecoderContext& ctx, const QByteArray& packet);
void historicReadings(DecoderContext& ctx, const QByteArray& packet);
void standardIdentity(DecoderContext& ctx, const QByteArray& packet);
void standardReadings(DecoderContext& ctx, const QByteArray& packet);
void yellowTariff(DecoderContext& ctx, const QByteArray& packet);

} // namespace decoder
