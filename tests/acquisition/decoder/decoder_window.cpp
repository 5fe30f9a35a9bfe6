#include "tests/acquisition/decoder/decoder_window.h"

#include "acquisition/decoder/field_style.h"
#include "acquisition/decoder/packet_decoder.h"
#include "controls/zq_agraph.h"
#include "controls/zq_gauge.h"
#include "controls/zq_led.h"
#include "platform/base/int_text.h"
#include "platform/ui/reading_field.h"

#include <QSlider>

#include <stdexcept>

namespace {

// Creates a child of parent with an object name; only QLabel and ReadingField take the text, and
// other types ignore it.
template <typename W> W* make(QWidget* parent, const QString& name, const QString& text = {}) {
    W* w = new W(parent);
    w->setObjectName(name);
    if constexpr (std::is_same_v<W, QLabel> || std::is_same_v<W, ReadingField>)
        w->setText(text);
    return w;
}

ReadingField* field(QWidget* parent, const QString& name) {
    ReadingField* edit = make<ReadingField>(parent, name);
    setFieldColor(edit, kFieldBlack);
    return edit;
}

TzqLed* lamp(QWidget* parent, const QString& name, TColor on) {
    TzqLed* led = make<TzqLed>(parent, name);
    led->resize(25, 20);
    led->setLedOnColor(on);
    led->setLedOffColor(clGray);
    return led;
}

// Meter 2's names mostly add "_cpt2", but several follow their own pattern (Edit_ADCO2,
// Label_adco_cpt2, Label14, zqLed3, index numbers 11-16); they are kept as they stand.
MeterFields meterGroup(QWidget* parent, int meter) {
    const QString s = meter == 1 ? QString() : QStringLiteral("_cpt2");
    MeterFields f;
    f.Edit_ADCO = field(parent, meter == 1 ? "Edit_ADCO1" : "Edit_ADCO2");
    f.Label_ADCO = make<QLabel>(parent, meter == 1 ? "Label_ADCO" : "Label_adco_cpt2", "ADCO");
    f.Edit_injection = field(parent, QStringLiteral("Edit_injection%1").arg(meter));
    f.Label_injection =
        make<QLabel>(parent, QStringLiteral("Label_injection%1").arg(meter), "Injection réseau");
    f.Edit_ISOUSC = field(parent, meter == 1 ? "Edit_ISOUSC" : "Edit_ISOUSC2");
    f.Label_isousc =
        make<QLabel>(parent, meter == 1 ? "Label_isousc" : "Label_isousc2", "Intensité souscrite");
    f.Label_cpt_jaune = make<QLabel>(parent, QStringLiteral("Label_cpt%1_jaune").arg(meter),
                                     "Compteur « Jaune » (CJE)");
    // Hidden at first, like the season label and field below.
    f.Label_cpt_jaune->hide();
    f.Edit_optarif = field(parent, "Edit_optarif" + s);
    f.Label_PA =
        make<QLabel>(parent, QStringLiteral("Label_PA%1").arg(meter), "Puissance apparente");
    f.Edit_papp = field(parent, QStringLiteral("Edit_papp%1").arg(meter));
    const QStringList imax = {"I Max", "I Max 2", "I Max 3"};
    const QStringList inst = {"I instantanée", "phase 2", "phase 3"};
    const QList<QColor> currentColours = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0)};
    for (int i = 0; i < 3; ++i) {
        f.Label_imax[i] =
            make<QLabel>(parent, QStringLiteral("Label_imax%1").arg(i + 1) + s, imax[i]);
        f.Edit_IMAX[i] = field(parent, QStringLiteral("Edit_IMAX%1").arg(i + 1) + s);
        TzqGauge* gauge =
            make<TzqGauge>(parent, QStringLiteral("zqGauge_I%1_cpt%2").arg(i + 1).arg(meter));
        // Each gauge runs from 0 to 100, with zone limits at 60 and 80.
        gauge->resize(100, 17);
        gauge->setMaxValue(100);
        gauge->setZone1Limit(60);
        gauge->setZone2Limit(80);
        f.zqGauge_I[i] = gauge;
        f.Label_i_inst[i] =
            make<QLabel>(parent, QStringLiteral("Label_i_inst%1").arg(i + 1) + s, inst[i]);
        f.Edit_i_inst[i] = field(parent, QStringLiteral("Edit_i_inst%1").arg(i + 1) + s);
        setFieldColor(f.Edit_i_inst[i], currentColours[i]);
    }
    f.Labelsaison_encours = make<QLabel>(parent, "Labelsaison_encours" + s, "Saison en cours");
    f.Labelsaison_encours->hide();
    f.Edit_saison1 = field(parent, "Edit_saison1" + s);
    f.Edit_saison1->hide();
    f.Label_ptec =
        make<QLabel>(parent, meter == 1 ? "Label_ptec" : "Label14", "Période tarifaire en cours");
    f.Edit_ptec = field(parent, "Edit_ptec" + s);
    f.Label_sortie_pilote = make<QLabel>(parent, "Label_sortie_pilote" + s, "Etat sortie pilote");
    f.Label_sortie_pilote->setEnabled(false);
    f.zqLed_pilote = lamp(parent, "zqLed_pilote" + s, clLime);
    f.Label_couleur_demain =
        make<QLabel>(parent, "Label_couleur_demain" + s, "Couleur du lendemain");
    f.Label_couleur_demain->setEnabled(false);
    f.zqLed_preavis = lamp(parent, meter == 1 ? "zqLed2" : "zqLed3", clRed);
    const QStringList captions = {"Heures creuses jours bleus",  "Heures pleines jours bleus",
                                  "Heures creuses jours blancs", "Heures pleines jours blancs",
                                  "Heures creuses jours rouges", "Heures pleines jours rouges"};
    for (int n = 0; n < 6; ++n) {
        // Meter 2 numbers its index widgets from 11, so with n = 0 it creates Edit_index11 and
        // Label_index11.
        const int number = meter == 1 ? n + 1 : n + 11;
        f.Label_index[n] =
            make<QLabel>(parent, QStringLiteral("Label_index%1").arg(number), captions[n]);
        f.Edit_index[n] = field(parent, QStringLiteral("Edit_index%1").arg(number));
    }
    TzqAGraph* chart = make<TzqAGraph>(parent, QStringLiteral("Graphique%1").arg(meter));
    chart->resize(400, 243);
    // The chart keeps 350 items and starts with a vertical maximum of 50 in amperes.
    chart->setMaxItems(350);
    chart->setVertMaxVal(50);
    chart->setVertMaxLimit(50);
    chart->setVertUnit("A");
    f.Graphique = chart;
    QSlider* bar = make<QSlider>(parent, QStringLiteral("TrackBar_graph%1").arg(meter));
    bar->setRange(15, 50);
    bar->setValue(50);
    // Moving the slider, between 15 and 50, sets the chart's vertical maximum.
    QObject::connect(bar, &QSlider::valueChanged, chart,
                     [chart](int value) { chart->setVertMaxVal(value); });
    f.TrackBar_graph = bar;
    return f;
}

} // namespace

DecoderWindow::DecoderWindow()
    : ctx{readings, settings, type_interface, fields[0], fields[1], nullptr, {}},
      window_(std::make_unique<QWidget>()) {
    // Both graph maxima start at 15, the slider's minimum.
    readings.max_graphe_cpt1 = 15;
    readings.max_graphe_cpt2 = 15;
    fields[0] = meterGroup(window_.get(), 1);
    fields[1] = meterGroup(window_.get(), 2);
    Label_pas_tele = make<QLabel>(window_.get(), "Label_pas_tele");
    // The context was built with a null label and receives it only once the label exists.
    ctx.Label_pas_tele = Label_pas_tele;
    ctx.hooks.echelle_graphe = [this] { echelle_graphe(); };
    ctx.hooks.graphe_pa_cpt1 = [this] { graphe_pa(1); };
    ctx.hooks.graphe_pa_cpt2 = [this] { graphe_pa(2); };
    ctx.hooks.afficher_pas_teleinfo = [this] { ++noticeShown; };
    ctx.hooks.mail_alerte = [this] {
        ++alertRuns;
        // Lets a test see how the decoder copes with a failing mail hook.
        if (alertThrows)
            throw std::runtime_error("mail");
    };
    // Packets are split at STX and at CR followed by ETX, and each complete packet is decoded.
    ComDataPacket1.setStartString("\x02");
    ComDataPacket1.setStopString("\r\x03");
    ComDataPacket1.setOnPacket([this](const QByteArray& packet) { decode(packet); });
}

void DecoderWindow::receive(const QByteArray& bytes) {
    ComDataPacket1.HandleData(bytes);
}

void DecoderWindow::decode(const QByteArray& packet) {
    decoder::ComDataPacket1Packet(ctx, packet);
}

void DecoderWindow::echelle_graphe() {
    // Rescales only in scale mode 1 or in the power graph mode, and only for an active meter of 1
    // or 2.
    if (settings.mode_echelle_graphe != 1 && settings.graphe_IouPA != 1)
        return;
    const int meter = readings.cpt_actif;
    if (meter != 1 && meter != 2)
        return;
    const int32_t maximum = readings.max_graphe_of(meter);
    const MeterFields& f = cpt(meter);
    f.Graphique->setVertMaxVal(maximum);
    f.Graphique->setVertMaxLimit(maximum);
    // The slider is widened before it is moved, since a value above its maximum would be clamped;
    // moving it sets the chart's maximum again through the connection.
    if (f.TrackBar_graph->maximum() < maximum)
        f.TrackBar_graph->setMaximum(maximum);
    f.TrackBar_graph->setValue(maximum);
}

// Switches the unit to VA and raises the meter's maximum when papp exceeds it. echelle_graphe then
// rescales the active meter, cpt_actif.
void DecoderWindow::graphe_pa(int meter) {
    const MeterFields& f = cpt(meter);
    f.Graphique->setVertUnit("VA");
    const QString& papp = readings.cpt(meter).papp;
    const int32_t power = toInt32(papp);
    if (power > readings.max_graphe_of(meter)) {
        readings.max_graphe_of(meter) = power;
        echelle_graphe();
    }
    f.Graphique->AddValues(papp + ';', true);
}

namespace {

// The checksum is the byte sum's low 6 bits plus 0x20. For example, a sum of 0x1A5 gives 0x25 +
// 0x20 = 0x45, which is 'E'.
char check(const QByteArray& summed) {
    int sum = 0;
    for (const char c : summed)
        sum += static_cast<unsigned char>(c);
    return char((sum & 0x3F) + 0x20);
}

} // namespace

// In the historic format, the checksum covers the label, the space and the data, but not the space
// written before the checksum.
QByteArray historicGroup(const QByteArray& label, const QByteArray& data) {
    const QByteArray summed = label + ' ' + data;
    return '\n' + summed + ' ' + check(summed) + '\r';
}

// In the standard format, the checksum covers the label, both tabs and the data.
QByteArray standardGroup(const QByteArray& label, const QByteArray& data) {
    const QByteArray summed = label + '\t' + data + '\t';
    return '\n' + summed + check(summed) + '\r';
}

// Drops the final CR, so onWire(packetOf(groups)) gives STX, the groups unchanged, then ETX.
QByteArray packetOf(const QByteArray& groups) {
    return groups.endsWith('\r') ? groups.chopped(1) : groups;
}

// Uses the same start and stop strings that the constructor gives the splitter.
QByteArray onWire(const QByteArray& packet) {
    return '\x02' + packet + "\r\x03";
}
