#include "acquisition/decoder/packet_decoder.h"

#include "acquisition/decoder/decoder_sections.h"
#include "acquisition/decoder/decoding_gates.h"

#include <exception>

namespace decoder {

using decoding_gates::FrameKind;

namespace {

// Alert evaluation and packet counts, on every packet that was not dropped.
// A packet without any frame (line noise) is no packet of the meter: counted
// for it, it would use up the packets whose identity groups are read, and
// the meter's frames would then go undecoded until reading restarts. An
// error of the evaluation is handed back once the packet is counted.
std::exception_ptr tail(DecoderContext& ctx, FrameKind kind) {
    std::exception_ptr alertError;
    const Settings& s = ctx.settings;
    if (s.mail_actif == 1 && s.mail_tableau_vide != QLatin1String("OUI") && ctx.hooks.mail_alerte) {
        try {
            ctx.hooks.mail_alerte();
        } catch (...) {
            alertError = std::current_exception();
        }
    }
    Readings& r = ctx.readings;
    if ((r.cpt_actif == 1 || r.cpt_actif == 2) && kind != FrameKind::none)
        r.trames_of(r.cpt_actif) = decoding_gates::nextMeterCount(r.trames_of(r.cpt_actif));
    r.trames_depuis_bascule = decoding_gates::nextSwitchCount(r.trames_depuis_bascule);
    return alertError;
}

} // namespace

void ComDataPacket1Packet(DecoderContext& ctx, const QByteArray& Str) {
    Readings& r = ctx.readings;
    if (decoding_gates::dropped(r.trames_depuis_bascule, ctx.type_interface)) {
        ++r.trames_depuis_bascule;
        return;
    }
    decodePacket(ctx, tic::Packet(Str));
}

// Past the packets that read the identity, a frame whose option group gives
// another option than the meter's (a new contract) has its identity read
// again, so that its readings follow the new option at once.
bool optionChanged(const DecoderContext& ctx, FrameKind kind, const tic::Packet& packet) {
    if (ctx.readings.cpt_actif != 1 && ctx.readings.cpt_actif != 2)
        return false;
    if (kind == FrameKind::historique)
        return historicOptionChanged(ctx, packet);
    if (kind == FrameKind::standard)
        return standardOptionChanged(ctx, packet);
    return false;
}

void decodePacket(DecoderContext& ctx, const tic::Packet& packet) {
    Readings& r = ctx.readings;
    const FrameKind kind = decoding_gates::frameKind(packet);
    if (decoding_gates::identityGate(r) || optionChanged(ctx, kind, packet)) {
        if (kind == FrameKind::historique)
            historicIdentity(ctx, packet);
        else if (kind == FrameKind::standard)
            standardIdentity(ctx, packet);
    }
    if (kind == FrameKind::jaune) {
        yellowTariff(ctx, packet);
        r.entendu_of(r.cpt_actif == 1 ? 1 : 2) = true;
    }
    if (decoding_gates::readingsGate(r)) {
        if (kind == FrameKind::historique)
            historicReadings(ctx, packet);
        else if (kind == FrameKind::standard)
            standardReadings(ctx, packet);
        if (kind == FrameKind::historique || kind == FrameKind::standard)
            r.entendu_of(r.cpt_actif) = true;
    }
    if (decoding_gates::recognised(kind))
        ctx.trame_reconnue();
    if (const std::exception_ptr alertError = tail(ctx, kind))
        std::rethrow_exception(alertError);
}

} // namespace decoder
