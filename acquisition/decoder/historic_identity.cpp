// Historic frames: address, subscribed current and tariff option, read on a
// meter's first two counted packets.
#include "acquisition/decoder/decoder_display.h"
#include "acquisition/decoder/decoder_sections.h"
#include "acquisition/decoder/field_style.h"
#include "acquisition/decoder/group_checks.h"
#include "platform/base/int_text.h"
#include "platform/ui/reading_field.h"
#include "state/text_helpers.h"

#include <QLabel>

#include <array>

namespace decoder {

namespace {

// An option's position in this list is the code stored in option_tarifaire and passed to
// showOptionLayout, so the order must match the captions in optarif.
const QStringList kOptions = {QStringLiteral("HC."), QStringLiteral("BAS"), QStringLiteral("EJP"),
                              QStringLiteral("BBR")};

constexpr int kAdcoWidth = 12;

// Only a passing address is stored and shown; a passing address also hides the injection field and
// its label.
void adco(const DecoderContext& ctx, int meter, const tic::Group& g) {
    if (!g.passes)
        return;
    const MeterFields& f = ctx.fields(meter);
    ctx.readings.cpt(meter).adco = text(g.data);
    f.Edit_ADCO->setText(text(g.data));
    f.Edit_injection->hide();
    f.Label_injection->hide();
}

void isousc(const DecoderContext& ctx, int meter, const tic::Packet& packet) {
    const tic::Group g = tic::historicGroup(packet, "ISOUSC", 2);
    if (!g.passes)
        return;
    ctx.readings.cpt(meter).isousc = text(g.data);
    ctx.fields(meter).Edit_ISOUSC->setText(text(g.data) + QStringLiteral(" A"));
    // The subscribed current, e.g. 30, becomes the full scale of the gauges and chart. Data that
    // does not parse leaves the scales as they were.
    if (const std::optional<int32_t> current = parseInt32(text(g.data)))
        applySubscriptionScale(ctx, meter, *current);
}

constexpr int kOptarifWidth = 4;

// The option of an OPTARIF group: its first three characters.
QByteArrayView optionData(const tic::Group& g) {
    return tic::copyAt(g.data, 1, 3);
}

void optarif(DecoderContext& ctx, int meter, const tic::Packet& packet, const tic::Group& adco) {
    const tic::Group g = tic::historicGroup(packet, "OPTARIF", kOptarifWidth);
    MeterReadings& r = ctx.readings.cpt(meter);
    // A passing option group opens the readings gate and marks the option as read, even for an
    // option outside the four known ones. A failing group is instead tested for the address
    // standing in its place.
    if (g.passes) {
        const QString option = text(optionData(g));
        const int32_t position = index_liste(option, kOptions);
        if (position >= 0) {
            ctx.fields(meter).Edit_optarif->setText(
                QString::fromUtf16(std::array{u"Option Heures Creuses", u"Option Base",
                                              u"Option EJP", u"Option Tempo"}[position]));
            showOptionLayout(ctx.fields(meter), meter, position, OptionFrames::historique);
            r.option_tarifaire = position;
        }
        r.optarif = option;
        r.tic_active = 1;
        ctx.readings.option_lue_of(meter) = true;
    } else if (addressInPlaceOfOption(packet, g, adco)) {
        signalNotActivated(
            ctx, meter,
            QStringLiteral("Téléinfo compteur %1 non activée, contactez ERDF !").arg(meter));
    }
}

} // namespace

// Compares the first three characters of a passing group with the stored optarif text, so HC.
// followed by BAS counts as a change.
bool historicOptionChanged(const DecoderContext& ctx, const tic::Packet& packet) {
    const tic::Group g = tic::historicGroup(packet, "OPTARIF", kOptarifWidth);
    const int meter = ctx.readings.cpt_actif;
    return g.passes && (!ctx.readings.option_lue_of(meter) ||
                        !sameText(ctx.readings.cpt(meter).optarif, optionData(g)));
}

void historicIdentity(DecoderContext& ctx, const tic::Packet& packet) {
    const int meter = ctx.readings.cpt_actif;
    // The address group is read once and shared, because optarif compares its data for the
    // not-activated case. Each step runs in its own decodeGroup, so an error in one does not skip
    // the next.
    const tic::Group adcoGroup = tic::historicGroup(packet, "ADCO", kAdcoWidth);
    decodeGroup([&] { adco(ctx, meter, adcoGroup); });
    decodeGroup([&] { isousc(ctx, meter, packet); });
    decodeGroup([&] { optarif(ctx, meter, packet, adcoGroup); });
}

} // namespace decoder
