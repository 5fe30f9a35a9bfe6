// Standard frames: current tariff, supplier indexes, injected energy,
// apparent power, voltage and currents.
#include "acquisition/decoder/decoder_display.h"
#include "acquisition/decoder/decoder_sections.h"
#include "acquisition/decoder/field_style.h"
#include "acquisition/decoder/group_checks.h"
#include "acquisition/decoder/kwh_text.h"
#include "platform/base/int_text.h"
#include "platform/ui/reading_field.h"
#include "state/text_helpers.h"

#include <QLabel>

#include <array>
#include <charconv>

namespace decoder {

namespace {

using Texts = std::initializer_list<Lecture MeterReadings::*>;
// For EASF slot n (entry n - 1), the reading texts that all receive the same kWh text. Slot 1
// fills four readings and slot 2 fills three, so one register serves whichever option the meter
// uses.
const std::array<Texts, 6> kSlotTexts = {{
    {&MeterReadings::hchp, &MeterReadings::base, &MeterReadings::ejphn, &MeterReadings::bbrhcjb},
    {&MeterReadings::ejphpm, &MeterReadings::hchc, &MeterReadings::bbrhpjb},
    {&MeterReadings::bbrhcjw},
    {&MeterReadings::bbrhpjw},
    {&MeterReadings::bbrhcjr},
    {&MeterReadings::bbrhpjr},
}};

QString kwhField(const QString& kwh) {
    return kwh + QStringLiteral(" kWh");
}

// Number, from 0, of the current index of the supplier's calendar: bits 10
// to 13 of the status word; 0 when the word is not a hexadecimal number.
int currentIndexSlot(const tic::Packet& packet) {
    // Example: a status word "4400" is 0x4400; masked with 0x3C00 it gives 0x0400, which shifts to
    // slot 1. The result lies between 0 and 15.
    const tic::Group g = tic::standardGroup(packet, "STGE");
    uint32_t word = 0;
    if (!g.passes || g.data.isEmpty())
        return 0;
    const char* end = g.data.constData() + g.data.size();
    const auto [last, error] = std::from_chars(g.data.constData(), end, word, 16);
    // from_chars must consume the whole data, so trailing characters or a "0x" prefix give slot 0.
    if (error != std::errc() || last != end)
        return 0;
    return int((word & 0x3C00) >> 10);
}

void tariffName(const DecoderContext& ctx, int meter, const tic::Packet& packet, int slot) {
    const tic::Group g = tic::standardGroup(packet, "LTARF");
    if (!g.passes)
        return;
    const QString name = text(tic::trimBlanks(g.data));
    const MeterFields& f = ctx.fields(meter);
    f.Edit_ptec->setText(name);
    // Renames the index label only when the option is unknown. slot <= 5 keeps the value inside
    // the six Label_index entries, since the status bits can reach 15.
    if (ctx.readings.cpt(meter).option_tarifaire == option_code::inconnu && slot <= 5)
        f.Label_index[slot]->setText(name);
}

// slot runs from 1 to 6 and picks both the EASF label and the entry in kSlotTexts. Nothing is
// written unless the group passes its check and its data parses as a count.
void supplierIndex(const DecoderContext& ctx, int meter, const tic::Packet& packet, int slot) {
    constexpr std::array<const char*, 6> labels = {"EASF01", "EASF02", "EASF03",
                                                   "EASF04", "EASF05", "EASF06"};
    const tic::Group g = tic::standardGroup(packet, labels[size_t(slot - 1)]);
    const std::optional<QString> kwh = kwhText(text(g.data));
    if (!kwh || !g.passes)
        return;
    ctx.fields(meter).Edit_index[slot - 1]->setText(kwhField(*kwh));
    for (Lecture MeterReadings::*reading : kSlotTexts[slot - 1])
        ctx.readings.cpt(meter).*reading = *kwh;
}

// The display gets the kWh text, but eait keeps the raw Wh data. A failed checksum greys the field
// only when the data still parses as a count; unparsable data leaves everything unchanged.
void injectedEnergy(const DecoderContext& ctx, int meter, const tic::Packet& packet) {
    const tic::Group g = tic::standardGroup(packet, "EAIT");
    const std::optional<QString> kwh = kwhText(text(g.data));
    if (!kwh)
        return;
    const MeterFields& f = ctx.fields(meter);
    if (g.passes) {
        f.Edit_injection->setText(kwhField(*kwh));
        ctx.readings.cpt(meter).eait = text(g.data);
    } else {
        f.Label_injection->setEnabled(false);
        setFieldColor(f.Edit_injection, kFieldGrey);
    }
}

QString voltAmperes(const QString& power) {
    return power + QStringLiteral(" VA");
}

// Producer meters read SINSTI and store it re-printed by QString::number, which drops leading
// zeros. Other meters read SINST1 for VTIC 1 or SINSTS for VTIC 2 and store the raw text. Only the
// display drops its zeros, and an unknown version reads nothing.
void apparentPower(const DecoderContext& ctx, int meter, const tic::Packet& packet) {
    MeterReadings& r = ctx.readings.cpt(meter);
    const MeterFields& f = ctx.fields(meter);
    if (r.option_tarifaire == option_code::producteur) {
        const tic::Group g = tic::standardGroup(packet, "SINSTI");
        if (!g.passes)
            return;
        const std::optional<int32_t> power = parseInt32(text(g.data));
        if (!power)
            return;
        r.papp = QString::number(*power);
        f.Edit_papp->setText(voltAmperes(r.papp));
        showApparentPower(ctx, meter, *power);
        return;
    }
    if (r.vtic != 1 && r.vtic != 2)
        return;
    const tic::Group g = tic::standardGroup(packet, r.vtic == 1 ? "SINST1" : "SINSTS");
    if (!g.passes)
        return;
    r.papp = text(g.data);
    f.Edit_papp->setText(voltAmperes(supprime_zero(r.papp)));
    if (const std::optional<int32_t> power = parseInt32(r.papp.texte()))
        showApparentPower(ctx, meter, *power);
}

// Writes to Edit_IMAX[0], the slot that voltageLayout relabels "U RMS".
void voltage(const DecoderContext& ctx, int meter, const tic::Packet& packet) {
    const tic::Group g = tic::standardGroup(packet, "URMS1");
    if (!g.passes)
        return;
    ctx.readings.cpt(meter).urms1 = text(g.data);
    ctx.fields(meter).Edit_IMAX[0]->setText(supprime_zero(text(g.data)) + QStringLiteral(" V"));
}

QString amperes(const QString& current) {
    return current + QStringLiteral(" A");
}

// Stores IRMS1 with its leading zeros, shows it without them, and passes both the text and the
// parsed value to the single-phase display.
void singlePhaseCurrent(const DecoderContext& ctx, int meter, const tic::Packet& packet) {
    const tic::Group g = tic::standardGroup(packet, "IRMS1");
    if (!g.passes)
        return;
    MeterReadings& r = ctx.readings.cpt(meter);
    r.iinst = text(g.data);
    ctx.fields(meter).Edit_i_inst[0]->setText(amperes(supprime_zero(r.iinst)));
    if (const std::optional<int32_t> current = parseInt32(r.iinst.texte()))
        showSingleCurrent(ctx, meter, r.iinst, *current);
}

// Stores each phase without its leading zeros. A phase whose group fails keeps its previous text,
// so phaseValues sees the stored texts of all three phases, stale ones included.
void threePhaseCurrents(const DecoderContext& ctx, int meter, const tic::Packet& packet) {
    MeterReadings& r = ctx.readings.cpt(meter);
    const std::array<Lecture*, 3> phases = {&r.iinst1, &r.iinst2, &r.iinst3};
    constexpr std::array<const char*, 3> currents = {"IRMS1", "IRMS2", "IRMS3"};
    for (int i = 0; i < 3; ++i) {
        const tic::Group g = tic::standardGroup(packet, currents[size_t(i)]);
        if (!g.passes)
            continue;
        *phases[i] = supprime_zero(text(g.data));
        ctx.fields(meter).Edit_i_inst[i]->setText(amperes(*phases[i]));
    }
    const PhaseTexts texts = {&r.iinst1.texte(), &r.iinst2.texte(), &r.iinst3.texte()};
    if (const std::optional<PhaseValues> values = phaseValues(texts))
        showPhaseCurrents(ctx, meter, texts, *values);
}

} // namespace

// The tariff slot is computed once, before the groups that use it. Phase mode 0 decodes one
// current and mode 1 decodes three. Any other mode, such as the 2 set by the yellow tariff,
// decodes no current.
void standardReadings(DecoderContext& ctx, const tic::Packet& packet) {
    const int meter = ctx.readings.cpt_actif;
    const int slot = currentIndexSlot(packet);
    decodeGroup([&] { tariffName(ctx, meter, packet, slot); });
    for (int n = 1; n <= 6; ++n)
        decodeGroup([&] { supplierIndex(ctx, meter, packet, n); });
    decodeGroup([&] { injectedEnergy(ctx, meter, packet); });
    decodeGroup([&] { apparentPower(ctx, meter, packet); });
    decodeGroup([&] { voltage(ctx, meter, packet); });
    const int32_t phases = ctx.settings.mode_mono_tri_of(meter);
    if (phases == 0)
        decodeGroup([&] { singlePhaseCurrent(ctx, meter, packet); });
    else if (phases == 1)
        decodeGroup([&] { threePhaseCurrents(ctx, meter, packet); });
}

} // namespace decoder
