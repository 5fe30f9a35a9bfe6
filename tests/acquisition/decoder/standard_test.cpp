/*
 * Exercises the decoding of standard-mode frames: identity packets (ADSC, VTIC, NGTF, PREF) that
 * set the calendar code, labels and gauge scales, and later readings packets that fill indexes,
 * power and currents. The fixture sets the regional decimal separator to a comma for each test and
 * restores the previous formats afterwards, which is why indexes are expected as "12345,678".
 * Identity packets are decoded straight into a fresh Reading, while readings packets go through
 * decodeReadings, which first marks the meter past its identity packets. Every built packet ends
 * with kLastGroup, since the last group of a packet is never read.
 */
#include "tests/acquisition/decoder/fixture_files.h"
#include "tests/acquisition/decoder/reading_window.h"

#include "acquisition/decoder/field_style.h"
#include "controls/zq_agraph.h"
#include "controls/zq_gauge.h"
#include "platform/base/regional.h"

#include <QSlider>

#include <gtest/gtest.h>

namespace {

class StandardFrames : public ::testing::Test {
protected:
    void SetUp() override {
        regional::Formats formats;
        formats.decimalSeparator = u',';
        // setCurrent returns the formats it replaces; they are kept so TearDown can restore them.
        previous_ = regional::setCurrent(formats);
    }
    void TearDown() override { regional::setCurrent(previous_); }
    regional::Formats previous_;
};

// The rule never lets the last group of a packet pass.
const QByteArray kLastGroup = standardGroup("PRM", "1");

// A complete first packet of a meter: address, version, calendar name and the closing unread
// group.
QByteArray identity(const QByteArray& vtic, const QByteArray& ngtf) {
    return standardGroup("ADSC", "031764953443") + standardGroup("VTIC", vtic) +
           standardGroup("NGTF", ngtf) + kLastGroup;
}

// A readings packet after the meter's two identity packets.
void decodeReadings(Reading& w, const QByteArray& groups) {
    // Called before each decode, so even several readings packets in a row all stay past the
    // identity packets.
    w.pastIdentity();
    // The leading ADSC group is what makes the packet read as standard.
    w.decode(packetOf(standardGroup("ADSC", "031764953443") + groups + kLastGroup));
}

} // namespace

TEST_F(StandardFrames, WholeBaseFrameFillsMeter1) {
    Reading w(1);
    w.receive(fixture("standard_base_mono.bin"));
    const MeterReadings& r = w.readings.cpt(1);
    const MeterFields& f = w.cpt(1);
    EXPECT_EQ(f.Label_imax[0]->text(), "U RMS");
    EXPECT_FALSE(f.Label_imax[1]->isEnabled());
    EXPECT_EQ(fieldColor(f.Edit_IMAX[2]), kFieldGrey);
    EXPECT_EQ(r.adco, "031764953443");
    EXPECT_FALSE(f.Edit_injection->isHidden());
    EXPECT_EQ(r.vtic, 2);
    EXPECT_EQ(r.isousc, "6");
    EXPECT_EQ(f.Label_isousc->text(), "kVA souscrit");
    EXPECT_EQ(f.Edit_ISOUSC->text(), "6");
    // 6 kVA on a single-phase meter: 30 A.
    EXPECT_EQ(f.zqGauge_I[0]->MaxValue(), 30);
    EXPECT_EQ(f.zqGauge_I[0]->Zone1Limit(), 21);
    EXPECT_EQ(f.zqGauge_I[0]->Zone2Limit(), 26);
    EXPECT_EQ(f.TrackBar_graph->maximum(), 30);
    EXPECT_EQ(f.Graphique->VertMaxVal(), 30);
    EXPECT_EQ(r.option_tarifaire, 1);
    EXPECT_EQ(r.optarif, "BASE");
    EXPECT_EQ(f.Edit_optarif->text(), "BASE");
    EXPECT_EQ(f.Label_index[0]->text(), "Index Base");
    // With the BASE calendar only index slot 0 is in use; the other five are disabled and greyed.
    for (int slot = 1; slot < 6; ++slot) {
        EXPECT_FALSE(f.Label_index[slot]->isEnabled());
        EXPECT_EQ(fieldColor(f.Edit_index[slot]), kFieldGrey);
    }
    EXPECT_EQ(r.tic_active, 1);
    EXPECT_EQ(f.Edit_ptec->text(), "BASE");
    EXPECT_EQ(f.Edit_index[0]->text(), "12345,678 kWh");
    // The one base index is copied into several historic index fields.
    for (const Lecture* text : {&r.hchp, &r.base, &r.ejphn, &r.bbrhcjb})
        EXPECT_EQ(*text, "12345,678");
    EXPECT_EQ(r.hchc, "0,000");
    EXPECT_EQ(f.Edit_index[5]->text(), "0,000 kWh");
    EXPECT_FALSE(f.Label_injection->isEnabled()) << "no EAIT group";
    EXPECT_EQ(fieldColor(f.Edit_injection), kFieldGrey);
    // papp keeps the meter's leading zeros, while the field and the monitored value use the
    // integer 1234.
    EXPECT_EQ(r.papp, "01234");
    EXPECT_EQ(f.Edit_papp->text(), "1234 VA");
    EXPECT_EQ(w.readings.valeurs_surveillees[8], 1234);
    EXPECT_EQ(r.urms1, "236");
    EXPECT_EQ(f.Edit_IMAX[0]->text(), "236 V");
    EXPECT_EQ(r.iinst, "031");
    EXPECT_EQ(f.Edit_i_inst[0]->text(), "31 A");
    EXPECT_EQ(f.zqGauge_I[0]->Position(), 31);
    EXPECT_EQ(w.readings.valeurs_surveillees[0], 31);
    // The chart gets the raw current text followed by ';', and the chart maximum tracks 31.
    EXPECT_EQ(f.Graphique->LstValues(), QStringList{"031;"});
    EXPECT_EQ(w.readings.max_graphe_cpt1, 31);
}

TEST_F(StandardFrames, SubscribedPowerGivesThePhaseCurrentScale) {
    struct Case {
        int meter;
        int threePhase;
        QByteArray pref;
        QString shown;
        int fullScale;
    };
    // Single-phase 6 kVA gives 30 A and 12 kVA gives 60 A; three-phase gives a third of that (12
    // to 20, 36 to 60); PREF "0" shows nothing and keeps the default 100.
    const Case cases[] = {{1, 0, "06", "6", 30},
                          {2, 1, "12", "12", 20},
                          {1, 0, "012", "12", 60},
                          {2, 1, "36", "36", 60},
                          {1, 0, "0", "", 100}};
    for (const Case& c : cases) {
        Reading w(c.meter);
        w.settings.mode_mono_tri_of(c.meter) = c.threePhase;
        w.decode(packetOf(standardGroup("ADSC", "031764953443") + standardGroup("PREF", c.pref) +
                          standardGroup("NGTF", "BASE") + kLastGroup));
        const MeterFields& f = w.cpt(c.meter);
        EXPECT_EQ(f.Edit_ISOUSC->text(), c.shown);
        EXPECT_EQ(f.zqGauge_I[0]->MaxValue(), c.fullScale) << c.pref.toStdString();
        // The third-phase gauge is scaled only in three-phase mode, and the other meter's gauge
        // stays at 100.
        EXPECT_EQ(f.zqGauge_I[2]->MaxValue(), c.threePhase ? c.fullScale : 100);
        EXPECT_EQ(w.cpt(3 - c.meter).zqGauge_I[0]->MaxValue(), 100);
    }
}

TEST_F(StandardFrames, CalendarTables) {
    struct Case {
        QByteArray vtic;
        QByteArray ngtf;
        int code;
        QString label1;
    };
    // Each version has its own table: "BASE" maps to 1 under VTIC 02 but falls outside the table
    // under 01 (code -1, no label), and "HC" and "HC." map to 1 and 0 under 01.
    const Case cases[] = {
        {"02", "BASE            ", 1, "Index Base"},
        {"02", "H PLEINE/CREUSE ", 0, "Index Heures pleines"},
        {"01", "HC", 1, "Index Base"},
        {"01", "HC.", 0, "Index Heures pleines"},
        {"01", "BASE", -1, ""},
        {"02", "   PRODUCTEUR   ", 4, "Index de NON consommation"},
        {"02", "     TEMPO      ", 3, "Heures creuses jours bleus"},
    };
    for (const Case& c : cases) {
        Reading w(1);
        w.decode(packetOf(identity(c.vtic, c.ngtf)));
        const MeterReadings& r = w.readings.cpt(1);
        EXPECT_EQ(r.option_tarifaire, c.code) << c.ngtf.toStdString();
        EXPECT_EQ(w.cpt(1).Label_index[0]->text(), c.label1) << c.ngtf.toStdString();
        // optarif is the calendar name with its padding trimmed.
        EXPECT_EQ(r.optarif, QString::fromLatin1(c.ngtf).trimmed());
        EXPECT_EQ(r.tic_active, 1);
    }
    // A calendar outside the table leaves every index slot black instead of greying it, and
    // enables the pilot-output label.
    Reading unknown(1);
    unknown.decode(packetOf(identity("01", "BASE")));
    const MeterFields& f = unknown.cpt(1);
    for (int slot = 1; slot < 6; ++slot)
        EXPECT_EQ(fieldColor(f.Edit_index[slot]), kFieldBlack);
    EXPECT_TRUE(f.Label_sortie_pilote->isEnabled());

    // A producer calendar relabels the apparent power as injected power.
    Reading producer(2);
    producer.decode(packetOf(identity("02", "PRODUCTEUR")));
    EXPECT_EQ(producer.cpt(2).Label_PA->text(), "Puissance App Injectée");

    // Without a VTIC group the code stays 0, although the calendar name is shown and slot 0 takes
    // the code-0 label.
    Reading noVersion(1);
    noVersion.decode(packetOf(standardGroup("ADSC", "031764953443") +
                              standardGroup("NGTF", "TEMPO") + kLastGroup));
    EXPECT_EQ(noVersion.readings.cpt(1).option_tarifaire, 0);
    EXPECT_EQ(noVersion.cpt(1).Edit_optarif->text(), "TEMPO");
    EXPECT_EQ(noVersion.cpt(1).Label_index[0]->text(), "Index Heures pleines");
}

TEST_F(StandardFrames, EjpCalendarNextDayLabel) {
    // On meter 2 the EJP next-day label gets its text but stays disabled; on meter 1 it is
    // enabled.
    Reading m2(2);
    m2.decode(packetOf(identity("02", "EJP")));
    EXPECT_EQ(m2.cpt(2).Label_couleur_demain->text(), "Préavis EJP 30mn");
    EXPECT_FALSE(m2.cpt(2).Label_couleur_demain->isEnabled());
    Reading m1(1);
    m1.decode(packetOf(identity("02", "EJP")));
    EXPECT_TRUE(m1.cpt(1).Label_couleur_demain->isEnabled());
}

TEST_F(StandardFrames, NotActivatedOutputShowsTheNotice) {
    Reading w(1);
    w.readings.cpt(1).tic_active = 1;
    // Current and voltage groups with no identity, on a meter marked active, show the notice once,
    // clear tic_active and store no current.
    w.decode(packetOf(standardGroup("ADSC", "031764953443") + standardGroup("IRMS1", "002") +
                      standardGroup("URMS1", "230")));
    EXPECT_EQ(w.noticeShown, 1);
    EXPECT_EQ(w.Label_pas_tele->text(), "Téléinfo compteur 1 non activée (testez en inversant les "
                                        "fils de Téléinfo), contactez ENEDIF !");
    EXPECT_EQ(w.readings.cpt(1).tic_active, 0);
    EXPECT_EQ(w.readings.cpt(1).iinst, "");

    Reading damaged(1);
    QByteArray packet = packetOf(identity("02", "BASE") + standardGroup("IRMS1", "002"));
    // Overwrites the byte just after the NGTF value so the group no longer reads; no notice is
    // shown then.
    packet[packet.indexOf("BASE") + 5] = '!';
    damaged.decode(packet);
    EXPECT_EQ(damaged.noticeShown, 0);
    EXPECT_EQ(damaged.readings.cpt(1).tic_active, 0);
}

TEST_F(StandardFrames, UnknownCalendarLabelsTheCurrentIndexSlot) {
    // For an unknown calendar, the k noted beside an STGE value becomes the labelled slot when it
    // is below six (k = 9 labels none); a missing or unreadable STGE labels slot 0.
    const std::pair<QByteArray, int> cases[] = {
        {standardGroup("STGE", "00000800"), 2},  // k = 2
        {standardGroup("STGE", "00002400"), -1}, // k = 9
        {QByteArray(), 0},
        {standardGroup("STGE", "zz"), 0},
    };
    for (const auto& [stge, slot] : cases) {
        Reading w(1);
        w.decode(packetOf(identity("01", "BASE")));
        decodeReadings(w, stge + standardGroup("LTARF", "  HEURE  CREUSE  "));
        const MeterFields& f = w.cpt(1);
        EXPECT_EQ(f.Edit_ptec->text(), "HEURE  CREUSE");
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(f.Label_index[i]->text(), i == slot ? "HEURE  CREUSE" : "") << i;
    }
}

TEST_F(StandardFrames, IndexesAndInjectedEnergy) {
    Reading w(2);
    w.decode(packetOf(identity("02", "TEMPO")));
    // EASF02 to EASF04 fill the third-decimal comma indexes ("000000042" becomes "0,042"); the
    // non-digit EASF04 leaves its field empty, and EAIT is stored raw but shown as kWh.
    decodeReadings(w, standardGroup("EASF02", "123456789") + standardGroup("EASF03", "000000042") +
                          standardGroup("EASF04", "00000004X") +
                          standardGroup("EAIT", "000671631"));
    const MeterReadings& r = w.readings.cpt(2);
    const MeterFields& f = w.cpt(2);
    for (const Lecture* text : {&r.ejphpm, &r.hchc, &r.bbrhpjb})
        EXPECT_EQ(*text, "123456,789");
    EXPECT_EQ(r.bbrhcjw, "0,042");
    EXPECT_EQ(f.Edit_index[2]->text(), "0,042 kWh");
    EXPECT_EQ(r.bbrhpjw, "");
    EXPECT_EQ(r.eait, "000671631");
    EXPECT_EQ(f.Edit_injection->text(), "671,631 kWh");
    EXPECT_FALSE(f.Label_injection->isEnabled()) << "greyed by the identity packet, for the run";
}

TEST_F(StandardFrames, NoInjectionGroupWhateverTheAddress) {
    // Summed from the start of the packet, this address's group would check.
    Reading w(1);
    w.decode(packetOf(standardGroup("ADSC", "031764953300") + standardGroup("VTIC", "02") +
                      standardGroup("NGTF", "BASE") + kLastGroup));
    EXPECT_EQ(w.readings.cpt(1).eait, "");
    EXPECT_EQ(w.cpt(1).Edit_injection->text(), "");
    EXPECT_FALSE(w.cpt(1).Label_injection->isEnabled());
}

TEST_F(StandardFrames, ApparentPowerByVersionAndOption) {
    struct Case {
        QByteArray vtic;
        QByteArray ngtf;
        QByteArray groups;
        QString papp;
        QString shown;
    };
    // The power source depends on the version and calendar: SINSTS under VTIC 02, SINST1 under 01,
    // and for a producer SINSTI with its leading zeros dropped.
    const Case cases[] = {
        {"02", "BASE", standardGroup("SINST1", "00500") + standardGroup("SINSTS", "01234"), "01234",
         "1234 VA"},
        {"01", "HC", standardGroup("SINST1", "00500") + standardGroup("SINSTS", "01234"), "00500",
         "500 VA"},
        {"02", "PRODUCTEUR", standardGroup("SINSTS", "01234") + standardGroup("SINSTI", "00120"),
         "120", "120 VA"},
    };
    for (const Case& c : cases) {
        Reading w(1);
        // graphe_IouPA at 1 charts the apparent power instead of the current.
        w.settings.graphe_IouPA = 1;
        w.decode(packetOf(identity(c.vtic, c.ngtf)));
        decodeReadings(w, c.groups);
        EXPECT_EQ(w.readings.cpt(1).papp, c.papp);
        EXPECT_EQ(w.cpt(1).Edit_papp->text(), c.shown);
        EXPECT_EQ(w.readings.valeurs_surveillees[8], c.papp.toInt());
        EXPECT_EQ(w.cpt(1).Graphique->LstValues(), QStringList{c.papp + ';'});
    }
    Reading noVersion(1);
    noVersion.decode(packetOf(standardGroup("ADSC", "031764953443") +
                              standardGroup("NGTF", "BASE") + kLastGroup));
    // Without a version, no apparent power is read.
    decodeReadings(noVersion, standardGroup("SINSTS", "01234"));
    EXPECT_EQ(noVersion.readings.cpt(1).papp, "");
}

TEST_F(StandardFrames, ThreePhaseCurrentsWaitForEveryPhase) {
    Reading w(2);
    w.settings.mode_mono_tri_cpt2 = 1;
    w.decode(packetOf(identity("02", "BASE")));
    // Two of three phases in one packet fill the text field, but the gauge waits at 0 until all
    // three have arrived.
    decodeReadings(w, standardGroup("IRMS1", "012") + standardGroup("IRMS2", "040"));
    const MeterFields& f = w.cpt(2);
    EXPECT_EQ(f.Edit_i_inst[1]->text(), "40 A");
    EXPECT_EQ(f.zqGauge_I[1]->Position(), 0);
    decodeReadings(w, standardGroup("IRMS3", "007"));
    EXPECT_EQ(f.zqGauge_I[1]->Position(), 40);
    EXPECT_EQ(w.readings.max_graphe_cpt2, 40);
    // Once IRMS3 arrives, the chart line joins the three currents without leading zeros, and the
    // maximum is the largest phase, 40.
    EXPECT_EQ(f.Graphique->LstValues(), QStringList{"12;40;7;"});
    EXPECT_EQ(w.readings.valeurs_surveillees[3], 12);
    EXPECT_EQ(w.readings.valeurs_surveillees[5], 40);
    EXPECT_EQ(w.readings.valeurs_surveillees[7], 7);
}

// A calendar that changes in a meter's frames while reading runs is read at
// once, past the identity packets.
TEST_F(StandardFrames, ACalendarThatChangesInLaterFramesIsReadAtOnce) {
    Reading w(1);
    w.decode(packetOf(identity("02", "BASE")));
    EXPECT_EQ(w.readings.cpt(1).option_tarifaire, option_code::base);
    // Makes the second identity packet a later packet, so its new calendar replaces BASE.
    w.pastIdentity();
    w.decode(packetOf(identity("02", "H PLEINE/CREUSE")));
    EXPECT_EQ(w.readings.cpt(1).option_tarifaire, option_code::hc);
    EXPECT_EQ(w.readings.cpt(1).optarif, "H PLEINE/CREUSE");
    EXPECT_EQ(w.cpt(1).Edit_optarif->text(), "H PLEINE/CREUSE");
}
