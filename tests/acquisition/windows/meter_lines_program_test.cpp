// Dorvanel end to end on the interface simulator: the simulator's own meters
// read with the default settings, and a meter line whose bytes hold no frame
// Dorvanel recognises.

#include "acquisition/reading/frame_watch.h"
#include "tests/acquisition/windows/simulated_program.h"
#include "tests/support/machine_load.h"

namespace {

class MeterLinesProgramTest : public SimulatedProgramTest {
protected:
    // Meter 1's first index in each record row, in order.
    QList<qlonglong> meter1Indexes() const {
        QList<qlonglong> indexes;
        for (const QByteArray& line : fileBytes(recordFile()).split('\n'))
            if (line.count(',') > 2 && line.front() >= '0' && line.front() <= '9')
                indexes << line.split(',')[2].toLongLong();
        return indexes;
    }

    static QString noFrameBox(int meter) {
        return QStringLiteral("Compteur %1 : des données arrivent mais aucune trame n'est "
                              "reconnue. Vérifier son branchement et son mode TIC (historique ou "
                              "standard) : arrêter la lecture (« Arret Lecture ») puis ouvrir "
                              "« Configuration ».")
            .arg(meter);
    }

    const FrameWatch& watch() { return form().lecture().surveillance_trames(); }
};

// No settings file and no simulator option: both meters are read.
TEST_F(MeterLinesProgramTest, TheSimulatorsDefaultMetersAreReadByTheDefaultSettings) {
    addInterface();
    startReading();
    ASSERT_TRUE(waitFor([this] { return readings.option_lue == std::array{true, true}; }));
    ASSERT_TRUE(waitFor([this] {
        return !form().Edit_index1->text().isEmpty() && !form().Edit_index11->text().isEmpty();
    }));
    EXPECT_FALSE(form().Edit_ADCO1->text().isEmpty());
    EXPECT_FALSE(form().Edit_ADCO2->text().isEmpty());
    EXPECT_NE(form().Edit_ADCO1->text(), form().Edit_ADCO2->text());
    EXPECT_TRUE(recorded.boxes.isEmpty()) << recorded.texts().join(u'\n').toStdString();
}

// A standard meter 2 left in historic mode gives bytes but no frame: after its
// first 30 s, one box says why, and it is tried again for 10 s at most once a
// minute, so that meter 1 is read and recorded three quarters of the time at
// least. Once it gives frames, it is read again at its next try. The turns'
// lengths are the program's own: when the frame watch saw each meter left.
TEST_F(MeterLinesProgramTest, AMeterLineWithoutFramesNeverHoldsTheOtherMeter) {
    writeSettings("MODE_INTERFACE=1\r\nMODE_TIC_cpt2=0\r\nPERIODE_ENR=7\r\n");
    DeviceSpec meters;
    meters.meter1 = "historic-base";
    meters.meter2 = "standard-base";
    addInterface(meters);
    startReading();

    // When each meter was left, in turn, by the frame watch's clock.
    struct Leave {
        int meter;
        qint64 at;
    };
    QList<Leave> leaves;
    int previous = readings.cpt_actif;
    const auto watchTurns = [&] {
        const int meter = readings.cpt_actif;
        if (meter != previous && (previous == 1 || previous == 2))
            leaves << Leave{previous, watch().quitte_depuis(previous).msecsSinceReference()};
        previous = meter;
    };
    // Meter 2's first turn, meter 1's, then meter 2's first try.
    ASSERT_TRUE(waitFor(
        [&] {
            watchTurns();
            return leaves.size() >= 4;
        },
        180000));
    ASSERT_EQ(leaves[0].meter, 1);
    const qint64 firstTurn = leaves[1].at - leaves[0].at;
    const qint64 meter1Kept = leaves[2].at - leaves[1].at;
    const qint64 firstTry = leaves[3].at - leaves[2].at;
    EXPECT_GE(firstTurn, FrameWatch::kSansTrameMs);
    EXPECT_GE(meter1Kept, FrameWatch::kEntreEssaisMs - FrameWatch::kAvanceToleree);
    EXPECT_GE(firstTry, FrameWatch::kEssaiMs - FrameWatch::kAvanceToleree);
    // A try ends at the first tick of the alternation within a second of
    // its end; one that a loaded machine runs late lengthens it by that
    // much, never to a whole turn. Meter 1 is then still read three
    // quarters of the time at least: 59 s of 75 s at worst.
    EXPECT_LE(firstTry, FrameWatch::kEssaiMs + FrameWatch::kAvanceToleree + kLoadAllowance.count());
    EXPECT_GE(double(meter1Kept) / double(meter1Kept + firstTry), 0.75);

    EXPECT_EQ(recorded.texts(), QStringList{noFrameBox(2)});
    EXPECT_EQ(recorded.boxes[0].kind, message_box::Kind::Plain);
    const QList<qlonglong> indexes = meter1Indexes();
    ASSERT_FALSE(indexes.isEmpty());
    EXPECT_GT(indexes.last(), indexes.first());
    EXPECT_TRUE(form().Edit_ADCO2->text().isEmpty());
    EXPECT_EQ(readings.trames_cpt2, 0);
    EXPECT_EQ(form().lecture().lecture_active, 1);

    // Meter 2 set to its own rate: read at its next try, within a minute
    // and a try (allowing for the machine's load).
    ASSERT_EQ(readings.cpt_actif, 1);
    setSource(2, "historic-hc");
    ASSERT_TRUE(waitFor([this] { return readings.entendu_of(2); },
                        FrameWatch::kEntreEssaisMs + FrameWatch::kEssaiMs + 20000));
    EXPECT_EQ(recorded.texts(), QStringList{noFrameBox(2)});
}

// With one meter there is no other to read: the same box, once, and reading
// goes on through the next ticks of the alternation.
TEST_F(MeterLinesProgramTest, OneMeterWithoutFramesIsReportedOnce) {
    writeSettings("MODE_INTERFACE=0\r\nMODE_TIC_cpt1=0\r\n");
    DeviceSpec meters;
    meters.meter1 = "standard-base";
    addInterface(meters);
    startReading();
    ASSERT_TRUE(waitFor([this] { return !recorded.boxes.isEmpty(); }));
    const TickCount alternation(form().Timer_cpts);
    ASSERT_TRUE(waitFor([&] { return alternation.ticks() >= 2; }));
    EXPECT_EQ(recorded.texts(), QStringList{noFrameBox(1)});
    EXPECT_EQ(readings.cpt_actif, 1);
    EXPECT_TRUE(form().ComPort1->Connected());
}

} // namespace
