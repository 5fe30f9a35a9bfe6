// The packet's index against the location rule as it reads: the first
// occurrence of a text anywhere in the packet, searched from its start. Over
// the fuzz corpus and the shared captures, cut as the assembler cuts them,
// with truncated and altered copies, both find the same places and the
// decoder writes the same fields, colours and readings.
#include "tests/acquisition/decoder/decoder_window.h"
#include "tests/acquisition/decoder/shared_frames.h"

#include "acquisition/decoder/packet_decoder.h"
#include "acquisition/decoder/tic_packet.h"
#include "controls/zq_agraph.h"
#include "controls/zq_gauge.h"
#include "controls/zq_led.h"
#include "platform/ui/reading_field.h"

#include <QDir>
#include <QLabel>
#include <QSlider>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The rule's straightforward reading.
class StraightPacket : public tic::Packet {
public:
    using Packet::Packet;
    // Returns the 1-based place of the first match, or 0 when absent, because indexOf gives -1.
    int locate(QByteArrayView text) const override {
        return int(QByteArrayView(bytes()).indexOf(text)) + 1;
    }
};

QByteArrayList filesIn(const QString& folder) {
    QByteArrayList contents;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        // Notes stored next to the corpus are left out. Files are sorted by name, so packets come
        // in the same order every run.
        if (name.endsWith(".md"))
            continue;
        QFile file(folder + u'/' + name);
        if (file.open(QIODevice::ReadOnly))
            contents << file.readAll();
    }
    return contents;
}

// The packets of every file, each with copies cut short and copies with one
// byte taken out or changed into the first byte of a label.
std::vector<QByteArray> packetsToCompare() {
    QByteArrayList streams = filesIn(QStringLiteral(DORVANEL_FUZZ_CORPUS));
    streams << filesIn(sharedFolder());
    std::vector<QByteArray> packets;
    DecoderWindow cutter;
    // The assembler cuts each stream into packets the way the port would. The callback collects
    // them instead of decoding.
    cutter.ComDataPacket1.setOnPacket([&](const QByteArray& packet) { packets.push_back(packet); });
    for (const QByteArray& stream : streams)
        cutter.receive(stream);
    // Kept before the loop, so copies appended below are not themselves copied again.
    const size_t whole = packets.size();
    for (size_t i = 0; i < whole; ++i) {
        const QByteArray packet = packets[i];
        // About twelve cut places per packet, at least one: a 30-byte packet uses step 2 and 15
        // places. Each place adds six copies.
        const qsizetype step = qMax<qsizetype>(1, packet.size() / 12);
        for (qsizetype at = 0; at < packet.size(); at += step) {
            packets.push_back(packet.left(at));
            packets.push_back(QByteArray(packet).remove(at, 1));
            // LF begins a group, and the letters begin many labels, so a changed byte can create
            // or break a label.
            for (const char c : {'\n', 'I', 'E', 'P'}) {
                QByteArray changed = packet;
                changed[at] = c;
                packets.push_back(changed);
            }
        }
    }
    return packets;
}

const std::vector<QByteArray>& packets() {
    // Built once and shared by both tests, since building the copies is costly.
    static const std::vector<QByteArray> all = packetsToCompare();
    return all;
}

TEST(LocationRule, TheIndexFindsTheFirstOccurrenceAnywhere) {
    const QByteArrayList labels = {
        "ADCO",   "ADSC",   "JAUNE",  "CONTRAT", "ISOUSC", "OPTARIF", "HCHP",   "HCHC",
        "\nBASE", "EJPHN",  "EJPHPM", "BBRHCJB", "PEJP",   "DEMAIN",  "PTEC",   "IINST",
        "IMAX",   "IINST2", "IMAX3",  "\nPAPP",  "ENERG",  "VTIC",    "PREF",   "NGTF",
        "STGE",   "LTARF",  "EASF01", "EASF06",  "EAIT",   "SINSTI",  "SINSTS", "SINST1",
        "URMS1",  "IRMS1",  "IRMS3",  "",        "\r\n",   "\t",      "\xE9",   "ZZZZ"};
    ASSERT_GT(packets().size(), 200u);
    for (const QByteArray& bytes : packets()) {
        const tic::Packet indexed(bytes);
        QByteArrayList texts = labels;
        // Pieces of the packet itself, the last one included.
        for (qsizetype at = 0; at < bytes.size(); at += 1 + bytes.size() / 8)
            for (qsizetype length : {1, 2, 5})
                texts << bytes.mid(at, length);
        // The last three bytes test a match at the very end. The packet plus "x" is longer than
        // the packet itself, so it is never found and gives 0.
        texts << bytes.right(3) << bytes + "x";
        for (const QByteArray& text : texts)
            ASSERT_EQ(indexed.locate(text), int(bytes.indexOf(text)) + 1)
                << text.toStdString() << " in " << bytes.toStdString();
    }
}

// Everything of the window that the decoder writes, one line per item.
QStringList snapshot(const DecoderWindow& w) {
    QStringList lines;
    // Member pointers, so one loop can copy every listed reading of each meter.
    const QList<Lecture MeterReadings::*> texts = {
        &MeterReadings::hchp,    &MeterReadings::hchc,    &MeterReadings::base,
        &MeterReadings::ejphn,   &MeterReadings::ejphpm,  &MeterReadings::bbrhcjb,
        &MeterReadings::bbrhpjb, &MeterReadings::bbrhcjw, &MeterReadings::bbrhpjw,
        &MeterReadings::bbrhcjr, &MeterReadings::bbrhpjr, &MeterReadings::eait,
        &MeterReadings::hph,     &MeterReadings::hch,     &MeterReadings::hpe,
        &MeterReadings::hce,     &MeterReadings::ptec,    &MeterReadings::iinst,
        &MeterReadings::iinst1,  &MeterReadings::iinst2,  &MeterReadings::iinst3,
        &MeterReadings::papp,    &MeterReadings::urms1};
    for (const MeterReadings& m : w.readings.meters) {
        lines << m.adco << m.isousc << m.optarif;
        for (Lecture MeterReadings::*text : texts)
            lines << m.*text;
        lines << QString::number(m.option_tarifaire) << QString::number(m.vtic)
              << QString::number(m.tic_active);
    }
    for (const int32_t value : w.readings.valeurs_surveillees)
        lines << QString::number(value);
    for (const int32_t value : w.readings.energ_jaune)
        lines << QString::number(value);
    const Readings& r = w.readings;
    lines << QStringLiteral("counts %1 %2 %3 maxima %4 %5 phases %6 %7 notices %8")
                 .arg(r.trames_depuis_bascule)
                 .arg(r.trames_cpt1)
                 .arg(r.trames_cpt2)
                 .arg(r.max_graphe_cpt1)
                 .arg(r.max_graphe_cpt2)
                 .arg(w.settings.mode_mono_tri)
                 .arg(w.settings.mode_mono_tri_cpt2)
                 .arg(w.noticeShown);
    const QWidget* window = w.cpt(1).Edit_ADCO->window();
    // Every child widget of the window, in the order findChildren returns them. Both windows are
    // built the same way, so their lines line up.
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        QString line = widget->objectName() + (widget->isHidden() ? " hidden" : " shown") +
                       (widget->isEnabled() ? " enabled " : " disabled ");
        if (const auto* edit = qobject_cast<const ReadingField*>(widget))
            line += edit->text() + ' ' + edit->palette().color(QPalette::Base).name();
        else if (const auto* label = qobject_cast<const QLabel*>(widget))
            line += label->text();
        else if (const auto* lamp = qobject_cast<const TzqLed*>(widget))
            line += QStringLiteral("%1 %2 %3")
                        .arg(lamp->LedOn())
                        .arg(lamp->LedOnColor())
                        .arg(lamp->LedOffColor());
        else if (const auto* gauge = qobject_cast<const TzqGauge*>(widget))
            line += QStringLiteral("%1 %2 %3 %4")
                        .arg(gauge->Position())
                        .arg(gauge->MaxValue())
                        .arg(gauge->Zone1Limit())
                        .arg(gauge->Zone2Limit());
        else if (const auto* chart = qobject_cast<const TzqAGraph*>(widget))
            line += QStringLiteral("%1 %2 %3 ")
                        .arg(chart->VertMaxVal())
                        .arg(chart->VertMaxLimit())
                        .arg(chart->VertUnit()) +
                    chart->LstValues().join(u'|');
        else if (const auto* bar = qobject_cast<const QSlider*>(widget))
            line += QStringLiteral("%1 %2").arg(bar->value()).arg(bar->maximum());
        lines << line;
    }
    return lines;
}

// One run of the comparison: which meter is active, the phase mode for both meters, and the chart
// mode.
struct Configuration {
    int meter;
    int32_t phases;     // 0 single-phase, 1 three-phase
    int32_t powerChart; // graphe_IouPA
    bool everyGate;     // identity and readings on every packet
};

void prepare(DecoderWindow& w, const Configuration& s) {
    w.readings.cpt_actif = s.meter;
    w.settings.mode_mono_tri = w.settings.mode_mono_tri_cpt2 = s.phases;
    w.settings.graphe_IouPA = s.powerChart;
    // The scale mode is set equal to the chart mode, so the power setup also covers the automatic
    // scale.
    w.settings.mode_echelle_graphe = s.powerChart;
}

TEST(LocationRule, TheDecoderWritesTheSameAsWithTheStraightSearch) {
    // The last setup leaves the gates to the decoder, so identity counting and the notice path are
    // compared too.
    const Configuration setups[] = {{1, 0, 0, true}, {2, 1, 1, true}, {1, 1, 0, false}};
    for (const Configuration& s : setups) {
        DecoderWindow indexed;
        DecoderWindow straight;
        prepare(indexed, s);
        prepare(straight, s);
        for (const QByteArray& bytes : packets()) {
            for (DecoderWindow* w : {&indexed, &straight}) {
                if (s.everyGate) {
                    // Resets the count and opens the gate before each packet, so identity and
                    // readings run on every packet.
                    w->readings.trames_of(s.meter) = 0;
                    w->readings.cpt(s.meter).tic_active = 1;
                }
            }
            // Only locate differs between the two windows. Comparing after each packet reports the
            // first packet where they part.
            decoder::decodePacket(indexed.ctx, tic::Packet(bytes));
            decoder::decodePacket(straight.ctx, StraightPacket(bytes));
            ASSERT_EQ(snapshot(indexed), snapshot(straight))
                << "meter " << s.meter << ", after " << bytes.toStdString();
        }
    }
}

} // namespace
