/*
 * Drives historic-mode packets through the reading window and checks what the decoder writes into
 * one meter's readings and widgets. Identity groups (address, subscribed current, tariff option)
 * set the gauges, chart scale and index labels. Readings such as indices, tariff period, currents
 * and apparent power come after. Reading(n) builds a window for meter n. receive goes through the
 * assembler as wire bytes would, while decode hands one packet straight to the decoder. Identity
 * is read on a meter's first two counted packets, so tests call pastIdentity or reset the count to
 * reach the readings-only path. Packets are built with historicGroup and packetOf, and damaged by
 * overwriting a check character.
 */
#include "tests/acquisition/decoder/fixture_files.h"
#include "tests/acquisition/decoder/reading_window.h"

#include "acquisition/decoder/field_style.h"
#include "controls/zq_agraph.h"
#include "controls/zq_gauge.h"
#include "controls/zq_led.h"
#include "platform/base/cp1252.h"
#include "platform/ui/reading_field.h"
#include "recording/records/record_lines.h"
#include "tests/support/paint_count.h"

#include <QCoreApplication>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Address, off-peak option and 45 A: enough to open the readings gate with option code 0. Damage
// tests find their byte by searching this packet for "HC..".
const QByteArray kIdentity = historicGroup("ADCO", "021861348497") +
                             historicGroup("OPTARIF", "HC..") + historicGroup("ISOUSC", "45");

} // namespace

// The fixture file goes through receive, so assembler cutting and decoding are both exercised.
TEST(HistoricFrames, WholeOffPeakFrameFillsMeter1) {
    Reading w(1);
    w.receive(fixture("historic_hc_mono.bin"));
    const MeterReadings& r = w.readings.cpt(1);
    const MeterFields& f = w.cpt(1);
    EXPECT_EQ(r.adco, "021861348497");
    EXPECT_EQ(f.Edit_ADCO->text(), "021861348497");
    EXPECT_TRUE(f.Edit_injection->isHidden());
    EXPECT_EQ(r.isousc, "45");
    EXPECT_EQ(f.Edit_ISOUSC->text(), "45 A");
    // The 45 A subscription gives the first gauge zone limits of 32 and 39. The second gauge keeps
    // 100 because the meter is single-phase.
    EXPECT_EQ(f.zqGauge_I[0]->MaxValue(), 45);
    EXPECT_EQ(f.zqGauge_I[0]->Zone1Limit(), 32);
    EXPECT_EQ(f.zqGauge_I[0]->Zone2Limit(), 39);
    EXPECT_EQ(f.zqGauge_I[1]->MaxValue(), 100) << "single-phase meter";
    EXPECT_EQ(f.TrackBar_graph->maximum(), 45);
    EXPECT_EQ(f.Graphique->VertMaxVal(), 45);
    // The option is stored as its three-character width, "HC.", while the period keeps all four
    // characters, "HC..".
    EXPECT_EQ(r.optarif, "HC.");
    EXPECT_EQ(r.option_tarifaire, 0);
    EXPECT_EQ(r.tic_active, 1);
    EXPECT_TRUE(w.readings.option_lue_of(1)) << "the option is known read, though its code is 0";
    EXPECT_EQ(f.Edit_optarif->text(), "Option Heures Creuses");
    EXPECT_EQ(f.Label_index[0]->text(), "Index Heures pleines");
    EXPECT_EQ(f.Label_index[1]->text(), "Index Heures creuses");
    EXPECT_FALSE(f.Label_index[2]->isEnabled());
    // Off-peak uses two index slots, so slot 2 is greyed and its label disabled.
    EXPECT_EQ(fieldColor(f.Edit_index[2]), kFieldGrey);
    EXPECT_EQ(fieldColor(f.Edit_index[1]), kFieldBlack);
    EXPECT_TRUE(f.Label_sortie_pilote->isEnabled());
    // Readings of the same packet.
    EXPECT_EQ(r.hchp, "012345678");
    EXPECT_EQ(r.hchc, "001234567");
    // "012345678" gives "12345,678 kWh" and "001234567" gives "1234,567 kWh".
    EXPECT_EQ(f.Edit_index[0]->text(), "12345,678 kWh");
    EXPECT_EQ(f.Edit_index[1]->text(), "1234,567 kWh");
    EXPECT_EQ(r.ptec, "HC..");
    EXPECT_EQ(f.Edit_ptec->text(), "Heures Creuses");
    EXPECT_TRUE(f.zqLed_pilote->LedOn());
    EXPECT_EQ(r.iinst, "12");
    EXPECT_EQ(f.Edit_i_inst[0]->text(), "12 A");
    EXPECT_EQ(f.Edit_IMAX[0]->text(), "45 A");
    EXPECT_EQ(f.zqGauge_I[0]->Position(), 12);
    EXPECT_EQ(f.Graphique->LstValues(), QStringList{"12;"});
    EXPECT_EQ(r.papp, "02830");
    EXPECT_EQ(f.Edit_papp->text(), "2830 VA");
    // Slot 0 holds meter 1's single current, slot 8 its apparent power and slot 10 the period
    // code, which is 0 for off-peak.
    EXPECT_EQ(w.readings.valeurs_surveillees[0], 12);
    EXPECT_EQ(w.readings.valeurs_surveillees[8], 2830);
    EXPECT_EQ(w.readings.valeurs_surveillees[10], 0);
    EXPECT_EQ(w.readings.trames_cpt1, 1);
    EXPECT_EQ(w.readings.cpt(2).adco, "") << "meter 2 untouched";
}

// Meter 2 in three-phase mode with the tempo option, code 3: all six index slots are enabled, and
// every phase gauge takes the 30 A limits 21 and 26.
TEST(HistoricFrames, WholeTempoFrameOnThreePhaseMeter2) {
    Reading w(2);
    w.settings.mode_mono_tri_cpt2 = 1;
    w.receive(fixture("historic_tempo_tri.bin"));
    const MeterReadings& r = w.readings.cpt(2);
    const MeterFields& f = w.cpt(2);
    EXPECT_EQ(r.option_tarifaire, 3);
    for (int slot = 1; slot < 6; ++slot) {
        EXPECT_TRUE(f.Label_index[slot]->isEnabled());
        EXPECT_EQ(fieldColor(f.Edit_index[slot]), kFieldBlack);
    }
    EXPECT_TRUE(f.Label_couleur_demain->isEnabled());
    for (TzqGauge* gauge : f.zqGauge_I) {
        EXPECT_EQ(gauge->MaxValue(), 30);
        EXPECT_EQ(gauge->Zone1Limit(), 21);
        EXPECT_EQ(gauge->Zone2Limit(), 26);
    }
    // Meter 1's widgets are left alone when meter 2 is decoded.
    EXPECT_EQ(w.cpt(1).zqGauge_I[1]->MaxValue(), 100);
    EXPECT_EQ(r.bbrhcjb, "018328702");
    EXPECT_EQ(r.bbrhpjr, "000844115");
    EXPECT_EQ(f.Edit_index[5]->text(), "844,115 kWh");
    // A red off colour goes with tomorrow code 2 in slot 13.
    EXPECT_EQ(f.zqLed_preavis->LedOffColor(), rgb(255, 0, 0));
    EXPECT_EQ(w.readings.valeurs_surveillees[13], 2);
    EXPECT_EQ(w.readings.valeurs_surveillees[12], 0);
    EXPECT_EQ(f.Edit_ptec->text(), "Heures Pleines Jours Bleus");
    EXPECT_EQ(w.readings.valeurs_surveillees[11], 5);
    EXPECT_EQ(r.iinst1, "12");
    // Phase 3 shows 7 A. The chart takes one value per phase in order, and meter 2's phase
    // currents go into slots 3, 5 and 7.
    EXPECT_EQ(f.Edit_i_inst[2]->text(), "7 A");
    EXPECT_EQ(f.Edit_IMAX[1]->text(), "55 A");
    EXPECT_EQ(f.zqGauge_I[2]->Position(), 7);
    EXPECT_EQ(f.Graphique->LstValues(), QStringList{"12;3;7;"});
    EXPECT_EQ(w.readings.valeurs_surveillees[3], 12);
    EXPECT_EQ(w.readings.valeurs_surveillees[5], 3);
    EXPECT_EQ(w.readings.valeurs_surveillees[7], 7);
    EXPECT_EQ(r.papp, "05000");
}

TEST(HistoricFrames, IdentityOnlyOnAMetersFirstTwoCountedPackets) {
    Reading w(1);
    // Three packets with addresses ending 0, 1 and 2. Only the first two are read as identity, so
    // the address stays "...001".
    for (int i = 0; i < 3; ++i)
        w.decode(packetOf(historicGroup("ADCO", QByteArray::number(100000000000 + i)) +
                          historicGroup("OPTARIF", "BASE")));
    EXPECT_EQ(w.readings.cpt(1).adco, "100000000001");
    // Resetting the count reopens the identity step, so the next address is taken.
    w.readings.trames_cpt1 = 0;
    w.decode(packetOf(historicGroup("ADCO", "100000000009") + historicGroup("OPTARIF", "BASE")));
    EXPECT_EQ(w.readings.cpt(1).adco, "100000000009");
}

TEST(HistoricFrames, ChartSettingsDecideWhatTheSubscriptionScales) {
    struct Case {
        int graphe_IouPA;
        int mode_echelle;
        int trackBarMax;
        double chartMax;
    };
    // Current mode with a fixed scale follows the 45 A subscription. Automatic scale leaves the
    // chart at 15 while the slider keeps 45. Power mode sets both to 50. The gauge takes 45 in all
    // three.
    for (const Case& c : {Case{0, 0, 45, 45}, Case{0, 1, 45, 15}, Case{1, 0, 50, 50}}) {
        Reading w(1);
        w.settings.graphe_IouPA = c.graphe_IouPA;
        w.settings.mode_echelle_graphe = c.mode_echelle;
        w.decode(packetOf(historicGroup("ADCO", "021861348497") + historicGroup("ISOUSC", "45")));
        EXPECT_EQ(w.cpt(1).TrackBar_graph->maximum(), c.trackBarMax)
            << c.graphe_IouPA << c.mode_echelle;
        EXPECT_EQ(w.cpt(1).Graphique->VertMaxVal(), c.chartMax) << c.graphe_IouPA << c.mode_echelle;
        EXPECT_EQ(w.cpt(1).zqGauge_I[0]->MaxValue(), 45);
    }
}

TEST(HistoricFrames, NotActivatedOutputShowsTheNotice) {
    Reading w(2);
    // The gate is preset open, so the test can show the notice closing it.
    w.readings.cpt(2).tic_active = 1;
    // The address repeated where the option would stand.
    w.decode(packetOf(historicGroup("ADCO", "021861348497") + historicGroup("IINST", "002")));
    EXPECT_EQ(w.noticeShown, 1);
    EXPECT_EQ(w.Label_pas_tele->text(), "Téléinfo compteur 2 non activée, contactez ERDF !");
    EXPECT_EQ(w.readings.cpt(2).tic_active, 0);
    EXPECT_EQ(w.readings.cpt(2).iinst, "") << "readings gate closed";

    Reading damaged(1);
    QByteArray packet = packetOf(kIdentity);
    // "HC.." is 4 characters, so +4 is the SP and +5 is the check character. A damaged option
    // group shows no notice and stores no option.
    packet[packet.indexOf("HC..") + 5] = '!';
    damaged.decode(packet);
    EXPECT_EQ(damaged.noticeShown, 0);
    EXPECT_EQ(damaged.readings.cpt(1).optarif, "");
}

TEST(HistoricFrames, OptionOutsideTheTableOpensTheGateOnly) {
    Reading w(1);
    // An unknown option is stored and opens the gate, but has no label and code 0. So the BASE
    // index, belonging to another option, is not read.
    w.decode(packetOf(historicGroup("ADCO", "021861348497") + historicGroup("OPTARIF", "XYZ.") +
                      historicGroup("BASE", "000001000")));
    EXPECT_EQ(w.readings.cpt(1).optarif, "XYZ");
    EXPECT_EQ(w.readings.cpt(1).option_tarifaire, 0);
    EXPECT_EQ(w.readings.cpt(1).tic_active, 1);
    EXPECT_EQ(w.cpt(1).Edit_optarif->text(), "");
    EXPECT_EQ(w.readings.cpt(1).base, "");
}

TEST(HistoricFrames, EjpDisplayOnMeter2LeavesItsNextDayLabel) {
    Reading w(2);
    w.decode(packetOf(historicGroup("ADCO", "021861348497") + historicGroup("OPTARIF", "EJP.") +
                      historicGroup("EJPHN", "000001000") + historicGroup("PEJP", "30")));
    const MeterFields& f = w.cpt(2);
    // On meter 2 the next-day label keeps its design text and stays disabled. A PEJP group still
    // lights the notice lamp and sets slot 15.
    EXPECT_EQ(f.Label_couleur_demain->text(), "Couleur du lendemain");
    EXPECT_FALSE(f.Label_couleur_demain->isEnabled());
    EXPECT_TRUE(f.zqLed_preavis->LedOn());
    EXPECT_EQ(w.readings.valeurs_surveillees[15], 1);
    EXPECT_EQ(w.readings.cpt(2).ejphn, "000001000");
    // Moves past the identity packets, so the next packet is read as readings only.
    w.pastIdentity();
    w.decode(packetOf(historicGroup("ADCO", "021861348497") + historicGroup("EJPHN", "000001001")));
    // A readings packet with no PEJP turns the lamp off and clears slot 15.
    EXPECT_FALSE(f.zqLed_preavis->LedOn());
    EXPECT_EQ(w.readings.valeurs_surveillees[15], 0);
    EXPECT_EQ(w.readings.valeurs_surveillees[14], 0);

    Reading m1(1);
    m1.decode(packetOf(historicGroup("ADCO", "021861348497") + historicGroup("OPTARIF", "EJP.")));
    // On meter 1 the same option relabels the next-day label and enables it.
    EXPECT_EQ(m1.cpt(1).Label_couleur_demain->text(), "Préavis EJP 30mn");
    EXPECT_TRUE(m1.cpt(1).Label_couleur_demain->isEnabled());
}

TEST(HistoricFrames, IndexGroupsPassOnlyWithCheckAndNumber) {
    Reading w(1);
    w.decode(packetOf(kIdentity + historicGroup("HCHP", "012345678")));
    QByteArray damaged = packetOf(kIdentity + historicGroup("HCHP", "012349999"));
    // packetOf drops the last CR, so the last byte is the check character of HCHP.
    damaged[damaged.size() - 1] = '!';
    w.decode(damaged);
    // historicGroup writes a correct check, so this row fails only on the non-digit.
    w.decode(packetOf(kIdentity + historicGroup("HCHP", "01234567X")));
    EXPECT_EQ(w.readings.cpt(1).hchp, "012345678");
    EXPECT_EQ(w.cpt(1).Edit_index[0]->text(), "12345,678 kWh");
}

// Reading starts again: a reading whose group fails its check in the first
// frame after it keeps its text for the windows and uploads, and stays out
// of the record rows until a frame stores it again.
TEST(HistoricFrames, AReadingNotStoredSinceTheRestartStaysOutOfTheRows) {
    Reading w(1);
    // Interface mode 0 picks the CSV row layout that ligne_csv checks below.
    w.settings.mode_interface = 0;
    const auto frame = [](const QByteArray& hchp, const QByteArray& papp) {
        return packetOf(kIdentity + historicGroup("HCHC", "001234567") +
                        historicGroup("HCHP", hchp) + historicGroup("IINST", "005") + papp);
    };
    w.decode(frame("012345678", historicGroup("PAPP", "01150")));
    // Marks the restart. Readings must then be stored again before they return to the rows.
    w.readings.marque_non_entendu(1);
    QByteArray damaged = historicGroup("PAPP", "01200");
    // size - 2 is the check character, because the group still ends with CR. Flipping its low bit
    // always makes the check fail.
    damaged[damaged.size() - 2] = char(damaged[damaged.size() - 2] ^ 1);
    w.decode(frame("012345679", damaged));
    EXPECT_EQ(w.readings.cpt(1).papp, "01150");
    // The row lists HCHP, HCHC, the current read as 5 from "005", and an empty power: the old
    // "01150" stays only in the readings.
    EXPECT_EQ(ligne_csv(w.readings, w.settings), "012345679,001234567,5,");

    w.decode(frame("012345680", historicGroup("PAPP", "01200")));
    EXPECT_EQ(ligne_csv(w.readings, w.settings), "012345680,001234567,5,01200");
}

TEST(HistoricFrames, TariffPeriodTable) {
    Reading w(1);
    // Opens the gate with the off-peak option, then moves past identity so each step is read as
    // readings.
    w.decode(packetOf(kIdentity));
    w.pastIdentity();
    const MeterFields& f = w.cpt(1);
    struct Step {
        QByteArray ptec;
        QString shown;
        int code;
        bool pilot;
    };
    // Only HC and HN light the pilot lamp. The XX.. row comes right after HCJR, and its expected
    // values are the same as that row's.
    const Step steps[] = {{"HC..", "Heures Creuses", 0, true},
                          {"HN..", "Heures Normales", 2, true},
                          {"HP..", "Heures Pleines", 1, false},
                          {"PM..", "Heures de Pointe Mobile", 3, false},
                          {"HCJR", "Heures Creuses Jours Rouges", 8, false},
                          {"XX..", "Heures Creuses Jours Rouges", 8, false},
                          {"TH..", "Toutes les Heures", 10, false}};
    for (const Step& s : steps) {
        w.decode(packetOf(historicGroup("ADCO", "021861348497") + historicGroup("PTEC", s.ptec)));
        EXPECT_EQ(f.Edit_ptec->text(), s.shown) << s.ptec.toStdString();
        EXPECT_EQ(w.readings.valeurs_surveillees[10], s.code) << s.ptec.toStdString();
        EXPECT_EQ(f.zqLed_pilote->LedOn(), s.pilot) << s.ptec.toStdString();
        EXPECT_EQ(w.readings.cpt(1).ptec, QString::fromLatin1(s.ptec));
    }
}

TEST(HistoricFrames, EightBitCharactersAreReadAsWindowsAnsi) {
    Reading w(1);
    // Bytes above 0x7F are read as Windows-1252. Encoding the stored text gives back the very
    // bytes received.
    const QByteArray address = "02186134\x80\x92\x9C\xE9";
    w.decode(packetOf(historicGroup("ADCO", address) + historicGroup("OPTARIF", "BASE") +
                      historicGroup("PTEC", "HC\x92.")));
    const MeterReadings& r = w.readings.cpt(1);
    EXPECT_EQ(r.adco, QStringLiteral("02186134€’œé"));
    EXPECT_EQ(w.cpt(1).Edit_ADCO->text(), QStringLiteral("02186134€’œé"));
    EXPECT_EQ(cp1252::encode(r.adco), address);
    EXPECT_EQ(cp1252::encode(r.ptec), QByteArray("HC\x92."));
}

TEST(HistoricFrames, TomorrowColourTable) {
    const std::tuple<QByteArray, TColor, int> cases[] = {
        {historicGroup("DEMAIN", "BLEU"), rgb(0, 0, 255), 0},
        {historicGroup("DEMAIN", "BLAN"), rgb(255, 255, 255), 1},
        {historicGroup("DEMAIN", "----"), rgb(128, 128, 128), 3},
        {QByteArray(), rgb(128, 128, 128), 3},
    };
    for (const auto& [demain, colour, code] : cases) {
        Reading w(2);
        w.decode(packetOf(historicGroup("ADCO", "021861348497") + historicGroup("OPTARIF", "BBR(") +
                          demain));
        EXPECT_EQ(w.cpt(2).zqLed_preavis->LedOffColor(), colour);
        EXPECT_EQ(w.readings.valeurs_surveillees[13], code);
        EXPECT_EQ(w.readings.valeurs_surveillees[12], 0);
    }
}

TEST(HistoricFrames, AnUnchangedReadingDoesNotRepaintItsField) {
    Reading w(1);
    const QByteArray packet = packetOf(kIdentity + historicGroup("IINST", "012"));
    w.decode(packet);
    ReadingField* current = w.cpt(1).Edit_i_inst[0];
    // Brings the field to the top, so paints reach it and not a sibling over it.
    current->raise(); // the stand-in window stacks its fields
    current->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(current->window()));
    // Flushes pending updates before counting, so the first decode's repaint is not counted.
    QCoreApplication::sendPostedEvents();
    const PaintCount paints(current);
    w.decode(packet);
    QCoreApplication::sendPostedEvents();
    // The same text decoded again schedules no paint. A new value gives exactly one.
    EXPECT_EQ(paints.count, 0);
    w.decode(packetOf(kIdentity + historicGroup("IINST", "013")));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(current->text(), "13 A");
    EXPECT_EQ(paints.count, 1);
}

TEST(HistoricFrames, SingleCurrentRaisesTheRunningMaximum) {
    Reading w(2);
    // Automatic scale on meter 2. Its running maximum starts at 15 with a 12 A reading.
    w.settings.mode_echelle_graphe = 1;
    w.decode(packetOf(kIdentity + historicGroup("IINST", "012")));
    const MeterFields& f = w.cpt(2);
    EXPECT_EQ(f.Edit_i_inst[0]->text(), "12 A");
    EXPECT_EQ(w.readings.valeurs_surveillees[1], 12);
    EXPECT_EQ(w.readings.max_graphe_cpt2, 15);
    w.pastIdentity();
    w.decode(packetOf(historicGroup("ADCO", "021861348497") + historicGroup("IINST", "060")));
    // 60 A raises the running maximum, and chart and slider follow it.
    EXPECT_EQ(w.readings.max_graphe_cpt2, 60);
    EXPECT_EQ(f.Graphique->VertMaxVal(), 60) << "automatic scale";
    EXPECT_EQ(f.TrackBar_graph->maximum(), 60);
    EXPECT_EQ(f.Graphique->LstValues(), (QStringList{"12;", "60;"}));
    QByteArray damaged =
        packetOf(historicGroup("ADCO", "021861348497") + historicGroup("IINST", "002"));
    // A 'Z' check rejects the group, so the field keeps "60 A".
    damaged[damaged.size() - 1] = 'Z';
    w.decode(damaged);
    EXPECT_EQ(f.Edit_i_inst[0]->text(), "60 A");
}

TEST(HistoricFrames, ThreePhaseStepWaitsForEveryPhase) {
    Reading w(1);
    w.settings.mode_mono_tri = 1;
    w.decode(packetOf(kIdentity + historicGroup("IINST1", "010") + historicGroup("IINST3", "005")));
    const MeterFields& f = w.cpt(1);
    EXPECT_EQ(f.Edit_i_inst[0]->text(), "10 A");
    // With phase 2 missing, the texts update but gauges and chart wait.
    EXPECT_EQ(f.zqGauge_I[0]->Position(), 0);
    EXPECT_TRUE(f.Graphique->LstValues().isEmpty());
    // The computed power uses the current entries as they stand, which gives 0 here.
    EXPECT_EQ(w.readings.cpt(1).papp, "0") << "computed from the entries as they stand";
    EXPECT_EQ(f.Edit_papp->text(), "0 (valeur calculée)");
    w.pastIdentity();
    w.decode(packetOf(historicGroup("ADCO", "021861348497") + historicGroup("IINST2", "040")));
    EXPECT_EQ(f.zqGauge_I[1]->Position(), 40);
    EXPECT_EQ(w.readings.max_graphe_cpt1, 40);
    EXPECT_EQ(f.Graphique->LstValues(), QStringList{"10;40;5;"});
    // Once all three phases are in, the chart gets "10;40;5;", the running maximum takes the
    // largest phase, 40, and the power is (10 + 40 + 5) × 230 = 12650.
    EXPECT_EQ(w.readings.cpt(1).papp, "12650");
    EXPECT_EQ(w.readings.valeurs_surveillees[8], 12650);
}

TEST(HistoricFrames, ApparentPowerReceivedComputedOrMissing) {
    Reading w(1);
    w.readings.valeurs_surveillees[0] = 7;
    w.decode(packetOf(historicGroup("ADCO", "021861348497")));
    // A packet with only the address leaves the gate closed, so no power is written.
    EXPECT_EQ(w.readings.cpt(1).papp, "");
    w.decode(packetOf(kIdentity));
    // There is no PAPP and no IINST, so the power is computed from slot 0: 7 × 230 = 1610.
    EXPECT_EQ(w.readings.cpt(1).papp, "1610");
    EXPECT_EQ(w.cpt(1).Edit_papp->text(), "1610 (valeur calculée)");
    EXPECT_EQ(w.readings.valeurs_surveillees[8], 1610);

    for (int meter : {1, 2}) {
        Reading m(meter);
        QByteArray packet = packetOf(kIdentity + historicGroup("PAPP", "02830"));
        packet[packet.size() - 1] = '!';
        m.decode(packet);
        // Meter 1 leaves the power empty when the PAPP check fails, while meter 2 shows "0 VA".
        EXPECT_EQ(m.readings.cpt(meter).papp, meter == 2 ? "0" : "");
        EXPECT_EQ(m.cpt(meter).Edit_papp->text(), meter == 2 ? "0 VA" : "");
    }
}

TEST(HistoricFrames, PowerChartInApparentPowerMode) {
    Reading w(1);
    w.settings.graphe_IouPA = 1;
    w.decode(packetOf(kIdentity + historicGroup("IINST", "012") + historicGroup("PAPP", "02830")));
    const MeterFields& f = w.cpt(1);
    EXPECT_EQ(f.Graphique->VertUnit(), "VA");
    // In power mode the chart takes the PAPP text as received, leading zero included, and the
    // maximum becomes 2830.
    EXPECT_EQ(f.Graphique->LstValues(), QStringList{"02830;"});
    EXPECT_EQ(w.readings.max_graphe_cpt1, 2830);
    EXPECT_EQ(f.Graphique->VertMaxVal(), 2830);
}

TEST(HistoricFrames, YellowTariffMeterReadsNoCurrent) {
    Reading w(1);
    // In mode 2 no current is read. The power, 690, is 3 × 230 from the preset slot 0.
    w.settings.mode_mono_tri = 2;
    w.readings.valeurs_surveillees[0] = 3;
    w.decode(packetOf(kIdentity + historicGroup("IINST", "012") + historicGroup("IINST1", "012")));
    EXPECT_EQ(w.readings.cpt(1).iinst, "");
    EXPECT_EQ(w.readings.cpt(1).iinst1, "");
    EXPECT_EQ(w.readings.cpt(1).papp, "690");
}

// A new contract while reading runs: past the identity packets, a frame whose
// option group gives another option has its identity read again, and its
// readings follow the new option at once. A frame with the same option, or
// a damaged option group, reads no identity.
TEST(HistoricFrames, AnOptionThatChangesInLaterFramesIsReadAtOnce) {
    Reading w(1);
    const MeterReadings& r = w.readings.cpt(1);
    w.decode(packetOf(historicGroup("ADCO", "021861348497") + historicGroup("OPTARIF", "BASE") +
                      historicGroup("ISOUSC", "45") + historicGroup("BASE", "000111222")));
    w.pastIdentity();
    QByteArray damaged = historicGroup("OPTARIF", "HC..");
    damaged[damaged.size() - 2] = char(damaged[damaged.size() - 2] ^ 1);
    // Both loop packets carry a different address. The first repeats the same option, and the
    // second has a damaged option check. Neither reads identity, yet the readings still store BASE
    // 000111223.
    for (const QByteArray& option : {historicGroup("OPTARIF", "BASE"), damaged})
        w.decode(packetOf(historicGroup("ADCO", "029999999999") + option +
                          historicGroup("ISOUSC", "30") + historicGroup("BASE", "000111223")));
    EXPECT_EQ(r.adco, "021861348497");
    EXPECT_EQ(r.option_tarifaire, option_code::base);
    EXPECT_EQ(r.base, "000111223");

    // A valid, different option is read at once, together with its identity and index readings.
    w.decode(packetOf(historicGroup("ADCO", "021861348497") + historicGroup("OPTARIF", "HC..") +
                      historicGroup("ISOUSC", "45") + historicGroup("HCHC", "000000041") +
                      historicGroup("HCHP", "000000042")));
    EXPECT_EQ(r.option_tarifaire, option_code::hc);
    EXPECT_EQ(r.optarif, "HC.");
    EXPECT_EQ(w.cpt(1).Edit_optarif->text(), "Option Heures Creuses");
    EXPECT_EQ(w.cpt(1).Label_index[0]->text(), "Index Heures pleines");
    EXPECT_EQ(r.hchp, "000000042");
    EXPECT_EQ(r.hchc, "000000041");
}
