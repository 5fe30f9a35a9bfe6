/*
 * Tests yellow-tariff historic packets, a JAUNE group followed by ENERG: the meter switches to the
 * yellow display (phase mode 2, option code 20), JAUNE fills season, period, notice LED and
 * apparent power, and ENERG fills four energy indexes. yellowPacket builds such packets with
 * kEnerg by default. The cases cover meter selection, damaged or unconvertible fields, and frames
 * carrying ADCO, which are not read as yellow.
 */
#include "tests/acquisition/decoder/fixture_files.h"
#include "tests/acquisition/decoder/reading_window.h"

#include "controls/zq_agraph.h"
#include "controls/zq_gauge.h"
#include "controls/zq_led.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Four energies, stored with their leading zeros dropped: 123, 45, 0 and 1000.
const QByteArray kEnerg = historicGroup("ENERG", "000123:000045:000000:001000");

QByteArray yellowPacket(const QByteArray& jaune, const QByteArray& energ = kEnerg) {
    return packetOf(historicGroup("JAUNE", jaune) + energ);
}

} // namespace

TEST(YellowTariff, WholeFrameOnMeter1) {
    Reading w(1);
    w.receive(fixture("yellow_tariff.bin"));
    const MeterReadings& r = w.readings.cpt(1);
    const MeterFields& f = w.cpt(1);
    // A yellow frame on meter 1 sets the phase mode to 2 and marks the option as read for meter 1
    // only.
    EXPECT_EQ(w.settings.mode_mono_tri, 2);
    EXPECT_EQ(r.option_tarifaire, 20);
    EXPECT_EQ(w.readings.option_lue, (std::array{true, false}));
    EXPECT_EQ(f.Edit_optarif->text(), "Tarification JAUNE");
    EXPECT_FALSE(f.Label_cpt_jaune->isHidden());
    // The address, subscribed power and current widgets are hidden for yellow, and the chart plots
    // the raw power in VA.
    EXPECT_TRUE(f.Edit_ADCO->isHidden());
    EXPECT_TRUE(f.Label_isousc->isHidden());
    EXPECT_EQ(r.papp, "00120");
    EXPECT_EQ(f.Edit_papp->text(), "120 VA");
    EXPECT_EQ(w.readings.valeurs_surveillees[8], 120);
    EXPECT_EQ(f.Graphique->LstValues(), QStringList{"00120;"});
    EXPECT_EQ(f.Graphique->VertUnit(), "VA");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(f.Edit_i_inst[i]->isHidden());
        EXPECT_TRUE(f.Label_imax[i]->isHidden());
    }
    EXPECT_TRUE(f.zqGauge_I[0]->isHidden());
    EXPECT_FALSE(f.Edit_saison1->isHidden());
    EXPECT_FALSE(f.Labelsaison_encours->isHidden());
    EXPECT_EQ(f.Label_ptec->text(), "Poste horaire en cours");
    EXPECT_EQ(f.Edit_saison1->text(), "« été »");
    EXPECT_EQ(f.Edit_ptec->text(), "« Heures Creuses »");
    EXPECT_TRUE(f.Label_couleur_demain->isEnabled());
    EXPECT_EQ(f.Label_couleur_demain->text(), "PREAVIS de dépassement");
    EXPECT_TRUE(f.zqLed_preavis->LedOn());
    EXPECT_EQ(r.hph, "123");
    EXPECT_EQ(r.hch, "45");
    EXPECT_EQ(r.hpe, "0");
    EXPECT_EQ(r.hce, "1000");
    EXPECT_EQ(w.readings.energ_jaune, (std::array<int32_t, 4>{123, 45, 0, 1000}));
    EXPECT_EQ(f.Edit_index[0]->text(), "123 kWh");
    EXPECT_EQ(f.Edit_index[3]->text(), "1000 kWh");
    EXPECT_EQ(f.Label_index[2]->text(), QString::fromUtf16(u"H. Pleines d\u2019Eté (HPE)"));
    EXPECT_FALSE(f.Label_index[4]->isEnabled());
    EXPECT_EQ(w.cpt(2).Edit_optarif->text(), "");
}

TEST(YellowTariff, PeriodAndNoticeFields) {
    struct Case {
        QByteArray jaune;
        QString season;
        QString period;
        bool notice;
    };
    // The fifth JAUNE field sets season and period (12, 24, 31, 43; "9 " sets neither), and "DP"
    // in the sixth lights the notice LED, which blanks leave off.
    const Case cases[] = {
        {"08:15:21:11:12:  :00120:00", "« été »", "« Heures Creuses »", false},
        {"08:15:21:11:24:DP:00120:00", "« hiver »", "« Heures de Pointe Mobile »", true},
        {"08:15:21:11:31:DP:00120:00", "", "« Heures Pleines »", true},
        {"08:15:21:11:43:DP:00120:00", "« période de pointe mobile »", "« Heures de Pointe »",
         true},
        {"08:15:21:11:9 :DP:00120:00", "", "", true},
    };
    for (const Case& c : cases) {
        Reading w(1);
        w.decode(yellowPacket(c.jaune));
        EXPECT_EQ(w.cpt(1).Edit_saison1->text(), c.season) << c.jaune.toStdString();
        EXPECT_EQ(w.cpt(1).Edit_ptec->text(), c.period) << c.jaune.toStdString();
        EXPECT_EQ(w.cpt(1).zqLed_preavis->LedOn(), c.notice) << c.jaune.toStdString();
        // The power is read whatever the period field holds.
        EXPECT_EQ(w.readings.cpt(1).papp, "00120");
    }
}

TEST(YellowTariff, AnyMeterSelectionOtherThan1GoesToMeter2) {
    // Selections 2 and 0 both send the packet to meter 2: its phase mode and monitored power are
    // set, while meter 1's stay untouched.
    for (int selected : {2, 0}) {
        Reading w(selected);
        w.decode(yellowPacket("08:15:21:11:12:DP:00120:00"));
        EXPECT_EQ(w.settings.mode_mono_tri_cpt2, 2);
        EXPECT_EQ(w.settings.mode_mono_tri, 0);
        EXPECT_EQ(w.readings.cpt(2).option_tarifaire, 20);
        EXPECT_EQ(w.cpt(2).Edit_ptec->text(), "« Heures Creuses »");
        EXPECT_EQ(w.cpt(2).Label_ptec->objectName(), "Label14");
        EXPECT_EQ(w.readings.valeurs_surveillees[9], 120);
        EXPECT_TRUE(w.cpt(2).zqLed_preavis->LedOn());
        EXPECT_EQ(w.readings.cpt(2).hce, "1000");
        EXPECT_EQ(w.cpt(1).Edit_optarif->text(), "");
        EXPECT_EQ(w.readings.valeurs_surveillees[8], 0);
    }
}

TEST(YellowTariff, FailingJauneStillReadsTheEnergies) {
    QByteArray damaged = historicGroup("JAUNE", "08:15:21:11:12:DP:00120:00");
    // Overwrites the byte before the group's end; the second JAUNE has a blank power field
    // instead.
    damaged[damaged.size() - 2] = '!';
    const QByteArray jaunes[] = {damaged,
                                 historicGroup("JAUNE", "08:15:21:11:12:DP" + QByteArray(9, ' '))};
    for (const QByteArray& jaune : jaunes) {
        Reading w(1);
        w.decode(packetOf(jaune + kEnerg));
        // Either way no power is stored and the yellow code is not set, but ENERG is still read.
        EXPECT_EQ(w.readings.cpt(1).papp, "");
        EXPECT_EQ(w.readings.cpt(1).option_tarifaire, 0);
        EXPECT_EQ(w.readings.cpt(1).hph, "123");
    }
}

TEST(YellowTariff, PowerThatDoesNotConvertStopsTheGroup) {
    Reading w(1);
    // The raw text is stored, but the field shows 0 VA and the group stops there: the code is
    // already 20, yet the gauge stays visible and no chart point is added.
    w.decode(yellowPacket("08:15:21:11:12:DP:0012X:00"));
    const MeterFields& f = w.cpt(1);
    EXPECT_EQ(w.readings.cpt(1).papp, "0012X");
    EXPECT_EQ(f.Edit_papp->text(), "0 VA");
    EXPECT_EQ(w.readings.cpt(1).option_tarifaire, 20);
    EXPECT_FALSE(f.zqGauge_I[0]->isHidden());
    EXPECT_TRUE(f.Graphique->LstValues().isEmpty());
    EXPECT_EQ(w.readings.cpt(1).hph, "123");
}

TEST(YellowTariff, BadEnergiesChangeNothing) {
    // A non-digit or blank last energy rejects the whole group, so none of the four is stored.
    for (const QByteArray& energ :
         {historicGroup("ENERG", "000123:000045:000000:00100X"),
          historicGroup("ENERG", "000123:000045:000000" + QByteArray(7, ' '))}) {
        Reading w(1);
        w.decode(yellowPacket("08:15:21:11:12:DP:00120:00", energ));
        EXPECT_EQ(w.readings.cpt(1).hph, "");
        EXPECT_EQ(w.readings.energ_jaune, (std::array<int32_t, 4>{}));
        // The index labels are not replaced: slot 0 still reads "Heures creuses jours bleus".
        EXPECT_EQ(w.cpt(1).Label_index[0]->text(), "Heures creuses jours bleus");
    }
}

TEST(YellowTariff, NotYellowWhenTheFrameHoldsAnAddress) {
    Reading w(1);
    // An ADCO group earlier in the frame keeps JAUNE and ENERG from being read.
    w.decode(packetOf(historicGroup("ADCO", "021861348497") +
                      historicGroup("JAUNE", "08:15:21:11:12:DP:00120:00") + kEnerg));
    EXPECT_EQ(w.readings.cpt(1).option_tarifaire, 0);
    EXPECT_EQ(w.readings.cpt(1).hph, "");
}
