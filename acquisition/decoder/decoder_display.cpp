/*
 * Holds the display steps that the decoding sections share: gauge and chart scaling for a
 * subscription, the labels and field colours of a tariff option, current and apparent-power
 * display with their monitored values, and the not-activated check and notice. Each step gets the
 * meter's widgets through ctx.fields and writes the shared readings. Chart work depends on
 * settings.graphe_IouPA: 0 feeds current samples and the running maximum, and 1 feeds the
 * apparent-power chart hook.
 */
#include "acquisition/decoder/decoder_display.h"

#include "acquisition/decoder/field_style.h"
#include "acquisition/decoder/scale_rules.h"
#include "controls/zq_agraph.h"
#include "controls/zq_gauge.h"
#include "platform/base/int_text.h"
#include "platform/ui/reading_field.h"

#include <QLabel>
#include <QSlider>

namespace decoder {

// Both zone limits are derived once from the full scale and shared by every gauge set here. On a
// single-phase meter the gauges of phases 2 and 3 keep whatever scale they had.
void setGaugeScale(const MeterFields& f, bool threePhase, int32_t fullScale) {
    const int32_t zone1 = scale_rules::zone1Limit(fullScale);
    const int32_t zone2 = scale_rules::zone2Limit(fullScale);
    f.zqGauge_I[0]->setMaxValue(fullScale);
    f.zqGauge_I[0]->setZone1Limit(zone1);
    f.zqGauge_I[0]->setZone2Limit(zone2);
    if (!threePhase)
        return;
    f.zqGauge_I[1]->setMaxValue(fullScale);
    f.zqGauge_I[2]->setMaxValue(fullScale);
    f.zqGauge_I[1]->setZone1Limit(zone1);
    f.zqGauge_I[2]->setZone1Limit(zone1);
    f.zqGauge_I[1]->setZone2Limit(zone2);
    f.zqGauge_I[2]->setZone2Limit(zone2);
}

void applySubscriptionScale(const DecoderContext& ctx, int meter, int32_t fullScale) {
    const Settings& s = ctx.settings;
    const MeterFields& f = ctx.fields(meter);
    // The scaling hook and the track bar only follow the subscription when the chart shows
    // currents (graphe_IouPA 0). The chart's own full scale also needs mode_echelle_graphe 0;
    // otherwise it is left as it is.
    if (s.graphe_IouPA == 0)
        ctx.echelle_graphe();
    setGaugeScale(f, s.mode_mono_tri_of(meter) == 1, fullScale);
    if (s.graphe_IouPA == 0)
        f.TrackBar_graph->setMaximum(fullScale);
    if (s.mode_echelle_graphe == 0 && s.graphe_IouPA == 0)
        f.Graphique->setVertMaxVal(fullScale);
}

namespace {

// Slots are numbered from 1, and every slot from `first` to 6 gets the same label state and field
// colour. For example, first 3 greys fields 3 to 6 and disables their labels.
void setSlots(const MeterFields& f, int first, bool labelsEnabled, const QColor& fieldColor) {
    for (int slot = first; slot <= 6; ++slot) {
        f.Label_index[slot - 1]->setEnabled(labelsEnabled);
        setFieldColor(f.Edit_index[slot - 1], fieldColor);
    }
}

// Captions fill the labels in order from slot 1; labels past the end of the list keep their old
// text.
void setCaptions(const MeterFields& f, std::initializer_list<const char16_t*> captions) {
    int slot = 0;
    for (const char16_t* caption : captions)
        f.Label_index[slot++]->setText(QString::fromUtf16(caption));
}

} // namespace

// `code` is the option position. producteur and inconnu only change anything for standard frames,
// and any other code changes nothing. Each layout sets only what it needs: HC, for example, paints
// slot 2 black and greys slots 3 to 6, and leaves slot 1 untouched.
void showOptionLayout(const MeterFields& f, int meter, int32_t code, OptionFrames frames) {
    switch (code) {
    case option_code::hc:
        setCaptions(f, {u"Index Heures pleines", u"Index Heures creuses"});
        setSlots(f, 3, false, kFieldGrey);
        setFieldColor(f.Edit_index[1], kFieldBlack);
        f.Label_sortie_pilote->setEnabled(true);
        break;
    case option_code::base:
        setCaptions(f, {u"Index Base"});
        setSlots(f, 2, false, kFieldGrey);
        break;
    case option_code::ejp:
        setCaptions(f, {u"EJP Heures normales", u"EJP Heures pointe mobile"});
        setSlots(f, 3, false, kFieldGrey);
        setFieldColor(f.Edit_index[1], kFieldBlack);
        if (meter == 1)
            f.Label_couleur_demain->setEnabled(true);
        // Meter 1 always gets the EJP notice caption. Meter 2 gets it only when laid out from
        // standard frames, and its label is not enabled here.
        if (meter == 1 || frames == OptionFrames::standard)
            f.Label_couleur_demain->setText(QStringLiteral("Préavis EJP 30mn"));
        break;
    case option_code::tempo:
        setCaptions(f, {u"Heures creuses jours bleus", u"Heures pleines jours bleus",
                        u"Heures creuses jours blancs", u"Heures pleines jours blancs",
                        u"Heures creuses jours rouges", u"Heures pleines jours rouges"});
        setSlots(f, 2, true, kFieldBlack);
        f.Label_couleur_demain->setEnabled(true);
        break;
    case option_code::producteur:
        if (frames != OptionFrames::standard)
            return;
        setCaptions(f, {u"Index de NON consommation"});
        setSlots(f, 2, false, kFieldGrey);
        f.Label_PA->setText(QStringLiteral("Puissance App Injectée"));
        break;
    case option_code::inconnu:
        if (frames != OptionFrames::standard)
            return;
        // An unrecognised calendar clears every caption and paints fields 2 to 6 black; field 1
        // keeps its colour.
        for (QLabel* label : f.Label_index)
            label->setText(QString());
        for (int slot = 2; slot <= 6; ++slot)
            setFieldColor(f.Edit_index[slot - 1], kFieldBlack);
        f.Label_sortie_pilote->setEnabled(true);
        break;
    default:
        break;
    }
}

void showSingleCurrent(const DecoderContext& ctx, int meter, const QString& sample, int32_t value) {
    const MeterFields& f = ctx.fields(meter);
    // The chart sample is the current's text followed by ';', a single series. The scaling hook
    // runs only when the value passes the stored maximum: with maximum 30, a value of 32 stores 32
    // and rescales, while 30 does nothing.
    f.zqGauge_I[0]->setPosition(value);
    ctx.readings.surveillee(quantite::courant_mono, meter) = value;
    if (ctx.settings.graphe_IouPA != 0)
        return;
    f.Graphique->AddValues(sample + u';', true);
    int32_t& maximum = ctx.readings.max_graphe_of(meter);
    if (value > maximum) {
        maximum = value;
        ctx.echelle_graphe();
    }
}

std::optional<PhaseValues> phaseValues(const PhaseTexts& phases) {
    PhaseValues values{};
    for (int i = 0; i < 3; ++i) {
        const std::optional<int32_t> value = parseInt32(*phases[i]);
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return values;
}

void showPhaseCurrents(const DecoderContext& ctx, int meter, const PhaseTexts& phases,
                       const PhaseValues& values) {
    const MeterFields& f = ctx.fields(meter);
    for (int i = 0; i < 3; ++i)
        f.zqGauge_I[i]->setPosition(values[i]);
    // Unlike the single-phase path, the maximum is first raised over all three phases. The hook
    // then runs when that maximum exceeds the chart's present full scale. The sample holds three
    // ';'-terminated values, e.g. "12;9;15;".
    if (ctx.settings.graphe_IouPA == 0) {
        int32_t& maximum = ctx.readings.max_graphe_of(meter);
        for (const int32_t value : values)
            maximum = qMax(maximum, value);
        if (maximum > f.Graphique->VertMaxVal())
            ctx.echelle_graphe();
        f.Graphique->AddValues(*phases[0] + u';' + *phases[1] + u';' + *phases[2] + u';', true);
    }
    // The monitored phase values are written whatever the chart mode.
    const int quantities[3] = {quantite::courant_phase1, quantite::courant_phase2,
                               quantite::courant_phase3};
    for (int i = 0; i < 3; ++i)
        ctx.readings.surveillee(quantities[i], meter) = values[i];
}

void showApparentPower(const DecoderContext& ctx, int meter, int32_t value) {
    ctx.readings.surveillee(quantite::puissance_apparente, meter) = value;
    // In current chart mode only the monitored value changes here.
    if (ctx.settings.graphe_IouPA == 1)
        ctx.graphe_pa(meter);
}

bool addressInPlaceOfOption(const tic::Packet& packet, const tic::Group& option,
                            const tic::Group& address) {
    // Compares the six bytes 8 places after the option label's position with the address data from
    // its second character. When the option label is absent (position 0), the copy starts at
    // packet position 8.
    return tic::copyAt(packet.bytes(), option.position + 8, 6) == tic::copyAt(address.data, 2, 6);
}

void signalNotActivated(const DecoderContext& ctx, int meter, const QString& message) {
    // The text is set before the hook shows the notice, so the notice opens with this message.
    // tic_active 0 closes the readings gate for this meter until an option group passes again.
    ctx.Label_pas_tele->setText(message);
    if (ctx.hooks.afficher_pas_teleinfo)
        ctx.hooks.afficher_pas_teleinfo();
    ctx.readings.cpt(meter).tic_active = 0;
}

} // namespace decoder
