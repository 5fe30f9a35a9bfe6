// Historic frames: indexes of the meter's option, EJP notice or tomorrow's
// colour, current tariff period, currents and apparent power.
#include "acquisition/decoder/decoder_display.h"
#include "acquisition/decoder/decoder_sections.h"
#include "acquisition/decoder/field_style.h"
#include "acquisition/decoder/group_checks.h"
#include "acquisition/decoder/kwh_text.h"
#include "controls/vcl_color.h"
#include "controls/zq_led.h"
#include "platform/base/int_text.h"
#include "platform/ui/reading_field.h"
#include "state/text_helpers.h"

#include <array>

namespace decoder {

namespace {

// Same list and order as in the identity section, so the stored optarif text picks the index
// groups below by position.
const QStringList kOptions = {QStringLiteral("HC."), QStringLiteral("BAS"), QStringLiteral("EJP"),
                              QStringLiteral("BBR")};

// Ties a group's search text to the reading it fills and to the index field slot, counted from 1,
// that shows it.
struct IndexGroup {
    const char* searchText;
    Lecture MeterReadings::*reading;
    int slot;
};

using IndexGroups = std::initializer_list<IndexGroup>;
const IndexGroups kHcGroups = {{"HCHP", &MeterReadings::hchp, 1},
                               {"HCHC", &MeterReadings::hchc, 2}};
// The LF is part of the search text, so BASE is only found where it begins a line. historicGroup
// leaves the LF out of the summed label.
const IndexGroups kBaseGroups = {{"\nBASE", &MeterReadings::base, 1}};
const IndexGroups kEjpGroups = {{"EJPHN", &MeterReadings::ejphn, 1},
                                {"EJPHPM", &MeterReadings::ejphpm, 2}};
const IndexGroups kTempoGroups = {
    {"BBRHCJB", &MeterReadings::bbrhcjb, 1}, {"BBRHPJB", &MeterReadings::bbrhpjb, 2},
    {"BBRHCJW", &MeterReadings::bbrhcjw, 3}, {"BBRHPJW", &MeterReadings::bbrhpjw, 4},
    {"BBRHCJR", &MeterReadings::bbrhcjr, 5}, {"BBRHPJR", &MeterReadings::bbrhpjr, 6}};

constexpr int kIndexWidth = 9;

void indexes(const DecoderContext& ctx, int meter, const tic::Packet& packet,
             const IndexGroups& groups) {
    for (const IndexGroup& index : groups) {
        const tic::Group g = tic::historicGroup(packet, index.searchText, kIndexWidth);
        // An index is kept only when its check passes and its data parses as a number; otherwise
        // the stored reading and the field keep their last value.
        if (!g.passes || !parseInt32(text(g.data)))
            continue;
        ctx.readings.cpt(meter).*index.reading = text(g.data);
        ctx.fields(meter).Edit_index[index.slot - 1]->setText(historicIndexText(text(g.data)));
    }
}

void ejpNotice(const DecoderContext& ctx, int meter, const tic::Packet& packet) {
    // PEJP data is read without a check, 5 places after the label. The notice is on only for "30";
    // any other text turns the LED and the monitored value off.
    const bool notice = tic::uncheckedData(packet, "PEJP", 5, 2) == "30";
    ctx.fields(meter).zqLed_preavis->setLedOn(notice);
    ctx.readings.surveillee(quantite::preavis_ejp, meter) = notice ? 1 : 0;
}

void tomorrowColour(const DecoderContext& ctx, int meter, const tic::Packet& packet) {
    static const QStringList colours = {QStringLiteral("BLEU"), QStringLiteral("BLAN"),
                                        QStringLiteral("ROUG")};
    constexpr std::array<TColor, 4> unlit = {rgb(0, 0, 255), rgb(255, 255, 255), rgb(255, 0, 0),
                                             rgb(128, 128, 128)};
    // Codes 0 to 2 are blue, white and red. An unmatched colour becomes 3, which uses the grey
    // unlit colour.
    int32_t code = index_liste(text(tic::uncheckedData(packet, "DEMAIN", 7, 4)), colours);
    if (code < 0)
        code = 3;
    ctx.fields(meter).zqLed_preavis->setLedOffColor(unlit[code]);
    ctx.readings.surveillee(quantite::couleur_demain, meter) = code;
}

struct Period {
    const char* received;
    const char16_t* shown;
    int32_t code;
};
// The codes do not follow the list order: HCJW is 6 and TH.. is 10.
constexpr std::array<Period, 11> kPeriods = {{
    {"TH..", u"Toutes les Heures", 10},
    {"HC..", u"Heures Creuses", 0},
    {"HP..", u"Heures Pleines", 1},
    {"HN..", u"Heures Normales", 2},
    {"PM..", u"Heures de Pointe Mobile", 3},
    {"HCJB", u"Heures Creuses Jours Bleus", 4},
    {"HCJW", u"Heures Creuses Jours Blancs", 6},
    {"HCJR", u"Heures Creuses Jours Rouges", 8},
    {"HPJB", u"Heures Pleines Jours Bleus", 5},
    {"HPJW", u"Heures Pleines Jours Blancs", 7},
    {"HPJR", u"Heures Pleines Jours Rouges", 9},
}};

void tariffPeriod(const DecoderContext& ctx, int meter, const tic::Packet& packet) {
    const QByteArrayView received = tic::uncheckedData(packet, "PTEC", 5, 4);
    const MeterFields& f = ctx.fields(meter);
    for (const Period& period : kPeriods) {
        if (received != period.received)
            continue;
        f.Edit_ptec->setText(QString::fromUtf16(period.shown));
        ctx.readings.surveillee(quantite::periode_tarifaire, meter) = period.code;
        // Only HC.. and HP.. drive the pilot LED; other periods leave it as it was. The received
        // text is stored even when it matches no entry.
        if (received == "HC..")
            f.zqLed_pilote->setLedOn(true);
        else if (received == "HP..")
            f.zqLed_pilote->setLedOn(false);
        break;
    }
    ctx.readings.cpt(meter).ptec = text(received);
}

QString amperes(const QString& current) {
    return current + QStringLiteral(" A");
}

void singlePhaseCurrent(const DecoderContext& ctx, int meter, const tic::Packet& packet) {
    const tic::Group g = tic::historicGroup(packet, "IINST", 3);
    if (!g.passes)
        return;
    const MeterFields& f = ctx.fields(meter);
    const QString current = supprime_zero(text(g.data));
    ctx.readings.cpt(meter).iinst = current;
    f.Edit_i_inst[0]->setText(amperes(current));
    // IMAX is copied without a check, 5 places after its label.
    f.Edit_IMAX[0]->setText(amperes(supprime_zero(text(tic::uncheckedData(packet, "IMAX", 5, 3)))));
    showSingleCurrent(ctx, meter, current, toInt32(current));
}

void threePhaseCurrents(const DecoderContext& ctx, int meter, const tic::Packet& packet) {
    MeterReadings& r = ctx.readings.cpt(meter);
    const MeterFields& f = ctx.fields(meter);
    const std::array<Lecture*, 3> phases = {&r.iinst1, &r.iinst2, &r.iinst3};
    constexpr std::array<const char*, 3> currents = {"IINST1", "IINST2", "IINST3"};
    for (int i = 0; i < 3; ++i) {
        const tic::Group g = tic::historicGroup(packet, currents[size_t(i)], 3);
        // A phase whose group fails keeps its previous text, so the values below may come from
        // earlier packets.
        if (!g.passes)
            continue;
        *phases[i] = supprime_zero(text(g.data));
        f.Edit_i_inst[i]->setText(amperes(*phases[i]));
    }
    const PhaseTexts texts = {&r.iinst1.texte(), &r.iinst2.texte(), &r.iinst3.texte()};
    const std::optional<PhaseValues> values = phaseValues(texts);
    // Until all three stored phases parse, neither the maxima fields nor the gauges and chart are
    // updated.
    if (!values)
        return;
    constexpr std::array<const char*, 3> maxima = {"IMAX1", "IMAX2", "IMAX3"};
    for (int i = 0; i < 3; ++i)
        f.Edit_IMAX[i]->setText(
            amperes(supprime_zero(text(tic::uncheckedData(packet, maxima[size_t(i)], 6, 3)))));
    showPhaseCurrents(ctx, meter, texts, *values);
}

void apparentPower(const DecoderContext& ctx, int meter, const tic::Packet& packet) {
    MeterReadings& r = ctx.readings.cpt(meter);
    const MeterFields& f = ctx.fields(meter);
    const tic::Group g = tic::historicGroup(packet, "\nPAPP", 5);
    // A PAPP group that is present but fails changes nothing; only a packet without PAPP falls
    // back to a computed power.
    if (g.position > 0) {
        if (!g.passes)
            return;
        r.papp = text(g.data);
        f.Edit_papp->setText(supprime_zero(r.papp) + QStringLiteral(" VA"));
        if (const std::optional<int32_t> power = parseInt32(r.papp.texte()))
            showApparentPower(ctx, meter, *power);
        return;
    }
    const Readings& all = ctx.readings;
    const auto entry = [&](int quantity) {
        return int64_t(all.valeurs_surveillees[quantite::entry(quantity, meter)]);
    };
    // The computed power is the monitored current times 230, summed over the phases on a
    // three-phase meter: 5 + 3 + 2 A gives 2300. The sum and product are done in 64 bits, then
    // narrowed to 32.
    const int64_t currents = ctx.settings.mode_mono_tri_of(meter) == 1
                                 ? entry(quantite::courant_phase1) +
                                       entry(quantite::courant_phase2) +
                                       entry(quantite::courant_phase3)
                                 : entry(quantite::courant_mono);
    const int32_t power = int32_t(currents * 230);
    r.papp = QString::number(power);
    f.Edit_papp->setText(r.papp + QStringLiteral(" (valeur calculée)"));
    showApparentPower(ctx, meter, power);
}

} // namespace

void historicReadings(DecoderContext& ctx, const tic::Packet& packet) {
    const int meter = ctx.readings.cpt_actif;
    // The option text stored by the identity section chooses the index groups. Before an option
    // has been read, or for an unknown option, no index is decoded.
    switch (index_liste(ctx.readings.cpt(meter).optarif, kOptions)) {
    case 0:
        decodeGroup([&] { indexes(ctx, meter, packet, kHcGroups); });
        break;
    case 1:
        decodeGroup([&] { indexes(ctx, meter, packet, kBaseGroups); });
        break;
    case 2:
        decodeGroup([&] { indexes(ctx, meter, packet, kEjpGroups); });
        decodeGroup([&] { ejpNotice(ctx, meter, packet); });
        break;
    case 3:
        decodeGroup([&] { indexes(ctx, meter, packet, kTempoGroups); });
        decodeGroup([&] { tomorrowColour(ctx, meter, packet); });
        break;
    default:
        break;
    }
    decodeGroup([&] { tariffPeriod(ctx, meter, packet); });
    // mode_mono_tri 0 is single-phase and 1 is three-phase; any other value decodes no current.
    const int32_t phases = ctx.settings.mode_mono_tri_of(meter);
    if (phases == 0)
        decodeGroup([&] { singlePhaseCurrent(ctx, meter, packet); });
    else if (phases == 1)
        decodeGroup([&] { threePhaseCurrents(ctx, meter, packet); });
    // Power runs after the currents because, without a PAPP group, it is computed from the
    // monitored currents those steps just wrote.
    decodeGroup([&] { apparentPower(ctx, meter, packet); });
    MeterReadings& r = ctx.readings.cpt(meter);
    // Meter 2 with no power yet shows 0 VA rather than an empty field; meter 1 is left as it is.
    if (meter == 2 && r.papp.isEmpty()) {
        r.papp = QStringLiteral("0");
        ctx.fields(meter).Edit_papp->setText(QStringLiteral("0 VA"));
    }
}

} // namespace decoder
