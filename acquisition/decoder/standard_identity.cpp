// Standard frames: voltage layout, address, output version, subscribed power
// and tariff calendar, read on a meter's first two counted packets.
#include "acquisition/decoder/decoder_display.h"
#include "acquisition/decoder/decoder_sections.h"
#include "acquisition/decoder/field_style.h"
#include "acquisition/decoder/group_checks.h"
#include "acquisition/decoder/scale_rules.h"
#include "platform/base/int_text.h"
#include "platform/ui/reading_field.h"
#include "state/text_helpers.h"

#include <QLabel>

namespace decoder {

namespace {

// Calendar names for VTIC 1 and VTIC 2, matched against the NGTF name by index_liste to set
// option_tarifaire. The last three entries are the same in both lists; only the first two differ
// by version.
const QStringList kCalendarsVtic1 = {QStringLiteral("HC."), QStringLiteral("HC"),
                                     QStringLiteral("EJP"), QStringLiteral("TEMPO"),
                                     QStringLiteral("PRODUCTEUR")};
const QStringList kCalendarsVtic2 = {QStringLiteral("H PLEINE/CREUSE"), QStringLiteral("BASE"),
                                     QStringLiteral("EJP"), QStringLiteral("TEMPO"),
                                     QStringLiteral("PRODUCTEUR")};

// In standard frames the first IMAX slot shows the RMS voltage, which the readings write as "… V".
// The other two slots are disabled and greyed.
void voltageLayout(const MeterFields& f) {
    f.Label_imax[0]->setText(QStringLiteral("U RMS"));
    for (int phase = 1; phase < 3; ++phase) {
        f.Label_imax[phase]->setEnabled(false);
        setFieldColor(f.Edit_IMAX[phase], kFieldGrey);
    }
}

// Takes the ADSC group already extracted by standardIdentity, because ngtf checks the same group
// again.
void adsc(const DecoderContext& ctx, int meter, const tic::Group& g) {
    if (!g.passes)
        return;
    ctx.readings.cpt(meter).adco = text(g.data);
    ctx.fields(meter).Edit_ADCO->setText(text(g.data));
}

// The version is stored only when it parses. Otherwise the meter keeps its previous vtic, which
// later picks the calendar list and the apparent-power label.
void vtic(const DecoderContext& ctx, int meter, const tic::Packet& packet) {
    const tic::Group g = tic::standardGroup(packet, "VTIC");
    if (!g.passes)
        return;
    if (const std::optional<int32_t> version = parseInt32(text(g.data)))
        ctx.readings.cpt(meter).vtic = *version;
}

// Strips at most one leading zero ("06" gives "6", "006" gives "06") before storing and showing
// the power. The current that sets the gauge scale comes from the parsed kVA: 6 kVA single-phase
// gives 30 A.
void pref(const DecoderContext& ctx, int meter, const tic::Packet& packet) {
    const tic::Group g = tic::standardGroup(packet, "PREF");
    if (!g.passes)
        return;
    QString subscription = text(g.data);
    if (subscription.startsWith(u'0'))
        subscription.remove(0, 1);
    const MeterFields& f = ctx.fields(meter);
    ctx.readings.cpt(meter).isousc = subscription;
    f.Label_isousc->setText(QStringLiteral("kVA souscrit"));
    f.Edit_ISOUSC->setText(subscription);
    const std::optional<int32_t> kva = parseInt32(subscription);
    // A value that is not an integer is still shown, but the gauge scale is left unchanged.
    if (!kva)
        return;
    // Setting 1 means three-phase here, the same code standardReadings uses to pick
    // threePhaseCurrents.
    const bool threePhase = ctx.settings.mode_mono_tri_of(meter) == 1;
    applySubscriptionScale(ctx, meter, scale_rules::subscribedCurrent(*kva, threePhase));
}

// The calendar name of an NGTF group, without its padding blanks.
QByteArrayView calendarData(const tic::Group& g) {
    return tic::trimBlanks(g.data);
}

// With a valid NGTF group, stores the trimmed calendar, the option found in the list for the
// meter's version and the layout for that option. With an invalid group where
// addressInPlaceOfOption holds, reports that the meter's output is not activated.
void ngtf(DecoderContext& ctx, int meter, const tic::Packet& packet, const tic::Group& adsc) {
    const tic::Group g = tic::standardGroup(packet, "NGTF");
    MeterReadings& r = ctx.readings.cpt(meter);
    if (g.passes) {
        const QString calendar = text(calendarData(g));
        // For any vtic other than 1 or 2, option_tarifaire keeps its old value even though the
        // calendar text is updated.
        if (r.vtic == 1)
            r.option_tarifaire = index_liste(calendar, kCalendarsVtic1);
        else if (r.vtic == 2)
            r.option_tarifaire = index_liste(calendar, kCalendarsVtic2);
        ctx.fields(meter).Edit_optarif->setText(calendar);
        showOptionLayout(ctx.fields(meter), meter, r.option_tarifaire, OptionFrames::standard);
        r.optarif = calendar;
        r.tic_active = 1;
        ctx.readings.option_lue_of(meter) = true;
    } else if (addressInPlaceOfOption(packet, g, adsc)) {
        signalNotActivated(ctx, meter,
                           QStringLiteral("Téléinfo compteur %1 non activée (testez en inversant "
                                          "les fils de Téléinfo), contactez ENEDIF !")
                               .arg(meter));
    }
}

} // namespace

// True when a valid NGTF group arrives and either no option has been read yet for the active meter
// or the trimmed name differs from the stored optarif. A failed checksum never counts as a change.
bool standardOptionChanged(const DecoderContext& ctx, const tic::Packet& packet) {
    const tic::Group g = tic::standardGroup(packet, "NGTF");
    const int meter = ctx.readings.cpt_actif;
    return g.passes && (!ctx.readings.option_lue_of(meter) ||
                        !sameText(ctx.readings.cpt(meter).optarif, calendarData(g)));
}

// Extracts ADSC once and shares it with ngtf. VTIC is decoded before NGTF so that the list ngtf
// picks follows this packet's version. Each step runs in its own decodeGroup call.
void standardIdentity(DecoderContext& ctx, const tic::Packet& packet) {
    const int meter = ctx.readings.cpt_actif;
    voltageLayout(ctx.fields(meter));
    const tic::Group adscGroup = tic::standardGroup(packet, "ADSC");
    decodeGroup([&] { adsc(ctx, meter, adscGroup); });
    decodeGroup([&] { vtic(ctx, meter, packet); });
    decodeGroup([&] { pref(ctx, meter, packet); });
    decodeGroup([&] { ngtf(ctx, meter, packet, adscGroup); });
}

} // namespace decoder
