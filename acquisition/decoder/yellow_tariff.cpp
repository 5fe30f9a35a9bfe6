// Yellow-tariff frames: season, tariff period, overrun notice, apparent power
// and the four energy registers, on every packet.
#include "acquisition/decoder/decoder_display.h"
#include "acquisition/decoder/decoder_sections.h"
#include "acquisition/decoder/field_split.h"
#include "acquisition/decoder/field_style.h"
#include "acquisition/decoder/group_checks.h"
#include "controls/zq_gauge.h"
#include "controls/zq_led.h"
#include "platform/base/int_text.h"
#include "platform/ui/reading_field.h"
#include "state/text_helpers.h"

#include <QLabel>

#include <array>

namespace decoder {

namespace {

// Fixed data widths passed to historicGroup for the JAUNE and ENERG groups.
constexpr int kJauneWidth = 26;
constexpr int kEnergWidth = 27;
// The JAUNE data must split into at least seven fields. The next three constants are indexes into
// those fields.
constexpr int kJauneFields = 7;
constexpr int kPeriodField = 4;
constexpr int kNoticeField = 5;
constexpr int kPowerField = 6;

// An unknown code gives empty text, and the caller then leaves the field's previous text alone.
QString seasonText(QChar c) {
    switch (c.unicode()) {
    case u'1':
        return QStringLiteral("« été »");
    case u'2':
        return QStringLiteral("« hiver »");
    case u'4':
        return QStringLiteral("« période de pointe mobile »");
    default:
        return QString();
    }
}

QString periodText(QChar c) {
    switch (c.unicode()) {
    case u'1':
        return QStringLiteral("« Heures Pleines »");
    case u'2':
        return QStringLiteral("« Heures Creuses »");
    case u'3':
        return QStringLiteral("« Heures de Pointe »");
    case u'4':
        return QStringLiteral("« Heures de Pointe Mobile »");
    default:
        return QString();
    }
}

// Hides the IMAX and instant-current fields of all three phases, but only the first gauge.
void hideCurrentDisplays(const MeterFields& f) {
    for (int phase = 0; phase < 3; ++phase) {
        f.Edit_IMAX[phase]->hide();
        f.Label_imax[phase]->hide();
        f.Edit_i_inst[phase]->hide();
        f.Label_i_inst[phase]->hide();
    }
    f.zqGauge_I[0]->hide();
}

// The first character picks the season and the second the period: "12" gives « été » and « Heures
// Creuses ». An empty or unknown code leaves that field as it was.
void showPeriod(const MeterFields& f, const QString& code) {
    f.Labelsaison_encours->show();
    f.Label_ptec->setText(QStringLiteral("Poste horaire en cours"));
    f.Edit_saison1->show();
    if (const QString season = seasonText(code.isEmpty() ? QChar() : code[0]); !season.isEmpty())
        f.Edit_saison1->setText(season);
    if (code.size() >= 2)
        if (const QString period = periodText(code[1]); !period.isEmpty())
            f.Edit_ptec->setText(period);
}

// Marks the meter as yellow tariff and sets its phase mode to 2, so standardReadings decodes no
// currents for it. If the power field does not parse, the method stops after showing the text, and
// currents, period and notice are not updated.
void jaune(DecoderContext& ctx, int meter, const tic::Packet& packet) {
    const tic::Group g = tic::historicGroup(packet, "JAUNE", kJauneWidth);
    if (!g.passes)
        return;
    const QStringList fields = splitFields(text(g.data));
    if (fields.size() < kJauneFields)
        return;
    MeterReadings& r = ctx.readings.cpt(meter);
    const MeterFields& f = ctx.fields(meter);
    ctx.settings.mode_mono_tri_of(meter) = 2;
    f.Edit_optarif->setText(QStringLiteral("Tarification JAUNE"));
    r.option_tarifaire = option_code::jaune;
    ctx.readings.option_lue_of(meter) = true;
    f.Label_cpt_jaune->show();
    f.Edit_ADCO->hide();
    f.Label_ADCO->hide();
    f.Edit_ISOUSC->hide();
    f.Label_isousc->hide();
    r.papp = fields[kPowerField];
    f.Edit_papp->setText(supprime_zero(r.papp) + QStringLiteral(" VA"));
    const std::optional<int32_t> power = parseInt32(r.papp.texte());
    if (!power)
        return;
    ctx.readings.surveillee(quantite::puissance_apparente, meter) = *power;
    ctx.graphe_pa(meter);
    hideCurrentDisplays(f);
    showPeriod(f, fields[kPeriodField]);
    f.Label_couleur_demain->setEnabled(true);
    f.Label_couleur_demain->setText(QStringLiteral("PREAVIS de dépassement"));
    // The notice LED lights whenever the notice field is not empty, whatever it contains.
    f.zqLed_preavis->setLedOn(!fields[kNoticeField].isEmpty());
}

// All four registers must parse before anything is stored, so a bad field leaves every register
// unchanged. energ_jaune is stored once in the shared readings, not per meter. The last two index
// labels are disabled because only four registers exist.
void energ(DecoderContext& ctx, int meter, const tic::Packet& packet) {
    const tic::Group g = tic::historicGroup(packet, "ENERG", kEnergWidth);
    if (!g.passes)
        return;
    const QStringList fields = splitFields(text(g.data));
    if (fields.size() < 4)
        return;
    std::array<int32_t, 4> energies{};
    for (int i = 0; i < 4; ++i) {
        const std::optional<int32_t> energy = parseInt32(fields[i]);
        if (!energy)
            return;
        energies[i] = *energy;
    }
    ctx.readings.energ_jaune = energies;
    const MeterFields& f = ctx.fields(meter);
    const std::array<const char16_t*, 4> captions = {
        u"H. Pleine Hiver ou Pointe Mobile(PM)", u"H. Creuse Hiver ou Heure Hiver(HH)",
        u"H. Pleines d\u2019Eté (HPE)", u"H. Creuses d\u2019Eté (HCE)"};
    for (int slot = 0; slot < 4; ++slot)
        f.Label_index[slot]->setText(QString::fromUtf16(captions[slot]));
    f.Label_index[4]->setEnabled(false);
    f.Label_index[5]->setEnabled(false);
    MeterReadings& r = ctx.readings.cpt(meter);
    const std::array<Lecture*, 4> registers = {&r.hph, &r.hch, &r.hpe, &r.hce};
    for (int i = 0; i < 4; ++i) {
        *registers[i] = QString::number(energies[i]);
        f.Edit_index[i]->setText(*registers[i] + QStringLiteral(" kWh"));
    }
}

} // namespace

void yellowTariff(DecoderContext& ctx, const tic::Packet& packet) {
    // Any active meter other than 1 is treated as meter 2, the same mapping decodePacket uses when
    // it marks the meter as heard.
    const int meter = ctx.readings.cpt_actif == 1 ? 1 : 2;
    decodeGroup([&] { jaune(ctx, meter, packet); });
    decodeGroup([&] { energ(ctx, meter, packet); });
}

} // namespace decoder
