#pragma once

#include "acquisition/decoder/decoder_context.h"
#include "acquisition/decoder/group_checks.h"
#include "platform/base/cp1252.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <exception>
#include <optional>

// Display steps that several decoding sections share.
namespace decoder {

// Group data as a text: the programs' 8-bit characters are Windows ANSI.
inline QString text(QByteArrayView data) {
    return cp1252::decode(data);
}

// Whether `known` is the text of the group data, without making that text
// when both are plain ASCII.
inline bool sameText(QStringView known, QByteArrayView data) {
    if (known.size() != data.size())
        return false;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte >= 0x80)
            return known == text(data);
        if (known[i] != QLatin1Char(char(byte)))
            return false;
    }
    return true;
}

// Runs the steps of one group; an error raised by a hook (a value that does
// not convert) skips the rest of that group only.
template <typename Steps> void decodeGroup(Steps&& steps) {
    try {
        steps();
    } catch (const std::exception&) {
    }
}

// The current gauges' full scale and zone limits: phase 1, then phases 2 and
// 3 of a three-phase meter.
void setGaugeScale(const MeterFields& f, bool threePhase, int32_t fullScale);

// The chart scale steps of a subscription: echelle_graphe, gauges, track bar
// and chart full scale, as the chart settings ask.
void applySubscriptionScale(const DecoderContext& ctx, int meter, int32_t fullScale);

// Which frames laid the option out: the standard tables also know the
// producer option (4) and the unrecognised calendar (-1).
enum class OptionFrames { historique, standard };

// Index labels, index field colours and the option's other labels.
void showOptionLayout(const MeterFields& f, int meter, int32_t code, OptionFrames frames);

// A single-phase current: gauge, monitored value, chart sample and running
// maximum (the scaling runs when the maximum rises).
void showSingleCurrent(const DecoderContext& ctx, int meter, const QString& sample, int32_t value);

using PhaseTexts = std::array<const QString*, 3>;
using PhaseValues = std::array<int32_t, 3>;

// The three stored phase currents as integers; nothing when one of them is
// not a number (a phase never received is still empty).
std::optional<PhaseValues> phaseValues(const PhaseTexts& phases);

// Gauges, running maximum, chart sample and monitored values of the phases.
void showPhaseCurrents(const DecoderContext& ctx, int meter, const PhaseTexts& phases,
                       const PhaseValues& values);

// A decoded apparent power: monitored value, then the power chart in the
// apparent-power chart mode.
void showApparentPower(const DecoderContext& ctx, int meter, int32_t value);

// A meter whose output is not activated sends its address where the option
// group would stand: the six characters 8 places after the option label equal
// characters 2 to 7 of the address data (copied whether or not it passed).
bool addressInPlaceOfOption(const tic::Packet& packet, const tic::Group& option,
                            const tic::Group& address);

// Puts the message on the notice, shows it and closes the meter's readings
// gate.
void signalNotActivated(const DecoderContext& ctx, int meter, const QString& message);

} // namespace decoder
