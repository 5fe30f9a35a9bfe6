/*
 * Checks the packet bookkeeping of the decoder window: which packets after a start are dropped on
 * each interface, when alert evaluation runs, how the packet counters grow and wrap, and when a
 * meter counts as heard. Each test builds a fresh DecoderWindow or Reading, feeds it a whole
 * capture through receive or single packets through decode, then inspects readings, settings and
 * the window's alertRuns counter. A Reading starts with trames_depuis_bascule at 1, so its first
 * decoded packet is already past the drop.
 */
#include "tests/acquisition/decoder/fixture_files.h"
#include "tests/acquisition/decoder/reading_window.h"

#include "controls/zq_agraph.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Loaded once and shared by every test; it yields one counted packet, so each receive of it
// advances trames_depuis_bascule by one.
const QByteArray kHistoric = fixture("historic_hc_mono.bin");

} // namespace

TEST(PacketHandling, FirstPacketsAfterAStartAreDropped) {
    // The interface number sets how many packets are dropped after a start: of three packets,
    // meter 1 counts 3 on interface 0, 2 on interface 1 and 1 on interface 2.
    for (int interface : {0, 1, 2}) {
        DecoderWindow w;
        w.type_interface = interface;
        w.readings.cpt_actif = 1;
        w.settings.mail_actif = 1;
        for (int i = 0; i < 3; ++i)
            w.receive(kHistoric);
        // Dropped packets still count toward the switch counter, but not for the meter, the alerts
        // or the chart.
        EXPECT_EQ(w.readings.trames_depuis_bascule, 3) << interface;
        EXPECT_EQ(w.readings.trames_cpt1, 3 - interface) << interface;
        EXPECT_EQ(w.alertRuns, 3 - interface) << interface;
        EXPECT_EQ(w.cpt(1).Graphique->LstValues().size(), 3 - interface) << interface;
    }
}

// Alerts run only with mail_actif at 1 and mail_tableau_vide not exactly "OUI"; the match is
// case-sensitive, so "oui" and an empty text still run them, while the packet is counted for meter
// 1 in every case.
TEST(PacketHandling, AlertEvaluationGate) {
    struct Case {
        int mail_actif;
        QString tableau_vide;
        int runs;
    };
    const Case cases[] = {{1, "NON", 1}, {1, "OUI", 0}, {1, "oui", 1}, {1, "", 1}, {0, "NON", 0}};
    for (const Case& c : cases) {
        Reading w(1);
        w.settings.mail_actif = c.mail_actif;
        w.settings.mail_tableau_vide = c.tableau_vide;
        w.decode("\nCONTRAT x");
        EXPECT_EQ(w.alertRuns, c.runs) << c.tableau_vide.toStdString();
        EXPECT_EQ(w.readings.trames_cpt1, 1);
    }
}

// A throwing alert escapes decode only after both counters have moved (trames_depuis_bascule 1 to
// 2), and the window stays usable: the next packet, still among the meter's first two, reads the
// new ADCO.
TEST(PacketHandling, AlertErrorComesBackAfterThePacketIsCounted) {
    Reading w(2);
    w.settings.mail_actif = 1;
    w.alertThrows = true;
    EXPECT_THROW(w.decode(packetOf(historicGroup("ADCO", "021861348497"))), std::runtime_error);
    EXPECT_EQ(w.readings.trames_cpt2, 1);
    EXPECT_EQ(w.readings.trames_depuis_bascule, 2);
    w.alertThrows = false;
    w.decode(packetOf(historicGroup("ADCO", "021861348498")));
    EXPECT_EQ(w.readings.cpt(2).adco, "021861348498");
}

// The two counters wrap differently: trames_depuis_bascule goes from 999999 straight to 2, while
// trames_cpt1 first reaches 1000000 and only the next packet sets it to 2.
TEST(PacketHandling, CountsWrapAndNoMeterCountsNothing) {
    Reading w(1);
    w.readings.trames_cpt1 = 999999;
    w.readings.trames_depuis_bascule = 999999;
    w.decode("\nCONTRAT x");
    EXPECT_EQ(w.readings.trames_cpt1, 1000000);
    EXPECT_EQ(w.readings.trames_depuis_bascule, 2);
    w.decode("\nCONTRAT x");
    EXPECT_EQ(w.readings.trames_cpt1, 2);

    // With no meter selected a packet moves only the switch counter; neither meter is counted or
    // gets an ADCO.
    Reading none(0);
    none.receive(kHistoric);
    EXPECT_EQ(none.readings.trames_depuis_bascule, 2);
    EXPECT_EQ(none.readings.trames_cpt1 + none.readings.trames_cpt2, 0);
    EXPECT_EQ(none.readings.cpt(1).adco, "");
    EXPECT_EQ(none.readings.cpt(2).adco, "");
}

// A throwing meter-1 power chart hook abandons only the rest of the JAUNE group: the monitored
// power is already set and the season field stays empty, yet ENERG is still decoded and the packet
// counted.
TEST(PacketHandling, PowerChartErrorSkipsOnlyItsGroup) {
    Reading w(1);
    w.ctx.hooks.graphe_pa_cpt1 = [] { throw std::runtime_error("chart"); };
    w.decode(packetOf(historicGroup("JAUNE", "08:15:21:11:12:DP:00120:00") +
                      historicGroup("ENERG", "000123:000045:000000:001000") +
                      historicGroup("PERCC", "00")));
    EXPECT_EQ(w.readings.valeurs_surveillees[8], 120);
    EXPECT_EQ(w.cpt(1).Edit_saison1->text(), "") << "rest of the group skipped";
    EXPECT_EQ(w.readings.cpt(1).hph, "123");
    EXPECT_EQ(w.readings.trames_cpt1, 1);
}

// A packet led by a standard ADSC group ignores historic groups, so the JAUNE group leaves the
// option code at 0 instead of the yellow code.
TEST(PacketHandling, HistoricGroupsInAStandardPacketAreNotRead) {
    Reading w(1);
    w.decode(packetOf(standardGroup("ADSC", "031764953443") +
                      historicGroup("JAUNE", "08:15:21:11:12:DP:00120:00") +
                      standardGroup("PRM", "1")));
    EXPECT_EQ(w.readings.cpt(1).adco, "031764953443");
    EXPECT_EQ(w.readings.cpt(1).option_tarifaire, 0);
}

// Line noise cut into packets before the meter's first frames: the packets
// count toward the meter switch and run the alert evaluation, but the
// meter's first two frames still have their identity read.
TEST(PacketHandling, NoisePacketsLeaveTheIdentityToTheFirstFrames) {
    Reading w(2);
    w.settings.mail_actif = 1;
    // An empty packet counts too: two noise packets take the switch counter from 1 to 3 and run
    // alerts twice, while trames_cpt2 stays 0, so the capture is still meter 2's first frame.
    w.decode("");
    w.decode("\x7f#q}\t;z");
    EXPECT_EQ(w.readings.trames_depuis_bascule, 3);
    EXPECT_EQ(w.alertRuns, 2);
    EXPECT_EQ(w.readings.trames_cpt2, 0);
    w.receive(kHistoric);
    EXPECT_EQ(w.readings.cpt(2).tic_active, 1);
    EXPECT_TRUE(w.readings.option_lue_of(2));
    EXPECT_FALSE(w.readings.cpt(2).hchp.isEmpty());
}

// A meter is heard once a frame of it has had its readings decoded: not by
// noise, a contract packet or a frame of a meter whose readings gate is
// closed. A frame whose option the first packets missed has it read.
TEST(PacketHandling, AMeterIsHeardOnceItsReadingsAreDecoded) {
    Reading w(2);
    w.decode("\x7f#q}\t;z");
    w.decode("\nCONTRAT x");
    // The contract and ADCO packets bring trames_cpt2 to 2, past the identity packets, yet the
    // capture below still reads the missed option.
    w.decode(packetOf(historicGroup("ADCO", "021861348497")));
    EXPECT_EQ(w.readings.entendu, (std::array{false, false}));
    EXPECT_EQ(w.readings.trames_cpt2, 2);
    w.receive(kHistoric);
    EXPECT_TRUE(w.readings.option_lue_of(2));
    EXPECT_EQ(w.readings.entendu, (std::array{false, true}));

    // With no meter selected, a yellow packet goes to meter 2, so the second heard flag is set.
    Reading jaune(0);
    jaune.decode(packetOf(historicGroup("JAUNE", "08:15:21:11:12:DP:00120:00") +
                          historicGroup("ENERG", "000123:000045:000000:001000") +
                          historicGroup("PERCC", "00")));
    EXPECT_EQ(jaune.readings.entendu, (std::array{false, true}));
}
