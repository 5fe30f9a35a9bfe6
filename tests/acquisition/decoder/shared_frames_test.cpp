// Real frames captured by other projects, read from the shared folder beside
// the checkout when it is there.
#include "tests/acquisition/decoder/reading_window.h"
#include "tests/acquisition/decoder/shared_frames.h"

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Decodes every frame of a capture on meter 1, counting the packets.
struct Capture : Reading {
    // Reads the capture (empty when the file is missing), sets the phase mode, then feeds the
    // whole capture once through the packet callback; the later tests rewind trames_depuis_bascule
    // to 1 and feed it a second time, checking the state after that pass.
    explicit Capture(const QString& name, int phases = 0) : Reading(1) {
        bytes = sharedFrames(name);
        settings.mode_mono_tri = phases;
        // Installed before receive so that every packet cut from the bytes is counted and decoded.
        ComDataPacket1.setOnPacket([this](const QByteArray& packet) {
            ++packets;
            decode(packet);
        });
        receive(bytes);
    }
    QByteArray bytes;
    int packets = 0;
};

} // namespace

// Every test here is skipped when the shared folder is missing, so the checks never run on empty
// captures.
class SharedFrames : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QDir(sharedFolder()).exists())
            GTEST_SKIP() << "no shared frames folder";
    }
};

TEST_F(SharedFrames, HistoricTempoCapture) {
    Capture c("h01b_tempo_mono_pyteleinfo_recorded_frames.bin");
    // ASSERT stops the field checks when the capture did not split into the expected ten packets.
    ASSERT_EQ(c.packets, 10);
    const MeterReadings& r = c.readings.cpt(1);
    EXPECT_EQ(r.adco, "021861348497");
    EXPECT_EQ(r.isousc, "30");
    EXPECT_EQ(r.optarif, "BBR");
    EXPECT_EQ(r.option_tarifaire, 3);
    EXPECT_EQ(r.bbrhpjb, "023739545");
    EXPECT_EQ(r.bbrhcjw, "001466099");
    EXPECT_EQ(r.bbrhpjr, "000844115");
    EXPECT_EQ(r.ptec, "HCJB");
    EXPECT_EQ(c.readings.valeurs_surveillees[12], 2) << "DEMAIN ROUG";
    EXPECT_EQ(r.iinst, "12");
    // The power differs between the capture's frames; the last decoded frame sets papp, and either
    // value is accepted.
    EXPECT_TRUE(r.papp == "02830" || r.papp == "02840");
    EXPECT_EQ(c.readings.trames_cpt1, 10);
}

TEST_F(SharedFrames, HistoricOffPeakFrameWithBlankCheckCharacters) {
    Capture c("h02_hc_mono_pyteleinfo_valid_frame.bin");
    c.readings.trames_depuis_bascule = 1;
    c.receive(c.bytes);
    const MeterReadings& r = c.readings.cpt(1);
    EXPECT_EQ(r.adco, "050022120078");
    EXPECT_EQ(r.isousc, "45");
    EXPECT_EQ(r.hchc, "094939439");
    EXPECT_EQ(r.hchp, "127970334");
    EXPECT_EQ(r.ptec, "HP..");
    EXPECT_EQ(r.iinst, "9");
    EXPECT_EQ(r.papp, "02160");
}

TEST_F(SharedFrames, HistoricThreePhaseFrames) {
    // Phase mode 1 reads the frames as three-phase, so the second phase current is filled.
    Capture base("h05_base_tri_openhab_cbetm_reframed.bin", 1);
    base.readings.trames_depuis_bascule = 1;
    base.receive(base.bytes);
    EXPECT_EQ(base.readings.cpt(1).isousc, "20");
    EXPECT_EQ(base.readings.cpt(1).iinst2, "2");
    EXPECT_EQ(base.readings.valeurs_surveillees[4], 2);
    EXPECT_EQ(base.readings.cpt(1).ptec, "TH..");

    Capture ejp("h06_ejp_tri_openhab_cbetm_reframed.bin", 1);
    ejp.readings.trames_depuis_bascule = 1;
    ejp.receive(ejp.bytes);
    EXPECT_EQ(ejp.readings.cpt(1).option_tarifaire, 2);
    EXPECT_EQ(ejp.readings.valeurs_surveillees[2], 10);
    EXPECT_EQ(ejp.readings.valeurs_surveillees[6], 8);
    EXPECT_EQ(ejp.readings.valeurs_surveillees[14], 0) << "no PEJP group";
}

TEST_F(SharedFrames, StandardFrames) {
    Capture hc("s02_hc_mono_goteleinfo_rawframe.bin");
    hc.readings.trames_depuis_bascule = 1;
    hc.receive(hc.bytes);
    const MeterReadings& r = hc.readings.cpt(1);
    EXPECT_EQ(r.adco, "12345678900");
    EXPECT_EQ(r.optarif, "HC et Week-End");
    EXPECT_EQ(r.option_tarifaire, -1) << "calendar outside the table";
    EXPECT_EQ(hc.cpt(1).Label_index[0]->text(), "HEURE  CREUSE") << "current index slot 1";
    EXPECT_EQ(r.isousc, "9");
    EXPECT_EQ(r.iinst, "002");
    EXPECT_EQ(r.urms1, "232");

    Capture producer("s06_producer_mono_openhab_reframed.bin");
    producer.readings.trames_depuis_bascule = 1;
    producer.receive(producer.bytes);
    EXPECT_EQ(producer.readings.cpt(1).option_tarifaire, 4);
    EXPECT_EQ(producer.readings.cpt(1).papp, "1253");
    EXPECT_EQ(producer.readings.cpt(1).eait, "000032781");

    Capture tempo("s05_tempo_tri_producer_openhab_reframed.bin", 1);
    tempo.readings.trames_depuis_bascule = 1;
    tempo.receive(tempo.bytes);
    EXPECT_EQ(tempo.readings.cpt(1).vtic, 2);
    EXPECT_EQ(tempo.readings.cpt(1).option_tarifaire, 3);
    EXPECT_EQ(tempo.readings.cpt(1).iinst2, "2");
}

// Every capture except .md notes, in both phase modes; each packet seen over the two passes must
// advance the switch counter exactly once from its starting 1.
TEST_F(SharedFrames, EveryCaptureDecodesWithoutHarm) {
    const QStringList names = QDir(sharedFolder()).entryList(QDir::Files);
    for (const QString& name : names) {
        if (name.endsWith(".md"))
            continue;
        for (int phases : {0, 1}) {
            Capture c(name, phases);
            c.receive(c.bytes);
            EXPECT_EQ(c.readings.trames_depuis_bascule, 1 + c.packets) << name.toStdString();
            // The packet buffer must stay below 2048 bytes after both passes, whatever the capture
            // holds.
            EXPECT_LT(c.ComDataPacket1.buffer().size(), 2048) << name.toStdString();
        }
    }
}
